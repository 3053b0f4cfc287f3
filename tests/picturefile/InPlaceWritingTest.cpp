// A file written in place is written over and then cut to the new length, so that nothing of a
// longer old content stays behind the new one. One that the new bytes cannot fit is left as it
// was, byte for byte. The fault is a real one: a file size limit (prlimit) below the new length,
// on a file with a second name so that it is written in place.

#include "BitmapFileEncoder.h"
#include "FileTesting.h"
#include "SystemMessages.h"
#include "WriteBitmapFile.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <unistd.h>

namespace {

constexpr qint64 SizeLimit = 500'000;

TEST(WritingInPlace, AFileLongerThanThePictureHoldsExactlyThePictureAfterwards) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("立体視.bmp"));
    const QString other = folder.filePath(QStringLiteral("other.bmp"));
    PutContent(path, QByteArray(1'200'000, 'e'));
    ASSERT_EQ(::link(NativeName(path).constData(), NativeName(other).constData()), 0);
    const TBitmap picture = Picture();
    WriteBitmapFile(picture, path);
    EXPECT_EQ(ContentOf(path), EncodeBitmapFile(picture));
    EXPECT_EQ(ContentOf(other), EncodeBitmapFile(picture));
}

TEST(WritingInPlace, AFileSizeLimitBelowTheNewLengthLeavesTheOldFileWhole) {
    const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
    if (prlimit.isEmpty())
        GTEST_SKIP() << "SKIPPED: prlimit is missing (package util-linux)";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("立体視.bmp"));
    const QString other = folder.filePath(QStringLiteral("other.bmp"));
    // Shorter than the limit, so that only the new length passes it.
    const QByteArray earlier(300'000, 'e');
    PutContent(path, earlier);
    ASSERT_EQ(::link(NativeName(path).constData(), NativeName(other).constData()), 0);
    const Bytes pictureFile = EncodeBitmapFile(Picture());
    ASSERT_GT(pictureFile.size(), static_cast<std::size_t>(SizeLimit));

    // Past the limit a write fails with EFBIG; the signal the kernel sends then is ignored, as the
    // shell's trap leaves it for the saving program.
    QProcess saver;
    saver.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("trap '' XFSZ && exec \"$@\""),
                 QStringLiteral("sh"), prlimit, QStringLiteral("--fsize=%1").arg(SizeLimit),
                 QStringLiteral(SAVE_BYTES_PROGRAM), path});
    saver.write(reinterpret_cast<const char*>(pictureFile.data()),
                static_cast<qint64>(pictureFile.size()));
    saver.closeWriteChannel();
    ASSERT_TRUE(saver.waitForFinished(60'000));
    EXPECT_EQ(saver.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(saver.exitCode(), 1);
    EXPECT_EQ(saver.readAllStandardError().toStdString(),
              SystemMessages::StreamWriteError.toStdString());

    EXPECT_EQ(ContentOf(path), BytesOf(earlier));
    EXPECT_EQ(ContentOf(other), BytesOf(earlier));
    EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"other.bmp", PictureNameOnDisk}));
}

} // namespace
