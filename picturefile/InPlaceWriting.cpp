#include "InPlaceWriting.h"

#include "BrokenPipeHeldBack.h"
#include "FileDescriptor.h"
#include "FilePaths.h"
#include "InPlaceRoom.h"
#include "SaveFailures.h"
#include "SaveInProgress.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Writing clears the set-user-ID and set-group-ID bits; the owner and root may set them again.
void RestoreSetIdBits(int file, const struct stat& existing) {
    if ((existing.st_mode & (S_ISUID | S_ISGID)) == 0)
        return;
    if (::geteuid() == 0 || ::geteuid() == existing.st_uid)
        (void)::fchmod(file, existing.st_mode & 07777);
}

// Opened without waiting, so that a named pipe nobody reads fails at once instead of hanging the
// window; the writes then wait as usual. Not emptied: the old bytes stay until new ones are
// written over them. Opened for reading as well where the file allows it, so that the old bytes
// can be kept.
FileDescriptor OpenForWritingOver(const QByteArray& target) {
    constexpr int Flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    FileDescriptor file(::open(target.constData(), O_RDWR | Flags));
    if (!file.IsOpen() && (errno == EACCES || errno == EISDIR || errno == EPERM))
        file = FileDescriptor(::open(target.constData(), O_WRONLY | Flags));
    if (file.IsOpen()) {
        const int flags = ::fcntl(file.Get(), F_GETFL);
        if (flags >= 0)
            ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK);
    }
    return file;
}

// The old bytes that the new ones cover, read before they are written over.
struct OldContent {
    std::vector<std::uint8_t> covered;
    off_t length = 0;
    // False when they could not be read (a file this user may write but not read).
    bool kept = false;
};

OldContent KeepOldContent(const FileDescriptor& file, off_t length, std::size_t newSize) {
    OldContent old;
    old.length = length;
    const auto coveredSize = std::min(static_cast<std::size_t>(length), newSize);
    old.covered.resize(coveredSize);
    std::size_t read = 0;
    while (read < coveredSize) {
        const ssize_t count = ::pread(file.Get(), old.covered.data() + read, coveredSize - read,
                                      static_cast<off_t>(read));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return old;
        read += static_cast<std::size_t>(count);
    }
    old.kept = true;
    return old;
}

// Puts the old bytes back and the old length, and gives back room reserved past the old end.
// The errno of the failure that led here is kept for the caller.
void PutBack(const FileDescriptor& file, const OldContent& old, std::size_t newSize) {
    const int error = errno;
    if (old.kept) {
        // Not stopped by the save's stop: these bytes make the old file whole again.
        (void)file.WriteAt(old.covered.data(), old.covered.size(), 0);
        [[maybe_unused]] const int cut = ::ftruncate(file.Get(), old.length);
    }
    ReleaseRoomPastEnd(file.Get(), old.length, newSize);
    (void)::fsync(file.Get());
    errno = error;
}

void WriteRegularFile(FileDescriptor& file, const QByteArray& target, const struct stat& existing,
                      const struct stat& opened, const std::vector<std::uint8_t>& bytes,
                      SaveInProgress& save) {
    if (!ReserveRoomInPlace(file.Get(), target, opened, bytes.size()))
        RaiseWriteError();
    const OldContent old = KeepOldContent(file, opened.st_size, bytes.size());
    save.BeginWritingInPlace();
    struct InPlaceEnds {
        SaveInProgress& save;
        ~InPlaceEnds() { save.EndWritingInPlace(); }
    } inPlaceEnds{save};

    const bool written = file.WriteAt(bytes.data(), bytes.size(), 0, &save) == bytes.size() &&
                         file.Flush() && !save.StopAsked();
    // Cut only once the new bytes are on the disk, so that a failure before finds the old bytes
    // behind them still there.
    if (!written || ::ftruncate(file.Get(), static_cast<off_t>(bytes.size())) != 0) {
        PutBack(file, old, bytes.size());
        RaiseWriteError();
    }
    RestoreSetIdBits(file.Get(), existing);
    // The new length on the disk too before success is reported.
    if (!file.Flush())
        RaiseWriteError();
    if (!file.Close()) {
        // The close reports that written data did not reach the file: the old bytes go back
        // through a new descriptor.
        const FileDescriptor again = OpenForWritingOver(target);
        if (again.IsOpen())
            PutBack(again, old, bytes.size());
        RaiseWriteError();
    }
}

} // namespace

void WriteInPlace(const QByteArray& target, const struct stat& existing,
                  const std::vector<std::uint8_t>& bytes, const QString& pathAsGiven,
                  SaveInProgress& save) {
    FileDescriptor file = OpenForWritingOver(target);
    if (!file.IsOpen())
        RaiseCannotCreate(pathAsGiven);
    struct stat opened {};
    // A pipe or a device has no length to cut and no disk to reach.
    if (::fstat(file.Get(), &opened) == 0 && S_ISREG(opened.st_mode)) {
        WriteRegularFile(file, target, existing, opened, bytes, save);
        return;
    }
    const BrokenPipeHeldBack brokenPipeHeldBack;
    if (file.Write(bytes, &save) != bytes.size() || !file.Close())
        RaiseWriteError();
}
