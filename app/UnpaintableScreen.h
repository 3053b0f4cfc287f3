#pragma once

// A screen on which Qt can paint no widget. With Debian 12's Qt 6.4.2 and Debian 13's Qt 6.8.2
// on an 8-bit X screen, whatever the class of its root visual, every widget's painter gets no
// paint engine, so the window would stay blank, and a line edit crashes in its first paint. The
// program declines such a screen before it makes a window, with one line on standard error that
// names the screen's depth and visual class.

#include <optional>
#include <string_view>

// The exit code of a start declined for its screen: neither 0 (closed) nor 1 (a failure
// shown in the failure box).
constexpr int ScreenDeclinedExitCode = 3;

// On a screen Qt cannot paint on, writes why to standard error and returns
// ScreenDeclinedExitCode; otherwise nothing. Called once the application object exists; it
// reads what the X connection already holds and sends no request.
std::optional<int> DeclineUnpaintableScreen();

// Whether the Qt of that version paints no widget on an X screen of that depth: true at 8 bits
// for the versions tried there, false for any other version, whose painting is not known.
bool QtPaintsNoWidgetAtDepth(std::string_view qtVersion, int depth);
