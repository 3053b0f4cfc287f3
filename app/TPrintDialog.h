#pragma once

// The print dialog over the current printer, which it keeps from one print to the next.

#include <QWidget>

class TPrintDialog {
public:
    explicit TPrintDialog(QWidget* owner);

    // Shows the dialog modally; true when the user confirmed it.
    bool Execute();

private:
    QWidget* owner_;
};
