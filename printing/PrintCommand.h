#pragma once

#include "TPrintDialog.h"

#include <QLineEdit>
#include <functional>

// The print command: after a drawing run has started, empties the pattern box to four spaces and,
// once the print dialog is confirmed, prints the window image through the window's own operation.
void PrintCommand(QLineEdit& Edit1, TPrintDialog& PrintDialog1,
                  const std::function<void()>& PrintWindowImage);
