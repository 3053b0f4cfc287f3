#include "PageDocument.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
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
    {
        QPdfWriter writer(&output);
        writer.setResolution(printerPixelsPerInch);
        writer.setPageLayout(layout);
        // No title: the job stands in the queue without a name.
        writer.setTitle(QString());
        writer.setCreator(QString());
        QPainter page;
        if (!page.begin(&writer))
            throw std::bad_alloc();
        // Colours reach the page unchanged: no lossy compression of images.
        page.setRenderHint(QPainter::LosslessImageRendering);
        // The painter's origin is the printable area's top-left corner.
        page.drawImage(QRect(QPoint(0, 0), PrintedSize(windowImage.size(), printerPixelsPerInch,
                                                       screenPixelsPerInch)),
                       windowImage);
        page.end();
    }
    return document;
}
