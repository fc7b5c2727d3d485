// Every technique of the strike, sweep and grid families from one fixed set-up, tick by tick to
// its end: it ends within a bound, strikes exactly the monsters its shape covers (the strong
// strikes multiplied as the damage formula says), and leaves no effect sprite, particle or
// looping sound behind.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/techniques/battle_technique_fixture.h"

namespace {

using technique_test::BattleTechniqueTest;
using technique_test::kActorX;
using technique_test::kActorY;

enum class Family { kStrike, kRing, kSweep, kGrid };

struct Case {
  int32_t id;
  Family family;
  int16_t hits;             // the record's hit count (strikes)
  std::set<char> struck;    // the monsters that lose HP, by the letters of the set-up
  int32_t damage;           // what each of them loses, 0: some, not worked out here
  int32_t bound;            // ticks to the end of the effect
};

// The set-up, the member at (60, 56) facing right: monsters one (A), two (B) and three (E) and
// four (D) and five (H) squares to its right, one square above it (C), one square right and one
// down (G), and one six squares right (F); H and F are outside the 9 x 7 squares of the view.
struct Placed {
  char name;
  int32_t dx, dy;  // squares from the member
};
constexpr Placed kPlaced[] = {{'A', 1, 0}, {'B', 2, 0}, {'E', 3, 0}, {'D', 4, 0},
                              {'H', 5, 0},
                              {'C', 0, -1}, {'G', 1, 1}, {'F', 6, 0}};

// Each hit of the member takes 10 (fixture); the strong strikes take 10 x 140 / 100 = 14 and
// 10 x 210 / 100 = 21; a bolt takes 10 x 12 / 10 = 12.
const Case kCases[] = {
    // Hit count 1: a melee swing at the square in front.
    {48, Family::kStrike, 1, {'A'}, 10, 120},
    // Other counts: a shot that stops at the first monster in the facing...
    {42, Family::kStrike, 0, {'A'}, 10, 120},  // its weapon's reach of 2 squares
    {43, Family::kStrike, 3, {'A'}, 14, 120},
    {44, Family::kStrike, 3, {'A'}, 21, 120},
    {45, Family::kStrike, 3, {'A'}, 14, 120},
    {46, Family::kStrike, 3, {'A'}, 21, 120},
    {53, Family::kStrike, 3, {'A'}, 10, 120},
    {54, Family::kStrike, 3, {'A'}, 10, 120},
    {56, Family::kStrike, 3, {'A'}, 10, 120},
    {57, Family::kStrike, 3, {'A'}, 10, 120},
    {58, Family::kStrike, 3, {'A'}, 10, 120},
    {59, Family::kStrike, 3, {'A'}, 10, 120},
    {60, Family::kStrike, 3, {'A'}, 10, 120},
    // ...and 49 and 55 pierce: every monster within the count.
    {49, Family::kStrike, 3, {'A', 'B', 'E'}, 10, 120},
    {55, Family::kStrike, 2, {'A', 'B'}, 10, 120},
    // The bolts that strike fly 64, 128, 192 and 256 pixels: A, B, E and D; H, five squares
    // away, stands only under the ninth bolt, which does not strike.
    {69, Family::kRing, 0, {'A', 'B', 'E', 'D'}, 12, 300},
    // The sweeps strike what the 9 x 7 squares hold.
    {63, Family::kSweep, 0, {'A', 'B', 'E', 'D', 'C', 'G'}, 0, 300},
    {80, Family::kSweep, 0, {'A', 'B', 'E', 'D', 'C', 'G'}, 0, 300},
    {81, Family::kSweep, 0, {'A', 'B', 'E', 'D', 'C', 'G'}, 0, 300},
    {82, Family::kSweep, 0, {'A', 'B', 'E', 'D', 'C', 'G'}, 10, 300},
    {83, Family::kSweep, 0, {'A', 'B', 'E', 'D', 'C', 'G'}, 10, 300},
    {84, Family::kSweep, 0, {'A', 'B', 'E', 'D', 'C', 'G'}, 10, 300},
    {85, Family::kSweep, 0, {'A', 'B', 'E', 'D', 'C', 'G'}, 10, 300},
    // The grid techniques deal no damage (their hits are below).
    {23, Family::kGrid, 0, {}, 0, 200},
    {67, Family::kGrid, 0, {}, 0, 200},
    {68, Family::kGrid, 0, {}, 0, 200},
};

TEST_F(BattleTechniqueTest, EveryStrikeSweepAndGridTechniqueRunsToItsEnd) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "technique " << c.id);
    std::map<char, int32_t> foe;
    for (const Placed& p : kPlaced) {
      foe[p.name] = Foe(kActorX + 4 * p.dx, kActorY + 4 * p.dy);
      ASSERT_GE(foe[p.name], 0);
      // Paralysed monsters never dodge a swing or a shot.
      SetUnitCondition(1, foe[p.name], kCondParalysis, 1, 0);
    }
    const uint8_t type = c.family == Family::kGrid ? 5 : 2;
    const uint8_t sub_type = c.family == Family::kSweep ? 4 : 2;
    Battle(c.id, type, sub_type, c.hits);
    PartyMember[0].stats.mp = 40;
    GameSrand(7);
    ASSERT_TRUE(Start(c.id));
    ASSERT_EQ(GetTechniquePhase(), kTechniqueRunning);
    bool looped = false;
    int32_t n = 0;
    for (; n < c.bound && GetTechniquePhase() == kTechniqueRunning; ++n) {
      Tick();
      looped = looped || IsSoundChannelBusy(15) || IsSoundChannelBusy(14);
    }
    EXPECT_LT(n, c.bound);
    RunToDone(c.bound);
    ASSERT_EQ(GetTechniquePhase(), kTechniqueDone);
    int32_t calls = 0;
    EXPECT_EQ(RunFinish(20, &calls), 1);
    for (const Placed& p : kPlaced) {
      const int32_t m = foe[p.name];
      const int32_t lost = 100 - Hp(m);
      if (!c.struck.count(p.name)) {
        EXPECT_EQ(lost, 0) << p.name;
      } else if (c.damage > 0) {
        EXPECT_EQ(lost, c.damage) << p.name;
      } else {
        EXPECT_GT(lost, 0) << p.name;
      }
    }
    EXPECT_EQ(LiveEffectInstances(), 0);
    EXPECT_TRUE(SweepParticles.empty());
    EXPECT_FALSE(IsSoundChannelBusy(15));
    EXPECT_FALSE(IsSoundChannelBusy(14));
    // The three sweeps with looping sounds did loop them on the way.
    EXPECT_EQ(looped, c.id == 81 || c.id == 84 || c.id == 85);
    FreeMonsters();
    InitMonsters();
    for (int32_t k = 0; k < kPartyMemberCount; ++k) ClearUnitConditions(0, k);
  }
}

}  // namespace
