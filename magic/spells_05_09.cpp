/*
 * Holds the bolt flight, grid strikes and circle placing that several spell scripts build on, and
 * runs spells 5 to 9 with them. A bolt lives in effect slot 1: it is launched there, moved and
 * tested each tick until an outcome picks the next step, and that step is then waited out. The
 * area spells fill a grid once in step 0, strike single blocks as they go, and sweep the whole
 * grid on one late frame. A single strike clears its entry, so the sweep finds nothing in that
 * block. Sprite motion for spells 5, 7 and 8 is kept in file-level arrays.
 */
#include "magic/spells_05_09.h"

#include <array>
#include <initializer_list>

#include "combat/battle_numbers.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "engine/sound_channels.h"
#include "magic/effect_runtime.h"
#include "magic/spell_script.h"

// ---- The bolt course ----

void LaunchBolt(int32_t bolt_anim) {
  // Slot 0 is a flash at the caster that plays once. Slot 1 is the bolt itself, and the flight and
  // end functions below look for it there.
  const CasterPoint c = GetCasterPoint();
  SetEffectSprite2(0, c.x, c.y, 16, 0, 0);
  SetEffectOnce(0);
  SetEffectSprite2(1, c.x, c.y, 16, 0, bolt_anim);
}

namespace {

// A negative channel means that the outcome has no sound.
void PlayIfAny(int32_t channel) {
  if (channel >= 0) PlaySpellSound(channel);
}

// The bolt's point in whole pixels.
void BoltPoint(int32_t* x, int32_t* y) {
  int32_t px = 0, py = 0;
  GetEffectPos(1, &px, &py);
  *x = px >> 8;
  *y = py >> 8;
}

}  // namespace

// Moves the bolt and settles this tick's outcome. The tests go in the order unit, wall, range, so
// a unit found on the same tick as a wall is struck. Every outcome but kFlying removes the bolt
// and requests a step, so the caller must not run the flight again after one of them.
BoltFlight RunBoltFlight(const BoltCourse& course, int32_t* struck) {
  const DirectionStep d = CasterFacing();
  // The bolt moves on frames 0 to 24, which makes 25 moves; from frame 25 on it counts as gone.
  SetEffectMoveDuring(0, 24, 1, 16 * d.dx, 16 * d.dy);
  const int32_t unit = GetEffectTarget(1);
  // Written on every call, so the caller gets a negative value while nothing is hit.
  if (struck) *struck = unit;
  if (unit >= 0) {
    // This spark sits at the bolt's own point, which has to be read before slot 1 is cleared and
    // reused for the flash on the unit.
    if (course.spark == BoltSpark::kAtBolt) {
      int32_t x = 0, y = 0;
      BoltPoint(&x, &y);
      ShowHitSpark(0, x + 16 * d.dx, y + 16 * d.dy + 48, 0, course.spark_kind);
    }
    DeleteEffectSprites(1);
    FlashMagicTarget(1, unit, 0, 0, course.strike_anim);
    if (course.strike_once) SetEffectOnce(1);
    if (course.spark == BoltSpark::kAtUnit) {
      int32_t x = 0, y = 0;
      GetUnitScreenPoint(unit, &x, &y);
      ShowHitSpark(0, x, y, 0, course.spark_kind);
    }
    // A course's own strike function takes the place of ApplyMagicHit; the two are not both run.
    if (course.strike)
      course.strike(unit);
    else
      ApplyMagicHit(unit);
    RequestEffectStep(course.strike_step);
    PlayIfAny(course.strike_sound);
    return BoltFlight::kStruck;
  }
  if (IsEffectOnWall(1)) {
    int32_t x = 0, y = 0;
    BoltPoint(&x, &y);
    DeleteEffectSprites(1);
    // The burst shows one cell further on, lifted by its own height.
    SetEffectSprite2(1, x + 16 * d.dx, y + 16 * d.dy + 48, 48, 0, course.wall_anim);
    if (course.wall_once_on_top) {
      SetEffectOnce(1);
      SetEffectSpriteLayer(1, 255);
    }
    RequestEffectStep(course.wall_step);
    PlayIfAny(course.wall_sound);
    return BoltFlight::kWall;
  }
  if (ScriptFrame() >= 25) {
    DeleteEffectSprites(1);
    RequestEffectStep(course.miss_step);
    return BoltFlight::kGone;
  }
  return BoltFlight::kFlying;
}

