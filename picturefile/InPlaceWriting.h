#pragma once

// Writing the file that stands at a path itself, for a file that cannot be replaced by a new one
// without losing something: a name, its owner, an attribute, or because the folder forbids it.
//
// The file is opened without emptying it and the new bytes are written over the old ones; only
// then is a regular file cut to the new length and put on the disk (fsync). Killed at any moment,
// the file is never shorter than it was: where the old content was a picture of the same size, it
// holds a picture header and the picture's size, its pixels a mix of old and new ones up to where
// the writing got. The owner, group, attributes, links and permissions stay, except that the
// kernel clears the set-user-ID and set-group-ID bits when another user than root writes it; the
// owner and root set them back, for anyone else they are lost.
//
// Anything else at the path (a named pipe, a device) is written as it is, never cut.
//
// Failures: EFCreateError "ファイル %s を作成できません" with the path as given when the file
// cannot be opened for writing; nothing has been written then. EWriteError
// "ストリームへの書き込みエラー" when a write does not take all its bytes (disk full, device
// error), or the flush or close fails: a regular file is then cut after what was written, so that
// it keeps what was written up to there and nothing of the old content behind it.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <sys/stat.h>
#include <vector>

// Writes the file at the target, as it was found before (existing).
void WriteInPlace(const QByteArray& target, const struct stat& existing,
                  const std::vector<std::uint8_t>& bytes, const QString& pathAsGiven);

// Whether the new bytes fit where the old file stands: the disk's free room, and the old file's
// own room where the file system writes over old bytes in place. A file system that copies on
// write (btrfs, ZFS, bcachefs) needs new room for every byte written, so there the old room
// does not count.
bool FitsInPlace(const QByteArray& target, const struct stat& existing, std::size_t newSize);
