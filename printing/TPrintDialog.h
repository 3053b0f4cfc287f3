#pragma once

// The print dialog and the print job, both in the print process (PrintProcess.h), and the
// current printer with its settings, kept here from one confirmed dialog to the next. The window
// waits for the process in its event loop: it repaints throughout; before the job it takes
// nothing but the close button, and closing it then ends the print at once; during the job the
// window's commands run, and closing it ends the program once the job has ended.

#include "PrintSettings.h"

#include <QAbstractButton>
#include <QImage>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

// The bounds of a print: the dialog, or one failure, comes within the first of Alt+P; the job is
// given up within the second of the dialog's confirmation. A user is promised the dialog or a box
// within 15 s of the key; the print process's ending and the failure box take their moment after
// the first bound, on a loaded machine a second or more, so it stops short of the promise.
inline constexpr std::chrono::milliseconds DialogBound{13000};
inline constexpr std::chrono::milliseconds JobBound{15000};

class TPrintDialog {
public:
    explicit TPrintDialog(QWidget* owner);
    // With the print process's program named: for the tests.
    TPrintDialog(QWidget* owner, QString program);

    // Shows the print dialog on the current printer (the system's default the first time) and,
    // once it is confirmed, prints the image `capture` makes then as one job; the chosen printer
    // and settings become the current printer. Cancelled: nothing happens. Every failure is
    // thrown; closing the window meanwhile ends the print without a word (EAbort).
    void Print(const QAbstractButton& closeButton, const std::function<QImage()>& capture);

    const std::optional<PrintSettings>& Current() const { return current_; }
    bool Printing() const { return printing_; }

private:
    QWidget* owner_;
    QString program_;
    std::optional<PrintSettings> current_;
    bool printing_ = false;
};
