#include "Printer.h"

#include "Exception.h"
#include "JobSending.h"
#include "PrinterCopy.h"
#include "SystemMessages.h"

#include <QPrinterInfo>
#include <new>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {
// Printer pixels: the drawing is sized by the printer's own resolution.
constexpr QPrinter::PrinterMode PrinterPixels = QPrinter::HighResolution;

bool IsInstalledPrinter(const QString& name) {
    return !name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name);
}

// An object given up on purpose and never freed, with what it holds; a sanitizer build's leak
// check is told so.
void KeepForTheRestOfTheRun([[maybe_unused]] const void* object) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_ignore_object(object);
#endif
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
    if (!settings_ || !IsInstalledPrinter(settings_->printerName()))
        throw EPrinter(SystemMessages::PrinterNotValid);
    // After an abandoned job the current printer is made again from its settings.
    if (!printer_)
        printer_ = CopyPrinter(*settings_);
    // The job stands in the queue without a name, and goes to the printer, not to a file.
    printer_->setDocName(QString());
    printer_->setOutputFileName(QString());
    printer_->setFullPage(false);
    auto painter = std::make_unique<QPainter>();
    const SpoolFileWatch spooling;
    if (!painter->begin(printer_.get()))
        throw EPrinter(SystemMessages::PrinterNotValid);
    spoolFile_ = spooling.Opened();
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
    bool taken = false;
    try {
        taken = EndAndSendJob(*painter_, promptOwner_);
    } catch (const std::bad_alloc&) {
        AbandonDoc();
        throw EOutOfMemory(SystemMessages::OutOfMemory);
    } catch (...) {
        AbandonDoc();
        throw;
    }
    painter_.reset();
    spoolFile_ = {};
    return taken;
}

void TPrinter::AbandonDoc() {
    // Left as they are, never ended nor destroyed: Qt 6.4.2's QtGui has no handlers that clean
    // up on the way of an exception, so a painter that threw, and the engine of the printer it
    // paints on, stand in the middle of their work, where ending them would go on.
    KeepForTheRestOfTheRun(painter_.release());
    KeepForTheRestOfTheRun(printer_.release());
    RemoveSpoolFile(spoolFile_);
    spoolFile_ = {};
}
