#include "FileReplacement.h"

#include "FileBeside.h"
#include "FilePaths.h"
#include "InPlaceWriting.h"
#include "SaveFailures.h"
#include "SaveInProgress.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Creating or renaming was refused by the folder's permissions, its sticky bit or a mount
// standing at the path, not by a fault such as a full disk.
bool FolderForbidsNewFile(int error) {
    return error == EACCES || error == EPERM || error == EBUSY || error == EXDEV;
}

// The disk refused more data: no room or no quota left.
bool OutOfRoom(int error) {
    return error == ENOSPC || error == EDQUOT;
}

// A rename or a name refused for lack of room, a size limit or a device error: the bytes did not
// get onto the disk, as with a failed write.
bool BytesRefused(int error) {
    return OutOfRoom(error) || error == EIO || error == EFBIG || error == ECANCELED;
}

void WriteNewFile(const QByteArray& target, const std::vector<std::uint8_t>& bytes,
                  const QString& pathAsGiven, SaveInProgress& save) {
    // As any new file: the umask and the folder's default access control list decide.
    FileBeside file(target, 0666, save);
    if (!file.Created())
        RaiseCannotCreate(pathAsGiven);
    if (!file.Write(bytes) || !file.Flush())
        RaiseWriteError();
    switch (file.MoveIntoPlace()) {
    case FileBeside::Move::Done:
        return;
    case FileBeside::Move::DataLost:
        RaiseWriteError();
    case FileBeside::Move::Refused:
        if (BytesRefused(errno))
            RaiseWriteError();
        RaiseCannotCreate(pathAsGiven);
    }
}

enum class Replacement { Done, WriteInPlaceInstead, NoRoomBeside };

// Puts a new file in place of an existing one when the new one can have everything the old one
// had. WriteInPlaceInstead, with the old file untouched, when it cannot: a hard link would be
// split, the owner or an attribute could not be kept, or the folder allows writing the file but
// not replacing it. NoRoomBeside when the disk has no room for the new file beside the old one;
// the new one is gone again then.
Replacement ReplaceByNewFile(const QByteArray& target, const struct stat& replaced,
                             const std::vector<std::uint8_t>& bytes, const QString& pathAsGiven,
                             SaveInProgress& save) {
    if (replaced.st_nlink != 1)
        return Replacement::WriteInPlaceInstead;
    // Its owner's alone while it is written.
    FileBeside file(target, 0600, save);
    if (!file.Created()) {
        if (FolderForbidsNewFile(errno))
            return Replacement::WriteInPlaceInstead;
        if (OutOfRoom(errno))
            return Replacement::NoRoomBeside;
        RaiseCannotCreate(pathAsGiven);
    }
    // In a folder with the sticky bit only the owner may replace a file; keeping the owner
    // means being that owner or root.
    if (!file.TakeOwnerOf(replaced))
        return Replacement::WriteInPlaceInstead;
    if (!file.Write(bytes)) {
        if (OutOfRoom(errno))
            return Replacement::NoRoomBeside;
        RaiseWriteError();
    }
    if (!file.TakeAttributesAndModeOf(target, replaced))
        return Replacement::WriteInPlaceInstead;
    if (!file.Flush()) {
        if (OutOfRoom(errno))
            return Replacement::NoRoomBeside;
        RaiseWriteError();
    }
    switch (file.MoveIntoPlace()) {
    case FileBeside::Move::Done:
        return Replacement::Done;
    case FileBeside::Move::DataLost:
        if (OutOfRoom(errno))
            return Replacement::NoRoomBeside;
        RaiseWriteError();
    case FileBeside::Move::Refused:
        if (FolderForbidsNewFile(errno))
            return Replacement::WriteInPlaceInstead;
        if (OutOfRoom(errno))
            return Replacement::NoRoomBeside;
        if (BytesRefused(errno))
            RaiseWriteError();
        RaiseCannotCreate(pathAsGiven);
    }
    RaiseWriteError();
}

void ReplaceExistingFile(const QByteArray& target, const struct stat& existing,
                         const std::vector<std::uint8_t>& bytes, const QString& pathAsGiven,
                         SaveInProgress& save) {
    // Renaming needs only the folder's permission, but a file that may not be written must stay
    // as it is. The kernel's test refuses a read-only mount to root as well.
    if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        RaiseCannotCreate(pathAsGiven);
    switch (ReplaceByNewFile(target, existing, bytes, pathAsGiven, save)) {
    case Replacement::Done:
        return;
    case Replacement::WriteInPlaceInstead:
    case Replacement::NoRoomBeside:
        // Room for one copy but not for two: written in place, as writing the file itself
        // would, once the room for it is certain. Otherwise the old file stays whole.
        if (save.StopAsked())
            RaiseWriteError();
        WriteInPlace(target, existing, bytes, pathAsGiven, save);
        return;
    }
}

} // namespace

void ReplaceFileContents(const QString& path, const std::vector<std::uint8_t>& bytes,
                         SaveInProgress& save) {
    // File names are bytes in the locale's encoding; the path is used whole, however long.
    const QByteArray target = FollowSymbolicLinks(QFile::encodeName(path), path);
    if (target.isEmpty())
        RaiseCannotCreate(path);
    struct stat existing {};
    if (::stat(target.constData(), &existing) != 0)
        WriteNewFile(target, bytes, path, save);
    else if (S_ISREG(existing.st_mode))
        ReplaceExistingFile(target, existing, bytes, path, save);
    else
        WriteInPlace(target, existing, bytes, path, save);
}

void ReplaceFileContents(const QString& path, const std::vector<std::uint8_t>& bytes) {
    SaveInProgress save;
    ReplaceFileContents(path, bytes, save);
}
