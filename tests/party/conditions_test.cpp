// Conditions by numeric id: their stored bits, the turn countdown, poison steps and icons.
#include <gtest/gtest.h>

#include "engine/sprite_tables.h"
#include "party/conditions.h"
#include "party/growth.h"
#include "engine/sprite_engine.h"
#include "tests/party/party_fixture.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/msaf_writer.h"
#include "tools/lib/pac_writer.h"

namespace {

using party_testing::PartyTest;

// Sets up a party of four with 50 HP each, three on the field and member 3 in reserve, and checks
// conditions by reading them back. SetUnitCondition packs a value and a sub-value into the bit
// fields of a unit's ConditionBlock, ConditionTick and StepDamageTick wear them down, and
// GetUnitCondition returns a field's raw number. So expected values such as 26 or 42 are
// encodings, a kind mark plus a count, and not plain turn counts. The battle flag and the dungeon
// phase are shared state outside the block, which is why they are put back to 0 around the tests.
class ConditionsTest : public PartyTest {
 protected:
  void SetUp() override {
    PartyTest::SetUp();
    StartWith("char 0\n  max_hp 50\nchar 1\n  max_hp 50\nchar 2\n  max_hp 50\nchar 3\n  max_hp 50\n");
    for (int32_t m = 0; m < 3; ++m) JoinAt(m, 1);
    AddPartyMember(3, 1);  // a reserve
    SetFieldBattle(0);
    SetDungeonPhase(0);
  }
  void TearDown() override {
    SetFieldBattle(0);
    PartyTest::TearDown();
  }
  // One call of ConditionTick is one turn for the field members and the monsters alike.
  static void Turns(int32_t n) {
    for (int32_t i = 0; i < n; ++i) ConditionTick();
  }
  // Reads a raw storage word, so a test can see bits that GetUnitCondition would mask away.
  static uint32_t W(int32_t member, size_t word) {
    return PartyMember[static_cast<size_t>(member)].conditions.w[word];
  }
};

TEST_F(ConditionsTest, EachIdStoresItsBitsWhereTheBlockKeepsThem) {
  struct Case {
    // The two arguments after the id in SetUnitCondition. For many ids value is the kind and sub
    // the turns, packed as value x 16 + sub: id 2 with 1 and 10 gives 26.
    int32_t id, value, sub;
    size_t word;
    uint32_t bits;  // the whole word afterwards, from an empty block
    int32_t read;
  };
  // Shifts are positions within the word, so the rows also pin the layout. Oversized input is cut
  // to the field's width and does not spill into its neighbour: id 6 with 1 and 31 makes 47, and
  // 47 & 31 leaves 15. Ids 201 to 203 get sub 0 and still store a count, 32 + 20, 32 + 10 and 32 +
  // 15, because the setter supplies the turns itself.
  const Case cases[] = {
      {0, 1, 0, 0, 1u << 0, 1},
      {1, 1, 0, 0, 1u << 1, 1},
      {2, 1, 10, 0, 26u << 2, 26},
      {3, 0, 5, 0, 5u << 7, 5},
      {4, 1, 3, 0, 19u << 12, 19},
      {6, 1, 31, 0, 15u << 22, 15},   // (16 + 31) & 31
      {7, 1, 0, 0, 1u << 27, 1},
      {8, 3, 0, 0, 1u << 28, 1},      // a flag keeps one bit
      {9, 2, 3, 1, 11u << 0, 11},     // 2 x 4 + 3
      {11, 1, 4, 1, 20u << 4, 20},
      {12, 1, 40, 1, 8u << 9, 8},     // (32 + 40) & 63
      {13, 20, 0, 1, 4u << 15, 4},
      {20, 9, 7, 2, 7u << 6, 7},      // the sub alone
      {21, 0, 6, 2, 2u << 10, 2},
      {31, 1, 2, 2, 18u << 17, 18},
      {50, 1, 1, 2, 17u << 27, 17},
      {51, 0, 9, 3, 9u << 0, 9},
      {100, 17, 0, 3, 1u << 5, 1},
      {150, 1, 9, 3, 0, 0},           // setting only clears it
      {201, 1, 0, 3, 52u << 24, 52},
      {202, 1, 0, 4, 42u << 0, 42},
      {203, 1, 0, 4, 47u << 6, 47},
      {204, 1, 0, 4, 1u << 12, 1},
      {1000, 300, 0, 4, 44u << 17, 44},  // 300 & 255
      {1001, 7, 0, 5, 7u, 7},
      {1005, 18, 0, 5, 2u << 8, 2},
      {900, 1, 2, 5, 18u << 12, 18},
  };
  for (const Case& c : cases) {
    // Each row needs an empty block, since the check below compares the whole word and bits left
    // by an earlier row would fail it.
    PartyMember[0].conditions = ConditionBlock{};
    SetUnitCondition(kSideMember, 0, c.id, c.value, c.sub);
    EXPECT_EQ(W(0, c.word), c.bits) << "id " << c.id;
    EXPECT_EQ(GetUnitCondition(kSideMember, 0, c.id), c.read) << "id " << c.id;
  }
  PartyMember[0].conditions = ConditionBlock{};
  // Ids 16 and 17 live in bytes of their own outside the six words, with the kind weighing 32: 1 x
  // 32 + 10 = 42 and 2 x 32 + 3 = 67.
  SetUnitCondition(kSideMember, 0, 16, 1, 10);
  SetUnitCondition(kSideMember, 0, 17, 2, 3);
  EXPECT_EQ(PartyMember[0].conditions.b28, 42);
  EXPECT_EQ(PartyMember[0].conditions.b36, 67);
  // Ids without a field are ignored when set and read as 0.
  for (int32_t id : {10, 43, 46, 99, -1, 5000}) {
    SetUnitCondition(kSideMember, 0, id, 1, 1);
    EXPECT_EQ(GetUnitCondition(kSideMember, 0, id), 0) << id;
  }
  // A member index or a side out of range also reads as 0.
  EXPECT_EQ(GetUnitCondition(kSideMember, 8, 2), 0);
  EXPECT_EQ(GetUnitCondition(2, 0, 2), 0);
}

// Setting either id zeroes the other, whichever came first, so at most one of the two is held at a
// time.
TEST_F(ConditionsTest, ReachFourteenAndFifteenExcludeEachOther) {
  SetUnitCondition(kSideMember, 0, 14, 3, 0);
  SetUnitCondition(kSideMember, 0, 15, 2, 0);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, 14), 0);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, 15), 2);
  SetUnitCondition(kSideMember, 0, 14, 1, 0);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, 15), 0);
}

