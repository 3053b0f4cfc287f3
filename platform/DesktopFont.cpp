/*
 * Sets the application's font to the desktop's current general font, and only when the two differ.
 */
#include "DesktopFont.h"

#include <QApplication>
#include <QFontDatabase>

void FollowDesktopFont() {
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (QApplication::font() != desktop)
        QApplication::setFont(desktop);
}
