/*
 * Plays six spell effects as step machines: each call is one tick, does what the current step
 * wants at its current frame, and asks for another step or ends the script. Frames count from 0 in
 * each step. The two bolt spells share one routine and leave the flight to RunBoltFlight. The area
 * spells build a grid of target entries once, then strike its blocks on set frames, so damage
 * follows the frame count and not the sprites on screen. What must last from tick to tick is kept
 * in file-level state structs, which frame 0 of step 0 resets.
 */
#include "magic/spells_00_04.h"

#include <algorithm>
#include <array>

#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/chests_switches.h"
#include "engine/sound_channels.h"
#include "magic/casting.h"
#include "magic/effect_runtime.h"
#include "magic/spell_data.h"
#include "magic/spell_script.h"
#include "magic/spells_05_09.h"
#include "party/party_member.h"

namespace {

// ---- Ray colours of these spells ----

uint16_t Orange1() { return PackRayColour(31, 64, 0); }
uint16_t Orange2() { return PackRayColour(31, 255, 0); }
uint16_t Cyan1() { return PackRayColour(0, 64, 31); }
uint16_t Cyan2() { return PackRayColour(0, 255, 31); }

// ---- Spells 0 and 3: bolts ----

struct BoltSpell {
  const char* anim;
  // The list only points at the array behind the braces at the call, which lives until that call
  // ends, so a BoltSpell must not be kept for a later tick.
  std::initializer_list<const char*> sounds;
  bool capture;
  bool cyan;
  bool strong_impact;  // spell 3: the impact plays two channels and waits for its sound
};

// Steps 0 to 2 are common to both spells: 24 frames of gathering, one launch tick, then the
// flight. The flight picks what follows: step 3 is a pause of eight frames, step 4 waits for the
// impact sprite, and step 5, reached with the strong impact alone, waits for the sound on channel
// 7.
void RunBolt(const BoltSpell& spell) {
  const int32_t f = ScriptFrame();
  SparkleUpTo(8);
  switch (ScriptStep()) {
    case 0:
      if (f == 0)
        BeginSpellScript({{spell.anim}, spell.sounds, spell.cyan ? Cyan1() : Orange1(),
                          spell.cyan ? Cyan2() : Orange2(), spell.capture, false});
      if (f == 24) RequestEffectStep(1);
      break;
    case 1:
      // LaunchBolt uses anim 0 for the flash at the caster, so levels 0 to 2 fly with anims 1 to
      // 3. The impact of spell 0 follows on with MagicLevel + 4, anims 4 to 6.
      LaunchBolt(MagicLevel + 1);
      if (spell.strong_impact) {
        PlaySpellSound(6);
      } else {
        PlaySpellSound(8);
        PlaySpellSound(7, true);
      }
      RequestEffectStep(2);
      break;
    case 2: {
      // Fields not set here keep BoltCourse's defaults; both spells rely on them for the step
      // after a strike.
      BoltCourse course;
      course.strike_sound = course.wall_sound = 6;
      if (spell.strong_impact) {
        // The ice bolt sparks on the unit and rings out on a second channel.
        course.spark = BoltSpark::kAtUnit;
        course.spark_kind = 6;
        course.wall_step = 3;
      } else {
        course.strike_anim = course.wall_anim = MagicLevel + 4;
      }
      const BoltFlight met = RunBoltFlight(course, nullptr);
      if (met == BoltFlight::kStruck || met == BoltFlight::kWall) {
        if (spell.strong_impact)
          PlaySpellSound(7);
        else
          StopSpellSound(7);  // the fire bolt's flight hum
      }
      break;
    }
    case 3:
      if (f >= 8) EndSpellScript();
      break;
    case 4:
      if (spell.strong_impact) {
        // Nothing else asks for step 5: the call itself moves the script to the step in its last
        // argument once the sprite in slot 1 has played out.
        IsEffectSpriteDone(1, 1 | 2, 5);
      } else {
        RunBoltEnd();
      }
      break;
    case 5:
      if (!IsSoundChannelPlaying(7)) EndSpellScript();
      break;
    default: break;
  }
}

// ---- Spell 1: two rings over a place ----

struct RingState {
  // Radius of the first ring, growing by 4 a tick up to 160. The second ring uses r - 64, so it
  // stops at 96.
  int32_t r = 0;
  // Angle in 256ths of a circle; the eight-bit type makes it wrap by itself.
  uint8_t a = 0;
  // Added to the angle each tick and raised by 2 on every eighth frame, so the turning quickens.
  int32_t speed = 8;
  int32_t sparks = 0;
  int32_t first_count = 2;
  int32_t second_count = 0;  // 0 until the second ring shows
};
RingState g_rings;

// The four waves of spell 1 over the 5 x 5 area (block = column + 5 row).
constexpr std::array<std::initializer_list<int32_t>, 4> kRingWaves = {{
    {7, 11, 12, 13, 17},
    {6, 8, 16, 18},
    {2, 3, 5, 10, 14, 19, 21, 22},
    {0, 1, 4, 9, 15, 20, 23, 24},
}};
// Wave w strikes on frame kRingWaveFrames[w] of step 3. Together the waves name each of the 25
// blocks exactly once: the centre cross on 8, the inner corners on 13, and the outer edge in two
// parts on 18 and 23.
constexpr std::array<int32_t, 4> kRingWaveFrames = {8, 13, 18, 23};

// Spreads the sprites of each ring evenly round (320, 288): two stand 128 angle units apart, four
// stand 64 apart. Adding 64, a quarter circle, to the sine index gives the cosine, so SineTable is
// read up to 255 + 64 = 319. The shift by 12 takes off the table's scale of 4096.
void PlaceRings() {
  RingState& g = g_rings;
  const int32_t w1 = 256 / g.first_count;
  for (int32_t i = 0; i < g.first_count; ++i) {
    const int32_t angle = (g.a + i * w1) & 255;
    SetEffectPos(i, 320 + ((g.r * SineTable[static_cast<size_t>(angle + 64)]) >> 12),
                 288 + ((g.r * SineTable[static_cast<size_t>(angle)]) >> 12));
  }
  if (g.second_count == 0) return;
  const int32_t w2 = 256 / g.second_count;
  for (int32_t i = 0; i < g.second_count; ++i) {
    const int32_t angle = (g.a + 64 + i * w2) & 255;
    // Subtracting the x part mirrors the circle, so the second ring turns against the first. Its
    // slots start at 4 even when the first ring has just two sprites.
    SetEffectPos(4 + i, 320 - (((g.r - 64) * SineTable[static_cast<size_t>(angle + 64)]) >> 12),
                 288 + (((g.r - 64) * SineTable[static_cast<size_t>(angle)]) >> 12));
  }
}

// The sprites start on the centre and PlaceRings moves them outwards. They play once, and
// AnyRingLeft relies on that to tell when the spell is over.
void MakeRing(int32_t first_slot, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    SetEffectSprite2(first_slot + i, 320, 288, 0, 0, MagicLevel);
    SetEffectOnce(first_slot + i);
    SetEffectOnTop(first_slot + i);
  }
}

