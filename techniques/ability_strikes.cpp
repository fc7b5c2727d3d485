/*
 * Runs a strike ability as a chain of steps, one tick per call: approach (0), swing (1), settling
 * (2), the ability's own scene (3), backdrop fade (4), walk home (5) and map fade-in (6).
 * RunAbilityStrikeScene reads step and step_frames from TechniqueState and hands over to the
 * step's function, which requests the next step when its frames are up. The actor's stage position
 * lives in TechniqueState.work[0] and work[1], the targets' in the AbilityTargetStage rows, and
 * the steps pass both on. Step 0 has to come first: it enters the stage, fills the rows and makes
 * the trails that step 6 and its predecessors rely on or undo.
 */
#include "techniques/ability_strikes.h"

#include <algorithm>

#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/party_walk.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "techniques/technique_machine.h"
#include "techniques/technique_overlays.h"
#include "techniques/technique_toolkit.h"
#include "world/map_composer.h"
#include "world/map_view.h"

using namespace strike_stage;

namespace {

// The frame round the scenes: the approach, the swing and the way back.
struct StrikeFrameState {
  // An unsigned byte, so the swing's steps of 3 run from 255 on to 2 without a reset.
  uint8_t angle = 192;
  Point centre{8, 272};
  uint8_t tint = 100;
  int32_t shown_anime = 0;  // the actor's animation while it approaches and swings
};
StrikeFrameState g;
[[maybe_unused]] const bool kStateListed = ListGameState(g);

constexpr int32_t kActorTrailInstance = 228;
// Trail t starts at sprite 228 + 16 * t, a stride as long as a full trail, so neighbours share no
// sprite: the first target's trail runs from 244 to 259.
constexpr int32_t kTargetTrailStride = 16;
constexpr uint8_t kStartAngle = 192;
constexpr uint8_t kEndAngle = 24;

int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }

int32_t ActorNormalSet() { return 2 * ActorSlot(); }

// Monster sets start at 6 and go up by two: type slot 3 gives set 12. The index is not checked, so
// m must be a monster unit.
int32_t MonsterSet(int32_t m) {
  return 6 + 2 * static_cast<int32_t>(MonsterUnit[static_cast<size_t>(m)].type_slot);
}
int32_t MonsterFacing(int32_t m) {
  return static_cast<int32_t>(MonsterUnit[static_cast<size_t>(m)].facing & 7);
}

void SetStage(Point p) {
  TechniqueState.work[0] = p.x;
  TechniqueState.work[1] = p.y;
}
Point ActorScreen() {
  Point p;
  GetMemberScreenPos(static_cast<uint32_t>(TechniqueState.actor), &p.x, &p.y);
  return p;
}
// Stays at (0, 0) for a number that is not a monster unit, so Approach can ask before it has
// checked the unit.
Point MonsterScreen(int32_t m) {
  Point p;
  if (IsMonsterUnit(m)) GetMonsterScreenPos(m, &p.x, &p.y);
  return p;
}

// The ellipse offset of angle a: 568 pixels across, 192 up and down.
Point Offset(uint8_t a) { return {Cos(a) * 568 / 4096, Sin(a) * 192 / 4096}; }
// The animation that looks the way the signs of (x, y) point; -1 for no direction.
int32_t AnimeOfSigns(Point p) {
  // Only the signs count, so a flat offset such as (500, -3) is as diagonal as (3, -3).
  const int32_t sx = Sign(p.x), sy = Sign(p.y);
  for (int32_t d = 0; d < 8; ++d) {
    const DirectionStep& s = DirectionTable[static_cast<size_t>(d)];
    if (s.dx == sx && s.dy == sy) return (d + 1) % 8;
  }
  return -1;
}

