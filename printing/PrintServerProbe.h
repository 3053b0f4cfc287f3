#pragma once

// One short question to the print server that the print system names (its client.conf,
// CUPS_SERVER), over a connection of the program's own on which every wait is bounded: is the
// server there, and does it answer? Blocks the calling thread for a few seconds at most, so it is
// asked on a thread of its own.

enum class PrintServerState { Answered, NotReached };

struct PrintServerAnswer {
    PrintServerState state;
    // When not reached: the error of the connection (errno), ETIMEDOUT when the server took the
    // connection and did not answer in time; 0 when there is none to tell.
    int error;
};

// Asks for the server's default printer, and reads nothing from the answer but that it came: an
// answer that there is no default is an answer too.
PrintServerAnswer ProbePrintServer();

// The bounds on each wait of a question to the print server, the connection's included.
inline constexpr int PrintServerConnectMilliseconds = 5000;
inline constexpr double PrintServerAnswerSeconds = 5.0;
