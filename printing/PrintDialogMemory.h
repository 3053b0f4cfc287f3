#pragma once

// What the print dialog showed when it was last confirmed, so that the next dialog on the same
// printer shows it again. Qt's dialog opens its printer properties (pages per sheet, banners, the
// printer's own options such as resolution or paper source) at their defaults and, when
// confirmed, writes all of them into the printer's print system options, also when they were
// never shown; the memory puts the confirmed ones back. (One dialog kept for the window's life
// keeps the confirmed properties too, but also what a cancelled dialog showed.)
//
// Written against Qt 6.4.2: the memory knows the dialog's private window of printer properties by
// its class name (QPrintPropertiesDialog), the dialog's controls by their object names and their
// places, and the print system's options by Qt's private key (PPK_CupsOptions). It fails safe:
// when the properties window is not found once the dialog is confirmed (Qt makes it then at the
// latest), nothing is set back and what the user confirmed is printed as confirmed; controls not
// found where they were are left as the dialog shows them.

#include <QMap>
#include <QPrintDialog>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <QVariant>

class PrintDialogMemory {
public:
    // The class name of the properties window: Qt's, unless a test names another.
    explicit PrintDialogMemory(const char* propertiesDialogClass = "QPrintPropertiesDialog");

    // Before the dialog opens on the printer: shows the choices last confirmed on the same
    // printer, in the dialog and, once they are made, in its printer properties.
    void Restore(QPrintDialog& dialog, const QPrinter& printer);

    // After the dialog was confirmed with the printer: remembers what it shows. Printer
    // properties that were never shown keep the options confirmed before.
    void Remember(QPrintDialog& dialog, QPrinter& printer);

private:
    const char* propertiesDialogClass_;
    QString printerName_;
    // Each control's state by its place in the dialog.
    QMap<QString, QVariant> controls_;
    // The print system options of the printer when the dialog opened.
    QStringList optionsBefore_;
    QPrinter::ColorMode colorModeBefore_ = QPrinter::Color;
    QString printerNameBefore_;
    bool propertiesShown_ = false;
};
