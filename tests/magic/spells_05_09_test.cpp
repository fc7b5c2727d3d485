// Spells 5-9 cast tick by tick to their end: the two bolts (6, 9) with their strike, wall and
// miss courses, the streaks and bursts over the caster's blocks (5), the orbiters over a place
// (7) and the whirl sprites round the screen centre (8), by a member and by a monster, with the
// frames of their hits, the units struck, the damage dealt and the sound channels freed.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "engine/sprite_draw.h"
#include "magic/spells_05_09.h"
#include "party/gold.h"
#include "tests/magic/magic_fixture.h"
#include "tools/lib/demo_spells_0509.h"

namespace magic_testing {
namespace {

// The damage of one hit, worked from the damage rule for these fixtures: the casters' MGC 100,
// no elemental values on either side, so the factor is 100. A member on a monster: base
// 100 x 100 / 300 = 33, damage 33 + (r % 33) / 4 - 33 / 8 = 29..37. A monster on a member:
// base 100 x 100 / 500 = 20, damage 20 + (r % 20) / 4 - 20 / 8 = 18..22.
constexpr int32_t kMemberHitMin = 29, kMemberHitMax = 37;
constexpr int32_t kMonsterHitMin = 18, kMonsterHitMax = 22;

struct Hit {
  int32_t unit, step, frame, value;
};

class Spells0509Test : public MagicTest {
 protected:
  void SetUp() override {
    MagicTest::SetUp();
    // The shared fixture's archive with these spells' animations beside the first spells'.
    std::vector<PacMemberSource> members = tools::DemoMagicPictures();
    for (PacMemberSource& m : tools::DemoSpells0509Pictures()) members.push_back(std::move(m));
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", members));
    ASSERT_TRUE(tools::WriteDemoSpells0509Sounds(data_));
    // The demo's kinds of these spells: 5 and 8 around the caster, 6 and 9 bolts, 7 a place.
    constexpr int32_t kTargets[] = {4, 2, 3, 4, 2};
    for (int32_t s = 5; s <= 9; ++s) {
      MagicData[static_cast<size_t>(s)].category = kMagicCategoryAttack;
      MagicData[static_cast<size_t>(s)].target_type = static_cast<uint32_t>(kTargets[s - 5]);
    }
    for (auto& row : ExpTable) row.fill(4000000000u);
  }

  // Ticks the cast to the end of its effect, logging each new hit with the step and frame of
  // the script tick that made it. False when the effect had not ended within `limit` ticks.
  bool RunEffect(int32_t limit = 1500) {
    for (int32_t t = 0; t < limit; ++t) {
      if (GetMagicPhase() == kMagicEnded || GetMagicPhase() == kMagicRewards ||
          GetMagicPhase() == kMagicFinished)
        return true;
      Tick();
      LogNewHits();
    }
    return false;
  }
  void LogNewHits() {
    for (size_t s = hits_.size(); s < MagicHit.size() && MagicHit[s].active; ++s)
      hits_.push_back({MagicHit[s].unit, MagicCast.step, static_cast<int32_t>(MagicCast.frame) - 1,
                       MagicHit[s].value});
  }
  std::map<int32_t, int32_t> HitsByUnit() const {
    std::map<int32_t, int32_t> n;
    for (const Hit& h : hits_) ++n[h.unit];
    return n;
  }
  void DecidePlace(int32_t x = 384, int32_t y = 240) {
    Tick();
    ClickAt(x, y);
  }
  static void ExpectChannelsFreed() {
    for (int32_t c = kSpellChannelFirst; c <= kSpellChannelLast; ++c)
      EXPECT_FALSE(static_cast<bool>(SoundChannels[static_cast<size_t>(c)])) << c;
  }
  // Gives the member the magic value that sets its spells' magic level.
  static void SetLevel(PartyMemberRecord& r, int32_t level) {
    r.stats.mgc_bonus = static_cast<uint16_t>(level == 0 ? 0 : level == 1 ? 300 : 401);
  }

