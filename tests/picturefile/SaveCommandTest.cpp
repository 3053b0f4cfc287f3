/*
 * Tests SaveCommand against a real owner window holding the picture, the save dialog and a close
 * button, with ModalScript answering each modal window in the order its steps were queued. The
 * global PictureDrawn decides whether a save can happen at all. Each test checks the temporary
 * folder for what was written: nothing when no run happened or the dialog was cancelled, and the
 * encoded picture under a confirmed name.
 */
#include "SaveCommand.h"

#include "BitmapFileEncoder.h"
#include "ModalScript.h"
#include "QStringPrinting.h"
#include "StereogramRun.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An unopenable file yields an empty vector, so a missing file never equals non-empty expected
// bytes.
std::vector<std::uint8_t> ContentOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = file.readAll();
    return {content.begin(), content.end()};
}

class SaveCommandTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        owner_.resize(300, 200);
        Image2.setGeometry(0, 0, 47, 33);
        TCanvas& canvas = Image2.Canvas();
        canvas.Brush.Color = ColourFromRgb(200, 30, 90);
        canvas.Ellipse(3, 4, 40, 20);
        owner_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner_));
        // The dialog starts in the temporary folder, so a bare confirmed name lands there.
        SaveDialog1.FileName = folder_.filePath(QStringLiteral("立体視.bmp"));
    }
    void TearDown() override {
        // PictureDrawn is global; resetting it keeps one test's value from leaking into the next.
        PictureDrawn = false;
        EXPECT_TRUE(steps_.AllAnswered()) << "a window did not open";
    }

    QWidget owner_;
    TImage Image2{&owner_};
    TSaveDialog SaveDialog1{&owner_};
    QPushButton closeButton_{QStringLiteral("閉じる(&C)"), &owner_};
    ModalScript steps_;
    QTemporaryDir folder_;
};

TEST_F(SaveCommandTest, BeforeAnyRunHasStartedNothingOpensAndNothingIsWritten) {
    PictureDrawn = false;
    // A dialog opens synchronously: one opened here would have been met, and failed the test,
    // before SaveCommand returned.
    SaveCommand(SaveDialog1, Image2, closeButton_);
    EXPECT_TRUE(QDir(folder_.path()).isEmpty());
}

TEST_F(SaveCommandTest, AConfirmedNameGetsThePictureAndACancelWritesNothing) {
    PictureDrawn = true;
    steps_.Then([](QWidget& window) { qobject_cast<QDialog*>(&window)->reject(); });
    SaveCommand(SaveDialog1, Image2, closeButton_);
    EXPECT_TRUE(QDir(folder_.path()).isEmpty());

    steps_.Then(ConfirmFileName(QStringLiteral("picture.png")));
    SaveCommand(SaveDialog1, Image2, closeButton_);
    EXPECT_EQ(ContentOf(folder_.filePath(QStringLiteral("picture.png"))),
              EncodeBitmapFile(*Image2.Picture()));
}

} // namespace