// A lowered modifier carries the mark 16 above its count, a raised one the count alone. On a
// member the mark outlives the count by one turn: 26 falls to 16 in ten turns and is dropped on
// the eleventh. A raised one is gone after ten.
TEST_F(ConditionsTest, AModifierSetForTenTurnsCountsDownByItsKind) {
  SetUnitCondition(kSideMember, 0, kCondAttackMod, 1, 10);  // lowered
  SetUnitCondition(kSideMember, 1, kCondAttackMod, 0, 10);  // raised
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, kCondAttackMod), 26);
  EXPECT_EQ(GetUnitCondition(kSideMember, 1, kCondAttackMod), 10);
  Turns(10);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, kCondAttackMod), 16);  // still lowered
  EXPECT_EQ(GetUnitCondition(kSideMember, 1, kCondAttackMod), 0);
  Turns(1);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, kCondAttackMod), 0);

  // The same on a monster lasts exactly ten turns; a reserve member does not count down.
  MonsterUnit[4].active = 1;
  SetUnitCondition(kSideMonster, 4, kCondAttackMod, 1, 10);
  SetUnitCondition(kSideMember, 3, kCondAttackMod, 1, 10);
  EXPECT_EQ(GetUnitCondition(kSideMonster, 4, kCondAttackMod), 26);
  Turns(9);
  // 17 is the mark with one turn left. On a monster the mark goes together with the last turn, so
  // 16 is not seen here.
  EXPECT_EQ(GetUnitCondition(kSideMonster, 4, kCondAttackMod), 17);
  Turns(1);
  EXPECT_EQ(GetUnitCondition(kSideMonster, 4, kCondAttackMod), 0);
  EXPECT_EQ(GetUnitCondition(kSideMember, 3, kCondAttackMod), 26);
}

