#include "world/unit_movement.h"

#include <gtest/gtest.h>

#include <string>

#include "core/random.h"
#include "party/party_member.h"
#include "party/party_sprites.h"
#include "tests/support/call_recorder.h"
#include "world/event_host.h"
#include "world/field_map_loader.h"
#include "world/field_walk.h"
#include "world/map_file.h"
#include "world/unit_registry.h"

namespace {

constexpr int32_t kNpc = 8;  // the object of NPC slot 0

class UnitMovementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEventRuntime();
    testing_support::Calls().Clear();
    ClearPartyMembers();
    ClearUnitMoves();
    FieldParty.fill(FieldPartyEntry{0, 0, 0});
    MapWidth = 40;
    MapHeight = 30;
    ClearWalls();
    for (int32_t o = 0; o < kPartyMemberCount; ++o) {
      PartyMember[o].box_width = 6;
      PartyMember[o].box_depth = 4;
    }
    Place(kNpc, 80, 80);
    PartyMember[kNpc].used = 1;
    NpcSlotUsed[0] = 1;
  }
  void TearDown() override {
    FieldMap = FieldMapRecord{};
    MapWidth = MapHeight = 0;
  }
  // An open field map of 40x30 cells.
  static void ClearWalls() {
    FieldMap.tiles.assign(40 * 30, 0);
    FieldMap.objects.assign(40 * 30, 0);
    FieldMap.collision.assign(40 * 30, 0);
    FieldMap.events.assign(40 * 30, 0);
  }
  // Walls the cell holding unit position (u, v) for every height.
  static void SetWall(int32_t u, int32_t v) {
    FieldMap.collision[static_cast<size_t>(v >> 1) * 40 + static_cast<size_t>(u >> 1)] = 0x1F;
  }
  static void Place(int32_t object, int32_t px, int32_t py, int32_t z = 0, int32_t d = 0) {
    SetObjectPos(object, px, py, z, d);
  }
  static std::array<int32_t, 4> Pos(int32_t object) {
    std::array<int32_t, 4> p{};
    GetObjectPos(object, &p[0], &p[1], &p[2], &p[3]);
    return p;
  }
  static void Steps(int32_t object, int32_t n, int32_t running = 0) {
    for (int32_t i = 0; i < n; ++i) UnitMoveStep(object, running);
  }
  // Ticks until the order ends (at most limit); the ticks taken, or -1.
  static int32_t TicksToFinish(int32_t object, int32_t limit = 200) {
    for (int32_t t = 1; t <= limit; ++t) {
      UnitMoveStep(object, 0);
      if (!IsUnitMoving(object)) return t;
    }
    return -1;
  }
};

TEST_F(UnitMovementTest, PixelPositionsSplitIntoUnitsAndFineOffsets) {
  struct Case {
    int32_t pixel, unit, fine;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{13, 1, 5}, Case{8, 1, 0}, Case{-3, -1, 5},
                        Case{-8, -1, 0}, Case{-9, -2, 7}}) {
    Place(0, c.pixel, c.pixel + 16, 5, 3);
    EXPECT_EQ(PartyMember[0].x, c.unit) << c.pixel;
    EXPECT_EQ(PartyMember[0].fine_x, c.fine) << c.pixel;
    EXPECT_EQ(PartyMember[0].y, c.unit + 2) << c.pixel;
    EXPECT_EQ(Pos(0), (std::array<int32_t, 4>{c.pixel, c.pixel + 16, 5, 3})) << c.pixel;
  }
}

