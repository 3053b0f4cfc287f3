/*
 * The constructor splits the path at its last slash, opens the holding folder with O_PATH, and
 * keeps the name, device and inode only when IsPrintProcessFolder accepts the entry. Remove
 * reopens that name through the held descriptor without following links, checks that the inode
 * still matches, and empties the folder depth first before removing it. Every step goes through
 * open descriptors (openat, fstatat, unlinkat), so it acts on the held folder even if a folder
 * higher in the path is renamed. A failing step is silent: that entry is skipped.
 */
#include "OwnTemporaryFolder.h"

#include "PrintProcessFolder.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// The open folder, when it is a folder on the device, not a link.
int OpenFolder(int container, const char* name, dev_t device) {
    // O_NOFOLLOW makes this fail on a link and O_DIRECTORY on anything that is not a folder.
    const int folder = openat(container, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return -1;
    struct stat status;
    // A file system mounted inside has another device number, so it is not entered.
    if (fstat(folder, &status) != 0 || status.st_dev != device) {
        close(folder);
        return -1;
    }
    return folder;
}

std::vector<std::string> EntryNames(int folder) {
    std::vector<std::string> names;
    // The listing takes a descriptor of its own, which closing it closes.
    const int listed = dup(folder);
    if (listed < 0)
        return names;
    DIR* listing = fdopendir(listed);
    if (!listing) {
        close(listed);
        return names;
    }
    while (const dirent* entry = readdir(listing))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    closedir(listing);
    return names;
}

// Removes what the folder holds; the names are read first, since removing while reading may
// skip some.
void RemoveContents(int folder, dev_t device) {
    for (const std::string& name : EntryNames(folder)) {
        struct stat status;
        // With AT_SYMLINK_NOFOLLOW a link is examined itself, so it is never a folder here and is
        // unlinked, not followed.
        if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISDIR(status.st_mode)) {
            unlinkat(folder, name.c_str(), 0);
            continue;
        }
        const int inner = OpenFolder(folder, name.c_str(), device);
        if (inner < 0)
            continue;
        RemoveContents(inner, device);
        close(inner);
        // This fails, and the folder stays, when something inside could not be removed.
        unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    }
}
} // namespace

OwnTemporaryFolder::OwnTemporaryFolder(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    // "/tmp/p1" gives "/tmp" and "p1"; "/p1" gives "/" and "p1"; "p1" (slash -1) gives "." and
    // "p1". A trailing slash leaves an empty name, which fstatat rejects, so nothing is held.
    const QByteArray containerPath =
        slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : path.left(slash));
    const QByteArray name = path.mid(slash + 1);
    const int container = open(containerPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (container < 0)
        return;
    struct stat status;
    if (fstatat(container, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !IsPrintProcessFolder(name, status)) {
        close(container);
        return;
    }
    // These are set only on success. Otherwise container_ stays -1 and the folder is not held.
    container_ = container;
    name_ = name;
    device_ = status.st_dev;
    inode_ = status.st_ino;
}

OwnTemporaryFolder::~OwnTemporaryFolder() {
    if (Held())
        close(container_);
}

void OwnTemporaryFolder::Remove() const {
    if (!Held())
        return;
    const int folder = OpenFolder(container_, name_.constData(), device_);
    if (folder < 0)
        return;
    struct stat status;
    // A folder put under the name since has another inode and is left alone.
    if (fstat(folder, &status) == 0 && status.st_ino == inode_) {
        RemoveContents(folder, device_);
        unlinkat(container_, name_.constData(), AT_REMOVEDIR);
    }
    close(folder);
}
