// Sprite-animation files ("MSAF"): loading one into an animation slot and its cells, the
// per-tick command interpreter, and the length of an animation in ticks.
#pragma once

#include <cstdint>
#include <span>

#include "engine/sprite_tables.h"

constexpr int32_t kMsafHeaderSize = 20;
constexpr int32_t kMsafNameSize = 13;
constexpr int32_t kMsafCellSize = 22;
constexpr int32_t kMsafCommandSize = 12;
constexpr int32_t kMsafMaxCellsPerPattern = 16;

// Animation ops.
constexpr uint16_t kAnimeOpEnd = 0;
constexpr uint16_t kAnimeOpShow = 1;
constexpr uint16_t kAnimeOpLoop = 2;
constexpr uint16_t kAnimeOpLoopEnd = 4;
constexpr uint16_t kAnimeOpEnd2 = 5;

// Loads a member (or its "data_ud" override) into a free slot, its cells from first_cell on.
// Returns the number of cells loaded, 0 when nothing was loaded.
int32_t SPR_LoadAnime(const char* archive, const char* member, int32_t slot, int32_t first_cell);
// The same for a caller that owns only the cells before cell_end: a file with more cells than
// fit there is refused (0) and the slot stays free.
int32_t SPR_LoadAnimeWithin(const char* archive, const char* member, int32_t slot,
                            int32_t first_cell, int32_t cell_end);
// The "data_ud" override alone; the pictures still come from the archive.
int32_t SPR_LoadAnimeUserFile(const char* archive, const char* member, int32_t slot,
                              int32_t first_cell, int32_t load_pictures,
                              int32_t cell_end = kUserGraphicFirst);
// Loads an animation file already in memory. A file that does not agree with its own header or
// does not fit the tables (nor, with cell_end, the cells before it) is refused (0) and the slot
// stays free.
int32_t LoadAnimeImage(std::span<const uint8_t> file, const char* archive, int32_t slot,
                       int32_t first_cell, int32_t load_pictures,
                       int32_t cell_end = kUserGraphicFirst);

// Steps every used, visible instance once and places the pattern it shows.
void SPR_UpdateSpriteAnime();
// The length of an animation in ticks; a loop of count a counts a times, an endless one once.
int32_t SPR_GetAnimeFrames(int32_t slot, int32_t anime);

// Most commands one instance may run in one update: a loop that shows nothing gives up the
// update after this many instead of hanging the game.
constexpr int32_t kAnimeCommandBudget = 512;