// Gives steps 3 and 4 their meaning for the bolt scripts: 3 is a pause of eight frames, 4 waits
// until the sprite in slot 1 has played out. In any other step it does nothing, so a course that
// leads elsewhere needs its own ending. Returns 1 on the tick that ends the script.
int32_t RunBoltEnd() {
  const bool done = ScriptStep() == 3 ? ScriptFrame() >= 8
                    : ScriptStep() == 4 ? IsEffectSpriteDone(1, 0, 0) != 0
                                        : false;
  if (done) EndSpellScript();
  return done ? 1 : 0;
}

// ---- Grid strikes ----

void StrikeGridBlock(uint32_t* entry, int32_t* sparks, int32_t spark_kind) {
  // An entry of 0 is an empty block or one already struck. Because the entry is cleared after the
  // strike, a sprite that stays over a block for many ticks hits it once.
  if (!entry || *entry == 0) return;
  StrikeGridEntry(*entry, sparks, spark_kind);
  *entry = 0;
}

// Works on copies and leaves the entries as they are, so a strike made after the sweep finds the
// same units again. Entries of 0 are passed on to StrikeGridEntry too.
void SweepGrid(std::span<uint32_t> grid, int32_t* sparks, int32_t spark_kind) {
  for (uint32_t entry : grid) StrikeGridEntry(entry, sparks, spark_kind);
}

void RunRandomStrikes(std::span<uint32_t> grid, const RandomStrikes& strikes, int32_t frame,
                      int32_t* sparks) {
  // An empty grid would make the remainder below divide by zero.
  if (grid.empty()) return;
  if (frame >= strikes.first && frame <= strikes.last)
    for (int32_t k = 0; k < strikes.draws; ++k) {
      // Draws may repeat. A block drawn a second time is already 0, and that draw is lost.
      const auto i = static_cast<size_t>(GameRand()) % grid.size();
      StrikeGridBlock(&grid[i], sparks, strikes.spark_kind);
    }
  // Comes after the draws, so when the sweep falls on the last drawing frame the blocks struck a
  // moment ago are already 0.
  if (frame == strikes.sweep) SweepGrid(grid, sparks, strikes.spark_kind);
}

void StrikeContactBlock(std::span<uint32_t> grid, int32_t columns, int32_t left, int32_t top,
                        int32_t x, int32_t y, int32_t* sparks, int32_t spark_kind) {
  // Points left of or above the grid must be turned away first, since the shifts would give them
  // negative columns or rows.
  if (x < left || y < top) return;
  // Blocks are 64 pixels wide and high. For spell 7, with 5 columns from (160, 96), the point
  // (320, 240) gives 2 + 5 * 2 = 12, the centre block. Just the whole index is checked against the
  // size, so x must stay below left + 64 * columns or it counts into the next row.
  const int32_t index = ((x - left) >> 6) + columns * ((y - top) >> 6);
  if (index < static_cast<int32_t>(grid.size()))
    StrikeGridBlock(&grid[static_cast<size_t>(index)], sparks, spark_kind);
}

// Angles are 256ths of a circle, and the mask lets callers pass negative or growing ones. The
// entry 64 further on serves as the cosine, so the table is read up to 319. Both parts are
// subtracted, which puts angle 0 to the left of the centre.
void CircleScreenPoint(int32_t radius, int32_t angle, int32_t* x, int32_t* y) {
  const auto a = static_cast<size_t>(angle & 255);
  *x = 320 - ((radius * SineTable[a + 64]) >> 12);
  *y = 240 - ((radius * SineTable[a]) >> 12);
}

// Spells 5 and 8 leave their step 0 through this, so both must have their charge in step 1.
void EndGathering() {
  StopSpellSound(5);
  PlaySpellSound(6);
  RequestEffectStep(1);
}