// Each counter has its own step and its own end. Id 9 goes 11, 9, 0, its kind lost when the low
// two bits run out. Id 11 goes 18, 17, 0, without the extra turn at 16 that a member's attack
// modifier has.
TEST_F(ConditionsTest, OtherCountersCountDownAsTheirFieldsSay) {
  PartyMemberRecord& a = PartyMember[0];
  SetUnitCondition(kSideMember, 0, 9, 2, 3);    // 11: low bits 3, then 2 passes a turn
  SetUnitCondition(kSideMember, 0, 11, 1, 2);   // 18
  SetUnitCondition(kSideMember, 0, 13, 3, 0);
  SetUnitCondition(kSideMember, 0, 16, 1, 10);  // 42 counts down to 32 and stays
  SetUnitCondition(kSideMember, 0, 31, 0, 2);   // party-wide, on member 0
  Turns(1);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, 9), 9);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, 11), 17);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, 13), 2);
  EXPECT_EQ(a.conditions.b28, 41);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, 31), 1);
  Turns(1);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, 9), 0);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, 11), 0);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, 31), 0);
  Turns(20);
  // After 22 turns in all the byte still holds its kind, 32, with no count left.
  EXPECT_EQ(a.conditions.b28, 32);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, 13), 0);
  // Without a kind of 32 or more the byte is not counted down step by step: 15 is gone after a
  // single turn.
  a.conditions.b28 = 15;
  Turns(1);
  EXPECT_EQ(a.conditions.b28, 0);
}

TEST_F(ConditionsTest, AilmentsLastTheirTurnsAndTakeTheirIconsAway) {
  struct Case {
    int32_t id, turns;
  };
  // The sub argument is 0 here, so the lengths come from the setter. The mark 32 is still there on
  // the last turn, giving 33, and then falls with the count, so a cured member reads 0 and not 32.
  for (const Case& c : {Case{kCondParalysis, 20}, Case{kCondSleep, 10}, Case{kCondConfusion, 15}}) {
    SetUnitCondition(kSideMember, 2, c.id, 1, 0);
    EXPECT_EQ(GetUnitCondition(kSideMember, 2, c.id), 32 + c.turns);
    Turns(c.turns - 1);
    EXPECT_EQ(GetUnitCondition(kSideMember, 2, c.id), 33) << c.id;
    Turns(1);
    EXPECT_EQ(GetUnitCondition(kSideMember, 2, c.id), 0) << c.id;
  }
}

// A value of 0 or more shifts sub left by that many bits and joins it to the flags: 1 << 3 = 8,
// then 8 | 5 = 13, then 13 | 128 = 141. A value of -1 replaces the whole set with sub.
TEST_F(ConditionsTest, StanceFlagsAreReplacedOrJoined) {
  SetUnitCondition(kSideMember, 0, kCondStanceFlags, 3, 1);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, kCondStanceFlags), 8);
  SetUnitCondition(kSideMember, 0, kCondStanceFlags, 0, 5);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, kCondStanceFlags), 13);
  SetUnitCondition(kSideMember, 0, kCondStanceFlags, 7, 3);  // 3 << 7 keeps only bit 7
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, kCondStanceFlags), 141);
  // Takes only the 4 out of 141, and the flags 128, 8 and 1 stay.
  ClearStanceFlag(0, 7, 4);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, kCondStanceFlags), 137);
  SetUnitCondition(kSideMember, 0, kCondStanceFlags, -1, 0);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, kCondStanceFlags), 0);
  EXPECT_EQ(W(0, 5), 0u);
}

// The step counter is a condition of its own beside the poison. StepDamageTick returns 0 while it
// counts and 1 on the fifth step, when it takes 1 HP and starts again from 0. Reserve members are
// hurt too, unlike the turn countdown, which passes them over.
TEST_F(ConditionsTest, PoisonHurtsEveryFifthStepAndKeepsItsCountWhenRenewed) {
  SetUnitCondition(kSideMember, 3, kCondPoison, 1, 0);  // the reserve
  PartyMember[3].stats.hp = 10;
  for (int32_t step = 1; step <= 4; ++step) EXPECT_EQ(StepDamageTick(), 0) << step;
  EXPECT_EQ(GetUnitCondition(kSideMember, 3, kCondPoisonSteps), 4);
  SetUnitCondition(kSideMember, 3, kCondPoison, 1, 0);  // renewed: the count stays
  EXPECT_EQ(GetUnitCondition(kSideMember, 3, kCondPoisonSteps), 4);
  EXPECT_EQ(StepDamageTick(), 1);
  EXPECT_EQ(PartyMember[3].stats.hp, 9);
  EXPECT_EQ(GetUnitCondition(kSideMember, 3, kCondPoisonSteps), 0);
  SetUnitCondition(kSideMember, 3, kCondPoison, 0, 0);
  // The count is planted after the cure and before the new poison, so the 0 below can only come
  // from the poison being set afresh.
  SetUnitCondition(kSideMember, 3, kCondPoisonSteps, 3, 0);
  SetUnitCondition(kSideMember, 3, kCondPoison, 1, 0);  // fresh: the count starts again
  EXPECT_EQ(GetUnitCondition(kSideMember, 3, kCondPoisonSteps), 0);

  // On the map the hurt pose is not shown while the member stands.
  SetUnitCondition(kSideMember, 0, kCondPoison, 1, 0);
  PartyMember[0].stats.hp = 5;
  PartyMember[0].action = kActionWalk;
  for (int32_t step = 0; step < 5; ++step) StepDamageTick();
  EXPECT_EQ(PartyMember[0].stats.hp, 4);
  EXPECT_EQ(PartyMember[0].action, kActionWalk);
}

