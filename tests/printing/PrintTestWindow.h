#pragma once

// The main window shown at a client area of 768 × 512 pixels, 8 × 5⅓ inches at 96 pixels per
// inch, with the steps a user takes before printing.

#include "TForm1.h"

#include <QRect>
#include <QSize>
#include <memory>

inline constexpr QSize PrintedClientSize(768, 512);

struct PrintTestWindow {
    std::unique_ptr<TForm1> form;

    PrintTestWindow();

    // Types a pattern, checks it and runs a drawing.
    void DrawPicture();
    // Where a control lies in the window image.
    QRect InClientArea(const QWidget& control) const;
    // Clicks the print button and waits for what the click left to be handled.
    void PressPrint();
};
