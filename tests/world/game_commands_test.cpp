#include <set>

#include "core/settings.h"
#include "dungeon/dungeon_state.h"
#include "engine/raster_rects.h"
#include "engine/sound_front.h"
#include "engine/sprite_tables.h"
#include "menus/life_bar.h"
#include "menus/menu_windows.h"
#include "party/gold.h"
#include "party/items.h"
#include "party/party_member.h"
#include "party/party_sprites.h"
#include "tests/support/call_recorder.h"
#include "tests/world/script_fixture.h"
#include "world/event_host.h"
#include "world/event_triggers.h"
#include "world/field_map_loader.h"
#include "world/field_objects.h"
#include "world/map_view.h"
#include "world/message_window.h"
#include "world/script_opcodes.h"
#include "world/transfers.h"
#include "world/unit_movement.h"
#include "world/unit_registry.h"

namespace {

using script_testing::ScriptTest;

// Operands of each kind, different per position, in source form.
std::string SampleOperands(std::string_view kinds) {
  std::string out;
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (i) out += ", ";
    switch (kinds[i]) {
      case '1': out += std::to_string(10 + i); break;
      case '2': out += std::to_string(1000 + i); break;
      case '4': out += std::to_string(100000 + i); break;
      case 'B': out += "v" + std::to_string(20 + i); break;
      case 'L': out += "'a'"; break;
      case 'S': out += "\"ab\""; break;
    }
  }
  return out;
}

// Commands that advance and end the tick's step; every other one goes on in the same tick.
const std::set<ScriptOp> kYieldingCommands = {
    ScriptOp::WaitAnime, ScriptOp::StepMessageFace, ScriptOp::ChoiceInput, ScriptOp::RunFacility,
    ScriptOp::RunSlotMachine, ScriptOp::EventPictureTransition, ScriptOp::WaitBgmFade,
    ScriptOp::PlayVoice, ScriptOp::WaitSoundFade, ScriptOp::AskYesNo, ScriptOp::AskYesNoFit};
// Commands whose flow needs more than one run or that stop the script.
// (RunFacility and RunSlotMachine stay until their screens close: tests/world/
// facility_battle_commands_test.cpp. The message window's waits (shake, face slide, reader,
// choice, yes/no box, and the voice that waits for the window) are followed in
// message_commands_test.cpp and transfers_test.cpp.)
const std::set<ScriptOp> kSpecialCommands = {
    ScriptOp::RunScriptFile, ScriptOp::ShakeMessageWindow, ScriptOp::StepMessageFace,
    ScriptOp::WaitMessage, ScriptOp::WaitTicks, ScriptOp::WaitMs, ScriptOp::ChoiceInput,
    ScriptOp::RunFacility, ScriptOp::RunSlotMachine, ScriptOp::WaitForever, ScriptOp::BossBattle,
    ScriptOp::PlayVoice, ScriptOp::AskYesNo, ScriptOp::AskYesNoFit, ScriptOp::GoToEnding};

TEST_F(ScriptTest, EveryCommandReadsExactlyItsOperandsAndKeepsItsFlow) {
  for (int op = kFirstGameCommand; op <= kLastGameCommand; ++op) {
    const auto command = static_cast<ScriptOp>(op);
    if (kSpecialCommands.count(command)) continue;
    const ScriptOpcodeInfo& info = GetScriptOpcodeInfo(static_cast<uint8_t>(op));
    ResetEventRuntime();
    testing_support::Calls().Clear();
    ResetSoundFrontEnd();
    ctx_ = ScriptContext{};
    Start("block 0\n " + std::string(info.name) + " " + SampleOperands(info.operands) +
          "\n OpYield\n");
    auto length = ScriptInstructionLength(ctx_.Code, 0);
    ASSERT_TRUE(length);
    EXPECT_EQ(Tick(), kScriptRunning) << info.name;
    const uint32_t expected = *length + (kYieldingCommands.count(command) ? 0 : 1);
    EXPECT_EQ(ctx_.ProgramCounter, expected) << info.name;
  }
}

TEST_F(ScriptTest, UndefinedOpcodesStallWithoutAdvancing) {
  for (int op : {0, 41, 42, 63, 0xD4, 0xFF}) {
    Start("block 0\n db " + std::to_string(op) + ", 1, 1, 1\n");
    for (int t = 0; t < 3; ++t) EXPECT_EQ(Tick(), kScriptRunning) << op;
    EXPECT_EQ(ctx_.ProgramCounter, 0u) << op;
  }
}

