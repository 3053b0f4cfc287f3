#include "SaveCommand.h"

#include "StereogramRun.h"
#include "WriteBitmapFile.h"

#include <cassert>

void SaveCommand(TSaveDialog& SaveDialog1, const TImage& Image2) {
    if (!PictureDrawn)
        return;
    if (!SaveDialog1.Execute())
        return;
    // A run has started only after a pattern check, which makes the picture surface.
    const TBitmap* picture = Image2.Picture();
    assert(picture);
    if (!picture)
        return;
    WriteBitmapFile(*picture, SaveDialog1.FileName);
}
