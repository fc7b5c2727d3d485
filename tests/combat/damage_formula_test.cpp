// The physical damage formula worked by hand. With the generator seeded 1 the first draws are
// 41, 18467, 6334: the attack spread is 41 % 5 = 1, the defence spread 18467 % 5 = 2 and a
// weapon's chance draw 6334 % 100 = 34. Seed 2 gives spreads 0 and 1 and a chance draw of 98,
// seed 9 spreads 3 and 1 and a chance draw of 75.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/damage_formula.h"
#include "core/random.h"
#include "dungeon/dungeon_state.h"
#include "monsters/monster_data.h"
#include "party/conditions.h"
#include "party/party_member.h"
#include "techniques/technique_machine.h"
#include "tests/support/harness.h"

namespace {

class DamageFormulaTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    Reset();
  }
  void TearDown() override {
    Reset();
    HeadlessTest::TearDown();
  }
  static void Reset() {
    ClearPartyMembers();
    for (auto& unit : MonsterUnit) unit = MonsterUnitRecord{};
    MonsterRecord.fill({});
    for (auto& e : FieldParty) e = {0, 0xFFFFFFFFu, 0xFFFFFFFFu};
    SetRunningTechnique(0, 0);
    SetFieldBattle(0);
  }

  // A member with no class and no equipment: its attack is its STR, its defence its DUR.
  static PartyMemberRecord& Member(int32_t m, int16_t str, int16_t dur, uint8_t spirit) {
    PartyMemberRecord& r = PartyMember[static_cast<size_t>(m)];
    r.used = 1;
    r.stats.str = str;
    r.stats.dur = dur;
    r.stats.spirit = spirit;
    return r;
  }
  static MonsterUnitRecord& Monster(int32_t m, int16_t str, int16_t dur, uint8_t spirit,
                                    uint32_t type_slot = 0) {
    MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(m)];
    u.active = 1;
    u.type_slot = type_slot;
    u.stats.str = str;
    u.stats.dur = dur;
    u.stats.spirit = spirit;
    return u;
  }
  static int32_t Seeded(uint32_t seed, int32_t side, int32_t attacker, int32_t target,
                        int32_t attribute) {
    GameSrand(seed);
    return CalcAttackDamage(side, attacker, target, attribute);
  }
};

TEST_F(DamageFormulaTest, TheFirstDrawsOfTheSeedsTheseTestsUse) {
  GameSrand(1);
  EXPECT_EQ(GameRand(), 41);
  EXPECT_EQ(GameRand(), 18467);
  EXPECT_EQ(GameRand(), 6334);
}

// Monster 0 hits monster 1; attack, defence and spirits set per case, no element.
TEST_F(DamageFormulaTest, AttackAgainstDefenceScaledBySpirit) {
  struct Case {
    std::string name;
    int16_t attack, defence;
    uint8_t spirit_a, spirit_d;
    int32_t expected;
  };
  const std::vector<Case> cases = {
      // A' = 200 x 101 / 100 = 202; D' = (100 x 102 / 100) / 2 = 51; (202 - 25) / 2 = 88.
      {"spirit 100 both", 200, 100, 100, 100, 88},
      // f = 75: A' = 200 x 76 / 100 = 152; D' = 77 / 2 = 38; (152 - 19) / 2 = 66.
      {"spirit 0 both", 200, 100, 0, 0, 66},
      // f = 125: A' = 200 x 126 / 100 = 252; D' = 127 / 2 = 63; (252 - 31) / 2 = 110.
      {"spirit 200 both", 200, 100, 200, 200, 110},
      // A' = 5050, D' = 0: 2525 is capped.
      {"the 999 cap", 5000, 0, 100, 100, 999},
      // A' = 10, D' = 1018 / 2 = 509: (10 - 254) / 2 < 0 gives 1.
      {"defence above attack", 10, 999, 100, 100, 1},
  };
  for (const Case& c : cases) {
    Monster(0, c.attack, 0, c.spirit_a);
    Monster(1, 0, c.defence, c.spirit_d);
    EXPECT_EQ(Seeded(1, kMonsterHitsMonster, 0, 1, 0), c.expected) << c.name;
  }
}

TEST_F(DamageFormulaTest, EqualSpiritsOf100StayWithinTheSpread) {
  Monster(0, 200, 0, 100);
  Monster(1, 0, 100, 100);
  // A' is 200-208 and D' 50-52: (A' - D'/2) / 2 is 87-91 whatever the draws.
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    const int32_t d = Seeded(seed, kMonsterHitsMonster, 0, 1, 0);
    EXPECT_GE(d, 87) << seed;
    EXPECT_LE(d, 91) << seed;
  }
  EXPECT_EQ(Seeded(2, kMonsterHitsMonster, 0, 1, 0), 87);  // A' 200, D' 101 / 2 = 50
  EXPECT_EQ(Seeded(9, kMonsterHitsMonster, 0, 1, 0), 90);  // A' 206, D' 50
}

