#pragma once

// The pen, brush and font of a surface. They keep their values between commands; each drawing
// operation puts into effect what it needs of them just before it draws.

#include "Colour.h"

#include <QFont>
#include <QString>

// The one pen the program draws with: a solid line one pixel wide that replaces the pixels it
// covers. The brush is always solid, so text has an opaque background.
enum class TPenStyle { psSolid };

// Bold is the one style the program gives a font.
enum class TFontStyle : unsigned { fsBold = 1 };

// A set of font styles.
class TFontStyles {
public:
    TFontStyles() = default;
    TFontStyles(TFontStyle style) : bits_(static_cast<unsigned>(style)) {}
    bool Contains(TFontStyle style) const { return bits_ & static_cast<unsigned>(style); }
    bool operator==(const TFontStyles&) const = default;

private:
    unsigned bits_ = 0;
};

struct TPen {
    TColor Color = clBlack;
    TPenStyle Style = TPenStyle::psSolid;
};

struct TBrush {
    TColor Color = clWhite;
};

class TFont {
public:
    TFont();

    QString Name;
    // Negative: the character height in pixels, internal leading excluded.
    int Height;
    TFontStyles Style;
    TColor Color = clWindowText;

    // Sets the height for a size in points on the screen.
    void SetSize(int points);

    // The font as Qt realises it for drawing.
    QFont Realise() const;
    // The text colour, with the window-text colour resolved now.
    TColor ResolvedColor() const;
    // How many pixels the glyph outlines must be widened to look bold: zero unless the font is
    // bold and its face has no bold design of its own.
    int SyntheticBoldPixels() const;
};
