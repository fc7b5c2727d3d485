// The slot machine's pictures and drawing. The machine is drawn on the field's work surface,
// which keeps its contents between frames: the background goes up once when the machine has
// faded in, and afterwards each frame redraws only what changes (reels, lamps, counters, the
// message panel and the moving banners), each over a restored piece of the background.
#pragma once

#include "engine/display.h"

// Where the background's origin sits on the 640x480 surface.
constexpr int kSlotOriginX = 32, kSlotOriginY = 16;
// The reels in background pixels: reel k at x = kReelLeft + kReelPitch k.
constexpr int kSlotReelLeft = 56, kSlotReelPitch = 104, kSlotReelTop = 128;
constexpr int kSlotReelWidth = 96, kSlotReelHeight = 216;

// Loads the background, the parts and the seven symbol pictures, sets up the panel and builds
// the shaded palettes of the reel rows.
void LoadSlotMachine();
// Frees every picture and buffer of the machine and clears its active flag.
void FreeSlotMachine();
void DrawSlotMachine(Surface* surface);
