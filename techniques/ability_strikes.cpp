#include "techniques/ability_strikes.h"

#include <algorithm>

#include "combat/damage_formula.h"
#include "combat/damage_popups.h"
#include "core/random.h"
#include "dungeon/dungeon_mode.h"
#include "dungeon/party_walk.h"
#include "engine/sound_front.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "party/party_member.h"
#include "techniques/ability_toolkit.h"
#include "techniques/technique_machine.h"
#include "techniques/technique_overlays.h"
#include "techniques/technique_toolkit.h"
#include "world/map_composer.h"
#include "world/map_view.h"

std::array<AbilityBolt, kAbilityBoltCount> AbilityBolts{};
std::array<AbilityBolt, kAbilityWaveCount> AbilityWaves{};

namespace {

struct Point {
  int32_t x = 0, y = 0;
};

struct StrikeSceneState {
  uint8_t angle = 192;
  Point centre{8, 272};
  uint8_t tint = 100;
  int32_t ticks_since_hit_sound = 0;
  Point start;
  int32_t bolt_count = 0, bolt_limit = kAbilityBoltCount;
  uint8_t wave_phase = 0;
  int32_t waves_started = 0;
  int32_t shown_anime = 0;  // the actor's animation while it approaches and swings
  bool pose_ended = false;  // the rising leap's landing pose has played out
  Point slash_a, slash_b;
};
StrikeSceneState g;

constexpr int32_t kActorTrailInstance = 228;
constexpr int32_t kTargetTrailStride = 16;
constexpr int32_t kSceneInstance = 228;
constexpr int32_t kSlashBInstance = 229;
constexpr int32_t kKindDamage = 0;
constexpr uint8_t kStartAngle = 192;
constexpr uint8_t kEndAngle = 24;
constexpr int32_t kTrailBlue = 0, kTrailRed = 1, kTrailGreen = 2;
// The rising leap's red afterimage needs this many ticks to draw all its images once, and
// the scene waits no longer than the cap for the actor's landing pose to come to its end.
constexpr int32_t kRisingTrailTicks = kAbilityTrailImages;
constexpr int32_t kRisingPoseCap = 60;

bool Giant() { return IsGiantMonsterFloor() != 0; }
int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }
int32_t Cos(uint8_t a) { return SineTable[static_cast<size_t>(a) + 64]; }
int32_t Sin(uint8_t a) { return SineTable[a]; }

int32_t ActorSlot() { return std::max(TechniqueActorFieldSlot(), 0); }
int32_t ActorNormalSet() { return 2 * ActorSlot(); }
int32_t ActorTechniqueSet() { return TechniqueActorSet(ActorSlot()); }
PartyMemberRecord& Actor() { return PartyMember[static_cast<size_t>(TechniqueState.actor)]; }
int32_t ActorUserCode() { return SPR_GetSpriteAnimeUserCode(ActorSlot()); }

int32_t TargetCount() {
  return std::clamp(TechniqueState.hits.count, 0,
                    std::min(kTechniqueHitSlots, static_cast<int32_t>(AbilityTargetStage.size())));
}
AbilityTargetStageRow& Row(int32_t i) { return AbilityTargetStage[static_cast<size_t>(i)]; }
int32_t TargetMonster(int32_t i) { return TechniqueState.hits.slot[static_cast<size_t>(i)].unit; }
bool Stands(int32_t m) { return IsMonsterUnit(m) && MonsterUnit[static_cast<size_t>(m)].active; }
int32_t MonsterSet(int32_t m) {
  return 6 + 2 * static_cast<int32_t>(MonsterUnit[static_cast<size_t>(m)].type_slot);
}
int32_t MonsterFacing(int32_t m) {
  return static_cast<int32_t>(MonsterUnit[static_cast<size_t>(m)].facing & 7);
}
int32_t MonsterKind(int32_t m) {
  const uint32_t slot = MonsterUnit[static_cast<size_t>(m)].type_slot;
  return slot < MonsterRecord.size() ? MonsterRecord[slot].family : -1;
}

