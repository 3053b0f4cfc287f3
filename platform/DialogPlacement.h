#pragma once

// Where the program's dialogs open: on the monitor of the main window, centred across and at
// one third of the height.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

// The dialog's top-left corner on that monitor; each division truncates.
QPoint DialogPositionOnMonitor(const QRect& monitor, const QSize& dialog);

// Moves the dialog there whenever it is shown, once its size is settled.
void PlaceOnOwnersMonitor(QWidget& dialog, const QWidget* owner);
