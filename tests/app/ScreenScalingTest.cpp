// The main window as it is built on the screen the test runs on: 96, 120 or 144 pixels per inch
// (see CMakeLists.txt). The window font, here IPAPGothic, measures 13, 16 and 20 pixels high at
// 12, 15 and 18 pixels: the layout grows by 16/13 at 120 and by 20/13 at 144.

#include "ScreenMetrics.h"
#include "TForm1.h"

#include <QFontMetrics>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct ScreenLayout {
    int pixelsPerInch;
    int windowFontPixels;
    int labelFontPixels;
    int editFontPixels;
    QRect image, label, edit, button1, button2, progressBar, button3, button4, button5;
};

// Every control's edges scaled and rounded; Edit1's height is its font's and its border's.
const std::vector<ScreenLayout> Layouts = {
    {96,
     12,
     12,
     15,
     {16, 40, 737, 457},
     {560, 8, 92, 12},
     {656, 8, 81, 23},
     {408, 8, 113, 25},
     {320, 8, 81, 25},
     {16, 48, 737, 17},
     {232, 8, 81, 25},
     {16, 8, 81, 25},
     {104, 8, 121, 25}},
    {120,
     15,
     15,
     18,
     {20, 49, 907, 563},
     {689, 10, 113, 15},
     {807, 10, 100, 26},
     {502, 10, 139, 31},
     {394, 10, 100, 31},
     {20, 59, 907, 21},
     {286, 10, 99, 31},
     {20, 10, 99, 31},
     {128, 10, 149, 31}},
    {144,
     18,
     18,
     23,
     {25, 62, 1133, 703},
     {862, 12, 141, 19},
     {1009, 12, 125, 31},
     {628, 12, 174, 39},
     {492, 12, 125, 39},
     {25, 74, 1133, 26},
     {357, 12, 125, 39},
     {25, 12, 124, 39},
     {160, 12, 186, 39}},
};

const ScreenLayout* LayoutForThisScreen() {
    for (const ScreenLayout& layout : Layouts)
        if (layout.pixelsPerInch == ScreenPixelsPerInch())
            return &layout;
    return nullptr;
}

class ScreenScaling : public testing::Test {
protected:
    void SetUp() override {
        layout = LayoutForThisScreen();
        ASSERT_NE(layout, nullptr) << "no layout for " << ScreenPixelsPerInch() << " ppi";
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    const ScreenLayout* layout = nullptr;
    TForm1 form{qApp};
};

TEST_F(ScreenScaling, EveryControlStandsWhereTheScaledLayoutPutsIt) {
    const std::pair<QWidget*, QRect> places[] = {
        {form.Image1, layout->image},    {form.Image2, layout->image},
        {form.Edit1, layout->edit},      {form.Button1, layout->button1},
        {form.Button2, layout->button2}, {form.ProgressBar1, layout->progressBar},
        {form.Button3, layout->button3}, {form.Button4, layout->button4},
        {form.Button5, layout->button5},
    };
    for (const auto& [control, place] : places)
        EXPECT_EQ(control->geometry(), place) << control->metaObject()->className();
    // The label sizes itself to its text from its place and ends before the pattern box.
    EXPECT_EQ(form.Label1->pos(), layout->label.topLeft());
    EXPECT_LT(form.Label1->geometry().right(), form.Edit1->x());
    // The window keeps its outer size; whatever no longer fits is reached by scrolling.
    EXPECT_EQ(form.frameGeometry().size(), QSize(776, 539));
    EXPECT_EQ(form.Image1->Picture()->Width(), layout->image.width());
    EXPECT_EQ(form.Image1->Picture()->Height(), layout->image.height());
}

TEST_F(ScreenScaling, OnlyTheWindowFontFollowsThePixelsPerInch) {
    EXPECT_EQ(form.Button1->font().pixelSize(), layout->windowFontPixels);
    EXPECT_EQ(form.Label1->font().pixelSize(), layout->labelFontPixels);
    EXPECT_EQ(form.Edit1->font().pixelSize(), layout->editFontPixels);
    EXPECT_EQ(form.Edit1->font().family(), QStringLiteral("ＭＳ ゴシック"));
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