Point Stage() { return {TechniqueState.work[0], TechniqueState.work[1]}; }
void SetStage(Point p) {
  TechniqueState.work[0] = p.x;
  TechniqueState.work[1] = p.y;
}
Point ActorScreen() {
  Point p;
  GetMemberScreenPos(static_cast<uint32_t>(TechniqueState.actor), &p.x, &p.y);
  return p;
}
Point MonsterScreen(int32_t m) {
  Point p;
  if (IsMonsterUnit(m)) GetMonsterScreenPos(m, &p.x, &p.y);
  return p;
}

// The ellipse offset of angle a: 568 pixels across, 192 up and down.
Point Offset(uint8_t a) { return {Cos(a) * 568 / 4096, Sin(a) * 192 / 4096}; }
// The animation that looks the way the signs of (x, y) point; -1 for no direction.
int32_t AnimeOfSigns(Point p) {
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
void SetTargetLayers(uint8_t layer) {
  if (Giant()) {
    SPR_SetSpriteAnimeLayer(kMonsterSpriteFirst, layer);
    return;
  }
  for (int32_t i = 0; i < TargetCount(); ++i)
    if (IsMonsterUnit(TargetMonster(i))) SPR_SetSpriteAnimeLayer(kMonsterSpriteFirst + TargetMonster(i), layer);
}
// Each target's sprite at its row; on the giant's floor the boss at its fixed stage place.
void ShowTargets(int32_t anime) {
  if (Giant()) {
    SPR_SetSpriteAnimePos2(kMonsterSpriteFirst, 152, -48, -480, anime);
    return;
  }
  for (int32_t i = 0; i < TargetCount(); ++i) {
    const AbilityTargetStageRow& r = Row(i);
    if (r.used && Stands(r.monster)) SPR_SetSpriteAnimePos2(kMonsterSpriteFirst + r.monster, r.x, r.y, 0, anime);
  }
}
void ShowActor(int32_t anime) { SPR_SetSpriteAnimePos2(ActorSlot(), TechniqueState.work[0], TechniqueState.work[1], 0, anime); }

void EndScene() {
  RequestTechniqueStep(4);
  ResetTechniqueEffectStep();
}

// The backdrop comes up at full colour with the map's animated chips out of its way.
void BackdropOn() {
  FadeAbilityBackdrop(128, 128, 128);
  SetDungeonSubMode(kSubModeTechniqueWindows);
  AbilityBackdrop.mode = 1;
  ShowMapAnimSprites(0);
}

// A scene's first tick: the actor's pose from its technique set, held on its last picture
// (or looped), and the scene's own part of the state.
void BeginScene(int32_t pose, uint16_t end_flags) {
  const int32_t actor = ActorSlot();
  TechniqueState.pose = pose;
  Actor().action = 24;
  SPR_SetSpriteAnimeData(actor, ActorTechniqueSet());
  SPR_ChangeSpriteAnime(actor, pose, end_flags);
  g.start = Stage();
  g.ticks_since_hit_sound = 0;
  g.bolt_count = 0;
  g.waves_started = 0;
  g.wave_phase = 0;
  g.pose_ended = false;
  for (AbilityBolt& b : AbilityBolts) b = AbilityBolt{};
  for (AbilityBolt& w : AbilityWaves) w = AbilityBolt{};
}

// The scaled damage of one hit of the running ability on monster m from the formula's D.
int32_t StrikeDamage(int32_t m, int32_t d) {
  switch (TechniqueState.id) {
    case 95: return d * 15 / 50;
    case 96: return d * 15 / 10;
    case 97: return (d / 10) * 15 / 10;
    case 98: return d * 15 / 10;
    case 105: return d * 30 / 100;
    case 110: return MonsterKind(m) == 7 ? 2 * d : d;
    default: return d;
  }
}
// One hit on target i of the hit list, shown at its row.
void HitTarget(int32_t i, int32_t attribute, int32_t spark) {
  if (i < 0 || i >= TargetCount()) return;
  const int32_t m = TargetMonster(i);
  if (!Stands(m)) return;
  const int32_t d = CalcAttackDamage(0, TechniqueState.actor, m, attribute);
  const AbilityTargetStageRow& r = Row(i);
  ApplyEffectToMonster(m, r.x, r.y, kKindDamage, spark, StrikeDamage(m, d));
}
void HitEveryTarget(int32_t attribute, int32_t spark) {
  for (int32_t i = 0; i < TargetCount(); ++i) HitTarget(i, attribute, spark);
}

// Each tick's close: the trails follow their heads and the stage actors stand in place.
void CloseSceneTick() {
  UpdateAbilityTrails();
  PlaceAbilityStage(1);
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
    const Point home = MonsterScreen(r.monster);
    r.x = home.x;
    r.y = home.y;
    bool placed = false;
    for (int32_t dy = -1; dy <= 1 && !placed; ++dy)
      for (int32_t dx = -1; dx <= 1 && !placed; ++dx)
        if (u.x == aim_x + 4 * dx && u.y == aim_y + 4 * dy) {
          r.x = 640 + 64 * dx;
          r.y = 272 + 64 * dy;
          placed = true;
        }
  }
}