bool AnyRingLeft() {
  for (int32_t s = 0; s < 8; ++s)
    if (IsEffectSpriteLive(s)) return true;
  return false;
}

}  // namespace

void RunSpellScript00() {
  RunBolt({"mag0010.msa",
           {"WAV\\104.wav", "WAV\\108.wav", "WAV\\108b.wav", "WAV\\023.wav"},
           true, false, false});
}

void RunSpellScript03() {
  RunBolt({"mag0040.msa", {"WAV\\104.wav", "WAV\\110.wav", "WAV\\111.wav"}, false, true, true});
}

void RunSpellScript01() {
  RingState& g = g_rings;
  const int32_t f = ScriptFrame();
  SparkleUpTo(11);
  switch (ScriptStep()) {
    case 0:
      if (f == 0) {
        BeginSpellScript({{"mag0020.msa", "mag0010.msa"},
                          {"WAV\\104.wav", "WAV\\108.wav", "WAV\\108.wav", "WAV\\108b.wav",
                           "WAV\\108b.wav"},
                          Orange1(), Orange2(), false, false});
        BuildEffectAreaGrid();
        g = RingState{};
      }
      RampScreenTint(1, 16, 100, 100, 100, 1, -2, -2);
      if (f > 36) {
        ScrollToCursor(1);
        RequestEffectStep(1);
      }
      break;
    case 1:
      if (!IsMapScrolling()) RequestEffectStep(2);
      break;
    case 2:
      // Level 0 shows rings of 2 and 2 sprites, level 1 of 2 and 4, level 2 of 4 and 4, which
      // fills slots 0 to 7.
      g.first_count = MagicLevel == 2 ? 4 : 2;
      MakeRing(0, g.first_count);
      PlaySpellSound(6);
      PlaySpellSound(8, true);
      RequestEffectStep(3);
      break;
    case 3: {
      // The radius grows from 0 in steps of 4, so it is exactly 64 on frame 16. A growth that
      // jumped over 64 would leave out the second ring.
      if (g.r == 64 && g.second_count == 0) {
        g.second_count = MagicLevel >= 1 ? 4 : 2;
        MakeRing(4, g.second_count);
        PlaySpellSound(7);
        PlaySpellSound(9, true);
      }
      PlaceRings();
      g.r = std::min(g.r + 4, 160);
      if (f % 8 == 7) g.speed += 2;
      g.a = static_cast<uint8_t>(g.a + g.speed);
      for (size_t w = 0; w < kRingWaves.size(); ++w)
        if (f == kRingWaveFrames[w])
          for (int32_t block : kRingWaves[w])
            StrikeGridEntry(EffectAreaGrid[static_cast<size_t>(block)], &g.sparks, 5);
      if (!AnyRingLeft()) {
        for (int32_t s = 0; s < 4; ++s) DeleteEffectSprites(s);
        StopSpellSound(8);
        StopSpellSound(9);
        RequestEffectStep(5);
      }
      break;
    }
    case 5:
      if (f == 0) DeleteEffectSprites(-1);
      if (f > 3) {
        ScrollToCursor(-1);
        RequestEffectStep(6);
      }
      break;
    case 6:
      RampScreenTint(1, 16, 112, 68, 68, -1, 2, 2);
      // The scroll requested in step 5 may outlast the tint, so both are waited for.
      if (f > 16 && !IsMapScrolling()) EndSpellScript();
      break;
    default: break;
  }
}

