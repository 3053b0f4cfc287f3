#pragma once

// libcups' default connection of the calling thread, which Qt's print support uses for every
// call, waits up to a minute for each answer. Once the print server has answered the program's
// own question, that connection is bounded like the question: each wait is given up after
// DefaultConnectionWaitSeconds. Where libcups lacks the default connection's function, nothing is
// done (CupsLibrary.h).

inline constexpr double DefaultConnectionWaitSeconds = 10.0;

void BoundDefaultConnection();
