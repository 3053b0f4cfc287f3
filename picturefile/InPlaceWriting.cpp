#include "InPlaceWriting.h"

#include "BrokenPipeHeldBack.h"
#include "FileDescriptor.h"
#include "FilePaths.h"
#include "SaveFailures.h"

#include <array>
#include <fcntl.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

// The magic numbers statfs reports for file systems that write every change to new blocks.
constexpr std::array<decltype(statfs::f_type), 3> CopyOnWriteFileSystems{
    0x9123683E, // btrfs
    0x2FC12FC1, // ZFS
    0xCA451A4E, // bcachefs
};

bool CopiesOnWrite(const struct statfs& disk) {
    for (const auto kind : CopyOnWriteFileSystems)
        if (disk.f_type == kind)
            return true;
    return false;
}

// Writing clears the set-user-ID and set-group-ID bits; the owner and root may set them again.
void RestoreSetIdBits(int file, const struct stat& existing) {
    if ((existing.st_mode & (S_ISUID | S_ISGID)) == 0)
        return;
    if (::geteuid() == 0 || ::geteuid() == existing.st_uid)
        (void)::fchmod(file, existing.st_mode & 07777);
}

// Opened without waiting, so that a named pipe nobody reads fails at once instead of hanging the
// window; the writes then wait as usual. Not emptied: the old bytes stay until new ones are
// written over them.
FileDescriptor OpenForWritingOver(const QByteArray& target) {
    FileDescriptor file(::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.IsOpen()) {
        const int flags = ::fcntl(file.Get(), F_GETFL);
        if (flags >= 0)
            ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK);
    }
    return file;
}

} // namespace

void WriteInPlace(const QByteArray& target, const struct stat& existing,
                  const std::vector<std::uint8_t>& bytes, const QString& pathAsGiven) {
    FileDescriptor file = OpenForWritingOver(target);
    if (!file.IsOpen())
        RaiseCannotCreate(pathAsGiven);
    struct stat opened {};
    // A pipe or a device has no length to cut and no disk to reach.
    const bool regular = ::fstat(file.Get(), &opened) == 0 && S_ISREG(opened.st_mode);
    const BrokenPipeHeldBack brokenPipeHeldBack;
    const std::size_t written = file.Write(bytes);
    // After a failed write too: what was written stays, the old bytes behind it go.
    const bool cut = !regular || ::ftruncate(file.Get(), static_cast<off_t>(written)) == 0;
    if (written != bytes.size() || !cut)
        RaiseWriteError();
    if (regular) {
        RestoreSetIdBits(file.Get(), existing);
        // On the disk before success is reported, as a file moved into place is.
        if (!file.Flush())
            RaiseWriteError();
    }
    if (!file.Close())
        RaiseWriteError();
}

bool FitsInPlace(const QByteArray& target, const struct stat& existing, std::size_t newSize) {
    struct statfs disk {};
    if (::statfs(FolderOf(target).constData(), &disk) != 0)
        return false;
    const auto blockSize =
        static_cast<unsigned long long>(disk.f_frsize ? disk.f_frsize : disk.f_bsize);
    const auto freeBytes = static_cast<unsigned long long>(disk.f_bavail) * blockSize;
    const auto oldBytes =
        CopiesOnWrite(disk) ? 0ULL : static_cast<unsigned long long>(existing.st_size);
    return oldBytes + freeBytes >= newSize;
}
