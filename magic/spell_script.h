// The form every spell's effect script shares and its support: the dispatcher, the step
// requests, the caster's point and sparkle, the magic level, the effect targets, the 32 hit
// slots with their bouncing numbers, the area grids and the spell's own sound channels 5-15.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "world/map_view.h"

namespace platform {
struct Surface;
}

constexpr int32_t kMagicHitCount = 32;
// A spell script owns these sound channels while it runs.
constexpr int32_t kSpellChannelFirst = 5;
constexpr int32_t kSpellChannelLast = 15;

struct MagicHitRecord {
  uint32_t active = 0;
  int32_t side = 0;
  int32_t kind = 0;     // 0 magic damage; picks the number's colour and the unit's side
  uint32_t state = 0;   // 0 moving; 1 finished; 255 finished behind a later number
  int32_t unit = -1;    // monster index or member record; -1 none
  int32_t direction = 0;  // 0 drifts left, 1 right
  int32_t x = 0, y = 0;
  int32_t height = 8;
  int32_t value = 0;
  int32_t frame = 0;
};
extern std::array<MagicHitRecord, kMagicHitCount> MagicHit;

// The effect size 0-2 of the running spell.
extern int32_t MagicLevel;
// 5 x 5 blocks (column + 5 row) and 11 x 9 blocks (column + 11 row): unit number + 1, 0 empty.
extern std::array<uint32_t, 25> EffectAreaGrid;
extern std::array<uint32_t, 99> CasterAreaGrid;

// Runs the script of the cast's spell while the cast is in its effect phase.
void RunSpellEffect();
void RequestEffectStep(int32_t step);
void GetCasterPos(int32_t* x, int32_t* y);
// The caster's map cell (outputs untouched when the caster does not exist).
void GetCasterCell(int32_t* x, int32_t* y);
// The party caster's member record, -1 for a monster's cast or an empty roster slot.
int32_t GetCasterMemberId();
void SpawnCasterSparkle();
int32_t GetMagicLevel();
// The unit under effect sprite `slot`: a monster index (sides 0 and 3) or a field slot (1, 2).
int32_t GetEffectTarget(int32_t slot);
int32_t IsEffectOnWall(int32_t slot);
void FlashMagicTarget(int32_t slot, int32_t target, int32_t z, int32_t set, int32_t anim);
void ClearMagicHits();
// Damages the target (monster index, or field slot for a cast on the party) and shows the number.
void ApplyMagicHit(int32_t target);
// Moves the numbers; 1 when none is still moving.
int32_t UpdateMagicHits();
void DrawMagicHits(platform::Surface* surface);
void GetMagicHitScreenPos(int32_t unit, int32_t slot, int32_t* x, int32_t* y);
void BuildEffectAreaGrid();
void BuildCasterAreaGrid();

// The common start of a script (frame 0 of step 0): the magic level, the animation files into
// effect sets 0, 1, ..., the ray colours, the tint base when `capture`, the tint at 100 %, the
// sounds into channels 5, 6, ..., and channel 5 played (looped when `loop_first`).
struct SpellScriptStart {
  std::initializer_list<const char*> anims;
  std::initializer_list<const char*> sounds;
  uint16_t ray1 = 0, ray2 = 0;
  bool capture = false;
  bool loop_first = false;
};
void BeginSpellScript(const SpellScriptStart& start);
// The common end: effect sprites deleted, tint 100 %, phase 12 requested, channels 5-15 freed.
void EndSpellScript();
// Plays the channel once or looped (a channel that holds no sound stays silent).
void PlaySpellSound(int32_t channel, bool loop = false);
void StopSpellSound(int32_t channel);

// ---- The words the scripts are written in ----

// The frame counter and step of the running script.
int32_t ScriptFrame();
int32_t ScriptStep();
// Plays once and frees itself; holds its last picture; drawn over everything (priority and
// layer 255).
void SetEffectOnce(int32_t s);
void SetEffectHold(int32_t s);
void SetEffectOnTop(int32_t s);
struct CasterPoint {
  int32_t x = 0, y = 0;
};
CasterPoint GetCasterPoint();
// The caster's sparkle on frames 0..last_frame of step 0.
void SparkleUpTo(int32_t last_frame);
// Sides 1 and 2 strike the party: their units are field slots, else monster indices.
bool IsCastOnParty();
// The screen point of a struck unit (outputs untouched for a unit that does not exist).
void GetUnitScreenPoint(int32_t unit, int32_t* x, int32_t* y);
// A hit with its spark at the unit's own point; the spark counter counts on.
void StrikeWithSpark(int32_t unit, int32_t* sparks, int32_t spark_kind);
// A grid entry (unit + 1, 0 empty) struck with its spark.
void StrikeGridEntry(uint32_t entry, int32_t* sparks, int32_t spark_kind);
// The view scroll that brings the cast's cursor point to the screen centre (1), and back (-1).
void ScrollToCursor(int32_t sign);
// The caster's facing step.
DirectionStep CasterFacing();
// The first slot in [first, last] whose instance is free, its stale record cleared; -1 none.
int32_t FindFreeEffectSlot(int32_t first, int32_t last);