TEST_F(UnitMovementTest, OrderSpeedsPassTheFilter) {
  struct Case {
    int32_t kind, speed, stored;
  };
  const Case cases[] = {{2, 3, 8},   {2, 16, 16}, {2, 0, 0},  {2, 1, 1},   {2, 2, 2},
                        {2, 4, 4},   {2, 24, 24}, {2, 5, 8},  {2, -8, 8},  {4, 12, 8},
                        {8, 3, 3},   {8, 0, 0}};
  for (const Case& c : cases) {
    StartUnitMove(kNpc, 0, 0, 0, c.kind, 0, c.speed, nullptr);
    EXPECT_EQ(UnitMove[kNpc].speed, c.stored) << c.kind << " " << c.speed;
  }
  struct RandomCase {
    int32_t speed, stored;
  };
  for (const RandomCase& c : {RandomCase{1, 1}, RandomCase{16, 16}, RandomCase{8, 8},
                              RandomCase{24, 8}, RandomCase{3, 8}, RandomCase{0, 8}}) {
    SetUnitRandomWalk(kNpc, 2, 0, -1, -1, -1, -1, c.speed);
    EXPECT_EQ(UnitMove[kNpc].speed, c.stored) << c.speed;
  }
  // -1 bounds cover the whole field map.
  EXPECT_EQ(UnitMove[kNpc].area_x0, 0);
  EXPECT_EQ(UnitMove[kNpc].area_y0, 0);
  EXPECT_EQ(UnitMove[kNpc].area_x1, 80);
  EXPECT_EQ(UnitMove[kNpc].area_y1, 60);
}

TEST_F(UnitMovementTest, WalkTurnsTowardItsTargetAndGlideKeepsTheFacing) {
  StartUnitMove(kNpc, 90, 76, 0, kMoveWalk, 0, 4, nullptr);
  UnitMoveStep(kNpc, 0);
  EXPECT_EQ(Pos(kNpc), (std::array<int32_t, 4>{84, 76, 0, 5}));  // up-right
  EXPECT_EQ(PartyMember[kNpc].action, kActionWalk);
  UnitMoveStep(kNpc, 0);
  EXPECT_EQ(Pos(kNpc), (std::array<int32_t, 4>{88, 76, 0, 6}));  // right only
  UnitMoveStep(kNpc, 0);
  EXPECT_EQ(Pos(kNpc), (std::array<int32_t, 4>{90, 76, 0, 6}));  // never past the target
  EXPECT_FALSE(IsUnitMoving(kNpc));
  EXPECT_EQ(PartyMember[kNpc].action, kActionIdle);

  // A fast walk runs; height counts towards the end.
  StartUnitMove(kNpc, 90, 100, 16, kMoveWalk, 0, 16, nullptr);
  UnitMoveStep(kNpc, 0);
  EXPECT_EQ(PartyMember[kNpc].action, kActionRun);
  EXPECT_EQ(Pos(kNpc), (std::array<int32_t, 4>{90, 92, 16, 0}));
  EXPECT_EQ(TicksToFinish(kNpc), 1);

  PartyMember[kNpc].action = kActionExtraSet;
  PartyMember[kNpc].direction = 3;
  StartUnitMove(kNpc, 70, 100, 0, kMoveGlide, 0, 0, nullptr);
  EXPECT_EQ(TicksToFinish(kNpc), 20);  // speed 0 glides one pixel a tick
  EXPECT_EQ(Pos(kNpc), (std::array<int32_t, 4>{70, 100, 0, 3}));
  EXPECT_EQ(PartyMember[kNpc].action, kActionExtraSet);  // a glide does not touch the pose

  // A target beyond what a position can hold is brought within reach, so the walk still ends.
  Place(kNpc, 32767 * 8 - 16, 0);
  StartUnitMove(kNpc, 2000000000, 0, 100000, kMoveGlide, 0, 4096, nullptr);
  EXPECT_EQ(TicksToFinish(kNpc), 8);  // the height, 4096 a tick
  EXPECT_EQ(Pos(kNpc)[0], 32767 * 8 + 7);
  EXPECT_EQ(Pos(kNpc)[2], 32767);
}

