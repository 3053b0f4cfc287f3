#pragma once

// The print job's one page as a PDF document in memory: the window image at its size on the
// screen (one inch on the screen is one inch on paper), from the top-left corner of the
// printable area, on the chosen printer's paper, orientation, margins and resolution. What lies
// beyond the printable area is lost.

#include <QByteArray>
#include <QImage>
#include <QPageLayout>

// Throws std::bad_alloc when memory runs out on the way.
QByteArray PageDocument(const QImage& windowImage, int screenPixelsPerInch,
                        const QPageLayout& layout, int printerPixelsPerInch);

// The image's size on paper in printer pixels, each product rounded to the nearest integer.
QSize PrintedSize(const QSize& image, int printerPixelsPerInch, int screenPixelsPerInch);
