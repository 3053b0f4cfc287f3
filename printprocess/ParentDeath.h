#pragma once

// The print process dies with the program that started it, however that program ends, and
// removes its temporary folder on the way, which that program would have removed. The kernel
// tells of the parent's death with a signal (SIGTERM), which a thread of its own waits for, so
// that it comes through whatever the main thread waits on (the dialog, a print server).

#include <QByteArray>
#include <sys/types.h>

// Ties this process to its parent, the program at the socket's other end, and holds the
// temporary folder. Must be called before any other thread starts: the signal is blocked for
// every thread started after it. False when the parent is gone already; the folder is removed
// then.
bool EndWithParent(pid_t parent, const QByteArray& temporaryFolder);
