#include "TCanvas.h"

#include "CodePage932.h"
#include "Exception.h"
#include "SystemMessages.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

void Normalise(int& first, int& second) {
    if (first > second)
        std::swap(first, second);
}

} // namespace

QSize TCanvas::TextExtent(const std::string& codePage932Text) const {
    const QString text = FromCodePage932(codePage932Text);
    if (text.isEmpty())
        return {0, 0};
    const QFontMetrics metrics(Font.Realise());
    return {metrics.horizontalAdvance(text) + Font.SyntheticBoldPixels(), metrics.height()};
}

void TCanvas::TextOut(int x, int y, const std::string& codePage932Text) {
    const QString text = FromCodePage932(codePage932Text);
    if (text.isEmpty())
        return;
    const QFont font = Font.Realise();
    const QFontMetrics metrics(font);
    const int emboldening = Font.SyntheticBoldPixels();
    const QRect box(x, y, metrics.horizontalAdvance(text) + emboldening, metrics.height());
    const QColor textColour(QRgb(TBitmap::WordOfColour(Font.ResolvedColor())));

    QImage image = bitmap_.ImageOverPixels();
    QPainter painter;
    if (!painter.begin(&image))
        throw EInvalidOperation(SystemMessages::CannotDrawOnCanvas);
    painter.setClipRect(box);
    painter.fillRect(
        box, QColor(QRgb(TBitmap::WordOfColour(ReduceColour(Brush.Color, bitmap_.Depth())))));
    if (emboldening > 0) {
        // A face without a bold design: the outlines are widened by a stroke around them, and
        // the advance grows by as much.
        QPainterPath outlines;
        outlines.addText(x + emboldening / 2.0, y + metrics.ascent(), font, text);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(textColour, emboldening, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(textColour);
        painter.drawPath(outlines);
    } else {
        painter.setFont(font);
        painter.setPen(textColour);
        painter.drawText(x, y + metrics.ascent(), text);
    }
    painter.end();
    if (BitsPerPixel(bitmap_.Depth()) < 24)
        bitmap_.ReduceColoursIn(box);
    Changed();
}

void TCanvas::RectangleOfAnySize(int x1, int y1, int x2, int y2) {
    Normalise(x1, x2);
    Normalise(y1, y2);
    if (x1 == x2 || y1 == y2)
        return;
    // The whole box in the pen colour, then the inside over it. A box two pixels wide or high
    // has no inside: it is all outline.
    bitmap_.FillRect(x1, y1, x2, y2, Pen.Color);
    if (x2 - x1 > 2 && y2 - y1 > 2)
        bitmap_.FillRect(x1 + 1, y1 + 1, x2 - 1, y2 - 1, Brush.Color);
    Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    Normalise(x1, x2);
    Normalise(y1, y2);
    const int width = x2 - x1;
    const int height = y2 - y1;
    if (width == 0 || height == 0)
        return;
    // A pixel belongs to the ellipse when its centre lies inside the ellipse inscribed in the
    // box; it belongs to the outline when one of its four neighbours does not.
    const double radiusX = width / 2.0;
    const double radiusY = height / 2.0;
    auto inside = [&](int column, int row) {
        if (column < 0 || row < 0 || column >= width || row >= height)
            return false;
        const double dx = (column + 0.5 - radiusX) / radiusX;
        const double dy = (row + 0.5 - radiusY) / radiusY;
        return dx * dx + dy * dy <= 1.0;
    };
    // Only the part of the box that lies on the bitmap is visited.
    const int firstRow = std::max(0, -y1);
    const int lastRow = std::min(height, bitmap_.Height() - y1);
    const int firstColumn = std::max(0, -x1);
    const int lastColumn = std::min(width, bitmap_.Width() - x1);
    for (int row = firstRow; row < lastRow; ++row) {
        for (int column = firstColumn; column < lastColumn; ++column) {
            if (!inside(column, row))
                continue;
            const bool edge = !inside(column - 1, row) || !inside(column + 1, row) ||
                              !inside(column, row - 1) || !inside(column, row + 1);
            bitmap_.SetPixel(x1 + column, y1 + row, edge ? Pen.Color : Brush.Color);
        }
    }
    Changed();
}
