#pragma once

// Where the print dialog opens: on the monitor of the main window, centred across and at one
// third of the height.

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

// The dialog's top-left corner on that monitor; each division truncates.
QPoint PrintDialogPosition(const QRect& monitor, const QSize& dialog);

// Moves the dialog there whenever it is shown, once its size is settled.
void PlaceOnOwnersMonitor(QDialog& dialog, const QWidget* owner);