TEST_F(UnitMovementTest, OneStepAtEachSpeed) {
  UnitMove[kNpc].speed = 2;
  for (int32_t t = 0; t < 3; ++t) EXPECT_EQ(MoveOneStep(kNpc, 6, 0), 0);
  EXPECT_EQ(MoveOneStep(kNpc, 6, 0), 1);
  EXPECT_EQ(Pos(kNpc)[0], 88);

  UnitMove[kNpc].speed = 16;  // two units per counted step
  EXPECT_EQ(MoveOneStep(kNpc, 0, 0), 1);
  EXPECT_EQ(Pos(kNpc)[1], 96);
  EXPECT_EQ(PartyMember[kNpc].action, kActionWalk);  // each shift is 8 pixels

  UnitMove[kNpc].speed = 0;  // turns without moving
  EXPECT_EQ(MoveOneStep(kNpc, 2, 0), 1);
  EXPECT_EQ(Pos(kNpc), (std::array<int32_t, 4>{88, 96, 0, 2}));
  EXPECT_EQ(MoveOneStep(kNpc, -1, 0), 1);
}

TEST_F(UnitMovementTest, AWallIsCountedAndAUnitIsWaitedFor) {
  // A wall right of the NPC's box: the step counts as done at once, the NPC stays.
  SetWall(PartyMember[kNpc].x + 1 - 3 + 2 + 5, PartyMember[kNpc].y);
  UnitMove[kNpc].speed = 4;
  EXPECT_EQ(MoveOneStep(kNpc, 6, 0), 1);
  EXPECT_EQ(Pos(kNpc)[0], 80);
  // During an event script nothing blocks.
  EXPECT_EQ(MoveOneStep(kNpc, 6, 1), 0);
  EXPECT_EQ(Pos(kNpc)[0], 84);
  ClearWalls();

  // A second NPC just below: the walker snaps to whole units and waits.
  Place(kNpc + 1, 84, 112);
  PartyMember[kNpc + 1].used = 1;
  NpcSlotUsed[1] = 1;
  UnitMove[kNpc].progress = 4;
  PartyMember[kNpc].fine_y = 3;
  EXPECT_EQ(MoveOneStep(kNpc, 0, 0), 0);
  EXPECT_EQ(PartyMember[kNpc].fine_x, 0);
  EXPECT_EQ(PartyMember[kNpc].fine_y, 0);
  EXPECT_EQ(UnitMove[kNpc].progress, 0);
  EXPECT_EQ(Pos(kNpc)[1], 80);
  // Once the way is free the walk goes on.
  NpcSlotUsed[1] = 0;
  EXPECT_EQ(MoveOneStep(kNpc, 0, 0), 0);
  EXPECT_EQ(Pos(kNpc)[1], 84);
}

TEST_F(UnitMovementTest, MiniScriptWalksItsEntriesInTurn) {
  char text[] = "D3,L2";
  StartUnitMove(kNpc, 0, 0, 0, kMoveScriptOnce, 0, 2, text);
  Steps(kNpc, 12);
  EXPECT_EQ(Pos(kNpc), (std::array<int32_t, 4>{80, 104, 0, 0}));
  EXPECT_TRUE(IsUnitMoving(kNpc));
  Steps(kNpc, 7);
  EXPECT_TRUE(IsUnitMoving(kNpc));
  Steps(kNpc, 1);
  EXPECT_EQ(Pos(kNpc), (std::array<int32_t, 4>{64, 104, 0, 2}));
  EXPECT_FALSE(IsUnitMoving(kNpc));
  EXPECT_EQ(PartyMember[kNpc].action, kActionIdle);

  // Repeated: back to the first entry.
  StartUnitMove(kNpc, 0, 0, 0, kMoveScriptLoop, 0, 2, text);
  Steps(kNpc, 21);
  EXPECT_EQ(UnitMove[kNpc].kind, kMoveScriptLoop);
  EXPECT_EQ(Pos(kNpc), (std::array<int32_t, 4>{48, 130, 0, 0}));
  EXPECT_FALSE(IsUnitMoving(kNpc));  // kind 5 is not waited for
}

