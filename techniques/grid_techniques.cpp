/*
 * Runs techniques on the nine by seven cells around the actor: technique 23 lights up the units
 * there and then clears conditions, the others send orbs at the monsters. RunGridTechniqueEffect
 * is called once a tick and reads the step and its frame count from TechniqueState. Step 0 resets
 * g_grid and builds the grid, step 1 darkens the view and runs the lights or the orbs, and step 2
 * restores the brightness and marks the technique done. g_grid holds the progress between ticks,
 * and its flags stand for cells with the lights but for orbs with the other techniques.
 */
#include "techniques/grid_techniques.h"

#include <array>
#include <cstdlib>

#include "combat/damage_popups.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/party_walk.h"
#include "engine/sound_front.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "magic/spell_targets.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "techniques/technique_machine.h"
#include "techniques/technique_toolkit.h"
#include "world/map_view.h"

namespace {

constexpr int32_t kLightTechnique = 23;
constexpr int32_t kCells = 63;
constexpr int32_t kColumns = 9;
constexpr int32_t kSharedInstance = kEffectSpriteFirst + 1;  // 228
constexpr int32_t kOrbFirst = 291;
constexpr uint16_t kPlayOnce = 1;
constexpr uint16_t kHoldLastFrame = 2;
constexpr uint8_t kGridLayer = 255;
constexpr uint8_t kBaseLayer = 128;
constexpr int32_t kTintFrames = 16;
constexpr int32_t kOrbLaunch = 16;
constexpr int32_t kEmptyAreaEnd = 33;
constexpr int32_t kOrbBox = 16;        // an orb strikes within this many pixels of its monster
constexpr int32_t kWobble = 12;        // pixels of an orb's side-to-side swing
constexpr uint8_t kWobbleStep = 12;
constexpr int32_t kMissChance = 50;    // rand() % 100 at most this misses
constexpr int32_t kMonsterCellBase = 4;  // a monster's cell holds its index + 4
constexpr int32_t kSideMember = 0, kSideMonster = 1;

struct GridHandler {
  int32_t cells = 0;   // N, the units of the area
  int32_t lights = 0;
  uint8_t wobble = 0;
  std::array<uint32_t, kCells> flag{};  // a cell passed by the lights, or an orb in flight
};
GridHandler g_grid;
[[maybe_unused]] const bool kStateListed = ListGameState(g_grid);

// The offset of 64, a quarter turn, takes the index up to 319, so SineTable needs at least 320
// entries.
int32_t Cos(int32_t angle) { return SineTable[static_cast<size_t>((angle & 255) + 64)]; }
int32_t Sin(int32_t angle) { return SineTable[static_cast<size_t>(angle & 255)]; }

// Row by row: cell 31 is column 4, row 3, the middle of the area.
uint32_t Cell(int32_t i) { return GetMagicTargetCell(i % kColumns, i / kColumns); }

// cell must not be 0, since cell - 1 would wrap. Cells 1 to 3 are field slots counted from 1, so 2
// is FieldParty[1], while 6 is monster 2.
void UnitScreenPos(uint32_t cell, int32_t* x, int32_t* y) {
  *x = *y = 0;
  if (cell >= static_cast<uint32_t>(kMonsterCellBase)) {
    GetMonsterScreenPos(static_cast<int32_t>(cell) - kMonsterCellBase, x, y);
    return;
  }
  const FieldPartyEntry& e = FieldParty[static_cast<size_t>(cell - 1)];
  if (e.used) GetMemberScreenPos(e.member, x, y);
}

void SetAllTint(int32_t p) { SetScreenTintPercent(p, p, p); }

void BeginGrid() {
  TechniqueSoundCounter = 0;
  ResetEffectPopups();
  CaptureScreenTint();
  SetAllTint(100);
  const int32_t slot = TechniqueActorFieldSlot();
  if (slot >= 0) SPR_SetSpriteAnimeFlags(slot, kHoldLastFrame);
  g_grid = {};
  const PartyMemberRecord& a = PartyMember[static_cast<size_t>(TechniqueState.actor)];
  g_grid.cells = BuildMagicTargetGrid(2, a.x, a.y);
  // The actor is lifted to the grid's layer for the length of the technique; EndGrid puts it back
  // to 128.
  if (slot >= 0) SPR_SetSpriteAnimeLayer(slot, kGridLayer);
  RequestTechniqueStep(1);
}

// The next unit to light, from a random cell on; every cell passed is marked. -1 when none.
int32_t NextLitCell() {
  // The loop wraps around and tries at most 63 cells. Marking a cell before testing it means that
  // its unit is lit once and an empty cell is not read again.
  int32_t i = GameRand() % kCells;
  for (int32_t n = 0; n < kCells; ++n, i = (i + 1) % kCells) {
    if (g_grid.flag[static_cast<size_t>(i)]) continue;
    g_grid.flag[static_cast<size_t>(i)] = 1;
    if (Cell(i) != 0) return i;
  }
  return -1;
}

// A light whose animation is missing or broken counts as out, so that the wait always ends.
bool LightsOut() {
  for (int32_t k = 0; k < g_grid.lights; ++k)
    if (IsEffectSpriteLive(k)) return false;
  return true;
}

// Goes over the whole tables, not the grid: used members and active monsters outside the area are
// cleared as well.
void ClearEveryCondition() {
  for (int32_t m = 0; m < kPartyMemberCount; ++m)
    if (PartyMember[static_cast<size_t>(m)].used) ClearUnitConditions(kSideMember, m);
  for (int32_t m = 0; m < kMonsterUnitCount; ++m)
    if (MonsterUnit[static_cast<size_t>(m)].active) ClearUnitConditions(kSideMonster, m);
}

void RunLights(uint32_t f) {
  // Two ticks in three start a light, at f 1, 2, 4, 5 and so on, until there is one for each unit
  // counted by BeginGrid.
  if (g_grid.lights < g_grid.cells && f % 3 != 0) {
    const int32_t i = NextLitCell();
    if (i >= 0) {
      int32_t x = 0, y = 0;
      UnitScreenPos(Cell(i), &x, &y);
      const int32_t light = kEffectSpriteFirst + g_grid.lights;
      SPR_SetSpriteAnime(light, x, y, kTechniqueSharedSet, 0);
      SPR_SetSpriteAnimeFlags(light, kPlayOnce);
      SPR_SetSpriteAnimeLayer(light, kGridLayer);
      ++g_grid.lights;
      PlaySoundEffect("018");
    }
  }
  if (g_grid.lights == g_grid.cells && LightsOut()) {
    RequestTechniqueStep(2);
    ClearEveryCondition();
  }
}

void LaunchOrbs() {
  // The hit list is rebuilt from the grid with monsters only. At most 63 cells are read, so the
  // orb index stays within flag, which now marks orbs in flight.
  TechniqueHitList& hits = TechniqueState.hits;
  hits.count = 0;
  for (TechniqueHitSlot& s : hits.slot) s = TechniqueHitSlot{};
  for (int32_t i = 0; i < kCells && hits.count < kTechniqueHitSlots; ++i) {
    const uint32_t v = Cell(i);
    if (v < static_cast<uint32_t>(kMonsterCellBase)) continue;
    hits.slot[static_cast<size_t>(hits.count++)] = {1, static_cast<int32_t>(v) - kMonsterCellBase};
  }
  int32_t ax = 0, ay = 0;
  GetMemberScreenPos(static_cast<uint32_t>(TechniqueState.actor), &ax, &ay);
  for (int32_t i = 0; i < hits.count; ++i) {
    SPR_SetSpriteAnime(kOrbFirst + i, ax, ay, kTechniqueSharedSet, 0);
    g_grid.flag[static_cast<size_t>(i)] = 1;
  }
}

void StrikeWithOrb(int32_t monster, int32_t mx, int32_t my) {
  if (GameRand() % 100 <= kMissChance) {
    ApplyEffectToMonster(monster, mx, my, 4, 1, 0);  // the failed-kill popup
    return;
  }
  // The argument is one less than the grid's cell value: monster 0 is 3 here and 4 in the grid.
  ApplyTechniqueHitOnTarget(monster + 3);
}

// One tick of every orb in flight; true while any still flies.
bool FlyOrbs(uint32_t f) {
  int32_t ax = 0, ay = 0;
  GetMemberScreenPos(static_cast<uint32_t>(TechniqueState.actor), &ax, &ay);
  bool flying = false;
  for (int32_t i = 0; i < TechniqueState.hits.count; ++i) {
    if (!g_grid.flag[static_cast<size_t>(i)]) continue;
    const int32_t m = TechniqueState.hits.slot[static_cast<size_t>(i)].unit;
    int32_t mx = 0, my = 0;
    GetMonsterScreenPos(m, &mx, &my);
    // Aimed anew on each tick from the actor to where the monster now stands; the orb's place
    // follows from this direction and f, not from its last position.
    const int32_t h = GetDirection256(ax, ay, mx, my);
    int32_t x = 0, y = 0;
    GridOrbPosition(ax, ay, h, f, &x, &y);
    const bool inside = std::abs(x - mx) < kOrbBox && std::abs(y - my) < kOrbBox;
    // The angle has 32 steps an octant, so a far orb can pass beside its box: once it has
    // covered the distance it strikes all the same.
    const int64_t travel = 8 * (static_cast<int64_t>(f) - kOrbLaunch);
    const int64_t dx = mx - ax, dy = my - ay;
    const bool arrived = travel >= 0 && travel * travel >= dx * dx + dy * dy;
    const int32_t orb = kOrbFirst + i;
    if (!inside && !arrived) {
      // Added after the hit tests, so it changes only where the orb is drawn. Directions 64 and
      // 192 are vertical and swing in x, the rest in y.
      const int32_t swing = Sin(g_grid.wobble) * kWobble / 4096;
      if (h == 64 || h == 192)
        x += swing;
      else
        y += swing;
      SPR_SetSpriteAnimePos(orb, x, y, 0);
      flying = true;
      continue;
    }
    g_grid.flag[static_cast<size_t>(i)] = 0;
    SPR_FreeSpriteAnime(orb);
    StrikeWithOrb(m, mx, my);
  }
  return flying;
}

void RunOrbs(uint32_t f) {
  if (f == kOrbLaunch) LaunchOrbs();
  bool flying = false;
  if (f >= kOrbLaunch) flying = FlyOrbs(f);
  // The swing turns on through the whole step, also before the orbs are out.
  g_grid.wobble = static_cast<uint8_t>(g_grid.wobble + kWobbleStep);
  if (TechniqueState.hits.count == 0) {
    // With no monster to fly at, the step still lasts until f 33.
    if (f >= kEmptyAreaEnd) RequestTechniqueStep(2);
  } else if (f >= kOrbLaunch && !flying) {
    RequestTechniqueStep(2);
  }
}

void EndGrid(uint32_t f) {
  const auto t = static_cast<int32_t>(f);
  if (t < kTintFrames) {
    // From 68 at frame 0 to 98 at frame 15; the next tick sets the full 100.
    SetAllTint(68 + 2 * t);
    return;
  }
  TechniqueState.phase = kTechniqueDone;
  TechniqueState.finish_step = 0;
  SPR_FreeSpriteAnime(kSharedInstance);
  SPR_FreeAnime(kTechniqueSharedSet, 1);
  SetAllTint(100);
  const int32_t slot = TechniqueActorFieldSlot();
  if (slot >= 0) SPR_SetSpriteAnimeLayer(slot, kBaseLayer);
  TechniqueSoundCounter = 0;
}

}  // namespace

