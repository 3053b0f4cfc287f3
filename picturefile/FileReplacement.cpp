#include "FileReplacement.h"

#include "Exception.h"
#include "ExtendedAttributeCopy.h"
#include "SystemMessages.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

// Gives the new file the owner and group of the replaced one; false when they cannot be had.
// Only root may give a file away; others may choose only among their own groups.
bool KeepsOwner(int file, const struct stat& replaced) {
    struct stat carried {};
    if (::fstat(file, &carried) != 0)
        return false;
    if (carried.st_uid != replaced.st_uid || carried.st_gid != replaced.st_gid) {
        // Whether it took shows in the comparison below.
        [[maybe_unused]] const int owned = ::fchown(file, replaced.st_uid, replaced.st_gid);
        if (::fstat(file, &carried) != 0)
            return false;
    }
    return carried.st_uid == replaced.st_uid && carried.st_gid == replaced.st_gid;
}

// Gives the written file the extended attributes and the permissions of the replaced one; false
// when any of them cannot be had. Until then the file is its owner's alone.
bool TakesAttributesAndMode(int file, const QByteArray& replacedPath, const struct stat& replaced) {
    if (!CopyExtendedAttributes(replacedPath, file))
        return false;
    // After the access control list, which sets permission bits of its own; after writing, which
    // clears the set-user-ID and set-group-ID bits for all but root.
    (void)::fchmod(file, replaced.st_mode & 07777);
    struct stat carried {};
    return ::fstat(file, &carried) == 0 && (carried.st_mode & 07777) == (replaced.st_mode & 07777);
}

// The disk refused more data: no room or no quota left.
bool OutOfRoom(int error) {
    return error == ENOSPC || error == EDQUOT;
}

