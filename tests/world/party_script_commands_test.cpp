#include "world/party_script_commands.h"

#include "core/game_state.h"
#include "modes/mode_links.h"
#include "party/conditions.h"
#include "party/life_bar_link.h"
#include "tests/world/command_fixture.h"

namespace {

using script_testing::CommandTest;

TEST_F(CommandTest, ItemCommandsAddTakeAndCount) {
  struct Step {
    int32_t count;
    int32_t held_after;
  };
  const Step steps[] = {{0, 0}, {5, 5}, {-3, 2}, {0, 2}, {-9, 0}, {120, 99}};
  for (const Step& s : steps) {
    AddItemCmd(12, s.count);
    EXPECT_EQ(CountItemAllCmd(12), s.held_after) << s.count;
  }
  AddItemCmd(12, INT32_MIN);  // a variable's most negative value takes everything, no overflow
  EXPECT_EQ(CountItemAllCmd(12), 0);
}

// The script's party command: member, level, then join (1) or leave (0).
TEST_F(CommandTest, ThePartyMemberCommandTakesMemberLevelAndJoinInOrder) {
  MakeRoster({5, 7});
  RunLines("SetPartyMember 3, 9, 1");
  ASSERT_GE(FindRosterSlotOfMember(3), 0);
  EXPECT_EQ(PartyMember[3].stats.level, 9);
  RunLines("SetPartyMember 3, 9, 0");
  EXPECT_EQ(FindRosterSlotOfMember(3), -1);
}

// The script's heal: member, then HP, then MP, then the cure; a loss on the map is damage.
TEST_F(CommandTest, TheHealCommandTakesMemberPointsAndCureInOrder) {
  MakeRoster({5});
  SetUnitCondition(kSideMember, 0, kCondPoison, 1, 0);
  RunLines("HealCharacter 0, -5, 6, 2");
  EXPECT_EQ(PartyMember[0].stats.hp, 50 - 5);
  EXPECT_EQ(PartyMember[0].stats.mp, 50 + 6);
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, kCondPoison), 0);
}

TEST_F(CommandTest, StatAddsWrapAroundTheSpiritByte) {
  PartyMember[2].stats.spirit = 250;
  AddCharacterStat(2, 10);
  EXPECT_EQ(PartyMember[2].stats.spirit, 4);
  AddCharacterStat(2, -300);
  EXPECT_EQ(PartyMember[2].stats.spirit, static_cast<uint8_t>(4 - 300));
  AddCharacterStat(8, 5);  // no such character: nothing
  EXPECT_EQ(PartyMember[8].stats.spirit, 0);
}

TEST_F(CommandTest, HealAllWithCureThreeRaisesTheDownAndClearsEveryCondition) {
  MakeRoster({1, 1, 1, 1, 1, 1, 1, 1});
  for (int32_t m = 0; m < 8; ++m)
    for (int32_t id = 200; id <= 207; ++id) SetUnitCondition(0, m, id, 1, 0);
  SetUnitCondition(0, 1, 208, 1, 0);
  SetUnitCondition(0, 6, 208, 1, 0);
  PartyMember[1].stats.hp = 0;
  PartyMember[6].stats.hp = 0;
  SetPartyVisible(0);
  HealCharacter(255, 0, 0, 3);
  for (int32_t m = 0; m < 8; ++m) {
    for (int32_t id = 200; id <= 208; ++id) EXPECT_EQ(GetUnitCondition(0, m, id), 0) << m << id;
    EXPECT_LT(PartyMember[static_cast<size_t>(m)].action, kActionDown) << m;
  }
  EXPECT_EQ(PartyMember[1].stats.hp, 1);
  EXPECT_EQ(PartyMember[6].stats.hp, 1);
  EXPECT_EQ(PartyMember[0].stats.hp, 50);
  EXPECT_EQ(GetPartyVisible(), 0);  // restored
}

