#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "combat/attack_action.h"
#include "combat/damage_formula.h"
#include "combat/damage_popups.h"
#include "combat/hit_sequencer.h"
#include "core/random.h"
#include "engine/display.h"
#include "engine/sound_front.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "magic/casting.h"
#include "magic/effect_runtime.h"
#include "monsters/technique_effects_lines.h"
#include "monsters/technique_effects_status.h"
#include "party/conditions.h"
#include "party/gold.h"
#include "party/items.h"
#include "tests/monsters/monster_fixture.h"
#include "world/message_window.h"

namespace monster_testing {
namespace {

constexpr uint32_t kSeed = 4242;
constexpr int32_t kTickBound = 400;  // far below the machine's forced end

class MonsterTechTest : public MonsterTest {
 protected:
  void SetUp() override {
    MonsterTest::SetUp();
    ResetTechniqueState();
    SetMoney(0);
    ClearPartyBag();
    MonsterTechSummoned = -1;
  }
  // One monster user facing the leader, two members beside it (slot 0 right of it, slot 1 left).
  int32_t SetUpFight(int32_t technique, uint8_t targeting = 3) {
    if (technique >= kFirstTechAttack && technique < kFirstSpellAttack)
      MonsterTechData[static_cast<size_t>(technique - kFirstTechAttack)].targeting = targeting;
    GiveType(0, 7, Record(1, static_cast<int16_t>(technique)));
    PlaceMember(0, 0, 44, 41);
    PlaceMember(1, 1, 36, 41);
    user_ = Put(0, 40, 41, 6);
    MapView.origin_x = MapView.origin_y = 30;  // the user stands well inside the view
    GameSrand(kSeed);
    return user_;
  }
  // The runner's start of the action: the technique with its one target.
  void Start(int32_t technique, int32_t target) {
    StartMonsterTech(user_, technique);
    AddMonsterTechTarget(target);
  }
  static int32_t RunToEnd() {
    return RunTechniqueToEnd(kTickBound, [] {});
  }
  int32_t user_ = -1;
};

// Every technique number the dispatch knows, with the plain attacks on each side of the rows.
std::vector<int32_t> AllTechniqueNumbers() {
  std::vector<int32_t> v = {1, 11, 12, 39, 123, 124};
  for (int32_t t = 40; t <= 128; ++t) v.push_back(t);
  return v;
}

TEST_F(MonsterTechTest, EveryTechniqueEndsWithinItsBoundAndLeavesNothingBehind) {
  const std::vector<int32_t> self_directed = {45, 46, 52, 73, 74, 75, 76, 77, 78, 83, 94, 95, 96, 117};
  for (int32_t technique : AllTechniqueNumbers()) {
    SCOPED_TRACE(technique);
    const bool self = std::find(self_directed.begin(), self_directed.end(), technique) !=
                      self_directed.end();
    SetUpFight(technique, self ? 1 : 3);
    Start(technique, self ? user_ : 0);
    if (!self) BeginAttackAction(kAttackSideMonster, user_, 1, 1, 0);
    const int32_t ticks = RunToEnd();
    EXPECT_LE(ticks, kTickBound);
    EXPECT_EQ(MonsterTechEffect.phase, 0);
    EXPECT_EQ(MonsterTechEffect.user, -1);
    EXPECT_EQ(IsMonsterTechRunning(), 0);
    EXPECT_EQ(LiveEffectSprites(), 0);
    EXPECT_EQ(CountMonsterTechLines(), 0);
    EXPECT_EQ(MonsterTechLine.any, 0u);
    EXPECT_EQ(IsSoundChannelBusy(15), 0);
    int32_t r = 0, g = 0, b = 0;
    GetScreenTintPercent(&r, &g, &b);
    EXPECT_EQ(r, 100);
    EXPECT_EQ(g, 100);
    EXPECT_EQ(b, 100);
    TearDown();
    SetUp();
  }
}

TEST_F(MonsterTechTest, PhaseRequestsTakeHoldAtTheNextTickAndTheEndedStateRefusesCasts) {
  SetUpFight(46, 1);
  Start(46, user_);
  EXPECT_EQ(IsMonsterTechRunning(), 1);
  // A second start while one runs is ignored.
  StartMonsterTech(user_, 77);
  EXPECT_EQ(MonsterTechEffect.technique, 46);
  EXPECT_EQ(SetMonsterTechPhase(3), 3);
  EXPECT_EQ(SetMonsterTechPhase(5), 5);  // the last request wins
  EXPECT_EQ(MonsterTechEffect.phase, 1);
  CommitMonsterTechPhase();
  EXPECT_EQ(MonsterTechEffect.phase, 5);
  EXPECT_EQ(MonsterTechEffect.frame, 0);
  EXPECT_EQ(MonsterTechEffect.pending, 0u);
  MonsterTechEffect.phase = kMonsterTechEnded;
  EXPECT_EQ(StartMagicCast(0, 0, 0), 0);  // refused until the runner has collected it
  EXPECT_EQ(FinishMonsterTech(), 1);
  EXPECT_EQ(IsMonsterTechRunning(), 0);
}

TEST_F(MonsterTechTest, ThirtyTwoTargetsAtMost) {
  SetUpFight(41);
  StartMonsterTech(user_, 41);
  for (int32_t k = 0; k < 40; ++k) AddMonsterTechTarget(k % 3);
  EXPECT_EQ(MonsterTechEffect.target_count, 32);
}

// The chance rule worked from the generator: T = 100 - (chance x 100 - R) / 100, lands when
// rand() % 100 > T.
struct ChanceCase {
  int32_t chance, id, resistance_element;
};
TEST_F(MonsterTechTest, ConditionsLandAboveTheirThresholdAndIronWallAlwaysMisses) {
  const ChanceCase cases[] = {{70, kCondPoison, 0}, {15, kCondPetrified, 0},
                              {50, kCondPetrified, 10000}, {60, kCondSleep, 10000}};
  for (const ChanceCase& c : cases) {
    SCOPED_TRACE(c.chance * 1000 + c.id);
    SetUpFight(41);
    // The follower in slot 1 is the target: a sleeping or petrified leader would hand the
    // lead to another member.
    PartyMember[1].elements[1] = static_cast<int16_t>(c.resistance_element);
    // Resistance counts for petrification only: 10000 x 100 / 400 = 2500.
    const int32_t r = c.id == kCondPetrified ? c.resistance_element * 100 / 400 : 0;
    const int32_t threshold = 100 - (c.chance * 100 - r) / 100;
    int32_t landed = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
      Lcg lcg{seed};
      const bool expect = lcg.Next() % 100 > threshold;
      GameSrand(seed);
      SetUnitCondition(kSideMember, 1, c.id, 0, 0);
      ClearMonsterTechEffect();
      Start(41, 1);
      InflictMonsterTechCondition(c.chance, c.id, 1, 0);
      const bool got = GetUnitCondition(kSideMember, 1, c.id) != 0;
      EXPECT_EQ(got, expect) << seed;
      landed += got;
    }
    EXPECT_GT(landed, 0);
    TearDown();
    SetUp();
  }
  SetUpFight(41);
  // Iron wall: every draw misses and a miss popup is shown.
  SetUnitCondition(kSideMember, 0, kCondStanceFlags, -1, kStanceIronWall);
  SetUnitCondition(kSideMember, 0, kCondPoison, 0, 0);
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    GameSrand(seed);
    ClearMonsterTechEffect();
    Start(41, 0);
    ClearDamagePopups();
    InflictMonsterTechCondition(100, kCondPoison, 1, 0);
    EXPECT_EQ(GetUnitCondition(kSideMember, 0, kCondPoison), 0);
    EXPECT_EQ(DamagePopup[0].used, 1u);
    EXPECT_EQ(DamagePopup[0].value, -1);
  }
}

