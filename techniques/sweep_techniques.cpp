#include "techniques/sweep_techniques.h"

#include <algorithm>
#include <array>

#include "combat/damage_formula.h"
#include "combat/damage_popups.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "engine/sound_front.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "magic/spell_data.h"
#include "magic/spell_targets.h"
#include "monsters/monster_placement.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "techniques/technique_machine.h"
#include "techniques/technique_toolkit.h"
#include "world/map_view.h"

std::vector<SweepParticle> SweepParticles;

namespace {

constexpr int32_t kParticleCount = 80;
constexpr int32_t kOrbiterCount = 32;
constexpr int32_t kSharedInstance = kEffectSpriteFirst + 1;  // 228
constexpr int32_t kExplosionFirst = 267;
constexpr int32_t kBlastInstances = 32;
constexpr int32_t kSharedSetOffset = kTechniqueSharedSet - 32;  // particles of the shared set
constexpr uint16_t kPlayOnce = 1;
constexpr uint16_t kHoldLastFrame = 2;
constexpr uint8_t kSweepLayer = 255;
constexpr int32_t kLoopChannel = 15, kSecondLoopChannel = 14;
constexpr int32_t kSoundTick = 10, kReleaseTick = 100;
constexpr int32_t kTintFrames = 16;
constexpr int32_t kStepEndFrame = 121;
constexpr int32_t kMagicOnMonster = 0;

// What a sweep plays when its sound counter reaches 10: the sound and the channel it loops on
// (-1: an ordinary one-shot effect), and for a few a second sound looped on channel 14.
struct SweepSound {
  const char* name = nullptr;
  int32_t channel = -1;
  const char* second = nullptr;
};

enum class Show { kNothing, kMeteors, kBombs, kOrbiters, kBlasts, kWeather };
enum class Damage { kNone, kMagic, kAttack, kAttackScattered };
enum class Done { kNever, kNoParticles, kEveryTick };

struct SweepScene {
  int32_t id;
  Show show;
  std::array<int32_t, 3> tint;  // slope per channel of the opening tint: 100 + slope x F
  bool tint_back;               // the closing fade mirrors the opening one
  int32_t first_hit, pace;      // pace 0: the area is struck cell by cell, one a tick
  Damage damage;
  int32_t value;                // the spell, or the attack's element
  int32_t spark;
  bool twice;                   // each target is struck two times in a row
  int32_t kills_from;           // the frame from which kills may run their course
  Done done;
  int32_t orbiters;
  bool orbiters_turn;           // the orbiters' pictures follow their angle
  bool reset_popups;
  SweepSound sound;
};

// The scenes by technique. Techniques 86 and 88 are shaped for a handler of their own; reaching
// this one they show what they have and end like the orbiters, once the kills are over.
constexpr std::array<SweepScene, 9> kScenes = {{
    {63, Show::kMeteors, {-2, -2, 1}, true, 49, 64, Damage::kMagic, 5, 6, false, 120, Done::kNoParticles, 0, false, true, {"112"}},
    {80, Show::kOrbiters, {-2, 1, -2}, true, 33, 24, Damage::kAttackScattered, 0, 7, true, 104, Done::kEveryTick, 32, true, true, {"164"}},
    {81, Show::kBombs, {1, -2, -2}, true, 91, 0, Damage::kMagic, 2, 5, false, 120, Done::kNoParticles, 0, false, true, {"108", kLoopChannel, "085"}},
    {82, Show::kMeteors, {-2, -2, 1}, true, 49, 64, Damage::kAttack, 2, 6, false, 120, Done::kNoParticles, 0, false, true, {"112"}},
    {83, Show::kOrbiters, {-2, 1, -2}, true, 49, 48, Damage::kAttack, 3, 7, false, 104, Done::kEveryTick, 16, false, true, {"164"}},
    {84, Show::kBlasts, {1, -2, 1}, false, 33, 64, Damage::kAttack, 4, 9, false, 104, Done::kEveryTick, 0, false, true, {"165", kLoopChannel, "082"}},
    {85, Show::kBlasts, {1, -2, 1}, true, 33, 64, Damage::kAttack, 5, 9, false, 104, Done::kEveryTick, 0, false, true, {"120", kLoopChannel}},
    {86, Show::kNothing, {0, 0, 0}, false, 0, 0, Damage::kNone, 0, 0, false, 0, Done::kEveryTick, 0, false, false, {"163"}},
    {88, Show::kWeather, {1, 2, 1}, false, 0, 0, Damage::kNone, 0, 0, false, 0, Done::kEveryTick, 0, false, false, {}},
}};
constexpr SweepScene kNoScene{-1, Show::kNothing, {0, 0, 0}, false, 0, 0, Damage::kNone, 0, 0, false, 0, Done::kEveryTick, 0, false, true, {}};

const SweepScene& SceneOf(int32_t id) {
  for (const SweepScene& s : kScenes)
    if (s.id == id) return s;
  return kNoScene;
}

struct Orbiter {
  uint32_t angle = 0;
  uint32_t radius = 0;
  uint32_t speed = 0;  // 0: never used
};

struct SweepHandler {
  int32_t target = 0;
  int32_t accumulator = 0;
  int32_t second_hit = 0;
  int32_t all_done = 0;
  int32_t weather_before = 0;  // the view's own weather, back once a rain scene has shown
  std::array<Orbiter, kOrbiterCount> orbiters{};
};
SweepHandler g_sweep;
[[maybe_unused]] const bool kStateListed = ListGameState(SweepParticles, g_sweep);

bool ParticleIndex(int32_t i) { return i >= 0 && i < static_cast<int32_t>(SweepParticles.size()); }
bool InstanceUsed(int32_t instance) { return SPR_GetSpriteAnimeNo(instance, nullptr) >= 0; }
int32_t Cos(uint32_t angle) { return SineTable[static_cast<size_t>((angle & 255) + 64)]; }
int32_t Sin(uint32_t angle) { return SineTable[static_cast<size_t>(angle & 255)]; }

int32_t ParticlesInUse() {
  int32_t n = 0;
  for (const SweepParticle& p : SweepParticles) n += p.used != 0;
  return n;
}

void PlayOnceAt(int32_t instance, int32_t x, int32_t y, int32_t anime) {
  SPR_SetSpriteAnime(instance, x, y, kTechniqueSharedSet, anime);
  SPR_SetSpriteAnimeFlags(instance, kPlayOnce);
  SPR_SetSpriteAnimeLayer(instance, kSweepLayer);
}

// Falling sprites from the right of the sky down to the left; bombs burst where they land.
void RainParticles(const SweepScene& s, uint32_t f) {
  const bool bombs = s.show == Show::kBombs;
  for (int32_t i = 0; i < static_cast<int32_t>(SweepParticles.size()); ++i) {
    SweepParticle& p = SweepParticles[static_cast<size_t>(i)];
    if (!p.used || p.z >= 0) continue;
    const int32_t x = p.x, y = p.y;
    FreeSweepParticle(i);
    if (bombs) PlayOnceAt(kExplosionFirst + i, x, y, 1);
  }
  if (f < 9 || f > 119) return;
  const int32_t per_tick = bombs ? 1 : 3;
  for (int32_t j = 0; j < per_tick; ++j) {
    const int32_t i = bombs ? static_cast<int32_t>(3 * f % 40) : static_cast<int32_t>((3 * f + j) % kParticleCount);
    const int32_t x = GameRand() % 1056 + 64;
    const int32_t y = bombs ? GameRand() % 480 : 480;
    const int32_t anime = bombs ? 0 : GameRand() % 3 + (s.id == 63 ? 1 : 0);
    SpawnSweepParticle(i, x, y, 480, kSharedSetOffset, static_cast<uint32_t>(anime));
    SetSweepParticleVelocity(i, 7, -32, 0, -32);
  }
}

void TurnOrbiters(const SweepScene& s, uint32_t f) {
  if (f >= 8) {
    for (int32_t i = 0; i < s.orbiters; ++i) {
      Orbiter& o = g_sweep.orbiters[static_cast<size_t>(i)];
      const int32_t instance = kEffectSpriteFirst + i;
      if (InstanceUsed(instance) || o.speed != 0 || GameRand() % 4 != 0) continue;
      o.radius = static_cast<uint32_t>(GameRand() % 240 + 80);
      o.angle = static_cast<uint32_t>(GameRand() % 256);
      o.speed = static_cast<uint32_t>(GameRand() % 8 + 8);
      SPR_SetSpriteAnime(instance, 320, 240, kTechniqueSharedSet, 0);
      SPR_SetSpriteAnimeLayer(instance, kSweepLayer);
      break;
    }
  }
  for (int32_t i = 0; i < s.orbiters; ++i) {
    Orbiter& o = g_sweep.orbiters[static_cast<size_t>(i)];
    if (o.speed == 0) continue;
    o.angle = (o.angle + o.speed) & 255;
    if (f >= 81) o.radius += 16;
    const int32_t r = static_cast<int32_t>(o.radius);
    const int32_t x = 320 - r * Cos(o.angle) / 4096, y = 240 - r * Sin(o.angle) / 4096;
    const int32_t anime = s.orbiters_turn ? static_cast<int32_t>((o.angle / 32 + 4) % 8) : 0;
    SPR_SetSpriteAnimePos(kEffectSpriteFirst + i, x, y, anime);
  }
}

bool BlastPoint(int32_t x, int32_t y) {
  int32_t cx = 0, cy = 0;
  ScreenToMapTile(x, y, &cx, &cy);
  return GetMapObstacleAttr(cx, cy) == 0;
}

// Blasts on open floor at points of an 11 x 9 grid round the middle of the view.
void BurstBlasts(uint32_t f) {
  if (f >= 80 || f % 3 != 0) return;
  // A view without a single open point would make the search below endless: no blast then.
  bool any = false;
  for (int32_t j = -4; j <= 4 && !any; ++j)
    for (int32_t k = -5; k <= 5 && !any; ++k) any = BlastPoint(320 + 64 * k, 240 + 64 * j);
  if (!any) return;
  int32_t x = 0, y = 0;
  do {
    x = 320 + 64 * (GameRand() % 11 - 5);
    y = 240 + 64 * (GameRand() % 9 - 4);
  } while (!BlastPoint(x, y));
  PlayOnceAt(kEffectSpriteFirst + static_cast<int32_t>(f / 3 % kBlastInstances), x, y, 0);
}

void ShowScene(const SweepScene& s, uint32_t f) {
  switch (s.show) {
    case Show::kMeteors:
    case Show::kBombs: RainParticles(s, f); break;
    case Show::kOrbiters: TurnOrbiters(s, f); break;
    case Show::kBlasts: BurstBlasts(f); break;
    case Show::kWeather:
      // The rain is started once, not on every frame (a fresh start drops every falling
      // streak, so none would ever be seen), and stepped while the scene shows it; after its
      // last frame the view's own weather comes back, so none of it outlives the technique.
      if (f < 80) {
        if (GetWeatherKind() != 1) StartWeather(1);
        UpdateWeather();
      } else if (f == 80) {
        StartWeather(g_sweep.weather_before);
      }
      break;
    case Show::kNothing: break;
  }
}

int32_t ActorRosterSlot() { return FindRosterSlotOfMember(TechniqueState.actor); }

int32_t DamageOn(const SweepScene& s, int32_t monster) {
  switch (s.damage) {
    case Damage::kMagic: return GetMagicDamage(kMagicOnMonster, ActorRosterSlot(), s.value, monster);
    case Damage::kAttack: return CalcAttackDamage(kMemberHitsMonster, TechniqueState.actor, monster, s.value);
    case Damage::kAttackScattered: {
      // The orbiters' element has no values in the formula: they strike without one.
      const int32_t damage = CalcAttackDamage(kMemberHitsMonster, TechniqueState.actor, monster, s.value);
      return damage * (25 + GameRand() % 35) / 100;
    }
    case Damage::kNone: break;
  }
  return 0;
}

// The area scene: the first cell of the grid, in row order, that still holds a monster.
void StrikeNextCell(const SweepScene& s) {
  for (int32_t j = 0; j < 7; ++j)
    for (int32_t k = 0; k < 9; ++k) {
      const uint32_t v = GetMagicTargetCell(k, j);
      if (v == 0) continue;
      const int32_t m = static_cast<int32_t>(v) - 1;
      int32_t x = 0, y = 0;
      GetMonsterScreenPos(m, &x, &y);
      ApplyEffectToMonster(m, x, y, 0, s.spark, DamageOn(s, m));
      SetDamagePopupsActive(1);
      ClearMagicTargetCell(k, j);
      return;
    }
}

// The chosen targets, one at a time at an even pace, so that all are struck in about `pace`
// ticks whatever their number.
void StrikeAtPace(const SweepScene& s) {
  const int32_t count = TechniqueState.hits.count;
  if (g_sweep.target >= count) return;
  g_sweep.accumulator += count;
  if (g_sweep.accumulator < s.pace) return;
  g_sweep.accumulator -= s.pace;
  const int32_t m = TechniqueState.hits.slot[static_cast<size_t>(g_sweep.target)].unit;
  ApplyEffectToMonster(m, -1, -1, 0, s.spark, DamageOn(s, m));
  SetDamagePopupsActive(1);
  if (s.twice) {
    g_sweep.second_hit ^= 1;
    if (g_sweep.second_hit) return;
  }
  ++g_sweep.target;
}

void SetTint(const std::array<int32_t, 3>& base, const std::array<int32_t, 3>& slope, int32_t f) {
  SetScreenTintPercent(base[0] + slope[0] * f, base[1] + slope[1] * f, base[2] + slope[2] * f);
}

void BeginSweep() {
  TechniqueSoundCounter = 0;
  AllocSweepParticles(kParticleCount);
  CaptureScreenTint();
  SetScreenTintPercent(100, 100, 100);
  const int32_t slot = TechniqueActorFieldSlot();
  if (slot >= 0) SPR_SetSpriteAnimeFlags(slot, kHoldLastFrame);
  const PartyMemberRecord& a = PartyMember[static_cast<size_t>(TechniqueState.actor)];
  BuildMagicTargetGrid(1, a.x, a.y);
  g_sweep = {};
  g_sweep.weather_before = GetWeatherKind();
  RequestTechniqueStep(1);
}

void RunScene(const SweepScene& s, uint32_t f) {
  const auto t = static_cast<int32_t>(f);
  if (f == 0 && s.reset_popups) ResetEffectPopups();
  if (t < kTintFrames && s.show != Show::kNothing) SetTint({100, 100, 100}, s.tint, t);
  ShowScene(s, f);
  if (s.id == 85 && f == 80) ReleaseSoundChannel(kLoopChannel);
  if (s.damage != Damage::kNone && t >= s.first_hit) {
    if (s.pace == 0)
      StrikeNextCell(s);
    else
      StrikeAtPace(s);
  }
  if (s.done == Done::kEveryTick || (s.done == Done::kNoParticles && f >= 9 && ParticlesInUse() == 0))
    g_sweep.all_done = 1;
  if (!EffectKillsIdle()) g_sweep.all_done = 0;
  if (s.kills_from > 0 && t >= s.kills_from) SetEffectKillEnabled(1);
  UpdateSweepParticles();
  if (t >= kStepEndFrame && g_sweep.all_done) RequestTechniqueStep(2);
}

void FadeBack(const SweepScene& s, uint32_t f) {
  const auto t = static_cast<int32_t>(f);
  if (f == 0) SetEffectKillEnabled(1);
  if (t < kTintFrames && s.tint_back) {
    std::array<int32_t, 3> base{}, back{};
    for (size_t c = 0; c < 3; ++c) {
      base[c] = 100 + kTintFrames * s.tint[c];
      back[c] = -s.tint[c];
    }
    SetTint(base, back, t);
  }
  if (t < kTintFrames) return;
  TechniqueState.phase = kTechniqueDone;
  TechniqueState.finish_step = 0;
  ApplyTechniqueHits();
  SPR_FreeSpriteAnime(kSharedInstance);
  SPR_FreeAnime(kTechniqueSharedSet, 1);
  SetScreenTintPercent(100, 100, 100);
  FreeSweepParticles();
  g_sweep.all_done = 0;
}

void PlaySweepSound(const SweepScene& s) {
  const SweepSound& sound = s.sound;
  if (!sound.name) return;
  if (sound.channel < 0) {
    PlaySoundEffect(sound.name);
    return;
  }
  PlaySoundOnChannel(sound.channel, sound.name, 1);
  if (sound.second) PlaySoundOnChannel(kSecondLoopChannel, sound.second, 1);
}

}  // namespace

