#pragma once

#include "TImage.h"
#include "TSaveDialog.h"

#include <QAbstractButton>

// The save command: after a drawing run has started, writes the picture surface to the file
// named in the dialog. The bytes go to the disk away from the window's thread, which meanwhile
// takes only what presses the close button (SavingThread.h).
void SaveCommand(TSaveDialog& SaveDialog1, const TImage& Image2,
                 const QAbstractButton& closeButton);
