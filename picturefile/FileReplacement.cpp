#include "FileReplacement.h"

#include "Exception.h"
#include "SystemMessages.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <pthread.h>
#include <set>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace {

// The kernel's own limit on links followed in one path.
constexpr int MostLinksFollowed = 40;
constexpr int MostNamesTried = 100;

// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }

    int Get() const { return descriptor_; }

    // False when closing reports that data written before did not reach the file.
    bool Close() {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        return ::close(descriptor) == 0;
    }

private:
    int descriptor_;
};

// A write to a pipe whose reader has gone raises SIGPIPE, which would end the program; while
// this lives the signal is held back and a pending one discarded at the end, so the write just
// fails.
class BrokenPipeHeldBack {
public:
    BrokenPipeHeldBack() {
        sigemptyset(&brokenPipe_);
        sigaddset(&brokenPipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &brokenPipe_, &previous_);
    }
    BrokenPipeHeldBack(const BrokenPipeHeldBack&) = delete;
    BrokenPipeHeldBack& operator=(const BrokenPipeHeldBack&) = delete;
    ~BrokenPipeHeldBack() {
        const timespec noWait{0, 0};
        while (sigtimedwait(&brokenPipe_, nullptr, &noWait) == SIGPIPE) {
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }

private:
    sigset_t brokenPipe_;
    sigset_t previous_;
};

[[noreturn]] void RaiseCannotCreate(const QString& path) {
    throw EFCreateError(SystemMessages::CannotCreateFile(path));
}

[[noreturn]] void RaiseWriteError() {
    throw EWriteError(SystemMessages::StreamWriteError);
}

QByteArray DirectoryOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray ContentOfLink(const QByteArray& link) {
    QByteArray content(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(link.constData(), content.data(), content.size());
        if (length < 0)
            return {};
        if (length < content.size())
            return content.left(length);
        content.resize(content.size() * 2);
    }
}

// The file a path finally names, through any symbolic links, also when the last one points to a
// file that does not exist yet.
QByteArray FollowSymbolicLinks(QByteArray path, const QString& pathAsGiven) {
    for (int followed = 0; followed < MostLinksFollowed; ++followed) {
        struct stat status {};
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        const QByteArray content = ContentOfLink(path);
        if (content.isEmpty())
            RaiseCannotCreate(pathAsGiven);
        path = content.startsWith('/') ? content : DirectoryOf(path) + '/' + content;
    }
    RaiseCannotCreate(pathAsGiven);
}

bool WriteAll(int descriptor, const std::vector<std::uint8_t>& bytes) {
    const std::uint8_t* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Creating or renaming was refused by the folder's permissions, its sticky bit or a mount
// standing at the path, not by a fault such as a full disk.
bool FolderForbidsNewFile(int error) {
    return error == EACCES || error == EPERM || error == EBUSY || error == EXDEV;
}

// Reads something whose size is asked for first, asking again should it grow in between.
std::optional<QByteArray> ReadSized(const std::function<ssize_t(char*, std::size_t)>& read) {
    for (;;) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(size, '\0');
        const ssize_t got = read(value.data(), static_cast<std::size_t>(value.size()));
        if (got >= 0)
            return value.left(got);
        if (errno != ERANGE)
            return std::nullopt;
    }
}

// The names of a file's extended attributes (access control lists among them); none on a file
// system without them, nothing when they cannot be read.
std::optional<std::set<QByteArray>>
AttributeNames(const std::function<ssize_t(char*, std::size_t)>& list) {
    const std::optional<QByteArray> names = ReadSized(list);
    if (!names)
        return errno == ENOTSUP ? std::optional(std::set<QByteArray>()) : std::nullopt;
    std::set<QByteArray> result;
    for (const QByteArray& name : names->split('\0'))
        if (!name.isEmpty())
            result.insert(name);
    return result;
}

// Gives the new file exactly the extended attributes of the replaced one; false when one cannot
// be read or set.
bool CopyExtendedAttributes(const QByteArray& replaced, int file) {
    const auto wanted = AttributeNames([&](char* list, std::size_t size) {
        return ::listxattr(replaced.constData(), list, size);
    });
    const auto present = AttributeNames(
        [&](char* list, std::size_t size) { return ::flistxattr(file, list, size); });
    if (!wanted || !present)
        return false;
    // The new file may have inherited the folder's default access control list.
    for (const QByteArray& name : *present)
        if (!wanted->contains(name) && ::fremovexattr(file, name.constData()) != 0)
            return false;
    for (const QByteArray& name : *wanted) {
        const auto value = ReadSized([&](char* buffer, std::size_t size) {
            return ::getxattr(replaced.constData(), name.constData(), buffer, size);
        });
        if (!value ||
            ::fsetxattr(file, name.constData(), value->constData(), value->size(), 0) != 0)
            return false;
    }
    return true;
}

// Gives the new file the owner, group, permissions and extended attributes of the replaced one;
// false when any of them cannot be had.
bool CarriesOver(int file, const QByteArray& replacedPath, const struct stat& replaced) {
    // The owner first: changing it clears the set-user-ID and set-group-ID bits. Only root may
    // give a file away; others may choose only among their own groups.
    // Whether it took shows in the comparison at the end.
    [[maybe_unused]] const int owned = ::fchown(file, replaced.st_uid, replaced.st_gid);
    if (!CopyExtendedAttributes(replacedPath, file))
        return false;
    // After the access control list, which sets permission bits of its own.
    (void)::fchmod(file, replaced.st_mode & 07777);
    struct stat carried {};
    return ::fstat(file, &carried) == 0 && carried.st_uid == replaced.st_uid &&
           carried.st_gid == replaced.st_gid &&
           (carried.st_mode & 07777) == (replaced.st_mode & 07777);
}

// A new file beside a target under a hidden name no other file has, removed again unless it was
// moved into place.
class FileBeside {
public:
    explicit FileBeside(const QByteArray& target) : target_(target) {
        const QByteArray directory = DirectoryOf(target);
        for (int tried = 0; tried < MostNamesTried && descriptor_ < 0; ++tried) {
            path_ = directory + "/.nubireka-" +
                    QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".tmp";
            descriptor_ = ::open(path_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (descriptor_ < 0 && errno != EEXIST)
                break;
        }
        created_ = descriptor_ >= 0;
    }
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;
    ~FileBeside() {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        if (created_ && !moved_)
            ::unlink(path_.constData());
    }

    bool Created() const { return created_; }
    int Descriptor() const { return descriptor_; }

    // False when not every byte reached the disk. Writing clears the set-user-ID and
    // set-group-ID bits for all but root, so permissions to keep are set once more afterwards.
    bool Fill(const std::vector<std::uint8_t>& bytes, std::optional<mode_t> permissions) {
        const bool written = WriteAll(descriptor_, bytes) &&
                             (!permissions || ::fchmod(descriptor_, *permissions) == 0) &&
                             ::fsync(descriptor_) == 0;
        const bool closed = ::close(std::exchange(descriptor_, -1)) == 0;
        return written && closed;
    }

    // Replaces the target in one step; false, with errno set, when the folder refuses.
    bool MoveIntoPlace() {
        moved_ = ::rename(path_.constData(), target_.constData()) == 0;
        return moved_;
    }

private:
    QByteArray target_;
    QByteArray path_;
    int descriptor_ = -1;
    bool created_ = false;
    bool moved_ = false;
};

void WriteNewFile(const QByteArray& target, const std::vector<std::uint8_t>& bytes,
                  const QString& pathAsGiven) {
    FileBeside file(target);
    if (!file.Created())
        RaiseCannotCreate(pathAsGiven);
    if (!file.Fill(bytes, std::nullopt))
        RaiseWriteError();
    if (!file.MoveIntoPlace())
        RaiseCannotCreate(pathAsGiven);
}

// Puts a new file in place of an existing one when the new one can have everything the old one
// had. False, with the old file untouched, when it cannot: a hard link would be split, the owner
// or an attribute could not be kept, or the folder allows writing the file but not replacing it.
bool ReplacedByNewFile(const QByteArray& target, const struct stat& replaced,
                       const std::vector<std::uint8_t>& bytes, const QString& pathAsGiven) {
    if (replaced.st_nlink != 1)
        return false;
    FileBeside file(target);
    if (!file.Created()) {
        if (FolderForbidsNewFile(errno))
            return false;
        RaiseCannotCreate(pathAsGiven);
    }
    // In a folder with the sticky bit only the owner may replace a file; keeping the owner
    // means being that owner or root.
    if (!CarriesOver(file.Descriptor(), target, replaced))
        return false;
    if (!file.Fill(bytes, replaced.st_mode & 07777))
        RaiseWriteError();
    if (file.MoveIntoPlace())
        return true;
    if (FolderForbidsNewFile(errno))
        return false;
    RaiseCannotCreate(pathAsGiven);
}

void WriteInPlace(const QByteArray& target, const std::vector<std::uint8_t>& bytes,
                  const QString& pathAsGiven) {
    // Opened without waiting, so that a named pipe nobody reads fails at once instead of hanging
    // the window; the writes then wait as usual.
    FileDescriptor file(
        ::open(target.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.Get() < 0)
        RaiseCannotCreate(pathAsGiven);
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK);
    const BrokenPipeHeldBack brokenPipeHeldBack;
    if (!WriteAll(file.Get(), bytes) || !file.Close())
        RaiseWriteError();
}

} // namespace

void ReplaceFileContents(const QString& path, const std::vector<std::uint8_t>& bytes) {
    // File names are bytes in the locale's encoding; the path is used whole, however long.
    const QByteArray target = FollowSymbolicLinks(QFile::encodeName(path), path);
    if (target.isEmpty())
        RaiseCannotCreate(path);
    struct stat existing {};
    if (::stat(target.constData(), &existing) != 0) {
        WriteNewFile(target, bytes, path);
    } else if (S_ISREG(existing.st_mode)) {
        // Renaming needs only the folder's permission, but a file that may not be written must
        // stay as it is. The kernel's test refuses a read-only mount to root as well.
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
            RaiseCannotCreate(path);
        if (!ReplacedByNewFile(target, existing, bytes, path))
            WriteInPlace(target, bytes, path);
    } else {
        WriteInPlace(target, bytes, path);
    }
}