void AllocSweepParticles(int32_t n) {
  FreeSweepParticles();
  SweepParticles.assign(static_cast<size_t>(std::clamp(n, 0, kEffectSpriteCount)), SweepParticle{});
}

void FreeSweepParticles() {
  SweepParticles.clear();
  SweepParticles.shrink_to_fit();
}

void SpawnSweepParticle(int32_t i, int32_t x, int32_t y, int32_t z, uint32_t set_offset,
                        uint32_t animation) {
  if (!ParticleIndex(i)) return;
  SweepParticle& p = SweepParticles[static_cast<size_t>(i)];
  if (p.used) return;
  p = SweepParticle{};
  p.used = 1;
  p.x = static_cast<int16_t>(x);
  p.y = static_cast<int16_t>(y);
  p.z = static_cast<int16_t>(z);
  p.set_offset = set_offset;
  p.animation = animation;
  p.birth_frame = TechniqueState.step_frames;
  const int32_t instance = kEffectSpriteFirst + i;
  SPR_SetSpriteAnime2(instance, x, y, z, 32 + static_cast<int32_t>(set_offset), static_cast<int32_t>(animation));
  SPR_SetSpriteAnimeLayer(instance, kSweepLayer);
}

void FreeSweepParticle(int32_t i) {
  if (!ParticleIndex(i)) return;
  SweepParticles[static_cast<size_t>(i)].used = 0;
  SPR_FreeSpriteAnime(kEffectSpriteFirst + i);
}

