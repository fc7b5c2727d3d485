/*
 * Plays what follows the swing of an instant-kill ability, as steps 10 to 12 of the technique
 * machine. The actor leaps away under a zoom while one random draw decides the kill, the figures
 * slide back to their places, and the map fades up before the technique is marked done.
 * RunInstantKillAbility runs once a tick, and steps 10 and 11 request their own successor. The
 * outcome stays in `g`, which step 10 clears on frame 0, so that frame must not be skipped.
 */
#include "techniques/instant_kill_abilities.h"

#include <algorithm>
#include <array>

#include "combat/damage_popups.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "engine/sound_front.h"
#include "engine/sprite_tables.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "techniques/ability_sequence.h"
#include "techniques/ability_toolkit.h"
#include "techniques/technique_machine.h"
#include "techniques/technique_overlays.h"
#include "techniques/technique_toolkit.h"
#include "world/map_composer.h"

namespace {

// Row order is id order counting from kKillFirst, so id 92 reads {22, 30, 5}. base and per_level
// are points taken off the threshold: larger values kill more often.
struct KillRow {
  int32_t class_no, base, per_level;
};
constexpr std::array<KillRow, 4> kKillRows = {{{17, 40, 4}, {20, 50, 3}, {22, 30, 5}, {23, 60, 2}}};
constexpr int32_t kKillFirst = 90;
// The effect kind of a kill attempt: value 1 kills, 0 shows the miss.
constexpr int32_t kKillEffect = 4;

struct InstantKillState {
  int32_t missed = 0;
  int32_t zoom_out = -1;  // the frame the zoom-out starts, -1 not yet
};
InstantKillState g;
[[maybe_unused]] const bool kStateListed = ListGameState(g);

constexpr int32_t kActorTrailInstance = 228;
constexpr int32_t kTargetTrailInstance = 244;

int32_t Target() { return TechniqueState.hits.count > 0 ? TechniqueState.hits.slot[0].unit : -1; }
int32_t TargetInstance() { return kMonsterSpriteFirst + Target(); }
int32_t ActorInstance() { return std::max(TechniqueActorFieldSlot(), 0); }

void PlaceSprites(int32_t ax, int32_t ay, int32_t tx, int32_t ty) {
  SPR_SetSpriteAnimePos(ActorInstance(), ax, ay, TechniqueState.pose);
  if (IsGiantMonsterFloor())
    SPR_SetSpriteAnimePos(kMonsterSpriteFirst, 152, 432, 7);
  else
    SPR_SetSpriteAnimePos(TargetInstance(), tx, ty, 7);
}

void SetPose(int32_t pose) {
  // Asked for on every tick, so an unchanged pose must return here, or pose 1's animation would
  // restart each time and never reach the frame it holds.
  if (TechniqueState.pose == pose) return;
  TechniqueState.pose = pose;
  if (pose == 1) SPR_ChangeSpriteAnime(ActorInstance(), 1, kAnimeEndHold);
}

void LeapAndRoll(int32_t f, int32_t* ax, int32_t* ay, int32_t tx, int32_t ty) {
  const bool giant = IsGiantMonsterFloor() != 0;
  const int32_t actor = ActorInstance(), set = TechniqueActorSet(actor);
  if (f == 0) {
    g = InstantKillState{};
    TechniqueState.pose = 0;
    SPR_SetSpriteAnimeData(actor, set);
    ClearAbilityTrails();
    CreateAbilityTrail(0, kActorTrailInstance, *ax, *ay, set, 0);
  }
  SetPose(f <= 3 ? 0 : (f <= 10 ? 1 : TechniqueState.pose));
  if (f < 10) {
    *ax += giant ? -48 : -36;
    *ay += giant ? -6 : -25;
  }
  // Frames 0 to 10 take 320 off the width and 256 off the height. Multiplying before dividing
  // gives 25, 51, 76 and ends on exactly 256.
  if (f < 11 && !giant)
    ZoomDungeonViewFrom(kFieldViewLeft, kFieldViewTop, kFieldViewWidth - 32 * f,
                        kFieldViewHeight - 256 * f / 10);
  if (f == 14) {
    ResetEffectPopups();
    // The outcome is settled by this single draw. A miss sets zoom_out to 32 at once; a kill
    // leaves it at -1 until the backdrop has faded.
    if (RollInstantKill(TechniqueState.id, TechniqueState.actor, GameRand() % 100)) {
      ApplyEffectToMonster(Target(), 160, 160, kKillEffect, 4, 1);
      SetDungeonSubMode(kSubModeTechniqueWindows);
      ShowMapAnimSprites(0);
      AbilityBackdrop.mode = 2;
      g.missed = 0;
      PlaySoundEffect("095");
    } else {
      // Value 0 shows the miss.
      ApplyEffectToMonster(Target(), 160, giant ? 272 : 160, kKillEffect, -1, 0);
      g.missed = 1;
      g.zoom_out = 32;
      PlaySoundEffect("115");
    }
  }
  if (f == 16) SetEffectKillEnabled(1);
  if (f < 32) {
    FadeAbilityBackdrop(128, 128, 128);
  } else if (AbilityBackdrop.mode != 0) {
    // Falls by 16 a frame: 128 at f = 32, 64 at f = 36, 0 at f = 40. That last frame becomes
    // zoom_out, so the zoom below starts in the same tick.
    const int32_t factor = std::max(0, 128 - 16 * (f - 32));
    const auto v = static_cast<uint8_t>(factor);
    FadeAbilityBackdrop(v, v, v);
    if (factor == 0) {
      ShowMapAnimSprites(1);
      AbilityBackdrop.mode = 0;
      g.zoom_out = f;
      SetDungeonSubMode(kSubModeTechnique);
    }
  }
  // Both outcomes meet here once the backdrop is off. The zoom-out runs from k = 0 to 10, so a
  // miss ends at f = 42 and a kill at f = 50.
  if (AbilityBackdrop.mode == 0 && g.zoom_out >= 0 && f >= g.zoom_out) {
    const int32_t k = f - g.zoom_out;
    if (!giant && k <= 10)
      ZoomDungeonViewFrom(kFieldViewLeft, kFieldViewTop, 256 + 32 * k, 192 + 256 * k / 10);
    if (k >= 10) {
      if (g.missed && !giant)
        CreateAbilityTrail(1, kTargetTrailInstance, tx, ty,
                           6 + 2 * static_cast<int32_t>(MonsterUnit[static_cast<size_t>(Target())].type_slot), 7);
      TechniqueState.pose = 0;
      RequestTechniqueStep(11);
    }
  }
  SetAbilityTrailHead(0, 3, *ax, *ay, 0, 0);
  UpdateAbilityTrails();
  PlaceSprites(*ax, *ay, tx, ty);
}

void ReturnToPlaces(int32_t f, int32_t* ax, int32_t* ay, int32_t* tx, int32_t* ty) {
  const bool giant = IsGiantMonsterFloor() != 0;
  if (f < 16) {
    *ax -= 24;
    *tx += 32;
  }
  int32_t screen_x = 0, screen_y = 0;
  GetMonsterScreenPos(Target(), &screen_x, &screen_y);
  // The actor re-enters at x = 640 and loses its first 32 in this same tick, reaching 320 at f =
  // 25. The distance must stay a multiple of 32, or the test for exactly 320 would never stop it.
  if (f == 16) {
    *ax = 640;
    *ay = 256;
    *tx = 0;
    *ty = screen_y;
  }
  if (f >= 16) {
    if (*ax != 320) *ax -= 32;
    // The target stops only on its own screen x; one it steps past moves on to the end.
    if (!giant && *tx != screen_x) *tx += 32;
  }
  if (f >= 32) {
    RequestTechniqueStep(12);
    PartyMember[static_cast<size_t>(TechniqueState.actor)].action = 22;
  }
  SetAbilityTrailHead(0, 3, *ax, *ay, 0, 0);
  SetAbilityTrailHead(1, 3, *tx, *ty, 0, 0);
  UpdateAbilityTrails();
  PlaceSprites(*ax, *ay, *tx, *ty);
}

void FadeIn(int32_t f, int32_t ax, int32_t ay, int32_t tx, int32_t ty) {
  const bool giant = IsGiantMonsterFloor() != 0;
  const auto m = static_cast<uint8_t>(std::min(8 * f, 128));
  if (!giant) SetMapTint(m, m, m);
  // The && keeps the camera from being asked to return before the tint is full at f = 16. The step
  // then lasts until ReturnAbilityCamera gives zero.
  if (m == 128 && !ReturnAbilityCamera()) {
    TechniqueState.phase = kTechniqueDone;
    TechniqueState.finish_step = 0;
    AbilityBackdrop.mode = 0;
    SetAbilityStage(0, 0);
    ShowMapAnimSprites(1);
    FreeAbilityTrail(0);
    FreeAbilityTrail(1);
    return;
  }
  const int32_t actor = ActorInstance();
  SPR_SetSpriteAnimeData(actor, 2 * actor);
  SPR_SetSpriteAnimePos(actor, ax, ay, PartyMember[static_cast<size_t>(TechniqueState.actor)].direction & 7);
  if (giant)
    SPR_SetSpriteAnimePos(kMonsterSpriteFirst, 152, 432, 7);
  else
    SPR_SetSpriteAnimePos(TargetInstance(), tx, ty, 7);
}

}  // namespace

