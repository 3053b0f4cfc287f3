/*
 * Matches scripted answers to modal windows in the order they appear. A timer started in the
 * constructor calls Poll every 20 ms. Poll takes the application's active modal widget, skips one
 * it has already met, records its class name and hands it to the next answer. Once the answers are
 * used up, any new modal window is reported as a test failure and rejected, so the command that
 * opened it can return. The free functions build answers, and each one ends by rejecting or
 * accepting the window it is given.
 */
#include "ModalScript.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMessageBox>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {
constexpr int PollMilliseconds = 20;

// A dialog is rejected so that its exec() ends with a rejected result. Any other modal widget can
// only be closed.
void Reject(QWidget& modal) {
    if (auto* dialog = qobject_cast<QDialog*>(&modal))
        dialog->reject();
    else
        modal.close();
}
} // namespace

ModalScript::ModalScript(std::vector<Answer> answers) : answers_(std::move(answers)) {
    // Polling works because timers are still served inside the nested event loop that a modal
    // dialog runs within the command under test.
    connect(&timer_, &QTimer::timeout, this, &ModalScript::Poll);
    timer_.start(PollMilliseconds);
}

void ModalScript::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // Nothing happens between windows, or while a modal widget exists but is not yet shown.
    if (!modal || !modal->isVisible())
        return;
    // Every window still open at a later tick is found here, so no window is answered twice.
    for (const QPointer<QWidget>& handled : handled_)
        if (handled == modal)
            return;
    handled_.append(modal);
    met_ << QString::fromLatin1(modal->metaObject()->className());
    // next_ advances before the answer runs, so a modal window that the answer itself opens goes
    // to the following answer.
    if (next_ < answers_.size()) {
        answers_[next_++](*modal);
        return;
    }
    ADD_FAILURE() << "an unexpected modal window: " << modal->metaObject()->className();
    Reject(*modal);
}

ModalScript::Answer Cancel() {
    return [](QWidget& modal) { Reject(modal); };
}

ModalScript::Answer ConfirmPrint(const QString& printer, int copies) {
    return [printer, copies](QWidget& modal) {
        auto* dialog = qobject_cast<QDialog*>(&modal);
        // A failed ASSERT_ here leaves only this lambda, not the test.
        ASSERT_NE(dialog, nullptr);
        if (!printer.isEmpty()) {
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            ASSERT_NE(printers, nullptr);
            ASSERT_GE(printers->findText(printer), 0) << printer.toStdString();
            printers->setCurrentIndex(printers->findText(printer));
        }
        if (copies > 0) {
            auto* spinBox = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
            ASSERT_NE(spinBox, nullptr);
            spinBox->setValue(copies);
        }
        dialog->accept();
    };
}

ModalScript::Answer ReadPrintDialog(QString& printer, int& copies) {
    // The caller's variables are captured by reference and must outlive the script.
    return [&printer, &copies](QWidget& modal) {
        if (auto* printers = modal.findChild<QComboBox*>(QStringLiteral("printers")))
            printer = printers->currentText();
        if (auto* spinBox = modal.findChild<QSpinBox*>(QStringLiteral("copies")))
            copies = spinBox->value();
        Reject(modal);
    };
}

ModalScript::Answer CloseMessageBox(QString& text) {
    return [&text](QWidget& modal) {
        if (auto* box = qobject_cast<QMessageBox*>(&modal))
            text = box->text();
        Reject(modal);
    };
}