// Returns nonzero on the tick the charge has played out. The move to step 2 is made by the
// IsEffectSpriteDone call itself, so a caller adds only its own extras and must have a step 2.
int32_t RunRisingCharge() {
  if (ScriptFrame() == 0) {
    const CasterPoint c = GetCasterPoint();
    SetEffectSprite2(0, c.x, c.y - 64, 0, 0, 0);
  }
  SetEffectOnTop(0);
  return IsEffectSpriteDone(0, 1 | 2, 2);
}

// Slot 0 still has the held sprite from earlier in the cast, so it is cleared first. The new
// sprite plays once and then lets go of the slot.
void RemakeCasterFlash(int32_t anim, int32_t x, int32_t y) {
  DeleteEffectSprites(0);
  SetEffectSprite2(0, x, y, 0, 0, anim);
  SetEffectOnce(0);
  SetEffectOnTop(0);
}

namespace {

// ---- Shared by the scripts below ----

uint16_t Green1() { return PackRayColour(0, 255, 8); }
uint16_t Green2() { return PackRayColour(0, 255, 31); }

// Effect sprite slot s drawn over everything through its priority and its instance's layer.
void PutOnTopLayer(int32_t s) {
  SetEffectSpritePri(s, 255);
  SetEffectSpriteLayer(s, 255);
}

// True while any of slots first..last can still play on.
bool AnyEffectLive(int32_t first, int32_t last) {
  for (int32_t s = first; s <= last; ++s)
    if (IsEffectSpriteLive(s)) return true;
  return false;
}

// Channel ch (10-15) for a burst: an idle one always plays, a busy one is restarted only now
// and then so the bursts do not drown each other.
void PlayBurstSound() {
  const int32_t channel = 10 + GameRand() % 6;
  if (IsSoundChannelPlaying(channel) && GameRand() % 8 != 0) return;
  PlaySpellSound(channel);
}

// ---- Spell 5: streaks and bursts over the whole screen ----

constexpr int32_t kStreakFirst = 1, kStreakLast = 31;
// The two ranges are kept apart so streaks cannot use up the places for bursts. Slot 0 stays with
// the sprite at the caster.
constexpr int32_t kBurstFirst = 32, kBurstLast = 47;

struct RainState {
  int32_t sparks = 0;
  // Both arrays are indexed by slot number, so the entries below the first slot of each range go
  // unused.
  std::array<int32_t, kStreakLast + 1> fall{};
  std::array<uint8_t, kBurstLast + 1> second_burst{};  // a held burst waits for its second
};
RainState g_rain;

// Adds at most one streak and does nothing when its range is full. Streaks drift left as they
// fall, so some of them enter from the right edge instead of the top.
void SpawnStreak() {
  const int32_t s = FindFreeEffectSlot(kStreakFirst, kStreakLast);
  if (s < 0) return;
  int32_t set = 0, anim = 0, x = 0, y = -32;
  if (MagicLevel >= 1 && GameRand() % 2 == 1) {
    set = 1;
    anim = 4;
    x = 120 + GameRand() % 400;
  } else {
    const bool top = GameRand() % 3 != 0;
    // Half the draws give anim 5 outright and a third of the rest give it too, so it comes up two
    // times in three; 3 and 4 get one in six each.
    anim = GameRand() % 2 == 1 ? 5 : 3 + GameRand() % 3;
    if (top) {
      x = 120 + GameRand() % 400;
    } else {
      x = 640;
      y = GameRand() % 300;
    }
  }
  SetEffectSprite2(s, x, y, 0, set, anim);
  PutOnTopLayer(s);
  g_rain.fall[static_cast<size_t>(s)] = 64 + GameRand() % 48;
}

void MoveStreaks() {
  for (int32_t s = kStreakFirst; s <= kStreakLast; ++s) {
    if (!EffectSpriteExists(s)) continue;
    SetEffectMove(s, -16, g_rain.fall[static_cast<size_t>(s)]);
    int32_t px = 0, py = 0;
    GetEffectPos(s, &px, &py);
    // Streaks are not set to play once, so this deletion is what frees their slots and lets the
    // script reach its end.
    if ((px >> 8) < 0 || (py >> 8) > 480) DeleteEffectSprites(s);
  }
}

void SpawnBurst() {
  const int32_t s = FindFreeEffectSlot(kBurstFirst, kBurstLast);
  if (s < 0) return;
  const int32_t x = GameRand() % 640;
  const int32_t y = GameRand() % 480;
  if (MagicLevel == 2) {
    SetEffectSprite2(s, x, y, 0, 1, 6);
    SetEffectHold(s);
    // A held burst keeps its slot until FollowBursts replaces it, and the mark is how it is found
    // there.
    g_rain.second_burst[static_cast<size_t>(s)] = 1;
  } else {
    SetEffectSprite2(s, x, y, 0, 1, 2);
    SetEffectOnce(s);
  }
  PutOnTopLayer(s);
  PlayBurstSound();
}

// At the top level a held burst is followed at its own point by the second burst.
void FollowBursts() {
  for (int32_t s = kBurstFirst; s <= kBurstLast; ++s) {
    uint8_t& mark = g_rain.second_burst[static_cast<size_t>(s)];
    if (!mark || !EffectSpriteExists(s) || !IsEffectSpriteDone(s, 0, 0)) continue;
    // The point is read before the slot is cleared, because the second burst goes into the same
    // slot.
    int32_t px = 0, py = 0;
    GetEffectPos(s, &px, &py);
    DeleteEffectSprites(s);
    SetEffectSprite2(s, px >> 8, py >> 8, 0, 1, 8);
    SetEffectOnce(s);
    PutOnTopLayer(s);
    mark = 0;
    PlayBurstSound();
  }
}

// ---- Spell 7: orbiters over a place ----

constexpr int32_t kOrbiters = 8;
// The frame of step 2 on which the held orbiters are let go and the grid is swept.
constexpr int32_t kOrbitFinale = 48;

struct OrbitState {
  int32_t sparks = 0;
  // A speed of 0 marks an orbiter that has not started. It is not set back to 0 during the cast,
  // so each orbiter runs once.
  std::array<int32_t, kOrbiters> radius{}, angle{}, speed{};
};
OrbitState g_orbit;

// Orbiters 0 to 3 form the outer circle and 4 to 7 the inner one, each a quarter turn from the
// next. The outer ones turn by 16, a full circle in 16 ticks; the inner ones turn by -32, a full
// circle in 8 ticks the other way.
void StartOrbiter(int32_t i, int32_t f) {
  OrbitState& g = g_orbit;
  const size_t n = static_cast<size_t>(i);
  const bool inner = i >= 4;
  const int32_t s = i + 1;
  DeleteEffectSprites(s);
  g.radius[n] = MagicLevel == 0 ? (inner ? 48 : 112) : (inner ? 64 : 136);
  g.angle[n] = 64 * (i % 4);
  g.speed[n] = inner ? -32 : 16;
  // Made at (0, 0) and given its real place by StepOrbiters later in the same tick.
  SetEffectSprite2(s, 0, 0, 0, 0, MagicLevel);
  // The orbiters hold until the finale lets them play out; one that starts after it plays out
  // at once, or the circling would never end.
  if (f > kOrbitFinale)
    SetEffectOnce(s);
  else
    SetEffectHold(s);
  PutOnTopLayer(s);
  PlaySpellSound(7 + GameRand() % 3, true);
}

void StepOrbiters(int32_t f) {
  OrbitState& g = g_orbit;
  for (int32_t i = 0; i < kOrbiters; ++i) {
    if (EffectSpriteExists(i + 1) || g.speed[static_cast<size_t>(i)] != 0) continue;
    // Each waiting orbiter has one chance in four, and the loop stops at the first that succeeds.
    // At most one starts per tick, and low numbers tend to go first.
    if (GameRand() % 4 == 0) {
      StartOrbiter(i, f);
      break;
    }
  }
  for (int32_t i = 0; i < kOrbiters; ++i) {
    const size_t n = static_cast<size_t>(i);
    if (!EffectSpriteExists(i + 1)) continue;
    g.angle[n] = (g.angle[n] + g.speed[n]) & 255;
    int32_t x = 0, y = 0;
    CircleScreenPoint(g.radius[n], g.angle[n], &x, &y);
    SetEffectPos(i + 1, x, y);
    // The place's 5 x 5 blocks lie round the screen centre, from (160, 96).
    StrikeContactBlock(EffectAreaGrid, 5, 160, 96, x, y, &g.sparks, 7);
  }
  if (f == kOrbitFinale) {
    // Slots of orbiters that have not started are included; StartOrbiter sets the mode for those
    // itself when their turn comes.
    for (int32_t s = 1; s <= kOrbiters; ++s) SetEffectOnce(s);
    SweepGrid(EffectAreaGrid, &g.sparks, 7);
  }
}

// ---- Spell 8: whirl sprites round the screen centre ----

constexpr int32_t kWhirlFirst = 1, kWhirlLast = 16;

struct WhirlState {
  int32_t sparks = 0;
  std::array<int32_t, kWhirlLast + 1> radius{}, angle{}, speed{};
};
WhirlState g_whirl;
// Passes the three states above to ListGameState as the program starts; the bool itself is never
// read.
[[maybe_unused]] const bool kStateListed = ListGameState(g_rain, g_orbit, g_whirl);

// Allows one new whirl a tick: on 56 ticks at level 0, on the 12 odd frames from 1 to 23 at level
// 1, and on the first 10 ticks at level 2.
bool IsWhirlSpawnFrame(int32_t f) {
  switch (MagicLevel) {
    case 0: return f <= 55;
    case 1: return f % 2 == 1 && f < 25;
    default: return f <= 9;
  }
}

void SpawnWhirl() {
  const int32_t s = FindFreeEffectSlot(kWhirlFirst, kWhirlLast);
  if (s < 0) return;
  const size_t n = static_cast<size_t>(s);
  // The radius is at most 319, which keeps x between 1 and 639 and so inside the 11 columns used
  // for contact. y can leave the screen; above it, StrikeContactBlock ignores the point.
  g_whirl.radius[n] = 80 + GameRand() % 240;
  g_whirl.angle[n] = GameRand() % 256;
  // A speed of 8 to 15 makes a full circle in about 17 to 32 ticks.
  g_whirl.speed[n] = 8 + GameRand() % 8;
  SetEffectSprite2(s, 0, 0, 0, 1, MagicLevel);
  SetEffectOnce(s);
  PutOnTopLayer(s);
  PlaySpellSound(9 + GameRand() % 3, true);
}

// A new whirl is added before the loop, which then moves it from (0, 0) to its circle within the
// same tick.
void StepWhirls(int32_t f) {
  WhirlState& g = g_whirl;
  if (IsWhirlSpawnFrame(f)) SpawnWhirl();
  for (int32_t s = kWhirlFirst; s <= kWhirlLast; ++s) {
    const size_t n = static_cast<size_t>(s);
    if (!EffectSpriteExists(s)) continue;
    g.angle[n] = (g.angle[n] + g.speed[n]) & 255;
    int32_t x = 0, y = 0;
    CircleScreenPoint(g.radius[n], g.angle[n], &x, &y);
    SetEffectPos(s, x, y);
    StrikeContactBlock(CasterAreaGrid, 11, 0, 0, x, y, &g.sparks, 7);
  }
  // Reaches the blocks that no whirl has passed over.
  if (f == 48) SweepGrid(CasterAreaGrid, &g.sparks, 7);
}

}  // namespace