namespace {

// ---- Spell 2: the meteor ----

struct MeteorState {
  int32_t sparks = 0;
};
MeteorState g_meteor;

// Effect positions carry eight fraction bits, and the shift leaves whole pixels. Slot 0 must hold
// the meteor.
void MeteorPoint(int32_t* x, int32_t* y) {
  int32_t px = 0, py = 0;
  GetEffectPos(0, &px, &py);
  *x = px >> 8;
  *y = py >> 8;
}

// Scatters flames in the meteor's wake. Each of two flames appears with a chance of 2 in 3,
// shifted 32 to 95 pixels on both axes from a point 64 right of and 64 above the meteor. When the
// slots are full the flame is dropped.
void MeteorFlames() {
  int32_t mx = 0, my = 0;
  MeteorPoint(&mx, &my);
  for (int32_t k = 0; k < 2; ++k) {
    if (GameRand() % 3 >= 2) continue;
    const int32_t spread = 32 + GameRand() % 64;
    const int32_t o = k == 0 ? -spread : spread;
    const int32_t s = FindFreeEffectSlot(1, 31);
    if (s < 0) continue;
    SetEffectSprite2(s, mx + 64 + o, my - 64 + o, 0, 0, 1);
    SetEffectOnce(s);
    SetEffectOnTop(s);
  }
  // A burst has a chance of 1 in 3 at level 0, 1 in 2 at level 1 and is certain at level 2. The
  // level must stay below 3, or the remainder divides by zero.
  if (GameRand() % (3 - MagicLevel) == 0) {
    const int32_t u = GameRand() % 384 - 192;
    const int32_t v = GameRand() % 192;
    // The bursts take the slots past the flames' so neither crowds the other out.
    if (const int32_t s = FindFreeEffectSlot(32, kEffectSpriteCount - 1); s >= 0) {
      // u shifts across the flight and v shifts up and to the right, behind the meteor: u = 10 and
      // v = 100 give 110 right and 90 up.
      SetEffectSprite2(s, mx + u + v, my + u - v, 0, 1, MagicLevel);
      SetEffectOnce(s);
      SetEffectOnTop(s);
    }
  }
  PlaySpellSound(8 + GameRand() % 4);
}

// Frame f of the sweep strikes every block (k, j) of the caster's area with (10 - k) + j = f - 16.
void MeteorSweep(int32_t f) {
  // Frame 16 gives diagonal 0, just the top right block (k 10, j 0), and frame 34 gives 18, just
  // the bottom left one (k 0, j 8). Columns off the grid are skipped: on frame 16, j = 1 would
  // give k = 11.
  const int32_t diagonal = f - 16;
  for (int32_t j = 0; j < 9; ++j) {
    const int32_t k = 10 + j - diagonal;
    if (k < 0 || k > 10) continue;
    StrikeGridEntry(CasterAreaGrid[static_cast<size_t>(k + 11 * j)], &g_meteor.sparks, 5);
  }
}

}  // namespace

