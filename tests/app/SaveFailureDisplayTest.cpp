// The save command inside the click guard: a file that cannot be made is reported in the failure
// box, and the picture, the drawn state and the remembered name stay.

#include "BitmapFileEncoder.h"
#include "FailureGuard.h"
#include "ModalScript.h"
#include "SaveCommand.h"
#include "StereogramRun.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(SaveFailureDisplay, AFileThatCannotBeMadeIsShownWithAFullStopAndChangesNothing) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QWidget owner;
    owner.resize(300, 200);
    TImage Image2(&owner);
    Image2.setGeometry(0, 0, 47, 33);
    Image2.Canvas().Brush.Color = ColourFromRgb(200, 30, 90);
    Image2.Canvas().Ellipse(3, 4, 40, 20);
    TSaveDialog SaveDialog1(&owner);
    QPushButton closeButton(QStringLiteral("閉じる(&C)"), &owner);
    SaveDialog1.FileName = folder.filePath(QStringLiteral("立体視.bmp"));
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    // The global flag is set as after drawing and cleared right after the command, so later tests
    // start with it false.
    PictureDrawn = true;
    const std::vector<std::uint8_t> pictureBefore = EncodeBitmapFile(*Image2.Picture());

    // The subfolder "missing" is never made, so no file can be created at this path.
    const QString path = folder.filePath(QStringLiteral("missing/picture.bmp"));
    ShownMessageBox shown;
    // Answers are used in order: the file dialog gets this path, then the failure box's text is
    // kept in shown.
    ModalScript answers({ConfirmFileName(path), ConfirmMessageBox(shown)});
    // Guarded returns a callable that is invoked at once, so the command's failure passes through
    // the click guard.
    Guarded([&] { SaveCommand(SaveDialog1, Image2, closeButton); })();
    const bool drawnAfter = PictureDrawn;
    PictureDrawn = false;

    EXPECT_TRUE(answers.AllAnswered()) << "met: " << answers.Met().join(' ').toStdString();
    EXPECT_EQ(shown.text.toStdString(),
              QStringLiteral("ファイル %1 を作成できません.").arg(path).toStdString());
    EXPECT_TRUE(drawnAfter);
    EXPECT_EQ(SaveDialog1.FileName.toStdString(), path.toStdString());
    EXPECT_EQ(EncodeBitmapFile(*Image2.Picture()), pictureBefore);
    // The folder stays empty: neither the subfolder nor a partial file was made.
    EXPECT_TRUE(
        QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

} // namespace
