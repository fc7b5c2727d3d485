#include "core/game_text.h"
#include "menus/life_bar.h"
#include "menus/menu_windows.h"
#include "party/conditions.h"
#include "party/party_member.h"
#include "tests/support/call_recorder.h"
#include "tests/world/script_fixture.h"
#include "world/event_host.h"
#include "world/event_triggers.h"
#include "world/screen_effect_commands.h"
#include "world/field_map_loader.h"
#include "world/field_objects.h"
#include "world/field_state.h"
#include "world/field_walk.h"
#include "world/map_view.h"
#include "world/game_variables.h"
#include "world/transfers.h"
#include "world/unit_movement.h"
#include "world/unit_registry.h"

namespace {

using script_testing::Assemble;
using script_testing::ScriptTest;

class EventHostTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    FieldParty[0] = FieldPartyEntry{1, 2, 0};
    FieldParty[1] = FieldPartyEntry{1, 5, 1};
    TransferRequest.map = 7;
    TransferRequest.x = 40;
    TransferRequest.y = 50;
    TransferRequest.direction = 3;
  }
};

TEST_F(EventHostTest, MapScriptStartsBlockZeroWithOnlyThePartyRegistered) {
  WriteData("SCR/scr_007.scr",
            Assemble("block 0\n IsUnitRegistered 5, v1\n IsUnitRegistered 125, v2\n"
                     " IsUnitRegistered 126, v3\n IsUnitRegistered 127, v4\n"
                     " OpEval v5, [v1 1000 * v2 100 * + v3 10 * + v4 +]\n SetGameVar 9, v5\n OpEnd\n"));
  RegisterNpc(5, 1, 1, "old", 3);
  // Character 7, not in the party, poisoned and possessed.
  SetUnitCondition(kSideMember, 7, kCondPoison, 1, 0);
  SetUnitCondition(kSideMember, 7, kCondPossessed, 1, 0);
  EXPECT_EQ(StartMapScript(), 1);
  EXPECT_EQ(IsUnitRegistered(5), 0);
  EXPECT_EQ(StepEventScript(), kScriptIdle);
  EXPECT_EQ(GameVariables[9], 110);  // 125 and 126 present, 127 and 5 free
  // The party units carry the characters' faces and name colours.
  EXPECT_EQ(UnitIdTable[125].face, 2u);
  EXPECT_EQ(UnitIdTable[126].name_colour, static_cast<uint32_t>(kPartyNameColour[5]));
  // The camera is put so that the leader stands in the middle of the view.
  EXPECT_EQ(FieldCamera.camX, (40 * 8 - 288) / 8);
  EXPECT_EQ(FieldCamera.camY, (50 * 8 - 240) / 8);
  EXPECT_EQ(FieldCamera.z, 0);
  ASSERT_EQ(FieldParty[0].used, 1u);
  EXPECT_EQ(PartyMember[FieldParty[0].member].direction, 3);  // the leader faces the request's way
  // Every character is cured of the ailments (200-206), possession (207) is left.
  EXPECT_EQ(GetUnitCondition(kSideMember, 7, kCondPoison), 0);
  EXPECT_EQ(GetUnitCondition(kSideMember, 7, kCondPossessed), 1);
  EXPECT_EQ(testing_support::Calls().Count("AdvanceFeelCmd"), 16);
}

TEST_F(EventHostTest, AMissingMapScriptLeavesNoEvents) {
  EXPECT_EQ(StartMapScript(), 0);
  EXPECT_EQ(StepEventScript(), kScriptIdle);
  EXPECT_EQ(RunEventLabel(3), 0);
}

TEST_F(EventHostTest, ALabelCannotInterruptARunningEvent) {
  WriteData("SCR/scr_007.scr", Assemble("block 0\n OpEnd\nblock 5\n OpWaitFrames 2\n OpEnd\n"
                                        "block 6\n OpEnd\n"));
  StartMapScript();
  StepEventScript();
  EXPECT_EQ(RunEventLabel(5), 1);
  StepEventScript();
  EXPECT_EQ(RunEventLabel(6), 0);
}

TEST_F(EventHostTest, ChangeMapKeepsTheScriptRunningWithAnEmptyRegistry) {
  WriteData("SCR/scr_007.scr",
            Assemble("block 0\n ChangeMap 12\n IsUnitRegistered 125, v1\n SetGameVar 9, 1\n"
                     " SetGameVar 10, v1\n OpYield\n OpEnd\n"));
  StartMapScript();
  EXPECT_EQ(StepEventScript(), kScriptRunning);
  EXPECT_EQ(GameVariables[9], 1);
  EXPECT_EQ(GameVariables[10], 0);
  EXPECT_EQ(CurrentMapNo, 12);
  // The map was loaded anew: a fresh view buffer, and (no map file exists) no layers.
  EXPECT_EQ(FieldViewBuffer.size(),
            static_cast<size_t>(kFieldViewBufferWidth) * kFieldViewBufferHeight);
  EXPECT_FALSE(FieldMapLoaded());
}