// A new file beside a target under a hidden name no other file has, removed again unless it was
// moved into place. Created with the given permissions, less the umask and as the folder's
// default access control list has it.
class FileBeside {
public:
    FileBeside(const QByteArray& target, mode_t permissions) : target_(target) {
        const QByteArray directory = DirectoryOf(target);
        for (int tried = 0; tried < MostNamesTried && descriptor_ < 0; ++tried) {
            path_ = directory + "/.nubireka-" +
                    QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".tmp";
            descriptor_ =
                ::open(path_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
            if (descriptor_ < 0 && errno != EEXIST)
                break;
        }
        created_ = descriptor_ >= 0;
    }
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;
    ~FileBeside() { Remove(); }

    bool Created() const { return created_; }
    int Descriptor() const { return descriptor_; }

    // False, with errno set, when not every byte was written.
    bool Write(const std::vector<std::uint8_t>& bytes) { return WriteAll(descriptor_, bytes); }

    // False, with errno set, when not every byte reached the disk.
    bool Finish() {
        const bool synced = ::fsync(descriptor_) == 0;
        const int syncError = errno;
        const bool closed = ::close(std::exchange(descriptor_, -1)) == 0;
        if (!synced)
            errno = syncError;
        return synced && closed;
    }

    // Replaces the target in one step; false, with errno set, when the folder refuses.
    bool MoveIntoPlace() {
        moved_ = ::rename(path_.constData(), target_.constData()) == 0;
        return moved_;
    }

    // Gives up the new file, so that its room is free again.
    void Remove() {
        if (descriptor_ >= 0)
            ::close(std::exchange(descriptor_, -1));
        if (created_ && !moved_)
            ::unlink(path_.constData());
        created_ = false;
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
    // As any new file: the umask and the folder's default access control list decide.
    FileBeside file(target, 0666);
    if (!file.Created())
        RaiseCannotCreate(pathAsGiven);
    if (!file.Write(bytes) || !file.Finish())
        RaiseWriteError();
    if (!file.MoveIntoPlace())
        RaiseCannotCreate(pathAsGiven);
}

enum class Replacement { Done, KeepsTooLittle, NoRoom };

// Puts a new file in place of an existing one when the new one can have everything the old one
// had; KeepsTooLittle, with the old file untouched, when it cannot: a hard link would be split,
// the owner or an attribute could not be kept, or the folder allows writing the file but not
// replacing it. NoRoom when the disk has no room for the new file beside the old one; the new
// one is gone again then.
Replacement ReplaceByNewFile(const QByteArray& target, const struct stat& replaced,
                             const std::vector<std::uint8_t>& bytes, const QString& pathAsGiven) {
    if (replaced.st_nlink != 1)
        return Replacement::KeepsTooLittle;
    // Its owner's alone while it is written, so that no other user opens it meanwhile.
    FileBeside file(target, 0600);
    if (!file.Created()) {
        if (FolderForbidsNewFile(errno))
            return Replacement::KeepsTooLittle;
        if (OutOfRoom(errno))
            return Replacement::NoRoom;
        RaiseCannotCreate(pathAsGiven);
    }
    // In a folder with the sticky bit only the owner may replace a file; keeping the owner
    // means being that owner or root.
    if (!KeepsOwner(file.Descriptor(), replaced))
        return Replacement::KeepsTooLittle;
    if (!file.Write(bytes)) {
        if (OutOfRoom(errno))
            return Replacement::NoRoom;
        RaiseWriteError();
    }
    if (!TakesAttributesAndMode(file.Descriptor(), target, replaced))
        return Replacement::KeepsTooLittle;
    if (!file.Finish()) {
        if (OutOfRoom(errno))
            return Replacement::NoRoom;
        RaiseWriteError();
    }
    if (file.MoveIntoPlace())
        return Replacement::Done;
    if (FolderForbidsNewFile(errno))
        return Replacement::KeepsTooLittle;
    RaiseCannotCreate(pathAsGiven);
}

// The new bytes fit where the old file stands: its room and the disk's free room together.
bool FitsInPlace(const QByteArray& target, const struct stat& existing, std::size_t newSize) {
    struct statvfs disk {};
    if (::statvfs(DirectoryOf(target).constData(), &disk) != 0)
        return false;
    const auto freeBytes = static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
    return static_cast<unsigned long long>(existing.st_size) + freeBytes >= newSize;
}

// Writing clears the set-user-ID and set-group-ID bits; the owner and root may set them again.
void RestoreSetIdBits(int file, const struct stat& existing) {
    if ((existing.st_mode & (S_ISUID | S_ISGID)) == 0)
        return;
    if (::geteuid() == 0 || ::geteuid() == existing.st_uid)
        (void)::fchmod(file, existing.st_mode & 07777);
}

// Writes the file that stands at the target, as it was found before.
void WriteInPlace(const QByteArray& target, const struct stat& existing,
                  const std::vector<std::uint8_t>& bytes, const QString& pathAsGiven) {
    // Opened without waiting, so that a named pipe nobody reads fails at once instead of hanging
    // the window; the writes then wait as usual.
    FileDescriptor file(
        ::open(target.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.Get() < 0)
        RaiseCannotCreate(pathAsGiven);
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK);
    struct stat opened {};
    const bool regular = ::fstat(file.Get(), &opened) == 0 && S_ISREG(opened.st_mode);
    const BrokenPipeHeldBack brokenPipeHeldBack;
    if (!WriteAll(file.Get(), bytes))
        RaiseWriteError();
    if (regular) {
        RestoreSetIdBits(file.Get(), existing);
        // On the disk before success is reported, as a file moved into place is; a pipe or a
        // device has no disk to reach.
        if (::fsync(file.Get()) != 0)
            RaiseWriteError();
    }
    if (!file.Close())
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
        switch (ReplaceByNewFile(target, existing, bytes, path)) {
        case Replacement::Done:
            break;
        case Replacement::KeepsTooLittle:
            WriteInPlace(target, existing, bytes, path);
            break;
        case Replacement::NoRoom:
            // Room for one copy but not for two: written in place, as writing the file itself
            // would. Otherwise the old file stays whole.
            if (!FitsInPlace(target, existing, bytes.size()))
                RaiseWriteError();
            WriteInPlace(target, existing, bytes, path);
            break;
        }
    } else {
        WriteInPlace(target, existing, bytes, path);
    }
}
