#pragma once

// Answers for the modal windows of the print command.

#include "ModalScript.h"

#include <QDialog>
#include <QString>
#include <functional>

// Confirms a print dialog; on the named printer and with the number of copies when given, and
// after calling the last function, when given, as the user is about to press OK.
ModalScript::Answer ConfirmPrint(const QString& printer = {}, int copies = 0,
                                 std::function<void()> beforeConfirming = {});
// Reads what a print dialog shows into the two values and cancels it.
ModalScript::Answer ReadPrintDialog(QString& printer, int& copies);
// Opens the printer properties of a print dialog, lets the function change or read them there,
// and confirms them.
void InPrinterProperties(QWidget& printDialog, const std::function<void(QDialog&)>& use);
