#include "modes/facility_battle_commands.h"
#include "world/screen_commands.h"

#include <string>

#include "casino/casino_purse.h"
#include "casino/monster_bet.h"
#include "casino/slot_draw.h"
#include "casino/slot_machine.h"
#include "core/game_state.h"
#include "core/game_text.h"
#include "core/settings.h"
#include "dungeon/dungeon_state.h"
#include "engine/input.h"
#include "engine/pad_tests.h"
#include "facilities/facility_framework.h"
#include "monsters/monster_data.h"
#include "platform/video.h"
#include "tests/support/call_recorder.h"
#include "tests/world/script_fixture.h"
#include "world/event_host.h"
#include "world/field_state.h"
#include "world/transfers.h"
#include "world/unit_registry.h"

namespace {

using script_testing::ScriptTest;

class ScreenCommandsTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    InitPartyData();
    PadPressed = PadState{};
    MouseState = MouseStateRecord{};
    SetFieldSubMode(kFieldPlay);
    SetFieldTickRate(30);
    SetFieldBattle(0);
    MonsterBetState = MonsterBetStateRecord{};
    FacilityState = FacilityStateRecord{};
    SlotMachineState = SlotMachineStateRecord{};
  }
  void TearDown() override {
    PadPressed = PadState{};
    SetFieldSubMode(kFieldPlay);
    ScriptTest::TearDown();
  }
  void PressCancel(bool down) { PadPressed.button[1] = down ? 1 : 0; }
};

TEST_F(ScreenCommandsTest, AFacilityRunsUntilItsScreenReportsClosed) {
  GameSettings.EffectSkip = 1;  // every fade and window animation in one tick
  EXPECT_EQ(RunFacilityCmd(8, 2), 0);
  EXPECT_EQ(FacilityState.active, 1);
  EXPECT_EQ(FacilityState.kind, 8);
  EXPECT_EQ(FacilityState.sub_kind, 2);
  EXPECT_EQ(ScreenCommands.facility_running, 1u);
  EXPECT_EQ(GetFieldSubMode(), kFieldFacilityOver);
  FacilityState.sub_kind = 7;  // a second run does not open it again
  // Load, enter, fade in, open the windows: then the screen runs.
  for (int t = 0; t < 4; ++t) EXPECT_EQ(RunFacilityCmd(8, 2), 0);
  EXPECT_EQ(FacilityState.sub_kind, 7);
  EXPECT_EQ(FacilityState.state, kFacilityRun);
  EXPECT_EQ(GetFieldSubMode(), kFieldFacilityCover);
  PressCancel(true);
  int ticks = 0;
  while (RunFacilityCmd(8, 2) == 0 && ticks < 20) ++ticks;
  PressCancel(false);
  // Ask the windows to close, close them, find window 0 closed, fade out; then free.
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(ScreenCommands.facility_running, 0u);
  EXPECT_EQ(GetFieldSubMode(), kFieldPlay);
  EXPECT_EQ(FacilityState.active, 0);
  EXPECT_EQ(RunFacilityCmd(1, 0), 0);  // the next run opens a new screen
  EXPECT_EQ(FacilityState.kind, 1);
  GameSettings.EffectSkip = 0;
}

TEST_F(ScreenCommandsTest, AFacilityKindWithoutAScreenClosesAtOnce) {
  for (int kind : {4, 5, 12, 200}) {
    EXPECT_EQ(RunFacilityCmd(kind, 0), 1) << kind;
    EXPECT_EQ(ScreenCommands.facility_running, 0u);
    EXPECT_EQ(FacilityState.active, 0);
    EXPECT_EQ(GetFieldSubMode(), kFieldPlay);
  }
}

TEST_F(ScreenCommandsTest, TheSlotMachineDoublesTheFieldRateWhileItRuns) {
  struct Case {
    int32_t machine, bet, kind_shown, bet_shown;
  };
  // Without coins the machine offers only to stop: decide leaves it. The panel is shown by the
  // draw pass, so the machine is drawn each tick as the field does.
  SetCasinoPurse(0);
  auto screen = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  for (const Case& c : {Case{2, 5, 2, 5}, Case{3, 0, 0, 1}, Case{-1, -4, 0, 1}, Case{1, 300, 1, 255}}) {
    PadPressed.button[0] = 0;
    EXPECT_EQ(RunSlotMachineCmd(c.machine, c.bet), 0);
    EXPECT_EQ(GetFieldTickRate(), 60);
    EXPECT_EQ(SlotMachineState.machine, c.kind_shown);
    EXPECT_EQ(SlotMachineState.coin_value, c.bet_shown);
    PadPressed.button[0] = 1;
    int ticks = 0;
    while (RunSlotMachineCmd(c.machine, c.bet) == 0 && ticks < 200) {
      DrawSlotMachine(screen.get());
      ++ticks;
    }
    PadPressed.button[0] = 0;
    EXPECT_LT(ticks, 200);
    EXPECT_EQ(GetFieldTickRate(), 30);
    EXPECT_EQ(ScreenCommands.slot_machine_running, 0u);
    EXPECT_EQ(SlotMachineState.active, 0);
  }
}

