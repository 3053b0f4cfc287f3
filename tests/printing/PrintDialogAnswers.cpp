/*
 * Builds answers for the print command's modal windows on top of ModalScript. Confirming picks a
 * printer by its shown name in the "printers" combo box, sets the "copies" spin box, and then
 * accepts. Reading copies those two widgets and cancels. InPrinterProperties is called from within
 * such an answer, while the print dialog is open, to work inside its nested properties dialog.
 */
#include "PrintDialogAnswers.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

ModalScript::Answer ConfirmPrint(const QString& printer, int copies,
                                 std::function<void()> beforeConfirming) {
    return [printer, copies, beforeConfirming](QWidget& modal) {
        auto* dialog = qobject_cast<QDialog*>(&modal);
        ASSERT_NE(dialog, nullptr);
        // An empty printer name, or copies of zero or less, leaves the dialog's own choice.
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
        // Runs after the choices are set and just before accept, so it sees the dialog as the user
        // would when pressing OK.
        if (beforeConfirming)
            beforeConfirming();
        dialog->accept();
    };
}

ModalScript::Answer ReadPrintDialog(QString& printer, int& copies) {
    return [&printer, &copies](QWidget& modal) {
        if (auto* printers = modal.findChild<QComboBox*>(QStringLiteral("printers")))
            printer = printers->currentText();
        if (auto* spinBox = modal.findChild<QSpinBox*>(QStringLiteral("copies")))
            copies = spinBox->value();
        Cancel(modal);
    };
}

void InPrinterProperties(QWidget& printDialog, const std::function<void(QDialog&)>& use) {
    auto* button = printDialog.findChild<QPushButton*>(QStringLiteral("properties"));
    ASSERT_NE(button, nullptr);
    bool used = false;
    // The properties open modally inside the click; the answer comes from their event loop.
    QTimer::singleShot(0, [&] {
        auto* properties = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The active modal widget is still the print dialog when no properties dialog opened. used
        // then stays false and the check below fails.
        if (!properties || properties == &printDialog)
            return;
        use(*properties);
        used = true;
        properties->accept();
    });
    button->click();
    EXPECT_TRUE(used) << "the printer properties did not open";
}
