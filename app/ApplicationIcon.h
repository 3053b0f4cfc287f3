#pragma once

// The program's icon: a three-sided pyramid in light grey, dark grey and black, drawn with the
// sixteen standard colours on a transparent ground. The window carries it at 32 × 32 and 16 × 16
// pixels; the icon theme's sizes are drawn from the same image at build time.

#include <QIcon>
#include <QImage>

QImage PyramidIconImage(int size);
QIcon ApplicationIcon();