TEST_F(EventHostTest, RunScriptFileReplacesTheScriptFromTheNextTick) {
  WriteData("SCR/scr_007.scr", Assemble("block 0\n RunScriptFile \"town\"\n SetGameVar 9, 1\n OpEnd\n"));
  WriteData("SCR/town.scr", Assemble("block 0\n SetGameVar 10, 1\n OpEnd\n"));
  StartMapScript();
  EXPECT_EQ(StepEventScript(), kScriptRunning);
  EXPECT_EQ(GameVariables[10], 0);
  EXPECT_EQ(StepEventScript(), kScriptIdle);
  EXPECT_EQ(GameVariables[10], 1);
  EXPECT_EQ(GameVariables[9], 0);
}

TEST_F(EventHostTest, RunScriptFileRefusesNamesThatLeaveTheScriptFolder) {
  WriteData("town.scr", Assemble("block 0\n SetGameVar 10, 1\n OpEnd\n"));
  for (const char* name : {"..\\\\town", "../town", "/tmp/town", "a\\\\town", ""}) {
    ResetEventHost();
    ClearGameVariables();
    WriteData("SCR/scr_007.scr",
              Assemble(std::string("block 0\n RunScriptFile \"") + name + "\"\n OpEnd\n"));
    StartMapScript();
    StepEventScript();
    EXPECT_EQ(StepEventScript(), kScriptIdle) << name;
    EXPECT_EQ(GameVariables[10], 0) << name;
  }
}

TEST_F(EventHostTest, TheEndOfAnEventRestoresTheUnitsOnce) {
  WriteData("SCR/scr_007.scr", Assemble("block 0\n OpEnd\nblock 5\n OpYield\n OpEnd\n"
                                        "block 6\n OpWaitFrames 0\n OpEnd\n"));
  StartMapScript();
  UpdateUnitMovement(StepEventScript());
  RunEventLabel(5);
  UpdateUnitMovement(StepEventScript());  // running
  SetLifeBarVisible(0);
  // Every party unit and NPC is set back to pose 0: here an NPC in pose 3.
  RegisterNpc(7, 1, 1, "n", 3);
  PartyMemberRecord& npc = PartyMember[NpcSlot[UnitIdTable[7].slot].object];
  npc.action = 3;
  testing_support::Calls().Clear();
  UpdateUnitMovement(StepEventScript());  // ended in this step: the life bar is shown again
  EXPECT_EQ(IsMenuWindowActive(kLifeBarWindow), 1);
  EXPECT_EQ(npc.action, 0);
  SetLifeBarVisible(0);
  UpdateUnitMovement(StepEventScript());
  EXPECT_EQ(IsMenuWindowActive(kLifeBarWindow), 0);  // once only

  // An event that ends on the tick after a tick wait (state 2 before) restores nothing.
  RunEventLabel(6);
  UpdateUnitMovement(StepEventScript());  // waiting
  testing_support::Calls().Clear();
  UpdateUnitMovement(StepEventScript());  // resumed and ended
  EXPECT_EQ(IsMenuWindowActive(kLifeBarWindow), 0);
  EXPECT_EQ(testing_support::Calls().Count("UpdatePlayerWalk"), 1);
}

TEST_F(EventHostTest, MovementStepsFollowTheStateAndTheInputLock) {
  RegisterNpc(3, 1, 1, "n", 3);
  ClearPartyMembers();
  ClearUnitMoves();
  // Each of the two members and the NPC (object 8) turns from down toward left, one eighth a step.
  for (int32_t object : {2, 5, 8, 9}) {
    PartyMember[object].used = 1;
    SetUnitTurn(object, 2);
  }
  UpdateUnitMovement(1);
  for (int32_t object : {2, 5, 8}) EXPECT_EQ(PartyMember[object].direction, 1) << object;
  EXPECT_EQ(PartyMember[9].direction, 0);  // no NPC slot drives it
  EXPECT_EQ(testing_support::Calls().Count("UpdatePlayerWalk"), 0);
  testing_support::Calls().Clear();
  FieldInputLock = 2;
  UpdateUnitMovement(0);
  EXPECT_EQ(testing_support::Calls().Count("UpdatePlayerWalk"), 0);
  EXPECT_EQ(testing_support::Calls().Count("RunDoorSequence"), 1);
  FieldInputLock = 0;
  TalkTurnPending = 1;
  TalkTurnObject = 11;
  UnitMove[11].saved_kind = kMoveScriptLoop;
  UnitMove[11].saved_direction = 6;
  UpdateUnitMovement(0);
  EXPECT_EQ(UnitMove[11].kind, kMoveScriptLoop);
  EXPECT_EQ(PartyMember[11].direction, 6);
  EXPECT_EQ(TalkTurnPending, 0u);
  // Clearing the event tables takes the slot's used flag, not the NPC: it still turns.
  ClearEventTables();
  ASSERT_EQ(NpcSlotUsed[0], 0);
  ASSERT_EQ(NpcSlot[0].active, 1u);
  PartyMember[8].direction = 0;
  SetUnitTurn(8, 2);
  UpdateUnitMovement(0);
  EXPECT_EQ(PartyMember[8].direction, 1);
}

