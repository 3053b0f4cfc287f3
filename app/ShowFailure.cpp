#include "ShowFailure.h"

#include "ApplicationTitle.h"
#include "DesktopFont.h"
#include "SystemMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <cstdio>
#include <new>

namespace {
// Made at start, before memory can run out: showing a lack of memory must not need any.
const EOutOfMemory OutOfMemory(SystemMessages::OutOfMemory);

// Code page 932 keeps the characters up to "." (U+002E) at their own bytes and gives every other
// character a first byte above it, so the last character's code decides without a conversion.
bool EndsAboveFullStop(const QString& message) {
    return !message.isEmpty() && message.back() > u'.';
}

// Where no box can be built: the message, with its full stop by the same rule, goes to standard
// error from the text the failure already holds, so that nothing more need be allocated.
void WriteToStandardError(const Exception& failure) {
    std::fputs(failure.what(), stderr);
    if (EndsAboveFullStop(failure.Message()))
        std::fputc('.', stderr);
    std::fputc('\n', stderr);
}
} // namespace

QString FailureText(const QString& message) {
    if (EndsAboveFullStop(message))
        return message + u'.';
    return message;
}

void ShowFailure(const Exception& failure) {
    if (dynamic_cast<const EAbort*>(&failure))
        return;
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    try {
        QMessageBox box(QMessageBox::Critical, ApplicationTitle(), FailureText(failure.Message()),
                        QMessageBox::Ok, QApplication::activeWindow());
        // Only once the box stands: where memory has run out it cannot, and Qt is asked nothing
        // more (a lack of memory inside Qt can leave its locks held). The box takes a changed
        // application's font as it comes.
        FollowDesktopFont();
        // The message may hold a path the user typed; it is shown as it stands, never as markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    } catch (const std::bad_alloc&) {
        WriteToStandardError(failure);
    }
}

const Exception& OutOfMemoryFailure() {
    return OutOfMemory;
}
