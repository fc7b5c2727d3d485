#include "magic/spells_10_14.h"

#include <array>
#include <climits>
#include <span>

#include "core/random.h"
#include "core/state_registry.h"
#include "engine/sound_channels.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "magic/spell_script.h"
#include "magic/spells_05_09.h"

namespace {

// ---- Ray colours of these spells ----

uint16_t Earth1() { return PackRayColour(8, 64, 0); }
uint16_t Earth2() { return PackRayColour(31, 255, 0); }
uint16_t Violet1() { return PackRayColour(31, 0, 31); }
uint16_t Violet2() { return PackRayColour(31, 128, 31); }

// Every tick of step 0 sparkles.
constexpr int32_t kWholeStep = INT_MAX;

// Random draws of a point before the candidates are searched in order.
constexpr int32_t kFreePointDraws = 64;

bool IsFreeScreenPoint(int32_t x, int32_t y) {
  int32_t cx = 0, cy = 0;
  ScreenToMapTile(x, y, &cx, &cy);
  return GetMapObstacleAttr(cx, cy) == 0;
}

// The next candidate of the search: `stride` on, but never past the last one, then the end.
int32_t NextScanIndex(int32_t i, int32_t stride, int32_t count) {
  if (i + stride < count) return i + stride;
  return i < count - 1 ? count - 1 : count;
}

// A burst's sound on one of `count` channels from `first`: an idle channel plays; one that is
// playing is restarted only one time in `one_in` (0: never).
void PlayBurstSound(int32_t first, int32_t count, int32_t one_in) {
  const int32_t channel = first + GameRand() % count;
  if (!IsSoundChannelPlaying(channel) || (one_in > 0 && GameRand() % one_in == 0))
    PlaySpellSound(channel);
}

bool AnySlotLive(int32_t first, int32_t last) {
  for (int32_t s = first; s <= last; ++s)
    if (IsEffectSpriteLive(s)) return true;
  return false;
}

void EffectPoint(int32_t s, int32_t* x, int32_t* y) {
  int32_t px = 0, py = 0;
  GetEffectPos(s, &px, &py);
  *x = px >> 8;
  *y = py >> 8;
}

// Replaces slot s at its own point by a burst: set `set` animation `anim`, once at double speed.
void BurstInPlace(int32_t s, int32_t set, int32_t anim, bool on_top) {
  int32_t x = 0, y = 0;
  EffectPoint(s, &x, &y);
  DeleteEffectSprites(s);
  SetEffectSprite2(s, x, y, 0, set, anim);
  SetEffectSpriteMode(s, kAnimeEndStop | kAnimeDoubleSpeed);
  if (on_top) SetEffectOnTop(s);
}

// The place spells (10 and 13) start and end with the view centred on the cursor point.
void ScrollBackThenEnd(int32_t f, int32_t min_frame) {
  if (f == 0) ScrollToCursor(-1);
  if (f >= min_frame && !IsMapScrolling()) EndSpellScript();
}

}  // namespace

bool DrawFreeScreenPoint(const FreePointDraw& draw, int32_t* x, int32_t* y) {
  if (draw.count <= 0) return false;
  for (int32_t tries = 0; tries < kFreePointDraws; ++tries) {
    const int32_t px = draw.x0 + draw.step * (GameRand() % draw.count);
    const int32_t py = draw.y0 + draw.step * (GameRand() % draw.count);
    if (IsFreeScreenPoint(px, py)) {
      *x = px;
      *y = py;
      return true;
    }
  }
  // Every 16-pixel map cell over the candidates holds one of these: the candidates a cell
  // apart, and the last one.
  const int32_t stride = draw.step >= 16 ? 1 : 16 / draw.step;
  for (int32_t j = 0; j < draw.count; j = NextScanIndex(j, stride, draw.count))
    for (int32_t i = 0; i < draw.count; i = NextScanIndex(i, stride, draw.count)) {
      const int32_t px = draw.x0 + draw.step * i, py = draw.y0 + draw.step * j;
      if (IsFreeScreenPoint(px, py)) {
        *x = px;
        *y = py;
        return true;
      }
    }
  return false;
}