TEST_F(UnitMovementTest, MiniScriptTurnsWaitsAndChangesSpeed) {
  StartUnitMove(kNpc, 0, 0, 0, kMoveScriptOnce, 0, 8, "U0");
  UnitMoveStep(kNpc, 0);
  EXPECT_EQ(PartyMember[kNpc].direction, 4);
  EXPECT_EQ(PartyMember[kNpc].action, kActionIdle);
  EXPECT_TRUE(IsUnitMoving(kNpc));
  UnitMoveStep(kNpc, 0);  // 16 / 8 = 2 ticks
  EXPECT_FALSE(IsUnitMoving(kNpc));
  EXPECT_EQ(Pos(kNpc)[1], 80);

  StartUnitMove(kNpc, 0, 0, 0, kMoveScriptOnce, 0, 8, "S4,R2");
  UnitMoveStep(kNpc, 0);
  EXPECT_EQ(UnitMove[kNpc].speed, 4);
  EXPECT_EQ(Pos(kNpc)[0], 80);
  EXPECT_EQ(TicksToFinish(kNpc), 4);
  EXPECT_EQ(Pos(kNpc)[0], 96);

  // A wait entry counts ticks.
  StartUnitMove(kNpc, 0, 0, 0, kMoveScriptOnce, 0, 8, "W5");
  EXPECT_EQ(TicksToFinish(kNpc), 5);
  EXPECT_EQ(Pos(kNpc)[0], 96);

  // After a slow odd speed leaves a part step behind (9 pixels for a step at speed 3), a fast
  // entry still ends, with a whole fast step.
  StartUnitMove(kNpc, 0, 0, 0, kMoveScriptOnce, 0, 8, "S3,R1,S16,R1");
  EXPECT_EQ(TicksToFinish(kNpc), 6);
  EXPECT_EQ(Pos(kNpc)[0], 96 + 9 + 16);
}

TEST_F(UnitMovementTest, MalformedEntriesStallAndEmptyTextsEnd) {
  for (const char* text : {"D", "D1234,R1", "R1,X", "R1,LQ"}) {
    StartUnitMove(kNpc, 0, 0, 0, kMoveScriptOnce, 0, 8, text);
    const auto before = Pos(kNpc);
    Steps(kNpc, 30);
    EXPECT_TRUE(IsUnitMoving(kNpc)) << text;
    const int32_t stalled_at = UnitMove[kNpc].script_pos;
    Steps(kNpc, 3);
    EXPECT_EQ(UnitMove[kNpc].script_pos, stalled_at) << text;
    EXPECT_LE(std::abs(Pos(kNpc)[0] - before[0]), 8) << text;
  }
  StartUnitMove(kNpc, 0, 0, 0, kMoveScriptOnce, 0, 8, "");
  EXPECT_EQ(TicksToFinish(kNpc), 1);
}

TEST_F(UnitMovementTest, ScriptKindsAndEventScripts) {
  struct Case {
    int16_t kind;
    bool runs_during_event;
    bool waited;
  };
  for (const Case& c : {Case{kMoveScriptOnce, false, true}, Case{kMoveScriptLoop, false, false},
                        Case{kMoveScriptOnceEvent, true, true},
                        Case{kMoveScriptLoopEvent, true, true}}) {
    Place(kNpc, 80, 80);
    StartUnitMove(kNpc, 0, 0, 0, c.kind, 0, 8, "R9");
    UnitMoveStep(kNpc, 1);
    EXPECT_EQ(Pos(kNpc)[0], c.runs_during_event ? 88 : 80) << c.kind;
    EXPECT_EQ(IsUnitMoving(kNpc), c.waited) << c.kind;
  }
  // An event's kind-6 walk ignores the walls.
  SetWall(PartyMember[kNpc].x + 5, PartyMember[kNpc].y);
  Place(kNpc, 80, 80);
  StartUnitMove(kNpc, 0, 0, 0, kMoveScriptOnceEvent, 0, 8, "R1");
  UnitMoveStep(kNpc, 1);
  EXPECT_EQ(Pos(kNpc)[0], 88);
}

