// Event triggers: areas, exits, doors, chests and talk boxes, the walk step's checks and the
// exit/door and chest sequences.
#include <functional>

#include "core/game_text.h"
#include "party/gold.h"
#include "party/items.h"
#include "tests/support/call_recorder.h"
#include "tests/world/unit_fixture.h"
#include "world/field_map_loader.h"
#include "world/field_objects.h"
#include "world/field_state.h"
#include "world/field_walk.h"
#include "world/map_file.h"
#include "world/message_window.h"

namespace {

using script_testing::Assemble;

class EventTriggersTest : public unit_testing::UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    // Label n sets story variable 9 to n.
    std::string source;
    for (int32_t label : {0, 5, 6, 7, 8, 9})
      source += "block " + std::to_string(label) + "\n SetGameVar 9, " + std::to_string(label) +
                "\n OpEnd\n";
    ASSERT_EQ(LoadScriptBytes(Assemble(source), &EventContext), 1);
    PutMember(0, 0, 0, 0, 0);  // body 8 x 4: half sizes 4 and 2
  }

  // Runs the event script a few ticks; the label that ran (0 for none), cleared for the next.
  int32_t RanLabel() {
    GameVariables[9] = -1;
    for (int32_t t = 0; t < 3; ++t) StepEventScript();
    const int32_t ran = GameVariables[9];
    GameVariables[9] = -1;
    return ran == -1 ? 0 : ran;
  }

  void Touch(int32_t x, int32_t y, int32_t z = 0, int32_t direction = 0) {
    FieldInputLock = 0;
    CheckTouchEvents(direction, x, y, z);
  }

  void Decide(bool pressed) { PadPressed.button[0] = pressed ? 1 : 0; }

  // Field mode steps the tint fade once a tick; here it is run to its end at once.
  static void FinishFade() {
    for (int32_t t = 0; t < 300 && IsFieldTintFading(); ++t) StepFieldTintFade();
    ASSERT_EQ(IsFieldTintFading(), 0);
  }

  // A map object record as {used, x, y, set, anime, mode}.
  static std::vector<int32_t> Object(int32_t record) {
    const MapObjectRecord& r = MapObject[static_cast<size_t>(record)];
    return {r.used, r.x, r.y, r.set, r.anime, r.mode};
  }
  static int32_t ObjectMode(int32_t record) { return MapObject[static_cast<size_t>(record)].mode; }

  // The field tint's fade under way as {red, green, blue, ticks}; ticks 0 when none runs.
  static std::vector<int32_t> FadeUnderWay() {
    return {FieldTint.target_red, FieldTint.target_green, FieldTint.target_blue, FieldTint.length};
  }

  // An empty 64 x 64 cell map, so that the collision layer can be written.
  static void OpenEmptyMap() {
    MapWidth = MapHeight = 64;
    FieldMap.tiles.assign(64 * 64, 0);
    FieldMap.objects.assign(64 * 64, 0);
    FieldMap.collision.assign(64 * 64, 0);
    FieldMap.events.assign(64 * 64, 0);
  }
  static void CloseMap() {
    FieldMap = FieldMapRecord{};
    MapWidth = MapHeight = 0;
  }
  static uint8_t CollisionAt(int32_t x, int32_t y) {
    return FieldMap.collision[static_cast<size_t>(y) * 64 + static_cast<size_t>(x)];
  }
};

