#include "InPlaceRoom.h"

#include "FilePaths.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <vector>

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

// Whether any block of the file is shared with another file (a reflinked copy, a snapshot), so
// that writing over it takes a new one. Asked of the first extents; a file system that cannot
// tell shares none that a write would have to copy.
bool SharesBlocks(int file) {
    constexpr unsigned ExtentsAsked = 32;
    // The kernel's request: a header followed by room for the extents it reports.
    std::vector<std::uint64_t> request(
        (sizeof(fiemap) + ExtentsAsked * sizeof(fiemap_extent)) / sizeof(std::uint64_t) + 1);
    auto* map = reinterpret_cast<fiemap*>(request.data());
    map->fm_start = 0;
    map->fm_length = FIEMAP_MAX_OFFSET;
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = ExtentsAsked;
    if (::ioctl(file, FS_IOC_FIEMAP, map) != 0)
        return false;
    for (unsigned i = 0; i < map->fm_mapped_extents && i < ExtentsAsked; ++i)
        if (map->fm_extents[i].fe_flags & FIEMAP_EXTENT_SHARED)
            return true;
    return false;
}

bool WithinFileSizeLimit(std::size_t newSize) {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return true;
    if (static_cast<unsigned long long>(newSize) <= limit.rlim_cur)
        return true;
    errno = EFBIG;
    return false;
}

// Whether the disk's free room, with the old file's own room where it may be written over in
// place, holds the new bytes.
bool FreeRoomHolds(const QByteArray& target, const struct stat& opened, std::size_t newSize,
                   bool oldRoomCounts) {
    struct statfs disk {};
    if (::statfs(FolderOf(target).constData(), &disk) != 0)
        return true;
    const auto blockSize =
        static_cast<unsigned long long>(disk.f_frsize ? disk.f_frsize : disk.f_bsize);
    const auto freeBytes = static_cast<unsigned long long>(disk.f_bavail) * blockSize;
    const bool oldRoomUsable = oldRoomCounts && !CopiesOnWrite(disk);
    const auto oldBytes = oldRoomUsable ? static_cast<unsigned long long>(opened.st_size) : 0ULL;
    if (oldBytes + freeBytes >= newSize)
        return true;
    errno = ENOSPC;
    return false;
}

// The file system has no reservation to offer.
bool CannotReserve(int error) {
    return error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

} // namespace

bool ReserveRoomInPlace(int file, const QByteArray& target, const struct stat& opened,
                        std::size_t newSize) {
    if (!WithinFileSizeLimit(newSize))
        return false;
    if (newSize == 0)
        return true;
    if (::fallocate(file, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(newSize)) != 0) {
        if (!CannotReserve(errno)) {
            const int error = errno;
            ReleaseRoomPastEnd(file, opened.st_size, newSize);
            errno = error;
            return false;
        }
        return FreeRoomHolds(target, opened, newSize, true);
    }
    // The reservation holds the blocks the file has; writing over shared or copied ones needs
    // new blocks for all of it.
    struct statfs disk {};
    const bool copiesOnWrite =
        ::statfs(FolderOf(target).constData(), &disk) == 0 && CopiesOnWrite(disk);
    if (!copiesOnWrite && !SharesBlocks(file))
        return true;
    if (FreeRoomHolds(target, opened, newSize, false))
        return true;
    const int error = errno;
    ReleaseRoomPastEnd(file, opened.st_size, newSize);
    errno = error;
    return false;
}

void ReleaseRoomPastEnd(int file, off_t oldLength, std::size_t newSize) {
    const auto newLength = static_cast<off_t>(newSize);
    if (newLength > oldLength)
        (void)::fallocate(file, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, oldLength,
                          newLength - oldLength);
}