// Gathers, lets the charge rise, waits 17 frames, then rains. In step 3 sprites, strikes and tint
// run side by side on the same frame count, and the falling sprites do not decide which blocks are
// hit.
void RunSpellScript05() {
  const CasterPoint c = GetCasterPoint();
  const int32_t f = ScriptFrame();
  switch (ScriptStep()) {
    case 0:
      if (f == 0) {
        BeginSpellScript({{"mag0060.msa", "mag0050.msa"},
                          {"WAV\\105.wav", "WAV\\104.wav", "WAV\\112.wav", "WAV\\114b.wav",
                           "WAV\\112.wav", "WAV\\111.wav", "WAV\\111.wav", "WAV\\111.wav",
                           "WAV\\111.wav", "WAV\\111.wav", "WAV\\111.wav"},
                          PackRayColour(0, 64, 31), PackRayColour(0, 255, 31), true, true});
        g_rain = RainState{};
        BuildCasterAreaGrid();
      }
      SpawnCasterSparkle();
      RampScreenTint(1, 16, 100, 100, 100, -2, -2, 1);
      if (f == 31) EndGathering();
      break;
    case 1:
      // Step 2 is already requested at this point. The sprite put into slot 0 is held, and step 3
      // shakes it.
      if (RunRisingCharge()) {
        SetEffectSprite2(0, c.x, c.y, 0, 0, 1);
        SetEffectHold(0);
        SetEffectOnTop(0);
        PlaySpellSound(8);
      }
      break;
    case 2:
      if (f == 17) {
        PlaySpellSound(9, true);
        RequestEffectStep(3);
      }
      break;
    case 3: {
      // Each offset runs from -2 to 1. The y draw comes before the x draw, and swapping them would
      // change what each gets from the random sequence.
      const int32_t shake_y = c.y - 2 + GameRand() % 4;
      const int32_t shake_x = c.x - 2 + GameRand() % 4;
      SetEffectPos(0, shake_x, shake_y);
      if (f <= 47) SpawnStreak();
      MoveStreaks();
      if (f <= 47 && f % 2 == 1) SpawnBurst();
      if (MagicLevel == 2) FollowBursts();
      RunRandomStrikes(CasterAreaGrid, {32, 17, 47, 47, 6}, f, &g_rain.sparks);
      // The held sprite in slot 0 has to give way to one that plays once, because the end test
      // below includes slot 0.
      if (f == 48) RemakeCasterFlash(2, c.x, c.y);
      RampScreenTint(48, 64, 68, 68, 116, 2, 2, -1);
      if (f >= 65 && !AnyEffectLive(0, kBurstLast)) EndSpellScript();
      break;
    }
    default: break;
  }
}

