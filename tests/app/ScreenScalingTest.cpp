// The main window as it is built on the screen the test runs on: 96, 120 or 144 pixels per inch
// (see CMakeLists.txt). The layout grows by the window font's height on the screen over 12,
// that is by 1.25 at 120 and by 1.5 at 144; the expected places come from tests/layout.json.

#include "ExpectedLayout.h"
#include "ScreenMetrics.h"
#include "TForm1.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ScreenScaling : public testing::Test {
protected:
    void SetUp() override {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    const ExpectedLayout& expected = ExpectedLayout::Get();
    const ExpectedScreen& screen = expected.Screen(ScreenPixelsPerInch());
    TForm1 form{qApp};
};

TEST_F(ScreenScaling, EveryControlStandsWhereTheScaledLayoutPutsIt) {
    const std::pair<QWidget*, QString> controls[] = {
        {form.Image1, QStringLiteral("Image1")},
        {form.Image2, QStringLiteral("Image2")},
        {form.Edit1, QStringLiteral("Edit1")},
        {form.Button1, QStringLiteral("Button1")},
        {form.Button2, QStringLiteral("Button2")},
        {form.ProgressBar1, QStringLiteral("ProgressBar1")},
        {form.Button3, QStringLiteral("Button3")},
        {form.Button4, QStringLiteral("Button4")},
        {form.Button5, QStringLiteral("Button5")},
    };
    for (const auto& [control, name] : controls)
        EXPECT_EQ(control->geometry(), screen.Control(name)) << name.toStdString();
    // The label sizes itself to its text from its place and ends before the pattern box.
    EXPECT_EQ(form.Label1->pos(), screen.labelPlace);
    EXPECT_LT(form.Label1->geometry().right(), form.Edit1->x());
    // The window keeps its outer size; whatever no longer fits is reached by scrolling.
    EXPECT_EQ(form.frameGeometry().size(), expected.windowOuterSize);
    // The surfaces, and with them the saved picture, take the image controls' scaled size.
    EXPECT_EQ(form.Image1->Picture()->Width(), screen.Control(QStringLiteral("Image1")).width());
    EXPECT_EQ(form.Image1->Picture()->Height(), screen.Control(QStringLiteral("Image1")).height());
}

TEST_F(ScreenScaling, TheWindowFontFollowsTheScreenAndTheLabelAndBoxFontsTheLayout) {
    EXPECT_EQ(form.Button1->font().pixelSize(), screen.windowFontPixels);
    EXPECT_EQ(form.Label1->font().pixelSize(), screen.labelFontPixels);
    EXPECT_EQ(form.Edit1->font().pixelSize(), screen.editFontPixels);
    EXPECT_EQ(QFontInfo(form.Edit1->font()).family(), QStringLiteral("IPAGothic"));
}

TEST_F(ScreenScaling, ThePatternBoxShowsItsWholeText) {
    // With the cursor behind the text, the text's start is still inside the box: nothing of it
    // has scrolled out of sight.
    form.Edit1->end(false);
    const int textWidth = QFontMetrics(form.Edit1->font()).horizontalAdvance(form.Edit1->text());
    const QRect cursor = form.Edit1->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_GE(cursor.center().x() - textWidth, 0) << "text " << textWidth << " wide";
    EXPECT_LE(cursor.center().x(), form.Edit1->width());
}

} // namespace
