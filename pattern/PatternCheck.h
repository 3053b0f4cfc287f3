#pragma once

// The pattern check: the first four bytes of the typed text are drawn large and bold on the
// pattern surface, the picture surface is cleared, and the pattern is accepted unless blank.

#include "TImage.h"

#include <QString>
#include <string>

// The bytes of the last check, in code page 932; 0 to 4 bytes.
extern std::string PatternText;
// Whether the last check accepted its pattern; the draw command runs only then.
extern bool PatternAccepted;

// The first four bytes of the text in code page 932 (fewer when the text is shorter). The cut
// ignores character boundaries and may end on a lead byte.
std::string CutPattern(const QString& text);

// True for the patterns that are refused: empty, four spaces, two ideographic spaces.
bool IsBlankPattern(const std::string& pattern);

void CheckPattern(const QString& editText, TImage& Image1, TImage& Image2);
