// The print command's job: the window's client area, as the window paints it, on one page at
// the size it has on the screen.

#include "Exception.h"
#include "ScreenMetrics.h"
#include "SystemMessages.h"
#include "TForm1.h"

#include <QImage>
#include <cmath>

namespace {
// Ends the page and the document when the job goes out of scope, also after a failure, so the
// job is closed and sent as far as it got; while it is sent, the window handles what waits.
class PrintJob {
public:
    explicit PrintJob(TPrinter& printer) : printer_(printer), page_(printer.BeginDoc()) {}
    ~PrintJob() { printer_.EndDoc(); }
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    QPainter& Page() { return page_; }

private:
    TPrinter& printer_;
    QPainter& page_;
};

// The visible client area painted into a bitmap: the background, then the image controls and
// the label, then the controls with windows of their own. It does not come from the screen, so
// a window over the main window does not show.
QImage CaptureWindowImage(TForm1& form) {
    // The image controls show a change only at the next turn of the event loop; the capture shows
    // what the window shows.
    form.Image1->ApplyPendingDisplay();
    form.Image2->ApplyPendingDisplay();
    QWidget* client = form.viewport();
    QImage image(client->size(), QImage::Format_RGB32);
    if (image.isNull())
        throw EOutOfMemory(SystemMessages::OutOfMemory);
    image.fill(form.ClientArea()->palette().color(QPalette::Button));
    client->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// One inch on the screen is one inch on paper.
QSize PrintedSize(const QSize& image, const QPaintDevice& printer, int screenPixelsPerInch) {
    return {static_cast<int>(std::lround(static_cast<double>(image.width()) *
                                         printer.logicalDpiX() / screenPixelsPerInch)),
            static_cast<int>(std::lround(static_cast<double>(image.height()) *
                                         printer.logicalDpiY() / screenPixelsPerInch))};
}
} // namespace

void TForm1::PrintWindowImage() {
    PrintJob job(PrintDialog1->Printer());
    const QImage windowImage = CaptureWindowImage(*this);
    QPainter& page = job.Page();
    const QSize printedSize =
        PrintedSize(windowImage.size(), *page.device(), ScreenPixelsPerInch());
    // From the printable area's top-left corner; neither centred nor shrunk: what lies beyond the
    // printable area is lost.
    page.drawImage(QRect(QPoint(0, 0), printedSize), windowImage);
}