TEST_F(ScriptTest, WaitingCommandsRunAgainUntilTheirConditionEnds) {
  struct Case {
    const char* line;
    const char* operation;
    bool yields;
  };
  // The unit waits (WaitAnime, WaitUnitMove) and the camera wait ask the real unit registry and
  // camera; their tests are with the registry's.
  const Case cases[] = {
      {"WaitFieldFade", "IsFieldTintFadingCmd", false},
  };
  for (const auto& c : cases) {
    for (int32_t busy : {0, 2}) {
      ResetEventRuntime();
      testing_support::Calls().Clear();
      ClearGameVariables();
      Start(std::string("block 0\n ") + c.line + "\n SetGameVar 9, 1\n OpEnd\n");
      // A fade under way keeps the script waiting until it has ended.
      if (busy) {
        StartFieldTintFade(FieldTint.red == 0 ? 64 : 0, 0, 0, 8, 0);
        ASSERT_EQ(IsFieldTintFading(), 1);
      }
      for (int32_t t = 0; t < busy; ++t) {
        Tick();
        EXPECT_EQ(ctx_.ProgramCounter, 0u) << c.line << " run " << t;
      }
      for (int32_t t = 0; t < 300 && IsFieldTintFading(); ++t) StepFieldTintFade();
      Tick();
      EXPECT_EQ(GameVariables[9], c.yields ? 0 : 1) << c.line << " busy " << busy;
      EXPECT_EQ(testing_support::Calls().Count(c.operation), busy + 1) << c.line;
      Tick();
      EXPECT_EQ(GameVariables[9], 1) << c.line;
    }
  }
}

TEST_F(ScriptTest, AHighColourWorkBufferEndsTheTicksStep) {
  for (int number : {255, 7}) {
    ClearGameVariables();
    Start("block 0\n LoadEventPictureHiColour 2, " + std::to_string(number) +
          "\n SetGameVar 9, 1\n OpEnd\n");
    Tick();
    EXPECT_EQ(GameVariables[9], number == 255 ? 0 : 1) << number;
    Tick();
    EXPECT_EQ(GameVariables[9], 1) << number;
  }
}

TEST_F(ScriptTest, WaitTicksCountsRunsOfTheCommand) {
  for (int32_t n : {0, 2}) {
    ClearGameVariables();
    ResetGameCommandCounters();
    Start("block 0\n WaitTicks " + std::to_string(n) + "\n SetGameVar 9, 1\n OpEnd\n");
    EXPECT_EQ(TicksUntilVar(9), n + 1) << n;
  }
}

TEST_F(ScriptTest, WaitMsEndsOnceTheClockPassesItsEnd) {
  for (int32_t n : {0, 50}) {
    ClearGameVariables();
    Start("block 0\n WaitMs " + std::to_string(n) + "\n SetGameVar 9, 1\n OpEnd\n");
    int32_t ticks = 0;
    while (GameVariables[9] == 0 && ticks < 200) {
      Tick();
      platform::AdvanceVirtualTime(1);
      ++ticks;
    }
    EXPECT_EQ(ticks, n + 2) << n;
  }
  // The clock at 0 is a time like any other.
  platform::SetVirtualTime(0);
  ClearGameVariables();
  Start("block 0\n WaitMs 0\n SetGameVar 9, 1\n OpEnd\n");
  Tick();
  platform::AdvanceVirtualTime(1);
  Tick();
  EXPECT_EQ(GameVariables[9], 1);
}

TEST_F(ScriptTest, BossBattleActsOnEveryFourthRun) {
  BossBattleSwitch = 0;
  SetLifeBarVisible(1);
  Start("block 0\n BossBattle\n SetGameVar 9, 1\n OpEnd\n");
  for (int t = 0; t < 3; ++t) Tick();
  EXPECT_EQ(ctx_.ProgramCounter, 0u);
  Tick();
  EXPECT_EQ(ctx_.ProgramCounter, 1u);  // advanced and yielded
  EXPECT_EQ(testing_support::Calls().Count("RunFieldBattle"), 0);
  EXPECT_EQ(IsMenuWindowActive(kLifeBarWindow), 0);  // the battle hides the life bar

  ResetEventRuntime();
  testing_support::Calls().Clear();
  BossBattleSwitch = 1;
  Start("block 0\n BossBattle\n SetGameVar 9, 1\n OpEnd\n");
  for (int t = 0; t < 4; ++t) Tick();  // the battle starts and runs
  EXPECT_EQ(IsFieldBattle(), 1);
  SetFieldBattle(0);  // and is over
  for (int t = 0; t < 4; ++t) Tick();
  EXPECT_EQ(testing_support::Calls().Count("RunFieldBattle"), 2);
  EXPECT_EQ(ctx_.ProgramCounter, 1u);
}

TEST_F(ScriptTest, ValueOperandsOfEachWidthAndKind) {
  Start("block 0\n OpMovImm v5, 1000\n OpMovImm v6, -9\n"
        " SetGameVar 3, v5\n SetGameVar 4, v6\n SetGameVar 255, 7\n"
        " ShowMessageFace 65535, 255\n MoveMessageWindow -5, k9:0x7FFFFFFF\n"
        " OpMovImm v0, 300\n GetGameVar v0, v1\n OpYield\n");
  GameVariables[44] = 4444;
  Tick();
  EXPECT_EQ(GameVariables[3], 1000);  // a variable gives its whole value
  EXPECT_EQ(GameVariables[4], -9);
  EXPECT_EQ(GameVariables[255], 7);
  EXPECT_EQ(MessageWindow.face, -1);
  EXPECT_EQ(MessageWindow.x, -5);
  EXPECT_EQ(MessageWindow.y, 0x7FFFFFFF);
  EXPECT_EQ(ctx_.Variables[1], 4444);  // index 300 reads entry 44
}