void RunSpellScript02() {
  const CasterPoint c = GetCasterPoint();
  const int32_t f = ScriptFrame();
  SparkleUpTo(19);
  switch (ScriptStep()) {
    case 0:
      if (f == 0) {
        BeginSpellScript({{"mag0030.msa", "mag0020.msa"},
                          {"WAV\\105.wav", "WAV\\104.wav", "WAV\\109b.wav", "WAV\\108.wav",
                           "WAV\\108.wav", "WAV\\108.wav", "WAV\\108.wav", "WAV\\108b.wav"},
                          Orange1(), Orange2(), true, true});
        BuildCasterAreaGrid();
        g_meteor = MeteorState{};
      }
      RampScreenTint(1, 16, 100, 100, 100, 1, -2, -2);
      if (f > 44) {
        StopSpellSound(5);
        PlaySpellSound(6);
        RequestEffectStep(1);
      }
      break;
    case 1:
      if (f == 0) SetEffectSprite2(0, c.x, c.y, 0, 0, 0);
      if (IsEffectSpriteDone(0, 1, 0)) {
        SetEffectSprite2(0, c.x, c.y - 48, 0, 0, 1);
        SetEffectOnTop(0);
        PlaySpellSound(7);
        PlaySpellSound(8);
        PlaySpellSound(12, true);
        // Step 3 requests the opposite scroll of 128; the two must cancel out, or the view would
        // stay shifted.
        RequestMapScroll(0, -128);
        RequestEffectStep(2);
      }
      break;
    case 2:
      SetEffectPos2(0, c.x, c.y - 48, 0);
      if (IsEffectSpriteDone(0, 1, 0)) {
        SetEffectSprite2(0, c.x, c.y - 48, 0, 0, 2);
        SetEffectOnTop(0);
        RequestEffectStep(3);
      }
      break;
    case 3:
      if (f == 16) RequestMapScroll(0, 128);
      SetEffectMoveDuring(16, 41, 0, 0, -24);
      DeleteEffectSprite(41, 0);
      // Slot 0 still belongs to set 0 here, so its sprites are deleted before the set is freed and
      // refilled from another file. Waiting for the scroll first lets the meteor start from the
      // caster's settled screen point.
      if (f > 40 && !IsMapScrolling()) {
        DeleteEffectSprites(0);
        FreeEffectSets(0);
        LoadEffectAnime(0, "mag0031.msa");
        // The start lies 640 right of and 480 above the caster. The move of -28 and 21 a tick has
        // the same ratio, so the path runs through the caster's point.
        SetEffectSprite2(0, c.x + 640, c.y - 480, 0, 0, 0);
        SetEffectOnTop(0);
        PlaySpellSound(7);
        RequestEffectStep(4);
      }
      break;
    case 4:
      SetEffectMove(0, -28, 21);
      if (f >= 17 && f <= 47) MeteorFlames();
      if (f >= 16 && f <= 34) MeteorSweep(f);
      // Sixteen steps of 1, -2, -2 from 100, 100, 100 come to 116, 68, 68, so this ramp takes up
      // where the one in step 0 stopped.
      RampScreenTint(48, 64, 116, 68, 68, -1, 2, 2);
      if (f > 64) EndSpellScript();
      break;
    default: break;
  }
}