  std::vector<Hit> hits_;
};

// ---- Whole casts: who is struck, when, and for how much ----

struct AreaCase {
  int32_t spell;
  int32_t hit_step;   // the step whose frames strike
  int32_t last_frame;  // no strike after this frame of it
  int16_t facing;
  std::vector<std::pair<int32_t, int32_t>> monsters;
  std::vector<bool> struck;
};

TEST_F(Spells0509Test, AMemberCastOfEachSpellStrikesItsUnitsOnceInItsHitFrames) {
  // The caster stands at (40, 41). Around it, the 11 x 9 blocks span cells 20-63 across and
  // 25-60 down; the place one block to the right spans 36-55 across and 33-52 down.
  const AreaCase cases[] = {
      // Random strikes on frames 17-47 of step 3 and the sweep at frame 47.
      {5, 3, 47, 6, {{60, 57}, {20, 25}, {40, 49}, {64, 41}, {40, 61}}, {true, true, true, false, false}},
      // The bolts: the first monster to the right, not the one behind it.
      {6, 2, 24, 6, {{48, 41}, {52, 41}}, {true, false}},
      {9, 2, 24, 6, {{48, 41}, {52, 41}}, {true, false}},
      // Orbiters over the place and the sweep at frame 48 of step 2.
      {7, 2, 48, 6, {{48, 41}, {52, 49}, {36, 33}, {56, 41}}, {true, true, true, false}},
      // Whirl sprites and the sweep at frame 48 of step 4.
      {8, 4, 48, 6, {{60, 57}, {20, 25}, {44, 45}, {64, 41}, {40, 61}}, {true, true, true, false, false}},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(c.spell);
    hits_.clear();
    PlaceMember(0, 0, kCasterX, kCasterY, c.facing);
    std::vector<int32_t> units;
    for (const auto& [x, y] : c.monsters) units.push_back(PutMonster(x, y, 100));
    ASSERT_EQ(StartMagicCast(0, 0, c.spell), 1);
    if (GetMagicPhase() == kMagicChoosePlace) DecidePlace();
    ASSERT_EQ(GetMagicPhase(), kMagicEffect);
    ASSERT_TRUE(RunEffect());
    const std::map<int32_t, int32_t> by_unit = HitsByUnit();
    for (size_t i = 0; i < units.size(); ++i) {
      const auto it = by_unit.find(units[i]);
      EXPECT_EQ(it == by_unit.end() ? 0 : it->second, c.struck[i] ? 1 : 0) << i;
    }
    for (const Hit& h : hits_) {
      EXPECT_EQ(h.step, c.hit_step);
      EXPECT_LE(h.frame, c.last_frame);
      EXPECT_GE(h.value, kMemberHitMin);
      EXPECT_LE(h.value, kMemberHitMax);
      EXPECT_EQ(Hp(h.unit), 100 - h.value);
    }
    if (c.spell == 5) {
      for (const Hit& h : hits_) EXPECT_GE(h.frame, 17);
    }
    ASSERT_TRUE(RunUntilPhase(kMagicFinished));
    ExpectChannelsFreed();
    EXPECT_EQ(FinishMagicCast(), 1);
    for (int32_t m : units) RemoveMonster(m);
  }
}

struct MonsterCase {
  int32_t spell;
  bool at_place;
  std::vector<std::pair<int32_t, int32_t>> members;
  std::vector<bool> struck;
};

TEST_F(Spells0509Test, AMonsterCastOfEachSpellStrikesTheMembersInItsWay) {
  // The caster stands at (52, 41) facing left. Around it the 11 x 9 blocks span cells 32-75
  // across and 25-60 down; around the aimed cell (40, 41) the 5 x 5 blocks span 32-51 and 33-52.
  const MonsterCase cases[] = {
      {5, false, {{40, 41}, {72, 57}, {76, 41}}, {true, true, false}},
      {6, false, {{40, 41}, {40, 49}, {72, 41}}, {true, false, false}},
      {7, true, {{40, 41}, {48, 49}, {60, 41}}, {true, true, false}},
      {8, false, {{40, 41}, {72, 57}, {76, 41}}, {true, true, false}},
      {9, false, {{40, 41}, {40, 49}, {72, 41}}, {true, false, false}},
  };
  for (const MonsterCase& c : cases) {
    SCOPED_TRACE(c.spell);
    hits_.clear();
    ClearParty();
    for (size_t s = 0; s < c.members.size(); ++s)
      PlaceMember(static_cast<int32_t>(s), static_cast<int32_t>(s), c.members[s].first,
                  c.members[s].second);
    const int32_t caster = PutMonster(52, 41, 100, 0, 0, 2);
    ASSERT_EQ(c.at_place ? StartMagicCastAt(1, caster, 40, 41, c.spell)
                         : StartMagicCast(1, caster, c.spell),
              1);
    ASSERT_EQ(GetMagicPhase(), kMagicEffect);
    ASSERT_TRUE(RunEffect());
    const std::map<int32_t, int32_t> by_unit = HitsByUnit();
    for (size_t s = 0; s < c.members.size(); ++s) {
      const auto it = by_unit.find(static_cast<int32_t>(s));
      EXPECT_EQ(it == by_unit.end() ? 0 : it->second, c.struck[s] ? 1 : 0) << s;
    }
    for (const Hit& h : hits_) {
      EXPECT_GE(h.value, kMonsterHitMin);
      EXPECT_LE(h.value, kMonsterHitMax);
      EXPECT_EQ(PartyMember[static_cast<size_t>(h.unit)].stats.hp, 500 - h.value);
    }
    ASSERT_TRUE(RunUntilPhase(kMagicFinished));
    ExpectChannelsFreed();
    EXPECT_EQ(FinishMagicCast(), 1);
    RemoveMonster(caster);
  }
}

// ---- The bolt course ----

TEST_F(Spells0509Test, ABoltStrikesOnTheFirstTickItsCellLiesInAMonstersBody) {
  // The bolt leaves the caster's point (320, 240) 16 px a tick; after frame f it lies over
  // cell 40 + f + 1. The monster at (48, 41) covers cells 46-49, reached after frame 5.
  for (int32_t spell : {6, 9}) {
    SCOPED_TRACE(spell);
    hits_.clear();
    PlaceMember(0, 0, kCasterX, kCasterY, 6);
    const int32_t m = PutMonster(48, 41, 100);
    ASSERT_EQ(StartMagicCast(0, 0, spell), 1);
    ASSERT_TRUE(RunEffect());
    ASSERT_EQ(hits_.size(), 1u);
    EXPECT_EQ(hits_[0].unit, m);
    EXPECT_EQ(hits_[0].step, 2);
    EXPECT_EQ(hits_[0].frame, 5);
    RunUntilPhase(kMagicFinished);
    FinishMagicCast();
    RemoveMonster(m);
  }
}

TEST_F(Spells0509Test, SpellNineSparksOneCellOnAndFortyEightPixelsBelowTheBolt) {
  PlaceMember(0, 0, kCasterX, kCasterY, 6);
  PutMonster(48, 41, 100);
  ASSERT_EQ(StartMagicCast(0, 0, 9), 1);
  while (GetMagicPhase() == kMagicEffect && !(MagicCast.step == 4)) Tick();
  // The strike came after 6 moves: the bolt at (320 + 96, 240); the spark at (432, 288),
  // lifted 32 px by the spark's own height.
  const SprAnimeRecord& spark = SprAnime[211];
  EXPECT_EQ(spark.X, 432);
  EXPECT_EQ(spark.Y, 288);
  // The flash on the monster replaced the bolt in slot 1.
  EXPECT_EQ(EffectSprite[1].anim, 4u);
}

TEST_F(Spells0509Test, ABoltThatMeetsAWallBurstsOneCellOnAndEndsWhenTheBurstHasPlayed) {
  // Walls fill cells 44-47 across: the bolt is over cell 44 after frame 3, at (384, 240).
  for (int32_t y = 40; y < 44; ++y)
    for (int32_t x = 44; x < 48; ++x) Wall(x, y);
  for (int32_t spell : {6, 9}) {
    SCOPED_TRACE(spell);
    hits_.clear();
    PlaceMember(0, 0, kCasterX, kCasterY, 6);
    const int32_t behind = PutMonster(52, 41, 100);
    ASSERT_EQ(StartMagicCast(0, 0, spell), 1);
    int32_t wall_tick = -1, end_tick = -1;
    for (int32_t t = 0; t < 300 && GetMagicPhase() == kMagicEffect; ++t) {
      const bool before = MagicCast.step == 2;
      Tick();
      if (before && MagicCast.step_requested && MagicCast.requested_step == 4) {
        wall_tick = t;
        EXPECT_EQ(MagicCast.frame - 1, 3u);
        EXPECT_EQ(EffectSprite[1].x >> 8, 400);
        EXPECT_EQ(EffectSprite[1].y >> 8, 288);
        EXPECT_EQ(EffectSprite[1].z, 48);
        EXPECT_EQ(EffectSprite[1].anim, 4u);
        // Spell 9's burst is drawn over everything; spell 6's keeps its default layer.
        EXPECT_EQ(SprAnime[228].Layer == 255, spell == 9);
      }
      if (MagicCast.phase_requested && end_tick < 0) end_tick = t;
    }
    ASSERT_GE(wall_tick, 0);
    // The burst (three pictures of 3 ticks and one of 1) plays from the wall tick's sprite
    // update on; its end is seen 10 ticks later.
    EXPECT_EQ(end_tick - wall_tick, 10);
    EXPECT_TRUE(hits_.empty());
    EXPECT_EQ(Hp(behind), 100);
    RunUntilPhase(kMagicFinished);
    FinishMagicCast();
    RemoveMonster(behind);
  }
}

TEST_F(Spells0509Test, ABoltAlongAnEmptyCorridorVanishesOnFrame25AndEndsEightLater) {
  for (int32_t spell : {6, 9}) {
    SCOPED_TRACE(spell);
    PlaceMember(0, 0, kCasterX, kCasterY, 6);
    ASSERT_EQ(StartMagicCast(0, 0, spell), 1);
    int32_t vanished_frame = -1, end_step = -1, end_frame = -1;
    for (int32_t t = 0; t < 300 && GetMagicPhase() == kMagicEffect; ++t) {
      const bool had = MagicCast.step == 2 && EffectSprite[1].active != 0;
      Tick();
      if (had && !EffectSprite[1].active && vanished_frame < 0)
        vanished_frame = static_cast<int32_t>(MagicCast.frame) - 1;
      if (MagicCast.phase_requested && end_frame < 0) {
        end_step = MagicCast.step;
        end_frame = static_cast<int32_t>(MagicCast.frame) - 1;
      }
    }
    EXPECT_EQ(vanished_frame, 25);  // 25 moves of 16 px: 400 px
    EXPECT_EQ(end_step, 3);
    EXPECT_EQ(end_frame, 8);
    RunUntilPhase(kMagicFinished);
    FinishMagicCast();
  }
}

TEST_F(Spells0509Test, SpellNineLaunchesAfterItsGatheringAndSpellSixAtOnce) {
  // Spell 6 makes the bolt on its step-1 tick; spell 9 only once slot 0 (10 ticks: three
  // pictures of 3 and one of 1) has played.
  for (int32_t spell : {6, 9}) {
    SCOPED_TRACE(spell);
    PlaceMember(0, 0, kCasterX, kCasterY, 6);
    ASSERT_EQ(StartMagicCast(0, 0, spell), 1);
    int32_t step1_tick = -1, bolt_tick = -1;
    for (int32_t t = 0; t < 300 && bolt_tick < 0; ++t) {
      Tick();
      if (MagicCast.step == 1 && step1_tick < 0) step1_tick = t;
      if (EffectSprite[1].active && bolt_tick < 0) bolt_tick = t;
    }
    ASSERT_GE(step1_tick, 0);
    if (spell == 6)
      EXPECT_EQ(bolt_tick, step1_tick);
    else
      EXPECT_EQ(bolt_tick - step1_tick, 10);
    RunUntilPhase(kMagicFinished);
    FinishMagicCast();
  }
}

// ---- The shared grid strikes ----

TEST_F(Spells0509Test, RandomStrikesStrikeEveryUnitOnceAndTheSweepLeavesItsEntries) {
  PlaceMember(0, 0, kCasterX, kCasterY, 6);
  const int32_t a = PutMonster(40, 49, 100);
  const int32_t b = PutMonster(48, 41, 100);
  MagicCast.side = 0;
  MagicCast.spell = 5;
  std::array<uint32_t, 4> grid = {0, static_cast<uint32_t>(a + 1), 0, static_cast<uint32_t>(b + 1)};
  int32_t sparks = 0;
  // Frames before the draws strike nothing.
  RunRandomStrikes(grid, {2, 3, 5, 5, 6}, 2, &sparks);
  EXPECT_EQ(sparks, 0);
  for (int32_t f = 3; f <= 5; ++f) RunRandomStrikes(grid, {2, 3, 5, 5, 6}, f, &sparks);
  // Each unit once, by a draw (its entry cleared) or by the sweep (its entry kept).
  EXPECT_EQ(sparks, 2);
  EXPECT_LT(Hp(a), 100);
  EXPECT_LT(Hp(b), 100);
  int32_t hits = 0;
  for (const MagicHitRecord& h : MagicHit) hits += h.active ? 1 : 0;
  EXPECT_EQ(hits, 2);
  // A contact: x 160 + 64 + 10, y 96 + 10 is block (1, 0) of a 5-wide grid; (100, 300) lies
  // outside it on the left.
  std::array<uint32_t, 25> area{};
  area[1] = static_cast<uint32_t>(a + 1);
  StrikeContactBlock(area, 5, 160, 96, 100, 300, &sparks, 7);
  EXPECT_EQ(area[1], static_cast<uint32_t>(a + 1));
  StrikeContactBlock(area, 5, 160, 96, 234, 106, &sparks, 7);
  EXPECT_EQ(area[1], 0u);
  EXPECT_EQ(sparks, 3);
}

// ---- Spell 5 ----

TEST_F(Spells0509Test, TheStreaksLeaveTheScreenAndTheRainEndsOnceNothingIsLeft) {
  PartyMemberRecord& r = PlaceMember(0, 0, kCasterX, kCasterY, 6);
  SetLevel(r, 2);
  ASSERT_EQ(StartMagicCast(0, 0, 5), 1);
  std::map<int32_t, std::pair<int32_t, int32_t>> held;  // burst slot -> its point
  int32_t seconds = 0, firsts = 0, end_frame = -1;
  for (int32_t t = 0; t < 600 && GetMagicPhase() == kMagicEffect; ++t) {
    Tick();
    if (MagicCast.step != 3) continue;
    for (int32_t s = 1; s <= 31; ++s) {
      if (!EffectSpriteExists(s)) continue;
      EXPECT_GE(EffectSprite[static_cast<size_t>(s)].x >> 8, 0);
      EXPECT_LE(EffectSprite[static_cast<size_t>(s)].y >> 8, 480);
    }
    for (int32_t s = 32; s <= 47; ++s) {
      const EffectSpriteRecord& e = EffectSprite[static_cast<size_t>(s)];
      if (!e.active) continue;
      const std::pair<int32_t, int32_t> point{e.x >> 8, e.y >> 8};
      if (e.anim == 6 && !held.count(s)) {
        held[s] = point;
        ++firsts;
      } else if (e.anim == 8 && held.count(s)) {
        // The second burst at the first one's own point.
        EXPECT_EQ(point, held[s]);
        held.erase(s);
        ++seconds;
      }
    }
    if (MagicCast.phase_requested && end_frame < 0) {
      end_frame = static_cast<int32_t>(MagicCast.frame) - 1;
      for (int32_t s = 0; s <= 47; ++s) EXPECT_FALSE(IsEffectSpriteLive(s)) << s;
    }
  }
  EXPECT_GT(firsts, 0);
  EXPECT_EQ(seconds, firsts);  // every burst at level 2 ends with the second one
  EXPECT_GE(end_frame, 65);
  ASSERT_TRUE(RunUntilPhase(kMagicFinished));
}

// ---- Spell 7 ----

TEST_F(Spells0509Test, TheOrbitersStartOnTheirQuarterAndTurnTheirOwnWay) {
  // Level 0: orbiter 0 starts at angle 0 and turns +16 on its first tick: at radius 112,
  // (320 - 112 x 3784 / 4096, 240 - 112 x 1567 / 4096) = (217, 198). Orbiter 4 turns -32 to
  // 224 at radius 48: (320 - 48 x 2896 / 4096, 240 + 48 x 2896 / 4096 rounded up) = (287, 274).
  PlaceMember(0, 0, kCasterX, kCasterY, 6);
  ASSERT_EQ(StartMagicCast(0, 0, 7), 1);
  DecidePlace(320, 240);
  std::map<int32_t, std::pair<int32_t, int32_t>> first;
  for (int32_t t = 0; t < 600 && GetMagicPhase() == kMagicEffect; ++t) {
    Tick();
    if (MagicCast.step != 2) continue;
    for (int32_t s = 1; s <= 8; ++s)
      if (EffectSprite[static_cast<size_t>(s)].active && !first.count(s))
        first[s] = {EffectSprite[static_cast<size_t>(s)].x >> 8,
                    EffectSprite[static_cast<size_t>(s)].y >> 8};
  }
  ASSERT_TRUE(first.count(1));
  ASSERT_TRUE(first.count(5));
  EXPECT_EQ(first[1], std::make_pair(217, 198));
  EXPECT_EQ(first[5], std::make_pair(287, 274));
  ASSERT_TRUE(RunUntilPhase(kMagicFinished));
}

TEST_F(Spells0509Test, AnOrbiterThatFirstStartsAfterFrame48StillLetsTheCircleEnd) {
  // Slot 8 (orbiter 7's) is kept busy until frame 48 has passed, so orbiter 7 can only start
  // afterwards; the circle must still end.
  PlaceMember(0, 0, kCasterX, kCasterY, 6);
  ASSERT_EQ(StartMagicCast(0, 0, 7), 1);
  DecidePlace(320, 240);
  bool blocked = false, released = false;
  int32_t late_start = -1;
  int32_t t = 0;
  for (; t < 2000 && GetMagicPhase() == kMagicEffect; ++t) {
    if (!blocked && MagicCast.step == 1) {
      SetEffectSprite2(8, 0, 0, 0, 0, 3);  // a looping picture in orbiter 7's slot
      blocked = true;
    }
    if (blocked && !released && MagicCast.step == 2 && MagicCast.frame == 50) {
      DeleteEffectSprites(8);
      released = true;
    }
    Tick();
    if (released && late_start < 0 && EffectSpriteExists(8))
      late_start = static_cast<int32_t>(MagicCast.frame) - 1;
  }
  EXPECT_GT(late_start, 48);
  EXPECT_EQ(GetMagicPhase(), kMagicEnded);
  ASSERT_TRUE(RunUntilPhase(kMagicFinished));
}

// ---- Spell 8 ----

TEST_F(Spells0509Test, TheWhirlSpritesSpawnOnTheFramesOfTheMagicLevel) {
  struct Case {
    int32_t level;
    std::set<int32_t> frames;  // spawn frames of step 4 (all of them, or the first ones)
    bool exact;
    int32_t last;
  };
  std::set<int32_t> first_sixteen, odd_below_25, ten;
  for (int32_t f = 0; f < 16; ++f) first_sixteen.insert(f);
  for (int32_t f = 1; f < 25; f += 2) odd_below_25.insert(f);
  for (int32_t f = 0; f < 10; ++f) ten.insert(f);
  const Case cases[] = {{0, first_sixteen, false, 55}, {1, odd_below_25, true, 23}, {2, ten, true, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    PartyMemberRecord& r = PlaceMember(0, 0, kCasterX, kCasterY, 6);
    SetLevel(r, c.level);
    ASSERT_EQ(StartMagicCast(0, 0, 8), 1);
    std::set<int32_t> spawned;
    std::array<bool, 17> had{};
    for (int32_t t = 0; t < 1000 && GetMagicPhase() == kMagicEffect; ++t) {
      Tick();
      for (int32_t s = 1; s <= 16; ++s) {
        const bool now = EffectSpriteExists(s) != 0;
        if (MagicCast.step == 4 && now && !had[static_cast<size_t>(s)])
          spawned.insert(static_cast<int32_t>(MagicCast.frame) - 1);
        had[static_cast<size_t>(s)] = now;
      }
    }
    EXPECT_EQ(MagicLevel, c.level);
    ASSERT_FALSE(spawned.empty());
    EXPECT_LE(*spawned.rbegin(), c.last);
    if (c.exact) {
      EXPECT_EQ(spawned, c.frames);
    } else {
      for (int32_t f : c.frames) EXPECT_TRUE(spawned.count(f)) << f;
    }
    ASSERT_TRUE(RunUntilPhase(kMagicFinished));
    FinishMagicCast();
  }
}

TEST_F(Spells0509Test, SpellEightMovesTheView128UpAndBack) {
  PlaceMember(0, 0, kCasterX, kCasterY, 6);
  const int32_t origin_y = MapView.origin_y;
  ASSERT_EQ(StartMagicCast(0, 0, 8), 1);
  int32_t highest = origin_y;
  for (int32_t t = 0; t < 1000 && GetMagicPhase() == kMagicEffect; ++t) {
    Tick();
    highest = std::min(highest, MapView.origin_y);
  }
  EXPECT_EQ(highest, origin_y - 8);  // 128 px = 8 cells
  EXPECT_EQ(MapView.origin_y, origin_y);
  ASSERT_TRUE(RunUntilPhase(kMagicFinished));
}

// ---- A frame mid-effect ----

class Spells0509FrameTest : public Spells0509Test {
 protected:
  void SetUp() override {
    Spells0509Test::SetUp();
    frame_ = CreateOffscreenSurface(640, 480, 0);
    ASSERT_NE(frame_, nullptr);
  }
  void TearDown() override {
    FreeOffscreenSurface(frame_);
    Spells0509Test::TearDown();
  }
  uint16_t Pixel(int32_t x, int32_t y) { return MagicFramePixel(frame_, x, y); }
  Surface* frame_ = nullptr;
};

TEST_F(Spells0509FrameTest, TheWindBladeInFlight) {
  PlaceMember(0, 0, kCasterX, kCasterY, 6);
  PutMonster(56, 41, 100);
  ASSERT_EQ(StartMagicCast(0, 0, 6), 1);
  for (int32_t t = 0; t < 300 && !(MagicCast.step == 2 && MagicCast.frame == 4); ++t) Tick();
  ASSERT_EQ(MagicCast.step, 2);
  ComposeMagicFrame(frame_);
  // Four moves of 16 px right: the blade's disc centred at (384, 240) lifted by its height 16,
  // its core the leaf file's brightest colour; the launch flash at the caster's own point.
  EXPECT_EQ(Pixel(384, 224), MakeColour16(230, 255, 220));
  EXPECT_EQ(Pixel(384 + 40, 224), 0);
  EXPECT_NE(Pixel(320, 224), 0);
  EXPECT_TRUE(testing_support::MatchesGolden(*frame_, "magic_wind_blade"));
}

}  // namespace
}  // namespace magic_testing