namespace {

// ---- Spells 10 and 11: things that fall and burst ----

// The fall counter of each of slots 1-16 and the spell's spark counter.
struct FallState {
  int32_t sparks = 0;
  std::array<int32_t, 17> fall{};
};
FallState g_meteors, g_stones;

struct Fallers {
  FallState* state;
  int32_t last_slot;
  int32_t set;  // the effect set of the faller and of its burst (animation 3 x level + 2)
  bool on_top;
  int32_t first_channel, channels;  // the burst sounds on an idle one of these
  void (*move)(int32_t s, int32_t fall);  // one tick's fall, the counter just counted down
};

// Every tick each faller in use counts down and falls; one that has left the screen at the
// bottom is removed, one whose counter has reached 0 bursts where it is.
void StepFallers(const Fallers& f) {
  for (int32_t s = 1; s <= f.last_slot; ++s) {
    if (!EffectSpriteExists(s)) continue;
    int32_t& fall = f.state->fall[static_cast<size_t>(s)];
    --fall;
    f.move(s, fall);
    int32_t x = 0, y = 0;
    EffectPoint(s, &x, &y);
    if (y > 480) {
      DeleteEffectSprites(s);
    } else if (fall == 0) {
      BurstInPlace(s, f.set, 3 * MagicLevel + 2, f.on_top);
      PlayBurstSound(f.first_channel, f.channels, 0);
    }
  }
}

// A meteor sinks 32 px a tick from its height until its counter runs out.
void SinkMeteor(int32_t s, int32_t fall) {
  if (fall > 0) SetEffectMoveDuring2(0, 9999, s, 0, 0, -32);
}
// A stone falls 32 px a tick; its burst bounces up 8 px, slows and drops again.
void DropStone(int32_t s, int32_t fall) { SetEffectMove(s, 0, fall >= 1 ? 32 : -(2 * fall + 8)); }

constexpr int32_t kMeteorHeight = 352;
constexpr int32_t kMeteorFallTicks = 11;

void SpawnMeteor(int32_t last_slot) {
  const int32_t s = FindFreeEffectSlot(1, last_slot);
  if (s < 0) return;
  // The meteors land on free cells of the 256 x 256 pixels round the screen centre.
  int32_t x = 0, y = 0;
  if (!DrawFreeScreenPoint({192, 112, 1, 256}, &x, &y)) return;
  g_meteors.fall[static_cast<size_t>(s)] = kMeteorFallTicks;
  SetEffectSprite2(s, x, y, kMeteorHeight, 0, 3 * MagicLevel);
  SetEffectHold(s);
}

void ShakeRock(const CasterPoint& c, int32_t spread) {
  const int32_t y = c.y + 60 + GameRand() % 8;
  const int32_t x = c.x - spread / 2 + GameRand() % spread;
  SetEffectPos(0, x, y);
}

void SpawnStone() {
  const int32_t s = FindFreeEffectSlot(1, 16);
  if (s < 0) return;
  g_stones.fall[static_cast<size_t>(s)] = 4 + GameRand() % 12;
  const int32_t y = GameRand() % 128 - 64;
  const int32_t x = GameRand() % 640;
  SetEffectSprite2(s, x, y, 0, 1, 3 * MagicLevel);
  SetEffectHold(s);
  SetEffectOnTop(s);
}

// ---- Spells 13 and 14: explosions ----

struct ExplosionState {
  int32_t sparks = 0;
};
ExplosionState g_explosions;
[[maybe_unused]] const bool kStateListed = ListGameState(g_explosions, g_stones, g_meteors);

// A finished explosion among slots first..last sounds again on an idle channel.
void EchoExplosions(int32_t first, int32_t last, int32_t first_channel) {
  for (int32_t s = first; s <= last; ++s)
    if (EffectSpriteExists(s) && IsEffectSpriteDone(s, 0, 0)) PlayBurstSound(first_channel, 4, 0);
}

// Spell 13: one explosion on a free block of the 5 x 5 round the screen centre, in slot f / 4.
void ExplodeOnBlock(int32_t f) {
  int32_t x = 0, y = 0;
  if (!DrawFreeScreenPoint({320 - 128, 240 - 128, 64, 5}, &x, &y)) return;
  const int32_t s = f / 4;
  SetEffectSprite2(s, x, y, 0, 0, 0);
  SetEffectOnce(s);
  PlayBurstSound(6, 4, 4);
}

// Spell 14: one explosion anywhere on the screen but the middle column.
void ExplodeOnScreen() {
  const int32_t s = FindFreeEffectSlot(1, 16);
  if (s < 0) return;
  int32_t x = 0, y = 0;
  do {
    x = GameRand() % 640;
    y = GameRand() % 480;
  } while (x >= 288 && x <= 352);
  SetEffectSprite2(s, x, y, 0, 1, 0);
  SetEffectOnce(s);
  SetEffectOnTop(s);
  PlayBurstSound(8, 4, 4);
}

}  // namespace