namespace {

// Spell 6 flies entirely on BoltCourse's defaults, so changing them changes this spell.
BoltCourse Spell06Course() { return BoltCourse{}; }

BoltCourse Spell09Course() {
  BoltCourse course;
  course.spark = BoltSpark::kAtBolt;
  course.spark_kind = 8;
  course.wall_once_on_top = true;
  course.strike_sound = 8;
  course.wall_sound = 9;
  return course;
}

}  // namespace

// The plainest use of the bolt functions: 24 frames of gathering, one launch tick, the flight,
// then RunBoltEnd for step 3 or 4.
void RunSpellScript06() {
  const int32_t f = ScriptFrame();
  SparkleUpTo(8);
  switch (ScriptStep()) {
    case 0:
      if (f == 0)
        BeginSpellScript({{"mag0070.msa"},
                          {"WAV\\104.wav", "WAV\\115.wav", "WAV\\116.wav", "WAV\\066.wav"},
                          Green1(), Green2(), false, false});
      if (f == 24) RequestEffectStep(1);
      break;
    case 1:
      LaunchBolt(1 + MagicLevel);
      PlaySpellSound(6);
      RequestEffectStep(2);
      break;
    case 2: RunBoltFlight(Spell06Course(), nullptr); break;
    case 3:
    case 4: RunBoltEnd(); break;
    default: break;
  }
}

