/*
 * Runs the pattern check against shared state: the cut pattern and the accepted flag live in
 * globals that the draw command reads afterwards. The typed text goes to code page 932, is cut to
 * four bytes and drawn at 200 points on the first image. The second image is cleared to white
 * before the blank test decides acceptance.
 */
#include "PatternCheck.h"

#include "CodePage932.h"

#include <array>

std::string PatternText;
bool PatternAccepted = false;

namespace {
constexpr size_t PatternBytes = 4;
constexpr int PatternPoints = 200;
constexpr int PatternLeft = 130;
constexpr int PatternTop = 100;
// The clear reaches 16 columns beyond the surface, so its right outline is never seen.
constexpr int ClearRight = 753;
constexpr int ClearBottom = 457;

const std::array<std::string, 3> BlankPatterns{std::string(), std::string("    "),
                                               std::string("\x81\x40\x81\x40")};
} // namespace

std::string CutPattern(const QString& text) {
    return ToCodePage932(text).substr(0, PatternBytes);
}

bool IsBlankPattern(const std::string& pattern) {
    for (const auto& blank : BlankPatterns)
        if (pattern == blank)
            return true;
    return false;
}

void CheckPattern(const QString& editText, TImage& Image1, TImage& Image2) {
    Image2.SetVisible(false);
    Image1.SetVisible(true);
    PatternText = CutPattern(editText);

    TCanvas& patternSurface = Image1.Canvas();
    patternSurface.Font.SetSize(PatternPoints);
    patternSurface.TextOut(PatternLeft, PatternTop, PatternText);

    TCanvas& pictureSurface = Image2.Canvas();
    pictureSurface.Brush.Color = clWhite;
    pictureSurface.Rectangle(0, 0, ClearRight, ClearBottom);

    // The flag is cleared before the test, so a refused pattern also withdraws an earlier accepted
    // one.
    PatternAccepted = false;
    if (IsBlankPattern(PatternText))
        return;
    PatternAccepted = true;
}