// Set as 16 + 2, the value runs from 18 to 15, and reaching 15 moves the dungeon phase to 33. It
// stays at 15 instead of clearing. The icon cell is the value less 15, so 18 shows cell 3 and 15
// shows cell 0.
TEST_F(ConditionsTest, TheDeathCountdownEndsOnItsThirdTurn) {
  SetUnitCondition(kSideMember, 1, kCondDeathCountdown, 1, 2);
  EXPECT_EQ(GetUnitCondition(kSideMember, 1, kCondDeathCountdown), 18);
  EXPECT_EQ(CountdownIconCell(18), 3);
  Turns(2);
  EXPECT_EQ(GetDungeonPhase(), 0);
  Turns(1);
  EXPECT_EQ(GetDungeonPhase(), 33);
  EXPECT_EQ(GetUnitCondition(kSideMember, 1, kCondDeathCountdown), 15);
  EXPECT_EQ(CountdownIconCell(15), 0);
  // A raised countdown value has no icon cell.
  EXPECT_EQ(CountdownIconCell(14), -1);
  EXPECT_EQ(CountdownIconCell(1), -1);
}

TEST_F(ConditionsTest, ACursedWeaponRenewsConfusionEveryTurn) {
  SetUnitCondition(kSideMember, 0, kCondCursedWeapon, 1, 0);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, kCondConfusion), 47);
  // Forty turns are far more than confusion's own fifteen, so a reading of still 47, the full 32 +
  // 15, shows the renewal.
  Turns(40);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, kCondConfusion), 47);
  EXPECT_EQ(MemberAble(0), 1);  // confusion does not stop a member acting
}

// The condition drives the member's action as well as its bits, and clearing it puts the member
// back to idle.
TEST_F(ConditionsTest, UnconsciousnessSetsTheActionStateBothWays) {
  SetUnitCondition(kSideMember, 1, kCondUnconscious, 1, 0);
  EXPECT_EQ(PartyMember[1].action, kActionRemoved);
  SetUnitCondition(kSideMember, 1, kCondUnconscious, 0, 0);
  EXPECT_EQ(PartyMember[1].action, kActionIdle);
}

TEST_F(ConditionsTest, WhoCanStillAct) {
  EXPECT_EQ(AnyFieldMemberAble(), 1);
  SetUnitCondition(kSideMember, 0, kCondSleep, 1, 0);
  SetUnitCondition(kSideMember, 1, kCondParalysis, 1, 0);
  EXPECT_EQ(MemberAble(0), 0);
  EXPECT_EQ(AnyFieldMemberAble(), 1);
  SetUnitCondition(kSideMember, 2, kCondPetrified, 1, 0);
  // Member 3 could act, as the next check shows, but it is in reserve, and only members on the
  // field count here.
  EXPECT_EQ(AnyFieldMemberAble(), 0);
  EXPECT_EQ(MemberAble(3), 1);
  EXPECT_EQ(MemberAble(5), 0);  // no record
}

// Being able to act depends on the action state too: these members carry no condition at all.
TEST_F(ConditionsTest, AFallenMemberCannotActAndTheCommandPassesOverIt) {
  PartyMember[1].action = kActionDown;  // at 0 HP, fading from the field
  EXPECT_EQ(MemberAble(1), 0);
  EXPECT_EQ(AnyFieldMemberAble(), 1);
  PartyMember[0].action = kActionDown;
  PartyMember[2].action = kActionRemoved;
  EXPECT_EQ(AnyFieldMemberAble(), 0);  // the monsters take the turn instead of a wait for good
  PartyMember[0].action = kActionHurt;  // hurt, not fallen
  EXPECT_EQ(MemberAble(0), 1);
  EXPECT_EQ(AnyFieldMemberAble(), 1);
}