void RunSpellScript10() {
  const int32_t f = ScriptFrame();
  const int32_t last_meteor = MagicLevel == 0 ? 12 : 16;
  SparkleUpTo(11);
  switch (ScriptStep()) {
    case 0:
      if (f == 0) {
        BeginSpellScript({{"mag0110.msa"},
                          {"WAV\\104.wav", "WAV\\010b.wav", "WAV\\046.wav", "WAV\\046.wav",
                           "WAV\\093.wav"},
                          Earth1(), Earth2(), true, false});
        g_meteors = FallState{};
        BuildEffectAreaGrid();
      }
      RampScreenTint(1, 16, 100, 100, 100, 1, 1, -2);
      if (f == 25) {
        ScrollToCursor(1);
        RequestEffectStep(1);
        PlaySpellSound(6, true);
      }
      break;
    case 1:
      if (!IsMapScrolling()) RequestEffectStep(2);
      break;
    case 2:
      if (f <= 47) SpawnMeteor(last_meteor);
      StepFallers({&g_meteors, last_meteor, 0, false, 7, 3, SinkMeteor});
      RunRandomStrikes(EffectAreaGrid, {1, 17, 47, 47, 8}, f, &g_meteors.sparks);
      RampScreenTint(48, 64, 116, 116, 68, -1, -1, 2);
      if (f >= 65 && !AnySlotLive(0, last_meteor - 1)) RequestEffectStep(3);
      break;
    case 3:
      ScrollBackThenEnd(f, 0);
      break;
    default: break;
  }
}

void RunSpellScript11() {
  const CasterPoint c = GetCasterPoint();
  const int32_t f = ScriptFrame();
  SparkleUpTo(kWholeStep);
  switch (ScriptStep()) {
    case 0:
      if (f == 0) {
        BeginSpellScript({{"mag0120.msa", "mag0110.msa"},
                          {"WAV\\105.wav", "WAV\\104.wav", "WAV\\118-b.wav", "WAV\\010b.wav",
                           "WAV\\046.wav", "WAV\\046.wav", "WAV\\046.wav", "WAV\\093.wav"},
                          Earth1(), Earth2(), true, true});
        g_stones = FallState{};
        BuildCasterAreaGrid();
      }
      RampScreenTint(1, 16, 100, 100, 100, 1, 1, -2);
      if (f == 31) EndGathering();
      break;
    case 1:
      RunRisingCharge();
      break;
    case 2:
      if (f == 8) {
        SetEffectSprite2(0, c.x, c.y - 96, 0, 0, 1);
        SetEffectHold(0);
        SetEffectOnTop(0);
        PlaySpellSound(8, true);
      }
      if (f == 65) {
        DeleteEffectSprites(0);
        SetEffectSprite2(0, c.x, c.y - 96, 0, 0, 2);
        SetEffectOnTop(0);
        RequestEffectStep(3);
      }
      break;
    case 3:
      // Two ticks of 80 px: the rock lands 160 px lower, in front of the caster.
      SetEffectMove(0, 0, 80);
      if (f == 1) {
        PlaySpellSound(7);
        RequestEffectStep(4);
      }
      break;
    case 4:
      if (f <= 3) ShakeRock(c, 8);
      if (f == 13) RequestEffectStep(5);
      break;
    case 5:
      ShakeRock(c, 32);
      if (f <= 47) SpawnStone();
      StepFallers({&g_stones, 16, 1, true, 9, 4, DropStone});
      RunRandomStrikes(CasterAreaGrid, {32, 17, 47, 47, 8}, f, &g_stones.sparks);
      RampScreenTint(48, 64, 116, 116, 68, -1, -1, 2);
      if (f == 48) RemakeCasterFlash(4, c.x, c.y + 64);
      if (f >= 65 && !AnySlotLive(0, 15)) EndSpellScript();
      break;
    default: break;
  }
}

