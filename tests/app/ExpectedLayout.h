#pragma once

// The main window as the tests expect it on each screen, read from the tests' one layout data
// file (tests/layout.json), which the end-to-end tests read too.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <map>

struct ExpectedScreen {
    int windowFontPixels = 0;
    int labelFontPixels = 0;
    int editFontPixels = 0;
    // Every control but Label1, by its name.
    std::map<QString, QRect> controls;
    // Label1 sizes itself to its text: only its place is given.
    QPoint labelPlace;

    QRect Control(const QString& name) const;
};

struct ExpectedLayout {
    QPoint windowPosition;
    QSize windowOuterSize;
    std::map<int, ExpectedScreen> screens; // by pixels per inch

    // Read once; a missing or malformed file ends the test program with a message.
    static const ExpectedLayout& Get();
    const ExpectedScreen& Screen(int pixelsPerInch) const;
};
