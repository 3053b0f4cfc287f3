#pragma once

// The window image: a window's client area painted into a bitmap as the window paints it, and
// that bitmap printed as one job, at its size on the screen, from the printable area's top-left
// corner.

#include "Printer.h"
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

// One job on the printer: the window image drawn once on one page. The page and the document are
// ended also when the capture or the drawing fails, and then that first failure goes on.
void PrintWindowImageOn(TPrinter& printer, const PrintedWindow& window);