void SetTint(int32_t percent) { SetScreenTintPercent(percent, percent, percent); }
void FreeAllTrails() {
  for (int32_t t = 0; t < kAbilityTrailCount; ++t) FreeAbilityTrail(t);
}
// Each target's sprite at its row; on the giant's floor the boss at its fixed stage place.
void ShowTargets(int32_t anime) {
  if (Giant()) {
    SPR_SetSpriteAnimePos2(kMonsterSpriteFirst, 152, -48, -480, anime);
    return;
  }
  // Targets that no longer stand are skipped, so their sprites are not placed again here.
  for (int32_t i = 0; i < TargetCount(); ++i) {
    const AbilityTargetStageRow& r = Row(i);
    if (r.used && Stands(r.monster))
      SPR_SetSpriteAnimePos2(kMonsterSpriteFirst + r.monster, r.x, r.y, 0, anime);
  }
}
void ShowActor(int32_t anime) {
  SPR_SetSpriteAnimePos2(ActorSlot(), TechniqueState.work[0], TechniqueState.work[1], 0, anime);
}

// ---- The approach, the swing and the settle ----

// The aim cell and the 3x3 grid of squares around it give the formation's rows; a target
// outside the grid stands on its own screen place.
void PutIntoFormation() {
  const PartyMemberRecord& a = Actor();
  const int32_t aim_x = a.x + TechniqueState.shift_x, aim_y = a.y + TechniqueState.shift_y;
  for (int32_t i = 0; i < TargetCount(); ++i) {
    AbilityTargetStageRow& r = Row(i);
    if (!IsMonsterUnit(r.monster)) continue;
    const MonsterUnitRecord& u = MonsterUnit[r.monster];
    // The approach has shifted the rows by 24 pixels a tick, so the place is taken afresh from the
    // monster's screen position.
    const Point home = MonsterScreen(r.monster);
    r.x = home.x;
    r.y = home.y;
    bool placed = false;
    // Squares lie 4 map units apart and become 64 stage pixels, with the aim cell at (640, 272): a
    // monster at aim +4, -4 goes to (704, 208).
    for (int32_t dy = -1; dy <= 1 && !placed; ++dy)
      for (int32_t dx = -1; dx <= 1 && !placed; ++dx)
        if (u.x == aim_x + 4 * dx && u.y == aim_y + 4 * dy) {
          r.x = 640 + 64 * dx;
          r.y = 272 + 64 * dy;
          placed = true;
        }
  }
}

// Moves the actor right and the targets left by 24 pixels a tick for f 0 to 33. The last tick
// drops the distance walked and puts both sides on their places for the swing.
int32_t Approach(int32_t f) {
  const bool giant = Giant();
  const int32_t actor = ActorSlot();
  int32_t result = 0;
  if (f == 0) {
    SetAbilityStage(1, 1);
    SPR_SetSpriteAnimeLayer(actor, 255);
    SetStage(ActorScreen());
    g.shown_anime = Actor().direction & 7;
    // The hit list may be shorter than the last one, so rows left over from it are wiped first.
    for (AbilityTargetStageRow& r : AbilityTargetStage) r = AbilityTargetStageRow{};
    for (int32_t i = 0; i < TargetCount(); ++i) {
      const int32_t m = TargetMonster(i);
      const Point p = MonsterScreen(m);
      // The monster field is unsigned, so a negative unit is stored as 0; used = 0 tells such a
      // row from one for monster 0.
      Row(i) = {static_cast<uint16_t>(IsMonsterUnit(m) ? 1 : 0),
                static_cast<uint16_t>(std::max(m, 0)), p.x, p.y};
    }
    if (giant && TargetCount() > 0) {
      Row(0).x = 160;
      Row(0).y = 272;
    }
    // This has to precede the creating, because CreateAbilityTrail does nothing on a trail still
    // marked active.
    ClearAbilityTrails();
    CreateAbilityTrail(0, kActorTrailInstance, TechniqueState.work[0], TechniqueState.work[1],
                       ActorNormalSet(), g.shown_anime);
    if (!giant) {
      // Trails past the effect sprites or past the sixteenth are not made (the toolkit's
      // bounds): the far targets of a large group walk without one.
      for (int32_t i = 0; i < TargetCount(); ++i) {
        const int32_t m = TargetMonster(i);
        if (!IsMonsterUnit(m)) continue;
        // Target index 6 starts at sprite 340 and gets 15 images, up to 354; index 7 would start
        // at 356 and gets none.
        CreateAbilityTrail(i + 1, kActorTrailInstance + kTargetTrailStride * (i + 1), Row(i).x,
                           Row(i).y, MonsterSet(m), MonsterFacing(m));
      }
    }
    SetTargetLayers(255);
    g.angle = kStartAngle;
    result = 1;
  }
  FreeOverlaySprites();
  TechniqueState.work[0] += 24;
  if (!giant)
    for (int32_t i = 0; i < TargetCount(); ++i) Row(i).x -= 24;
  if (f < 8 && !giant) {
    // Goes from 100 percent at f = 0 down to 58 at f = 7; SetAbilityStage puts back 100 on
    // leaving.
    g.tint = static_cast<uint8_t>(100 - 6 * f);
    SetTint(g.tint);
  }
  if (f >= 33) {
    g.centre = {8, 272};
    SetStage(g.centre);
    if (!giant) PutIntoFormation();
    g.angle = kStartAngle;
    LoadAbilityBackdrop();
    RequestTechniqueStep(1);
  }
  ShowActor(g.shown_anime);
  if (!giant) ShowTargets(7);
  SetAbilityTrailHead(0, 15, TechniqueState.work[0], TechniqueState.work[1], ActorNormalSet(),
                      g.shown_anime);
  // Mask 3 moves the head alone, so the zeros for set and animation are ignored.
  if (!giant)
    for (int32_t i = 0; i < TargetCount(); ++i)
      SetAbilityTrailHead(i + 1, 3, Row(i).x, Row(i).y, 0, 0);
  UpdateAbilityTrails();
  return result;
}

