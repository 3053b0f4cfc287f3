#pragma once

// Qt's accessibility bridge joins the session bus when the first widget takes a text, and waits
// without end for a bus that takes the connection but never answers: the window would never
// come. Before anything of Qt runs, the program asks the bus once itself, within a short time;
// a bus that stays silent is then hidden from Qt (and from the program's helper processes,
// which inherit the environment), so the program starts without the bridge and says so in one
// line on standard error. A bus that answers, refuses or is not there is left to Qt as it is;
// where no bus is named at all, none is autolaunched.

#include <chrono>
#include <string_view>

// How long the bus has to answer: far above what a bus that works takes (well under a
// millisecond), well below what a user waits for a window.
inline constexpr std::chrono::milliseconds SessionBusAnswerTime{1000};

// Reads the session bus's address as libdbus does (DBUS_SESSION_BUS_ADDRESS, else the user's
// bus in XDG_RUNTIME_DIR); when that bus stays silent for the answer time, or when there is
// none, sets the address to one that no client connects to. Call it before any other thread runs:
// it may change the environment.
void HideSilentSessionBus(std::string_view programName);
