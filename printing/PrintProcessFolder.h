#pragma once

// The temporary folder the window's side makes for each print process (its TMPDIR), and the
// marks by which the print process knows one: a folder, not a link, of this user alone, named
// with the prefix and mkdtemp's six characters.

#include <QByteArray>
#include <sys/stat.h>

// Makes a new one in the temporary folder: its path, or empty with errno set.
QByteArray MakePrintProcessFolder(const QByteArray& temporaryFolder);

// Whether an entry of the name with the status (as lstat gives it, not following a link) is one.
bool IsPrintProcessFolder(const QByteArray& name, const struct stat& status);