// Swings the actor round g.centre and the targets round their rows, half a turn apart, for f 0 to
// 38. The rows stay fixed as centres until the last tick.
int32_t Orbit(int32_t f) {
  const bool giant = Giant();
  if (f == 0) FreeOverlaySprites();
  const uint8_t a = g.angle;
  const Point offset = Offset(a);
  SetStage({g.centre.x + offset.x, g.centre.y + offset.y});
  const int32_t anime = AnimeOfSigns(offset);
  if (anime >= 0) g.shown_anime = anime;
  ShowActor(g.shown_anime);
  SetAbilityTrailHead(0, 15, TechniqueState.work[0], TechniqueState.work[1], ActorNormalSet(),
                      g.shown_anime);
  // The byte wraps here too: actor angle 192 gives 64, so the targets are at the bottom of their
  // ellipse while the actor is at the top of its own.
  const Point across = Offset(static_cast<uint8_t>(a + 128));
  if (!giant) {
    const int32_t target_anime = std::max(AnimeOfSigns(across), 0);
    for (int32_t i = 0; i < TargetCount(); ++i) {
      const AbilityTargetStageRow& r = Row(i);
      if (!r.used || !IsMonsterUnit(r.monster)) continue;
      const Point p{r.x + across.x, r.y + across.y};
      SPR_SetSpriteAnimePos2(kMonsterSpriteFirst + r.monster, p.x, p.y, 0, target_anime);
      // At the end angle the target heads are left alone, so their histories fill up with one spot
      // and the repeated images hide.
      if (a != kEndAngle)
        SetAbilityTrailHead(i + 1, 15, p.x, p.y, MonsterSet(r.monster), target_anime);
    }
  }
  // From 192 the angle passes 255 to 2 and climbs to 23; the next 26 falls in the gap from 24 to
  // 191, which the line below turns into 24. That takes 30 ticks, and the remaining frames rest
  // there.
  if (g.angle >= kStartAngle || g.angle < kEndAngle) g.angle = static_cast<uint8_t>(g.angle + 3);
  if (g.angle >= kEndAngle && g.angle < kStartAngle) g.angle = kEndAngle;
  UpdateAbilityTrails();
  if (f < 38) return 0;
  // The final offset is added to the rows because later steps draw the targets at the row itself;
  // without it they would jump back to the centres of their swing.
  if (!giant)
    for (int32_t i = 0; i < TargetCount(); ++i) {
      Row(i).x += across.x;
      Row(i).y += across.y;
    }
  RequestTechniqueStep(2);
  return 2;
}