TEST_F(EventTriggersTest, AreasStoreTheirBoxAndKindFourBlocksItsCells) {
  SetEventArea(3, 10, 12, 1, 14, 16, 2, 7, 0);
  const EventAreaEntry& a = EventArea[3];
  EXPECT_EQ((std::vector<int32_t>{a.x1, a.y1, a.z1, a.x2, a.y2, a.z2, a.label, a.kind}),
            (std::vector<int32_t>{10, 12, 16, 15, 17, 32, 7, 1}));

  // Kind 4 walls off the cells under its box (units 20-22 x 20-24: cells 10-11 x 10-12) and
  // clearing it opens them again.
  OpenEmptyMap();
  FieldMap.collision[static_cast<size_t>(30) * 64 + 30] = 5;  // another wall, left alone
  auto walled = [] {
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x)
        if (CollisionAt(x, y) == 255) cells.push_back({x, y});
    return cells;
  };
  SetEventArea(4, 20, 20, 0, 22, 24, 0, 8, 4);
  EXPECT_EQ(walled(), (std::vector<std::pair<int32_t, int32_t>>{
                          {10, 10}, {11, 10}, {10, 11}, {11, 11}, {10, 12}, {11, 12}}));
  ClearEventArea(4);
  EXPECT_TRUE(walled().empty());
  EXPECT_EQ(EventArea[4].kind, 0);
  SetEventArea(4, 20, 20, 0, 22, 24, 0, 8, 4);
  ClearEventArea(3);  // not kind 4: no cells change
  EXPECT_EQ(walled().size(), 6u);
  EXPECT_EQ(CollisionAt(30, 30), 5);
  CloseMap();

  // Numbers outside the tables change nothing.
  SetEventArea(64, 1, 1, 0, 2, 2, 0, 5, 1);
  SetEventArea(-1, 1, 1, 0, 2, 2, 0, 5, 1);
  ClearEventArea(64);
  SetMapExit(64, 1, 1, 0, 2, 2, 0, 3, 3, 0, 1, 0, 255);
  SetDoor(32, 1, 1, 0, 2, 2, 0, 0, 0, 0, 255);
  OpenDoorCmd(-1);
  CloseDoorCmd(40);
  for (const MapExitRecord& e : MapExit) EXPECT_EQ(e.active, 0);
  for (const MapObjectRecord& o : MapObject) EXPECT_EQ(o.used, 0);
}

TEST_F(EventTriggersTest, BoxesFireByTheirKind) {
  struct Case {
    int32_t kind, x, y, z, direction;
    bool decide;
    int32_t fires;
  };
  // Box (20, 20, 0)-(21, 21, 1) against a leader of half size 4 x 2.
  const Case cases[] = {
      {1, 20, 20, 0, 0, false, 1},  {1, 21, 21, 15, 0, false, 1},  // z / 8 = 1
      {1, 22, 20, 0, 0, false, 0},  {1, 20, 19, 0, 0, false, 0},
      {1, 20, 20, 16, 0, false, 0},  // band 2 is above the box
      {1, 20, 20, -7, 0, false, 1},  // z / 8 truncates toward zero
      {2, 20, 16, 0, 0, false, 1},   // the point ahead (20, 17) reaches y1 - hh - 1
      {2, 20, 15, 0, 0, false, 0},  {2, 20, 16, 0, 4, false, 0},  // facing away
      // Facing right: the point ahead must satisfy 15 <= fx and fx + 1 < 25.
      {2, 13, 20, 0, 6, false, 0},  {2, 14, 20, 0, 6, false, 1},
      {2, 22, 20, 0, 6, false, 1},  {2, 23, 20, 0, 6, false, 0},
      {4, 20, 16, 0, 0, false, 1},  {3, 20, 16, 0, 0, false, 0},
      {3, 20, 16, 0, 0, true, 1},   {5, 20, 20, 0, 0, true, 0},
      {0, 20, 20, 0, 0, true, 0},
  };
  for (const Case& c : cases) {
    Decide(c.decide);
    EXPECT_EQ(BoxesOverlap(c.direction, c.x, c.y, c.z, c.kind, 20, 20, 0, 21, 21, 1), c.fires)
        << "kind " << c.kind << " at " << c.x << "," << c.y << "," << c.z << " facing "
        << c.direction;
  }
}

TEST_F(EventTriggersTest, AnAreaStartsItsLabelOncePerEntry) {
  SetEventArea(0, 10, 10, 0, 10, 10, 0, 5, 1);  // (10-11, 10-11)
  SetEventArea(1, 12, 10, 0, 12, 10, 0, 5, 1);  // beside it, the same label
  SetEventArea(2, 30, 30, 0, 30, 30, 0, 6, 1);
  Touch(10, 10);
  EXPECT_EQ(FieldInputLock, 2);
  EXPECT_EQ(RanLabel(), 5);
  EXPECT_EQ(LastTouchLabel, 5u);
  Touch(11, 11);  // standing on
  EXPECT_EQ(FieldInputLock, 0);
  EXPECT_EQ(RanLabel(), 0);
  Touch(12, 10);  // the neighbour of the same label
  EXPECT_EQ(RanLabel(), 0);
  Touch(20, 20);  // outside every area re-arms it
  EXPECT_EQ(LastTouchLabel, 0u);
  EXPECT_EQ(RanLabel(), 0);
  Touch(10, 11);
  EXPECT_EQ(RanLabel(), 5);
  Touch(30, 31);
  EXPECT_EQ(RanLabel(), 6);

  // Of two overlapping areas the lower index wins.
  SetEventArea(9, 40, 40, 0, 45, 45, 0, 8, 1);
  SetEventArea(8, 40, 40, 0, 45, 45, 0, 7, 1);
  Touch(42, 42);
  EXPECT_EQ(RanLabel(), 7);

  // A kind-3 area fires only on the tick the decide button goes down while facing it.
  SetEventArea(10, 60, 60, 0, 60, 60, 0, 9, 3);
  Touch(60, 56);
  EXPECT_EQ(RanLabel(), 0);
  Decide(true);
  Touch(60, 56, 0, 4);  // facing away
  EXPECT_EQ(RanLabel(), 0);
  Touch(60, 56, 0, 0);
  EXPECT_EQ(RanLabel(), 9);
}