TEST_F(EventHostTest, StopAllEventsReleasesEverything) {
  WriteData("SCR/scr_007.scr", Assemble("block 0\n OpYield\n OpEnd\n"));
  StartMapScript();
  RegisterNpc(3, 1, 1, "n", 3);
  SetFieldEffect(1);
  ASSERT_EQ(WeatherState.active, 1u);
  StopAllEvents();
  EXPECT_EQ(IsUnitRegistered(3), 0);
  EXPECT_EQ(IsUnitRegistered(125), 0);
  EXPECT_EQ(StepEventScript(), kScriptIdle);
  EXPECT_EQ(testing_support::Calls().FindLast("ShowUnitMessage")->args, (std::vector<int32_t>{128, 0, 0, 0, 0}));
  EXPECT_EQ(WeatherState.active, 0u);  // the weather stopped
  EXPECT_EQ(testing_support::Calls().Count("ReleaseAllSoundChannels"), 1);
}

TEST_F(EventHostTest, BasePeopleAndCounters) {
  BaseRoom[0] = BaseRoomEntry{0, 1};
  BaseRoom[1] = BaseRoomEntry{1, 2};
  BaseRoom[2] = BaseRoomEntry{3, 3};
  EnterBaseMap();
  EXPECT_EQ(CurrentMapNo, 73);
  // The lodging: a kind-2 counter with label 160 and no resident.
  const EventAreaEntry& lodging = EventArea[57];
  EXPECT_EQ(lodging.kind, 2);
  EXPECT_EQ(lodging.label, 160);
  EXPECT_EQ(lodging.x1, 20 * 2 + 46);
  EXPECT_EQ(lodging.y2, 108 * 2 + 47);
  // Facility 1 at level 2: a resident, a kind-3 counter and six extra spots.
  EXPECT_EQ(IsUnitRegistered(64), 1);
  EXPECT_EQ(EventArea[58].kind, 3);
  EXPECT_EQ(EventArea[58].label, 161);
  EXPECT_EQ(EventArea[53].label, 172);
  EXPECT_EQ(EventArea[53].x1, 84 * 2 + 81);
  EXPECT_EQ(EventArea[54].kind, 0);
  // Facility 3 at level 3: two residents, the second 32 pixels lower.
  EXPECT_EQ(IsUnitRegistered(66), 1);
  EXPECT_EQ(IsUnitRegistered(72), 1);
  EXPECT_STREQ(UnitIdTable[66].name.data(), ToBig5("據點裡的人").c_str());
  EXPECT_EQ(testing_support::Calls().FindLast("SetUnitPos")->args,
            (std::vector<int32_t>{72, (148 + 23) * 16, (108 + 20) * 16 - 32 + 32, 2, 1}));
  EXPECT_EQ(IsUnitRegistered(65), 0);
}

TEST_F(EventHostTest, TheCounterSpotsGrowWithTheRoomLevel) {
  for (int16_t level : {1, 2, 3}) {
    ResetEventRuntime();
    testing_support::Calls().Clear();
    BaseRoom.fill(BaseRoomEntry{-1, 0});
    BaseRoom[4] = BaseRoomEntry{1, level};
    PlaceBasePeople();
    int32_t spots = 0;
    for (int32_t area = 48; area < 57; ++area)
      if (EventArea[area].kind == 3) {
        EXPECT_EQ(EventArea[area].label, 167 + area - 48);
        EXPECT_EQ(EventArea[area].x1, EventArea[area].x2);
        ++spots;
      }
    EXPECT_EQ(spots, level * 3);
    EXPECT_EQ(EventArea[61].label, 161);
    const int32_t dy[] = {-8, 8, 8};
    EXPECT_EQ(testing_support::Calls().FindLast("SetUnitPos")->args,
              (std::vector<int32_t>{64, (20 + 23) * 16, (164 + 20) * 16 + dy[level - 1], 0, 0}));
  }
}

TEST_F(EventHostTest, ABaseRoomOutOfRangeIsPassedOver) {
  BaseRoom[0] = BaseRoomEntry{9, 1};
  BaseRoom[1] = BaseRoomEntry{2, 7};
  PlaceBasePeople();
  EXPECT_EQ(EventArea[57].kind, 0);
  EXPECT_EQ(IsUnitRegistered(65), 0);
  EXPECT_EQ(EventArea[58].label, 162);  // the counter still works
}

}  // namespace
