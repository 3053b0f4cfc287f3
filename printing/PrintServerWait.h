#pragma once

// The print command asks the print server before it hands anything to Qt's print support, whose
// calls wait on the window's thread for as long as libcups lets them. The question goes to a
// thread of its own; the window's thread waits in an event loop, so the window paints and can be
// closed, and a server that does not answer is given up within the probe's bounds.

#include <QAbstractButton>

// Returns once the print server has answered, with libcups' default connection of this thread
// bounded as well (DefaultConnectionBound.h). Meanwhile the keys and clicks of the application are
// dropped but those that press the close button: its access key, and the mouse and keys on it;
// the window's close box closes it too. Throws the failure of the enumeration when the server
// cannot be reached or does not answer; throws EAbort, shown to nobody, when the application is
// quitting meanwhile: the question is then left to its thread, which ends with the process.
void WaitForPrintServer(const QAbstractButton& closeButton);
