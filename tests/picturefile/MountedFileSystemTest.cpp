// Saving onto a small tmpfs that fills up and onto one remounted read-only. The program runs in a
// user and mount namespace of its own (unshare --user --map-root-user --mount, which any user may
// make), so its mounts are seen nowhere else and go with it, however it ends.

#include "BitmapFileEncoder.h"
#include "FileTesting.h"
#include "SystemMessages.h"
#include "WriteBitmapFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/mount.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

// Outside a namespace of its own a process sees all user numbers mapped to themselves.
bool InUserNamespaceOfItsOwn() {
    std::ifstream map("/proc/self/uid_map");
    unsigned long inside = 0, outside = 0, count = 0;
    map >> inside >> outside >> count;
    return map && count != 4294967295UL;
}

// A small tmpfs mounted for one test, unmounted at its end.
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

class SavingOnMounts : public testing::Test {
protected:
    void SetUp() override {
        // Mounting in the machine's own namespace could leave a mount behind.
        ASSERT_TRUE(InUserNamespaceOfItsOwn())
            << "run through unshare --user --map-root-user --mount";
        ASSERT_TRUE(folder_.isValid());
    }
    QString MountPoint() const { return folder_.filePath(QStringLiteral("mount")); }

    const TBitmap picture_ = Picture();
    const Bytes pictureFile_ = EncodeBitmapFile(picture_);

private:
    QTemporaryDir folder_;
};

TEST_F(SavingOnMounts, AFullDiskKeepsTheEarlierFileAndLeavesNothingBehind) {
    // Room for the earlier file but not for the 1,010,938 bytes of the picture.
    SmallFileSystem small(MountPoint(), "384k");
    ASSERT_TRUE(small.Mounted()) << small.Failure();
    const QString existing = MountPoint() + QStringLiteral("/立体視.bmp");
    const QByteArray earlier(100'000, 'e');
    PutContent(existing, earlier);

    ExpectFailure<EWriteError>([&] { WriteBitmapFile(picture_, existing); },
                               SystemMessages::StreamWriteError);
    EXPECT_EQ(ContentOf(existing), BytesOf(earlier));
    EXPECT_EQ(NamesIn(MountPoint()), std::vector<std::string>{PictureNameOnDisk});

    // Once there is room again the same save succeeds.
    ASSERT_TRUE(QFile::remove(existing));
    const QString smaller = MountPoint() + QStringLiteral("/small.bmp");
    TBitmap thumbnail(100, 100, ColourDepth::Bits24);
    WriteBitmapFile(thumbnail, smaller);
    EXPECT_EQ(ContentOf(smaller), EncodeBitmapFile(thumbnail));
}

TEST_F(SavingOnMounts, ADiskWithRoomForOneCopyButNotTwoTakesTheSameSaveAgainInPlace) {
    // Room for the picture file once, not for a second copy beside it.
    SmallFileSystem small(MountPoint(), "1600k");
    ASSERT_TRUE(small.Mounted()) << small.Failure();
    const QString existing = MountPoint() + QStringLiteral("/立体視.bmp");
    WriteBitmapFile(picture_, existing);
    const ino_t inode = StatusOf(existing).st_ino;

    WriteBitmapFile(picture_, existing);
    EXPECT_EQ(ContentOf(existing), pictureFile_);
    EXPECT_EQ(StatusOf(existing).st_ino, inode) << "not written in place";
    EXPECT_EQ(NamesIn(MountPoint()), std::vector<std::string>{PictureNameOnDisk});
}

// The disk's free room, in bytes.
unsigned long long FreeRoomOf(const QString& folder) {
    struct statfs disk {};
    if (::statfs(NativeName(folder).constData(), &disk) != 0)
        return 0;
    return static_cast<unsigned long long>(disk.f_bavail) * disk.f_bsize;
}

TEST_F(SavingOnMounts, AFullDiskUnderAFileWrittenInPlaceLeavesTheOldFileWhole) {
    SmallFileSystem small(MountPoint(), "384k");
    ASSERT_TRUE(small.Mounted()) << small.Failure();
    // Two names for one file: it is written in place, so that both keep showing the same.
    const QString existing = MountPoint() + QStringLiteral("/立体視.bmp");
    const QString other = MountPoint() + QStringLiteral("/other.bmp");
    const QByteArray earlier(100'000, 'e');
    PutContent(existing, earlier);
    ASSERT_EQ(::link(NativeName(existing).constData(), NativeName(other).constData()), 0);
    const unsigned long long freeBefore = FreeRoomOf(MountPoint());

    ExpectFailure<EWriteError>([&] { WriteBitmapFile(picture_, existing); },
                               SystemMessages::StreamWriteError);
    EXPECT_EQ(ContentOf(existing), BytesOf(earlier));
    EXPECT_EQ(ContentOf(other), BytesOf(earlier));
    EXPECT_EQ(NamesIn(MountPoint()), (std::vector<std::string>{"other.bmp", PictureNameOnDisk}));
    EXPECT_EQ(FreeRoomOf(MountPoint()), freeBefore) << "room reserved and not given back";
}

TEST_F(SavingOnMounts, AFileWrittenInPlaceWithJustEnoughRoomTakesThePictureWhole) {
    // The picture's 1,010,938 bytes and a little more; a second copy would not fit.
    SmallFileSystem small(MountPoint(), "1100k");
    ASSERT_TRUE(small.Mounted()) << small.Failure();
    const QString existing = MountPoint() + QStringLiteral("/立体視.bmp");
    const QString other = MountPoint() + QStringLiteral("/other.bmp");
    PutContent(existing, QByteArray(100'000, 'e'));
    ASSERT_EQ(::link(NativeName(existing).constData(), NativeName(other).constData()), 0);

    WriteBitmapFile(picture_, existing);
    EXPECT_EQ(ContentOf(existing), pictureFile_);
    EXPECT_EQ(ContentOf(other), pictureFile_);
    EXPECT_EQ(NamesIn(MountPoint()), (std::vector<std::string>{"other.bmp", PictureNameOnDisk}));
}

TEST_F(SavingOnMounts, AFileOnAReadOnlyMountIsRefusedAndStaysUnchanged) {
    SmallFileSystem mount(MountPoint(), "256k");
    ASSERT_TRUE(mount.Mounted()) << mount.Failure();
    const QString existing = MountPoint() + QStringLiteral("/立体視.bmp");
    PutContent(existing, "earlier picture");
    ASSERT_TRUE(mount.MakeReadOnly()) << std::strerror(errno);

    ExpectFailure<EFCreateError>([&] { WriteBitmapFile(picture_, existing); },
                                 SystemMessages::CannotCreateFile(existing));
    // Nor can a new file be made there.
    const QString fresh = MountPoint() + QStringLiteral("/fresh.bmp");
    ExpectFailure<EFCreateError>([&] { WriteBitmapFile(picture_, fresh); },
                                 SystemMessages::CannotCreateFile(fresh));
    EXPECT_EQ(ContentOf(existing), BytesOf("earlier picture"));
    EXPECT_EQ(NamesIn(MountPoint()), std::vector<std::string>{PictureNameOnDisk});
}

} // namespace
