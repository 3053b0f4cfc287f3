#pragma once

// Saves a surface as a BMP file at a path, whatever the path's extension.

#include "TBitmap.h"

#include <QString>

// Raises EOutOfResources, EFCreateError or EWriteError; see BitmapFileEncoder.h and
// FileReplacement.h.
void WriteBitmapFile(const TBitmap& surface, const QString& path);
