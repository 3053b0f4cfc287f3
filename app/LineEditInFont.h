#pragma once

// The pattern box, built without opening a face the window does not show. Qt 6.4.2's and
// 6.8.2's QLineEdit lay out their first, empty line in the application's font while they are
// constructed, before they take the font they inherit. Resolving the application's font (the
// desktop's, for which fontconfig sorts every installed font) and opening its face cost about as
// much as the window's own two faces, for a line no one sees. On those versions the box is built
// while the application's font is the box's own, and the application's font is set back at once.
// Elsewhere the box is built plainly. Once the program has set the application's font, Qt no
// longer follows the desktop's by itself: FollowDesktopFont (platform/) takes that over.

#include <QFont>
#include <string_view>

class QLineEdit;
class QWidget;

// Whether that Qt lays out a new line edit's first line in the application's font: true for the
// versions checked, false for any other, whose construction is not known.
bool LaysOutNewLineEditInApplicationFont(std::string_view qtVersion);

// A line edit in `font`, a child of `parent`, built as the Qt of that version needs.
QLineEdit* NewLineEditInFont(const QFont& font, QWidget* parent, std::string_view qtVersion);
