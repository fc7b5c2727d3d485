#include "world/transfers.h"

#include "core/game_state.h"
#include "core/settings.h"
#include "engine/input.h"
#include "engine/sound_front.h"
#include "shell/frame_state.h"
#include "tests/support/call_recorder.h"
#include "tests/world/script_fixture.h"
#include "party/items.h"
#include "party/roster.h"
#include "party/conditions.h"

namespace {

using script_testing::ScriptTest;

class TransfersTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    InitPartyData();
    ClearPartyMembers();  // InitPartyData keeps what the records held before
    InitItems();
    ResetSoundFrontEnd();
    MessageWindow.open_step = kMessageOpen;
    PadLevel = PadState{};
    MouseState = MouseStateRecord{};
  }
  void TearDown() override {
    MessageWindow.open_step = kMessageOpen;
    ScriptTest::TearDown();
  }

  // Characters 0..n-1 in the roster at the levels given, each with 50 of 100 HP and MP; the
  // first three on the map.
  void MakeRoster(std::initializer_list<int32_t> levels) {
    int32_t m = 0;
    for (int32_t level : levels) {
      AddPartyMember(m, level);
      PartyMemberRecord& r = PartyMember[static_cast<size_t>(m)];
      r.stats.hp = r.stats.mp = 50;
      r.stats.max_hp_base = r.stats.max_mp_base = 100;
      ++m;
    }
    for (int32_t r = 0; r < 3 && r < m; ++r) JoinFieldParty(r);
  }
};

TEST_F(TransfersTest, RequestsFillTheirFieldsAndKeepTheRest) {
  TransferRequest.param2 = 77;
  SetTransferToMap(1, 5, 6, 9, 40, 50, 3);
  EXPECT_EQ(TransferRequest.origin_kind, 1);
  EXPECT_EQ(TransferRequest.origin_map, 5);
  EXPECT_EQ(TransferRequest.origin_param, 6);
  EXPECT_EQ(TransferRequest.kind, kTransferFieldMap);
  EXPECT_EQ(TransferRequest.map, 9);
  EXPECT_EQ(TransferRequest.x, 40);
  EXPECT_EQ(TransferRequest.y, 50);
  EXPECT_EQ(TransferRequest.direction, 3);

  SetTransfer(kTransferTitle, 4, 8, 1, 2, 6);
  EXPECT_EQ(TransferRequest.origin_kind, 0);
  EXPECT_EQ(TransferRequest.origin_map, 0);
  EXPECT_EQ(TransferRequest.origin_param, 0);
  EXPECT_EQ(TransferRequest.kind, kTransferTitle);
  EXPECT_EQ(TransferRequest.param1, 8);
  EXPECT_EQ(TransferRequest.param2, 77);  // kept

  SetTransferToDungeon(3, 1, 2, 11, 12, 13);
  EXPECT_EQ(TransferRequest.kind, kTransferDungeon);
  EXPECT_EQ(TransferRequest.map, 11);
  EXPECT_EQ(TransferRequest.param1, 12);
  EXPECT_EQ(TransferRequest.param2, 13);
  EXPECT_EQ(TransferRequest.origin_kind, 3);
}

TEST_F(TransfersTest, ScriptTransfersRaiseThePendingFlagFromTheCurrentMap) {
  CurrentMapNo = 21;
  SetWorldMapNode(0);
  Start("block 0\n TransferToMoveScreen 6\n OpYield\n");
  Tick();
  EXPECT_EQ(TransferPending, 1u);
  EXPECT_EQ(TransferRequest.kind, kTransferWorldMap);
  EXPECT_EQ(TransferRequest.map, 6);
  EXPECT_EQ(TransferRequest.origin_kind, 1);
  EXPECT_EQ(TransferRequest.origin_map, 21);
  EXPECT_EQ(GetWorldMapNode(), 6);

  TransferPending = 0;
  SetPartyVisible(0);
  Start("block 0\n TransferToDungeon 4, 5, 6\n OpYield\n");
  Tick();
  EXPECT_EQ(TransferPending, 1u);
  EXPECT_EQ(TransferRequest.kind, kTransferDungeon);
  EXPECT_EQ(TransferRequest.map, 4);
  EXPECT_EQ(TransferRequest.param1, 5);
  EXPECT_EQ(TransferRequest.param2, 6);
  EXPECT_EQ(GetPartyVisible(), 1);
  CurrentMapNo = 0;
}

TEST_F(TransfersTest, TheEndingIsRememberedInTheSettings) {
  EndingFlag = 0;
  GoToEnding(1);
  EXPECT_EQ(TransferPending, 1u);
  EXPECT_EQ(TransferRequest.kind, kTransferEnding);
  EXPECT_EQ(GetPartyVisible(), 0);
  uint32_t value = 0, size = sizeof value;
  ASSERT_EQ(ReadRegistryValue("EndingFlag", &value, &size), 0);
  EXPECT_EQ(value, 1u);
  EndingFlag = 0;
}

