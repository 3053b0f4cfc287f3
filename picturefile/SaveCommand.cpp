#include "SaveCommand.h"

#include "BitmapFileEncoder.h"
#include "SavingThread.h"
#include "StereogramRun.h"

#include <cassert>

void SaveCommand(TSaveDialog& SaveDialog1, const TImage& Image2,
                 const QAbstractButton& closeButton) {
    if (!PictureDrawn)
        return;
    if (!SaveDialog1.Execute())
        return;
    // A run has started only after a pattern check, which makes the picture surface.
    const TBitmap* picture = Image2.Picture();
    assert(picture);
    if (!picture)
        return;
    // The surface is read here, on the window's thread; only its bytes go to the other one.
    ReplaceFileContentsAwayFromWindow(SaveDialog1.FileName, EncodeBitmapFile(*picture),
                                      closeButton);
}
