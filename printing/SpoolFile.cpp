/*
 * Finds the spool file a print engine opens by listing the process's descriptors under
 * /proc/self/fd before and after the painter begins; a new descriptor counts when its link names a
 * regular file with libcups' temporary name for this process. Device and inode are kept so that
 * removal touches only that file.
 */
#include "SpoolFile.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr const char* OpenFilesFolder = "/proc/self/fd";

// Empty when the folder cannot be opened; the listing's own descriptor, and entries such as . and
// .. that strtol does not read whole, are skipped.
std::vector<int> OpenDescriptors() {
    std::vector<int> descriptors;
    DIR* folder = opendir(OpenFilesFolder);
    if (!folder)
        return descriptors;
    const int own = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
        char* end = nullptr;
        const long descriptor = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && descriptor != own)
            descriptors.push_back(static_cast<int>(descriptor));
    }
    closedir(folder);
    return descriptors;
}

std::string PathOf(int descriptor) {
    char link[64];
    std::snprintf(link, sizeof link, "%s/%d", OpenFilesFolder, descriptor);
    char target[4096];
    const ssize_t length = readlink(link, target, sizeof target);
    // A failed link, or one that may fill the buffer and be cut short, gives an empty path.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof target)
        return {};
    return std::string(target, static_cast<size_t>(length));
}

// libcups' "%05x%08x": the process id in at least five hexadecimal digits, then eight.
bool IsNamedAsTemporaryFile(const std::string& path) {
    char processDigits[32];
    const int processLength =
        std::snprintf(processDigits, sizeof processDigits, "%05x", static_cast<unsigned>(getpid()));
    const std::string name = path.substr(path.find_last_of('/') + 1);
    // With process id 0x1a2b the prefix is 01a2b, so a name must be 13 characters: those five,
    // then eight lowercase hexadecimal digits.
    if (name.size() != static_cast<size_t>(processLength) + 8 ||
        name.compare(0, static_cast<size_t>(processLength), processDigits) != 0)
        return false;
    return name.find_first_not_of("0123456789abcdef", static_cast<size_t>(processLength)) ==
           std::string::npos;
}
} // namespace

SpoolFileWatch::SpoolFileWatch() {
    for (const int descriptor : OpenDescriptors())
        openBefore_.insert(descriptor);
}

SpoolFile SpoolFileWatch::Opened() const {
    SpoolFile found;
    for (const int descriptor : OpenDescriptors()) {
        if (openBefore_.count(descriptor))
            continue;
        std::string path = PathOf(descriptor);
        if (path.empty() || path.front() != '/' || !IsNamedAsTemporaryFile(path))
            continue;
        struct stat status {};
        if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        // A second match leaves it unclear which file is the engine's, so none is returned.
        if (found.descriptor >= 0)
            return {};
        found = {descriptor, std::move(path), status.st_dev, status.st_ino};
    }
    return found;
}

void RemoveSpoolFile(const SpoolFile& file) {
    if (file.descriptor < 0)
        return;
    struct stat status {};
    if (fstat(file.descriptor, &status) != 0 || status.st_dev != file.device ||
        status.st_ino != file.inode)
        return;
    // The path is unlinked only while it still names the same file; the descriptor, once it has
    // proved to hold that file, is closed either way.
    struct stat named {};
    if (stat(file.path.c_str(), &named) == 0 && named.st_dev == file.device &&
        named.st_ino == file.inode)
        unlink(file.path.c_str());
    close(file.descriptor);
}