// The view must be at rest on the chosen place before step 2, because the orbiters and the blocks
// they touch are worked out round the screen centre.
void RunSpellScript07() {
  const int32_t f = ScriptFrame();
  SparkleUpTo(11);
  switch (ScriptStep()) {
    case 0:
      if (f == 0) {
        BeginSpellScript({{"mag0080.msa"},
                          {"WAV\\104.wav", "WAV\\112.wav", "WAV\\116.wav", "WAV\\116.wav",
                           "WAV\\116.wav"},
                          Green1(), Green2(), true, false});
        g_orbit = OrbitState{};
        BuildEffectAreaGrid();
      }
      RampScreenTint(1, 16, 100, 100, 100, -2, 1, -2);
      if (f == 37) {
        ScrollToCursor(1);
        RequestEffectStep(1);
      }
      break;
    case 1:
      if (!IsMapScrolling()) {
        PlaySpellSound(6, true);
        RequestEffectStep(2);
      }
      break;
    case 2:
      StepOrbiters(f);
      RampScreenTint(48, 64, 68, 116, 68, 2, -1, 2);
      // The frame test keeps the step alive while no orbiter has started yet, and until the tint
      // ramp is over.
      if (f >= 65 && !AnyEffectLive(1, kOrbiters)) RequestEffectStep(3);
      break;
    case 3:
      if (f == 0) ScrollToCursor(-1);
      if (!IsMapScrolling()) EndSpellScript();
      break;
    default: break;
  }
}

