/*
 * Draws the stereogram on the second image, reading the first image's black pixels as the hidden
 * pattern. The dot's position and the left step live in shared globals that StepRight and StepLeft
 * advance. DrawStereogram points the file-local surface pointers at both canvases first, so the
 * step functions need a run to have set them. DrawCommand runs a draw only after an accepted
 * pattern check.
 */
#include "StereogramRun.h"

#include "PatternCheck.h"

bool PictureDrawn = false;
std::int32_t DotX = 0;
std::int32_t DotY = 0;
std::int32_t LeftStep = 100;
std::int32_t CycleCounter = 0;

namespace {
constexpr int Cycles = 3999;
constexpr int ProgressMaximum = 4000;
constexpr int BackgroundStep = 100;
constexpr int PatternStep = 96;
constexpr int Shortening = BackgroundStep - PatternStep;
constexpr int LeftChainOffset = 700;
constexpr int RowBound = 457;
constexpr int ColourBound = 0xFFFFFF;
constexpr int StepsPerChain = 7;
constexpr int DotSize = 2;

// The surfaces of the run under way, for the step operations.
const TBitmap* PatternSurface = nullptr;
TCanvas* PictureSurface = nullptr;

bool IsPatternPixel(int x, int y) {
    return PatternSurface->IsBlack(x, y);
}

void DrawDot() {
    PictureSurface->Rectangle(DotX, DotY, DotX + DotSize, DotY + DotSize);
}

// x starts at 0 to 99 plus the offset (0 or 700) and y at 0 to 456; one colour below 0xFFFFFF
// serves every dot of the chain.
void StartChain(int startOffset) {
    DotX = RandomBelow(BackgroundStep) + startOffset;
    DotY = RandomBelow(RowBound);
    PictureSurface->Pen.Color = static_cast<TColor>(RandomBelow(ColourBound));
    DrawDot();
}
} // namespace

void StepRight() {
    DotX += BackgroundStep;
    // Example: from x 50 the dot lands at 150, or at 146 when (150, y) is black.
    if (IsPatternPixel(DotX, DotY))
        DotX -= Shortening;
    DrawDot();
}

void StepLeft() {
    DotX -= LeftStep;
    // The pixel 4 to the right of the new dot sets the length of the next step, not of this one.
    LeftStep = IsPatternPixel(DotX + Shortening, DotY) ? PatternStep : BackgroundStep;
    DrawDot();
}

void DrawStereogram(const StereogramControls& controls, Seeding seed) {
    controls.Image1.SetVisible(false);
    controls.Image2.SetVisible(true);
    PatternSurface = &controls.Image1.Canvas().Bitmap();
    PictureSurface = &controls.Image2.Canvas();
    PictureSurface->Pen.Style = TPenStyle::psSolid;
    seed();
    controls.ProgressBar1.setMaximum(ProgressMaximum);
    controls.ProgressBar1.setValue(0);

    for (CycleCounter = 1; CycleCounter <= Cycles; ++CycleCounter) {
        controls.ProgressBar1.setValue(CycleCounter);
        StartChain(0);
        for (int step = 0; step < StepsPerChain; ++step)
            StepRight();
        StartChain(LeftChainOffset);
        // Reset so that each leftward chain's first step is a full 100.
        LeftStep = BackgroundStep;
        for (int step = 0; step < StepsPerChain; ++step)
            StepLeft();
    }
    // The loop leaves the counter one past the last cycle; keep the last cycle's number.
    CycleCounter = Cycles;

    PictureSurface->Brush.Color = clBlack;
    PictureSurface->Ellipse(300, 400, 310, 410);
    PictureSurface->Ellipse(400, 400, 410, 410);
}

void DrawCommand(const StereogramControls& controls, Seeding seed) {
    PictureDrawn = false;
    if (!PatternAccepted)
        return;
    PictureDrawn = true;
    controls.ProgressBar1.setVisible(true);
    DrawStereogram(controls, seed);
    controls.ProgressBar1.setVisible(false);
}
