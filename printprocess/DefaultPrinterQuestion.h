#pragma once

// The print server's answer to which printer is the default, asked before the print dialog on a
// connection of the program's own, with its own bound on every wait: an HTTP exchange the
// program reads itself, so that a redirect or an HTTP error is one answer, not a loop.

#include <QString>

enum class DefaultPrinterState {
    // The server named an installed default printer.
    Named,
    // The server answered and names none, or names one that is not installed.
    None,
    // The server could not be reached, broke off, or answered as no print server does.
    Failed,
};

struct DefaultPrinterAnswer {
    DefaultPrinterState state;
    QString printer;
    // For Failed: the system's error, 0 where there is none.
    int error = 0;
};

// An HTTP answer other than 200 (an error, a redirect) comes from something that is no print
// server, or not one that serves this program: the enumeration failed with this code.
inline constexpr int NoPrintServerError = 71; // EPROTO

DefaultPrinterAnswer AskDefaultPrinter();
