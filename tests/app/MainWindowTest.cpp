/*
 * Tests of the main window against the layout expected at 96 pixels per inch: its place, caption,
 * controls and fonts, the application font left as it was, the blank start, scrolling, drawing,
 * the progress bar and closing. Each test builds its own MainWindow, which shows the form and
 * waits for it to become active. Drawing tests press the pattern button before the draw button,
 * then read the global flags PatternAccepted and PictureDrawn beside the form's widgets.
 */
#include "ExpectedLayout.h"
#include "MainWindowFixture.h"
#include "PatternCheck.h"
#include "StereogramRun.h"
#include "SurfaceTesting.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The window on a screen of 96 pixels per inch, on which nothing of the layout is scaled.
const ExpectedScreen& DesignedScreen() {
    // Each rectangle compared against this screen is in the client area's coordinates, since every
    // control checked is a child of ClientArea.
    return ExpectedLayout::Get().Screen(96);
}

TEST(MainWindow, StandsAtItsPlaceWithItsCaptionAndEveryControl) {
    MainWindow window;
    TForm1& form = *window.form;
    const ExpectedLayout& expected = ExpectedLayout::Get();
    const ExpectedScreen& screen = DesignedScreen();
    // The global Form1 must point at the window just built, not merely at some TForm1.
    EXPECT_EQ(Form1, &form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ヌビレカ"));
    // frameGeometry takes in the title bar and borders, so the place and size are those of the
    // whole window as the screen shows it.
    EXPECT_EQ(form.frameGeometry().topLeft(), expected.windowPosition);
    EXPECT_EQ(form.frameGeometry().size(), expected.windowOuterSize);
    EXPECT_FALSE(form.horizontalScrollBar()->isVisible());

    // Each entry pairs a control with the name its expected rectangle is looked up by, and with a
    // caption that is compared only when the control is a push button.
    const std::tuple<QWidget*, QString, QString> controls[] = {
        {form.Image1, QStringLiteral("Image1"), {}},
        {form.Image2, QStringLiteral("Image2"), {}},
        {form.Edit1, QStringLiteral("Edit1"), QStringLiteral("ﾊﾟﾀｰﾝ入力")},
        {form.Button1, QStringLiteral("Button1"), QStringLiteral("ﾊﾟﾀｰﾝ文字確認 (&A)")},
        {form.Button2, QStringLiteral("Button2"), QStringLiteral("描　画 (&D)")},
        {form.ProgressBar1, QStringLiteral("ProgressBar1"), {}},
        {form.Button3, QStringLiteral("Button3"), QStringLiteral("印　刷 (&P)")},
        {form.Button4, QStringLiteral("Button4"), QStringLiteral("閉じる (&C)")},
        {form.Button5, QStringLiteral("Button5"), QStringLiteral("名前を付けて保存(&S)")},
    };
    for (const auto& [control, name, caption] : controls) {
        EXPECT_EQ(control->parentWidget(), form.ClientArea());
        EXPECT_EQ(control->geometry(), screen.Control(name)) << name.toStdString();
        // qobject_cast gives null for the images, the edit box and the progress bar, so Edit1's
        // listed caption is never compared.
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            EXPECT_EQ(button->text(), caption);
        }
    }
    EXPECT_EQ(form.Label1->text(), QStringLiteral("ﾊﾟﾀｰﾝ文字編集窓"));
    EXPECT_EQ(form.Label1->pos(), screen.labelPlace);
    // geometry().right() is the label's last pixel column, x plus width minus one, so the label
    // may touch the box but not overlap it.
    EXPECT_LT(form.Label1->geometry().right(), form.Edit1->x())
        << "the label ends before the pattern box";
    // The faces as this platform has them: the stand-ins for ＭＳ ゴシック and ＭＳ Ｐゴシック.
    EXPECT_EQ(QFontInfo(form.Edit1->font()).family(), QStringLiteral("IPAGothic"));
    EXPECT_EQ(form.Edit1->font().pixelSize(), screen.editFontPixels);
    EXPECT_EQ(QFontInfo(form.Button1->font()).family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(QFontInfo(form.Label1->font()).family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(form.Button1->font().pixelSize(), screen.windowFontPixels);
    EXPECT_EQ(form.Label1->font().pixelSize(), screen.labelFontPixels);
    EXPECT_EQ(form.Edit1->maxLength(), 32767);
}

// The pattern box is built while the application's font is its own; the failure box and Qt's
// dialogs go on showing the application's font.
TEST(MainWindow, LeavesTheApplicationsFontAsItWas) {
    const QFont before = QGuiApplication::font();
    MainWindow window;
    EXPECT_EQ(QGuiApplication::font(), before);
    // The pattern box's font differs from the application's, so the check above would catch the
    // box's font leaking into the application.
    EXPECT_NE(QGuiApplication::font(), window.form->Edit1->font());
}

TEST(MainWindow, StartsWithABlankPatternSurfaceAndNoPictureYet) {
    MainWindow window;
    TForm1& form = *window.form;
    EXPECT_TRUE(form.ProgressBar1->isHidden());
    EXPECT_TRUE(form.Image1->Visible());
    EXPECT_TRUE(form.Image2->Visible());
    EXPECT_EQ(form.Image2->Picture(), nullptr);
    ASSERT_NE(form.Image1->Picture(), nullptr);
    // The predicate ignores the coordinates and asks for white at every pixel of the surface.
    EXPECT_TRUE(EveryPixelIs(*form.Image1->Picture(), [](int, int) { return clWhite; }));
    const TFont& font = form.Image1->Canvas().Font;
    EXPECT_EQ(font.Name, QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(font.Style, TFontStyles(TFontStyle::fsBold));
    EXPECT_FALSE(PatternAccepted);
    EXPECT_FALSE(PictureDrawn);
    // Image2 lies above Image1, the progress bar above both.
    const auto& stack = form.ClientArea()->children();
    // Qt paints siblings in the order of children(), later ones over earlier, so index order is
    // stacking order.
    EXPECT_LT(stack.indexOf(form.Image1), stack.indexOf(form.Image2));
    EXPECT_LT(stack.indexOf(form.Image2), stack.indexOf(form.ProgressBar1));
    // The screen shows white where the images lie.
    const QRect imageArea = DesignedScreen().Control(QStringLiteral("Image1"));
    const QImage shown = form.ClientArea()->grab(imageArea).toImage();
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(imageArea.width() - 1, imageArea.height() - 1), qRgb(255, 255, 255));
}

TEST(MainWindow, ScrollsWhenTheControlsReachBeyondTheClientArea) {
    MainWindow window;
    window.form->resize(400, 300);
    // Processing events lets the resize reach the scroll area before its bars are read.
    QApplication::processEvents();
    EXPECT_TRUE(window.form->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(window.form->verticalScrollBar()->isVisible());
    // Image1 keeps its designed rectangle: a small window scrolls, it does not shrink the layout.
    EXPECT_EQ(window.form->Image1->geometry(), DesignedScreen().Control(QStringLiteral("Image1")));
}

TEST(MainWindow, DrawsAndPreviewsThroughItsButtons) {
    MainWindow window;
    TForm1& form = *window.form;
    form.Edit1->setText(QStringLiteral("あい"));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_TRUE(PatternAccepted);
    // More than 10000 black pixels show that the pattern text was drawn on the surface.
    EXPECT_GT(CountPixels(*form.Image1->Picture(), clBlack), 10000);
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    EXPECT_TRUE(PictureDrawn);
    QApplication::processEvents();
    // After drawing, the finished picture in Image2 is what shows, and the progress bar is hidden
    // again.
    EXPECT_TRUE(form.Image1->isHidden());
    EXPECT_FALSE(form.Image2->isHidden());
    EXPECT_TRUE(form.ProgressBar1->isHidden());
}

// The window's bar reports every position of a run, in order, out of the run's maximum.
TEST(MainWindow, TheProgressBarCountsEveryCycle) {
    MainWindow window;
    TForm1& form = *window.form;
    std::vector<int> positions;
    QObject::connect(form.ProgressBar1, &TProgressBar::valueChanged,
                     [&positions](int value) { positions.push_back(value); });
    form.Edit1->setText(QStringLiteral("あい"));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    // Exactly 4000 changes, from 0 to 3999: the maximum, 4000, is never reported as a position.
    ASSERT_EQ(positions.size(), size_t{4000});
    for (int position = 0; position < 4000; ++position)
        ASSERT_EQ(positions[static_cast<size_t>(position)], position);
    EXPECT_EQ(form.ProgressBar1->maximum(), 4000);
    EXPECT_EQ(form.ProgressBar1->minimum(), 0);
}

TEST(MainWindow, TheCloseButtonClosesTheWindow) {
    MainWindow window;
    QTest::mouseClick(window.form->Button4, Qt::LeftButton);
    EXPECT_FALSE(window.form->isVisible());
}

} // namespace