// The dispatch reports a technique number of 40 or more only when it falls to the last row:
// not the plain-attack row's numbers (43, 47, ... 128), not the numbers below 40.
TEST(MonsterTechDispatch, OnlyNumbersFromFortyThatFallToTheLastRowAreReported) {
  const std::pair<int32_t, int32_t> cases[] = {
      {1, 0},   {11, 0},  {12, 0},  {39, 0},  {40, 0},  {43, 0},  {47, 0},  {93, 0},
      {122, 0}, {128, 0}, {123, 1}, {124, 1}, {129, 1}, {130, 1}, {500, 1}, {-1, 0},
  };
  for (const auto& [technique, reported] : cases)
    EXPECT_EQ(IsUnlistedMonsterTech(technique), reported) << technique;
}

// A seed whose first draw of rand() % 100 is r.
uint32_t SeedDrawingFirst(int32_t r) {
  for (uint32_t seed = 1;; ++seed)
    if (Lcg{seed}.Next() % 100 == r) return seed;
}

// The result table row by row, with the values of the table. A member row of chance N lands on
// the target without resistance when the draw is above T = 100 - N: the draw 100 - N misses and
// 101 - N lands, which pins N; what lands has the row's condition id, value and turns (value 1,
// turns 0 where the row gives none), as SetUnitCondition makes them. A user row sets its
// condition on the user without a draw; the heal rows add their share of a 100-HP user's
// maximum; the summons call up type 12; every other row does nothing and draws nothing.
TEST_F(MonsterTechTest, EachRowOfTheResultTableDoesWhatItsRowSays) {
  struct MemberRow {
    int32_t technique, chance, id, value, turns;
  };
  const MemberRow member_rows[] = {
      {40, 50, 20, 1, 10}, {41, 70, 200, 1, 0}, {42, 70, 202, 1, 0}, {48, 80, 200, 1, 0},
      {53, 60, 201, 1, 0}, {54, 60, 206, 1, 0}, {55, 50, 206, 1, 0}, {64, 50, 206, 1, 0},
      {67, 50, 207, 1, 0}, {69, 15, 206, 1, 0}, {70, 30, 201, 1, 0}, {81, 15, 206, 1, 0},
      {82, 15, 201, 1, 0}, {87, 15, 206, 1, 0}, {90, 15, 201, 1, 0}, {98, 60, 202, 1, 0},
      {99, 60, 206, 1, 0}, {100, 60, 201, 1, 0}, {108, 70, 201, 1, 0}, {109, 60, 206, 1, 0},
      {110, 50, 204, 1, 0}, {112, 40, 200, 1, 0},
  };
  struct UserRow {
    int32_t technique, id, value, turns;
  };
  const UserRow user_rows[] = {{46, 0, 1, 0}, {73, 7, 1, 0}, {76, 3, 0, 15}, {77, 2, 0, 15},
                               {78, 4, 0, 15}};
  const std::pair<int32_t, int32_t> heal_rows[] = {{74, 20}, {75, 50}, {94, 30}};
  const int32_t summon_rows[] = {45, 52};
  std::vector<int32_t> listed;

  for (const MemberRow& row : member_rows) {
    listed.push_back(row.technique);
    for (const bool lands : {false, true}) {
      SCOPED_TRACE(row.technique * 10 + lands);
      SetUpFight(row.technique);
      const ConditionBlock before = PartyMember[1].conditions;
      GameSrand(SeedDrawingFirst(lands ? 101 - row.chance : 100 - row.chance));
      Start(row.technique, 1);
      ApplyMonsterTechResult();
      const ConditionBlock got = PartyMember[1].conditions;
      PartyMember[1].conditions = before;
      if (lands) SetUnitCondition(kSideMember, 1, row.id, row.value, row.turns);
      EXPECT_EQ(std::memcmp(&got, &PartyMember[1].conditions, sizeof got), 0);
      if (lands) {
        EXPECT_NE(std::memcmp(&got, &before, sizeof got), 0);
      }
      TearDown();
      SetUp();
    }
  }
  for (const UserRow& row : user_rows) {
    listed.push_back(row.technique);
    SCOPED_TRACE(row.technique);
    SetUpFight(row.technique, 1);
    const ConditionBlock before = Unit(user_).conditions;
    Start(row.technique, user_);
    ApplyMonsterTechResult();
    const ConditionBlock got = Unit(user_).conditions;
    Unit(user_).conditions = before;
    SetUnitCondition(kSideMonster, user_, row.id, row.value, row.turns);
    EXPECT_EQ(std::memcmp(&got, &Unit(user_).conditions, sizeof got), 0);
    EXPECT_NE(std::memcmp(&got, &before, sizeof got), 0);
    TearDown();
    SetUp();
  }
  for (const auto& [technique, percent] : heal_rows) {
    listed.push_back(technique);
    SCOPED_TRACE(technique);
    SetUpFight(technique, 1);
    Unit(user_).stats.hp = 10;
    Start(technique, user_);
    ApplyMonsterTechResult();
    EXPECT_EQ(Unit(user_).stats.hp, 10 + percent);
    TearDown();
    SetUp();
  }
  for (const int32_t technique : summon_rows) {
    listed.push_back(technique);
    SCOPED_TRACE(technique);
    SetUpFight(technique, 1);
    GiveType(1, 12, Record(1));
    GiveType(2, 13, Record(1));
    Start(technique, user_);
    ApplyMonsterTechResult();
    ASSERT_EQ(GetMonsterCount(), 2);
    ASSERT_GE(MonsterTechSummoned, 0);
    EXPECT_EQ(Unit(MonsterTechSummoned).type_slot, 1u);
    TearDown();
    SetUp();
  }
  for (int32_t technique = 40; technique <= 128; ++technique) {
    if (std::find(listed.begin(), listed.end(), technique) != listed.end()) continue;
    SCOPED_TRACE(technique);
    SetUpFight(technique, 1);
    GiveType(1, 12, Record(1));
    Unit(user_).stats.hp = 10;
    const ConditionBlock member_before = PartyMember[1].conditions;
    const ConditionBlock user_before = Unit(user_).conditions;
    const uint32_t seed = SeedDrawingFirst(99);  // would land any chance above 1
    GameSrand(seed);
    Start(technique, 1);
    ApplyMonsterTechResult();
    EXPECT_EQ(std::memcmp(&member_before, &PartyMember[1].conditions, sizeof member_before), 0);
    EXPECT_EQ(std::memcmp(&user_before, &Unit(user_).conditions, sizeof user_before), 0);
    EXPECT_EQ(Unit(user_).stats.hp, 10);
    EXPECT_EQ(GetMonsterCount(), 1);
    EXPECT_EQ(GameRand(), Lcg{seed}.Next());  // no draw was made
    TearDown();
    SetUp();
  }
}

