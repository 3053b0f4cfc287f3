#pragma once

#include "TPrintDialog.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <functional>

// The print command: after a drawing run has started, empties the pattern box to four spaces,
// asks the print server (the window meanwhile takes nothing but the close button) and, once the
// print dialog is confirmed, prints the window image through the window's own operation.
void PrintCommand(QLineEdit& Edit1, const QAbstractButton& closeButton, TPrintDialog& PrintDialog1,
                  const std::function<void()>& PrintWindowImage);
