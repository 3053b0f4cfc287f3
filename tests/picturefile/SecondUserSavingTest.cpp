// Saving as a second user, the way files are shared between users: root sets up folders and
// files of other users and groups, and the save runs as the unprivileged user 65534 through a
// small program started by setpriv. Without root there is no second user to act as.

#include "BitmapFileEncoder.h"
#include "FileTesting.h"
#include "SystemMessages.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr uid_t Saver = 65534;
constexpr uid_t OtherUser = 65533;
constexpr gid_t SharedGroup = 65532;

struct Saved {
    int exitCode = -1;
    std::string failure;
};

// Saves the bytes as the user Saver, in the shared group or in none.
Saved SaveAsSecondUser(const QString& path, const Bytes& bytes, bool inSharedGroup) {
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        return {-1, "setpriv is missing (package util-linux)"};
    QProcess saver;
    saver.start(setpriv,
                {QStringLiteral("--reuid=%1").arg(Saver), QStringLiteral("--regid=%1").arg(Saver),
                 inSharedGroup ? QStringLiteral("--groups=%1").arg(SharedGroup)
                               : QStringLiteral("--clear-groups"),
                 QStringLiteral(SAVE_BYTES_PROGRAM), path});
    saver.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    saver.closeWriteChannel();
    if (!saver.waitForFinished(60'000) || saver.exitStatus() != QProcess::NormalExit)
        return {-1, "the saving program did not finish: " + saver.errorString().toStdString()};
    return {saver.exitCode(), saver.readAllStandardError().toStdString()};
}

class SavingAsSecondUser : public testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "SKIPPED: needs root to act as a second user";
        ASSERT_TRUE(base_.isValid());
        // The second user may pass through to the folders made inside.
        ASSERT_EQ(::chmod(NativeName(base_.path()).constData(), 0711), 0);
    }

    // A folder and the file "立体視.bmp" in it, each with its owner, group and mode.
    QString MakeFile(mode_t folderMode, uid_t folderOwner, gid_t folderGroup, mode_t fileMode,
                     uid_t fileOwner, gid_t fileGroup) {
        const QByteArray folderName = NativeName(Folder());
        EXPECT_EQ(::mkdir(folderName.constData(), 0700), 0);
        EXPECT_EQ(::chown(folderName.constData(), folderOwner, folderGroup), 0);
        EXPECT_EQ(::chmod(folderName.constData(), folderMode), 0);
        const QString file = Folder() + QStringLiteral("/立体視.bmp");
        PutContent(file, "earlier picture");
        EXPECT_EQ(::chown(NativeName(file).constData(), fileOwner, fileGroup), 0);
        EXPECT_EQ(::chmod(NativeName(file).constData(), fileMode), 0);
        return file;
    }
    QString Folder() const { return base_.filePath(QStringLiteral("shared")); }

    const Bytes pictureFile_ = EncodeBitmapFile(Picture());

private:
    QTemporaryDir base_;
};

struct SecondUserCase {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner;
    gid_t folderGroup;
    mode_t fileMode;
    uid_t fileOwner;
    gid_t fileGroup;
    bool inSharedGroup;
    // A new file took the old one's place; otherwise the old one was written.
    bool replaced;
};

void PrintTo(const SecondUserCase& test, std::ostream* out) {
    *out << test.name;
}

class WritableFiles : public SavingAsSecondUser,
                      public testing::WithParamInterface<SecondUserCase> {};

TEST_P(WritableFiles, GetTheNewPictureAndKeepOwnerGroupAndMode) {
    const SecondUserCase& test = GetParam();
    const QString file = MakeFile(test.folderMode, test.folderOwner, test.folderGroup,
                                  test.fileMode, test.fileOwner, test.fileGroup);
    const struct stat before = StatusOf(file);

    const Saved saved = SaveAsSecondUser(file, pictureFile_, test.inSharedGroup);
    EXPECT_EQ(saved.exitCode, 0) << saved.failure;
    EXPECT_EQ(saved.failure, "");

    const struct stat after = StatusOf(file);
    EXPECT_EQ(ContentOf(file), pictureFile_);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino != before.st_ino, test.replaced);
    EXPECT_EQ(NamesIn(Folder()), std::vector<std::string>{PictureNameOnDisk});
}

INSTANTIATE_TEST_SUITE_P(
    OwnersAndFolders, WritableFiles,
    testing::Values(SecondUserCase{"OwnFileInAnOwnFolder", 0755, Saver, Saver, 0644, Saver, Saver,
                                   false, true},
                    SecondUserCase{"OwnFileInAFolderOnlyRootMayWrite", 0755, 0, 0, 0644, Saver,
                                   Saver, false, false},
                    SecondUserCase{"AnotherUsersFileOpenToAllInAStickyFolder", 01777, 0, 0, 0666,
                                   OtherUser, OtherUser, false, false},
                    SecondUserCase{"AnotherUsersFileOfASharedGroup", 02775, 0, SharedGroup, 0664,
                                   OtherUser, SharedGroup, true, false},
                    SecondUserCase{"OwnSetGroupIdFileOfASharedGroup", 02775, 0, SharedGroup, 02770,
                                   Saver, SharedGroup, true, true},
                    // Written in place, which clears the set-ID bits; the owner sets them back.
                    SecondUserCase{"OwnSetIdFileInAFolderOnlyRootMayWrite", 0755, 0, 0, 06755,
                                   Saver, Saver, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavingAsSecondUser, AnotherUsersFileClosedToOthersIsRefusedInAStickyFolder) {
    const QString file = MakeFile(01777, 0, 0, 0644, OtherUser, OtherUser);
    const Saved saved = SaveAsSecondUser(file, pictureFile_, false);
    EXPECT_EQ(saved.exitCode, 1);
    EXPECT_EQ(saved.failure, SystemMessages::CannotCreateFile(file).toStdString());
    EXPECT_EQ(ContentOf(file), BytesOf("earlier picture"));
    EXPECT_EQ(NamesIn(Folder()), std::vector<std::string>{PictureNameOnDisk});
}

} // namespace
