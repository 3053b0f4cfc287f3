// Saving against real files and their real faults: a folder that is missing, a read-only file,
// /dev/full, a named pipe, symbolic and hard links, extended attributes and long names. The full
// and read-only file systems are in MountedFileSystemTest.cpp, other users in
// SecondUserSavingTest.cpp.

#include "WriteBitmapFile.h"

#include "BitmapFileEncoder.h"
#include "FileTesting.h"
#include "QStringPrinting.h"
#include "SystemMessages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace {

class SavingToFiles : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    QString PathOf(const QString& name) const { return folder_.filePath(name); }

    const TBitmap picture_ = Picture();
    const Bytes pictureFile_ = EncodeBitmapFile(picture_);
    QTemporaryDir folder_;
};

TEST_F(SavingToFiles, ANewFileHoldsThePictureUnderExactlyItsNameAndNothingElseIsLeft) {
    // However long the path: a cut one would name another file.
    QString longFolder = PathOf(QString());
    while (NativeName(longFolder).size() < 300)
        longFolder += QStringLiteral("/ずっと長いフォルダの名前");
    ASSERT_TRUE(QDir().mkpath(longFolder));
    for (const QString& folder : {PathOf(QString()), longFolder}) {
        const QString path = folder + QStringLiteral("/立体視.bmp");
        WriteBitmapFile(picture_, path);

        EXPECT_EQ(ContentOf(path), pictureFile_);
        EXPECT_EQ(ContentOf(path).size(), 1'010'938u);
        const auto names = NamesIn(folder);
        EXPECT_NE(std::find(names.begin(), names.end(), PictureNameOnDisk), names.end());
        EXPECT_EQ(names.size(), folder == longFolder ? 1u : 2u) << "something left behind";
    }
}

TEST_F(SavingToFiles, AFileIsReplacedByANewOneWithItsOwnerAndPermissionsAndANewOneGetsTheUsual) {
    const QString existing = PathOf(QStringLiteral("existing.bmp"));
    PutContent(existing, "earlier picture");
    // Root may give a file away, so it keeps another user's and group's file when replacing it.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(NativeName(existing).constData(), 65533, 65532), 0);
    }
    ASSERT_EQ(::chmod(NativeName(existing).constData(), 02750), 0);
    const struct stat before = StatusOf(existing);
    WriteBitmapFile(picture_, existing);
    const struct stat after = StatusOf(existing);
    EXPECT_EQ(ContentOf(existing), pictureFile_);
    EXPECT_NE(after.st_ino, before.st_ino) << "written in place instead of replaced";
    EXPECT_EQ(after.st_mode & 07777, 02750u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);

    const mode_t mask = ::umask(0);
    ::umask(mask);
    const QString fresh = PathOf(QStringLiteral("fresh"));
    WriteBitmapFile(picture_, fresh);
    EXPECT_EQ(StatusOf(fresh).st_mode & 07777, 0666u & ~mask);
    EXPECT_EQ(NamesIn(PathOf(QString())), (std::vector<std::string>{"existing.bmp", "fresh"}));
}

// What happened in a folder, in order: each event's kind and the name it concerns.
std::vector<std::pair<uint32_t, std::string>> EventsQueued(int watch) {
    std::vector<std::pair<uint32_t, std::string>> events;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(watch, buffer, sizeof buffer);
        if (got <= 0)
            return events;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            events.emplace_back(event->mask, event->len ? std::string(event->name) : std::string());
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

// Whether files without a name (O_TMPFILE) can be made in the folder; some file systems (NFS,
// older overlay file systems) have none.
bool HasUnnamedFiles(const QString& folder) {
    const int file = ::open(NativeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    ::close(file);
    return true;
}

// The new file beside a replaced one is its owner's alone while its data is written: it gets the
// old file's attributes and permissions only after the last write. Where the file system allows
// it, it has no name meanwhile and takes one only once it is whole.
TEST_F(SavingToFiles, TheNewFileTakesTheOldPermissionsOnlyAfterItsDataIsWritten) {
    const QString existing = PathOf(QStringLiteral("existing.bmp"));
    PutContent(existing, "earlier picture");
    ASSERT_EQ(::chmod(NativeName(existing).constData(), 0644), 0);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, NativeName(PathOf(QString())).constData(),
                                  IN_CREATE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM),
              0);
    WriteBitmapFile(picture_, existing);
    const auto events = EventsQueued(watch);
    ::close(watch);
    EXPECT_EQ(ContentOf(existing), pictureFile_);
    EXPECT_EQ(StatusOf(existing).st_mode & 07777, 0644u);

    // Every event but those of the old file concerns the new one, named or not yet named (the
    // kernel reports a file without a name under a name of its own making).
    std::string newFile;
    std::ptrdiff_t named = -1, lastWrite = -1, firstChange = -1;
    for (std::ptrdiff_t index = 0; index < std::ssize(events); ++index) {
        const auto& [kind, name] = events[index];
        if (name.empty() || name == "existing.bmp")
            continue;
        if (kind & IN_CREATE) {
            newFile = name;
            named = index;
        }
        if (kind & IN_MODIFY)
            lastWrite = index;
        if ((kind & IN_ATTRIB) && firstChange < 0)
            firstChange = index;
    }
    ASSERT_FALSE(newFile.empty()) << "no new file beside the old one";
    ASSERT_GE(lastWrite, 0);
    EXPECT_GT(firstChange, lastWrite) << "the permissions changed before the data was written";
    if (HasUnnamedFiles(PathOf(QString()))) {
        EXPECT_GT(named, firstChange) << "the new file had a name while it was written";
    }
}

