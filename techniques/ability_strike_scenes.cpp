// The abilities' own scenes, run in the strike step of the scene frame: their flying sprites
// (slashes, shots, bolts, waves) with afterimage trails, and the hits they land.
#include <algorithm>

#include "combat/damage_formula.h"
#include "combat/damage_popups.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "engine/sound_front.h"
#include "engine/sprite_tables.h"
#include "monsters/monster_data.h"
#include "techniques/ability_strikes.h"
#include "techniques/technique_machine.h"
#include "techniques/technique_overlays.h"
#include "techniques/technique_toolkit.h"

std::array<AbilityBolt, kAbilityBoltCount> AbilityBolts{};
std::array<AbilityBolt, kAbilityWaveCount> AbilityWaves{};

using namespace strike_stage;

namespace {

struct StrikeSceneState {
  int32_t ticks_since_hit_sound = 0;
  Point start;  // the actor's stage position when the scene began
  int32_t bolt_count = 0, bolt_limit = kAbilityBoltCount;
  uint8_t wave_phase = 0;
  int32_t waves_started = 0;
  bool pose_ended = false;  // the rising leap's landing pose has played out
  Point slash_a, slash_b;
};
StrikeSceneState g;
[[maybe_unused]] const bool kStateListed = ListGameState(AbilityBolts, AbilityWaves, g);

constexpr int32_t kSceneInstance = 228;
constexpr int32_t kSlashBInstance = 229;
constexpr int32_t kKindDamage = 0;
constexpr int32_t kTrailBlue = 0, kTrailRed = 1, kTrailGreen = 2;
// The rising leap's red afterimage needs this many ticks to draw all its images once, and
// the scene waits no longer than the cap for the actor's landing pose to come to its end.
constexpr int32_t kRisingTrailTicks = kAbilityTrailImages;
constexpr int32_t kRisingPoseCap = 60;
constexpr int32_t kVolleyBolts = 10, kPiercingBolts = 10;

int32_t ActorUserCode() { return SPR_GetSpriteAnimeUserCode(ActorSlot()); }
int32_t MonsterKind(int32_t m) {
  const uint32_t slot = MonsterUnit[static_cast<size_t>(m)].type_slot;
  return slot < MonsterRecord.size() ? MonsterRecord[slot].family : -1;
}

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
    case 95:
      return d * 15 / 50;
    case 96:
      return d * 15 / 10;
    case 97:
      return (d / 10) * 15 / 10;
    case 98:
      return d * 15 / 10;
    case 105:
      return d * 30 / 100;
    case 110:
      return MonsterKind(m) == 7 ? 2 * d : d;
    default:
      return d;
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

// ---- The flying sprites ----

void StartFlyer(AbilityBolt& b, int32_t instance, int32_t anime, uint8_t layer) {
  b.active = 1;
  b.hit = 0;
  b.instance = instance;
  SPR_SetSpriteAnime(instance, b.x, b.y, ActorTechniqueSet(), anime);
  SPR_SetSpriteAnimeLayer(instance, layer);
}
void GiveTrail(AbilityBolt& b, int32_t trail, int32_t first_instance, int32_t length,
               int32_t colour) {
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
  return static_cast<uint8_t>(
      GetDirection256(TechniqueState.work[0], TechniqueState.work[1], r.x, r.y - 16));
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

// The barrage's firing: single bolts at random standing targets, and at the thirteenth firing
// one bolt at every target at once.
void FireBarrageBolt() {
  const int32_t n = TargetCount();
  if (g.bolt_count == 12) {
    for (int32_t i = 0; i < n; ++i) {
      AbilityBolt* b = FireBolt(kSceneInstance + g.bolt_count, i);
      if (!b) break;
      GiveTrail(*b, 13 + i, 284 + 8 * i, 8, GameRand() % 3);
      b->heading = static_cast<uint8_t>(HeadingAt(i) + GameRand() % 5 - 2);
    }
    return;
  }
  const int32_t k = g.bolt_count;
  if (k >= g.bolt_limit) return;
  const int32_t target = StandingTargetFrom(GameRand() % n);
  AbilityBolt* b = FireBolt(kSceneInstance + k, target);
  GiveTrail(*b, k + 1, 260 + 2 * k, 2, kTrailBlue);
  b->heading = static_cast<uint8_t>(HeadingAt(target) + GameRand() % 5 - 2);
}

// The volley's and the piercing bolt's firing: at the first target, a step off its aim.
void FireAimedBolt(int32_t instance, int32_t trail_first, int32_t length) {
  const int32_t k = g.bolt_count;
  AbilityBolt* b = FireBolt(instance, 0);
  if (!b) return;
  GiveTrail(*b, k + 1, trail_first, length, kTrailBlue);
  b->heading = static_cast<uint8_t>(HeadingAt(0) + GameRand() % 2);
}

void HitLetsKillsGo(int32_t) {
  BackdropOn();
  SetEffectKillEnabled(1);
}

// One tick of a bolt scene: effect step 0 takes the pose and readies the bolts; step 1 counts
// the ticks since the last hit sound, flies the bolts (each hit told to on_hit), fires on the
// strike's user-code ticks while targets are left, and then runs the scene's own timing.
void RunBoltTick(int32_t pose, uint16_t end_flags, int32_t limit, void (*on_hit)(int32_t),
                 void (*fire)(), void (*timing)(int32_t f)) {
  CommitTechniqueEffectStep();
  const int32_t f = EffectFrame();
  if (EffectStep() == 0) {
    BeginScene(pose, end_flags);
    ReadyBolts(limit);
    NextEffectStep();
  } else if (EffectStep() == 1) {
    ++g.ticks_since_hit_sound;
    FlyBolts(on_hit);
    if (ActorUserCode() != 0 && g.bolt_count < g.bolt_limit && TargetCount() > 0) fire();
    timing(f);
  }
  DrawBolts();
  CloseSceneTick();
  ++TechniqueEffectStep.frame;
}

}  // namespace

// ---- The seven scenes ----

void RunRisingAbilityScene() {
  CommitTechniqueEffectStep();
  const int32_t f = EffectFrame();
  if (EffectStep() == 0) {
    BeginScene(1, kAnimeEndHold);
    CreateAbilityTrail(0, kSceneInstance, TechniqueState.work[0], TechniqueState.work[1],
                       ActorTechniqueSet(), 1);
    NextEffectStep();
  } else if (EffectStep() == 1) {
    if (f <= 12) {
      TechniqueState.work[0] -= 24;
      TechniqueState.work[1] -= 16;
    }
    if (f == 12) {
      FreeAbilityTrail(0);
      CreateAbilityTrail(0, kSceneInstance, TechniqueState.work[0], TechniqueState.work[1],
                         ActorTechniqueSet(), 0);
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
  SetAbilityTrailHead(0, 15, TechniqueState.work[0], TechniqueState.work[1], ActorTechniqueSet(),
                      TechniqueState.pose);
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
  constexpr std::array<Shot, 3> kShots = {
      {{16, 347, 228, -32}, {18, 348, 247, -80}, {18, 349, 267, 16}}};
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
  RunBoltTick(
      0, kAnimeEndHold, kAbilityBoltCount, [](int32_t) {}, FireBarrageBolt,
      [](int32_t f) {
        if (f == 77) {
          BackdropOn();
          SetEffectKillEnabled(1);
        }
        if (f >= 93) EndScene();
      });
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
  // The actor loops its volley from the start until the tenth bolt has gone. The tenth bolt's
  // hit brings up the backdrop and lets the kills go; so does a tenth bolt that leaves the
  // view without a hit, or the fallen would wait for ever.
  RunBoltTick(
      2, kAnimeEndLoop, kVolleyBolts,
      [](int32_t k) {
        if (k == kVolleyBolts - 1) HitLetsKillsGo(k);
      },
      [] {
        const int32_t k = g.bolt_count;
        FireAimedBolt(kSceneInstance + k % 5, 276 + 8 * (k % 5), 8);
        if (g.bolt_count == kVolleyBolts) SPR_SetSpriteAnimeFlags(ActorSlot(), kAnimeEndHold);
      },
      [](int32_t f) {
        const AbilityBolt& last = AbilityBolts[kVolleyBolts - 1];
        if (g.bolt_count == kVolleyBolts && !last.active && !last.hit &&
            EffectFlags.kills_enabled == 0)
          SetEffectKillEnabled(1);
        if (f >= 93 && EffectKillsPending() == 0) EndScene();
      });
}

void RunPiercingBoltScene() {
  RunBoltTick(
      0, kAnimeEndHold, kPiercingBolts, HitLetsKillsGo,
      [] {
        const int32_t k = g.bolt_count;
        FireAimedBolt(kSceneInstance + k, 276 + 8 * k, kAbilityTrailImages);
      },
      [](int32_t f) {
        if (f >= 80 && EffectKillsIdle()) EndScene();
      });
}
