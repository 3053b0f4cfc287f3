#pragma once

// What the drawing code needs to know of the screen, read once when first asked.

#include "ColourDepth.h"

// The screen's vertical logical pixels per inch (96 when there is no screen).
int ScreenPixelsPerInch();

// The depth of surfaces compatible with the screen.
ColourDepth ScreenColourDepth();

// Windows' MulDiv: number × numerator / denominator, rounded half away from zero.
int MulDiv(int number, int numerator, int denominator);