// The two calls clear different things. ClearUnitConditions drops modifiers, stance flags and byte
// b28 but leaves poison and the cursed weapon. ResetUnitConditions zeroes all six words, ailments
// included, yet leaves b28 and b36 at 32 + 2 = 34.
TEST_F(ConditionsTest, DispellingKeepsAilmentsAndResettingKeepsTheTwoBytes) {
  SetUnitCondition(kSideMember, 0, kCondAttackMod, 0, 3);
  SetUnitCondition(kSideMember, 0, 16, 1, 2);
  SetUnitCondition(kSideMember, 0, kCondStanceFlags, -1, 9);
  SetUnitCondition(kSideMember, 0, kCondPoison, 1, 0);
  SetUnitCondition(kSideMember, 0, kCondCursedWeapon, 1, 0);
  ClearUnitConditions(kSideMember, 0);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, kCondAttackMod), 0);
  EXPECT_EQ(PartyMember[0].conditions.b28, 0);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, kCondStanceFlags), 0);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, kCondPoison), 1);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, kCondCursedWeapon), 1);
  SetUnitCondition(kSideMember, 0, 16, 1, 2);
  SetUnitCondition(kSideMember, 0, 17, 1, 2);
  ResetUnitConditions(kSideMember, 0);
  for (size_t w = 0; w < 6; ++w) EXPECT_EQ(W(0, w), 0u);
  EXPECT_EQ(PartyMember[0].conditions.b28, 34);
  EXPECT_EQ(PartyMember[0].conditions.b36, 34);
}

// While the field battle flag is set, setting a condition on a monster has no effect. With the
// flag off the same call stores sleep as 32 + 10 = 42.
TEST_F(ConditionsTest, MonstersAreLeftAloneInABattleOnAFieldMap) {
  MonsterUnit[2].active = 1;
  SetFieldBattle(1);
  SetUnitCondition(kSideMonster, 2, kCondSleep, 1, 0);
  EXPECT_EQ(GetUnitCondition(kSideMonster, 2, kCondSleep), 0);
  SetFieldBattle(0);
  SetUnitCondition(kSideMonster, 2, kCondSleep, 1, 0);
  EXPECT_EQ(GetUnitCondition(kSideMonster, 2, kCondSleep), 42);
  SetUnitCondition(kSideMonster, 2, kCondAttackMod, 0, 15);  // would last 15 turns
  // The monster's sleep ending also ends its condition 2 (the icon's number).
  Turns(10);
  EXPECT_EQ(GetUnitCondition(kSideMonster, 2, kCondSleep), 0);
  EXPECT_EQ(GetUnitCondition(kSideMonster, 2, kCondAttackMod), 0);
  // Index 32 lies outside the monster slots and reads as 0.
  EXPECT_EQ(GetUnitCondition(kSideMonster, 32, kCondSleep), 0);
}

// EndPartyCommand starts at the selected slot, so slot 0 keeps all of 15 while slots 1 and 2 lose
// the flags 4 and 8 and keep 3. It also drops the selection and the pressed direction, so the slot
// must be selected before the call.
TEST_F(ConditionsTest, EndingTheCommandPhaseClearsTheLastStandsFromTheSelectedSlotOn) {
  for (int32_t m = 0; m < 3; ++m) SetUnitCondition(kSideMember, m, kCondStanceFlags, -1, 15);
  SetSelectedFieldSlot(1);
  SetPressedDirection(3);
  SetDungeonPhase(0);
  EXPECT_EQ(EndPartyCommand(), 0);
  EXPECT_EQ(GetDungeonPhase(), 12);
  EXPECT_EQ(GetSelectedFieldSlot(), -1);
  EXPECT_EQ(GetPressedDirection(), 0u);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, kCondStanceFlags), 15);
  EXPECT_EQ(GetUnitCondition(kSideMember, 1, kCondStanceFlags), 3);
  EXPECT_EQ(GetUnitCondition(kSideMember, 2, kCondStanceFlags), 3);
}

