#include "WindowImagePrint.h"

#include "Exception.h"
#include "SystemMessages.h"
#include "WindowStyle.h"

QImage CaptureWindowImage(const PrintedWindow& window) {
    // The image controls show a change only at the next turn of the event loop; the capture shows
    // what the window shows.
    for (TImage* image : window.images)
        image->ApplyPendingDisplay();
    QImage image(window.clientArea.size(), QImage::Format_RGB32);
    if (image.isNull())
        throw EOutOfMemory(SystemMessages::OutOfMemory);
    image.fill(window.background);
    // The cursor blinking in the pattern box is no part of what the window shows of it.
    const TextCursorsLeftOut noCursors;
    window.clientArea.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}
