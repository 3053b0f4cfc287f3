/*
 * Loads the expected main-window layout from the JSON file named by NUBIREKA_TEST_LAYOUT on first
 * use and keeps it for the whole run. Read parses the window's position and outer size, then one
 * screen per key of "screens", taking each key as pixels per inch. ScreenFrom fills in each
 * screen's font sizes and control rectangles. Every problem, whether at load or in a later lookup
 * by Control or Screen, goes through Malformed, which throws a runtime_error.
 */
#include "ExpectedLayout.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace {

// The message is prefixed with the data file's path, so any failure points at the data.
[[noreturn]] void Malformed(const QString& what) {
    throw std::runtime_error(
        QStringLiteral("%1: %2").arg(QStringLiteral(NUBIREKA_TEST_LAYOUT), what).toStdString());
}

// Returns the array only if it has exactly count entries; a missing value reads as an empty array
// and so fails too.
QJsonArray Numbers(const QJsonValue& value, qsizetype count, const QString& what) {
    const QJsonArray numbers = value.toArray();
    if (numbers.size() != count)
        Malformed(QStringLiteral("%1 needs %2 numbers").arg(what).arg(count));
    return numbers;
}

ExpectedScreen ScreenFrom(const QJsonObject& object) {
    ExpectedScreen screen;
    // A missing key reads as 0; the check below rejects 0 for the window and edit fonts.
    screen.windowFontPixels = object[QStringLiteral("window font")].toInt();
    screen.labelFontPixels = object[QStringLiteral("label font")].toInt();
    screen.editFontPixels = object[QStringLiteral("edit font")].toInt();
    const QJsonObject controls = object[QStringLiteral("controls")].toObject();
    for (auto control = controls.begin(); control != controls.end(); ++control) {
        // Label1 gives only two numbers, its place, and is kept apart from the rectangles.
        if (control.key() == QStringLiteral("Label1")) {
            const QJsonArray place = Numbers(control.value(), 2, control.key());
            screen.labelPlace = {place[0].toInt(), place[1].toInt()};
            continue;
        }
        // Every other control is x, y, width, height; for example [16, 40, 737, 457] gives
        // QRect(16, 40, 737, 457).
        const QJsonArray rectangle = Numbers(control.value(), 4, control.key());
        screen.controls[control.key()] = {rectangle[0].toInt(), rectangle[1].toInt(),
                                          rectangle[2].toInt(), rectangle[3].toInt()};
    }
    // Exactly nine rectangles besides Label1 are required; one missing or one extra fails.
    if (screen.windowFontPixels <= 0 || screen.editFontPixels <= 0 || screen.controls.size() != 9)
        Malformed(QStringLiteral("a screen lacks its fonts or controls"));
    return screen;
}

ExpectedLayout Read() {
    QFile file(QStringLiteral(NUBIREKA_TEST_LAYOUT));
    if (!file.open(QIODevice::ReadOnly))
        Malformed(file.errorString());
    QJsonParseError error;
    // On a parse error the document is empty, so the error code, not the object, decides.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &error).object();
    if (error.error != QJsonParseError::NoError)
        Malformed(error.errorString());
    ExpectedLayout layout;
    const QJsonObject window = root[QStringLiteral("window")].toObject();
    const QJsonArray position =
        Numbers(window[QStringLiteral("position")], 2, QStringLiteral("position"));
    const QJsonArray size =
        Numbers(window[QStringLiteral("outer size")], 2, QStringLiteral("outer size"));
    layout.windowPosition = {position[0].toInt(), position[1].toInt()};
    layout.windowOuterSize = {size[0].toInt(), size[1].toInt()};
    const QJsonObject screens = root[QStringLiteral("screens")].toObject();
    for (auto screen = screens.begin(); screen != screens.end(); ++screen)
        layout.screens[screen.key().toInt()] = ScreenFrom(screen.value().toObject());
    return layout;
}

} // namespace

// Throws rather than returning an empty rectangle, so a misspelt control name shows at once.
QRect ExpectedScreen::Control(const QString& name) const {
    const auto found = controls.find(name);
    if (found == controls.end())
        Malformed(QStringLiteral("no control %1").arg(name));
    return found->second;
}

const ExpectedLayout& ExpectedLayout::Get() {
    // A function-local static is initialised once, on the first call, thread-safely; if Read
    // throws, the next call tries again.
    static const ExpectedLayout layout = Read();
    return layout;
}

// Only the densities listed in the file can be looked up; there is no nearest match.
const ExpectedScreen& ExpectedLayout::Screen(int pixelsPerInch) const {
    const auto found = screens.find(pixelsPerInch);
    if (found == screens.end())
        Malformed(QStringLiteral("no screen of %1 pixels per inch").arg(pixelsPerInch));
    return found->second;
}
