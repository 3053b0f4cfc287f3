#pragma once

// A new file in the folder of a target, which takes the target's place in one step once it is
// whole, so that the target shows either its old content or the new one, never a part.
//
// Where the file system allows it, the new file has no name while it is written and flushed
// (O_TMPFILE): a kill at any moment then leaves nothing beside the target, and no other user can
// open it meanwhile. It takes a hidden name (".nubireka-<hex>.tmp") only at the last moment,
// through /proc/self/fd (linkat with AT_EMPTY_PATH needs CAP_DAC_READ_SEARCH on older kernels),
// and is renamed onto the target right after: a kill in the instant between the two can still
// leave the hidden file. Where the file system has no unnamed files (EOPNOTSUPP on NFS and on
// some overlay file systems, EISDIR on kernels before 3.11), and where /proc is missing, so that
// an unnamed file could be named only through linkat's own AT_EMPTY_PATH, which kernels before
// 6.10 refuse to ordinary users, the file gets its hidden name from the start. A kill while it
// is written leaves it beside the target then, but for the signals that end the program, whose
// handling lets the save remove it (SaveInProgress.h).
//
// Every failure leaves errno set and the target as it was; a new file not moved into place is
// gone again once the FileBeside is, and its room on the disk free.

#include "FileDescriptor.h"

class SaveInProgress;

#include <QByteArray>
#include <sys/stat.h>
#include <sys/types.h>

class FileBeside {
public:
    // Creates the file with the given permissions, less the umask and as the folder's default
    // access control list has them; Created() tells whether that worked.
    FileBeside(const QByteArray& target, mode_t permissions, SaveInProgress& save);
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;
    ~FileBeside();

    bool Created() const { return file_.IsOpen(); }

    // False, with errno set, when not every byte was written.
    bool Write(const std::vector<std::uint8_t>& bytes) const;

    // Gives the file the owner and group of the replaced one; false when it cannot have them
    // (only root may give a file away; others choose only among their own groups).
    bool TakeOwnerOf(const struct stat& replaced) const;

    // Gives the file the extended attributes (access control lists among them) and the
    // permissions of the replaced one; false when any of them cannot be had.
    bool TakeAttributesAndModeOf(const QByteArray& replacedPath, const struct stat& replaced) const;

    // Puts every byte on the disk; false, with errno set, when they did not get there.
    bool Flush() const;

    enum class Move { Done, Refused, DataLost };
    // Names the file and renames it onto the target. Refused, with errno set, when the folder
    // or the disk refuses the name or the rename, or the save was given up; DataLost, with errno
    // set, when the close reports that written data did not reach the file. The target is
    // untouched unless Done.
    Move MoveIntoPlace();

private:
    bool CreateUnnamed(mode_t permissions);
    bool CreateNamed(mode_t permissions);
    bool LinkUnderHiddenName();
    void RemoveHiddenName();

    QByteArray target_;
    SaveInProgress& save_;
    QByteArray hiddenPath_;
    FileDescriptor file_;
    bool moved_ = false;
};