TEST_F(ScriptTest, CommandsPassTheirOperationsTheRightArguments) {
  struct Case {
    const char* line;
    const char* operation;
    std::vector<int32_t> args;
    const char* text;
  };
  const Case cases[] = {
      {"SetUnitPos 3, 10, 20, 2, 4", "SetUnitPos", {3, 80, 160, 16, 4}, ""},
      {"SetUnitPosFine 3, 10, 20, 2, 4", "SetUnitPos", {3, 10, 20, 2, 4}, ""},
      {"SetCamera 100, 60, 2", "SetFieldCameraCmd", {800 - 288, 480 - 240 - 16, 16}, ""},
      {"SetCameraFine 400, 300, 20", "SetFieldCameraCmd", {112, 40, 20}, ""},
      {"MoveCamera 100, 60, 2, 4", "StartCameraMoveCmd", {512, 224, 16, 2, 4}, ""},
      {"MoveCameraPath 3, \"UDLR\"", "StartCameraMoveCmd", {0, 0, 0, 4, 3}, "UDLR"},
      {"SetFeel 1, 2, -3, 4, 5, 6", "SetFeel", {1, 2, -3, 12, 5, 6}, ""},
      {"ShowUnitMessage 5, 254, 2, 3", "ShowUnitMessage", {5, 256, 2, 1, 3}, ""},
      {"ShowUnitMessageQuick 5, 7", "ShowUnitMessage", {5, 7, 1, 1, 1}, ""},
      {"ShowNarrationWindow 2", "ShowUnitMessage", {128, 256, 3, 1, 2}, ""},
      {"HideMessageWindow", "ShowUnitMessage", {128, 0, 0, 0, 0}, ""},
      {"ShowMessageAt 255, 254, 1, \"A\", 3", "ShowMessageAt", {255, 256, 1, 3}, "A"},
      {"ChangeFace 4, 254", "ChangeFace", {4, 256}, ""},
      {"SetTextFace 4, 1, \"hi\"", "SetText", {4}, "hi"},
      {"SetNarrationText \"n\"", "SetText", {128}, "n"},
      {"JumpViewTo 10, 30, 4, 6", "JumpViewTo", {80, 208, 32, 6}, ""},
      {"LoadNpcAnimeSecond 1, 23, 'b'", "LoadUnitAnime", {1, 2, 23, 'b'}, ""},
      {"LoadMonsterKinds 0, 1, 2, 3, -1", "LoadMonsterKinds", {1, 2, 3, 4, 0}, ""},
      {"AskYesNoFit 300, 200, 1, \"ab\\ncde\"", "AskYesNo", {0, 300 - 8, 200 - 20, 16, 40, 1},
       "ab\ncde"},
      {"MoveCameraFine 400, 300, 20, 6", "StartCameraMoveCmd", {112, 40, 20, 2, 6}, ""},
      {"ReloadPartySprites 1", "ReloadPartySprites", {1}, ""},
      {"LoadUnitAnime 1, 2, 3, 'c'", "LoadUnitAnime", {1, 2, 3, 'c'}, ""},
      {"UnloadNpcAnime 4, 5", "UnloadNpcAnimeCmd", {4, 5}, ""},
      {"AdvanceFeel 3", "AdvanceFeelCmd", {3}, ""},
      {"SetAnimeDisp 3, 9", "SetAnimeDisp", {3, 9}, ""},
      {"RegisterNpc 3, 1, 0, \"n\", 0\n SetUnitPosFine 3, 10, 20, 2, 4\n"
       " SetUnitPosOffset 3, -4, 5",
       "SetUnitPos",
       {3, 6, 25, 2, 4}, ""},
      {"SetFieldPaletteLevel 9", "SetFieldPaletteLevelCmd", {9}, ""},
      {"TintUnitAnime 1, 2, 3", "TintUnitAnime", {1, 2, 3}, ""},
      {"PlaySoundOnChannel 2, \"se\", 1", "PlaySoundOnChannelCmd", {2, 1}, "se"},
      {"ReleaseSoundChannel 4", "ReleaseSoundChannelCmd", {4}, ""},
      {"AskYesNo 1, 2, 3, 4, 5, \"q\"", "AskYesNo", {0, 1, 2, 3, 4, 5}, "q"},
  };
  for (const auto& c : cases) {
    ResetEventRuntime();
    testing_support::Calls().Clear();
    RunLines(c.line);
    const testing_support::RecordedCall* call = testing_support::Calls().FindLast(c.operation);
    ASSERT_NE(call, nullptr) << c.line;
    EXPECT_EQ(call->args, c.args) << c.line;
    EXPECT_EQ(call->text, c.text) << c.line;
  }
}

