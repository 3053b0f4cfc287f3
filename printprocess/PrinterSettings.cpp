/*
 * Moves a PrintSettings value onto a QPrinter and back, and merges a confirmed dialog's values
 * with the settings from before it. The print system's options go through a private engine
 * property only when the caller says the key is checked.
 */
#include "PrinterSettings.h"

#include <QPageLayout>
#include <QPageSize>
#include <cstring>

// Exact string match only: a patch release such as 6.8.3 fails the check.
bool CupsOptionsKeyChecked(const char* qtVersion) {
    return std::strcmp(qtVersion, "6.4.2") == 0 || std::strcmp(qtVersion, "6.8.2") == 0;
}

void ApplySettings(const PrintSettings& settings, QPrinter& printer, bool withOptions) {
    // The printer first: choosing a printer puts its other settings back to the printer's.
    printer.setPrinterName(settings.printerName);
    // Built from the point size with the stored key as its name and fuzzy matching; the loop below
    // replaces it when a Qt page-size id has the same key.
    QPageSize paper(settings.paperPoints.toSize(), QPageSize::Point, settings.paperKey,
                    QPageSize::FuzzyMatch);
    // A paper the print system names and Qt knows is taken by its name.
    for (int id = 0; id < QPageSize::LastPageSize; ++id)
        if (QPageSize::key(QPageSize::PageSizeId(id)) == settings.paperKey) {
            paper = QPageSize(QPageSize::PageSizeId(id));
            break;
        }
    // One by one: margins the printer cannot take leave the paper and orientation set.
    printer.setPageSize(paper);
    printer.setPageOrientation(settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(settings.marginsPoints, QPageLayout::Point);
    // The stored integers are cast straight back to Qt's enums, so they must hold values
    // ReadSettings took from those enums.
    printer.setDuplex(QPrinter::DuplexMode(settings.duplex));
    printer.setColorMode(QPrinter::ColorMode(settings.colorMode));
    printer.setCopyCount(settings.copies);
    if (withOptions)
        printer.printEngine()->setProperty(CupsOptionsKey, settings.options);
}

PrintSettings ReadSettings(QPrinter& printer, bool withOptions) {
    PrintSettings settings;
    settings.printerName = printer.printerName();
    const QPageLayout layout = printer.pageLayout();
    settings.paperKey = layout.pageSize().key();
    settings.paperPoints = layout.pageSize().size(QPageSize::Point);
    settings.landscape = layout.orientation() == QPageLayout::Landscape;
    settings.marginsPoints = layout.margins(QPageLayout::Point);
    settings.duplex = printer.duplex();
    settings.colorMode = printer.colorMode();
    settings.copies = printer.copyCount();
    if (withOptions)
        settings.options = printer.printEngine()->property(CupsOptionsKey).toStringList();
    return settings;
}

PrintSettings ConfirmedSettings(const PrintSettings& fromDialog,
                                const std::optional<PrintSettings>& before, bool propertiesOpened) {
    // Example: same printer, properties never opened: copies, duplex and colour come from the
    // dialog; paper, orientation, margins and options come from before.
    if (propertiesOpened || !before || before->printerName != fromDialog.printerName)
        return fromDialog;
    PrintSettings settings = fromDialog;
    settings.paperKey = before->paperKey;
    settings.paperPoints = before->paperPoints;
    settings.landscape = before->landscape;
    settings.marginsPoints = before->marginsPoints;
    settings.options = before->options;
    return settings;
}