TEST_F(MonsterTechTest, AnExchangedOrEmptySlotIsSkippedWithoutADraw) {
  SetUpFight(41);
  Start(41, 1);
  AddMonsterTechTarget(2);   // no member stands in slot 2
  AddMonsterTechTarget(-1);  // nor in a slot outside the party
  PlaceMember(1, 3, 36, 41);  // another member now stands in slot 1
  GameSrand(7);
  InflictMonsterTechCondition(100, kCondPoison, 1, 0);
  EXPECT_EQ(GetUnitCondition(kSideMember, 3, kCondPoison), 0);
  EXPECT_EQ(GetUnitCondition(kSideMember, 1, kCondPoison), 0);
  Lcg lcg{7};
  EXPECT_EQ(GameRand(), lcg.Next());  // no draw was made
}

TEST_F(MonsterTechTest, SelfHealsTakeTheirShareOnlyForSelfTargetedTechniques) {
  struct HealCase {
    int32_t technique;
    uint8_t targeting;
    int32_t added;  // of a 100-HP user at 10 HP
  };
  const HealCase cases[] = {{74, 1, 20}, {75, 1, 50}, {94, 1, 30}, {74, 3, 0}, {95, 1, 0}};
  for (const HealCase& c : cases) {
    SCOPED_TRACE(c.technique * 10 + c.targeting);
    SetUpFight(c.technique, c.targeting);
    Unit(user_).stats.hp = 10;
    Start(c.technique, user_);
    EXPECT_LE(RunToEnd(), kTickBound);
    EXPECT_EQ(Unit(user_).stats.hp, 10 + c.added);
    TearDown();
    SetUp();
  }
}