int32_t Approach(int32_t f) {
  const bool giant = Giant();
  const int32_t actor = ActorSlot();
  int32_t result = 0;
  if (f == 0) {
    SetAbilityStage(1, 1);
    SPR_SetSpriteAnimeLayer(actor, 255);
    SetStage(ActorScreen());
    g.shown_anime = Actor().direction & 7;
    for (AbilityTargetStageRow& r : AbilityTargetStage) r = AbilityTargetStageRow{};
    for (int32_t i = 0; i < TargetCount(); ++i) {
      const int32_t m = TargetMonster(i);
      const Point p = MonsterScreen(m);
      Row(i) = {static_cast<uint16_t>(IsMonsterUnit(m) ? 1 : 0), static_cast<uint16_t>(std::max(m, 0)), p.x, p.y};
    }
    if (giant && TargetCount() > 0) {
      Row(0).x = 160;
      Row(0).y = 272;
    }
    ClearAbilityTrails();
    CreateAbilityTrail(0, kActorTrailInstance, TechniqueState.work[0], TechniqueState.work[1], ActorNormalSet(),
                       g.shown_anime);
    if (!giant) {
      // Trails past the effect sprites or past the sixteenth are not made (the toolkit's
      // bounds): the far targets of a large group walk without one.
      for (int32_t i = 0; i < TargetCount(); ++i) {
        const int32_t m = TargetMonster(i);
        if (!IsMonsterUnit(m)) continue;
        CreateAbilityTrail(i + 1, kActorTrailInstance + kTargetTrailStride * (i + 1), Row(i).x, Row(i).y,
                           MonsterSet(m), MonsterFacing(m));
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
  SetAbilityTrailHead(0, 15, TechniqueState.work[0], TechniqueState.work[1], ActorNormalSet(), g.shown_anime);
  if (!giant)
    for (int32_t i = 0; i < TargetCount(); ++i) SetAbilityTrailHead(i + 1, 3, Row(i).x, Row(i).y, 0, 0);
  UpdateAbilityTrails();
  return result;
}

int32_t Orbit(int32_t f) {
  const bool giant = Giant();
  if (f == 0) FreeOverlaySprites();
  const uint8_t a = g.angle;
  const Point offset = Offset(a);
  SetStage({g.centre.x + offset.x, g.centre.y + offset.y});
  const int32_t anime = AnimeOfSigns(offset);
  if (anime >= 0) g.shown_anime = anime;
  ShowActor(g.shown_anime);
  SetAbilityTrailHead(0, 15, TechniqueState.work[0], TechniqueState.work[1], ActorNormalSet(), g.shown_anime);
  const Point across = Offset(static_cast<uint8_t>(a + 128));
  if (!giant) {
    const int32_t target_anime = std::max(AnimeOfSigns(across), 0);
    for (int32_t i = 0; i < TargetCount(); ++i) {
      const AbilityTargetStageRow& r = Row(i);
      if (!r.used || !IsMonsterUnit(r.monster)) continue;
      const Point p{r.x + across.x, r.y + across.y};
      SPR_SetSpriteAnimePos2(kMonsterSpriteFirst + r.monster, p.x, p.y, 0, target_anime);
      if (a != kEndAngle) SetAbilityTrailHead(i + 1, 15, p.x, p.y, MonsterSet(r.monster), target_anime);
    }
  }
  if (g.angle >= kStartAngle || g.angle < kEndAngle) g.angle = static_cast<uint8_t>(g.angle + 3);
  if (g.angle >= kEndAngle && g.angle < kStartAngle) g.angle = kEndAngle;
  UpdateAbilityTrails();
  if (f < 38) return 0;
  if (!giant)
    for (int32_t i = 0; i < TargetCount(); ++i) {
      Row(i).x += across.x;
      Row(i).y += across.y;
    }
  RequestTechniqueStep(2);
  return 2;
}

void Settle(int32_t f) {
  ShowActor(3);
  if (!Giant()) ShowTargets(7);
  // The afterimages gather onto the sprites, which stand still now.
  SetAbilityTrailHead(0, 3, TechniqueState.work[0], TechniqueState.work[1], 0, 0);
  for (int32_t i = 0; i < TargetCount(); ++i) SetAbilityTrailHead(i + 1, 3, Row(i).x, Row(i).y, 0, 0);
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
    for (int32_t i = 0; i < TargetCount(); ++i) Row(i) = {Row(i).used, Row(i).monster, 0, MonsterScreen(Row(i).monster).y};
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

// ---- The flying sprites ----

void StartFlyer(AbilityBolt& b, int32_t instance, int32_t anime, uint8_t layer) {
  b.active = 1;
  b.hit = 0;
  b.instance = instance;
  SPR_SetSpriteAnime(instance, b.x, b.y, ActorTechniqueSet(), anime);
  SPR_SetSpriteAnimeLayer(instance, layer);
}
void GiveTrail(AbilityBolt& b, int32_t trail, int32_t first_instance, int32_t length, int32_t colour) {
  b.trail = -1;
  if (trail < 0 || trail >= kAbilityTrailCount) return;  // no seventeenth trail: it flies bare
  CreateAbilityTrail(trail, first_instance, b.x, b.y, ActorTechniqueSet(), 1);
  if (!AbilityTrail[static_cast<size_t>(trail)].active) return;
  b.trail = trail;
  SetAbilityTrailLength(trail, length);
  SetAbilityTrailColour(trail, colour);
}
void StopFlyer(AbilityBolt& b) {
  b.active = 0;
  SPR_FreeSpriteAnime(b.instance);
  if (b.trail >= 0) FreeAbilityTrail(b.trail);
}
void DrawFlyer(const AbilityBolt& b) {
  if (!b.active) return;
  SPR_SetSpriteAnimeLocation(b.instance, b.x, b.y, 0);
  if (b.trail >= 0) SetAbilityTrailHead(b.trail, 15, b.x, b.y, ActorTechniqueSet(), 1);
}

// The first standing target from index i on, wrapping; i itself when none stands.
int32_t StandingTargetFrom(int32_t i) {
  const int32_t n = TargetCount();
  for (int32_t k = 0; k < n; ++k) {
    const int32_t j = (i + k) % n;
    if (Stands(TargetMonster(j))) return j;
  }
  return i;
}

// The heading from the actor to a point 16 pixels above target i's row.
uint8_t HeadingAt(int32_t i) {
  const AbilityTargetStageRow& r = Row(i);
  return static_cast<uint8_t>(GetDirection256(TechniqueState.work[0], TechniqueState.work[1], r.x, r.y - 16));
}

// The bolt family's start: every bolt waits at the scene start point.
void ReadyBolts(int32_t limit) {
  SPR_SetSpriteAnimeLayer(ActorSlot(), 200);
  SetTargetLayers(200);
  for (AbilityBolt& b : AbilityBolts) {
    b = AbilityBolt{};
    b.x = static_cast<int16_t>(g.start.x - 24);
    b.y = static_cast<int16_t>(g.start.y - 16);
  }
  g.bolt_count = 0;
  g.bolt_limit = limit;
  ResetEffectPopups();
}

bool InsideHitBox(const AbilityBolt& b) {
  const AbilityTargetStageRow& r = Row(b.target);
  return b.x > r.x - 32 && b.x < r.x + 32 && b.y > r.y - 48 && b.y < r.y + 16;
}

// Moves every bolt; a bolt entering its target's box hits it (once) and tells `on_hit` its
// index; one that leaves the view to the left is gone.
template <typename OnHit>
void FlyBolts(OnHit on_hit) {
  for (int32_t k = 0; k < g.bolt_limit; ++k) {
    AbilityBolt& b = AbilityBolts[static_cast<size_t>(k)];
    if (!b.active) continue;
    b.x = static_cast<int16_t>(b.x + Cos(b.heading) * 24 / 4096);
    b.y = static_cast<int16_t>(b.y + Sin(b.heading) * 24 / 4096);
    if (!b.hit && b.target < TargetCount() && InsideHitBox(b)) {
      b.hit = 1;
      HitTarget(b.target, 0, 0);
      if (g.ticks_since_hit_sound >= 1) PlayAbilityHitSound(&g.ticks_since_hit_sound);
      on_hit(k);
    }
    if (b.x < 0) StopFlyer(b);
  }
}

void DrawBolts() {
  for (int32_t k = 0; k < g.bolt_limit; ++k) DrawFlyer(AbilityBolts[static_cast<size_t>(k)]);
}

// Fires bolt k (the bolt count) at target index `target` with its sprite and trail.
AbilityBolt* FireBolt(int32_t instance, int32_t target) {
  if (g.bolt_count >= g.bolt_limit) return nullptr;
  AbilityBolt& b = AbilityBolts[static_cast<size_t>(g.bolt_count)];
  ++g.bolt_count;
  b.target = static_cast<uint8_t>(target);
  StartFlyer(b, instance, 1, 255);
  return &b;
}

// A scene that counts its own effect step: at its first tick the step is 0.
int32_t EffectStep() { return TechniqueEffectStep.step; }
int32_t EffectFrame() { return TechniqueEffectStep.frame; }
void NextEffectStep() { TechniqueEffectStep.requested = TechniqueEffectStep.step + 1; }

}  // namespace

// ---- The seven scenes ----

void RunRisingAbilityScene() {
  CommitTechniqueEffectStep();
  const int32_t f = EffectFrame();
  if (EffectStep() == 0) {
    BeginScene(1, kAnimeEndHold);
    CreateAbilityTrail(0, kSceneInstance, TechniqueState.work[0], TechniqueState.work[1], ActorTechniqueSet(), 1);
    NextEffectStep();
  } else if (EffectStep() == 1) {
    if (f <= 12) {
      TechniqueState.work[0] -= 24;
      TechniqueState.work[1] -= 16;
    }
    if (f == 12) {
      FreeAbilityTrail(0);
      CreateAbilityTrail(0, kSceneInstance, TechniqueState.work[0], TechniqueState.work[1], ActorTechniqueSet(), 0);
      SetAbilityTrailColour(0, kTrailRed);
      TechniqueState.pose = 0;
      SPR_ChangeSpriteAnime(ActorSlot(), 0, kAnimeEndHold);
    }
    // The leap's last picture is the landing pose under its red glow: the scene is over once
    // that glow has drawn all its images and the pose has played out (or the cap passed).
    // The end of an animation is reported on one tick only: it is kept.
    const int32_t landed = f - 12;
    if (landed > 0 && IsTechniqueAnimeDone(ActorSlot())) g.pose_ended = true;
    if (landed >= kRisingTrailTicks && (g.pose_ended || landed >= kRisingPoseCap)) EndScene();
  }
  SetAbilityTrailHead(0, 15, TechniqueState.work[0], TechniqueState.work[1], ActorTechniqueSet(), TechniqueState.pose);
  CloseSceneTick();
  ++TechniqueEffectStep.frame;
}

void RunCrossSlashScene() {
  CommitTechniqueEffectStep();
  const int32_t f = EffectFrame();
  const int32_t set = ActorTechniqueSet();
  bool slashing = false;
  if (EffectStep() == 0) {
    BeginScene(0, kAnimeEndHold);
    NextEffectStep();
  } else if (EffectStep() == 1) {
    if (ActorUserCode() != 0) {
      g.slash_a = Stage();
      g.slash_b = {-64, 448};
      SPR_SetSpriteAnime(kSceneInstance, g.slash_a.x, g.slash_a.y, set, 1);
      CreateAbilityTrail(0, 247, g.slash_a.x, g.slash_a.y, set, 1);
      SPR_SetSpriteAnime(kSlashBInstance, g.slash_b.x, g.slash_b.y, set, 1);
      CreateAbilityTrail(1, 267, g.slash_b.x, g.slash_b.y, set, 1);
      NextEffectStep();
      slashing = true;
    }
  } else if (EffectStep() == 2) {
    slashing = true;
    if (f == 0) ResetEffectPopups();
    if (f < 15) g.slash_a = {g.slash_a.x - 48, g.slash_a.y - 32};
    if (f == 17) g.slash_a = {128, -64};
    if (f >= 16 && f <= 31) g.slash_a.y += 48;
    if (f == 10) g.slash_b = {-64, 448};
    if (f >= 10 && f <= 17) g.slash_b = {g.slash_b.x + 48, g.slash_b.y - 48};
    if (f == 28) g.slash_b = {-64, 144};
    if (f >= 29 && f <= 43) g.slash_b.x += 48;
    const char* sound = f == 10 || f == 19 ? "097" : (f == 14 || f == 31 ? "096" : nullptr);
    if (sound) {
      HitEveryTarget(0, 3);
      PlaySoundEffect(sound);
      SetEffectKillEnabled(1);
      if (f == 31) BackdropOn();
    }
    if (f >= 41) EndScene();
  }
  if (slashing) {
    SPR_SetSpriteAnimeLocation(kSceneInstance, g.slash_a.x, g.slash_a.y, 0);
    SPR_SetSpriteAnimeLocation(kSlashBInstance, g.slash_b.x, g.slash_b.y, 0);
    SetAbilityTrailHead(0, 15, g.slash_a.x, g.slash_a.y, set, 1);
    SetAbilityTrailHead(1, 15, g.slash_b.x, g.slash_b.y, set, 1);
  }
  CloseSceneTick();
  ++TechniqueEffectStep.frame;
}

void RunTripleShotScene() {
  const auto f = static_cast<int32_t>(TechniqueState.step_frames);
  if (f == 0) BeginScene(0, kAnimeEndHold);
  for (int32_t k = 0; k < 3; ++k) {
    AbilityBolt& b = AbilityBolts[static_cast<size_t>(k)];
    if (!b.active) continue;
    b.x = static_cast<int16_t>(b.x - 24);
    b.y = static_cast<int16_t>(b.y - 16);
  }
  struct Shot {
    int32_t at, instance, trail_instance, dy;
  };
  constexpr std::array<Shot, 3> kShots = {{{16, 347, 228, -32}, {18, 348, 247, -80}, {18, 349, 267, 16}}};
  for (int32_t k = 0; k < 3; ++k) {
    const Shot& s = kShots[static_cast<size_t>(k)];
    if (f != s.at) continue;
    AbilityBolt& b = AbilityBolts[static_cast<size_t>(k)];
    b.x = static_cast<int16_t>(g.start.x - 48);
    b.y = static_cast<int16_t>(g.start.y + s.dy);
    StartFlyer(b, s.instance, 1, 255);
    GiveTrail(b, k, s.trail_instance, kAbilityTrailImages, kTrailRed);
  }
  if (f == 28) {
    PlaySoundEffect("108");
    BackdropOn();
    ResetEffectPopups();
    HitEveryTarget(1, 5);
    SetEffectKillEnabled(1);
  }
  if (f >= 50) EndScene();
  for (int32_t k = 0; k < 3; ++k) DrawFlyer(AbilityBolts[static_cast<size_t>(k)]);
  CloseSceneTick();
}

void RunBoltBarrageScene() {
  CommitTechniqueEffectStep();
  const int32_t f = EffectFrame();
  if (EffectStep() == 0) {
    BeginScene(0, kAnimeEndHold);
    ReadyBolts(kAbilityBoltCount);
    NextEffectStep();
  } else if (EffectStep() == 1) {
    ++g.ticks_since_hit_sound;
    FlyBolts([](int32_t) {});
    const int32_t n = TargetCount();
    if (ActorUserCode() != 0 && n > 0) {
      if (g.bolt_count == 12) {
        // The thirteenth firing: one bolt at every target at once.
        for (int32_t i = 0; i < n; ++i) {
          AbilityBolt* b = FireBolt(kSceneInstance + g.bolt_count, i);
          if (!b) break;
          GiveTrail(*b, 13 + i, 284 + 8 * i, 8, GameRand() % 3);
          b->heading = static_cast<uint8_t>(HeadingAt(i) + GameRand() % 5 - 2);
        }
      } else if (g.bolt_count < g.bolt_limit) {
        const int32_t k = g.bolt_count;
        const int32_t target = StandingTargetFrom(GameRand() % n);
        AbilityBolt* b = FireBolt(kSceneInstance + k, target);
        GiveTrail(*b, k + 1, 260 + 2 * k, 2, kTrailBlue);
        b->heading = static_cast<uint8_t>(HeadingAt(target) + GameRand() % 5 - 2);
      }
    }
    if (f == 77) {
      BackdropOn();
      SetEffectKillEnabled(1);
    }
    if (f >= 93) EndScene();
  }
  DrawBolts();
  CloseSceneTick();
  ++TechniqueEffectStep.frame;
}

void RunWaveScene() {
  CommitTechniqueEffectStep();
  const int32_t f = EffectFrame();
  if (EffectStep() == 0) {
    BeginScene(0, kAnimeEndHold);
    for (AbilityBolt& w : AbilityWaves) {
      w.x = static_cast<int16_t>(g.start.x - 24);
      w.y = static_cast<int16_t>(g.start.y - 16);
      w.heading = 152;
    }
    NextEffectStep();
  } else if (EffectStep() == 1) {
    for (int32_t k = 0; k < kAbilityWaveCount; ++k) {
      AbilityBolt& w = AbilityWaves[static_cast<size_t>(k)];
      if (!w.active) continue;
      w.x = static_cast<int16_t>(w.x + Cos(w.heading) * 24 / 4096);
      int32_t dy = Sin(w.heading) * 16 / 4096;
      if (k == 1) dy += Sin(g.wave_phase) * 24 / 4096;
      if (k == 2) dy += Sin(static_cast<uint8_t>(g.wave_phase + 128)) * 24 / 4096;
      w.y = static_cast<int16_t>(w.y + dy);
      if (w.x < -64) {
        w.active = 0;
        SPR_FreeSpriteAnime(w.instance);
      }
    }
    g.wave_phase = static_cast<uint8_t>(g.wave_phase + 32);
    if (g.waves_started == 1) {
      StartFlyer(AbilityWaves[1], 229, 1, 255);
      StartFlyer(AbilityWaves[2], 230, 1, 255);
      g.waves_started = 3;
    }
    if (g.waves_started == 0 && ActorUserCode() != 0) {
      StartFlyer(AbilityWaves[0], kSceneInstance, 1, 255);
      GiveTrail(AbilityWaves[0], 1, 231, kAbilityTrailImages, kTrailGreen);
      g.waves_started = 1;
    }
    if (f == 56) {
      PlaySoundEffect("096");
      BackdropOn();
      ResetEffectPopups();
      HitEveryTarget(0, Giant() ? 3 : 0);
    }
    if (f == 72) SetEffectKillEnabled(1);
    if (f >= 72 && EffectKillsIdle()) EndScene();
  }
  for (const AbilityBolt& w : AbilityWaves) DrawFlyer(w);
  CloseSceneTick();
  ++TechniqueEffectStep.frame;
}

void RunVolleyScene() {
  CommitTechniqueEffectStep();
  const int32_t f = EffectFrame();
  constexpr int32_t kVolley = 10;
  if (EffectStep() == 0) {
    // The actor loops its volley from the start until the tenth bolt has gone.
    BeginScene(2, kAnimeEndLoop);
    ReadyBolts(kVolley);
    NextEffectStep();
  } else if (EffectStep() == 1) {
    ++g.ticks_since_hit_sound;
    // The tenth bolt's hit brings up the backdrop and lets the kills go; so does a tenth
    // bolt that leaves the view without a hit, or the fallen would wait for ever.
    FlyBolts([](int32_t k) {
      if (k != kVolley - 1) return;
      BackdropOn();
      SetEffectKillEnabled(1);
    });
    const AbilityBolt& last = AbilityBolts[kVolley - 1];
    if (g.bolt_count == kVolley && !last.active && !last.hit && EffectFlags.kills_enabled == 0)
      SetEffectKillEnabled(1);
    if (ActorUserCode() != 0 && g.bolt_count < kVolley && TargetCount() > 0) {
      const int32_t k = g.bolt_count;
      AbilityBolt* b = FireBolt(kSceneInstance + k % 5, 0);
      GiveTrail(*b, k + 1, 276 + 8 * (k % 5), 8, kTrailBlue);
      b->heading = static_cast<uint8_t>(HeadingAt(0) + GameRand() % 2);
      if (g.bolt_count == kVolley) SPR_SetSpriteAnimeFlags(ActorSlot(), kAnimeEndHold);
    }
    if (f >= 93 && EffectKillsPending() == 0) EndScene();
  }
  DrawBolts();
  CloseSceneTick();
  ++TechniqueEffectStep.frame;
}

void RunPiercingBoltScene() {
  CommitTechniqueEffectStep();
  const int32_t f = EffectFrame();
  constexpr int32_t kBolts = 10;
  if (EffectStep() == 0) {
    BeginScene(0, kAnimeEndHold);
    ReadyBolts(kBolts);
    NextEffectStep();
  } else if (EffectStep() == 1) {
    ++g.ticks_since_hit_sound;
    FlyBolts([](int32_t) {
      BackdropOn();
      SetEffectKillEnabled(1);
    });
    if (ActorUserCode() != 0 && g.bolt_count < kBolts && TargetCount() > 0) {
      const int32_t k = g.bolt_count;
      AbilityBolt* b = FireBolt(kSceneInstance + k, 0);
      GiveTrail(*b, k + 1, 276 + 8 * k, kAbilityTrailImages, kTrailBlue);
      b->heading = static_cast<uint8_t>(HeadingAt(0) + GameRand() % 2);
    }
    if (f >= 80 && EffectKillsIdle()) EndScene();
  }
  DrawBolts();
  CloseSceneTick();
  ++TechniqueEffectStep.frame;
}

int32_t RunAbilityStrikeScene() {
  const auto f = static_cast<int32_t>(TechniqueState.step_frames);
  const int32_t step = TechniqueState.step;
  // A scene starts only with its actor on the field and a first target that stands.
  if (step <= 0 && f == 0) {
    const int32_t first = TechniqueState.hits.count > 0 ? TargetMonster(0) : -1;
    if (TechniqueActorFieldSlot() < 0 || !Stands(first)) {
      TechniqueState.phase = kTechniqueDone;
      TechniqueState.finish_step = 0;
      return 0;
    }
  }
  switch (step) {
    case 0: return Approach(f);
    case 1: return Orbit(f);
    case 2: Settle(f); return 0;
    case 3:
      switch (TechniqueState.id) {
        case 94: RunRisingAbilityScene(); break;
        case 95: RunCrossSlashScene(); break;
        case 96: RunTripleShotScene(); break;
        case 97: RunBoltBarrageScene(); break;
        case 98: RunWaveScene(); break;
        case 105: RunVolleyScene(); break;
        case 110: RunPiercingBoltScene(); break;
        default: EndScene(); break;
      }
      FadeAbilityBackdrop(128, 128, 128);
      return 0;
    case 4: BackdropOut(f); return 0;
    case 5: ReturnToPlaces(f); return 0;
    case 6: FadeIn(f); return 0;
    default: return 0;
  }
}
