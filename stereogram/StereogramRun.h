#pragma once

// The drawing run: 3999 cycles, each drawing one rightward and one leftward chain of eight 2 × 2
// dots in one random colour. Consecutive dots stand 100 pixels apart over the background and 96
// where the pattern surface is black, so the pattern stands out in depth; two guide dots 100
// pixels apart follow.

#include "RandomSource.h"
#include "TImage.h"
#include "TProgressBar.h"

#include <cstdint>

// Set false by every press of the draw button, true once a run starts; the print and save
// commands act only while it is true.
extern bool PictureDrawn;

// The working values of a run, shared by its step operations.
extern std::int32_t DotX;
extern std::int32_t DotY;
extern std::int32_t LeftStep;
extern std::int32_t CycleCounter;

// The surfaces a run reads and draws on, and the progress bar it moves.
struct StereogramControls {
    TImage& Image1;
    TImage& Image2;
    TProgressBar& ProgressBar1;
};

// How a run seeds the random source: from the clock, or with a fixed seed in tests.
using Seeding = void (*)();

// The draw command: runs only when the last pattern check accepted its pattern.
void DrawCommand(const StereogramControls& controls, Seeding seed = SeedRandom);

void DrawStereogram(const StereogramControls& controls, Seeding seed = SeedRandom);

// One step of a rightward or leftward chain, on DotX, DotY and LeftStep, drawing one dot.
void StepRight();
void StepLeft();
