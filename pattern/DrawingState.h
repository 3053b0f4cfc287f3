#pragma once

// The pen, brush and font of a surface. They keep their values between commands; each drawing
// operation puts into effect what it needs of them just before it draws.

#include "Colour.h"

#include <QFont>
#include <QString>

enum class TPenStyle { psSolid, psClear };
enum class TPenMode { pmCopy };
enum class TBrushStyle { bsSolid, bsClear };
enum class TFontPitch { fpDefault, fpFixed, fpVariable };

enum class TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A set of font styles.
class TFontStyles {
public:
    TFontStyles() = default;
    TFontStyles(TFontStyle style) : bits_(static_cast<unsigned>(style)) {}
    bool Contains(TFontStyle style) const { return bits_ & static_cast<unsigned>(style); }
    TFontStyles operator|(TFontStyle style) const {
        TFontStyles result = *this;
        result.bits_ |= static_cast<unsigned>(style);
        return result;
    }
    bool operator==(const TFontStyles&) const = default;

private:
    unsigned bits_ = 0;
};

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = TPenStyle::psSolid;
    TPenMode Mode = TPenMode::pmCopy;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
};

constexpr int SHIFTJIS_CHARSET = 128;

class TFont {
public:
    TFont();

    QString Name;
    // Negative: the character height in pixels, internal leading excluded.
    int Height;
    TFontStyles Style;
    int Charset = SHIFTJIS_CHARSET;
    TFontPitch Pitch = TFontPitch::fpDefault;
    TColor Color = clWindowText;

    // Sets the height for a size in points on the screen.
    void SetSize(int points);
    int Size() const;

    // The font as Qt realises it for drawing.
    QFont Realise() const;
    // The text colour, with the window-text colour resolved now.
    TColor ResolvedColor() const;
    // How many pixels the glyph outlines must be widened to look bold: zero unless the font is
    // bold and its face has no bold design of its own.
    int SyntheticBoldPixels() const;
};
