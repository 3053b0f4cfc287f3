#pragma once

// The application's font set, as the program sets it for a moment at start, to one that is not
// the desktop's: Qt then gives new windows that font rather than the desktop's. Set back to
// the desktop's when it ends.

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

class ApplicationFontAside {
public:
    ApplicationFontAside() {
        QFont other(QStringLiteral("IPAPGothic"));
        other.setPixelSize(23);
        QApplication::setFont(other);
    }
    ~ApplicationFontAside() { QApplication::setFont(Desktop()); }
    ApplicationFontAside(const ApplicationFontAside&) = delete;
    ApplicationFontAside& operator=(const ApplicationFontAside&) = delete;

    static QFont Desktop() { return QFontDatabase::systemFont(QFontDatabase::GeneralFont); }
    // Whether the application's font is indeed not the desktop's.
    static bool Aside() { return QApplication::font() != Desktop(); }
};
