#pragma once

// Hands a finished print job to the print system on a thread of its own while the calling
// thread, the window's, goes on handling its events.

#include <QPainter>
#include <QWidget>

// Ends the painter on a printer of the print system, which sends the job; true when the print
// system took it. A server that asks for a password is answered in a dialog owned by the prompt
// owner, on the calling thread. Each wait for the print server is bounded
// (DefaultConnectionBound.h). What ending the painter throws, a lack of memory in Qt's PDF engine
// say, is caught on the sending thread and thrown again here; the painter is then left in the
// middle of its work.
bool EndAndSendJob(QPainter& page, QWidget* promptOwner);
