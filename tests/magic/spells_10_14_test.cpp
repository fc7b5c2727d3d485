// Spells 10-14 cast tick by tick to their end: the units of their areas struck once each with
// the damage the magic rule gives, by a member and by a monster; the meteors, stones and
// explosions placed where they may be; the bounded draws over a walled place; and the bolt's
// picture mid-flight.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "engine/sprite_draw.h"
#include "magic/spells_10_14.h"
#include "tests/magic/magic_fixture.h"
#include "tools/lib/demo_spells_1014.h"

namespace magic_testing {
namespace {

// Spells 10 and 13 choose a place, 11 and 14 strike around the caster, 12 is a bolt. Spells
// 9-11 are of element 3 and 12-14 of element 4 (spell number / 3).
constexpr const char* kSpells1014 = R"(
spell 10 meteors
  cost 14
  category 1
  target 3
spell 11 rock
  cost 28
  category 1
  target 4
spell 12 ray
  cost 8
  category 1
  target 2
spell 13 blasts
  cost 16
  category 1
  target 3
spell 14 pillar
  cost 30
  category 1
  target 4
)";

// Every unit struck takes 4: a member caster with MGC 12 against a monster (elements 0 on both
// sides, factor 100) has base 12 x 100 / 300 = 4, and the jitter (r % 4) / 4 - 4 / 8 is 0. A
// monster caster with MGC 20 against a member: 20 x 100 / 500 = 4, the same.
constexpr int32_t kMemberMgc = 12, kMonsterMgc = 20, kDamage = 4;
constexpr uint16_t kMonsterHp = 100;
constexpr int16_t kMemberHp = 500;

class Spells1014Test : public MagicTest {
 protected:
  void SetUp() override {
    MagicTest::SetUp();
    std::vector<PacMemberSource> pictures = tools::DemoMagicPictures();
    for (PacMemberSource& m : tools::DemoSpells1014Pictures()) pictures.push_back(std::move(m));
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", pictures));
    ASSERT_TRUE(tools::WriteDemoSpells1014Sounds(data_));
    std::string error;
    ASSERT_TRUE(WriteMagicFiles(data_ / "DAT", kSpells1014, &error)) << error;
    ASSERT_EQ(InitMagic(), 1);
  }

