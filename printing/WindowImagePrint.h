#pragma once

// The window image: a window's client area painted into a bitmap as the window paints it, for the
// print process to print.

#include "TImage.h"

#include <QColor>
#include <QImage>
#include <QWidget>
#include <vector>

// What is printed of a window: its client area, the colour behind its controls, and the image
// controls whose last change must show.
struct PrintedWindow {
    QWidget& clientArea;
    QColor background;
    std::vector<TImage*> images;
};

// The visible client area: the background, then the image controls and the label, then the
// controls with windows of their own. It does not come from the screen, so a window over the
// printed one does not show.
QImage CaptureWindowImage(const PrintedWindow& window);
