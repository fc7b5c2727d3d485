// Derived stats, HP and MP changes, experience, level-up and class growth.
#include <gtest/gtest.h>

#include "party/conditions.h"
#include "party/growth.h"
#include "tests/party/party_fixture.h"

namespace {

using party_testing::PartyTest;

// Class 1 with percents; characters 0-3 of that class with round numbers; character 0 grows
// 10 HP, 5 MP and 1 of each stat a level, and its class adds 1 HP a level.
constexpr const char* kParty = R"(
char 0
  start_class 1
  level 1
  max_hp 900
  max_mp 900
  str 15
  dur 100
  mgc 200
  growth_hp 10
  growth_mp 5
  growth_str 1
  growth_dur 1
  growth_mgc 1
char 1
  start_class 1
  max_hp 100
  max_mp 50
char 2
  start_class 1
  max_hp 100
  max_mp 50
char 3
  start_class 1
  max_hp 100
  max_mp 50
class 1
  hp_growth 1
  hp_percent 20
  mp_percent 20
  str_percent -10
  dur_percent -10
  mgc_percent 5
change 0
  classes 1 2 0 0 0 0
change 1
  classes 1 0 0 0 0 0
count magic 48
magic 0 7 1 1 0
magic 0 8 2 1 0
count skill 128
skill 0 3 1 1 0
)";

class GrowthTest : public PartyTest {
 protected:
  void SetUp() override {
    PartyTest::SetUp();
    StartWith(kParty);
  }
  // Member 0 with the stats of the data, without the class growth of joining.
  void JoinPlain(int32_t member) {
    JoinAt(member, 1);
    UnitStats& s = PartyMember[static_cast<size_t>(member)].stats;
    s = CharacterDefaults[static_cast<size_t>(member)].stats;
    s.level = 1;
  }
};

TEST_F(GrowthTest, DerivedMaximaAndStatsScaleByTheCurrentClass) {
  JoinPlain(0);
  EXPECT_EQ(GetMemberMaxHP(0), 999);   // 900 + 180, capped
  EXPECT_EQ(GetMemberMaxMP(0), 1080);  // no cap
  EXPECT_EQ(GetMemberAttackStat(0), 14);               // 15 - 15 / 10 = 15 - 1
  EXPECT_EQ(GetMemberAttackStatForClass(0, -1), 13);   // 15 x 90 / 100
  EXPECT_EQ(GetMemberDefenceStat(0), 90);
  EXPECT_EQ(GetMemberMagicStat(0), 210);
  EXPECT_EQ(GetMemberMaxHPForClass(0, 0), 999);
  EXPECT_EQ(GetMemberMaxMPForClass(0, 0), 999);        // the preview caps MP
  EXPECT_EQ(GetMemberMaxHPForClass(0, 5), 900);        // class row 6 is empty
  EXPECT_EQ(GetMemberAttack(0), 14);
  PartyMember[0].stats.str_bonus = 5;
  EXPECT_EQ(GetMemberAttack(0), 18);                   // 20 - 2
  PartyMember[0].stats.str = -50;
  EXPECT_EQ(GetMemberAttack(0), 0);
  EXPECT_EQ(GetMemberMaxHP(5), 0);  // no record
}

TEST_F(GrowthTest, ACurrentClassOutsideTheTableAddsNoPercent) {
  JoinPlain(0);
  PartyMember[0].current_class = 255;  // class number 0 minus one
  EXPECT_EQ(GetMemberMaxHP(0), 900);
  EXPECT_EQ(GetMemberAttackStat(0), 15);
}

