#include "Printer.h"

#include "Exception.h"
#include "SystemMessages.h"

#include <QPrinterInfo>

namespace {
// Printer pixels: the drawing is sized by the printer's own resolution.
constexpr QPrinter::PrinterMode PrinterPixels = QPrinter::HighResolution;

bool IsInstalledPrinter(const QString& name) {
    return !name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name);
}
} // namespace

TPrinter::TPrinter() = default;

TPrinter::~TPrinter() {
    if (painter_)
        painter_->end();
}

void TPrinter::TakeSystemDefault() {
    const QPrinterInfo systemDefault = QPrinterInfo::defaultPrinter();
    if (systemDefault.isNull() || !IsInstalledPrinter(systemDefault.printerName()))
        throw EPrinter(SystemMessages::NoDefaultPrinter);
    printer_ = std::make_unique<QPrinter>(systemDefault, PrinterPixels);
}

std::unique_ptr<QPrinter> TPrinter::CopyForDialog() const {
    auto copy = std::make_unique<QPrinter>(PrinterPixels);
    copy->setPrinterName(printer_->printerName());
    copy->setPageLayout(printer_->pageLayout());
    copy->setCopyCount(printer_->copyCount());
    copy->setCollateCopies(printer_->collateCopies());
    copy->setDuplex(printer_->duplex());
    copy->setColorMode(printer_->colorMode());
    copy->setPageOrder(printer_->pageOrder());
    return copy;
}

void TPrinter::Replace(std::unique_ptr<QPrinter> chosen) {
    if (Printing())
        throw EPrinter(SystemMessages::Printing);
    printer_ = std::move(chosen);
    // The number of copies chosen in the dialog is already in the printer's settings; the
    // print system makes the copies. A printer the print system no longer knows has no settings.
    if (QPrinterInfo::printerInfo(printer_->printerName()).isNull() ||
        !printer_->supportsMultipleCopies())
        throw EPrinter(SystemMessages::PrinterFeatureUnsupported);
}

QPainter& TPrinter::BeginDoc() {
    if (!printer_ || !IsInstalledPrinter(printer_->printerName()))
        throw EPrinter(SystemMessages::PrinterNotValid);
    // The job stands in the queue without a name, and goes to the printer, not to a file.
    printer_->setDocName(QString());
    printer_->setOutputFileName(QString());
    printer_->setFullPage(false);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer_.get()))
        throw EPrinter(SystemMessages::PrinterNotValid);
    // Colours reach the page unchanged: no lossy compression of images.
    painter->setRenderHint(QPainter::LosslessImageRendering);
    painter_ = std::move(painter);
    return *painter_;
}

void TPrinter::EndDoc() {
    if (!painter_)
        return;
    painter_->end();
    painter_.reset();
}
