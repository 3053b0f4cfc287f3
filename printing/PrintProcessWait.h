#pragma once

// The window's wait for the print process: its event loop runs on (it repaints, and whatever
// input the caller lets through is handled) until the process's next message comes, the process
// goes away, the deadline passes or the application quits.

#include "MessageSocket.h"

#include <chrono>
#include <optional>

enum class WaitEnd { Message, Gone, Deadline, Quit };

struct Waited {
    WaitEnd end;
    std::optional<PrintMessage> message;
};

using WaitClock = std::chrono::steady_clock;

// Writes what is queued on the socket meanwhile. A stream that breaks counts as the process gone.
Waited WaitForPrintProcess(MessageSocket& socket, std::optional<WaitClock::time_point> deadline);
