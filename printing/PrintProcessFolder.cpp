/*
 * Makes each print process's folder with mkdtemp and later recognises such a folder by its type,
 * owner, mode and name.
 */
#include "PrintProcessFolder.h"

#include <cstdlib>
#include <unistd.h>

namespace {
constexpr char Prefix[] = "nubireka-print-";
constexpr char Unique[] = "XXXXXX";
// sizeof counts the closing zero, so this is 6.
constexpr qsizetype UniqueLength = sizeof Unique - 1;

// mkdtemp's characters: letters and digits.
bool IsUniquePart(QByteArrayView part) {
    if (part.size() != UniqueLength)
        return false;
    for (const char character : part)
        if (!((character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
              (character >= '0' && character <= '9')))
            return false;
    return true;
}
} // namespace

QByteArray MakePrintProcessFolder(const QByteArray& temporaryFolder) {
    QByteArray path = temporaryFolder + '/' + Prefix + Unique;
    // mkdtemp replaces the six X's in place, so path then names the folder it made.
    if (!mkdtemp(path.data()))
        return {};
    return path;
}

bool IsPrintProcessFolder(const QByteArray& name, const struct stat& status) {
    // mkdtemp makes it readable, writable and searchable by its owner alone.
    return S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
           (status.st_mode & 07777) == S_IRWXU && name.startsWith(Prefix) &&
           IsUniquePart(QByteArrayView(name).sliced(sizeof Prefix - 1));
}