TEST_F(DamageFormulaTest, ElementsWeighTheHit) {
  // Element 3 is the monster record's byte 82, the fifth element byte.
  PartyMemberRecord& member = Member(0, 200, 0, 100);
  member.elements = {1000, 2000, 8000, 4000, 5000, 6000};
  MonsterUnitRecord& monster = Monster(0, 0, 100, 100);
  MonsterRecord[0].element_bytes = {9, 9, 9, 9, 2, 9};
  // Ea 8000, Ed (2 - 1) x 2000 = 2000: ratio (8000 + 5000 + 3000) x 100 / 10000 = 160.
  EXPECT_EQ(Seeded(1, kMemberHitsMonster, 0, 0, 3), 88 * 160 / 100);
  // Element level 0 gives -2000: ratio (8000 + 5000 + 7000) / 100 = 200.
  MonsterRecord[0].element_bytes[4] = 0;
  EXPECT_EQ(Seeded(1, kMemberHitsMonster, 0, 0, 3), 176);
  // No element: both sides 5000 whatever their values.
  EXPECT_EQ(Seeded(1, kMemberHitsMonster, 0, 0, 0), 88);

  // A monster attacker of element 1 (byte 78) at level 4: Ea 6000 against a member's 2500,
  // ratio (6000 + 5000 + 2500) / 100 = 135: 88 x 135 / 100 = 118.
  monster.stats.str = 200;
  MonsterRecord[0].element_bytes[0] = 4;
  member.stats.dur = 100;
  member.elements[0] = 2500;
  EXPECT_EQ(Seeded(1, kMonsterHitsMember, 0, 0, 1), 118);

  // Member 0's party-wide halving: Ea 10000 -> 5000, Ed 0 -> 0: ratio 150 instead of 200.
  Monster(1, 200, 0, 100, 1);
  Monster(2, 0, 100, 100, 2);
  MonsterRecord[1].element_bytes[0] = 6;
  MonsterRecord[2].element_bytes[0] = 1;
  EXPECT_EQ(Seeded(1, kMonsterHitsMonster, 1, 2, 1), 176);
  SetUnitCondition(kSideMember, 0, kCondPartyAttributesHalved, 0, 3);
  EXPECT_EQ(Seeded(1, kMonsterHitsMonster, 1, 2, 1), 132);
}

TEST_F(DamageFormulaTest, ConditionsAndStances) {
  struct Case {
    std::string name;
    int32_t side;
    // Sets conditions on the attacker's and the target's (side, unit).
    void (*set)();
    int32_t expected;
  };
  // For the member sides member 0 attacks and member 1 (or monster 1) is hit; for the monster
  // sides monster 0 attacks. A 200, D 100, spirit 100 everywhere, member 0 with DUR 50.
  const std::vector<Case> cases = {
      // Stance 1: A' 202 x 2 = 404; (404 - 25) / 2 = 189; a lowered attack changes nothing then.
      {"charge", kMonsterHitsMonster,
       [] { SetUnitCondition(kSideMonster, 0, kCondStanceFlags, -1, kStanceCharge); }, 189},
      {"charge beats a lowered attack", kMemberHitsMonster,
       [] {
         SetUnitCondition(kSideMember, 0, kCondStanceFlags, -1, kStanceCharge);
         SetUnitCondition(kSideMember, 0, kCondAttackMod, 1, 3);
       },
       189},
      // Attack lowered: 202 x 50 / 100 = 101, (101 - 25) / 2 = 38; raised 303, (303 - 25) / 2 = 139.
      {"attack lowered", kMonsterHitsMonster,
       [] { SetUnitCondition(kSideMonster, 0, kCondAttackMod, 1, 3); }, 38},
      {"attack raised", kMonsterHitsMonster,
       [] { SetUnitCondition(kSideMonster, 0, kCondAttackMod, 0, 3); }, 139},
      // Defence lowered: D' 51 x 50 / 100 = 25, (202 - 12) / 2 = 95; raised 76, (202 - 38) / 2 = 82.
      {"defence lowered", kMonsterHitsMonster,
       [] { SetUnitCondition(kSideMonster, 1, kCondDefenceMod, 1, 3); }, 95},
      {"defence raised", kMonsterHitsMonster,
       [] { SetUnitCondition(kSideMonster, 1, kCondDefenceMod, 0, 3); }, 82},
      // Possession halves the unit's elemental value too, even the neutral 5000 of no element.
      // Attacker: A 100, A' 101 -> 38, ratio (2500 + 5000 + 0) / 100 = 75: 38 x 75 / 100 = 28.
      {"possessed attacker", kMonsterHitsMonster,
       [] { SetUnitCondition(kSideMonster, 0, kCondPossessed, 1, 0); }, 28},
      // Target: D 50, D' 51 / 2 = 25 -> 95, ratio (5000 + 5000 + 2500) / 100 = 125: 118.
      {"possessed target", kMonsterHitsMonster,
       [] { SetUnitCondition(kSideMonster, 1, kCondPossessed, 1, 0); }, 118},
      // Last stand on a member attacker adds its defence 50: A' 250 x 101 / 100 = 252 -> 113.
      {"last stand attacker", kMemberHitsMonster,
       [] { SetUnitCondition(kSideMember, 0, kCondStanceFlags, -1, kStanceLastStand); }, 113},
      // Against a monster attacker: last stand on the target drops D to 0 -> 202 / 2 = 101.
      {"last stand target", kMonsterHitsMember,
       [] { SetUnitCondition(kSideMember, 1, kCondStanceFlags, -1, kStanceLastStand); }, 101},
      // Defence cut: D 70, D' 71 / 2 = 35: (202 - 17) / 2 = 92.
      {"defence cut", kMonsterHitsMember, [] { SetUnitCondition(kSideMember, 1, 11, 0, 3); }, 92},
      // A member attacker's target is not cut.
      {"defence cut against a member", kMemberHitsMember,
       [] { SetUnitCondition(kSideMember, 1, 11, 0, 3); }, 88},
      {"iron wall on a monster", kMemberHitsMonster,
       [] { SetUnitCondition(kSideMonster, 1, kCondStanceFlags, -1, kStanceIronWall); }, 0},
      {"iron wall on a member", kMonsterHitsMember,
       [] { SetUnitCondition(kSideMember, 1, kCondStanceFlags, -1, kStanceIronWall); }, 0},
      {"iron wall on the attacker only", kMemberHitsMember,
       [] { SetUnitCondition(kSideMember, 0, kCondStanceFlags, -1, kStanceIronWall); }, 88},
  };
  for (const Case& c : cases) {
    Reset();
    Member(0, 200, 50, 100);
    Member(1, 200, 100, 100);
    Monster(0, 200, 100, 100);
    Monster(1, 200, 100, 100);
    c.set();
    EXPECT_EQ(Seeded(1, c.side, 0, 1, 0), c.expected) << c.name;
  }
}