TEST_F(MonsterTechTest, SelfConditionsAreSetOnTheUserAndBlockTheTechniqueAfterwards) {
  const int32_t techniques[] = {46, 73, 76, 77, 78};
  for (int32_t t : techniques) {
    SCOPED_TRACE(t);
    SetUpFight(t, 1);
    EXPECT_EQ(IsMonsterSelfTechBlocked(user_, t - 40), 0);
    const ConditionBlock before = Unit(user_).conditions;
    Start(t, user_);
    EXPECT_LE(RunToEnd(), kTickBound);
    EXPECT_NE(std::memcmp(&before, &Unit(user_).conditions, sizeof before), 0);
    if (t == 46 || t == 73) {
      EXPECT_EQ(IsMonsterSelfTechBlocked(user_, t - 40), 1);
    }
    TearDown();
    SetUp();
  }
  // Any other row is never planned as a self technique.
  SetUpFight(41);
  EXPECT_EQ(IsMonsterSelfTechBlocked(user_, 1), 1);
  EXPECT_EQ(IsMonsterSelfTechBlocked(user_, 34), 1);
}

TEST_F(MonsterTechTest, ASummonFillsTheFirstFreeNeighbourAndWaitsForRoomUnderTheLimit) {
  SetUpFight(45, 1);
  GiveType(1, 12, Record(1));
  SetMonsterLimit(2);
  EXPECT_EQ(IsMonsterSelfTechBlocked(user_, 5), 0);  // one monster lives, the limit is two
  Wall(40, 44);  // direction 0 (down) is blocked: the next, down-left, is taken
  Start(45, user_);
  EXPECT_LE(RunToEnd(), kTickBound);
  ASSERT_EQ(GetMonsterCount(), 2);
  const int32_t summoned = 1;
  EXPECT_EQ(Unit(summoned).type_slot, 1u);
  EXPECT_EQ(Unit(summoned).x, 40 + 4 * DirectionTable[1].dx);
  EXPECT_EQ(Unit(summoned).y, 41 + 4 * DirectionTable[1].dy);
  EXPECT_EQ(MonsterTechSummoned, -1);  // its fade-in is over
  EXPECT_EQ(SprAnime[kMonsterInstanceFirst + summoned].DrawMode, 0);
  EXPECT_EQ(IsMonsterSelfTechBlocked(user_, 5), 1);
}

