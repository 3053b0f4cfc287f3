// Whatever refuses the bytes while a picture is saved (a quota, a disk filled meanwhile, a device
// error, a rename refused for lack of room, a flush that fails), the old file is byte for byte
// what it was, nothing is left beside it, and the failure is the write error. The faults are
// made by strace, which fails one call of the saving program: the one rename it makes, or a write,
// a flush or the reservation of the picture's file (-P).

#include "BitmapFileEncoder.h"
#include "FileTesting.h"
#include "SystemMessages.h"
#include "TracedSaving.h"

#include <QDir>
#include <QTemporaryDir>
#include <unistd.h>

namespace {

enum class Earlier {
    // Nothing at the path: a new file.
    None,
    // A file with a second name, so that it is written in place.
    LinkedFile,
};

struct FaultCase {
    const char* name;
    // Traced calls and the injection, as strace's -e takes them.
    const char* calls;
    const char* injection;
    Earlier earlier;
    // Only the calls on the picture's path; strace does not find a path that is not there yet.
    bool onPathOnly = true;
};

void PrintTo(const FaultCase& test, std::ostream* out) {
    *out << test.name;
}

class FaultsWhileSaving : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultsWhileSaving, FailAsAWriteAndLeaveTheOldFileWholeAndNothingBeside) {
    if (const auto unusable = StraceUnusable())
        GTEST_SKIP() << "SKIPPED: " << *unusable;
    const FaultCase& fault = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("立体視.bmp"));
    const QString other = folder.filePath(QStringLiteral("other.bmp"));
    // Shorter than the picture, so that writing in place has to grow it, as well as write over.
    const QByteArray earlier(400'000, 'e');
    std::vector<std::string> namesBefore;
    if (fault.earlier == Earlier::LinkedFile) {
        PutContent(path, earlier);
        ASSERT_EQ(::link(NativeName(path).constData(), NativeName(other).constData()), 0);
        namesBefore = {"other.bmp", PictureNameOnDisk};
    }

    QStringList options{
        QStringLiteral("-e"), QStringLiteral("trace=%1").arg(QLatin1StringView(fault.calls)),
        QStringLiteral("-e"),
        QStringLiteral("inject=%1:%2")
            .arg(QLatin1StringView(fault.calls), QLatin1StringView(fault.injection))};
    if (fault.onPathOnly)
        options << QStringLiteral("-P") << path;
    const Traced saved = SaveTraced(options, path, EncodeBitmapFile(Picture()),
                                    folder.filePath(QStringLiteral("trace")));
    // The trace lies in the folder; it is no file of the save's.
    QFile::remove(folder.filePath(QStringLiteral("trace")));

    ASSERT_NE(saved.trace.find("(INJECTED)"), std::string::npos) << "the fault was not met";
    EXPECT_EQ(saved.exitCode, 1);
    EXPECT_EQ(saved.failure, SystemMessages::StreamWriteError.toStdString());
    if (fault.earlier == Earlier::LinkedFile) {
        EXPECT_EQ(ContentOf(path), BytesOf(earlier));
        EXPECT_EQ(ContentOf(other), BytesOf(earlier));
    }
    EXPECT_EQ(NamesIn(folder.path()), namesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultsWhileSaving,
    testing::Values(FaultCase{"NewFileRenamedForLackOfRoom", "rename,renameat,renameat2",
                              "error=ENOSPC", Earlier::None, false},
                    FaultCase{"NewFileRenamedOverQuota", "rename,renameat,renameat2",
                              "error=EDQUOT", Earlier::None, false},
                    // The third part of the new bytes is refused; the put-back that follows is not.
                    FaultCase{"InPlaceWriteOverQuota", "pwrite64", "error=EDQUOT:when=3",
                              Earlier::LinkedFile},
                    FaultCase{"InPlaceWriteOnADiskFilledMeanwhile", "pwrite64",
                              "error=ENOSPC:when=3", Earlier::LinkedFile},
                    FaultCase{"InPlaceWriteMeetsADeviceError", "pwrite64", "error=EIO:when=3",
                              Earlier::LinkedFile},
                    FaultCase{"InPlaceWritePastASizeLimit", "pwrite64", "error=EFBIG:when=3",
                              Earlier::LinkedFile},
                    FaultCase{"InPlaceFlushMeetsADeviceError", "fsync", "error=EIO:when=1",
                              Earlier::LinkedFile},
                    FaultCase{"InPlaceReservationOverQuota", "fallocate", "error=EDQUOT:when=1",
                              Earlier::LinkedFile}),
    [](const auto& info) { return std::string(info.param.name); });

// Without /proc an unnamed file can be named only through linkat's AT_EMPTY_PATH, which kernels
// before 6.10 refuse to ordinary users (ENOENT). The save then makes its new file under a hidden
// name from the start. /proc is covered by an empty tmpfs in a namespace of the saving program's
// own; strace, outside it, refuses every linkat as such a kernel would.
TEST(SavingWithoutProc, MakesTheNewFileUnderAHiddenNameAndLeavesNothingBeside) {
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reads the process's own maps from /proc as the program starts.
    GTEST_SKIP() << "SKIPPED: a program under AddressSanitizer cannot start without /proc";
#endif
    if (const auto unusable = StraceUnusable())
        GTEST_SKIP() << "SKIPPED: " << *unusable;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pictures = folder.filePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkdir(pictures));
    const Bytes pictureFile = EncodeBitmapFile(Picture());
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing" : "new file");
        const QString path = pictures + QStringLiteral("/立体視.bmp");
        if (replacing)
            PutContent(path, "earlier picture");
        const Traced saved = SaveTraced(
            {QStringLiteral("-e"), QStringLiteral("trace=linkat"), QStringLiteral("-e"),
             QStringLiteral("inject=linkat:error=ENOENT")},
            path, pictureFile, folder.filePath(QStringLiteral("trace")),
            {QStringLiteral("unshare"), QStringLiteral("--user"), QStringLiteral("--map-root-user"),
             QStringLiteral("--mount"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
             QStringLiteral("mount -t tmpfs none /proc && exec \"$@\""), QStringLiteral("sh")});
        if (saved.failure.find("mount") != std::string::npos)
            GTEST_SKIP() << "SKIPPED: no namespace of its own here: " << saved.failure;
        EXPECT_EQ(saved.exitCode, 0) << saved.failure;
        EXPECT_EQ(ContentOf(path), pictureFile);
        EXPECT_EQ(NamesIn(pictures), std::vector<std::string>{PictureNameOnDisk});
    }
}

} // namespace