TEST_F(ScreenCommandsTest, TheScriptWaitsBehindAFacility) {
  GameSettings.EffectSkip = 1;
  Start("block 0\n RunFacility 2, 1\n SetGameVar 9, 1\n OpEnd\n");
  for (int t = 0; t < 6; ++t) {
    Tick();
    EXPECT_EQ(ctx_.ProgramCounter, 0u);
  }
  PressCancel(true);
  int ticks = 0;
  while (ctx_.ProgramCounter == 0u && ticks < 20) {
    Tick();
    ++ticks;
  }
  PressCancel(false);
  EXPECT_GT(ticks, 1);  // the windows close and the screen fades out first
  EXPECT_EQ(GameVariables[9], 0);
  Tick();
  EXPECT_EQ(GameVariables[9], 1);
  GameSettings.EffectSkip = 0;
}

TEST_F(ScreenCommandsTest, AFieldBattleHandsTheMapOverAndTakesItBack) {
  SetGameState(kStateField);  // the party's field units are set up again in field mode only
  FieldParty[0] = FieldPartyEntry{1, 0, 0};
  PartyRoster[0] = PartyRosterEntry{1, 0, 0};
  PartyMember[0].used = 1;
  RegisterNpc(3, 1, 2, "npc", 1);
  EXPECT_EQ(RunFieldBattle(), 0);
  EXPECT_EQ(IsFieldBattle(), 1);
  EXPECT_EQ(RunFieldBattle(), 0);
  SetFieldBattle(0);
  EXPECT_EQ(RunFieldBattle(), 1);
  EXPECT_EQ(IsUnitRegistered(3), 0);  // the NPCs became monsters
  EXPECT_EQ(IsUnitRegistered(kFirstPartyUnit), 1);
  // The units are cleared, not released: the NPC's slot stays taken and its object shown.
  EXPECT_EQ(NpcSlotUsed[0], 1);
  EXPECT_EQ(NpcSlot[0].active, 1u);
  EXPECT_EQ(PartyMember[kFirstNpcObject].used, 1);
  EXPECT_EQ(ScreenCommands.field_battle_started, 0u);
  EXPECT_EQ(TransferPending, 0u);
  SetGameState(kStateStartUp);
}

TEST_F(ScreenCommandsTest, AWipedOutPartyGoesToTheTitle) {
  FieldParty[0] = FieldPartyEntry{1, 2, 0};
  PartyRoster[0] = PartyRosterEntry{1, 2, 0};
  PartyMember[2].used = 1;
  SetPartyVisible(0);
  EXPECT_EQ(RunFieldBattle(), 0);
  PartyMember[2].action = kActionDown;
  SetFieldBattle(0);
  EXPECT_EQ(RunFieldBattle(), 1);
  EXPECT_EQ(TransferPending, 1u);
  EXPECT_EQ(TransferRequest.kind, kTransferTitle);
  EXPECT_EQ(GetPartyVisible(), 1);
}