TEST_F(MonsterTechTest, ASummonWithEveryNeighbourBlockedCreatesNothing) {
  SetUpFight(52, 1);
  GiveType(1, 12, Record(1));
  for (const DirectionStep& d : DirectionTable) Wall((40 + 4 * d.dx) & ~3, (41 + 4 * d.dy) & ~3);
  Start(52, user_);
  EXPECT_LE(RunToEnd(), kTickBound);
  EXPECT_EQ(GetMonsterCount(), 1);
}

// The theft with an empty bag is always gold: r = rand() % 10, then p = rand() % 100 and
// amount = gold / 50 + gold x p / 10000.
TEST_F(MonsterTechTest, GoldTheftTakesTheFormulasAmountAndNeverMoreThanThePartyHas) {
  for (int32_t gold : {0, 1, 99999999}) {
    SCOPED_TRACE(gold);
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      SetMoney(gold);
      GameSrand(seed);
      Lcg lcg{seed};
      lcg.Next();
      const int64_t p = lcg.Next() % 100;
      const int64_t amount = gold / 50 + static_cast<int64_t>(gold) * p / 10000;
      const std::string text = StealFromParty();
      EXPECT_EQ(GetMoney(), gold - amount);
      EXPECT_NE(text.find("<d" + std::to_string(amount) + ">"), std::string::npos) << text;
      if (gold == 99999999) {
        EXPECT_GE(amount, gold / 50);
        EXPECT_LT(amount, gold * 3LL / 100);
      }
    }
  }
}