void SetSweepParticleVelocity(int32_t i, int32_t mask, int32_t vx, int32_t vy, int32_t vz) {
  if (!ParticleIndex(i)) return;
  SweepParticle& p = SweepParticles[static_cast<size_t>(i)];
  if (!p.used) return;
  if (mask & 1) p.vx = static_cast<int16_t>(vx);
  if (mask & 2) p.vy = static_cast<int16_t>(vy);
  if (mask & 4) p.vz = static_cast<int16_t>(vz);
}

bool GetSweepParticlePos(int32_t i, int32_t* x, int32_t* y, int32_t* z) {
  if (!ParticleIndex(i)) return false;
  const SweepParticle& p = SweepParticles[static_cast<size_t>(i)];
  if (x) *x = p.x;
  if (y) *y = p.y;
  if (z) *z = p.z;
  return true;
}

void UpdateSweepParticles() {
  for (size_t i = 0; i < SweepParticles.size(); ++i) {
    SweepParticle& p = SweepParticles[i];
    if (!p.used) continue;
    p.x = static_cast<int16_t>(p.x + p.vx);
    p.y = static_cast<int16_t>(p.y + p.vy);
    p.z = static_cast<int16_t>(p.z + p.vz);
    SPR_SetSpriteAnimePos2(kEffectSpriteFirst + static_cast<int32_t>(i), p.x, p.y, p.z,
                           static_cast<int32_t>(p.animation));
  }
}

void RunSweepTechniqueEffect() {
  if (!TechniqueState.data) return;
  // The tick before the first step: a new technique, so nothing of an earlier one is carried over.
  if (TechniqueState.step == -1) {
    g_sweep = {};
    return;
  }
  const SweepScene& s = SceneOf(TechniqueState.id);
  if (TechniqueSoundCounter == kSoundTick) PlaySweepSound(s);
  if (TechniqueSoundCounter == kReleaseTick) {
    ReleaseSoundChannel(kLoopChannel);
    ReleaseSoundChannel(kSecondLoopChannel);
  }
  ++TechniqueSoundCounter;
  const uint32_t f = TechniqueState.step_frames;
  switch (TechniqueState.step) {
    case 0: BeginSweep(); break;
    case 1: RunScene(s, f); break;
    case 2: FadeBack(s, f); break;
    default: break;
  }
}
