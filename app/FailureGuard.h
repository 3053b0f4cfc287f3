#pragma once

// Where the program catches its failures: every click handler, and the start-up around the
// message loop, runs inside this guard, which shows what escapes it and lets the program go on.
// Nothing else catches them.

#include "Exception.h"
#include "ShowFailure.h"

#include <new>
#include <utility>

template <typename Handler> auto Guarded(Handler handler) {
    return [handler = std::move(handler)] {
        try {
            handler();
        } catch (const Exception& failure) {
            ShowFailure(failure);
        } catch (const std::bad_alloc&) {
            ShowFailure(OutOfMemoryFailure());
        }
    };
}