TEST_F(EventTriggersTest, AnExitWarpsThePartyUnderAFade) {
  PartyMember[0].direction = 2;
  SetMapExit(0, 10, 10, 0, 11, 11, 0, 41, 51, 3, 1, 0, 12);
  const MapExitRecord& e = MapExit[0];
  EXPECT_EQ((std::vector<int32_t>{e.dx, e.dy, e.dz, e.active}),
            (std::vector<int32_t>{40, 50, 2, 1}));
  Touch(11, 10);
  EXPECT_EQ(FieldInputLock, 1);
  EXPECT_EQ(DoorSequence.step, 1);

  testing_support::Calls().Clear();
  EXPECT_EQ(RunDoorSequence(), 0);
  EXPECT_EQ(FadeUnderWay(),
            (std::vector<int32_t>{0, 0, 0, 8}));
  ASSERT_EQ(IsFieldTintFading(), 1);  // the fade to black really runs
  EXPECT_EQ(RunDoorSequence(), 0);
  EXPECT_EQ(RunDoorSequence(), 0);
  EXPECT_EQ(testing_support::Calls().Count("JumpViewTo"), 0);  // still fading to black
  EXPECT_EQ(RunDoorSequence(), 0);
  EXPECT_EQ(testing_support::Calls().Count("JumpViewTo"), 0);  // the fade itself has not ended
  FinishFade();
  EXPECT_EQ(RunDoorSequence(), 0);
  EXPECT_EQ(testing_support::Calls().FindLast("JumpViewTo")->args, (std::vector<int32_t>{0, 0, 0, 2}));
  EXPECT_EQ(FadeUnderWay(),
            (std::vector<int32_t>{128, 128, 128, 8}));
  EXPECT_EQ(RunDoorSequence(), 0);
  EXPECT_EQ(testing_support::Calls().FindLast("JumpViewTo")->args,
            (std::vector<int32_t>{40 * 8, 50 * 8 - 2 * 8, 2 * 8, 2}));
  ASSERT_EQ(IsFieldTintFading(), 1);  // and so does the fade back in
  EXPECT_EQ(RunDoorSequence(), 0);
  EXPECT_EQ(FieldInputLock, 1);
  EXPECT_EQ(RunDoorSequence(), 0);  // fading back in
  FinishFade();
  EXPECT_EQ(RunDoorSequence(), 1);
  EXPECT_EQ(FieldInputLock, 0);
  EXPECT_EQ(DoorSequence.step, 0);
  EXPECT_EQ(RunDoorSequence(), 0);

  // An exit with a label gives control back without moving anyone.
  SetMapExit(1, 30, 30, 0, 31, 31, 0, 41, 51, 3, 1, 6, 255);
  Touch(30, 30);
  testing_support::Calls().Clear();
  int32_t finished = 0;
  for (int32_t t = 0; t < 5 && !finished; ++t) finished = RunDoorSequence();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(FieldInputLock, 0);
  EXPECT_EQ(testing_support::Calls().Count("JumpViewTo"), 0);
  EXPECT_EQ(FadeUnderWay(), (std::vector<int32_t>{128, 128, 128, 0}));  // no fade started
}

