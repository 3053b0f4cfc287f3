#include "ApplicationIcon.h"

#include <QPixmap>
#include <cmath>

namespace {
// Indexes into the sixteen-colour table.
constexpr int Transparent = 0;
constexpr int Black = 1;
constexpr int DarkGrey = 2;
constexpr int LightGrey = 3;

QList<QRgb> IconColourTable() {
    return {qRgba(0, 0, 0, 0), qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(192, 192, 192)};
}

// Which face of the pyramid, if any, covers the point (x, y) of a unit square: the apex at the
// top centre, the left face lit, the right face in shadow, a black edge between them.
int FaceAt(double x, double y) {
    const double apexX = 0.5;
    const double apexY = 0.06;
    const double baseY = 0.94;
    const double ridgeX = 0.62;
    if (y < apexY || y > baseY)
        return Transparent;
    const double along = (y - apexY) / (baseY - apexY);
    const double left = apexX - 0.47 * along;
    const double right = apexX + 0.47 * along;
    if (x < left || x > right)
        return Transparent;
    const double ridge = apexX + (ridgeX - apexX) * along;
    const double edgeWidth = 0.045;
    if (std::abs(x - ridge) < edgeWidth || x - left < edgeWidth || right - x < edgeWidth ||
        baseY - y < edgeWidth)
        return Black;
    return x < ridge ? LightGrey : DarkGrey;
}
} // namespace

QImage PyramidIconImage(int size) {
    QImage image(size, size, QImage::Format_Indexed8);
    image.setColorTable(IconColourTable());
    // One byte a pixel, the colour's index, written into each row.
    for (int y = 0; y < size; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < size; ++x)
            row[x] = static_cast<uchar>(FaceAt((x + 0.5) / size, (y + 0.5) / size));
    }
    return image;
}

QIcon ApplicationIcon() {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(PyramidIconImage(32)));
    icon.addPixmap(QPixmap::fromImage(PyramidIconImage(16)));
    return icon;
}