// Holds both sides still for f 0 to 12 while the trails catch up, then frees the trails' sprites
// before step 3 is requested.
void Settle(int32_t f) {
  ShowActor(3);
  if (!Giant()) ShowTargets(7);
  // The afterimages gather onto the sprites, which stand still now.
  SetAbilityTrailHead(0, 3, TechniqueState.work[0], TechniqueState.work[1], 0, 0);
  for (int32_t i = 0; i < TargetCount(); ++i)
    SetAbilityTrailHead(i + 1, 3, Row(i).x, Row(i).y, 0, 0);
  UpdateAbilityTrails();
  if (f < 12) return;
  SPR_SetSpriteAnimeLayer(ActorSlot(), 252);
  SetTargetLayers(252);
  FreeAllTrails();
  if (Giant())
    for (int32_t i = 0; i < std::min(TargetCount(), 9); ++i) {
      Row(i).x = 160;
      Row(i).y = 272;
    }
  RequestTechniqueStep(3);
}

// ---- The way back ----

void BackdropOut(int32_t f) {
  const int32_t actor = ActorSlot();
  if (f == 0) {
    FreeAllTrails();
    for (int32_t i = kAbilityEffectFirst; i <= kAbilityEffectLast; ++i) SPR_FreeSpriteAnime(i);
    SPR_SetSpriteAnimeLayer(actor, 255);
    Actor().action = 22;
    TechniqueState.pose = 3;
    SPR_SetSpriteAnimeData(actor, ActorNormalSet());
  }
  if (AbilityBackdrop.mode == 0) {
    RequestTechniqueStep(5);
  } else {
    // 128 leaves the colours unchanged: f = 4 gives 64 and f = 8 gives 0, which ends the fade.
    const int32_t factor = std::max(0, 128 - 16 * f);
    const auto v = static_cast<uint8_t>(factor);
    FadeAbilityBackdrop(v, v, v);
    if (factor == 0) {
      AbilityBackdrop.mode = 0;
      ShowMapAnimSprites(1);
      SetDungeonSubMode(kSubModeTechnique);
    }
  }
  ShowActor(TechniqueState.pose);
  ShowTargets(0);
}

void ShowReturning() {
  ShowActor(0);
  ShowTargets(0);
}

// Both sides walk on past each other for 16 ticks, 384 pixels, and then come in from the screen's
// edges: the actor from x 640 leftwards, the targets from x 0 rightwards.
void ReturnToPlaces(int32_t f) {
  if (f == 0) {
    TechniqueState.pose = 0;
    Actor().direction = 0;
    FreeAllTrails();
  }
  if (f < 16) {
    TechniqueState.work[0] += 24;
    for (int32_t i = 0; i < TargetCount(); ++i) Row(i).x -= 24;
  }
  const Point home = ActorScreen();
  if (f == 16) {
    SetStage({640, home.y});
    // Only the position is new; used and monster are carried over. A target whose screen x is 320
    // arrives after ten steps of 32, well before f = 64 ends the step.
    for (int32_t i = 0; i < TargetCount(); ++i)
      Row(i) = {Row(i).used, Row(i).monster, 0, MonsterScreen(Row(i).monster).y};
  }
  if (f >= 16) {
    // Each stops only on an exact match with its own screen x.
    if (TechniqueState.work[0] != home.x) TechniqueState.work[0] -= 32;
    for (int32_t i = 0; i < TargetCount(); ++i)
      if (Row(i).x != MonsterScreen(Row(i).monster).x) Row(i).x += 32;
  }
  if (f >= 64) {
    RequestTechniqueStep(6);
    Actor().action = 22;
  }
  ShowReturning();
}

// Brightens the map by 8 a tick up to 128 at f = 16. The giant's floor takes the same time but
// sets no tint.
void FadeIn(int32_t f) {
  const auto m = static_cast<uint8_t>(std::min(8 * f, 128));
  if (!Giant()) SetMapTint(m, m, m);
  if (m < 128) {
    ShowReturning();
    return;
  }
  TechniqueState.phase = kTechniqueDone;
  TechniqueState.finish_step = 0;
  AbilityBackdrop.mode = 0;
  SetAbilityStage(0, 0);
}

}  // namespace