// The commands whose whole work is a record of the game: the operands land in its fields.
TEST_F(ScriptTest, CommandsFillTheRecordsTheyName) {
  ResetEventRuntime();
  // Exit 1: the area 2-7, the destination 8, 9, 10 made even, trigger 11, no label, sound 12.
  RunLines("SetMapExit 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12");
  const MapExitRecord& exit = MapExit[1];
  EXPECT_EQ(
      (std::vector<int32_t>{exit.trigger, exit.x1, exit.y1, exit.z1, exit.x2, exit.y2, exit.z2,
                            exit.dx, exit.dy, exit.dz, exit.active, exit.label, exit.sound}),
      (std::vector<int32_t>{11, 2, 3, 4, 5, 6, 7, 8, 8, 10, 1, 0, 12}));
  // The labelled form has no destination and takes trigger, label and sound from its last three.
  RunLines("SetMapExitLabel 1, 2, 3, 4, 5, 6, 7, 8, 9, 10");
  EXPECT_EQ((std::vector<int32_t>{exit.trigger, exit.dx, exit.dy, exit.dz, exit.label, exit.sound}),
            (std::vector<int32_t>{8, 0, 0, 0, 9, 10}));
  // Area 1: heights in 16ths, the far corner made odd, label 8, kind 9.
  RunLines("SetEventArea 1, 2, 3, 4, 5, 6, 7, 8, 9");
  const EventAreaEntry& area = EventArea[1];
  EXPECT_EQ((std::vector<int32_t>{area.x1, area.y1, area.z1, area.x2, area.y2, area.z2, area.label,
                                  area.kind}),
            (std::vector<int32_t>{2, 3, 64, 5, 7, 112, 8, 9}));
  RunLines("SetEventArea 3, 0, 0, 0, 1, 1, 0, 2, 1\n ClearEventArea 3");
  EXPECT_EQ(EventArea[3].kind, 0);
  EXPECT_EQ(EventArea[1].kind, 9);
  // The party shown, then hidden.
  RunLines("SetPartyVisible 1");
  EXPECT_EQ(GetPartyVisible(), 1);
  RunLines("SetPartyVisible 0");
  EXPECT_EQ(GetPartyVisible(), 0);
  // Spirit is a byte: 50 - 300 wraps to 6.
  PartyMember[2].stats.spirit = 50;
  RunLines("AddCharacterStat 2, -300");
  EXPECT_EQ(PartyMember[2].stats.spirit, 6);
}

// Doors, chests and talk boxes: what the map's triggers read, filled by their commands.
TEST_F(ScriptTest, TriggerCommandsFillTheirTables) {
  ResetEventRuntime();
  // Door 1 at (2, 3, 4): its area the two cells before it, the destination 5, 6, 7 made even,
  // animation 8, no label, it opens, sound 9.
  RunLines("SetDoor 1, 2, 3, 4, 5, 6, 7, 8, 9");
  const DoorEntryRecord& door = DoorEntry[1];
  auto door_fields = [&] {
    return std::vector<int32_t>{door.trigger, door.x1, door.y1, door.z1, door.x2,
                                door.y2,      door.z2, door.dx, door.dy, door.dz,
                                door.active,  door.opens, door.label, door.sound};
  };
  EXPECT_EQ(door_fields(), (std::vector<int32_t>{2, 1, 1, 4, 2, 2, 4, 4, 6, 6, 1, 1, 0, 9}));
  // Its map object: cell (1, 1) of the door set, animation 8, shut.
  const MapObjectRecord& object = MapObject[kDoorObjectFirst + 1];
  EXPECT_EQ((std::vector<int32_t>{object.used, object.x, object.y, object.set, object.anime,
                                  object.mode}),
            (std::vector<int32_t>{1, 1, 1, kDoorObjectSet, 8, 0}));
  RunLines("SetDoorOpen 1, 1");
  EXPECT_EQ(object.mode, 2);
  RunLines("SetDoorOpen 1, 0");
  EXPECT_EQ(object.mode, 0);
  // The labelled door has no destination: animation 5, label 6, opens 7, sound 8.
  RunLines("SetDoorLabel 1, 2, 3, 4, 5, 6, 7, 8");
  EXPECT_EQ(door_fields(), (std::vector<int32_t>{2, 1, 1, 4, 2, 2, 4, 0, 0, 0, 1, 7, 6, 8}));
  EXPECT_EQ(object.anime, 5);

  // Chests fill the table in order: opened flag 1 at (2, 3, 4), the area from two cells before
  // it to one after; item 5, then 500 gold (item -1).
  RunLines("SetChest 1, 2, 3, 4, 5\n SetChestGold 1, 2, 3, 4, 500");
  EXPECT_EQ(ChestCount, 2);
  for (int32_t n : {0, 1}) {
    const ChestEntryRecord& chest = ChestEntry[static_cast<size_t>(n)];
    EXPECT_EQ((std::vector<int32_t>{chest.x1, chest.y1, chest.z1, chest.x2, chest.y2, chest.z2,
                                    chest.active, chest.item, chest.flag,
                                    static_cast<int32_t>(chest.gold)}),
              (std::vector<int32_t>{0, 3, 4, 3, 4, 4, 1, n == 0 ? 5 : -1, 1, n == 0 ? 0 : 500}))
        << n;
  }

  // An NPC's talk box: label 9 on its own, then an explicit box 2 wide and 3 deep.
  RunLines("RegisterNpc 5, 1, 0, \"n\", 0\n SetNpcTalkBox 5, 9");
  ASSERT_EQ(UnitIdTable[5].used, 1u);
  const NpcTalkBoxRecord& box = NpcTalkBox[UnitIdTable[5].slot];
  auto box_fields = [&] {
    return std::vector<uint32_t>{box.label, box.explicit_box, box.width, box.depth, box.active};
  };
  EXPECT_EQ(box_fields(), (std::vector<uint32_t>{9, 0, 0, 0, 1}));
  RunLines("SetNpcTalkBoxEx 5, 9, 2, 3");
  EXPECT_EQ(box_fields(), (std::vector<uint32_t>{9, 1, 2, 3, 1}));
  RunLines("SetNpcNoTurn 5, 11");
  EXPECT_EQ(box.no_turn, 11u);
  RunLines("ClearNpcTalkBox 5");
  EXPECT_EQ(box.active, 0u);
  // The speaker's name and its colour; colour 255 keeps the one it had.
  RunLines("SetName 5, \"nm\", 6");
  EXPECT_STREQ(UnitIdTable[5].name.data(), "nm");
  EXPECT_EQ(UnitIdTable[5].name_colour, 6u);
  RunLines("SetName 5, \"ab\", 255");
  EXPECT_STREQ(UnitIdTable[5].name.data(), "ab");
  EXPECT_EQ(UnitIdTable[5].name_colour, 6u);
}

