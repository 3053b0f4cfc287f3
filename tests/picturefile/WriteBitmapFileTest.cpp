// Saving against real file systems and their real faults: a folder that is missing, a read-only
// file, a tmpfs that fills up, /dev/full, a named pipe, links and long names.

#include "WriteBitmapFile.h"

#include "BitmapFileEncoder.h"
#include "Exception.h"
#include "QStringPrinting.h"
#include "SystemMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The drawn picture at the depth of an X server: a file of 1,010,938 bytes.
TBitmap Picture() {
    TBitmap surface(737, 457, ColourDepth::Bits24);
    for (int y = 0; y < surface.Height(); y += 3)
        surface.FillRect(y % 700, y, y % 700 + 30, y + 2, ColourFromRgb(y & 0xFF, 40, 200));
    return surface;
}

// "立体視.bmp" as a file manager finds it: its UTF-8 bytes.
const std::string PictureNameOnDisk = "\xE7\xAB\x8B\xE4\xBD\x93\xE8\xA6\x96.bmp";

Bytes BytesOf(const QByteArray& text) {
    return Bytes(text.begin(), text.end());
}

QByteArray NativeName(const QString& path) {
    return QFile::encodeName(path);
}

Bytes ContentOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = file.readAll();
    return Bytes(content.begin(), content.end());
}

