/*
 * Keeps font sizes as negative pixel heights derived from the screen's pixels per inch. Realise
 * turns the name, height and bold style into a QFont through the face substitutes.
 * SyntheticBoldPixels asks the font database whether the realised family has a bold style, and
 * gives an emboldening width only when it has none.
 */
#include "DrawingState.h"

#include "FontSubstitutes.h"
#include "ScreenMetrics.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <algorithm>

namespace {
constexpr int DefaultFontPoints = 9;
const QString DefaultFontName = QStringLiteral("ＭＳ Ｐゴシック");
} // namespace

TFont::TFont()
    : Name(DefaultFontName), Height(-MulDiv(DefaultFontPoints, ScreenPixelsPerInch(), 72)) {}

void TFont::SetSize(int points) {
    Height = -MulDiv(points, ScreenPixelsPerInch(), 72);
}

QFont TFont::Realise() const {
    QFont font = FontOfFace(Name);
    // A negative height is used as its magnitude and a positive one as given, while zero falls
    // back to 12 pixels; 9 points at 96 pixels per inch store -12 and draw 12 pixels.
    font.setPixelSize(Height < 0 ? -Height : (Height > 0 ? Height : 12));
    font.setWeight(Style.Contains(TFontStyle::fsBold) ? QFont::Bold : QFont::Normal);
    font.setKerning(false);
    return font;
}

TColor TFont::ResolvedColor() const {
    return Color == clWindowText ? DesktopWindowTextColour() : Color;
}

int TFont::SyntheticBoldPixels() const {
    if (!Style.Contains(TFontStyle::fsBold))
        return 0;
    const QFont font = Realise();
    const QString family = QFontInfo(font).family();
    for (const QString& style : QFontDatabase::styles(family))
        if (QFontDatabase::weight(family, style) >= QFont::Bold)
            return 0;
    // The strength FreeType gives an emboldened outline: a 24th of the em.
    return std::max(1, font.pixelSize() / 24);
}
