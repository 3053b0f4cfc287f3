#include "FileBeside.h"

#include "ExtendedAttributeCopy.h"
#include "FilePaths.h"
#include "SaveInProgress.h"

#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int MostNamesTried = 100;

QByteArray HiddenNameIn(const QByteArray& folder) {
    return folder + "/.nubireka-" +
           QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".tmp";
}

// The file system cannot make a file without a name there.
bool NoUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR;
}

// An unnamed file is named through its descriptor's entry in /proc; without /proc only linkat's
// AT_EMPTY_PATH could, which older kernels allow to privileged users alone.
bool ProcShowsDescriptors() {
    return ::access("/proc/self/fd", X_OK) == 0;
}

} // namespace

FileBeside::FileBeside(const QByteArray& target, mode_t permissions, SaveInProgress& save)
    : target_(target), save_(save) {
    if (!ProcShowsDescriptors() || (!CreateUnnamed(permissions) && NoUnnamedFiles(errno)))
        CreateNamed(permissions);
}

FileBeside::~FileBeside() {
    file_.Close();
    RemoveHiddenName();
}

bool FileBeside::CreateUnnamed(mode_t permissions) {
    file_ = FileDescriptor(
        ::open(FolderOf(target_).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, permissions));
    return file_.IsOpen();
}

bool FileBeside::CreateNamed(mode_t permissions) {
    const QByteArray folder = FolderOf(target_);
    for (int tried = 0; tried < MostNamesTried; ++tried) {
        const QByteArray path = HiddenNameIn(folder);
        file_ = FileDescriptor(
            ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions));
        if (file_.IsOpen()) {
            hiddenPath_ = path;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool FileBeside::Write(const std::vector<std::uint8_t>& bytes) const {
    return file_.Write(bytes, &save_) == bytes.size();
}

bool FileBeside::TakeOwnerOf(const struct stat& replaced) const {
    struct stat carried {};
    if (::fstat(file_.Get(), &carried) != 0)
        return false;
    if (carried.st_uid != replaced.st_uid || carried.st_gid != replaced.st_gid) {
        // Whether it took shows in the comparison below.
        [[maybe_unused]] const int owned = ::fchown(file_.Get(), replaced.st_uid, replaced.st_gid);
        if (::fstat(file_.Get(), &carried) != 0)
            return false;
    }
    return carried.st_uid == replaced.st_uid && carried.st_gid == replaced.st_gid;
}

bool FileBeside::TakeAttributesAndModeOf(const QByteArray& replacedPath,
                                         const struct stat& replaced) const {
    if (!CopyExtendedAttributes(replacedPath, file_.Get()))
        return false;
    // After the access control list, which sets permission bits of its own; after writing, which
    // clears the set-user-ID and set-group-ID bits for all but root.
    (void)::fchmod(file_.Get(), replaced.st_mode & 07777);
    struct stat carried {};
    return ::fstat(file_.Get(), &carried) == 0 &&
           (carried.st_mode & 07777) == (replaced.st_mode & 07777);
}

bool FileBeside::Flush() const {
    return file_.Flush();
}

bool FileBeside::LinkUnderHiddenName() {
    // The descriptor's entry in /proc is a link to the file, which any user may follow; linkat's
    // own AT_EMPTY_PATH asks for a privilege on older kernels and serves where /proc is missing.
    const QByteArray ownEntry = "/proc/self/fd/" + QByteArray::number(file_.Get());
    const QByteArray folder = FolderOf(target_);
    for (int tried = 0; tried < MostNamesTried; ++tried) {
        const QByteArray path = HiddenNameIn(folder);
        int linked =
            ::linkat(AT_FDCWD, ownEntry.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT)
            linked = ::linkat(file_.Get(), "", AT_FDCWD, path.constData(), AT_EMPTY_PATH);
        if (linked == 0) {
            hiddenPath_ = path;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

FileBeside::Move FileBeside::MoveIntoPlace() {
    if (hiddenPath_.isEmpty() && !LinkUnderHiddenName())
        return Move::Refused;
    if (!file_.Close())
        return Move::DataLost;
    moved_ = save_.MoveUnlessGivenUp(
        [this] { return ::rename(hiddenPath_.constData(), target_.constData()) == 0; });
    return moved_ ? Move::Done : Move::Refused;
}

void FileBeside::RemoveHiddenName() {
    if (!hiddenPath_.isEmpty() && !moved_) {
        const int error = errno;
        ::unlink(hiddenPath_.constData());
        errno = error;
    }
    hiddenPath_.clear();
}
