#include "MainWindowFixture.h"
#include "PatternCheck.h"
#include "StereogramRun.h"
#include "SurfaceTesting.h"

#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

TEST(MainWindow, StandsAtItsPlaceWithItsCaptionAndEveryControl) {
    MainWindow window;
    TForm1& form = *window.form;
    EXPECT_EQ(Form1, &form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ヌビレカ"));
    EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(3, 30));
    EXPECT_EQ(form.frameGeometry().size(), QSize(776, 539));
    EXPECT_FALSE(form.horizontalScrollBar()->isVisible());

    const std::tuple<QWidget*, QRect, QString> controls[] = {
        {form.Image1, {16, 40, 737, 457}, {}},
        {form.Image2, {16, 40, 737, 457}, {}},
        {form.Edit1, {656, 8, 81, 23}, QStringLiteral("ﾊﾟﾀｰﾝ入力")},
        {form.Button1, {408, 8, 113, 25}, QStringLiteral("ﾊﾟﾀｰﾝ文字確認 (&A)")},
        {form.Button2, {320, 8, 81, 25}, QStringLiteral("描　画 (&D)")},
        {form.ProgressBar1, {16, 48, 737, 17}, {}},
        {form.Button3, {232, 8, 81, 25}, QStringLiteral("印　刷 (&P)")},
        {form.Button4, {16, 8, 81, 25}, QStringLiteral("閉じる (&C)")},
        {form.Button5, {104, 8, 121, 25}, QStringLiteral("名前を付けて保存(&S)")},
    };
    for (const auto& [control, geometry, caption] : controls) {
        EXPECT_EQ(control->parentWidget(), form.ClientArea());
        EXPECT_EQ(control->geometry(), geometry) << caption.toStdString();
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            EXPECT_EQ(button->text(), caption);
        }
    }
    EXPECT_EQ(form.Label1->text(), QStringLiteral("ﾊﾟﾀｰﾝ文字編集窓"));
    EXPECT_EQ(form.Label1->pos(), QPoint(560, 8));
    EXPECT_LE(form.Label1->geometry().right(), 655) << "the label ends before the pattern box";
    EXPECT_EQ(form.Edit1->font().family(), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(form.Edit1->font().pixelSize(), 15);
    EXPECT_EQ(form.Button1->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(form.Button1->font().pixelSize(), 12);
    EXPECT_EQ(form.Edit1->maxLength(), 32767);
}

TEST(MainWindow, StartsWithABlankPatternSurfaceAndNoPictureYet) {
    MainWindow window;
    TForm1& form = *window.form;
    EXPECT_TRUE(form.ProgressBar1->isHidden());
    EXPECT_TRUE(form.Image1->Visible());
    EXPECT_TRUE(form.Image2->Visible());
    EXPECT_EQ(form.Image2->Picture(), nullptr);
    ASSERT_NE(form.Image1->Picture(), nullptr);
    EXPECT_TRUE(EveryPixelIs(*form.Image1->Picture(), [](int, int) { return clWhite; }));
    const TFont& font = form.Image1->Canvas().Font;
    EXPECT_EQ(font.Name, QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(font.Style, TFontStyles(TFontStyle::fsBold));
    EXPECT_FALSE(PatternAccepted);
    EXPECT_FALSE(PictureDrawn);
    // Image2 lies above Image1, the progress bar above both.
    const auto& stack = form.ClientArea()->children();
    EXPECT_LT(stack.indexOf(form.Image1), stack.indexOf(form.Image2));
    EXPECT_LT(stack.indexOf(form.Image2), stack.indexOf(form.ProgressBar1));
    // The screen shows white where the images lie.
    const QImage shown = form.ClientArea()->grab(QRect(16, 40, 737, 457)).toImage();
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(736, 456), qRgb(255, 255, 255));
}

TEST(MainWindow, ScrollsWhenTheControlsReachBeyondTheClientArea) {
    MainWindow window;
    window.form->resize(400, 300);
    QApplication::processEvents();
    EXPECT_TRUE(window.form->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(window.form->verticalScrollBar()->isVisible());
    EXPECT_EQ(window.form->Image1->geometry(), QRect(16, 40, 737, 457));
}

TEST(MainWindow, DrawsAndPreviewsThroughItsButtons) {
    MainWindow window;
    TForm1& form = *window.form;
    form.Edit1->setText(QStringLiteral("あい"));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_TRUE(PatternAccepted);
    EXPECT_GT(CountPixels(*form.Image1->Picture(), clBlack), 10000);
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    EXPECT_TRUE(PictureDrawn);
    QApplication::processEvents();
    EXPECT_TRUE(form.Image1->isHidden());
    EXPECT_FALSE(form.Image2->isHidden());
    EXPECT_TRUE(form.ProgressBar1->isHidden());
}

TEST(MainWindow, TheCloseButtonClosesTheWindow) {
    MainWindow window;
    QTest::mouseClick(window.form->Button4, Qt::LeftButton);
    EXPECT_FALSE(window.form->isVisible());
}

} // namespace