TEST_F(GrowthTest, HpAndMpChangesByWhereTheMemberStands) {
  JoinPlain(0);  // field slot 0
  AddPartyMember(1, 1);  // a reserve
  PartyMemberRecord& a = PartyMember[0];
  PartyMemberRecord& b = PartyMember[1];
  a.stats.hp = 100;
  a.stats.mp = 4;
  a.stats.spirit = 10;
  EXPECT_EQ(DamageFieldMember(0, 0), 1);
  EXPECT_EQ(a.stats.hp, 100);
  EXPECT_EQ(DamageFieldMember(0, 30), 1);
  EXPECT_EQ(a.stats.hp, 70);
  EXPECT_EQ(a.action, kActionHurt);
  EXPECT_EQ(a.stats.spirit, 9);
  EXPECT_EQ(UseMemberMP(0, 5), 0);
  EXPECT_EQ(a.stats.mp, 4);
  EXPECT_EQ(UseFieldMemberMP(0, 5), 0);
  EXPECT_EQ(a.stats.mp, 0);
  EXPECT_EQ(RecoverFieldMemberHP(0, 50), 50);
  EXPECT_EQ(RecoverMemberHP(0, 5000), 999 - 120);
  EXPECT_EQ(a.stats.hp, 999);
  // Over the maximum after a class change: any recovery sets the maximum and reports the drop.
  a.stats.hp = 1005;
  EXPECT_EQ(RecoverMemberHP(0, 10), -6);
  EXPECT_EQ(a.stats.hp, 999);
  EXPECT_EQ(DamageFieldMember(0, 2000), 0);
  EXPECT_EQ(a.action, kActionDown);
  EXPECT_EQ(a.stats.spirit, 0);  // 9 - 1 - 19, not below 0
  EXPECT_EQ(RecoverMemberHP(0, 10), 0);  // down: nothing
  EXPECT_EQ(RecoverFieldMemberHP(0, 10), 10);  // heals a down member too

  b.stats.hp = 3;
  b.stats.spirit = 50;
  const int32_t roster_b = FindRosterSlotOfMember(1);
  EXPECT_EQ(DamageRosterMember(roster_b, 2), 1);
  EXPECT_EQ(b.action, kActionIdle);  // a reserve shows no hurt state
  EXPECT_EQ(b.stats.spirit, 50);
  EXPECT_EQ(DamageRosterMember(roster_b, 5), 0);
  EXPECT_EQ(b.action, kActionRemoved);
  EXPECT_EQ(GetUnitCondition(kSideMember, 1, kCondUnconscious), 1);
  EXPECT_EQ(b.stats.spirit, 31);
  EXPECT_EQ(RecoverMemberHP(6, 10), 10);  // no record: the amount back
  EXPECT_EQ(DamageFieldMember(2, 10), 1);  // slot not in use
}

TEST_F(GrowthTest, SpiritStaysWithinItsRange) {
  JoinPlain(0);
  PartyMember[0].stats.spirit = 198;
  AddMemberSpirit(0, 5);
  EXPECT_EQ(PartyMember[0].stats.spirit, 200);
  AddMemberSpiritBelow(-1, 100, 3);
  EXPECT_EQ(PartyMember[0].stats.spirit, 200);
  SubtractMemberSpirit(-1, 250);
  EXPECT_EQ(PartyMember[0].stats.spirit, 0);
  AddMemberSpiritBelow(0, 100, 3);
  EXPECT_EQ(PartyMember[0].stats.spirit, 6);
}

TEST_F(GrowthTest, ExperienceGoesByStandingAndSaturates) {
  JoinPlain(0);
  AddPartyMember(1, 1);  // reserve
  JoinAt(2, 1);
  PartyMember[2].action = kActionDown;
  ShareExpAll(10);
  EXPECT_EQ(PartyMember[0].stats.exp, 10u);
  EXPECT_EQ(PartyMember[1].stats.exp, 5u);
  EXPECT_EQ(PartyMember[2].stats.exp, 0u);
  ShareExpWithOwner(1, 10);
  EXPECT_EQ(PartyMember[0].stats.exp, 15u);
  EXPECT_EQ(PartyMember[1].stats.exp, 15u);
  PartyMember[0].stats.exp = 0xFFFFFFF0u;
  ShareExpAll(100);
  EXPECT_EQ(PartyMember[0].stats.exp, 0xFFFFFFFFu);
}