// A file written in place keeps its set-user-ID and set-group-ID bits, which writing clears, when
// this user owns it. Root's writes keep them anyway; SecondUserSavingTest has the case for root.
class SetIdBitsOfAFile : public SavingToFiles, public testing::WithParamInterface<mode_t> {};

TEST_P(SetIdBitsOfAFile, StayAfterItIsWrittenInPlace) {
    const QString first = PathOf(QStringLiteral("first.bmp"));
    const QString second = PathOf(QStringLiteral("second.bmp"));
    PutContent(first, "earlier picture");
    ASSERT_EQ(::chmod(NativeName(first).constData(), GetParam()), 0);
    ASSERT_EQ(::link(NativeName(first).constData(), NativeName(second).constData()), 0);
    WriteBitmapFile(picture_, first);
    EXPECT_EQ(ContentOf(second), pictureFile_) << "not written in place";
    EXPECT_EQ(StatusOf(first).st_mode & 07777, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Modes, SetIdBitsOfAFile, testing::Values(04755, 02755, 06750),
                         [](const auto& info) { return std::to_string(info.param); });

TEST_F(SavingToFiles, AFileWithTwoNamesIsWrittenInPlaceSoThatBothShowTheNewPicture) {
    const QString first = PathOf(QStringLiteral("first.bmp"));
    const QString second = PathOf(QStringLiteral("second.bmp"));
    PutContent(first, "earlier picture");
    ASSERT_EQ(::link(NativeName(first).constData(), NativeName(second).constData()), 0);
    const ino_t inode = StatusOf(first).st_ino;
    WriteBitmapFile(picture_, second);
    EXPECT_EQ(ContentOf(first), pictureFile_);
    EXPECT_EQ(ContentOf(second), pictureFile_);
    EXPECT_EQ(StatusOf(first).st_ino, inode);
    EXPECT_EQ(StatusOf(second).st_ino, inode);
    EXPECT_EQ(NamesIn(PathOf(QString())), (std::vector<std::string>{"first.bmp", "second.bmp"}));
}

// The extended attributes of a file, access control lists among them, by name.
std::map<std::string, std::string> AttributesOf(const QString& path) {
    std::map<std::string, std::string> attributes;
    std::string names(65536, '\0');
    const ssize_t length = ::listxattr(NativeName(path).constData(), names.data(), names.size());
    for (std::size_t at = 0; length > 0 && at < static_cast<std::size_t>(length);) {
        const std::string name = names.c_str() + at;
        std::string value(65536, '\0');
        const ssize_t size =
            ::getxattr(NativeName(path).constData(), name.c_str(), value.data(), value.size());
        value.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
        attributes[name] = value;
        at += name.size() + 1;
    }
    return attributes;
}

// Runs setfacl with the given arguments; why it could not, or nothing.
std::optional<std::string> SetAccessControlList(const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("setfacl"));
    if (program.isEmpty())
        return "setfacl is missing (package acl)";
    QProcess setfacl;
    setfacl.start(program, arguments);
    if (!setfacl.waitForFinished(30'000) || setfacl.exitCode() != 0)
        return "setfacl failed: " + setfacl.readAllStandardError().toStdString();
    return std::nullopt;
}

struct AttributeCase {
    const char* name;
    // Gives the folder or the file what the save must keep; why it cannot, or nothing.
    std::function<std::optional<std::string>(const QString& folder, const QString& file)> prepare;
};

void PrintTo(const AttributeCase& test, std::ostream* out) {
    *out << test.name;
}

class AttributesOfAFile : public testing::TestWithParam<AttributeCase> {};

TEST_P(AttributesOfAFile, AreTheSameAfterASave) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("立体視.bmp"));
    PutContent(file, "earlier picture");
    if (const auto unable = GetParam().prepare(folder.path(), file))
        GTEST_SKIP() << "SKIPPED: " << *unable;
    const auto attributes = AttributesOf(file);
    const mode_t mode = StatusOf(file).st_mode;
    const TBitmap picture = Picture();
    WriteBitmapFile(picture, file);
    EXPECT_EQ(ContentOf(file), EncodeBitmapFile(picture));
    EXPECT_EQ(AttributesOf(file), attributes);
    EXPECT_EQ(StatusOf(file).st_mode, mode);
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{PictureNameOnDisk});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AttributesOfAFile,
    testing::Values(
        AttributeCase{"UserAttribute",
                      [](const QString&, const QString& file) -> std::optional<std::string> {
                          if (::setxattr(NativeName(file).constData(), "user.nubireka.origin",
                                         "drawn", 5, 0) == 0)
                              return std::nullopt;
                          return std::string("no user attributes here: ") + std::strerror(errno);
                      }},
        AttributeCase{"AccessControlList",
                      [](const QString&, const QString& file) {
                          return SetAccessControlList(
                              {QStringLiteral("-m"), QStringLiteral("u:65534:rw-"), file});
                      }},
        // The new file inherits the folder's default list, which the old file did not have.
        AttributeCase{"NoneWhereTheFolderHasADefaultList",
                      [](const QString& folder, const QString&) {
                          return SetAccessControlList({QStringLiteral("-d"), QStringLiteral("-m"),
                                                       QStringLiteral("u:65534:rwx"), folder});
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavingToFiles, ALinkIsFollowedAndStaysALink) {
    const QString target = PathOf(QStringLiteral("target.bmp"));
    const QString link = PathOf(QStringLiteral("link.bmp"));
    PutContent(target, "earlier picture");
    ASSERT_EQ(::symlink("target.bmp", NativeName(link).constData()), 0);
    WriteBitmapFile(picture_, link);
    EXPECT_TRUE(S_ISLNK(StatusOf(link).st_mode));
    EXPECT_EQ(ContentOf(target), pictureFile_);

    // A link to a file that does not exist yet creates that file.
    const QString dangling = PathOf(QStringLiteral("dangling.bmp"));
    ASSERT_EQ(::symlink("later.bmp", NativeName(dangling).constData()), 0);
    WriteBitmapFile(picture_, dangling);
    EXPECT_TRUE(S_ISLNK(StatusOf(dangling).st_mode));
    EXPECT_EQ(ContentOf(PathOf(QStringLiteral("later.bmp"))), pictureFile_);
}

TEST_F(SavingToFiles, ANamedPipeIsWrittenInPlaceNotReplaced) {
    const QString pipe = PathOf(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(NativeName(pipe).constData(), 0600), 0);
    // The read end is open before the save, so the save finds a reader.
    const int readEnd = ::open(NativeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(readEnd, 0);
    Bytes received;
    std::jthread reader([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::uint8_t buffer[65536];
        while (received.size() < pictureFile_.size() &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd waiting{readEnd, POLLIN, 0};
            ::poll(&waiting, 1, 10);
            const ssize_t count = ::read(readEnd, buffer, sizeof buffer);
            if (count > 0)
                received.insert(received.end(), buffer, buffer + count);
        }
    });
    WriteBitmapFile(picture_, pipe);
    reader.join();
    ::close(readEnd);
    EXPECT_EQ(received, pictureFile_);
    EXPECT_TRUE(S_ISFIFO(StatusOf(pipe).st_mode));
}

TEST_F(SavingToFiles, ADeviceThatIsFullFailsToWriteAndIsNotReplaced) {
    ExpectFailure<EWriteError>([&] { WriteBitmapFile(picture_, QStringLiteral("/dev/full")); },
                               SystemMessages::StreamWriteError);
    EXPECT_TRUE(S_ISCHR(StatusOf(QStringLiteral("/dev/full")).st_mode));
}

struct UncreatableCase {
    const char* name;
    // Makes what stands at the path and returns the path.
    std::function<QString(const QString& folder)> prepare;
};

void PrintTo(const UncreatableCase& test, std::ostream* out) {
    *out << test.name;
}

class UncreatableFiles : public testing::TestWithParam<UncreatableCase> {};

TEST_P(UncreatableFiles, FailWithTheFullPathAndChangeNothing) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = GetParam().prepare(folder.path());
    const auto namesBefore = NamesIn(folder.path());
    ExpectFailure<EFCreateError>([&] { WriteBitmapFile(Picture(), path); },
                                 SystemMessages::CannotCreateFile(path));
    EXPECT_EQ(NamesIn(folder.path()), namesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, UncreatableFiles,
    testing::Values(UncreatableCase{"MissingFolder",
                                    [](const QString& folder) {
                                        return folder + QStringLiteral("/missing/立体視.bmp");
                                    }},
                    UncreatableCase{"NameOfAFolder",
                                    [](const QString& folder) {
                                        QDir(folder).mkdir(QStringLiteral("picture.bmp"));
                                        return folder + QStringLiteral("/picture.bmp");
                                    }},
                    UncreatableCase{
                        "FolderIsAFile",
                        [](const QString& folder) {
                            QFile(folder + QStringLiteral("/plain")).open(QIODevice::WriteOnly);
                            return folder + QStringLiteral("/plain/picture.bmp");
                        }},
                    UncreatableCase{"LinksInACircle",
                                    [](const QString& folder) {
                                        const QString path = folder + QStringLiteral("/circle.bmp");
                                        const QByteArray name = NativeName(path);
                                        EXPECT_EQ(::symlink("circle.bmp", name.constData()), 0);
                                        return path;
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// Root ignores permission bits; for the length of a test it acts as the unprivileged user
// "nobody" instead, so that the bits count.
class ActingAsUnprivilegedUser {
public:
    static constexpr uid_t Nobody = 65534;
    ActingAsUnprivilegedUser() {
        if (::geteuid() != 0)
            return;
        switched_ = ::setegid(Nobody) == 0 && ::seteuid(Nobody) == 0;
    }
    ActingAsUnprivilegedUser(const ActingAsUnprivilegedUser&) = delete;
    ActingAsUnprivilegedUser& operator=(const ActingAsUnprivilegedUser&) = delete;
    ~ActingAsUnprivilegedUser() {
        if (switched_) {
            [[maybe_unused]] const int user = ::seteuid(0);
            [[maybe_unused]] const int group = ::setegid(0);
        }
    }
    bool Privileged() const { return ::geteuid() == 0; }

private:
    bool switched_ = false;
};

TEST_F(SavingToFiles, AFileWhosePermissionsForbidWritingIsRefusedAndStaysUnchanged) {
    // A folder the unprivileged user may write, so only the file's own bits stand in the way.
    const QString writable = PathOf(QStringLiteral("writable"));
    ASSERT_TRUE(QDir().mkpath(writable));
    const QString existing = writable + QStringLiteral("/立体視.bmp");
    PutContent(existing, "earlier picture");
    ASSERT_EQ(::chmod(NativeName(existing).constData(), 0444), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(NativeName(PathOf(QString())).constData(), 0711), 0);
        ASSERT_EQ(::chown(NativeName(writable).constData(), ActingAsUnprivilegedUser::Nobody,
                          ActingAsUnprivilegedUser::Nobody),
                  0);
        ASSERT_EQ(::chown(NativeName(existing).constData(), ActingAsUnprivilegedUser::Nobody,
                          ActingAsUnprivilegedUser::Nobody),
                  0);
    }
    {
        const ActingAsUnprivilegedUser unprivileged;
        if (unprivileged.Privileged())
            GTEST_SKIP() << "SKIPPED: running as root and cannot act as an unprivileged user";
        ExpectFailure<EFCreateError>([&] { WriteBitmapFile(picture_, existing); },
                                     SystemMessages::CannotCreateFile(existing));
    }
    EXPECT_EQ(ContentOf(existing), BytesOf("earlier picture"));
    EXPECT_EQ(NamesIn(writable), std::vector<std::string>{PictureNameOnDisk});
}

} // namespace
