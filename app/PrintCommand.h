#pragma once

#include "TPrintDialog.h"

#include <QLineEdit>

class TForm1;

// The print command: after a drawing run has started, empties the pattern box to four spaces and,
// once the print dialog is confirmed, prints the main window's client area.
void PrintCommand(QLineEdit& Edit1, TPrintDialog& PrintDialog1, TForm1& Form1);