TEST_F(DamageFormulaTest, TechniqueMultipliersOnTheMemberSides) {
  Member(0, 200, 0, 100);
  Member(1, 0, 100, 100);
  Monster(0, 200, 100, 100);
  struct Case {
    int32_t technique;
    int32_t expected;
  };
  // 88 x 140 / 100 = 123, 88 x 210 / 100 = 184.
  const Case cases[] = {{43, 123}, {44, 184}, {45, 123}, {46, 184}, {47, 88}, {42, 88}};
  for (const Case& c : cases) {
    SetRunningTechnique(c.technique, 1);
    EXPECT_EQ(Seeded(1, kMemberHitsMonster, 0, 0, 0), c.expected) << c.technique;
    EXPECT_EQ(Seeded(1, kMemberHitsMember, 0, 1, 0), c.expected) << c.technique;
    EXPECT_EQ(Seeded(1, kMonsterHitsMember, 0, 1, 0), 88) << c.technique;
  }
  // The id of the last technique counts only while one runs.
  SetRunningTechnique(44, 0);
  EXPECT_EQ(Seeded(1, kMemberHitsMonster, 0, 0, 0), 88);

  // Capped at 999 first: A 999 at spirit 200 charged, D 0: A' 999 x 126 / 100 x 2 = 2516.
  Member(0, 999, 0, 200);
  SetUnitCondition(kSideMember, 0, kCondStanceFlags, -1, kStanceCharge);
  MonsterUnit[0].stats.dur = 0;
  SetRunningTechnique(44, 1);
  EXPECT_EQ(Seeded(1, kMemberHitsMonster, 0, 0, 0), 999 * 210 / 100);
}

TEST_F(DamageFormulaTest, FamilyWeaponsMultiplyAgainstTheirFamily) {
  PartyMemberRecord& member = Member(0, 200, 0, 100);
  Monster(0, 0, 100, 100);
  struct Case {
    int16_t weapon;
    uint8_t family;
    int32_t expected;
  };
  // 88 x 15 / 10 = 132.
  const Case cases[] = {{174, 3, 132}, {174, 4, 88}, {312, 3, 132}, {184, 4, 132}, {349, 4, 132},
                        {189, 7, 132}, {310, 7, 132}, {245, 2, 132}, {313, 5, 132}, {313, 3, 88},
                        {100, 3, 88}};
  for (const Case& c : cases) {
    member.equipment[kEquipWeapon] = c.weapon;
    MonsterRecord[0].family = c.family;
    EXPECT_EQ(Seeded(1, kMemberHitsMonster, 0, 0, 0), c.expected) << c.weapon;
  }
  // Weapons do nothing in a battle on a field map.
  member.equipment[kEquipWeapon] = 174;
  MonsterRecord[0].family = 3;
  SetFieldBattle(1);
  EXPECT_EQ(Seeded(1, kMemberHitsMonster, 0, 0, 0), 88);
  SetFieldBattle(0);
  // A capped 999 rises to 1498.
  Member(0, 999, 0, 200);
  SetUnitCondition(kSideMember, 0, kCondStanceFlags, -1, kStanceCharge);
  MonsterUnit[0].stats.dur = 0;
  EXPECT_EQ(Seeded(1, kMemberHitsMonster, 0, 0, 0), 1498);
}