namespace strike_stage {

bool Giant() { return IsGiantMonsterFloor() != 0; }
// Cosine is the sine a quarter turn (64) ahead. The index reaches 255 + 64 = 319, so the table has
// to run on past one full turn.
int32_t Cos(uint8_t a) { return SineTable[static_cast<size_t>(a) + 64]; }
int32_t Sin(uint8_t a) { return SineTable[a]; }
// A negative slot becomes 0, so the result can serve as a sprite number without a check.
int32_t ActorSlot() { return std::max(TechniqueActorFieldSlot(), 0); }
int32_t ActorTechniqueSet() { return TechniqueActorSet(ActorSlot()); }
PartyMemberRecord& Actor() { return PartyMember[static_cast<size_t>(TechniqueState.actor)]; }
int32_t TargetCount() {
  // Bounded by the hit slots and the stage rows alike, so an index below it fits both Row and
  // TargetMonster, which check nothing themselves.
  return std::clamp(TechniqueState.hits.count, 0,
                    std::min(kTechniqueHitSlots, static_cast<int32_t>(AbilityTargetStage.size())));
}
AbilityTargetStageRow& Row(int32_t i) { return AbilityTargetStage[static_cast<size_t>(i)]; }
int32_t TargetMonster(int32_t i) { return TechniqueState.hits.slot[static_cast<size_t>(i)].unit; }
// The unit test comes first because m may be -1, which must not reach the array.
bool Stands(int32_t m) { return IsMonsterUnit(m) && MonsterUnit[static_cast<size_t>(m)].active; }
Point Stage() { return {TechniqueState.work[0], TechniqueState.work[1]}; }
void SetTargetLayers(uint8_t layer) {
  if (Giant()) {
    SPR_SetSpriteAnimeLayer(kMonsterSpriteFirst, layer);
    return;
  }
  for (int32_t i = 0; i < TargetCount(); ++i)
    if (IsMonsterUnit(TargetMonster(i)))
      SPR_SetSpriteAnimeLayer(kMonsterSpriteFirst + TargetMonster(i), layer);
}

}  // namespace strike_stage

int32_t RunAbilityStrikeScene() {
  const auto f = static_cast<int32_t>(TechniqueState.step_frames);
  const int32_t step = TechniqueState.step;
  // A scene starts only with its actor on the field and a first target that stands.
  if (step <= 0 && f == 0) {
    // An empty hit list gives -1, which Stands turns down. Ending here happens before Approach has
    // entered the stage, so there is nothing to restore.
    const int32_t first = TechniqueState.hits.count > 0 ? TargetMonster(0) : -1;
    if (TechniqueActorFieldSlot() < 0 || !Stands(first)) {
      TechniqueState.phase = kTechniqueDone;
      TechniqueState.finish_step = 0;
      return 0;
    }
  }
  switch (step) {
    case 0:
      return Approach(f);
    case 1:
      return Orbit(f);
    case 2:
      Settle(f);
      return 0;
    case 3:
      switch (TechniqueState.id) {
        case 94:
          RunRisingAbilityScene();
          break;
        case 95:
          RunCrossSlashScene();
          break;
        case 96:
          RunTripleShotScene();
          break;
        case 97:
          RunBoltBarrageScene();
          break;
        case 98:
          RunWaveScene();
          break;
        case 105:
          RunVolleyScene();
          break;
        case 110:
          RunPiercingBoltScene();
          break;
        default:
          // An id without a scene of its own goes straight on to the backdrop's fade.
          RequestTechniqueStep(4);
          ResetTechniqueEffectStep();
          break;
      }
      // Follows the scene on each tick of step 3 and brings the picture to its own colours, after
      // LoadAbilityBackdrop left it black.
      FadeAbilityBackdrop(128, 128, 128);
      return 0;
    case 4:
      BackdropOut(f);
      return 0;
    case 5:
      ReturnToPlaces(f);
      return 0;
    case 6:
      FadeIn(f);
      return 0;
    default:
      return 0;
  }
}
