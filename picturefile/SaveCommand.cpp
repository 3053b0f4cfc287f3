#include "SaveCommand.h"

#include "StereogramRun.h"

void SaveCommand(TSaveDialog& SaveDialog1, const TImage& Image2) {
    if (!PictureDrawn)
        return;
    if (!SaveDialog1.Execute())
        return;
    (void)Image2;
    // FIXME: writing the file is still to be built.
}