TEST_F(EventTriggersTest, DoorsOpenAndEitherWarpOrRunTheirLabel) {
  SetDoor(1, 20, 20, 0, 61, 70, 0, 5, 0, 1, 255);
  EXPECT_EQ(Object(257), (std::vector<int32_t>{1, 10, 10, 48, 5, 0}));
  const DoorEntryRecord& d = DoorEntry[1];
  EXPECT_EQ((std::vector<int32_t>{d.trigger, d.x1, d.y1, d.x2, d.y2, d.dx, d.dy, d.active}),
            (std::vector<int32_t>{2, 19, 18, 20, 19, 60, 70, 1}));

  // Not in front of it: the door is closed again.
  testing_support::Calls().Clear();
  SetMapObjectMode(257, 2);
  Touch(19, 10);
  EXPECT_EQ(ObjectMode(257), 0);
  Touch(19, 14);  // the point ahead (19, 15) is at the grown box's edge
  EXPECT_EQ(ObjectMode(257), 2);
  EXPECT_EQ(FieldInputLock, 1);
  EXPECT_EQ((std::vector<int32_t>{DoorSequence.door, DoorSequence.step, DoorSequence.index}),
            (std::vector<int32_t>{1, 1, 1}));
  RunDoorSequence();
  EXPECT_EQ(FadeUnderWay(),
            (std::vector<int32_t>{0, 0, 0, 10}));
  FinishFade();
  RunDoorSequence();
  EXPECT_EQ(FadeUnderWay(),
            (std::vector<int32_t>{128, 128, 128, 8}));
  RunDoorSequence();
  EXPECT_EQ(testing_support::Calls().FindLast("JumpViewTo")->args, (std::vector<int32_t>{480, 560, 0, 0}));
  FinishFade();
  EXPECT_EQ(RunDoorSequence(), 1);

  // With a label it opens, and the label runs where the party stands.
  SetDoor(2, 40, 40, 0, 60, 70, 0, 5, 9, 1, 30);
  testing_support::Calls().Clear();
  Touch(39, 33);  // nothing ahead yet
  EXPECT_EQ(RanLabel(), 0);
  Touch(39, 36);
  EXPECT_EQ(ObjectMode(258), 2);
  EXPECT_EQ(FieldInputLock, 2);
  EXPECT_EQ(DoorSequence.step, 0);
  EXPECT_EQ(RanLabel(), 9);
  EXPECT_EQ(testing_support::Calls().Count("JumpViewTo"), 0);

  CloseDoorCmd(2);
  EXPECT_EQ(ObjectMode(258), 0);
  OpenDoorCmd(2);
  EXPECT_EQ(ObjectMode(258), 2);
  CloseDoorCmd(2);
  EXPECT_EQ(ObjectMode(258), 0);
}

TEST_F(EventTriggersTest, AChestGivesItsContentOnceAndStaysOpen) {
  SetChest(3, 40, 40, 0, 12, 0);
  EXPECT_EQ(Object(256), (std::vector<int32_t>{1, 20, 20, 84, 0, kAnimeEndHold}));
  EXPECT_EQ(SprAnime[454].Used, 1);
  EXPECT_EQ(SprAnime[454].AnimeNo, 0);
  EXPECT_EQ(ChestCount, 1);

  Touch(39, 36);  // facing it, but no decide
  EXPECT_EQ(ChestSequence.step, 0);
  Decide(true);
  Touch(39, 36);
  EXPECT_EQ(Object(256), (std::vector<int32_t>{1, 20, 20, 84, 1, 2}));
  EXPECT_EQ(FieldInputLock, 1);
  EXPECT_EQ(ChestSequence.step, 1);

  EXPECT_EQ(RunChestSequence(), 0);
  EXPECT_EQ(CountItemInBag(0, 12), 1);
  EXPECT_EQ(PopupBox.active, 1);
  EXPECT_EQ(ChestOpenedFlags[3], 1);
  for (int32_t t = 1; t < 16; ++t) EXPECT_EQ(RunChestSequence(), 0);  // decide held: too soon
  EXPECT_EQ(PopupBox.active, 1);
  EXPECT_EQ(RunChestSequence(), 0);
  EXPECT_EQ(PopupBox.active, 0);
  testing_support::Calls().Clear();
  EXPECT_EQ(RunChestSequence(), 1);
  EXPECT_EQ(Object(256), (std::vector<int32_t>{1, 20, 20, 84, 1, 2}));  // taken: it stays open
  EXPECT_EQ(FieldInputLock, 0);

  // Set up again on the next visit it shows open and is empty.
  ClearEventTables();
  EXPECT_EQ(ChestCount, 0);
  SetChest(3, 40, 40, 0, 12, 0);
  EXPECT_EQ(Object(256), (std::vector<int32_t>{1, 20, 20, 84, 2, kAnimeEndHold}));
  EXPECT_EQ(SprAnime[454].AnimeNo, 2);
  Touch(39, 36);
  RunChestSequence();
  EXPECT_EQ(CountItemInBag(0, 12), 1);  // empty: nothing more
  EXPECT_EQ(std::string(PopupBox.text.data()), ToBig5("空了‧‧‧"));
}

