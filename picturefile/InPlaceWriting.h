#pragma once

// Writing the file that stands at a path itself, for a file that cannot be replaced by a new one
// without losing something: a name, its owner, an attribute, because the folder forbids it, or
// because the disk has no room for a second copy.
//
// A regular file is written over only once the room for all the new bytes is certain: the file
// size limit (RLIMIT_FSIZE) allows the new length, and the room is reserved on the disk (the
// fallocate system call, which a quota counts as it counts writes) before the first old byte is
// written over. A file system that copies on write, or a file that shares its blocks with
// another, needs new room for every byte written over, which a reservation of the blocks it
// already has does not give; there the disk's free room must hold all the new bytes as well.
// Where the file system cannot reserve (FUSE, exfat, NFS before version 4.2), the disk's free
// room and the old file's own must hold them.
//
// The old bytes that the new ones will cover (at most the new file's length) are read first and
// kept; when any write, the flush or the close fails, or the save is asked to stop, they are
// written back and the file cut to its old length, so that the old file is whole again, byte for
// byte, before the failure is raised; a reservation past the old end is given back. Only then is
// a regular file cut to the new length and put on the disk (fsync). Killed outright (SIGKILL, a
// power cut) while the new bytes go out, the file is never shorter than it was and may mix old
// and new bytes up to where the writing got. The owner, group, attributes, links and permissions
// stay, except that the kernel clears the set-user-ID and set-group-ID bits when another user
// than root writes it; the owner and root set them back, for anyone else they are lost.
//
// Anything else at the path (a named pipe, a device) is written as it is, never cut and never
// put back.
//
// Failures: EFCreateError "ファイル %s を作成できません" with the path as given when the file
// cannot be opened for writing; nothing has been written then. EWriteError
// "ストリームへの書き込みエラー" when the new bytes cannot have room, or a write does not take
// all its bytes (disk full, quota, device error, size limit), or the flush or close fails.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <sys/stat.h>
#include <vector>

class SaveInProgress;

// Writes the file at the target, as it was found before (existing).
void WriteInPlace(const QByteArray& target, const struct stat& existing,
                  const std::vector<std::uint8_t>& bytes, const QString& pathAsGiven,
                  SaveInProgress& save);
