#pragma once

// The program's icon: a three-sided pyramid in light grey, dark grey and black, drawn with the
// sixteen standard colours on a transparent ground, at 32 × 32 and 16 × 16 pixels.

#include <QIcon>
#include <QImage>

QImage PyramidIconImage(int size);
QIcon ApplicationIcon();