TEST_F(GrowthTest, ALevelRisesOnlyPastTheThreshold) {
  JoinPlain(0);
  std::array<int32_t, 8> flags{};
  const uint32_t threshold = ExpTable[0][1];  // 14 for p = 80
  ASSERT_EQ(threshold, 14u);
  PartyMember[0].stats.exp = threshold;
  EXPECT_EQ(ExpToNextLevel(0), 0);
  EXPECT_EQ(CheckLevelUp(flags), 0);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(PartyMember[0].stats.level, 1);

  PartyMember[0].stats.exp = threshold + 1;
  PartyMember[0].stats.spirit = 10;
  GameSrand(3);
  std::array<int32_t, 5> r{};
  for (int32_t& v : r) v = GameRand() % 3 - 1;
  GameSrand(3);
  EXPECT_EQ(CheckLevelUp(flags), 1);
  EXPECT_EQ(flags[0], 1);
  const UnitStats& s = PartyMember[0].stats;
  EXPECT_EQ(s.level, 2);
  EXPECT_EQ(s.spirit, 20);
  EXPECT_EQ(s.max_hp_base, 900 + 10 + 1 + r[0]);
  EXPECT_EQ(s.max_mp_base, 900 + 5 + r[1]);
  EXPECT_EQ(s.str, 15 + 1 + r[2]);
  EXPECT_EQ(s.dur, 100 + 1 + r[3]);
  EXPECT_EQ(s.mgc, 200 + 1 + r[4]);
  // One level per call: 15 experience at level 2 is below 42.
  EXPECT_EQ(CheckLevelUp(flags), 0);
  EXPECT_EQ(ExpToNextLevel(0), 42 - 15);
  PartyMember[0].stats.level = 99;
  PartyMember[0].stats.exp = 0xFFFFFFFFu;
  EXPECT_EQ(CheckLevelUp(flags), 0);
  EXPECT_EQ(ExpToNextLevel(0), 0);
}

TEST_F(GrowthTest, ClassExperienceRaisesOneClassLevelAndTeaches) {
  JoinPlain(0);     // on the map, current class 1 in slot 0
  AddPartyMember(1, 1);  // reserve, class 1 in slot 0
  struct Case {
    uint8_t level;
    uint16_t exp;
    int32_t gain;
    uint8_t level_after;
    uint16_t exp_after;
  };
  const Case cases[] = {
      {3, 990, 30, 4, 20},    // crossing 999
      {8, 990, 30, 9, 0},     // the last class level keeps no remainder
      {9, 500, 30, 9, 500},   // no more levels
      {2, 100, 30, 2, 130},
      {2, 65000, 1998, 3, 64535},  // no 16-bit wrap: 65535 at most, less 1000
  };
  for (const Case& c : cases) {
    ClassSlot& slot = PartyMember[0].class_slots[0];
    slot.level = c.level;
    slot.exp = c.exp;
    PartyMember[1].class_slots[0] = ClassSlot{1, 0, 0};
    GainClassExp(c.gain);
    EXPECT_EQ(slot.level, c.level_after) << c.exp << "+" << c.gain;
    EXPECT_EQ(slot.exp, c.exp_after) << c.exp << "+" << c.gain;
    EXPECT_EQ(PartyMember[1].class_slots[0].exp, c.gain / 2);  // a reserve gains half
  }
  // Class level 4 of class 1 went past 0: row 7 is learned, row 8 only by an item.
  EXPECT_TRUE(MagicLearnTable[0][7].flags & kLearned);
  EXPECT_FALSE(MagicLearnTable[0][8].flags & kLearned);
  EXPECT_TRUE(TechLearnTable[0][3].flags & kLearned);
  EXPECT_EQ(LearnMagicEntry(0, 8), 1);
  EXPECT_EQ(LearnMagicEntry(0, 8), 0);   // already learned
  EXPECT_EQ(LearnMagicEntry(0, 9), 0);   // not learnable
  EXPECT_EQ(LearnMagicEntry(0, 48), 0);  // no such row
  EXPECT_EQ(LearnTechniqueEntry(5, 3), 0);  // no record
}

TEST_F(GrowthTest, TheWipedOutTest) {
  EXPECT_EQ(CheckPartyWiped(), 1);  // no field member at all
  JoinPlain(0);
  JoinPlain(1);
  AddPartyMember(2, 1);
  SetDungeonPhase(0);
  EXPECT_EQ(CheckPartyWiped(), 0);
  SetUnitCondition(kSideMember, 0, kCondPetrified, 1, 0);
  SetUnitCondition(kSideMember, 1, kCondPetrified, 1, 0);
  EXPECT_EQ(CheckPartyWiped(), 1);  // the reserve still stands
  EXPECT_EQ(GetDungeonPhase(), 30);
  SetUnitCondition(kSideMember, 1, kCondPetrified, 0, 0);
  EXPECT_EQ(CheckPartyWiped(), 0);
  for (int32_t m = 0; m < 3; ++m) PartyMember[static_cast<size_t>(m)].action = kActionDown;
  EXPECT_EQ(CheckPartyWiped(), 1);
}

}  // namespace
