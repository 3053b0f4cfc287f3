#include "DrawingState.h"

#include "ScreenMetrics.h"

namespace {
constexpr int DefaultFontPoints = 9;
const QString DefaultFontName = QStringLiteral("ＭＳ Ｐゴシック");
} // namespace

TFont::TFont()
    : Name(DefaultFontName), Height(-MulDiv(DefaultFontPoints, ScreenPixelsPerInch(), 72)) {}

void TFont::SetSize(int points) {
    Height = -MulDiv(points, ScreenPixelsPerInch(), 72);
}

int TFont::Size() const {
    return -MulDiv(Height, 72, ScreenPixelsPerInch());
}

QFont TFont::Realise() const {
    QFont font(Name);
    font.setPixelSize(Height < 0 ? -Height : (Height > 0 ? Height : 12));
    font.setWeight(Style.Contains(TFontStyle::fsBold) ? QFont::Bold : QFont::Normal);
    font.setItalic(Style.Contains(TFontStyle::fsItalic));
    font.setUnderline(Style.Contains(TFontStyle::fsUnderline));
    font.setStrikeOut(Style.Contains(TFontStyle::fsStrikeOut));
    if (Pitch == TFontPitch::fpFixed)
        font.setFixedPitch(true);
    font.setKerning(false);
    return font;
}

TColor TFont::ResolvedColor() const {
    return Color == clWindowText ? DesktopWindowTextColour() : Color;
}