TEST_F(DamageFormulaTest, ConditionWeaponsDrawAfterTheSpreads) {
  PartyMemberRecord& member = Member(0, 200, 0, 100);
  Monster(0, 0, 100, 100);
  struct Case {
    int16_t weapon;
    uint32_t seed;  // chance draw 34 (seed 1), 98 (seed 2), 75 (seed 9)
    int32_t condition;
    bool set;
  };
  const Case cases[] = {
      {241, 9, kCondPoison, true},       // 75 > 70
      {241, 1, kCondPoison, false},      // 34
      {303, 9, kCondPoison, false},      // 75 <= 85
      {229, 9, kCondParalysis, false},   // 75 <= 80
      {229, 2, kCondParalysis, true},    // 98 > 80
      {243, 9, kCondSleep, true},        // 75 > 60
      {176, 2, kCondSleep, true},
      {348, 2, kCondPossessed, true},    // 98 > 90
      {214, 9, kCondPossessed, false},
      {228, 2, kCondAmnesia, true},
      {246, 2, kCondPetrified, true},
      {247, 9, kCondConfusion, true},    // 75 > 70
      {290, 2, kCondSilence, true},
      {342, 2, 17, true},
  };
  for (const Case& c : cases) {
    MonsterUnit[0].conditions = {};
    member.equipment[kEquipWeapon] = c.weapon;
    Seeded(c.seed, kMemberHitsMonster, 0, 0, 0);
    EXPECT_EQ(GetUnitCondition(kSideMonster, 0, c.condition) != 0, c.set) << c.weapon;
  }
  // No draw at all for a hit of nothing.
  member.equipment[kEquipWeapon] = 241;
  GameSrand(1);
  EXPECT_EQ(ApplyWeaponSpecial(0, 0, 0), 0);
  EXPECT_EQ(GameRand(), 41);
}

TEST_F(DamageFormulaTest, DrainingWeaponsHealTheMember) {
  PartyMemberRecord& member = Member(0, 200, 0, 100);
  member.stats.hp = 10;
  member.stats.max_hp_base = 100;
  member.stats.mp = 5;
  member.stats.max_mp_base = 100;
  Monster(0, 0, 100, 100);
  member.equipment[kEquipWeapon] = 188;
  EXPECT_EQ(Seeded(1, kMemberHitsMonster, 0, 0, 0), 88);
  EXPECT_EQ(member.stats.hp, 13);
  member.equipment[kEquipWeapon] = 249;
  EXPECT_EQ(Seeded(1, kMemberHitsMonster, 0, 0, 0), 88);
  EXPECT_EQ(member.stats.mp, 6);
  // An inactive monster: nothing.
  MonsterUnit[0].active = 0;
  EXPECT_EQ(ApplyWeaponSpecial(0, 0, 50), 50);
  EXPECT_EQ(member.stats.mp, 6);
}

TEST_F(DamageFormulaTest, UnitsThatCannotExistTakeNothing) {
  EXPECT_EQ(CalcAttackDamage(kMemberHitsMonster, 8, 0, 0), 0);
  EXPECT_EQ(CalcAttackDamage(kMemberHitsMonster, 0, 32, 0), 0);
  EXPECT_EQ(CalcAttackDamage(kMonsterHitsMember, -1, 0, 0), 0);
  EXPECT_EQ(CalcAttackDamage(4, 0, 0, 0), 0);
  EXPECT_EQ(CalcAttackDamage(kMonsterHitsMonster, 0, 1, 7), 0);
}

TEST(ChanceRule, ADrawSucceedsAboveItsBound) {
  struct Case {
    int32_t bound, successes;
  };
  for (const Case c : {Case{95, 4}, Case{70, 29}, Case{80, 19}, Case{0, 99}, Case{99, 0}}) {
    int32_t n = 0;
    for (int32_t draw = 0; draw < 100; ++draw) n += DrawBeats(draw, c.bound) ? 1 : 0;
    EXPECT_EQ(n, c.successes) << c.bound;
  }
}

}  // namespace
