// The player's side of a cast: the four target-choice phases (one member, the whole party, a
// place, one monster) with their keys, mouse and cursor sprites, the prompt line, the target
// grid the party techniques use, and the drawing of a running cast.
#pragma once

#include <array>
#include <cstdint>

namespace platform {
struct Surface;
}

// The target cursor's instance and the first of the block marks (up to 25).
constexpr int32_t kMagicCursorInstance = 578;
constexpr int32_t kMagicMarkFirst = 579;
constexpr int32_t kMagicMarkLast = 603;
// The shared technique animation set that holds the cursor (1) and the mark (0).
constexpr int32_t kMagicCursorAnimeSlot = 241;

// 9 x 7 blocks (column + 9 row), 0 empty.
extern std::array<uint32_t, 63> MagicTargetGrid;

// Mode 0 field members (slot + 1), 1 monsters (index + 1), 2 monsters (index + 4) else members.
int32_t BuildMagicTargetGrid(int32_t mode, int32_t x, int32_t y);
uint32_t GetMagicTargetCell(int32_t k, int32_t j);
void ClearMagicTargetCell(int32_t k, int32_t j);
// The cast's target list := the units in the 7 x 7 blocks around cell (x, y), at most 32.
void CollectMagicTargetsAt(int32_t x, int32_t y);

void RunMagicTargetPhase();
void RunMemberTargetPhase();
void RunPartyTargetPhase();
void RunPlaceTargetPhase();
void RunMonsterTargetPhase();
// 1 when the place cursor was placed this tick.
int32_t MoveMagicPlaceCursor(int32_t range);
// The block marks around the caster and the cursor (a party cast choosing a place or monster).
void PlaceMagicCursorMarks();
// Frees the cursor and mark instances 578-603.
void FreeMagicCursorSprites();
// Back to the start-up choice state (placed flags, held position, chosen member, counters).
void ResetMagicTargetState();
// The member choice of phase 4 (field slot + 1).
int32_t GetMagicChosenMember();

void SetMagicPrompt(int32_t prompt);
// 0 none, 1 choose a character, 2 a place, 3 a monster.
int32_t GetMagicPrompt();

// Everything a running cast draws: cursor, ray lines, hit numbers, rewards, prompt.
void DrawMagic(platform::Surface* surface);
void DrawMagicCursor(platform::Surface* surface);
void DrawMagicRewards(platform::Surface* surface);
void DrawMagicPrompt(platform::Surface* surface);
// The blinking 24 x 24 marker with its top-left at (x - 12, y - 80).
void DrawCastMarker(platform::Surface* surface, int32_t x, int32_t y);
// The magic target cursor's overlay pieces (count in and out); nothing outside phases 7 and 9.
void AddMagicCursorOverlays(uint32_t* count);
// Makes the map view take the cursor's pieces from AddMagicCursorOverlays.
void RegisterMagicCursorOverlays();
