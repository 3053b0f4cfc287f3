#pragma once

#include "TImage.h"
#include "TSaveDialog.h"

// The save command: after a drawing run has started, writes the picture surface to the file
// named in the dialog.
void SaveCommand(TSaveDialog& SaveDialog1, const TImage& Image2);