TEST_F(EventTriggersTest, AChestThatCannotBeTakenClosesAgainAndGoldIsAdded) {
  SetChest(4, 40, 40, 0, 12, 0);
  AddItemToBag(0, 12, 99, 0);  // no room for another
  Decide(true);
  Touch(39, 36);
  for (int32_t t = 0; t < 17; ++t) RunChestSequence();
  EXPECT_EQ(ChestSequence.step, 2);
  testing_support::Calls().Clear();
  EXPECT_EQ(RunChestSequence(), 1);
  EXPECT_EQ(ChestOpenedFlags[4], 0);
  EXPECT_EQ(Object(256), (std::vector<int32_t>{1, 20, 20, 84, 0, 3}));
  uint16_t flags = 0;
  SPR_GetSpriteAnimeFlags(454, &flags);
  EXPECT_EQ(flags, 3);
  EXPECT_EQ(SprAnime[454].AnimeNo, 0);

  RemoveItemFromBag(0, 12, 99, 0);  // room in the bag now: it can be tried again
  Touch(39, 36);
  RunChestSequence();
  EXPECT_EQ(ChestOpenedFlags[4], 1);

  SetMoney(100);
  SetChest(5, 80, 80, 0, -1, 500);
  Touch(79, 76);
  EXPECT_EQ(ChestSequence.chest, 1);
  RunChestSequence();
  EXPECT_EQ(PopupBox.active, 1);
  EXPECT_EQ(GetMoney(), 600);
  EXPECT_EQ(ChestOpenedFlags[5], 1);
}

TEST_F(EventTriggersTest, ChestsBeyondTheTablesAreNotPlaced) {
  SetChest(300, 40, 40, 0, 12, 0);  // no such opened flag
  SetChest(-1, 40, 40, 0, 12, 0);
  EXPECT_EQ(ChestCount, 0);
  for (int32_t n = 0; n < 32; ++n) SetChest(n, 4 * n, 10, 0, 1, 0);
  const auto before = MapObject;
  SetChest(40, 200, 10, 0, 1, 0);
  EXPECT_EQ(ChestCount, 32);
  for (size_t r = 0; r < MapObject.size(); ++r) EXPECT_EQ(MapObject[r].x, before[r].x) << r;
  EXPECT_EQ(SprAnime[454 + 32].Used, 0);
}

