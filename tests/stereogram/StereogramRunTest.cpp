/*
 * Runs DrawCommand on real widgets and checks it against the independent model: every recorded
 * draw, every pixel outside the two guide boxes, the steps near black pattern pixels, the progress
 * bar's positions and visibility, the refused-pattern case and repainting. RunFixture records each
 * change of the picture canvas with the run's DotX, DotY and pen colour, and each value the bar
 * reports. Its first DotsPerRun records are the chain dots and the last two are the guide dots.
 * Each run is seeded through a callback, so the model can be seeded alike.
 */
#include "StereogramRun.h"

#include "PatternCheck.h"
#include "StereogramModel.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>
#include <set>

namespace {

constexpr int Width = 737;
constexpr int Height = 457;
// There are 3999 cycles, each with two chains of eight dots: 63984 recorded draws before the two
// guide dots.
constexpr int DotsPerRun = 3999 * 16;

void SeedOne() {
    SetRandomSeed(1);
}
void SeedTwo() {
    SetRandomSeed(2);
}

// The window's image area and progress bar, with a hand-made pattern of black pixels on the
// pattern surface. Every change of the picture surface is recorded with the run's dot position
// and pen colour at that moment.
struct RunFixture {
    // Declared before the widget pointers, so it exists when they are created with it as their
    // parent.
    QWidget window;
    TImage* Image1 = new TImage(&window);
    TImage* Image2 = new TImage(&window);
    TProgressBar* ProgressBar1 = new TProgressBar(&window);
    std::vector<ModelDot> drawn;
    std::vector<int> positions;
    std::set<bool> barVisibleWhileDrawing;

    explicit RunFixture(const std::vector<std::pair<int, int>>& blackPixels = {}) {
        Image1->setGeometry(16, 40, Width, Height);
        Image2->setGeometry(16, 40, Width, Height);
        ProgressBar1->setGeometry(16, 48, Width, 17);
        ProgressBar1->setVisible(false);
        TCanvas& pattern = Image1->Canvas();
        pattern.Brush.Color = clBlack;
        for (auto [x, y] : blackPixels)
            pattern.Rectangle(x, y, x + 1, y + 1);
        TCanvas& picture = Image2->Canvas();
        // Fires on every change of the picture canvas; the dot position and pen colour read at
        // that moment belong to the draw just made.
        picture.OnChange = [this, &picture] {
            drawn.push_back({DotX, DotY, picture.Pen.Color});
            barVisibleWhileDrawing.insert(!ProgressBar1->isHidden());
        };
        QObject::connect(ProgressBar1, &TProgressBar::valueChanged,
                         [this](int value) { positions.push_back(value); });
        // The run draws only when this is set; the refused-pattern test clears it after
        // construction.
        PatternAccepted = true;
    }