TEST_F(UnitMovementTest, AJumpRisesAndLandsOnItsTarget) {
  StartUnitMove(kNpc, 120, 80, 0, kMoveJump, 2, 10, nullptr);
  UnitMoveStep(kNpc, 0);
  EXPECT_EQ(Pos(kNpc)[2], 10);
  EXPECT_EQ(Pos(kNpc)[0], 84);
  int32_t highest = 10;
  for (int32_t t = 1; t < 10; ++t) {
    UnitMoveStep(kNpc, 0);
    highest = std::max(highest, Pos(kNpc)[2]);
    EXPECT_TRUE(IsUnitMoving(kNpc));
  }
  EXPECT_GT(highest, 10);
  UnitMoveStep(kNpc, 0);
  EXPECT_FALSE(IsUnitMoving(kNpc));
  EXPECT_EQ(Pos(kNpc), (std::array<int32_t, 4>{120, 80, 0, 0}));
}

TEST_F(UnitMovementTest, TurnsTakeTheShortWay) {
  struct Case {
    int32_t from, to;
    std::vector<int32_t> path;
  };
  const Case cases[] = {{0, 0, {0}},         {0, 2, {1, 2}},     {0, 4, {7, 6, 5, 4}},
                        {6, 1, {7, 0, 1}},   {1, 6, {0, 7, 6}},  {3, 0, {2, 1, 0}}};
  for (const Case& c : cases) {
    PartyMember[kNpc].direction = static_cast<int16_t>(c.from);
    SetUnitTurn(kNpc, c.to);
    for (size_t i = 0; i < c.path.size(); ++i) {
      UnitMoveStep(kNpc, 0);
      EXPECT_EQ(PartyMember[kNpc].direction, c.path[i]) << c.from << "->" << c.to;
      EXPECT_EQ(IsUnitMoving(kNpc), i + 1 < c.path.size()) << c.from << "->" << c.to;
    }
  }
  // A facing that is no direction gives no order.
  ClearUnitMove(kNpc);
  SetUnitTurn(kNpc, 13);
  EXPECT_EQ(UnitMove[kNpc].kind, kMoveNone);
}

TEST_F(UnitMovementTest, FadesRemoveOrKeepTheObject) {
  for (int32_t keep : {0, 1}) {
    PartyMember[kNpc].used = 1;
    SetMonsterShadow(0, 0);
    SetUnitFade(kNpc, 16, keep);
    Steps(kNpc, 15);
    EXPECT_TRUE(IsUnitMoving(kNpc));
    EXPECT_EQ(UnitMove[kNpc].step_count, 15);
    UnitMoveStep(kNpc, 0);
    EXPECT_FALSE(IsUnitMoving(kNpc));
    EXPECT_EQ(PartyMember[kNpc].used, keep);
    EXPECT_EQ(IsMonsterShadowShown(0), 1);
  }
  PartyMember[kNpc].used = 1;
  SetUnitFade(kNpc, 0, 0);
  EXPECT_EQ(TicksToFinish(kNpc), 1);
}