TEST_F(EventTriggersTest, TalkBoxesMatchInFrontOrAroundTheNpc) {
  RegisterNpc(3, 0, 0, "n", 0);
  SetUnitPos(3, 20 * 8, 20 * 8, 0, 6);
  UnitMove[8].kind = 5;
  UnitMove[8].speed = 2;
  SetNpcTalkBox(3, 7, 0, 0, 0);
  EXPECT_EQ(NpcTalkBox[0].active, 1u);

  CheckDecideEvents(0, 20, 16, 0);  // in front, no decide
  EXPECT_EQ(FieldInputLock, 0);
  Decide(true);
  CheckDecideEvents(0, 20, 15, 0);  // one step short
  EXPECT_EQ(FieldInputLock, 0);
  CheckDecideEvents(0, 20, 16, 72);  // too far above
  EXPECT_EQ(FieldInputLock, 0);
  CheckDecideEvents(0, 20, 16, 71);
  EXPECT_EQ(FieldInputLock, 2);
  EXPECT_EQ(TalkTurnPending, 1u);
  EXPECT_EQ(TalkTurnObject, 8u);
  EXPECT_EQ(UnitMove[8].kind, 0);  // stopped, its order saved
  EXPECT_EQ(UnitMove[8].saved_kind, 5);
  EXPECT_EQ(UnitMove[8].saved_direction, 6);
  EXPECT_EQ(PartyMember[8].direction, 4);  // turned up toward the leader
  EXPECT_EQ(RanLabel(), 7);

  // A no-turn NPC is spoken to where it stands, facing as it was.
  FieldInputLock = 0;
  TalkTurnPending = 0;
  SetNpcNoTurn(3, 1);
  PartyMember[8].direction = 6;
  CheckDecideEvents(6, 16, 20, 0);
  EXPECT_EQ(PartyMember[8].direction, 6);
  EXPECT_EQ(RanLabel(), 7);

  // An explicit box matches around the NPC without the button, and turns nobody.
  Decide(false);
  FieldInputLock = 0;
  TalkTurnPending = 0;
  SetNpcTalkBox(3, 8, 1, 2, 2);  // grown by (8 + 2, 4 + 2)
  CheckDecideEvents(0, 10, 20, 0);
  EXPECT_EQ(FieldInputLock, 0);
  CheckDecideEvents(0, 11, 25, 0);
  EXPECT_EQ(FieldInputLock, 2);
  EXPECT_EQ(TalkTurnPending, 0u);
  EXPECT_EQ(RanLabel(), 8);

  // A hidden NPC or a cleared box is not spoken to; label 0 only locks.
  FieldInputLock = 0;
  PartyMember[8].used = 0;
  CheckDecideEvents(0, 20, 20, 0);
  EXPECT_EQ(FieldInputLock, 0);
  PartyMember[8].used = 1;
  ClearNpcTalkBox(3);
  CheckDecideEvents(0, 20, 20, 0);
  EXPECT_EQ(FieldInputLock, 0);
  SetNpcTalkBox(3, 0, 1, 2, 2);
  CheckDecideEvents(0, 20, 20, 0);
  EXPECT_EQ(FieldInputLock, 2);
  EXPECT_EQ(RanLabel(), 0);

  // Talk boxes belong to NPC units only.
  PutMember(1, 1, 1, 5, 5);
  RegisterPc(126, 1, 1, "pc", 1);
  SetNpcTalkBox(126, 9, 0, 0, 0);
  EXPECT_EQ(NpcTalkBox[1].active, 0u);
}

TEST_F(EventTriggersTest, TriggerBoxesAheadAreObstacles) {
  struct Case {
    const char* what;
    std::function<void()> place;
    int32_t blocks;
  };
  const Case cases[] = {
      {"area kind 1", [] { SetEventArea(0, 20, 20, 0, 20, 20, 0, 5, 1); }, 0},
      {"area kind 2", [] { SetEventArea(0, 20, 20, 0, 20, 20, 0, 5, 2); }, 1},
      {"area kind 3", [] { SetEventArea(0, 20, 20, 0, 20, 20, 0, 5, 3); }, 1},
      {"exit trigger 1", [] { SetMapExit(0, 20, 20, 0, 21, 21, 0, 0, 0, 0, 1, 0, 255); }, 0},
      {"exit trigger 4", [] { SetMapExit(0, 20, 20, 0, 21, 21, 0, 0, 0, 0, 4, 0, 255); }, 1},
      {"door", [] { SetDoor(0, 21, 22, 0, 0, 0, 0, 0, 0, 0, 255); }, 1},
      {"chest", [] { SetChest(0, 22, 20, 0, 1, 0); }, 1},
  };
  for (const Case& c : cases) {
    ClearEventTables();
    c.place();
    EXPECT_EQ(CheckTalkTarget(0, 20, 16, 0), c.blocks) << c.what;
    EXPECT_EQ(CheckTalkTarget(4, 20, 16, 0), 0) << c.what << " behind";
  }
}

TEST_F(EventTriggersTest, ClearingTheTablesEmptiesEveryTrigger) {
  RegisterNpc(3, 0, 0, "n", 0);
  SetEventArea(0, 1, 1, 0, 2, 2, 0, 5, 1);
  SetMapExit(0, 1, 1, 0, 2, 2, 0, 3, 3, 0, 1, 0, 255);
  SetDoor(0, 1, 1, 0, 2, 2, 0, 0, 0, 0, 255);
  SetChest(7, 1, 1, 0, 1, 0);
  SetNpcTalkBox(3, 5, 0, 0, 0);
  ChestOpenedFlags[7] = 1;
  ClearEventTables();
  EXPECT_EQ(EventArea[0].kind, 0);
  EXPECT_EQ(MapExit[0].active, 0);
  EXPECT_EQ(DoorEntry[0].active, 0);
  EXPECT_EQ(ChestEntry[0].active, 0);
  EXPECT_EQ(ChestCount, 0);
  EXPECT_EQ(NpcTalkBox[0].active, 0u);
  EXPECT_EQ(NpcSlotUsed[0], 0);
  EXPECT_EQ(ChestOpenedFlags[7], 1);  // opened chests outlive the map
  EXPECT_EQ(CheckTalkTarget(0, 1, 0, 0), 0);
}

}  // namespace