    StereogramControls Controls() { return {*Image1, *Image2, *ProgressBar1}; }
    bool Black(int x, int y) const { return Image1->Picture()->Pixel(x, y) == clBlack; }
    std::vector<ModelDot> Dots() const {
        // std::min keeps the end iterator in range when a run recorded fewer draws, so the
        // comparison fails instead of reading past the end.
        return {drawn.begin(), drawn.begin() + std::min<size_t>(drawn.size(), DotsPerRun)};
    }
};

// These are the two 10×10 boxes at y 400–409, 100 pixels apart, whose pixels the guide dots may
// change.
bool InGuideBox(int x, int y) {
    return y >= 400 && y < 410 && ((x >= 300 && x < 310) || (x >= 400 && x < 410));
}

std::vector<std::pair<int, int>> Band(int left, int right) {
    std::vector<std::pair<int, int>> pixels;
    for (int y = 0; y < Height; ++y)
        for (int x = left; x < right; ++x)
            pixels.push_back({x, y});
    return pixels;
}

struct PatternCase {
    const char* name;
    std::vector<std::pair<int, int>> black;
};

class RunAgainstModel : public testing::TestWithParam<PatternCase> {};

// The whole run, draw by draw and pixel by pixel, against the model.
TEST_P(RunAgainstModel, DrawsExactlyTheModelsDotsAndPicture) {
    RunFixture run(GetParam().black);
    DrawCommand(run.Controls(), SeedOne);
    ASSERT_EQ(run.drawn.size(), size_t{DotsPerRun + 2}) << "every dot and the two guide dots";
    // The model reads the same pattern surface the run read, through Black, and is seeded with 1
    // like SeedOne.
    const auto expected = ModelDots([&](int x, int y) { return run.Black(x, y); }, 1);
    ASSERT_EQ(run.Dots(), expected);

    const auto picture = ModelPicture(expected);
    const TBitmap& drawn = *run.Image2->Picture();
    const TColor lastColour = expected.back().colour;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const TColor modelled =
                picture[static_cast<size_t>(y) * Width + static_cast<size_t>(x)];
            // Inside the guide boxes a pixel may keep the model's colour or take the guide dots'
            // last pen colour or black brush.
            if (InGuideBox(x, y))
                ASSERT_TRUE(drawn.Pixel(x, y) == modelled || drawn.Pixel(x, y) == lastColour ||
                            drawn.Pixel(x, y) == clBlack)
                    << x << ", " << y;
            else
                ASSERT_EQ(drawn.Pixel(x, y), modelled) << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, RunAgainstModel,
    testing::Values(PatternCase{"NoBlack", {}}, PatternCase{"Band", Band(300, 340)},
                    PatternCase{"RightEdge", Band(700, 737)},
                    PatternCase{"SinglePixels", {{146, 9}, {700, 346}, {500, 200}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StereogramRun, WithoutPatternEveryChainStepsExactlyOneHundred) {
    RunFixture run;
    DrawCommand(run.Controls(), SeedOne);
    const auto dots = run.Dots();
    // Chains alternate every 8 dots: even chains go right from x 0–99, and odd chains go left from
    // x 700–799.
    for (size_t chain = 0; chain < dots.size(); chain += 8) {
        const bool rightward = (chain / 8) % 2 == 0;
        ASSERT_LT(dots[chain].x, rightward ? 100 : 800);
        ASSERT_GE(dots[chain].x, rightward ? 0 : 700);
        for (size_t step = 1; step < 8; ++step) {
            ASSERT_EQ(dots[chain + step].x - dots[chain + step - 1].x, rightward ? 100 : -100);
            ASSERT_EQ(dots[chain + step].y, dots[chain].y);
            ASSERT_EQ(dots[chain + step].colour, dots[chain].colour);
        }
    }
    // Seeded with 1, the first cycle starts at (46, 9) and at (796, 346).
    EXPECT_EQ(dots[0], (ModelDot{46, 9, 0xAC15E8}));
    EXPECT_EQ(dots[8], (ModelDot{796, 346, 0xF16506}));
}

TEST(StereogramRun, ShortensAtSinglePatternPixels) {
    // The first right chain steps from 46 onto black at 146, so it lands at 142; the first left
    // chain lands at 696 with black 4 to its right, so its next step is 96.
    RunFixture run({{146, 9}, {700, 346}});
    DrawCommand(run.Controls(), SeedOne);
    const auto dots = run.Dots();
    EXPECT_EQ(dots[1].x, 142);
    EXPECT_EQ(dots[2].x, 242);
    EXPECT_EQ(dots[9].x, 696);
    EXPECT_EQ(dots[10].x, 600);
    EXPECT_EQ(dots[11].x, 500);
}

TEST(StereogramRun, NeverTestsTheStartDotOfALeftChain) {
    // Find a left chain that starts on the surface and put black 4 to the right of its start.
    const auto blank = ModelDots([](int, int) { return false; }, 1);
    // Left chains sit at offsets 8, 24, 40 and so on; a start at x 733 or beyond would put the
    // black pixel off the 737-wide surface.
    size_t chain = 8;
    while (blank[chain].x + 4 >= Width)
        chain += 16;
    const ModelDot start = blank[chain];
    RunFixture run({{start.x + 4, start.y}});
    DrawCommand(run.Controls(), SeedOne);
    const auto dots = run.Dots();
    ASSERT_EQ(dots[chain], start);
    // Had the start dot been tested, the black pixel 4 to its right would have shortened this step
    // to 96.
    EXPECT_EQ(dots[chain + 1].x, start.x - 100);
}

TEST(StereogramRun, AddsTwoGuideDotsOneBackgroundPeriodApart) {
    RunFixture run;
    DrawCommand(run.Controls(), SeedOne);
    const TBitmap& picture = *run.Image2->Picture();
    const auto dots = run.Dots();
    ASSERT_FALSE(dots.empty());
    const TColor lastColour = dots.back().colour;
    // Each guide box has black at its middle.
    EXPECT_EQ(picture.Pixel(304, 404), clBlack);
    EXPECT_EQ(picture.Pixel(404, 405), clBlack);
    int ring = 0;
    for (int y = 400; y < 410; ++y)
        for (int x = 300; x < 310; ++x) {
            const bool leftBlack = picture.Pixel(x, y) == clBlack;
            EXPECT_EQ(leftBlack, picture.Pixel(x + 100, y) == clBlack) << x << ", " << y;
            // Counts pixel pairs 100 apart that both carry the last chain colour; more than 16
            // shows that both guide dots drew with it.
            ring += picture.Pixel(x, y) == lastColour && picture.Pixel(x + 100, y) == lastColour;
        }
    EXPECT_GT(ring, 16);
    // The drawing state a run leaves.
    const TCanvas& canvas = run.Image2->Canvas();
    EXPECT_EQ(canvas.Pen.Color, lastColour);
    EXPECT_EQ(canvas.Brush.Color, clBlack);
}

TEST(StereogramRun, MovesTheProgressBarThroughEveryCycleAndHidesItAfter) {
    RunFixture run;
    DrawCommand(run.Controls(), SeedOne);
    // Positions 0 through 3999 are each reported once and in order, for a range of 0 to 4000.
    ASSERT_EQ(run.positions.size(), 4000u);
    for (int position = 0; position < 4000; ++position)
        ASSERT_EQ(run.positions[static_cast<size_t>(position)], position);
    EXPECT_EQ(run.ProgressBar1->maximum(), 4000);
    EXPECT_EQ(run.ProgressBar1->minimum(), 0);
    // The set holds one value: the bar was shown at every recorded draw.
    EXPECT_EQ(run.barVisibleWhileDrawing, std::set<bool>{true});
    EXPECT_TRUE(run.ProgressBar1->isHidden());
    EXPECT_TRUE(PictureDrawn);
    EXPECT_FALSE(run.Image1->Visible());
    EXPECT_TRUE(run.Image2->Visible());
}

TEST(StereogramRun, RefusedPatternDrawsNothingAndClearsPictureDrawn) {
    RunFixture run;
    PictureDrawn = true;
    PatternAccepted = false;
    // Sets the state that a refused run must leave untouched.
    run.Image2->SetVisible(false);
    DrawCommand(run.Controls(), SeedOne);
    EXPECT_FALSE(PictureDrawn);
    EXPECT_TRUE(run.drawn.empty());
    EXPECT_TRUE(run.positions.empty());
    EXPECT_TRUE(run.ProgressBar1->isHidden());
    EXPECT_TRUE(run.Image1->Visible());
    EXPECT_FALSE(run.Image2->Visible());
}

TEST(StereogramRun, SameSeedRedrawsTheSamePictureAndAnotherSeedAddsToIt) {
    RunFixture run(Band(200, 260));
    DrawCommand(run.Controls(), SeedOne);
    const QImage first = run.Image2->Picture()->ImageOverPixels().copy();
    DrawCommand(run.Controls(), SeedOne);
    // The same seed gives the same dots in the same order, so redrawing over the first picture
    // leaves it unchanged.
    EXPECT_EQ(run.Image2->Picture()->ImageOverPixels(), first);
    DrawCommand(run.Controls(), SeedTwo);
    // The picture is not cleared between runs, so seed 2's dots land over seed 1's and change it.
    EXPECT_NE(run.Image2->Picture()->ImageOverPixels(), first);
    // Index 4000 is the first value of the second run, after the 4000 values of the first.
    EXPECT_EQ(run.positions[4000], 0) << "the next run starts its bar from 0 again";
}

// Counts paint events per widget.
struct PaintCounter : QObject {
    std::map<QObject*, int> paints;
    // Returns false, so each paint still reaches the widget and is only counted.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        return false;
    }
};

TEST(StereogramRun, OnlyTheProgressBarRepaintsWhileTheRunHoldsTheWindow) {
    // As a pattern check leaves the window: the preview shown, the picture hidden.
    RunFixture run;
    run.Image2->SetVisible(false);
    run.window.resize(800, 520);
    run.window.show();
    // Lets the first show and its paints finish before counting starts.
    QCoreApplication::processEvents();
    PaintCounter counter;
    for (QObject* watched : {static_cast<QObject*>(run.Image1), static_cast<QObject*>(run.Image2),
                             static_cast<QObject*>(run.ProgressBar1)})
        watched->installEventFilter(&counter);
    DrawCommand(run.Controls(), SeedOne);
    // The bar must repaint during the run itself, while the hidden Image2 paints not at all.
    EXPECT_GE(counter.paints[run.ProgressBar1], 20);
    EXPECT_EQ(counter.paints[run.Image2], 0);
    EXPECT_FALSE(run.Image2->isVisible()) << "the picture shows only once the run has returned";
    // Once pending events run, the picture is shown and the preview is hidden.
    QCoreApplication::processEvents();
    EXPECT_TRUE(run.Image2->isVisible());
    EXPECT_TRUE(run.Image1->isHidden());
}

} // namespace