TEST_F(MonsterTechTest, ItemTheftTakesOneStealablePieceUnlessThereAreThirtyTwo) {
  SetUpFight(84);
  auto fill_bag = [](int32_t slots) {
    ClearPartyBag();
    PartyBag.used = static_cast<uint32_t>(slots);
    for (int32_t i = 0; i < slots; ++i)
      PartyBag.slots[static_cast<size_t>(i)] = {0, static_cast<uint32_t>(i + 1), 3};
  };
  // Items 1-32, each of kind 1 with a price: all stealable. Slot i holds item i + 1.
  constexpr int32_t kItems = 33;
  std::vector<uint8_t> image(4 + kItems * kItemDataBytes, 0);
  image[0] = kItems;
  for (int32_t id = 1; id < kItems; ++id) {
    ItemData sword;
    std::snprintf(sword.name.data(), sword.name.size(), "sword%d", id);
    sword.kind = 1;
    sword.price = 10;
    EncodeItemData(sword, std::span<uint8_t, kItemDataBytes>(
                              image.data() + 4 + static_cast<size_t>(id) * kItemDataBytes,
                              kItemDataBytes));
  }
  ASSERT_TRUE(ParseItemTable(image));
  for (int32_t slots : {31, 32}) {
    SCOPED_TRACE(slots);
    int32_t item_thefts = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      fill_bag(slots);
      SetMoney(1000);
      GameSrand(seed);
      Lcg lcg{seed};
      const bool item = lcg.Next() % 10 < 5 && slots < 32;
      const std::string text = StealFromParty();
      if (item) {
        const int32_t chosen = lcg.Next() % slots;
        EXPECT_EQ(PartyBag.slots[static_cast<size_t>(chosen)].count, 2u);
        EXPECT_EQ(GetMoney(), 1000);
        EXPECT_NE(text.find("<c3sword" + std::to_string(chosen + 1) + ">"), std::string::npos)
            << text;
        ++item_thefts;
      } else {
        EXPECT_LT(GetMoney(), 1000);
      }
    }
    if (slots == 31) {
      EXPECT_GT(item_thefts, 0);
    }
  }
}

TEST_F(MonsterTechTest, TheDrainHealsTheUserByTheDamageItWorksOut) {
  SetUpFight(66);
  Unit(user_).stats.hp = 1;
  Unit(user_).stats.str = 60;
  // No attack action runs, so no target is marked as a dodger: the drain always lands.
  Start(66, 0);
  // The heal is drawn when sprite 228 ends (at once, with no animation): step through and
  // catch the formula's value from the same draws the drain makes.
  int32_t expected = -1;
  for (int32_t t = 0; t < kTickBound && MonsterTechEffect.phase != kMonsterTechEnded; ++t) {
    const MonsterTechEffectRecord& e = MonsterTechEffect;
    const int32_t next_step = e.pending ? e.pending_phase : e.phase;
    if (next_step == 3 && expected < 0) {
      const uint32_t hp_before = Unit(user_).stats.hp;
      const AttackStateRecord saved = AttackState;
      GameSrand(99);
      const int32_t damage = CalcAttackDamage(kAttackSideMonster, user_, 0, 0);
      AttackState = saved;
      GameSrand(99);
      expected = static_cast<int32_t>(hp_before) + std::max(damage, 0);
    }
    UpdateMonsterTech();
    UpdateHitSequencer();
    UpdateDamagePopups();
    SPR_UpdateSpriteAnime();
  }
  ASSERT_GE(expected, 0);
  EXPECT_EQ(static_cast<int32_t>(Unit(user_).stats.hp), std::min(expected, 100));
  EXPECT_GT(Unit(user_).stats.hp, 1u);
}

