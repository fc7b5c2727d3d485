// The battle's own pictures and sounds: the icon picture its numbers and labels are cut from,
// the twelve hit-spark animations, the spark instances and the battle's sound channels 4-12;
// and the drawing of one damage number, label or icon straight into a surface.
#pragma once

#include <cstdint>

#include "engine/image_buf.h"

namespace platform {
struct Surface;
}

// "btlicn.BMP": the level-up mark, the experience, gold and damage labels and the miss and
// death-blow icons, index 0 transparent.
extern ImageBuf BattleIcons;

// The hit animations: file "bhit%02d.msa" i sits in animation-data slot 16 + i, its cells
// following the previous file's from cell 4848 on.
constexpr int32_t kHitAnimeCount = 12;
constexpr int32_t kHitAnimeSlotFirst = 16;
constexpr int32_t kHitAnimeCellFirst = 4848;
// The hit sparks take instances 211-226 in turn; the sparks of effect kills 578 on.
constexpr int32_t kHitSparkInstanceFirst = 211;
constexpr int32_t kHitSparkInstances = 16;
constexpr int32_t kEffectSparkInstanceFirst = 578;
// The battle's sound channels.
constexpr int32_t kBattleSoundFirst = 4;
constexpr int32_t kBattleSoundLast = 12;

// What DrawBattleNumber draws.
enum BattleNumberKind : int32_t {
  kNumberWhite = 0,
  kNumberGreen = 1,
  kNumberPurple = 2,
  kNumberBlue = 3,
  kNumberDeathBlow = 4,
  kNumberDamageTotal = 5,
  kNumberExperience = 6,
  kNumberGold = 7,
  kNumberLevelUp = 8,
};
// A value of -1 draws the miss icon whatever the kind.
constexpr int32_t kNumberMiss = -1;

void LoadBattleResources();
void FreeBattleResources();
void LoadHitAnimations();
void FreeHitAnimations();

// Spark `spark` (0-11) of the n-th hit spark at (x, y, z); the n-th takes the instance the
// (n - 16)-th had, so a seventeenth spark reuses the oldest. Returns the spark's length in ticks.
int32_t SpawnSubHitSpark(int32_t n, int32_t x, int32_t y, int32_t z, int32_t spark);
// The same 32 units higher, for spell effects, switches and other callers.
void ShowHitSpark(int32_t n, int32_t x, int32_t y, int32_t z, int32_t spark);
// The spark of an effect kill n at (x, y, z + 32), drawn on top of everything; the sixteen
// instances from 578 are taken in turn, so the seventeenth reuses the first.
void ShowEffectHitSpark(int32_t n, int32_t x, int32_t y, int32_t z, int32_t spark);

// One number, label or icon at (x, y). Returns the lock's result when locking fails, else the
// unlock's.
int32_t DrawBattleNumber(platform::Surface* surface, int32_t x, int32_t y, int32_t kind,
                         int32_t value);

// The numbers of the hits over the battle, once per frame after the scene: while an attack
// runs its bouncing numbers, kill rewards and damage totals, otherwise the hit sequence's.
void DrawHitPopups(platform::Surface* surface);
// The hit sequence's unit displays (totals, experience, gold) without the bouncing numbers.
void DrawUnitHitNumbers(platform::Surface* surface);
// While an attack shows its level-ups: the mark rising over each member who rose a level.
void DrawLevelUpMarks(platform::Surface* surface);