// The number a draw must beat, or -1 for an id outside the table. Class level 5 on id 90 gives 100
// - (40 + 4 x 4) = 44; without the class, level stays -1 and the result is 100 - (40 - 4) = 64.
int32_t InstantKillThreshold(int32_t id, int32_t member) {
  if (id < kKillFirst || id >= kKillFirst + static_cast<int32_t>(kKillRows.size())) return -1;
  const KillRow& row = kKillRows[static_cast<size_t>(id - kKillFirst)];
  int32_t level = -1;
  if (IsMemberId(member))
    for (const ClassSlot& c : PartyMember[static_cast<size_t>(member)].class_slots)
      if (c.class_no == row.class_no) {
        level = c.level - 1;
        break;
      }
  return std::max(0, 100 - (row.base + level * row.per_level));
}

// The comparison is strict: with draws from 0 to 99, threshold 44 kills on 45 to 99, which is 55
// in 100. Draw 0 misses even at threshold 0, so no level makes a kill certain.
int32_t RollInstantKill(int32_t id, int32_t member, int32_t draw) {
  if (IsFieldBattle() || IsGiantMonsterFloor()) return 0;
  return draw > std::max(0, InstantKillThreshold(id, member)) ? 1 : 0;
}

void RunInstantKillAbility(int32_t step, int32_t* actor_x, int32_t* actor_y, int32_t* target_x,
                           int32_t* target_y) {
  const auto f = static_cast<int32_t>(TechniqueState.step_frames);
  switch (step) {
    case 10: LeapAndRoll(f, actor_x, actor_y, *target_x, *target_y); break;
    case 11: ReturnToPlaces(f, actor_x, actor_y, target_x, target_y); break;
    case 12: FadeIn(f, *actor_x, *actor_y, *target_x, *target_y); break;
    default: break;
  }
}