// The view moves by -128 after the charge and by 128 on frame 31 of step 2. Step 3 holds the
// whirls back until it is at rest, since they strike CasterAreaGrid by screen position.
void RunSpellScript08() {
  const CasterPoint c = GetCasterPoint();
  const int32_t f = ScriptFrame();
  SparkleUpTo(29);
  switch (ScriptStep()) {
    case 0:
      if (f == 0) {
        BeginSpellScript({{"mag0090.msa", "mag0080.msa"},
                          {"WAV\\105.wav", "WAV\\104.wav", "WAV\\112.wav", "WAV\\117.wav",
                           "WAV\\116.wav", "WAV\\116.wav", "WAV\\116.wav"},
                          Green1(), Green2(), true, true});
        g_whirl = WhirlState{};
        BuildCasterAreaGrid();
      }
      RampScreenTint(1, 16, 100, 100, 100, -2, 1, -2);
      if (f == 47) EndGathering();
      break;
    case 1:
      if (RunRisingCharge()) RequestMapScroll(0, -128);
      break;
    case 2:
      if (f == 8) {
        SetEffectSprite2(0, c.x, c.y - 160, 0, 0, 1);
        SetEffectHold(0);
        SetEffectOnTop(0);
        PlaySpellSound(8);
      }
      if (f == 31) {
        RequestMapScroll(0, 128);
        RequestEffectStep(3);
      }
      break;
    case 3:
      SetEffectMove(0, 0, 1);
      if (!IsMapScrolling()) RequestEffectStep(4);
      break;
    case 4:
      StepWhirls(f);
      if (f == 64) RemakeCasterFlash(3, c.x, c.y - 24);
      RampScreenTint(64, 80, 68, 116, 68, 2, -1, 2);
      // Slot 0 is left out of this test, so the caster flash made on frame 64 does not hold up the
      // end.
      if (f >= 81 && !AnyEffectLive(kWhirlFirst, kWhirlLast)) EndSpellScript();
      break;
    default: break;
  }
}

void RunSpellScript09() {
  const CasterPoint c = GetCasterPoint();
  const int32_t f = ScriptFrame();
  SparkleUpTo(8);
  switch (ScriptStep()) {
    case 0:
      if (f == 0)
        BeginSpellScript({{"mag0100.msa"},
                          {"WAV\\104.wav", "WAV\\019.wav", "WAV\\047.wav", "WAV\\082.wav",
                           "WAV\\046.wav"},
                          PackRayColour(8, 64, 0), PackRayColour(31, 255, 0), true, false});
      if (f == 25) RequestEffectStep(1);
      break;
    // Step 1 sets up the gathering and asks for step 99, which then only waits; without the second
    // step the sprite would be made anew each tick. LaunchBolt is not used because it starts flash
    // and bolt together.
    case 1:
    case 99:
      if (ScriptStep() == 1) {
        SetEffectSprite2(0, c.x, c.y, 16, 0, 0);
        SetEffectOnce(0);
        SetEffectSpriteLayer(0, 255);
        PlaySpellSound(6);
        RequestEffectStep(99);
      }
      // The bolt leaves only once the gathering at the caster has played out.
      if (IsEffectSpriteDone(0, 1, 0)) {
        // The bolt has to be in slot 1, the slot RunBoltFlight moves and tests.
        SetEffectSprite2(1, c.x, c.y, 16, 0, 1 + MagicLevel);
        SetEffectSpriteLayer(1, 255);
        PlaySpellSound(7);
        RequestEffectStep(2);
      }
      break;
    case 2: RunBoltFlight(Spell09Course(), nullptr); break;
    case 3:
    case 4: RunBoltEnd(); break;
    default: break;
  }
}