  static PartyMemberRecord& Caster(int16_t facing = 6) {
    PartyMemberRecord& r = PlaceMember(0, 0, kCasterX, kCasterY, facing);
    r.stats.mgc = kMemberMgc;
    return r;
  }
  // A member cast, the place (if any) chosen at the block one to the right, cell (44, 41).
  static void CastByMember(int32_t spell) {
    ASSERT_EQ(StartMagicCast(0, 0, spell), 1);
    if (GetMagicPhase() != kMagicChoosePlace) return;
    Tick();
    ClickAt(384, 240);
  }
  static std::map<int32_t, int32_t> HitsByUnit() {
    std::map<int32_t, int32_t> hits;
    for (const MagicHitRecord& h : MagicHit)
      if (h.active) ++hits[h.unit];
    return hits;
  }
  static int32_t HitCount() {
    int32_t n = 0;
    for (const MagicHitRecord& h : MagicHit) n += h.active ? 1 : 0;
    return n;
  }
  // Ticks the cast until its script has ended, calling `ran`(step, frame) after every tick on
  // which the script ran; the ticks taken.
  template <typename Ran>
  static int32_t RunEffect(Ran ran, int32_t limit = 1000) {
    int32_t ticks = 0;
    while (ticks < limit && GetMagicPhase() < kMagicEnded) {
      Tick();
      ++ticks;
      if (GetMagicPhase() == kMagicEffect)
        ran(MagicCast.step, static_cast<int32_t>(MagicCast.frame) - 1);
    }
    return ticks;
  }
  static int32_t RunEffect() {
    return RunEffect([](int32_t, int32_t) {});
  }
  static void ExpectChannelsFreed() {
    for (int32_t c = kSpellChannelFirst; c <= kSpellChannelLast; ++c)
      EXPECT_FALSE(static_cast<bool>(SoundChannels[static_cast<size_t>(c)])) << c;
  }
  static bool IsFreeAt(int32_t x, int32_t y) {
    int32_t cx = 0, cy = 0;
    ScreenToMapTile(x, y, &cx, &cy);
    return GetMapObstacleAttr(cx, cy) == 0;
  }
};

struct AreaCase {
  int32_t spell;
  std::vector<std::pair<int32_t, int32_t>> cells;
  std::vector<bool> struck;
};

TEST_F(Spells1014Test, AMemberCastStrikesEachUnitOfItsAreaOnceForFour) {
  const AreaCase cases[] = {
      // Place spells: the 5 x 5 blocks tested at cells 36-52 across and 33-49 down around (44, 41).
      {10, {{36, 33}, {52, 49}, {48, 41}, {56, 41}, {44, 53}}, {true, true, true, false, false}},
      {13, {{36, 33}, {52, 49}, {48, 41}, {56, 41}, {44, 53}}, {true, true, true, false, false}},
      // Around the caster at (40, 41): cells 20-60 across, 25-57 down.
      {11, {{20, 25}, {60, 57}, {44, 41}, {64, 41}, {40, 61}}, {true, true, true, false, false}},
      {14, {{20, 25}, {60, 57}, {44, 41}, {64, 41}, {40, 61}}, {true, true, true, false, false}},
      // The bolt flies right and stops at the first monster.
      {12, {{48, 41}, {52, 41}}, {true, false}},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(c.spell);
    Caster(6);
    std::vector<int32_t> units;
    for (const auto& [x, y] : c.cells) units.push_back(PutMonster(x, y, kMonsterHp));
    CastByMember(c.spell);
    const int32_t ticks = RunEffect();
    EXPECT_LT(ticks, 1000);
    ExpectChannelsFreed();
    const std::map<int32_t, int32_t> hits = HitsByUnit();
    for (size_t i = 0; i < units.size(); ++i) {
      const auto it = hits.find(units[i]);
      EXPECT_EQ(it == hits.end() ? 0 : it->second, c.struck[i] ? 1 : 0) << i;
      EXPECT_EQ(Hp(units[i]), c.struck[i] ? kMonsterHp - kDamage : kMonsterHp) << i;
    }
    for (const MagicHitRecord& h : MagicHit) {
      if (h.active) {
        EXPECT_EQ(h.value, kDamage);
      }
    }
    ASSERT_TRUE(RunUntilPhase(kMagicFinished));
    EXPECT_EQ(FinishMagicCast(), 1);
    for (int32_t m : units) RemoveMonster(m);
  }
}

TEST_F(Spells1014Test, AMonsterCastStrikesTheMembersOfItsArea) {
  // The caster stands at (52, 41) facing left; place casts aim at cell (40, 41), whose area is
  // tested at cells 32-48 across and 33-49 down; the caster's own area spans 32-72 and 25-57.
  const AreaCase cases[] = {
      {10, {{40, 41}, {48, 49}, {60, 41}}, {true, true, false}},
      {13, {{40, 41}, {32, 33}, {40, 53}}, {true, true, false}},
      {11, {{40, 41}, {72, 57}, {76, 41}}, {true, true, false}},
      {14, {{40, 41}, {32, 25}, {52, 61}}, {true, true, false}},
      {12, {{40, 41}, {40, 49}, {72, 41}}, {true, false, false}},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(c.spell);
    ClearParty();
    for (size_t s = 0; s < c.cells.size(); ++s)
      PlaceMember(static_cast<int32_t>(s), static_cast<int32_t>(s), c.cells[s].first,
                  c.cells[s].second);
    const int32_t caster = PutMonster(52, 41, 100, 0, 0, 2);
    MonsterUnit[static_cast<size_t>(caster)].stats.mgc = kMonsterMgc;
    const bool place = GetMagicTargetType(c.spell) == 3;
    ASSERT_EQ(place ? StartMagicCastAt(1, caster, 40, 41, c.spell)
                    : StartMagicCast(1, caster, c.spell),
              1);
    EXPECT_LT(RunEffect(), 1000);
    ExpectChannelsFreed();
    ASSERT_TRUE(RunUntilPhase(kMagicFinished));
    const std::map<int32_t, int32_t> hits = HitsByUnit();
    for (size_t s = 0; s < c.cells.size(); ++s) {
      const auto it = hits.find(static_cast<int32_t>(s));  // member records 0-2
      EXPECT_EQ(it == hits.end() ? 0 : it->second, c.struck[s] ? 1 : 0) << s;
      EXPECT_EQ(PartyMember[s].stats.hp, c.struck[s] ? kMemberHp - kDamage : kMemberHp) << s;
    }
    EXPECT_EQ(FinishMagicCast(), 1);
    RemoveMonster(caster);
  }
}

// Spells 10 and 13 strike at most one unit a tick on frames 17-47 of their striking step (one
// draw of 25 entries); whoever was not drawn is struck by the sweep (frame 47 for 10, 48 for
// 13). With all 25 blocks full every unit is struck exactly once.
TEST_F(Spells1014Test, ThePlaceSpellsStrikeOneUnitATickThenSweepTheRest) {
  struct Case {
    int32_t spell, step, sweep;
  };
  for (const Case c : {Case{10, 2, 47}, Case{13, 1, 48}}) {
    SCOPED_TRACE(c.spell);
    Caster();
    std::vector<int32_t> units;
    for (int32_t j = 0; j < 5; ++j)
      for (int32_t k = 0; k < 5; ++k) units.push_back(PutMonster(36 + 4 * k, 33 + 4 * j, kMonsterHp));
    const auto cell_at = [](int32_t x, int32_t y) {
      int32_t cx = 0, cy = 0;
      ScreenToMapTile(x, y, &cx, &cy);
      return std::pair{cx, cy};
    };
    const auto corner = cell_at(0, 0), place = cell_at(384, 240);
    CastByMember(c.spell);
    std::map<int32_t, int32_t> hits_on;  // frame of the striking step -> hits made
    int32_t before = 0;
    RunEffect([&](int32_t step, int32_t frame) {
      // While it strikes, the view has the chosen place at the screen centre.
      if (step == c.step && frame == 0) {
        EXPECT_EQ(cell_at(320, 240), place);
      }
      const int32_t now = HitCount();
      if (now != before) {
        EXPECT_EQ(step, c.step);
        hits_on[frame] += now - before;
      }
      before = now;
    });
    int32_t total = 0;
    for (const auto& [frame, n] : hits_on) {
      total += n;
      if (frame == c.sweep) continue;
      EXPECT_GE(frame, 17);
      EXPECT_LE(frame, 47);
      EXPECT_EQ(n, 1) << frame;
    }
    EXPECT_EQ(total, 25);
    EXPECT_GT(hits_on[c.sweep], 0);  // 31 draws of 25 entries leave some for the sweep
    for (int32_t m : units) EXPECT_EQ(Hp(m), kMonsterHp - kDamage);
    EXPECT_EQ(cell_at(0, 0), corner);  // and has come back before the end
    ASSERT_TRUE(RunUntilPhase(kMagicFinished));
    FinishMagicCast();
    for (int32_t m : units) RemoveMonster(m);
  }
}

// At magic level 0 (MGC bonus below 257, elements below 5000) spell 10 keeps at most 12 meteors
// (slots 1-12); at level 2 (MGC bonus 401 or more) up to 16. No meteor lands on a wall.
TEST_F(Spells1014Test, MeteorsUseTheirLevelsSlotsAndFallOnFreeCells) {
  for (const int32_t level : {0, 2}) {
    SCOPED_TRACE(level);
    CurrentTileMap.attrs.assign(kMapCells * kMapCells, 0);
    PartyMemberRecord& r = Caster();
    r.stats.mgc_bonus = level == 2 ? 401 : 0;
    CastByMember(10);
    std::set<int32_t> used;
    int32_t most_live = 0;
    RunEffect([&](int32_t step, int32_t frame) {
      if (step == 1 && frame == 0) {
        // Walls over the left half of the meteors' square (screen x 192-319), once the view
        // has started to move to the place.
        int32_t cx = 0, cy = 0;
        ScreenToMapTile(192, 112, &cx, &cy);
        for (int32_t y = cy - 8; y < cy + 25; ++y)
          for (int32_t x = cx - 8; x < cx + 8; ++x) Wall(x, y);
      }
      if (step != 2) return;
      int32_t live = 0;
      for (int32_t s = 0; s < kEffectSpriteCount; ++s) {
        if (!EffectSpriteExists(s)) continue;
        ++live;
        used.insert(s);
        const EffectSpriteRecord& e = EffectSprite[static_cast<size_t>(s)];
        EXPECT_TRUE(IsFreeAt(e.x >> 8, e.y >> 8)) << s;
      }
      most_live = std::max(most_live, live);
    });
    const int32_t slots = level == 0 ? 12 : 16;
    ASSERT_FALSE(used.empty());
    EXPECT_EQ(*used.begin(), 1);
    EXPECT_EQ(*used.rbegin(), slots);
    EXPECT_LE(most_live, slots);
    ExpectChannelsFreed();
    ASSERT_TRUE(RunUntilPhase(kMagicFinished));
    FinishMagicCast();
  }
}

// A meteor is made 352 px high and sinks 32 px on each of its first ten ticks, the tick it is
// made on included (320, 288, ... 32), then bursts on the ground as animation 3 x level + 2.
TEST_F(Spells1014Test, AMeteorFallsTenTicksAndBurstsOnTheEleventh) {
  Caster();
  CastByMember(10);
  std::vector<int32_t> heights;
  uint32_t burst_anim = 0;
  RunEffect([&](int32_t step, int32_t) {
    const EffectSpriteRecord& e = EffectSprite[1];
    if (step != 2 || !e.active || burst_anim != 0) return;
    heights.push_back(e.z);
    if (e.anim != 0) burst_anim = e.anim;
  });
  const std::vector<int32_t> expected = {320, 288, 256, 224, 192, 160, 128, 96, 64, 32, 0};
  EXPECT_EQ(heights, expected);
  EXPECT_EQ(burst_anim, 2u);  // level 0: 3 x 0 + 2
}

// Spell 13 makes exactly 12 explosions, in slots 0-11 on frames 0, 4, ... 44 of step 1, each on
// one of the 25 points 64 px apart around the screen centre.
TEST_F(Spells1014Test, TwelveExplosionsOnTheBlocksAroundThePlace) {
  Caster();
  CastByMember(13);
  std::vector<std::pair<int32_t, int32_t>> made;
  bool beyond = false;
  RunEffect([&](int32_t step, int32_t frame) {
    if (step != 1) return;
    for (int32_t s = 12; s < kEffectSpriteCount; ++s) beyond = beyond || EffectSprite[static_cast<size_t>(s)].active;
    if (frame >= 48 || frame % 4 != 0) return;
    const EffectSpriteRecord& e = EffectSprite[static_cast<size_t>(frame / 4)];
    ASSERT_TRUE(e.active) << frame;
    made.push_back({e.x >> 8, e.y >> 8});
  });
  EXPECT_FALSE(beyond);
  ASSERT_EQ(made.size(), 12u);
  for (const auto& [x, y] : made) {
    EXPECT_EQ((x - 192) % 64, 0) << x;
    EXPECT_EQ((y - 112) % 64, 0) << y;
    EXPECT_TRUE(x >= 192 && x <= 448) << x;
    EXPECT_TRUE(y >= 112 && y <= 368) << y;
  }
  ExpectChannelsFreed();
}

// With every candidate cell walled the draws end: spell 10 drops no meteor and spell 13 sets off
// no explosion, the unit of the area is struck all the same, and the casts end as usual.
TEST_F(Spells1014Test, AWalledPlaceEndsTheDrawsAndTheCast) {
  for (const int32_t spell : {10, 13}) {
    SCOPED_TRACE(spell);
    Caster();
    const int32_t m = PutMonster(48, 41, kMonsterHp);
    CastByMember(spell);
    bool any_sprite = false;
    const int32_t ticks = RunEffect([&](int32_t step, int32_t) {
      // The area grid is taken on the script's first tick; the walls come after it.
      if (step == 0) CurrentTileMap.attrs.assign(kMapCells * kMapCells, 1);
      for (int32_t s = 0; s < kEffectSpriteCount; ++s) {
        any_sprite = any_sprite || EffectSprite[static_cast<size_t>(s)].active != 0;
      }
    });
    EXPECT_LT(ticks, 400);
    EXPECT_FALSE(any_sprite);
    EXPECT_EQ(Hp(m), kMonsterHp - kDamage);
    ExpectChannelsFreed();
    CurrentTileMap.attrs.assign(kMapCells * kMapCells, 0);
    ASSERT_TRUE(RunUntilPhase(kMagicFinished));
    FinishMagicCast();
    RemoveMonster(m);
  }
}

TEST_F(Spells1014Test, TheFreePointDrawFindsTheOnlyFreeCellOrEnds) {
  CurrentTileMap.attrs.assign(kMapCells * kMapCells, 1);
  const FreePointDraw square{192, 112, 1, 256}, blocks{192, 112, 64, 5};
  int32_t x = -1, y = -1;
  EXPECT_FALSE(DrawFreeScreenPoint(square, &x, &y));
  EXPECT_FALSE(DrawFreeScreenPoint(blocks, &x, &y));
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
  // Only the cell of the square's last pixel free: the draw lands in it.
  const auto cell_of = [](int32_t px, int32_t py) {
    int32_t cx = 0, cy = 0;
    ScreenToMapTile(px, py, &cx, &cy);
    return std::pair{cx, cy};
  };
  const auto [lx, ly] = cell_of(447, 367);
  CurrentTileMap.attrs[static_cast<size_t>(ly * kMapCells + lx)] = 0;
  ASSERT_TRUE(DrawFreeScreenPoint(square, &x, &y));
  EXPECT_EQ(cell_of(x, y), std::pair(lx, ly));
  // The block points are 64 px apart; only the one at (448, 368) in a free cell is drawn.
  const auto [bx, by] = cell_of(448, 368);
  CurrentTileMap.attrs[static_cast<size_t>(by * kMapCells + bx)] = 0;
  if (std::pair(bx, by) != std::pair(lx, ly)) {
    ASSERT_TRUE(DrawFreeScreenPoint(blocks, &x, &y));
    EXPECT_EQ(x, 448);
    EXPECT_EQ(y, 368);
  }
}

// Spell 11: the rock shakes up to 4 px sideways on frames 0-3 of step 4 and up to 16 px in
// step 5, always 60-67 px below the caster (at the screen centre).
TEST_F(Spells1014Test, TheRockShakesInFrontOfTheCaster) {
  Caster();
  CastByMember(11);
  int32_t shakes = 0;
  RunEffect([&](int32_t step, int32_t frame) {
    const EffectSpriteRecord& rock = EffectSprite[0];
    if (!((step == 4 && frame <= 3) || (step == 5 && frame != 48)) || !rock.active) return;
    ++shakes;
    const int32_t spread = step == 4 ? 4 : 16;
    EXPECT_GE(rock.x >> 8, 320 - spread) << step << " " << frame;
    EXPECT_LT(rock.x >> 8, 320 + spread) << step << " " << frame;
    EXPECT_GE(rock.y >> 8, 240 + 60) << step << " " << frame;
    EXPECT_LE(rock.y >> 8, 240 + 67) << step << " " << frame;
  });
  // Frames 0-3 of step 4 and 0-64 of step 5 but 48, when the rock is made anew.
  EXPECT_GE(shakes, 4 + 64);
  ExpectChannelsFreed();
}

// Spell 11's stones are made 64 px above to 63 px below the top edge and fall 32 px a tick; on
// the tick its counter (4-15, the tick it is made on counting) runs out a stone rises 8 px and
// bursts there as set 1 animation 3 x level + 2. One that falls past 480 px goes without a burst.
TEST_F(Spells1014Test, StonesFallThreeToFourteenTicksAndBurst) {
  Caster();
  CastByMember(11);
  struct Stone {
    int32_t ticks = 0, first_y = 0, last_y = 0;
  };
  std::map<int32_t, Stone> falling;  // slot -> its stone
  int32_t bursts = 0, gone = 0;
  RunEffect([&](int32_t step, int32_t) {
    if (step != 5) return;
    for (int32_t s = 1; s <= 16; ++s) {
      const EffectSpriteRecord& e = EffectSprite[static_cast<size_t>(s)];
      const auto it = falling.find(s);
      const bool stone = e.active && e.set == 1 && e.anim == 0;
      if (stone && it == falling.end()) {
        falling[s] = {1, e.y >> 8, e.y >> 8};
        EXPECT_GE(e.y >> 8, -64 + 32);
        EXPECT_LE(e.y >> 8, 63 + 32);
      } else if (stone) {
        ++it->second.ticks;
        EXPECT_EQ(e.y >> 8, it->second.last_y + 32) << s;
        it->second.last_y = e.y >> 8;
      } else if (it != falling.end()) {
        const Stone st = it->second;
        falling.erase(it);
        if (e.active && e.anim == 2) {
          ++bursts;
          EXPECT_GE(st.ticks + 1, 4) << s;
          EXPECT_LE(st.ticks + 1, 15) << s;
          EXPECT_EQ(e.y >> 8, st.last_y - 8) << s;
        } else {
          ++gone;
          EXPECT_GT(st.last_y + 32, 480) << s;
        }
      }
    }
  });
  EXPECT_GT(bursts, 16);
  ExpectChannelsFreed();
}

// Spell 14: no explosion is centred at x 288-352.
TEST_F(Spells1014Test, ThePillarsExplosionsKeepOutOfTheMiddleColumn) {
  Caster();
  CastByMember(14);
  std::set<int32_t> xs;
  RunEffect([&](int32_t step, int32_t) {
    if (step != 3) return;
    for (int32_t s = 1; s <= 16; ++s)
      if (EffectSprite[static_cast<size_t>(s)].active) xs.insert(EffectSprite[static_cast<size_t>(s)].x >> 8);
  });
  ASSERT_FALSE(xs.empty());
  for (int32_t x : xs) EXPECT_TRUE(x < 288 || x > 352) << x;
  ExpectChannelsFreed();
}

// The violet bolt four ticks into its flight, with the launch flash still at the caster.
TEST_F(Spells1014Test, TheVioletBoltInFlight) {
  Caster(6);
  PutMonster(56, 41, kMonsterHp);
  CastByMember(12);
  for (int32_t t = 0; t < 200 && !(MagicCast.step == 2 && MagicCast.frame == 4); ++t) Tick();
  ASSERT_EQ(MagicCast.step, 2);
  ASSERT_EQ(MagicCast.frame, 4u);
  Surface* frame = CreateOffscreenSurface(640, 480, 0);
  ASSERT_NE(frame, nullptr);
  ComposeMagicFrame(frame);
  SurfaceDesc d;
  ASSERT_EQ(LockSurfaceAlt(frame, &d), 0);
  const auto pixel = [&](int32_t x, int32_t y) { return d.pixels[static_cast<size_t>(y * (d.pitch / 2) + x)]; };
  // Four moves of 16 px right on frames 0-3: the bolt's disc is centred at (320 + 64, 240),
  // lifted by its height 16; its core is the violet discs' brightest colour, untinted (the
  // spell captures the tint and ramps nothing). The launch flash sits on the caster, 16 px up.
  const uint16_t core = MakeColour16(255, 220, 255);
  EXPECT_EQ(pixel(384, 224), core);
  EXPECT_EQ(pixel(320, 224), core);
  EXPECT_EQ(pixel(384 + 40, 224), 0);  // nothing a disc's reach beyond the bolt
  EXPECT_EQ(pixel(352, 224), 0);       // nor between the flash and the bolt
  UnlockSurface(frame);
  EXPECT_TRUE(testing_support::MatchesGolden(*frame, "magic_violet_bolt"));
  FreeOffscreenSurface(frame);
  ASSERT_TRUE(RunUntilPhase(kMagicFinished));
}

}  // namespace
}  // namespace magic_testing