TEST_F(MonsterTechTest, TheCountdownMarksOneUsedMemberWithTwoTurns) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    SetUpFight(126);
    GameSrand(seed);
    Lcg lcg{seed};
    const int32_t victim = lcg.Next() % 2;  // two used entries: slots 0 and 1
    Start(126, 0);
    EXPECT_LE(RunToEnd(), kTickBound);
    EXPECT_NE(GetUnitCondition(kSideMember, victim, kCondDeathCountdown), 0);
    EXPECT_EQ(GetUnitCondition(kSideMember, 1 - victim, kCondDeathCountdown), 0);
    TearDown();
    SetUp();
  }
}

// 16-bit 5-6-5 pixels: a plain line writes its colour, an adding line saturates, a subtracting
// one stops at 0; records past the table are refused.
TEST_F(MonsterTechTest, TheOverlayDrawsEachModeOnlyWhileTheFlagIsSet) {
  SetPixelFormatFor(platform::PixelLayout::Rgb565);
  auto surface = platform::CreateSurface(64, 16, platform::PixelLayout::Rgb565);
  ASSERT_NE(surface, nullptr);
  platform::Surface* s = surface.get();
  SurfaceDesc d;
  ASSERT_EQ(LockSurface(s, &d), 0);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 64; ++x) d.pixels[y * (d.pitch / 2) + x] = 0x8410;  // mid grey
  UnlockSurface(s);
  AddMonsterTechLine(0, 0, 2, 40, 2, PackMonsterTechColour(255, 0, 0), kLinePlain);
  AddMonsterTechLine(1, 0, 5, 40, 5, 0xFFFF, kLineAdd);
  AddMonsterTechLine(511, 0, 8, 40, 8, 0xFFFF, kLineSubtract);
  AddMonsterTechLine(512, 0, 11, 40, 11, 0xFFFF, kLinePlain);
  AddMonsterTechLine(-1, 0, 11, 40, 11, 0xFFFF, kLinePlain);
  EXPECT_EQ(CountMonsterTechLines(), 3);
  DrawMonsterTechOverlay(s);
  ASSERT_EQ(LockSurface(s, &d), 0);
  const int32_t p = d.pitch / 2;
  EXPECT_EQ(d.pixels[2 * p + 20], 0xF800);  // (255 >> 3) << 11
  EXPECT_EQ(d.pixels[5 * p + 20], 0xFFFF);
  EXPECT_EQ(d.pixels[8 * p + 20], 0x0000);
  EXPECT_EQ(d.pixels[11 * p + 20], 0x8410);
  EXPECT_EQ(d.pixels[3 * p + 20], 0x8410);
  UnlockSurface(s);
  ClearMonsterTechLines(-1);
  EXPECT_EQ(MonsterTechLine.any, 0u);
}

// h = max((n + 1) / 2, 1), q = max((n + 1) / 4, 1); n = 8: h 4, q 2.
TEST_F(MonsterTechTest, BeamEnvelopesRiseAndFallAcrossTheBeam) {
  struct Case {
    int32_t mode, i, n, v;
  };
  const Case cases[] = {
      {0, 0, 8, 0},   {0, 2, 8, 0},   {0, 3, 8, 120}, {0, 4, 8, 240}, {0, 5, 8, 120},
      {1, 0, 8, 60},  {1, 3, 8, 240}, {1, 7, 8, 60},  {2, 0, 8, 120}, {2, 7, 8, 120},
      {2, 4, 8, 240}, {1, 0, 0, 240}, {0, 0, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BeamEnvelope(c.mode, c.i, c.n), c.v) << c.mode << " " << c.i << " " << c.n;
}

}  // namespace
}  // namespace monster_testing