TEST_F(TransfersTest, ItemCommandsAddTakeAndCount) {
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

TEST_F(TransfersTest, StatAddsWrapAroundTheSpiritByte) {
  PartyMember[2].stats.spirit = 250;
  AddCharacterStat(2, 10);
  EXPECT_EQ(PartyMember[2].stats.spirit, 4);
  AddCharacterStat(2, -300);
  EXPECT_EQ(PartyMember[2].stats.spirit, static_cast<uint8_t>(4 - 300));
  AddCharacterStat(8, 5);  // no such character: nothing
  EXPECT_EQ(PartyMember[8].stats.spirit, 0);
}

TEST_F(TransfersTest, HealAllWithCureThreeRaisesTheDownAndClearsEveryCondition) {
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

TEST_F(TransfersTest, HealChangesHpAndMpByWhereTheMemberIs) {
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

TEST_F(TransfersTest, JoiningTakesTheAverageLevelOrTheStoredRecord) {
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

TEST_F(TransfersTest, TheAverageOfAnEmptyRosterAddsNoOne) {
  SetPartyMember(2, 254, 1);
  EXPECT_EQ(FindRosterSlotOfMember(2), -1);
}

TEST_F(TransfersTest, LeavingReformsTheFieldPartyAndHealsEveryone) {
  SetGameState(4);  // the party's field units are set up again in field mode only
  MakeRoster({5, 5, 5, 5});
  SetUnitCondition(0, 3, 203, 1, 0);
  const int32_t draws = testing_support::Calls().Count("DrawLifeBar");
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
  EXPECT_EQ(testing_support::Calls().Count("DrawLifeBar"), draws + 2 + 4);

  // One not in the roster only redraws the life bar.
  const auto after_leaving = testing_support::Calls().Count("DrawLifeBar");
  SetPartyMember(1, 0, 0);
  EXPECT_EQ(testing_support::Calls().Count("DrawLifeBar"), after_leaving + 1);
  SetGameState(0);
}

TEST_F(TransfersTest, WeatherKindsBySetting) {
  struct Case {
    int32_t n, kind;
  };
  for (const Case& c : {Case{1, 2}, Case{2, 1}, Case{3, 3}, Case{0, 0}, Case{7, 0}}) {
    SetFieldEffect(c.n);
    EXPECT_EQ(GetWeatherKind(), c.kind) << c.n;
  }
}

TEST_F(TransfersTest, SoundFadesAreCutAt255FramesAndTheWaitEndsWithThem) {
  FadeSoundChannelCmd(2, 0, 300);
  EXPECT_EQ(GetSoundFadeFramesCmd(2), 255);
  Start("block 0\n FadeSoundChannel 3, 0, 2\n WaitSoundFade 3\n SetGameVar 9, 1\n OpEnd\n");
  Tick();
  EXPECT_EQ(GameVariables[9], 0);
  StepVolumeFadesCmd();
  Tick();
  EXPECT_EQ(GameVariables[9], 0);
  StepVolumeFadesCmd();
  Tick();  // the fade is over: the wait advances and ends the step
  Tick();
  EXPECT_EQ(GameVariables[9], 1);
}

TEST_F(TransfersTest, VoiceWaitsForTheWindowUnlessCancelIsHeld) {
  struct Case {
    int32_t window_open, cancel_held, right_held, result;
  };
  const Case cases[] = {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  for (const Case& c : cases) {
    MessageWindow.open_step = (c.window_open) ? kMessageOpen : 0;
    PadLevel.button[1] = c.cancel_held;
    MouseState.right.held = c.right_held;
    EXPECT_EQ(PlayVoiceCmd("001"), c.result) << c.window_open << c.cancel_held << c.right_held;
  }
}

TEST_F(TransfersTest, YesNoReportsOnceTheBoxIsOpenAndOpensAgainAfterClosing) {
  // Style 3 opens the box at once (the growing styles are followed in message_commands_test).
  EXPECT_EQ(AskYesNo(0, 1, 2, 3, 4, 3, "q"), 1);
  EXPECT_EQ(PopupBox.active, 1);
  CloseYesNo();
  EXPECT_EQ(PopupBox.active, 0);
  Start("block 0\n AskYesNo 1, 2, 3, 4, 3, \"q\"\n SetGameVar 9, 1\n OpEnd\n");
  Tick();
  EXPECT_EQ(PopupBox.active, 1);
  EXPECT_EQ(IsPopupBoxOpen(), 1);
  Tick();
  EXPECT_EQ(GameVariables[9], 1);
}

}  // namespace

namespace {

TEST_F(TransfersTest, MusicIsTheFieldsAtVolume240AndTheFadeWaitEndsWithIt) {
  GameSettings.MusicSwitch = 1;
  PlayBgmCmd(7, 1);
  EXPECT_EQ(FieldBgm, 7);
  EXPECT_EQ(CurrentBgm, 7);
  EXPECT_EQ(BgmFade.Current, 240);
  StopBgmCmd();
  EXPECT_EQ(CurrentBgm, -1);
  EXPECT_EQ(FieldBgm, 7);
  Start("block 0\n FadeBgm 100, 2\n WaitBgmFade\n SetGameVar 9, 1\n OpEnd\n");
  Tick();
  EXPECT_EQ(GetBgmFadeFramesCmd(), 2);
  StepVolumeFadesCmd();
  StepVolumeFadesCmd();
  Tick();
  Tick();
  EXPECT_EQ(GameVariables[9], 1);
}

}  // namespace
