#pragma once

// A small window of the tests' own with a client area of 768 × 512 pixels, 8 × 5⅓ inches at 96
// pixels per inch: a pattern box, a label, the two image controls and a progress bar, and the
// print dialog over them, with the steps a user takes before printing.

#include "TImage.h"
#include "TPrintDialog.h"
#include "TProgressBar.h"
#include "WindowImagePrint.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QWidget>

inline constexpr QSize PrintedClientSize(768, 512);

struct PrintTestWindow {
    QWidget window;
    QLineEdit* Edit1;
    QLabel* Label1;
    QPushButton* Button3;
    // Closes the window: the one button that works while the print server is asked.
    QPushButton* Button4;
    TImage* Image1;
    TImage* Image2;
    TProgressBar* ProgressBar1;
    TPrintDialog PrintDialog1{&window};

    PrintTestWindow();

    // Types a pattern, checks it and runs a drawing.
    void DrawPicture();
    // Where a control lies in the window image.
    QRect InClientArea(const QWidget& control) const;
    // What the window prints of itself.
    PrintedWindow Printed();
    // The window's print operation: the window image as one job on the current printer.
    void PrintWindowImage();
    // The print command as the print button runs it; the message of the failure it raised, or
    // nothing.
    QString PressPrint();
};