// The registrations fill the unit table: a party unit names its field slot, an NPC and a
// monster NPC take the first free NPC slots, an event sprite the first free event sprite.
TEST_F(ScriptTest, RegistrationCommandsFillTheUnitTable) {
  auto entry = [](int32_t unit) {
    const UnitIdEntry& e = UnitIdTable[static_cast<size_t>(unit)];
    return std::vector<uint32_t>{e.used, e.kind, e.slot, e.face, e.name_colour};
  };
  ResetEventRuntime();
  // Unit 3: field slot 1, face 2, name "pc" in colour 4.
  RunLines("RegisterPc 3, 1, 2, \"pc\", 4");
  EXPECT_EQ(entry(3), (std::vector<uint32_t>{1, kUnitKindParty, 1, 2, 4}));
  EXPECT_STREQ(UnitIdTable[3].name.data(), "pc");
  // Unit 4: NPC slot 0 with animation 5, face 2, name "npc" in colour 6.
  RunLines("RegisterNpc 4, 5, 2, \"npc\", 6");
  EXPECT_EQ(entry(4), (std::vector<uint32_t>{1, kUnitKindNpc, 0, 2, 6}));
  EXPECT_STREQ(UnitIdTable[4].name.data(), "npc");
  EXPECT_EQ(PartyMember[NpcSlot[0].object].anime_slot, kNpcAnimeSlotFirst + 2 * 5);
  // Unit 5: NPC slot 1, a monster of kind slot 4 (kept as 5) at level 7, without a face.
  RunLines("RegisterNpcMonster 5, 4, 7");
  EXPECT_EQ(entry(5), (std::vector<uint32_t>{1, kUnitKindNpc, 1, kNoFace, 0}));
  EXPECT_EQ(NpcSlot[1].monster_kind, 5u);
  EXPECT_EQ(NpcSlot[1].monster_level, 7u);
  // Unit 6: event sprite 0 showing event animation 4, until it is unregistered.
  RunLines("RegisterEventSprite 6, 4");
  EXPECT_EQ(entry(6), (std::vector<uint32_t>{1, kUnitKindEventSprite, 0, kNoFace, 0}));
  EXPECT_EQ(EventSprite[0].used, 1u);
  EXPECT_EQ(EventSprite[0].file, 4u);
  RunLines("UnregisterEventSprite 6");
  EXPECT_EQ(UnitIdTable[6].used, 0u);
  EXPECT_EQ(EventSprite[0].used, 0u);
}

// The animation commands reach the unit's sprite: an event sprite keeps its animation,
// priority and shown flag in its own record, an NPC its pose and facing in its object.
TEST_F(ScriptTest, AnimeCommandsSetTheUnitsSprite) {
  ResetEventRuntime();
  RunLines("RegisterEventSprite 3, 1\n SetAnimeNo 3, 6\n SetAnimePri 3, 200\n SetAnimeDisp 3, 0");
  ASSERT_EQ(EventSprite[0].used, 1u);
  EXPECT_EQ(EventSprite[0].anime, 6u);
  EXPECT_EQ(EventSprite[0].priority, 200 - 128);
  EXPECT_EQ(EventSprite[0].shown, 0u);
  RunLines("SetAnimeMode 3, 7");
  uint16_t flags = 0;
  SPR_GetSpriteAnimeFlags(kEventSpriteInstanceFirst, &flags);
  EXPECT_EQ(flags, 7);

  RunLines("RegisterNpc 4, 1, 0, \"n\", 0");
  const PartyMemberRecord& npc = PartyMember[NpcSlot[0].object];
  RunLines("SetUnitPose 4, 12");
  EXPECT_EQ(npc.action, 12);
  RunLines("SetUnitDir 4, 5");
  EXPECT_EQ(UnitMove[NpcSlot[0].object].kind, kMoveTurn);
  EXPECT_EQ(UnitMove[NpcSlot[0].object].turn_target, 5);
  // The extra set: facing 2 in the extra action; back to facing 3 in the plain one.
  RunLines("SetUnitEx 4, 2");
  EXPECT_EQ((std::vector<int32_t>{npc.direction, npc.action}),
            (std::vector<int32_t>{2, kActionExtraSet}));
  RunLines("ResetUnitEx 4, 3");
  EXPECT_EQ((std::vector<int32_t>{npc.direction, npc.action}), (std::vector<int32_t>{3, 0}));
  RunLines("SetAnimeShadow 4, 0");
  EXPECT_EQ(MonsterShadow[0].shown, 0);
  RunLines("SetAnimeShadow 4, 1");
  EXPECT_EQ(MonsterShadow[0].shown, 1);
}

