/*
 * A timer started in the constructor calls Poll every few milliseconds. Modal windows run nested
 * event loops, and the timer still fires inside them, so each window can be answered while it is
 * open. Poll takes the active modal widget and skips it if it is hidden or already in handled_.
 * Otherwise it records the widget's class name in met_ and runs the answer at the front of
 * answers_, or adds a gtest failure when none is left. Cancel rejects dialogs, closes other
 * widgets, and is applied to any window still visible after its answer.
 */
#include "ModalScript.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Poll interval in milliseconds; it bounds how long a newly shown modal window waits for its
// answer.
constexpr int PollMilliseconds = 5;
} // namespace

void Cancel(QWidget& modal) {
    // reject() ends a QDialog's exec() with Rejected; a widget that is not a QDialog has no
    // result, so it is only closed.
    if (auto* dialog = qobject_cast<QDialog*>(&modal))
        dialog->reject();
    else
        modal.close();
}

ModalScript::ModalScript(std::deque<Answer> answers) : answers_(std::move(answers)) {
    // The timer is a member, so polling stops when the script is destroyed; it starts at once, so
    // any modal window opened after construction is caught.
    connect(&timer_, &QTimer::timeout, this, &ModalScript::Poll);
    timer_.start(PollMilliseconds);
}

void ModalScript::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // A modal widget not yet shown is left for a later poll.
    if (!modal || !modal->isVisible())
        return;
    // A destroyed widget's QPointer becomes null, so a new window at a reused address is never
    // mistaken for one already handled.
    for (const QPointer<QWidget>& handled : handled_)
        if (handled == modal)
            return;
    // Recorded before the answer runs, so a poll that fires inside the answer's own event
    // processing does not answer the same window again.
    handled_.append(modal);
    met_ << QString::fromLatin1(modal->metaObject()->className());
    if (answers_.empty()) {
        ADD_FAILURE() << "an unexpected modal window: " << modal->metaObject()->className();
        Cancel(*modal);
        return;
    }
    // Popped before running, so a modal window the answer itself opens gets the following answer.
    const Answer answer = std::move(answers_.front());
    answers_.pop_front();
    // Guarded because the answer may close and delete the window.
    const QPointer<QWidget> answered = modal;
    answer(*modal);
    // An answer that fails an assertion returns early and leaves its window up; cancelling it here
    // keeps the test from hanging.
    if (answered && answered->isVisible())
        Cancel(*answered);
}

ModalScript::Answer ConfirmMessageBox(ShownMessageBox& shown) {
    return [&shown](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr) << "not a message box: " << modal.metaObject()->className();
        shown = {true,
                 box->windowTitle(),
                 box->text(),
                 box->icon(),
                 static_cast<int>(box->buttons().size()),
                 box->textFormat()};
        // Pressing OK ends the box's exec() with the box already read.
        box->button(QMessageBox::Ok)->click();
    };
}

ModalScript::Answer ConfirmFileName(const QString& name) {
    return [name](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        ASSERT_NE(dialog, nullptr) << "not a file dialog: " << modal.metaObject()->className();
        dialog->activateWindow();
        // Key events go to the active window; qWaitFor processes events until the dialog is active
        // or the wait times out.
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }))
            << "the file dialog is not active";
        auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nameField, nullptr) << "the file dialog has no name field";
        nameField->setFocus();
        // Cleared first, so a preset name is replaced and not extended.
        nameField->clear();
        QTest::keyClicks(nameField, name);
        QTest::keyClick(nameField, Qt::Key_Return);
    };
}
