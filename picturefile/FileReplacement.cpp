#include "FileReplacement.h"

#include "Exception.h"
#include "SystemMessages.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Removes the file at a path when it goes out of scope, unless it was kept.
class RemovedUnlessKept {
public:
    explicit RemovedUnlessKept(QByteArray path) : path_(std::move(path)) {}
    RemovedUnlessKept(const RemovedUnlessKept&) = delete;
    RemovedUnlessKept& operator=(const RemovedUnlessKept&) = delete;
    ~RemovedUnlessKept() {
        if (!kept_)
            ::unlink(path_.constData());
    }
    void Keep() { kept_ = true; }

private:
    QByteArray path_;
    bool kept_ = false;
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

// A new file beside the target, under a hidden name no other file has.
int CreateFileBeside(const QByteArray& target, QByteArray& createdPath) {
    const QByteArray directory = DirectoryOf(target);
    for (int tried = 0; tried < MostNamesTried; ++tried) {
        createdPath = directory + "/.nubireka-" +
                      QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".tmp";
        const int descriptor =
            ::open(createdPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

void WriteBesideAndMoveIntoPlace(const QByteArray& target, const struct stat* replaced,
                                 const std::vector<std::uint8_t>& bytes,
                                 const QString& pathAsGiven) {
    QByteArray temporaryPath;
    FileDescriptor file(CreateFileBeside(target, temporaryPath));
    if (file.Get() < 0)
        RaiseCannotCreate(pathAsGiven);
    RemovedUnlessKept temporary(temporaryPath);
    if (replaced) {
        // The owner first: changing it clears the set-user-ID and set-group-ID bits. Only root
        // may give a file away, so for others the owner is theirs anyway.
        (void)::fchown(file.Get(), replaced->st_uid, replaced->st_gid);
        ::fchmod(file.Get(), replaced->st_mode & 07777);
    }
    if (!WriteAll(file.Get(), bytes) || ::fsync(file.Get()) != 0 || !file.Close())
        RaiseWriteError();
    if (::rename(temporaryPath.constData(), target.constData()) != 0)
        RaiseCannotCreate(pathAsGiven);
    temporary.Keep();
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
        WriteBesideAndMoveIntoPlace(target, nullptr, bytes, path);
    } else if (S_ISREG(existing.st_mode)) {
        // Renaming needs only the folder's permission, but a file that may not be written must
        // stay as it is. The kernel's test refuses a read-only mount to root as well.
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
            RaiseCannotCreate(path);
        WriteBesideAndMoveIntoPlace(target, &existing, bytes, path);
    } else {
        WriteInPlace(target, bytes, path);
    }
}
