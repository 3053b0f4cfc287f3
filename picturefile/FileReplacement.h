#pragma once

// Puts bytes into the file at a path so that the file either holds all of them or stays as it
// was. A regular file (or a missing one) is written beside itself under a hidden name and moved
// into place only once every byte is written, keeping the permissions and owner of the file it
// replaces. A symbolic link is followed and the file it points to replaced. Anything else at the
// path (a device, a named pipe) cannot be replaced that way and is written in place.
//
// Failures: EFCreateError "ファイル %s を作成できません" with the path as given when the file
// cannot be created or opened for writing (missing folder, no right, read-only file or mount, a
// folder of that name); EWriteError "ストリームへの書き込みエラー" when a write does not take all
// its bytes (disk full, device error). After a failure no new file is left behind.

#include <QString>
#include <cstdint>
#include <vector>

void ReplaceFileContents(const QString& path, const std::vector<std::uint8_t>& bytes);
