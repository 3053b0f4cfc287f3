#pragma once

// The print dialog as a window of the main window, which lives in another process: on X it is
// made transient for the main window (so the window manager keeps it above and groups it); on
// Wayland, where this Qt offers no way to name another client's window, it stands alone. Either
// way it is placed on the main window's monitor, centred across and at a third of the height.

#include <QDialog>
#include <QRect>

void OwnDialog(QDialog& dialog, quint64 ownerWindow, const QRect& monitor);