// A side is only chosen while the area allows it; a leg once begun is walked to its end, so the
// walker may leave the area by up to one leg.
TEST_F(UnitMovementTest, RandomWalkStaysNearItsArea) {
  GameSrand(7);
  const int32_t x0 = PartyMember[kNpc].x - 2, y0 = PartyMember[kNpc].y - 2;
  SetUnitRandomWalk(kNpc, 2, 3, x0, y0, x0 + 4, y0 + 4, 4);
  int32_t moved = 0;
  auto last = Pos(kNpc);
  for (int32_t t = 0; t < 400; ++t) {
    UnitMoveStep(kNpc, 0);
    const PartyMemberRecord& r = PartyMember[kNpc];
    EXPECT_GE(r.x, x0 - 1);
    EXPECT_LE(r.x, x0 + 4 + 1 + 2);
    EXPECT_GE(r.y, y0 - 1);
    EXPECT_LE(r.y, y0 + 4 + 1 + 2);
    if (Pos(kNpc) != last) ++moved;
    last = Pos(kNpc);
  }
  EXPECT_GT(moved, 40);
  EXPECT_FALSE(IsUnitMoving(kNpc));

  // Walled in on every side: nothing happens.
  const int32_t x = PartyMember[kNpc].x, y = PartyMember[kNpc].y;
  for (int32_t u = x - 6; u <= x + 6; ++u)
    for (int32_t v = y - 6; v <= y + 6; ++v)
      if (std::abs(u - x - 2) > 2 || std::abs(v - y - 2) > 1) SetWall(u, v);
  const auto walled = Pos(kNpc);
  const int16_t counter = UnitMove[kNpc].work_b;
  Steps(kNpc, 10);
  EXPECT_EQ(Pos(kNpc), walled);
  EXPECT_EQ(UnitMove[kNpc].work_b, counter);
}

TEST_F(UnitMovementTest, TalkingSuspendsAndResumesTheOrder) {
  SetUnitRandomWalk(kNpc, 2, 0, -1, -1, -1, -1, 4);
  PartyMember[kNpc].direction = 6;
  PartyMember[kNpc].action = kActionWalk;
  SuspendUnitMove(kNpc);
  EXPECT_EQ(UnitMove[kNpc].kind, kMoveNone);
  EXPECT_EQ(PartyMember[kNpc].action, kActionIdle);
  PartyMember[kNpc].direction = 2;  // turned toward the speaker
  ResumeUnitMove(kNpc);
  EXPECT_EQ(UnitMove[kNpc].kind, kMoveRandom);
  EXPECT_EQ(UnitMove[kNpc].speed, 4);
  EXPECT_EQ(PartyMember[kNpc].direction, 6);
}

TEST_F(UnitMovementTest, CommandsReachTheUnitsObject) {
  NpcSlotUsed[0] = 0;
  RegisterNpc(3, 1, 1, "n", 3);  // slot 0, object 8
  char text[] = "r1";
  SetUnitMove(3, 0, 0, 0, kMoveScriptLoopEvent, 8, text);
  EXPECT_EQ(std::string(UnitMove[kNpc].script.data()), "R1");
  EXPECT_EQ(WaitUnitMove(3), 1);  // kind 7 is waited for for ever
  SetUnitMove(3, 0, 0, 0, kMoveScriptLoop, 8, nullptr);
  EXPECT_EQ(WaitUnitMove(3), 0);
  SetUnitJump(3, 8, 16, 24, 3, 7);
  EXPECT_EQ(UnitMove[kNpc].kind, kMoveJump);
  EXPECT_EQ(UnitMove[kNpc].param, 3);
  EXPECT_EQ(UnitMove[kNpc].speed, 7);
  SetUnitDir(3, 4);
  EXPECT_EQ(UnitMove[kNpc].kind, kMoveTurn);
  SetUnitRandom(3, 2, 3, -1, -1, -1, -1, 3);
  EXPECT_EQ(UnitMove[kNpc].kind, kMoveRandom);
  EXPECT_EQ(UnitMove[kNpc].speed, 8);
  SetUnitDel(3, 12, 0);
  EXPECT_EQ(UnitMove[kNpc].kind, kMoveFade);
  EXPECT_EQ(WaitUnitMove(3), 1);

  // A free unit and a party unit whose field slot is empty reach nothing.
  EXPECT_EQ(WaitUnitMove(9), 0);
  SetUnitMove(9, 0, 0, 0, kMoveWalk, 8, nullptr);
  RegisterPc(125, 0, 0, "p", 1);
  EXPECT_EQ(GetUnitObject(125), -1);
  FieldParty[0] = FieldPartyEntry{1, 4, 0};
  EXPECT_EQ(GetUnitObject(125), 4);
  EXPECT_EQ(GetUnitObject(3), kNpc);
}

}  // namespace