// The transfers leave a request that the frame carries out once the script has stopped.
TEST_F(ScriptTest, TransferCommandsRequestTheirDestination) {
  ResetEventRuntime();
  RunLines("TransferToMoveScreen 3");
  EXPECT_EQ(TransferPending, 1u);
  EXPECT_EQ((std::vector<int32_t>{TransferRequest.kind, TransferRequest.map}),
            (std::vector<int32_t>{kTransferWorldMap, 3}));
  ResetEventRuntime();
  RunLines("TransferToDungeon 4, 5, 6");
  EXPECT_EQ(TransferPending, 1u);
  EXPECT_EQ((std::vector<int32_t>{TransferRequest.kind, TransferRequest.map, TransferRequest.param1,
                                  TransferRequest.param2}),
            (std::vector<int32_t>{kTransferDungeon, 4, 5, 6}));
  ResetEventRuntime();
}

// Weather 1 is snow (kind 2), 2 rain (kind 1), 3 the rising particles; 0 stops it.
TEST_F(ScriptTest, SetWeatherStartsAndStopsTheWeather) {
  const int32_t kinds[] = {0, 2, 1, 3};
  for (int32_t weather : {1, 2, 3, 0}) {
    RunLines("SetWeather " + std::to_string(weather));
    EXPECT_EQ(WeatherState.active, weather != 0 ? 1u : 0u) << weather;
    EXPECT_EQ(WeatherState.kind, static_cast<uint32_t>(kinds[weather])) << weather;
  }
}

// The camera centred on a unit: its place (8-pixel units) in pixels, less 288 x 240.
TEST_F(ScriptTest, SetMapCenterPutsTheUnitInTheMiddleOfTheView) {
  ResetEventRuntime();
  RunLines("RegisterNpc 5, 1, 0, \"n\", 0");
  PartyMemberRecord& npc = PartyMember[NpcSlot[UnitIdTable[5].slot].object];
  npc.x = 50;
  npc.y = 40;
  npc.z = 2;
  RunLines("SetMapCenter 5");
  // (400 - 288, 320 - 240) = (112, 80) pixels: cell (14, 10) with no remainder, height 16.
  EXPECT_EQ((std::vector<int32_t>{FieldCamera.camX, FieldCamera.camY, FieldCamera.remX,
                                  FieldCamera.remY, FieldCamera.z}),
            (std::vector<int32_t>{14, 10, 0, 0, 16}));
}

// The move commands start the unit's move: the plain forms give the target in cells of 8
// pixels, the fine forms in pixels; a walk's kind and speed, a jump's height and ticks, a
// fade's ticks and keep flag, a random walk's legs, pause, area and speed.
TEST_F(ScriptTest, MoveCommandsStartTheUnitsMove) {
  ResetEventRuntime();
  RunLines("RegisterNpc 4, 1, 0, \"n\", 0");
  const UnitMoveRecord& move = UnitMove[NpcSlot[0].object];
  auto walk = [&] {
    return std::vector<int32_t>{move.target_x, move.target_y, move.target_z, move.kind, move.param,
                                move.speed};
  };
  RunLines("SetUnitMove 4, 1, 2, 3, 2, 16");
  EXPECT_EQ(walk(), (std::vector<int32_t>{8, 16, 24, kMoveWalk, 0, 16}));
  RunLines("SetUnitMoveFine 4, 1, 2, 3, 3, 4");
  EXPECT_EQ(walk(), (std::vector<int32_t>{1, 2, 3, kMoveGlide, 0, 4}));
  RunLines("SetUnitJump 4, 1, 2, 3, 40, 12");
  EXPECT_EQ(walk(), (std::vector<int32_t>{8, 16, 24, kMoveJump, 40, 12}));
  RunLines("SetUnitJumpFine 4, 1, 2, 3, 40, 12");
  EXPECT_EQ(walk(), (std::vector<int32_t>{1, 2, 3, kMoveJump, 40, 12}));
  // The move script is kept in capitals.
  RunLines("SetUnitMoveScript 4, 5, 2, \"u2d3\"");
  EXPECT_EQ(move.kind, kMoveScriptLoop);
  EXPECT_EQ(move.speed, 2);
  EXPECT_STREQ(move.script.data(), "U2D3");
  RunLines("SetUnitDel 4, 20");
  EXPECT_EQ((std::vector<int32_t>{move.kind, move.speed, move.progress}),
            (std::vector<int32_t>{kMoveFade, 20, 0}));
  RunLines("SetUnitDelEx 4, 20");
  EXPECT_EQ(move.progress, 1);
  RunLines("SetUnitRandom 4, 2, 3, 4, 5, 6, 7, 16");
  EXPECT_EQ((std::vector<int32_t>{move.kind, move.leg_length, move.pause, move.area_x0,
                                  move.area_y0, move.area_x1, move.area_y1, move.speed}),
            (std::vector<int32_t>{kMoveRandom, 2, 3, 4, 5, 6, 7, 16}));
}

