/*
 * Checks that TImage makes its drawing surface lazily on the first Canvas() call, white and sized
 * to the widget. Its canvas keeps pen, brush and font settings across operations and while hidden,
 * and SetVisible takes effect only when events run or ApplyPendingDisplay is called.
 */
#include "TImage.h"

#include "SurfaceTesting.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

TEST(TImage, MakesAWhiteSurfaceOfItsOwnSizeOnFirstAccess) {
    TImage image;
    image.setGeometry(16, 40, 737, 457);
    EXPECT_EQ(image.Picture(), nullptr);
    TCanvas& canvas = image.Canvas();
    ASSERT_NE(image.Picture(), nullptr);
    EXPECT_EQ(image.Picture()->Width(), 737);
    EXPECT_EQ(image.Picture()->Height(), 457);
    EXPECT_TRUE(EveryPixelIs(*image.Picture(), [](int, int) { return clWhite; }));
    EXPECT_EQ(&image.Canvas(), &canvas);
    EXPECT_EQ(canvas.Pen.Color, clBlack);
    EXPECT_EQ(canvas.Brush.Color, clWhite);
    EXPECT_EQ(canvas.Font.Name, QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(canvas.Font.Height, -12);
    EXPECT_EQ(canvas.Font.Style, TFontStyles());
}

TEST(TImage, DrawingStateStaysBetweenOperationsAndThroughHiding) {
    TImage image;
    image.resize(20, 10);
    image.Canvas().Pen.Color = 0x0000FF;
    image.SetVisible(false);
    image.Canvas().Rectangle(0, 0, 2, 2);
    EXPECT_EQ(image.Canvas().Pen.Color, 0x0000FFu);
    EXPECT_EQ(image.Picture()->Pixel(1, 1), 0x0000FFu);
}

TEST(TImage, ShowsAndHidesOnlyWhenTheEventLoopRuns) {
    QWidget window;
    auto* image = new TImage(&window);
    window.show();
    image->SetVisible(false);
    EXPECT_FALSE(image->Visible());
    // Visible() reports the requested state at once, while the widget itself stays shown until
    // events are processed.
    EXPECT_FALSE(image->isHidden()) << "hidden before the command returned";
    QCoreApplication::processEvents();
    EXPECT_TRUE(image->isHidden());
    image->SetVisible(true);
    // Applies the pending show without running the event loop.
    image->ApplyPendingDisplay();
    EXPECT_FALSE(image->isHidden());
}

} // namespace
