#include "Printer.h"

#include "Exception.h"
#include "JobSending.h"
#include "PrinterCopy.h"
#include "SystemMessages.h"

#include <QPrinterInfo>

namespace {
// Printer pixels: the drawing is sized by the printer's own resolution.
constexpr QPrinter::PrinterMode PrinterPixels = QPrinter::HighResolution;

bool IsInstalledPrinter(const QString& name) {
    return !name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name);
}
} // namespace

TPrinter::TPrinter(QWidget* promptOwner) : promptOwner_(promptOwner) {}

TPrinter::~TPrinter() = default;

void TPrinter::TakeSystemDefault() {
    const QPrinterInfo systemDefault = QPrinterInfo::defaultPrinter();
    if (systemDefault.isNull() || !IsInstalledPrinter(systemDefault.printerName()))
        throw EPrinter(SystemMessages::NoDefaultPrinter);
    printer_ = std::make_unique<QPrinter>(systemDefault, PrinterPixels);
    settings_ = CopyPrinter(*printer_);
}

std::unique_ptr<QPrinter> TPrinter::CopyForDialog() const {
    return CopyPrinter(*settings_);
}

void TPrinter::Replace(std::unique_ptr<QPrinter> chosen) {
    if (Printing())
        throw EPrinter(SystemMessages::Printing);
    printer_ = std::move(chosen);
    settings_ = CopyPrinter(*printer_);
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

bool TPrinter::EndDoc() {
    if (!painter_)
        return true;
    // Ending the document writes it and sends it to the print system, which can take a while;
    // meanwhile this thread handles the events.
    const bool taken = EndAndSendJob(*painter_, promptOwner_);
    painter_.reset();
    return taken;
}
