#include "PageDocument.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <memory>
#include <new>

QSize PrintedSize(const QSize& image, int printerPixelsPerInch, int screenPixelsPerInch) {
    const auto printed = [&](int pixels) {
        return static_cast<int>(
            std::lround(static_cast<double>(pixels) * printerPixelsPerInch / screenPixelsPerInch));
    };
    return {printed(image.width()), printed(image.height())};
}

QByteArray PageDocument(const QImage& windowImage, int screenPixelsPerInch,
                        const QPageLayout& layout, int printerPixelsPerInch) {
    QByteArray document;
    QBuffer output(&document);
    output.open(QIODevice::WriteOnly);
    auto writer = std::make_unique<QPdfWriter>(&output);
    auto page = std::make_unique<QPainter>();
    try {
        writer->setResolution(printerPixelsPerInch);
        writer->setPageLayout(layout);
        // No title: the job stands in the queue without a name.
        writer->setTitle(QString());
        writer->setCreator(QString());
        if (!page->begin(writer.get()))
            throw std::bad_alloc();
        // Colours reach the page unchanged: no lossy compression of images.
        page->setRenderHint(QPainter::LosslessImageRendering);
        // The painter's origin is the printable area's top-left corner.
        page->drawImage(QRect(QPoint(0, 0), PrintedSize(windowImage.size(), printerPixelsPerInch,
                                                        screenPixelsPerInch)),
                        windowImage);
        page->end();
    } catch (const std::bad_alloc&) {
        // Qt's painting is built without exceptions: a painter and a writer that a failure went
        // through are in no known state, and ending or destroying them may fail again, where a
        // failure ends the process. They are left as they are; their memory goes with the print
        // process, which ends once the failure is told.
        static_cast<void>(page.release());
        static_cast<void>(writer.release());
        output.close();
        throw;
    }
    page.reset();
    writer.reset();
    return document;
}
