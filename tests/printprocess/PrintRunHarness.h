#pragma once

// One print of the print process run in the test's own process: the print dialog on this thread,
// answered by a ModalScript, and the window's side of the socket on a thread of its own, which
// asks for the print and sends the page once the dialog is confirmed.

#include "MessageSocket.h"
#include "PrintRun.h"

#include <QImage>
#include <functional>
#include <memory>
#include <optional>

struct RunRecord {
    bool dialogShown = false;
    std::optional<PrintConfirmation> confirmed;
    std::optional<PrintOutcome> outcome;
    int logins = 0;
    int exitStatus = -1;
};

struct RunSetup {
    std::optional<PrintSettings> current;
    QImage page;
    PrintRunFences fences = FencesOfThisQt();
    std::chrono::milliseconds jobBound{14000};
    // The window's answer to the confirmation: the page, or Stop.
    bool sendPage = true;
    // Called on the window's side with the page's message made, just before it is sent; what
    // it returns lives until the print has told how it ended.
    std::function<std::shared_ptr<void>()> beforePage;
    // Runs once the dialog is confirmed, before the window answers: what the print system does
    // between the dialog and the job.
    std::function<void()> whenConfirmed;
};

// Runs the print; the ModalScript that answers its dialogs must exist already.
RunRecord RunOnePrint(const RunSetup& setup);

// A window image of the tests' own: 768 × 512, white with a coloured square at its top-left
// corner.
QImage TestWindowImage();