void RunSpellScript12() {
  SparkleUpTo(8);
  switch (ScriptStep()) {
    case 0:
      if (ScriptFrame() == 0)
        BeginSpellScript({{"mag0130.msa"},
                          {"WAV\\104.wav", "WAV\\119.wav", "WAV\\120.wav"},
                          Violet1(), Violet2(), true, false});
      if (ScriptFrame() == 24) RequestEffectStep(1);
      break;
    case 1:
      LaunchBolt(1 + MagicLevel);
      PlaySpellSound(6);
      RequestEffectStep(2);
      break;
    case 2: {
      // One channel sounds both the strike and the burst on a wall.
      BoltCourse course;
      course.spark = BoltSpark::kAtUnit;
      course.spark_kind = 9;
      course.strike_sound = 7;
      course.wall_sound = 7;
      RunBoltFlight(course, nullptr);
      break;
    }
    case 3:
    case 4:
      RunBoltEnd();
      break;
    default: break;
  }
}

void RunSpellScript13() {
  const int32_t f = ScriptFrame();
  SparkleUpTo(11);
  switch (ScriptStep()) {
    case 0:
      if (f == 0) {
        BeginSpellScript({{},
                          {"WAV\\104.wav", "WAV\\120.wav", "WAV\\120.wav", "WAV\\120.wav",
                           "WAV\\120.wav"},
                          Violet1(), Violet2(), false, false});
        LoadEffectAnime(0, "mag014%d.msa", MagicLevel);
        g_explosions = ExplosionState{};
        BuildEffectAreaGrid();
      }
      RampScreenTint(1, 16, 100, 100, 100, 1, -2, 1);
      if (f == 37) {
        RequestEffectStep(99);
        ScrollToCursor(1);
      }
      break;
    case 99:
      if (!IsMapScrolling()) RequestEffectStep(1);
      break;
    case 1:
      if (f < 48 && f % 4 == 0) ExplodeOnBlock(f);
      EchoExplosions(1, 31, 6);
      RunRandomStrikes(EffectAreaGrid, {1, 17, 47, 48, 9}, f, &g_explosions.sparks);
      RampScreenTint(48, 64, 116, 68, 116, -1, 2, -1);
      if (f == 73) RequestEffectStep(2);
      break;
    case 2:
      ScrollBackThenEnd(f, 8);
      break;
    default: break;
  }
}

void RunSpellScript14() {
  const CasterPoint c = GetCasterPoint();
  const int32_t f = ScriptFrame();
  SparkleUpTo(kWholeStep);
  switch (ScriptStep()) {
    case 0:
      if (f == 0) {
        BeginSpellScript({{"mag0150.msa"},
                          {"WAV\\105.wav", "WAV\\104.wav", "WAV\\121.wav", "WAV\\120.wav",
                           "WAV\\120.wav", "WAV\\120.wav", "WAV\\120.wav"},
                          Violet1(), Violet2(), true, true});
        LoadEffectAnime(1, "mag014%d.msa", MagicLevel);
        g_explosions = ExplosionState{};
        BuildCasterAreaGrid();
      }
      RampScreenTint(1, 16, 100, 100, 100, 1, -2, 1);
      if (f == 31) EndGathering();
      break;
    case 1:
      if (RunRisingCharge()) {
        // The pillar starts 176 px below the caster and rises to 64 below it.
        SetEffectSprite2(0, c.x, c.y + 176, 0, 0, 1);
        SetEffectHold(0);
        SetEffectOnTop(0);
        PlaySpellSound(7);
      }
      break;
    case 2:
      if (f <= 13) SetEffectMove(0, 0, -8);
      if (f == 14) {
        SetRayLineColors(PackRayColour(31, 255, 31), PackRayColour(8, 64, 31));
        PlaySpellSound(7);
      }
      if (f >= 14 && f <= 23) SpawnSparkleAt(c.x - 71, c.y - 105);
      if (f == 49) RequestEffectStep(3);
      break;
    case 3:
      if (f < 48 && f % 2 == 1) ExplodeOnScreen();
      EchoExplosions(1, 16, 8);
      RunRandomStrikes(CasterAreaGrid, {32, 17, 47, 48, 9}, f, &g_explosions.sparks);
      RampScreenTint(48, 64, 116, 68, 116, -1, 2, -1);
      if (f == 48) RemakeCasterFlash(2, c.x, c.y + 96);
      if (f >= 65 && !AnySlotLive(0, 15)) EndSpellScript();
      break;
    default: break;
  }
}