void GridOrbPosition(int32_t ax, int32_t ay, int32_t h, uint32_t f, int32_t* x, int32_t* y) {
  // d grows by 2 for each tick after f 16. At f 20 it is 8, and with a table value of 4096 the
  // shift by 10 gives 32 pixels, the 8 a tick that FlyOrbs reckons with; the mask keeps the
  // offsets even.
  const int32_t d = 2 * static_cast<int32_t>(f) - 2 * kOrbLaunch;
  *x = ax + ((d * Cos(h)) >> 10 & ~1);
  *y = ay + ((d * Sin(h)) >> 10 & ~1);
}

void RunGridTechniqueEffect() {
  if (!TechniqueState.data) return;
  // The tick before the first step: a new technique, so nothing of an earlier one is carried over.
  if (TechniqueState.step == -1) {
    g_grid = {};
    return;
  }
  const int32_t id = TechniqueState.id;
  if (TechniqueSoundCounter == 10) {
    if (id == kLightTechnique) PlaySoundEffect("018");
    if (id == 67 || id == 68) PlaySoundEffect("122");
  }
  ++TechniqueSoundCounter;
  const uint32_t f = TechniqueState.step_frames;
  switch (TechniqueState.step) {
    case 0: BeginGrid(); break;
    case 1:
      if (f < kTintFrames) SetAllTint(100 - 2 * static_cast<int32_t>(f));
      if (id == kLightTechnique)
        RunLights(f);
      else
        RunOrbs(f);
      break;
    case 2: EndGrid(f); break;
    default: break;
  }
}
