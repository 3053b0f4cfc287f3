#pragma once

// The two failures a save raises, with the texts the user reads.

#include "Exception.h"
#include "SystemMessages.h"

#include <QString>

// The file at the path, as the user gave it, cannot be created or opened for writing.
[[noreturn]] inline void RaiseCannotCreate(const QString& pathAsGiven) {
    throw EFCreateError(SystemMessages::CannotCreateFile(pathAsGiven));
}

// A write, a flush or a close did not take all the bytes.
[[noreturn]] inline void RaiseWriteError() {
    throw EWriteError(SystemMessages::StreamWriteError);
}