// The icons drawn over the members, from a "bs.msa" of eight looping one-cell animations.
class ConditionIconTest : public PartyTest {
 protected:
  // The archive is written before the party starts, so the icon file is in place before a
  // condition asks for it. The eight animations look alike, because the tests tell icons apart by
  // animation number and not by picture.
  void SetUp() override {
    PartyTest::SetUp();
    SPR_Release();
    ResetSpriteTables();
    MsafFile icons;
    icons.pictures = {"bs.bmp"};
    MsafCell cell;
    cell.width = 8;
    cell.height = 8;
    icons.patterns = {{cell}};
    for (int32_t a = 0; a < 8; ++a)
      icons.animations.push_back({MsafLoop(0), MsafShow(0, 1), MsafLoopEnd()});
    const std::vector<uint8_t> pixels(16 * 16, 1);
    const std::vector<BmpRgb> palette(16);
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac",
                                {{"bs.bmp", BuildBmp8(16, 16, pixels, palette)},
                                 {"bs.msa", BuildMsaf(icons)}}));
    StartWith("char 0\n  max_hp 50\nchar 1\n  max_hp 50\n");
    JoinAt(0, 1);
    JoinAt(1, 1);
    // Stand-ins for the members' sprites: instances 0 and 1.
    for (int32_t s = 0; s < 2; ++s) {
      // Placed 40 apart, at x 100 and 140, so an icon's position tells which member it belongs to.
      SPR_SetSpriteAnime(s, 100 + 40 * s, 200, 214, 7);
      SPR_SetSpriteAnimeFlags(s, kAnimeEndLoop);
    }
  }
  void TearDown() override {
    ResetSpriteTables();
    PartyTest::TearDown();
  }
  // The animation number names the condition shown, and -1 means that the instance shows nothing.
  // Icon instances follow the field slots: 486 for slot 0 and 487 for slot 1.
  static int32_t IconOf(int32_t instance) { return SPR_GetSpriteAnimeNo(instance, nullptr); }
  // A moving sprite has kAnimeEndLoop set, and paralysis takes the flags down to 0.
  static uint16_t FlagsOf(int32_t instance) {
    uint16_t flags = 0;
    SPR_GetSpriteAnimeFlags(instance, &flags);
    return flags;
  }
};

// Icons and stopped sprites belong to field slots while conditions belong to members, so a change
// of order has to carry both along. Poison shows animation 0, paralysis 1, silence 4 and amnesia
// 5.
TEST_F(ConditionIconTest, AnIconSitsOverItsMemberAndParalysisStopsTheSprite) {
  SetUnitCondition(kSideMember, 1, kCondPoison, 1, 0);
  EXPECT_EQ(IconOf(487), 0);
  int32_t x = 0, y = 0;
  SPR_GetSpriteAnimePos(487, &x, &y, nullptr);
  EXPECT_EQ(x, 140);
  EXPECT_EQ(y, 200);
  EXPECT_EQ(FlagsOf(1), kAnimeEndLoop);

  // Paralysed, member 0 goes behind member 1: the stopped sprite and the icon are field slot
  // 1's now, and member 1's icon went with it to slot 0.
  SetUnitCondition(kSideMember, 0, kCondParalysis, 1, 0);
  EXPECT_EQ(FieldParty[0].member, 1u);
  EXPECT_EQ(FieldParty[1].member, 0u);
  EXPECT_EQ(IconOf(487), 1);
  EXPECT_EQ(FlagsOf(1), 0);
  EXPECT_EQ(IconOf(486), 0);  // the other member's icon is kept

  // Cured, the member's sprite moves again and its next condition's icon shows.
  SetUnitCondition(kSideMember, 0, kCondSilence, 1, 0);
  SetUnitCondition(kSideMember, 0, kCondParalysis, 0, 0);
  // Member 0 still stands in slot 1, so instance 1 is the sprite that moves again.
  EXPECT_EQ(FlagsOf(1), kAnimeEndLoop);
  EXPECT_EQ(IconOf(487), 4);
  SetUnitCondition(kSideMember, 0, kCondSilence, 0, 0);
  EXPECT_EQ(IconOf(487), -1);

  // Redrawing shows each member's lowest-numbered condition.
  SetUnitCondition(kSideMember, 1, kCondAmnesia, 1, 0);
  // Setting a condition shows its own icon at once, even over the poison this member still has.
  // The redraw below goes back to the lowest number, 0.
  EXPECT_EQ(IconOf(486), 5);
  DrawConditionIcons();
  EXPECT_EQ(IconOf(486), 0);
  ResetUnitConditions(kSideMember, 1);
  EXPECT_EQ(IconOf(486), -1);
}

}  // namespace
