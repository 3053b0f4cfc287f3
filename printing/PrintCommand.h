#pragma once

#include "TPrintDialog.h"

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <functional>

// The print command: after a drawing run has started, empties the pattern box to four spaces,
// shows the print dialog (the window meanwhile takes nothing but the close button) and, once it
// is confirmed, prints the window image that `capture` makes then as one job.
void PrintCommand(QLineEdit& Edit1, const QAbstractButton& closeButton, TPrintDialog& PrintDialog1,
                  const std::function<QImage()>& capture);