TEST_F(CommandTest, HealChangesHpAndMpByWhereTheMemberIs) {
  MakeRoster({1, 1, 1, 1});  // 0-2 on the map, 3 in reserve
  struct Case {
    int32_t member, hp, mp, cure;
    int32_t hp_after, mp_after;
  };
  const Case cases[] = {
      {0, 30, -20, 0, 80, 30},  // on the map: up to the maximum, MP used
      {0, 999, 999, 0, 100, 100},
      // The damage takes the HP there is and downs the member, who then gets no MP change.
      {0, -200, -200, 0, 0, 100},
      {3, -70, 10, 0, 0, 60},  // in reserve: lowered, not below 0
      {3, 20, 0, 2, 20, 60},
      {4, 50, 50, 0, 0, 0},  // not in the roster: passed over
  };
  for (const Case& c : cases) {
    HealCharacter(c.member, c.hp, c.mp, c.cure);
    EXPECT_EQ(PartyMember[static_cast<size_t>(c.member)].stats.hp, c.hp_after) << c.member << c.hp;
    EXPECT_EQ(PartyMember[static_cast<size_t>(c.member)].stats.mp, c.mp_after) << c.member << c.mp;
  }
  // Member 0 is down now: healing without a cure gives nothing, cure 1 raises with 1 HP first.
  EXPECT_GE(PartyMember[0].action, kActionDown);
  HealCharacter(0, 10, 10, 0);
  EXPECT_EQ(PartyMember[0].stats.hp, 0);
  HealCharacter(0, 10, 10, 1);
  EXPECT_EQ(PartyMember[0].stats.hp, 11);
}

TEST_F(CommandTest, JoiningTakesTheAverageLevelOrTheStoredRecord) {
  MakeRoster({10, 20, 31});
  SetPartyMember(5, 254, 1);
  ASSERT_GE(FindRosterSlotOfMember(5), 0);
  EXPECT_EQ(PartyMember[5].stats.level, 20);
  EXPECT_EQ(PartyRoster[static_cast<size_t>(FindRosterSlotOfMember(5))].field_slot, -1);

  PartyMember[6].stats.level = 42;  // a stored record
  SetPartyMember(6, 255, 1);
  EXPECT_EQ(PartyMember[6].stats.level, 42);
  SetPartyMember(7, 255, 1);  // none: level 1
  EXPECT_EQ(PartyMember[7].stats.level, 1);

  // Joining again changes nothing, the party-visible flag included.
  SetPartyVisible(0);
  const auto roster = PartyRoster;
  SetPartyMember(5, 3, 1);
  EXPECT_EQ(PartyMember[5].stats.level, 20);
  EXPECT_EQ(GetPartyVisible(), 0);
  for (size_t r = 0; r < roster.size(); ++r) EXPECT_EQ(PartyRoster[r].member, roster[r].member);
}

TEST_F(CommandTest, TheAverageOfAnEmptyRosterAddsNoOne) {
  SetPartyMember(2, 254, 1);
  EXPECT_EQ(FindRosterSlotOfMember(2), -1);
}

// The life bar as the party's link reaches it: each redraw the party code orders is counted.
int32_t g_life_bar_draws = 0;
void CountLifeBarDraw() { ++g_life_bar_draws; }

TEST_F(CommandTest, LeavingReformsTheFieldPartyAndHealsEveryone) {
  SetGameState(kStateField);  // the party's field units are set up again in field mode only
  MakeRoster({5, 5, 5, 5});
  SetUnitCondition(0, 3, 203, 1, 0);
  RegisterLifeBar({CountLifeBarDraw, nullptr, nullptr, nullptr});
  g_life_bar_draws = 0;
  SetPartyMember(1, 0, 0);
  EXPECT_EQ(FindRosterSlotOfMember(1), -1);
  int32_t on_map = 0;
  for (const auto& f : FieldParty) on_map += f.used ? 1 : 0;
  EXPECT_EQ(on_map, 2);  // members 0 and 2 close up; member 3 stays in reserve
  EXPECT_EQ(FieldParty[1].member, 2u);
  EXPECT_EQ(IsUnitRegistered(kFirstPartyUnit), 1);
  EXPECT_EQ(PartyMember[0].stats.hp, 100);
  EXPECT_EQ(PartyMember[3].stats.mp, 100);
  EXPECT_EQ(GetUnitCondition(0, 3, 203), 0);
  // The command's own two redraws, and one for each HP and each MP recovery of the two
  // members on the map.
  EXPECT_EQ(g_life_bar_draws, 2 + 4);

  // One not in the roster only redraws the life bar.
  g_life_bar_draws = 0;
  SetPartyMember(1, 0, 0);
  EXPECT_EQ(g_life_bar_draws, 1);
  LinkSubsystems();
  SetGameState(kStateStartUp);
}

}  // namespace