namespace {

// ---- Spell 4: ice shards ----

constexpr int32_t kShardLimit = 32;
constexpr int32_t kShardPlaceTries = 64;

struct ShardState {
  // Shards made so far, and so the next index. Shard i uses effect slot i and is made on frame 4 *
  // i.
  int32_t made = 0;
  std::array<uint8_t, kShardLimit> second_anim{};  // an anim-6 impact waits to become anim 8
  std::array<int32_t, kShardLimit> x{}, y{};
  int32_t sparks = 0;
};
ShardState g_shards;
// The value is never read; the initialiser is there for its call, which is given the three state
// objects above.
[[maybe_unused]] const bool kStateListed = ListGameState(g_rings, g_meteor, g_shards);

// A random block centre of the 5 x 5 area whose cell is free. The draws are bounded: an area
// walled all round falls back on its centre block (the chosen place) rather than drawing for
// ever.
void ShardPoint(int32_t* x, int32_t* y) {
  for (int32_t tries = 0; tries < kShardPlaceTries; ++tries) {
    // Columns 0 to 4 give x from 192 to 448, and rows 0 to 4 give y from 112 to 368.
    const int32_t k = GameRand() % 5, j = GameRand() % 5;
    *x = 320 + 64 * (k - 2);
    *y = 240 + 64 * (j - 2);
    int32_t cx = 0, cy = 0;
    ScreenToMapTile(*x, *y, &cx, &cy);
    if (GetMapObstacleAttr(cx, cy) == 0) return;
  }
  *x = 320;
  *y = 240;
}

void PlayImpactSound(bool only_if_silent) {
  const int32_t channel = 7 + GameRand() % 3;
  if (only_if_silent && IsSoundChannelPlaying(channel)) return;
  PlaySpellSound(channel);
}

// Times all shards by the one step frame. Shard 3, for example, appears on frame 12, falls on
// frames 20 to 29 and lands on 30. The landing is tested for equality, so a frame that was skipped
// would leave its shard without an impact.
void StepShards(int32_t f) {
  ShardState& g = g_shards;
  // Frames 0 to 60 make 16 shards. The limit of 32 is not reached with these numbers, but it keeps
  // the index inside the arrays.
  if (f % 4 == 0 && f < 64 && g.made < kShardLimit) {
    const int32_t i = g.made++;
    ShardPoint(&g.x[static_cast<size_t>(i)], &g.y[static_cast<size_t>(i)]);
    SetEffectSprite2(i, g.x[static_cast<size_t>(i)], g.y[static_cast<size_t>(i)], 480, 0,
                     MagicLevel >= 1 ? 4 : 1);
    SetEffectHold(i);
    SetEffectOnTop(i);
  }
  for (int32_t i = 0; i < g.made; ++i) {
    const size_t n = static_cast<size_t>(i);
    if (f == 4 * i + 18) {
      DeleteEffectSprites(i);
      const int32_t anim = MagicLevel == 2 ? 6 : MagicLevel == 1 ? 5 : 2;
      SetEffectSprite2(i, g.x[n], g.y[n], 0, 0, anim);
      if (MagicLevel == 2) {
        SetEffectHold(i);
        g.second_anim[n] = 1;
      } else {
        SetEffectOnce(i);
      }
      SetEffectOnTop(i);
      PlayImpactSound(false);
    } else {
      // Ten frames of -48 use up the start height of 480, so the shard is at 0 when it lands on
      // the next frame.
      SetEffectMoveDuring2(4 * i + 8, 4 * i + 17, i, 0, 0, -48);
    }
    // The frame test keeps the landing tick from checking the impact it has only just created.
    if (g.second_anim[n] && f > 4 * i + 18 && IsEffectSpriteDone(i, 1, 0)) {
      g.second_anim[n] = 0;
      SetEffectSprite2(i, g.x[n], g.y[n], 0, 0, 8);
      SetEffectOnce(i);
      SetEffectOnTop(i);
      PlayImpactSound(true);
    }
  }
}

// A second impact still due counts as well, so the step cannot end between the two impacts of one
// shard.
bool AnyShardLeft() {
  for (int32_t i = 0; i < g_shards.made; ++i)
    if (IsEffectSpriteLive(i) || g_shards.second_anim[static_cast<size_t>(i)]) return true;
  return false;
}

// Damage does not depend on where shards land. Frames 17 to 47 strike one random block each, 31
// draws over 25 blocks, and frame 48 strikes those that were missed. Clearing each entry keeps a
// block from being struck twice.
void ShardHits(int32_t f) {
  if (f >= 17 && f <= 47) {
    uint32_t& entry = EffectAreaGrid[static_cast<size_t>(GameRand() % 25)];
    StrikeGridEntry(entry, &g_shards.sparks, 6);
    entry = 0;
  } else if (f == 48) {
    for (uint32_t& entry : EffectAreaGrid) {
      StrikeGridEntry(entry, &g_shards.sparks, 6);
      entry = 0;
    }
  }
}

}  // namespace

