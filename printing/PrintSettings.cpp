/*
 * Writes and reads PrintSettings on a QDataStream field by field in one fixed order, so the
 * settings can be handed to the print process as plain values.
 */
#include "PrintSettings.h"

QDataStream& operator<<(QDataStream& stream, const PrintSettings& settings) {
    return stream << settings.printerName << settings.paperKey << settings.paperPoints
                  << settings.landscape << settings.marginsPoints << qint32(settings.duplex)
                  << qint32(settings.colorMode) << qint32(settings.copies) << settings.options;
}

QDataStream& operator>>(QDataStream& stream, PrintSettings& settings) {
    // The int fields travel as qint32, a fixed width whatever the platform's int; reading must
    // take them in the same order and width that operator<< wrote them.
    qint32 duplex = 0;
    qint32 colorMode = 0;
    qint32 copies = 0;
    stream >> settings.printerName >> settings.paperKey >> settings.paperPoints >>
        settings.landscape >> settings.marginsPoints >> duplex >> colorMode >> copies >>
        settings.options;
    settings.duplex = duplex;
    settings.colorMode = colorMode;
    settings.copies = copies;
    return stream;
}