// Items come and go from the party's bag, and the count reads bag and gear together.
TEST_F(ScriptTest, ItemCommandsChangeTheBag) {
  ClearPartyBag();
  Start("block 0\n AddItem 12, 3\n CountItem 12, 99, v3\n AddItem 12, -2\n"
        " CountItem 12, 99, v4\n OpYield\n");
  Tick();
  EXPECT_EQ(CountItemInBag(0, 12), 1);
  EXPECT_EQ(CountItemEquipped(12), 0);
  EXPECT_EQ(ctx_.Variables[3], 3);
  EXPECT_EQ(ctx_.Variables[4], 1);
}

// The field fades: to the normal tint (128 each), to black, or to a given tint, over n ticks.
TEST_F(ScriptTest, FieldFadeCommandsStartTheTintFade) {
  struct Case {
    const char* line;
    std::vector<int32_t> fade;  // target red, green, blue, ticks
  };
  const Case cases[] = {
      {"FadeFieldToNormal 20", {128, 128, 128, 20}},
      {"FadeFieldToBlack 20", {0, 0, 0, 20}},
      {"FadeFieldTint 1, 2, 3, 4", {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    FieldTint = FieldTintRecord{};
    RunLines(c.line);
    EXPECT_EQ((std::vector<int32_t>{FieldTint.target_red, FieldTint.target_green,
                                    FieldTint.target_blue, FieldTint.length}),
              c.fade)
        << c.line;
  }
  FieldTint = FieldTintRecord{};
}

TEST_F(ScriptTest, SetLifeBarVisibleShowsAndHidesTheLifeBar) {
  for (int32_t shown : {1, 0, 1}) {
    RunLines("SetLifeBarVisible " + std::to_string(shown));
    EXPECT_EQ(IsMenuWindowActive(kLifeBarWindow), shown);
  }
}

// Frame 0 is the painted one; any other is built from its frame picture.
TEST_F(ScriptTest, SetMessageFrameChoosesThePaintedFrameOrAPicture) {
  RunLines("SetMessageFrame 2");
  EXPECT_EQ(MessageWindow.painted_frame, 0);
  RunLines("SetMessageFrame 0");
  EXPECT_EQ(MessageWindow.painted_frame, 1);
}

// Variables reach the handlers with any 32-bit value; the sums and products the commands make
// of them wrap as the machine's own arithmetic does.
TEST_F(ScriptTest, ArithmeticOnVariableOperandsWraps) {
  struct Case {
    const char* line;
    const char* operation;
    std::vector<int32_t> args;
  };
  const int32_t kMax = INT32_MAX, kMin = INT32_MIN;
  const Case cases[] = {
      {"SetFeel 1, 2, v2, v1, 5, 6", "SetFeel", {1, 2, kMin, kMin + 7, 5, 6}},
      {"LoadMonsterKinds v1, 0, 0, 0, v2", "LoadMonsterKinds", {kMin, 1, 1, 1, kMin + 1}},
      {"SetCameraFine v2, 0, 0", "SetFieldCameraCmd", {kMax - 287, -240, 0}},
      {"SetUnitPos 3, v1, 0, v2, 0", "SetUnitPos", {3, -8, 0, 0, 0}},
      {"JumpViewTo 0, v2, v1, 0", "JumpViewTo", {0, 8, -8, 0}},
  };
  for (const auto& c : cases) {
    ResetEventRuntime();
    testing_support::Calls().Clear();
    Start(std::string("block 0\n OpMovImm v1, 0x7FFFFFFF\n OpMovImm v2, 0x80000000\n ") + c.line +
          "\n OpYield\n");
    Tick();
    const testing_support::RecordedCall* call = testing_support::Calls().FindLast(c.operation);
    ASSERT_NE(call, nullptr) << c.line;
    EXPECT_EQ(call->args, c.args) << c.line;
  }
}

TEST_F(ScriptTest, OperandReadersAdvanceByTheirWidth) {
  struct Case {
    int32_t width;
    std::vector<uint8_t> bytes;
    int32_t value;
    uint32_t advance;
  };
  const Case cases[] = {
      {1, {1, 0xFF}, 255, 2},
      {2, {1, 0xFF, 0xFF}, -1, 3},
      {2, {1, 0x00, 0x80}, -32768, 3},
      {4, {1, 0xFE, 0xFF, 0xFF, 0xFF}, -2, 5},
      {3, {1, 0x10, 0x20, 0x30}, 0x10, 2},  // any other width reads one byte
      {1, {0, 5}, 700, 2},                   // kind 0: local variable 5
      {2, {0, 0xFF, 0xFF}, 0, 3},            // no variable -1: reads 0
      {4, {0, 47, 0, 0, 1}, 0, 5},           // nor 16777263
  };
  for (const auto& c : cases) {
    Start("block 0\n OpEnd\n");
    ctx_.Code.assign(c.bytes.begin(), c.bytes.end());
    ctx_.Code.resize(16, 0);
    ctx_.Variables[5] = 700;
    ctx_.Variables[47] = 9;
    RunScript(&ctx_);  // makes the context current
    uint32_t cursor = 0;
    EXPECT_EQ(ReadCommandOperand(&cursor, c.width), c.value) << c.width;
    EXPECT_EQ(cursor, c.advance) << c.width;
  }
  Start("block 0\n AppendText \"abc\"\n");
  Tick();
  uint32_t cursor = 1;
  char buffer[256];
  ReadCommandString(&cursor, buffer);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(cursor, 5u);
  cursor = 1;
  EXPECT_EQ(ReadCommandByte(&cursor), 3);
  EXPECT_EQ(cursor, 2u);
}

TEST_F(ScriptTest, ResultCommandsStoreIntoTheirVariable) {
  SetMoney(1234);
  Start("block 0\n RegisterNpc 7, 1, 0, \"n\", 0\n SetUnitPos 7, 3, -2, 1, 5\n"
        " GetUnitPos 7, v1, v2, v3, v4\n GetMoney v5\n"
        " RegisterNpc 9, 1, 2, \"x\", 3\n IsUnitRegistered 9, v6\n IsUnitRegistered 8, v7\n"
        " OpYield\n");
  Tick();
  EXPECT_EQ(ctx_.Variables[1], 3);
  EXPECT_EQ(ctx_.Variables[2], -2);
  EXPECT_EQ(ctx_.Variables[3], 1);
  EXPECT_EQ(ctx_.Variables[4], 5);
  EXPECT_EQ(ctx_.Variables[5], 1234);
  EXPECT_EQ(ctx_.Variables[6], 1);
  EXPECT_EQ(ctx_.Variables[7], 0);
}

TEST_F(ScriptTest, MoneyCommands) {
  struct Case {
    int32_t start, add, expected;
  };
  for (const Case& c : {Case{300, -500, 0}, Case{800, -500, 300}, Case{99999990, 50, 99999999}}) {
    SetMoney(c.start);
    Start("block 0\n AddMoney " + std::to_string(c.add) + "\n OpYield\n");
    Tick();
    EXPECT_EQ(GetMoney(), c.expected) << c.start << " " << c.add;
  }
  SetMoney(5);
  RunLines("SetMoney 100000000");
  EXPECT_EQ(GetMoney(), 5);  // refused
  RunLines("SetMoney 0");
  EXPECT_EQ(GetMoney(), 0);  // an empty purse is a value the gold may hold
}

TEST_F(ScriptTest, ShakeCommandsStartTheScreenShake) {
  ScreenShakeState = ScreenShakeRecord{};
  RunLines("ShakeScreenEx 3, 1, 2, 50");
  EXPECT_EQ(ScreenShakeState.mode, 3);
  EXPECT_EQ(ScreenShakeState.kind, 1);
  EXPECT_EQ(ScreenShakeState.speed, 2);
  EXPECT_EQ(ScreenShakeState.amplitude, 50);
  // The short form shakes at the full 100 percent.
  ScreenShakeState = ScreenShakeRecord{};
  RunLines("ShakeScreen 1, 2, 3");
  EXPECT_EQ((std::vector<int32_t>{ScreenShakeState.mode, ScreenShakeState.kind,
                                  ScreenShakeState.speed, ScreenShakeState.amplitude}),
            (std::vector<int32_t>{1, 2, 3, 100}));
  ScreenShakeState = ScreenShakeRecord{};
}

TEST_F(ScriptTest, GoToEndingStopsTheScriptAndRequestsTheEnding) {
  auto file = script_testing::Assemble("block 0\n GoToEnding\n SetGameVar 9, 1\n OpEnd\n");
  ASSERT_EQ(LoadScriptBytes(file, &EventContext), 1);
  ASSERT_EQ(StartScriptBlock(&EventContext, 0), 1);
  EXPECT_EQ(StepEventScript(), kScriptIdle);
  EXPECT_EQ(StepEventScript(), kScriptIdle);
  EXPECT_EQ(GameVariables[9], 0);
  EXPECT_EQ(TransferPending, 1u);
  EXPECT_EQ(TransferRequest.kind, 4);
  EXPECT_TRUE(EventContext.Code.empty());
}

TEST_F(ScriptTest, StoryVariableHelpers) {
  GameVariables[5] = 3;
  SetScriptGlobalStart(7, 12);
  EndingFlag = 1;
  CopyEndingFlagToScript();
  EXPECT_EQ(GameVariables[0], 7);
  EXPECT_EQ(GameVariables[1], 12);
  EXPECT_EQ(GameVariables[2], 1);
  ClearGameVariables();
  EXPECT_EQ(GameVariables[5], 0);
  EndingFlag = 0;
}

}  // namespace

// The names the command bodies are written with are the table's names at the table's opcodes.
TEST(ScriptOpTest, EachNameIsItsOpcodeInTheTable) {
  struct Case {
    ScriptOp op;
    int code;
    const char* name;
  };
  const Case cases[] = {
      {ScriptOp::OpEnd, 1, "OpEnd"},
      {ScriptOp::OpEval, 32, "OpEval"},
      {ScriptOp::OpLoadScript, 40, "OpLoadScript"},
      {ScriptOp::SetGameVar, 0x40, "SetGameVar"},
      {ScriptOp::ChangeMap, 0x43, "ChangeMap"},
      {ScriptOp::RefreshFieldView, 0x78, "RefreshFieldView"},
      {ScriptOp::AddChoice, 0x8D, "AddChoice"},
      {ScriptOp::GoToEnding, 0xD3, "GoToEnding"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.op), c.code) << c.name;
    EXPECT_EQ(GetScriptOpcodeInfo(static_cast<uint8_t>(c.op)).name, c.name);
    EXPECT_EQ(FindScriptOpcode(c.name), std::optional<uint8_t>(static_cast<uint8_t>(c.code)));
  }
}