void RunSpellScript04() {
  const int32_t f = ScriptFrame();
  SparkleUpTo(11);
  switch (ScriptStep()) {
    case 0:
      if (f == 0) {
        BeginSpellScript({{"mag0050.msa"},
                          {"WAV\\104.wav", "WAV\\112.wav", "WAV\\111.wav", "WAV\\111.wav",
                           "WAV\\111.wav"},
                          Cyan1(), Cyan2(), false, false});
        BuildEffectAreaGrid();
        g_shards = ShardState{};
      }
      RampScreenTint(1, 16, 100, 100, 100, -2, -2, 1);
      if (f == 36) {
        ScrollToCursor(1);
        // Step 99 waits out the scroll, so the shard timing of step 1 starts from frame 0 with the
        // view at rest.
        RequestEffectStep(99);
      }
      break;
    case 99:
      if (!IsMapScrolling()) {
        PlaySpellSound(6, true);
        RequestEffectStep(1);
      }
      break;
    case 1:
      StepShards(f);
      ShardHits(f);
      if (f > 48 && !AnyShardLeft()) RequestEffectStep(2);
      break;
    case 2:
      if (f == 0) ScrollToCursor(-1);
      RampScreenTint(0, 7, 68, 68, 116, 2, 2, -1);
      if (f > 7 && !IsMapScrolling()) EndSpellScript();
      break;
    default: break;
  }
}

// The real work falls on a single tick, frame 12 of step 0; the later steps play it out. Unused
// party slots are passed over, and member k takes effect slot k + 1.
void RunSpellScript37() {
  const int32_t f = ScriptFrame();
  SparkleUpTo(8);
  switch (ScriptStep()) {
    case 0:
      if (f == 0)
        BeginSpellScript({{"mag0380.msa"},
                          {"WAV\\104.wav", "WAV\\064.wav", "WAV\\018.wav"},
                          PackRayColour(0, 64, 0), PackRayColour(8, 255, 8), false, false});
      RampScreenTint(1, 8, 100, 100, 100, -4, 2, -4);
      if (f == 12) {
        for (int32_t k = 0; k < static_cast<int32_t>(FieldParty.size()); ++k) {
          if (!FieldParty[static_cast<size_t>(k)].used) continue;
          FlashMagicTarget(k + 1, k, 24, 0, 0);
          SetEffectOnce(k + 1);
        }
        EnableDamageFloors(0);
        // From now on the ward starts at once, until the spell table is read again.
        if (MagicCast.spell < MagicCount) MagicData[static_cast<size_t>(MagicCast.spell)].target_type = 8;
        PlaySpellSound(6);
        RequestEffectStep(2);
      }
      break;
    case 2:
      if (f == 44) PlaySpellSound(7);
      // Follows slot 1, the flash of party slot 0, and moves on to step 4 when that has played
      // out.
      IsEffectSpriteDone(1, 1 | 2, 4);
      break;
    case 4:
      // Eight steps of 4, -2, 4 bring 68, 116, 68 back to 100, 100, 100.
      RampScreenTint(0, 7, 68, 116, 68, 4, -2, 4);
      if (f > 7) EndSpellScript();
      break;
    default: break;
  }
}
