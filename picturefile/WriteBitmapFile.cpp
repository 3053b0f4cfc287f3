/*
 * Encodes the surface, then replaces the file's contents with those bytes.
 */
#include "WriteBitmapFile.h"

#include "BitmapFileEncoder.h"
#include "FileReplacement.h"

void WriteBitmapFile(const TBitmap& surface, const QString& path) {
    ReplaceFileContents(path, EncodeBitmapFile(surface));
}