void PutContent(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

// The names in a folder as the file system holds them, bytes and all.
std::vector<std::string> NamesIn(const QString& folder) {
    std::vector<std::string> names;
    DIR* directory = ::opendir(NativeName(folder).constData());
    if (!directory)
        return names;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

mode_t ModeOf(const QString& path) {
    struct stat status {};
    ::lstat(NativeName(path).constData(), &status);
    return status.st_mode;
}

// Expects the failure of the given kind with the given message.
template <typename Failure>
void ExpectFailure(const std::function<void()>& save, const QString& message) {
    try {
        save();
        ADD_FAILURE() << "no failure raised";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.Message(), message);
    } catch (const Exception& other) {
        ADD_FAILURE() << "another failure: " << other.what();
    }
}

// A small tmpfs mounted for one test, unmounted at its end whatever happens. Mounting needs
// root (CI runs as root); elsewhere the test that needs it is skipped and says so.
class SmallFileSystem {
public:
    SmallFileSystem(const QString& mountPoint, const char* size) : mountPoint_(mountPoint) {
        QDir().mkpath(mountPoint);
        const QByteArray options = QByteArray("size=") + size;
        mounted_ = ::mount("tmpfs", NativeName(mountPoint).constData(), "tmpfs", 0,
                           options.constData()) == 0;
        if (!mounted_)
            failure_ = std::strerror(errno);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    ~SmallFileSystem() {
        if (mounted_)
            ::umount2(NativeName(mountPoint_).constData(), MNT_DETACH);
    }

    bool Mounted() const { return mounted_; }
    const std::string& Failure() const { return failure_; }

    bool MakeReadOnly() {
        return ::mount("tmpfs", NativeName(mountPoint_).constData(), "tmpfs",
                       MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QString mountPoint_;
    bool mounted_ = false;
    std::string failure_;
};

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

TEST_F(SavingToFiles, ReplacingAFileKeepsItsPermissionsAndANewOneGetsTheUsualOnes) {
    const QString existing = PathOf(QStringLiteral("existing.bmp"));
    PutContent(existing, "earlier picture");
    ASSERT_EQ(::chmod(NativeName(existing).constData(), 0640), 0);
    WriteBitmapFile(picture_, existing);
    EXPECT_EQ(ContentOf(existing), pictureFile_);
    EXPECT_EQ(ModeOf(existing) & 07777, 0640u);

    const mode_t mask = ::umask(0);
    ::umask(mask);
    const QString fresh = PathOf(QStringLiteral("fresh"));
    WriteBitmapFile(picture_, fresh);
    EXPECT_EQ(ModeOf(fresh) & 07777, 0666u & ~mask);
    EXPECT_EQ(NamesIn(PathOf(QString())), (std::vector<std::string>{"existing.bmp", "fresh"}));
}

TEST_F(SavingToFiles, ALinkIsFollowedAndStaysALink) {
    const QString target = PathOf(QStringLiteral("target.bmp"));
    const QString link = PathOf(QStringLiteral("link.bmp"));
    PutContent(target, "earlier picture");
    ASSERT_EQ(::symlink("target.bmp", NativeName(link).constData()), 0);
    WriteBitmapFile(picture_, link);
    EXPECT_TRUE(S_ISLNK(ModeOf(link)));
    EXPECT_EQ(ContentOf(target), pictureFile_);

    // A link to a file that does not exist yet creates that file.
    const QString dangling = PathOf(QStringLiteral("dangling.bmp"));
    ASSERT_EQ(::symlink("later.bmp", NativeName(dangling).constData()), 0);
    WriteBitmapFile(picture_, dangling);
    EXPECT_TRUE(S_ISLNK(ModeOf(dangling)));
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
    EXPECT_TRUE(S_ISFIFO(ModeOf(pipe)));
}

TEST_F(SavingToFiles, ADeviceThatIsFullFailsToWriteAndIsNotReplaced) {
    ExpectFailure<EWriteError>([&] { WriteBitmapFile(picture_, QStringLiteral("/dev/full")); },
                               SystemMessages::StreamWriteError);
    EXPECT_TRUE(S_ISCHR(ModeOf(QStringLiteral("/dev/full"))));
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
                                        ::symlink("circle.bmp", NativeName(path).constData());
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
            (void)::seteuid(0);
            (void)::setegid(0);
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

TEST_F(SavingToFiles, AFileOnAReadOnlyMountIsRefusedAndStaysUnchanged) {
    const QString mountPoint = PathOf(QStringLiteral("mount"));
    SmallFileSystem mount(mountPoint, "256k");
    if (!mount.Mounted())
        GTEST_SKIP() << "SKIPPED: mounting a tmpfs needs root (" << mount.Failure()
                     << "); the permission-bit case covers a read-only file";
    const QString existing = mountPoint + QStringLiteral("/立体視.bmp");
    PutContent(existing, "earlier picture");
    ASSERT_TRUE(mount.MakeReadOnly()) << std::strerror(errno);

    ExpectFailure<EFCreateError>([&] { WriteBitmapFile(picture_, existing); },
                                 SystemMessages::CannotCreateFile(existing));
    // Nor can a new file be made there.
    const QString fresh = mountPoint + QStringLiteral("/fresh.bmp");
    ExpectFailure<EFCreateError>([&] { WriteBitmapFile(picture_, fresh); },
                                 SystemMessages::CannotCreateFile(fresh));
    EXPECT_EQ(ContentOf(existing), BytesOf("earlier picture"));
    EXPECT_EQ(NamesIn(mountPoint), std::vector<std::string>{PictureNameOnDisk});
}

TEST_F(SavingToFiles, AFullDiskKeepsTheEarlierFileAndLeavesNothingBehind) {
    const QString mountPoint = PathOf(QStringLiteral("small"));
    // Room for the earlier file but not for the 1,010,938 bytes of the picture.
    SmallFileSystem small(mountPoint, "384k");
    if (!small.Mounted())
        GTEST_SKIP() << "SKIPPED: mounting a small tmpfs needs root (" << small.Failure()
                     << "); /dev/full covers a full device";
    const QString existing = mountPoint + QStringLiteral("/立体視.bmp");
    const QByteArray earlier(100'000, 'e');
    PutContent(existing, earlier);

    ExpectFailure<EWriteError>([&] { WriteBitmapFile(picture_, existing); },
                               SystemMessages::StreamWriteError);
    EXPECT_EQ(ContentOf(existing), Bytes(earlier.begin(), earlier.end()));
    EXPECT_EQ(NamesIn(mountPoint), std::vector<std::string>{PictureNameOnDisk});

    // Once there is room again the same save succeeds.
    ASSERT_TRUE(QFile::remove(existing));
    const QString smaller = mountPoint + QStringLiteral("/small.bmp");
    TBitmap thumbnail(100, 100, ColourDepth::Bits24);
    WriteBitmapFile(thumbnail, smaller);
    EXPECT_EQ(ContentOf(smaller), EncodeBitmapFile(thumbnail));
}

} // namespace
