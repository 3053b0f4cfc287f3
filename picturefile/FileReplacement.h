#pragma once

// Puts bytes into the file at a path. A symbolic link is followed and the file it points to
// written. This part chooses how; FileBeside.h and InPlaceWriting.h hold the two ways.
//
// A missing file is made as a new file beside its place and moved there once every byte is on
// the disk, so that it appears whole or not at all; it gets the permissions of any new file (the
// umask, the folder's default access control list). An existing regular file is replaced the
// same way when the new file can have everything the old one had: the same owner, group and
// permissions, the same extended attributes and access control lists, no other hard link to the
// old one, and a folder that lets this user replace it (writable; with the sticky bit, the
// file's own). The new file is its owner's alone (0600) while it is written and takes the old
// file's attributes and permissions just before it takes its place; a failure leaves the old
// file as it was. When the disk has no room for the new file beside the old one (no space, no
// quota left), the new file is given up and the old one written in place, as writing the file
// itself would, once the room for the new bytes there is certain (InPlaceWriting.h); when they do
// not fit, the save fails and the old file stays whole.
//
// Otherwise the existing file itself is written over: a writable file in a folder this user may
// not write, a file of another user or of a group this user is not in (which only root could
// give back), a file with several names, attributes this user cannot read or set. Anything else
// at the path (a device, a named pipe) is written in place as well.
//
// Killed at any moment (a crash, the out-of-memory killer, the end of the session): a replaced
// or new file is the old one or the new one, whole, and nothing is left beside it, but for the
// instant between its naming and its renaming, and where the file system has no unnamed files
// (see FileBeside.h). A file written in place is never shorter than it was and may mix old and
// new bytes (see InPlaceWriting.h). A save asked to stop (SaveInProgress.h) fails as a write
// does.
//
// Failures: EFCreateError "ファイル %s を作成できません" with the path as given when the file
// cannot be created or opened for writing (missing folder, no right, read-only file or mount, a
// folder of that name); nothing has been written then. EWriteError "ストリームへの書き込みエラー"
// when a write does not take all its bytes (disk full, device error): a replacement leaves the old
// file and nothing new behind, a file written in place keeps what was written up to there.

#include <QString>
#include <cstdint>
#include <vector>

class SaveInProgress;

void ReplaceFileContents(const QString& path, const std::vector<std::uint8_t>& bytes,
                         SaveInProgress& save);
// The same for a save that nothing will ask to stop.
void ReplaceFileContents(const QString& path, const std::vector<std::uint8_t>& bytes);
