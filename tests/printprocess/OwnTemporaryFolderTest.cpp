// The print process's removal of its temporary folder, on real folders and links: the folder the
// window's side made goes with everything in it; a link is removed and never followed; a folder
// without its marks, or one that took its name later, is left as it is.

#include "OwnTemporaryFolder.h"

#include "PrintProcessFolder.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool Exists(const QByteArray& path) {
    struct stat status;
    return lstat(path.constData(), &status) == 0;
}

// A step of a case's set-up, which must work for the case to mean anything.
void Succeeds(int result) {
    EXPECT_EQ(result, 0) << std::strerror(errno);
}

void WriteFile(const QByteArray& path) {
    QFile file(QString::fromLocal8Bit(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept");
}

// A scratch folder of the test's own: the temporary folder the print process's folder is made
// in, and beside it a folder of the user's with a file, which links in that folder point to.
struct Scratch {
    QTemporaryDir root;
    QByteArray temporary = QFile::encodeName(root.path()) + "/tmp";
    QByteArray outside = QFile::encodeName(root.path()) + "/outside";
    QByteArray outsideFile = outside + "/file";

    Scratch() {
        Succeeds(mkdir(temporary.constData(), 0700));
        Succeeds(mkdir(outside.constData(), 0700));
        WriteFile(outsideFile);
    }
};

struct FolderCase {
    const char* name;
    // Makes what TMPDIR names; its path.
    std::function<QByteArray(Scratch&)> make;
    // Changes the folder between the start and the removal.
    std::function<void(Scratch&, const QByteArray& path)> meanwhile;
    bool removed;
};

QByteArray PrintProcessFolder(Scratch& scratch) {
    const QByteArray folder = MakePrintProcessFolder(scratch.temporary);
    EXPECT_FALSE(folder.isEmpty());
    return folder;
}

const FolderCase FolderCases[] = {
    {"TheFolderGoesWithWhatItHolds",
     [](Scratch& scratch) {
         const QByteArray folder = PrintProcessFolder(scratch);
         WriteFile(folder + "/file");
         Succeeds(mkdir((folder + "/inner").constData(), 0700));
         WriteFile(folder + "/inner/file");
         Succeeds(symlink(scratch.outside.constData(), (folder + "/to-folder").constData()));
         Succeeds(
             symlink(scratch.outsideFile.constData(), (folder + "/inner/to-file").constData()));
         return folder;
     },
     {},
     true},
    {"ALinkInItsPlaceIsNotFollowed",
     [](Scratch& scratch) {
         const QByteArray target = PrintProcessFolder(scratch);
         const QByteArray link = scratch.temporary + "/nubireka-print-Ab12Cd";
         Succeeds(symlink(target.constData(), link.constData()));
         return link;
     },
     {},
     false},
    {"AFolderOfAnotherName",
     [](Scratch& scratch) {
         const QByteArray folder = scratch.temporary + "/nubireka-printer";
         Succeeds(mkdir(folder.constData(), 0700));
         return folder;
     },
     {},
     false},
    {"AFolderOthersMayEnter",
     [](Scratch& scratch) {
         const QByteArray folder = PrintProcessFolder(scratch);
         Succeeds(chmod(folder.constData(), 0755));
         return folder;
     },
     {},
     false},
    {"AFolderThatTookItsNameLater", PrintProcessFolder,
     [](Scratch& scratch, const QByteArray& path) {
         Succeeds(rename(path.constData(), (scratch.temporary + "/moved").constData()));
         Succeeds(mkdir(path.constData(), 0700));
     },
     false},
    {"ALinkThatTookItsNameLater", PrintProcessFolder,
     [](Scratch& scratch, const QByteArray& path) {
         Succeeds(rmdir(path.constData()));
         Succeeds(symlink(scratch.outside.constData(), path.constData()));
     },
     false},
};

class OwnTemporaryFolderTest : public testing::TestWithParam<FolderCase> {};

TEST_P(OwnTemporaryFolderTest, RemovesOnlyTheFolderItWasGiven) {
    const FolderCase& folderCase = GetParam();
    Scratch scratch;
    ASSERT_TRUE(scratch.root.isValid());
    const QByteArray path = folderCase.make(scratch);
    const OwnTemporaryFolder folder(path);
    if (folderCase.meanwhile)
        folderCase.meanwhile(scratch, path);
    folder.Remove();
    EXPECT_EQ(!Exists(path), folderCase.removed);
    EXPECT_TRUE(Exists(scratch.outsideFile));
    EXPECT_TRUE(Exists(scratch.temporary));
}

// A TMPDIR that names nothing, or nothing made for a print process, is not held.
TEST(OwnTemporaryFolderTest, HoldsNothingButAPrintProcessFolder) {
    Scratch scratch;
    EXPECT_FALSE(OwnTemporaryFolder(QByteArray()).Held());
    EXPECT_FALSE(OwnTemporaryFolder(scratch.temporary).Held());
    EXPECT_FALSE(OwnTemporaryFolder(scratch.temporary + "/nubireka-print-Ab12Cd").Held());
    EXPECT_TRUE(OwnTemporaryFolder(PrintProcessFolder(scratch)).Held());
}

INSTANTIATE_TEST_SUITE_P(Folders, OwnTemporaryFolderTest, testing::ValuesIn(FolderCases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
