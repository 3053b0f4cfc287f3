#include "PrintDialogAnswers.h"

#include <QComboBox>
#include <QDialog>
#include <QMessageBox>
#include <QSpinBox>
#include <gtest/gtest.h>

ModalScript::Answer ConfirmPrint(const QString& printer, int copies) {
    return [printer, copies](QWidget& modal) {
        auto* dialog = qobject_cast<QDialog*>(&modal);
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
    return [&printer, &copies](QWidget& modal) {
        if (auto* printers = modal.findChild<QComboBox*>(QStringLiteral("printers")))
            printer = printers->currentText();
        if (auto* spinBox = modal.findChild<QSpinBox*>(QStringLiteral("copies")))
            copies = spinBox->value();
        Cancel(modal);
    };
}

ModalScript::Answer CloseMessageBox(QString& text) {
    return [&text](QWidget& modal) {
        if (auto* box = qobject_cast<QMessageBox*>(&modal))
            text = box->text();
        Cancel(modal);
    };
}