namespace {

// A map script sets its NPC and triggers up in block 0; walking and talking then start the
// labels through the one event context.
TEST_F(EventTriggersTest, AMapScriptsTriggersStartItsLabels) {
  ASSERT_EQ(LoadScriptBytes(Assemble("block 0\n RegisterNpc 3, 1, 0, \"n\", 0\n"
                                     " SetUnitPos 3, 20, 20, 0, 6\n SetNpcTalkBox 3, 7\n"
                                     " SetEventArea 0, 10, 10, 0, 10, 10, 0, 5, 1\n OpEnd\n"
                                     "block 5\n SetGameVar 9, 5\n OpEnd\n"
                                     "block 7\n SetGameVar 9, 7\n SetUnitPose 3, 6\n OpEnd\n"),
                            &EventContext),
            1);
  RunEventLabel(0);
  for (int32_t t = 0; t < 3; ++t) StepEventScript();
  ASSERT_EQ(IsUnitRegistered(3), 1);
  EXPECT_EQ(PartyMember[8].x, 20);
  EXPECT_EQ(NpcTalkBox[0].label, 7u);
  EXPECT_EQ(IsUnitRegistered(125), 1);  // the leader, registered by the event start

  Decide(true);
  CheckDecideEvents(0, 20, 16, 0);
  EXPECT_EQ(FieldInputLock, 2);
  EXPECT_EQ(RanLabel(), 7);
  EXPECT_EQ(PartyMember[8].action, 6);
  EXPECT_EQ(PartyMember[8].direction, 4);

  Decide(false);
  Touch(10, 11);
  EXPECT_EQ(RanLabel(), 5);
  EXPECT_EQ(IsUnitRegistered(3), 1);  // only the start of block 0 releases the script's units
}

TEST_F(EventTriggersTest, TheEventLayerIsReadOverAUnitBoxRowByRow) {
  EXPECT_EQ(GetEventAt(0, 0, 4, 4), 0);  // no map loaded
  OpenEmptyMap();
  auto put = [](int32_t cx, int32_t cy, uint16_t word) {
    FieldMap.events[static_cast<size_t>(cy) * 64 + static_cast<size_t>(cx)] = word;
  };
  put(5, 3, 32);
  put(7, 3, 7);
  put(6, 4, 2);
  put(63, 63, 9);
  struct Case {
    int32_t x, y, w, h;
    uint16_t want;
  };
  const Case cases[] = {
      {10, 6, 1, 1, 32},   // units 10-11 x 6-7 are cell (5, 3)
      {11, 7, 1, 1, 32},
      {12, 6, 1, 1, 0},    // cell (6, 3) is empty
      {12, 6, 4, 4, 7},    // row 6 first: (7, 3) before (6, 4)
      {12, 8, 4, 1, 2},
      {-4, -4, 16, 14, 32},  // the part outside the map is skipped
      {126, 126, 10, 10, 9},
      {128, 0, 4, 4, 0},   // wholly off the map
      {10, 6, 0, 5, 0},    // an empty box
      {2147483640, 2147483640, 100, 100, 0},  // far ends do not wrap
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetEventAt(c.x, c.y, c.w, c.h), c.want) << c.x << "," << c.y;
  // Units become cells by truncating division: unit -1 is in cell 0, unit -2 in cell -1, which
  // is off the map.
  put(0, 0, 5);
  const Case edge[] = {
      {-1, -1, 1, 1, 5}, {-1, 0, 1, 1, 5}, {0, -1, 1, 1, 5},  {-2, 0, 1, 1, 0},
      {0, -2, 1, 1, 0},  {-2, -2, 1, 1, 0}, {-3, -3, 2, 2, 0}, {-3, -3, 3, 3, 5},
  };
  for (const Case& c : edge)
    EXPECT_EQ(GetEventAt(c.x, c.y, c.w, c.h), c.want) << c.x << "," << c.y;
  CloseMap();
}

}  // namespace
