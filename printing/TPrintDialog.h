#pragma once

// The print dialog over the current printer, which it keeps from one print to the next.

#include "PrintDialogMemory.h"
#include "Printer.h"

#include <QWidget>

class TPrintDialog {
public:
    explicit TPrintDialog(QWidget* owner);

    // Shows the dialog modally on the current printer, taking the system's default printer the
    // first time, with everything confirmed in the last dialog on that printer; true when the
    // user confirmed it, and then the printer and settings chosen there are the current printer.
    bool Execute();

    // The printer that printing uses.
    TPrinter& Printer() { return printer_; }

private:
    QWidget* owner_;
    TPrinter printer_;
    PrintDialogMemory memory_;
};