TEST_F(ScreenCommandsTest, ArenaEntrantsArePlacedByTheirCountAndHidden) {
  struct Case {
    std::array<int16_t, 5> entrants;
    int32_t registered, placed;
  };
  const Case cases[] = {
      {{4, 9, 1, 7, 2}, 5, 5},  {{4, 9, 1, -1, -1}, 3, 3},   {{4, 9, -1, -1, -1}, 2, 2},
      {{4, 9, 1, 7, -1}, 4, 4}, {{4, -1, -1, -1, -1}, 1, 2},
  };
  PartyMember[0].stats.level = 17;
  for (const Case& c : cases) {
    ResetEventRuntime();
    testing_support::Calls().Clear();
    MonsterBetState.entrant_type = c.entrants;
    SetupMonsterBetArena();
    EXPECT_EQ(GetMonsterBetActive(), 1);
    // An entrant's type is its number + 1; a slot without an entrant holds no type (-1).
    for (int32_t k = 0; k < 5; ++k) {
      const int32_t type = c.entrants[static_cast<size_t>(k)] + 1;
      EXPECT_EQ(GetMonsterTypeId(k), type >= 1 ? type : -1);
    }
    // Entrant k is unit k, a monster NPC of kind slot k at the leader's level; no more.
    for (int32_t unit = 0; unit < c.registered; ++unit) {
      const UnitIdEntry& e = UnitIdTable[static_cast<size_t>(unit)];
      ASSERT_EQ(e.used, 1u) << unit;
      ASSERT_EQ(e.kind, kUnitKindNpc) << unit;
      EXPECT_EQ(NpcSlot[e.slot].monster_kind, static_cast<uint32_t>(unit + 1)) << unit;
      EXPECT_EQ(NpcSlot[e.slot].monster_level, 17u) << unit;
    }
    for (int32_t unit = c.registered; unit < 5; ++unit) EXPECT_EQ(IsUnitRegistered(unit), 0) << unit;
    const auto& places = ArenaPlacesFor(c.placed);
    // A single entrant still takes two places; the second holds no registered unit, so
    // placing it changes nothing.
    for (int32_t unit = c.registered; unit < c.placed; ++unit)
      EXPECT_EQ(IsUnitRegistered(unit), 0) << unit;
    for (int32_t unit = 0; unit < c.registered; ++unit) {
      int32_t x = 0, y = 0, z = -1, dir = -1;
      GetUnitPos(unit, &x, &y, &z, &dir);
      const ArenaPlace& p = places[static_cast<size_t>(unit)];
      EXPECT_EQ(x, p.x) << unit;
      EXPECT_EQ(y, p.y) << unit;
      EXPECT_EQ(z, 0) << unit;
      EXPECT_EQ(dir, p.direction) << unit;
    }
    EXPECT_EQ(testing_support::Calls().Count("SetAnimeDisp"), c.placed);
    EXPECT_EQ(testing_support::Calls().FindLast("SetAnimeDisp")->args, (std::vector<int32_t>{c.placed - 1, 0}));
  }
  // The five-entrant row as the arena has it.
  const auto& five = ArenaPlacesFor(5);
  EXPECT_EQ(five[0].x, 1616);
  EXPECT_EQ(five[0].y, 544);
  EXPECT_EQ(five[4].x, 1744);
  EXPECT_EQ(five[4].direction, 3);
}

TEST_F(ScreenCommandsTest, TheBetResultIsToldAndPaid) {
  struct Case {
    int32_t result, tickets, odds;
    const char* text;
    int32_t purse_gain;
  };
  const Case cases[] = {
      {-1, 30, 25, "時間超過、退回下注的硬幣", 30},
      {1, 30, 25, "中了！\n得到了<c3硬幣<d75>枚。>", 75},
      {0, 30, 25, "下注的魔物輸了。\n失去了<c3硬幣<d30>枚。>", 0},  // the tickets, not coins won
  };
  SetCasinoPurse(0);  // as a new game has it (the program starts with a full purse)
  for (const Case& c : cases) {
    ResetEventRuntime();
    testing_support::Calls().Clear();
    // The bet is on entrant 1 at the case's odds; the winner is none, that entrant or another.
    MonsterBetState.bet_entrant = 1;
    MonsterBetState.odds[1] = static_cast<int16_t>(c.odds);
    MonsterBetState.winner = static_cast<int16_t>(c.result == -1 ? -1 : c.result == 1 ? 1 : 3);
    MonsterBetState.tickets = static_cast<int16_t>(c.tickets);
    SetMonsterBetActive(1);
    const int32_t purse = GetCasinoPurse();
    ShowMonsterBetResult();
    EXPECT_EQ(GetMonsterBetActive(), 0);
    EXPECT_EQ(GetCasinoPurse() - purse, c.purse_gain) << c.result;
    const testing_support::RecordedCall* window = testing_support::Calls().FindLast("ShowUnitMessage");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->args, (std::vector<int32_t>{kNarratorUnit, 256, 3, 1, 1}));
    const testing_support::RecordedCall* text = testing_support::Calls().FindLast("SetText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, ToBig5(c.text)) << c.result;
    EXPECT_EQ(text->args, std::vector<int32_t>{kNarratorUnit});
  }
}

}  // namespace
