#pragma once

// The current printer with its settings, as the program keeps them from one confirmed print
// dialog to the next: the printer's name, the page layout (paper, orientation, margins), the
// two-sided setting, the colour mode, the number of copies and the print system's options
// chosen in the dialog's printer properties. Plain values, so that the window's side, which
// has no print support, keeps them and hands them to the print process.

#include <QDataStream>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>

struct PrintSettings {
    QString printerName;
    // The paper by its print system name (e.g. "A4", "Letter") and its size in points, for a
    // paper the print system names differently.
    QString paperKey;
    QSizeF paperPoints;
    bool landscape = false;
    QMarginsF marginsPoints;
    // QPrinter::DuplexMode and QPrinter::ColorMode by value.
    int duplex = 0;
    int colorMode = 1;
    int copies = 1;
    // The print system's options as pairs of name and value, one after the other.
    QStringList options;

    friend bool operator==(const PrintSettings&, const PrintSettings&) = default;
};

QDataStream& operator<<(QDataStream& stream, const PrintSettings& settings);
QDataStream& operator>>(QDataStream& stream, PrintSettings& settings);
