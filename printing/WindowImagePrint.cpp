#include "WindowImagePrint.h"

#include "Exception.h"
#include "ScreenMetrics.h"
#include "SystemMessages.h"

#include <cmath>
#include <exception>
#include <new>

namespace {
// One inch on the screen is one inch on paper.
QSize PrintedSize(const QSize& image, const QPaintDevice& printer, int screenPixelsPerInch) {
    return {static_cast<int>(std::lround(static_cast<double>(image.width()) *
                                         printer.logicalDpiX() / screenPixelsPerInch)),
            static_cast<int>(std::lround(static_cast<double>(image.height()) *
                                         printer.logicalDpiY() / screenPixelsPerInch))};
}

void DrawWindowImage(TPrinter& printer, QPainter& page, const PrintedWindow& window) {
    const QImage windowImage = CaptureWindowImage(window);
    const QSize printedSize =
        PrintedSize(windowImage.size(), *page.device(), ScreenPixelsPerInch());
    // From the printable area's top-left corner; neither centred nor shrunk: what lies beyond the
    // printable area is lost. The PDF engine converts the image here; a painter that ran out of
    // memory on the way is given up, not ended.
    try {
        page.drawImage(QRect(QPoint(0, 0), printedSize), windowImage);
    } catch (const std::bad_alloc&) {
        printer.AbandonDoc();
        throw EOutOfMemory(SystemMessages::OutOfMemory);
    }
}
} // namespace

QImage CaptureWindowImage(const PrintedWindow& window) {
    // The image controls show a change only at the next turn of the event loop; the capture shows
    // what the window shows.
    for (TImage* image : window.images)
        image->ApplyPendingDisplay();
    QImage image(window.clientArea.size(), QImage::Format_RGB32);
    if (image.isNull())
        throw EOutOfMemory(SystemMessages::OutOfMemory);
    image.fill(window.background);
    window.clientArea.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void PrintWindowImageOn(TPrinter& printer, const PrintedWindow& window) {
    QPainter& page = printer.BeginDoc();
    // Held, not handled: the job is closed and sent as far as it got before the failure goes on.
    std::exception_ptr drawingFailure;
    try {
        DrawWindowImage(printer, page, window);
    } catch (...) {
        drawingFailure = std::current_exception();
    }
    bool sent = false;
    try {
        sent = printer.EndDoc();
    } catch (...) {
        if (!drawingFailure)
            throw;
    }
    if (drawingFailure)
        std::rethrow_exception(drawingFailure);
    if (!sent)
        throw EPrinter(SystemMessages::PrinterNotValid);
}
