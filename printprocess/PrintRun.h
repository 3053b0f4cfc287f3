#pragma once

// One print, the whole life of the print process: the window's request read, the default
// printer asked for when there is no current printer yet, the print dialog shown on the current
// printer's settings, what the user confirmed told back, and once the window sends the page's
// image, the page made and sent as one job, and how it ended told back.

#include "MessageSocket.h"

#include <chrono>

struct PrintRunFences {
    // Whether the dialog's private controls and the printer options' private key are known:
    // this Qt is one the program was checked on.
    bool dialogControls;
    bool optionsKey;
};

// What the fences are for the Qt the process runs on.
PrintRunFences FencesOfThisQt();

// Runs the print over the socket; the process's exit status.
int RunPrint(MessageSocket& socket, const PrintRunFences& fences,
             std::chrono::milliseconds jobBound);
