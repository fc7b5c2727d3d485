#include "world/field_walk.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/mouse_regions.h"
#include "engine/software_cursor.h"
#include "tests/world/unit_fixture.h"
#include "world/field_map_loader.h"
#include "world/field_objects.h"
#include "world/field_state.h"
#include "world/map_file.h"

namespace {

constexpr int32_t kMapCells = 64;  // camera limits: x 0-52, y 0-68 units
constexpr int32_t kNpc = 8;

class FieldWalkTest : public unit_testing::UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    ResetFieldWalk();
    MapWidth = MapHeight = kMapCells;
    FieldMap.tiles.assign(kMapCells * kMapCells, 0);
    FieldMap.objects.assign(kMapCells * kMapCells, 0);
    FieldMap.collision.assign(kMapCells * kMapCells, 0);
    FieldMap.events.assign(kMapCells * kMapCells, 0);
    PadLevel = PadState{};
    KeyboardSnapshot.fill(0);
    KeyMode = kKeyModeKeyboard;
    NpcSlotUsed.fill(0);
    // The leader, 4x4 units, at the camera (20, 20): units (56, 50).
    PutMember(0, 0, 0, 0, 0);
    PartyMember[0].box_width = 4;
    PartyMember[0].box_depth = 4;
    CameraTo(20, 20, 0);
  }
  void TearDown() override {
    FieldMap = FieldMapRecord{};
    MapWidth = MapHeight = 0;
    ResetFieldWalk();
    UnitTest::TearDown();
  }
  static void CameraTo(int32_t cam_x, int32_t cam_y, int32_t z) {
    FieldCamera = FieldCameraRecord{cam_x, cam_y, 0, 0, z};
    ScrollAccumulator = {0, 0};
    JumpLeaderToCamera();
    LastCameraCell = {cam_x, cam_y, CurrentMapNo};
  }
  static uint8_t& Wall(int32_t i, int32_t j) {
    return FieldMap.collision[static_cast<size_t>(j) * kMapCells + static_cast<size_t>(i)];
  }
  static uint16_t& Event(int32_t i, int32_t j) {
    return FieldMap.events[static_cast<size_t>(j) * kMapCells + static_cast<size_t>(i)];
  }
  static int32_t CameraPixelX() { return FieldCamera.camX * 8 + FieldCamera.remX; }
  static int32_t CameraPixelY() { return FieldCamera.camY * 8 + FieldCamera.remY; }
  static const PartyMemberRecord& Lead() { return PartyMember[0]; }
};

TEST_F(FieldWalkTest, WallsCountOnlyInTheBandOfTheHeight) {
  // Stepping right from (56, 50) the box covers cells 28-30 of rows 25-26.
  struct Case {
    int32_t z;
    uint8_t bits;
    int32_t expected;
  };
  const Case cases[] = {
      {0, 1, -1},   {0, 2, 6},    {127, 1, -1}, {128, 1, 6},  {130, 2, -1},
      {130, 1, 6},  {130, 4, 6},  {300, 4, -1}, {450, 8, -1}, {600, 16, -1},
      {600, 15, 6}, {130, 29, 6},
  };
  for (const Case& c : cases) {
    Wall(30, 25) = c.bits;
    EXPECT_EQ(CanUnitMoveTo(0, 6, 56, 50, 4, 4, c.z), c.expected) << c.z << " " << int{c.bits};
  }
  Wall(30, 25) = 0x1F;
  EXPECT_EQ(CanUnitMoveTo(0, 2, 56, 50, 4, 4, 0), 2);  // the wall is behind
  EXPECT_EQ(CanUnitMoveTo(0, -2, 56, 50, 4, 4, 0), -2);
  // Off the map is a wall; with no map loaded nothing is.
  EXPECT_EQ(CanUnitMoveTo(0, 2, 0, 50, 4, 4, 0), -1);
  EXPECT_EQ(CanUnitMoveTo(0, 0, 56, 2 * kMapCells - 4, 4, 4, 0), -1);
  FieldMap = FieldMapRecord{};
  EXPECT_EQ(CanUnitMoveTo(0, 6, 56, 50, 4, 4, 0), 6);
  EXPECT_EQ(CanUnitMoveTo(0, 2, 0, 50, 4, 4, 0), 2);
}

TEST_F(FieldWalkTest, UnitsBlockByBoxAndHeight) {
  PartyMember[kNpc] = PartyMemberRecord{};
  PartyMember[kNpc].used = 1;
  PartyMember[kNpc].x = 60;
  PartyMember[kNpc].y = 50;
  PartyMember[kNpc].box_width = 4;
  PartyMember[kNpc].box_depth = 4;
  struct Case {
    int32_t x, y, z;
    bool overlaps;
  };
  const Case cases[] = {
      {60, 50, 0, true},   {57, 50, 0, true},   {56, 50, 0, false}, {63, 50, 0, true},
      {64, 50, 0, false},  {60, 46, 0, false},  {60, 47, 0, true},  {60, 50, 71, true},
      {60, 50, 72, false}, {60, 50, -71, true}, {60, 50, -72, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UnitBoxOverlaps(kNpc, c.x, c.y, 4, 4, c.z), c.overlaps)
        << c.x << "," << c.y << "," << c.z;
  EXPECT_FALSE(UnitBoxOverlaps(-1, 60, 50, 4, 4, 0));
  EXPECT_FALSE(UnitBoxOverlaps(kPartyMemberCount, 60, 50, 4, 4, 0));

  // The leader stepping right meets the NPC of slot 0.
  NpcSlotUsed[0] = 1;
  EXPECT_EQ(CanUnitMoveTo(0, 6, 56, 50, 4, 4, 0), -2);
  EXPECT_EQ(CanUnitMoveTo(0, 6, 56, 50, 4, 4, 72), 6);
  // An NPC is blocked by the party; party members never block each other.
  EXPECT_EQ(CanUnitMoveTo(kNpc, 2, 60, 50, 4, 4, 0), -2);
  EXPECT_EQ(CanUnitMoveTo(kNpc, 6, 60, 50, 4, 4, 0), 6);  // its own box does not count
  PutMember(1, 1, 1, 61, 50);
  PartyMember[1].box_width = 4;
  EXPECT_EQ(CanUnitMoveTo(1, 2, 61 + 8, 50, 4, 4, 0), 2);
  EXPECT_EQ(CanUnitMoveTo(1, 2, 59, 46, 4, 4, 0), 2);  // passes over the leader's box
}

TEST_F(FieldWalkTest, WalkingIntoWallsSlidesTowardTheOpening) {
  // Down-left into a wall below, the left free: the leader goes left.
  for (int32_t i = 26; i <= 30; ++i) Wall(i, 27) = 1;
  EXPECT_EQ(WalkUnit(1), 2);
  // Left walled as well: nothing, and a wall alone does not turn the leader.
  Wall(27, 25) = Wall(27, 26) = 1;
  PartyMember[0].direction = 6;
  EXPECT_EQ(WalkUnit(1), -1);
  EXPECT_EQ(Lead().direction, 6);

  // Pressing left into column 27: the opening decides between up and down.
  struct Case {
    int32_t first_free_row;
    int32_t expected;
  };
  const Case cases[] = {{24, 4}, {26, 0}, {10, 0}, {40, 0}};
  for (const Case& c : cases) {
    for (int32_t j = 0; j < kMapCells; ++j) Wall(27, j) = 1;
    for (int32_t i = 26; i <= 30; ++i) Wall(i, 27) = 0;
    Wall(27, c.first_free_row) = Wall(27, c.first_free_row + 1) = 0;
    LastWalkDelta = {1, 1};
    EXPECT_EQ(WalkUnit(2), c.expected) << c.first_free_row;
  }
  // Openings equally near on both sides: up, and left.
  CameraTo(20, 21, 0);  // the leader at (56, 51)
  for (int32_t j = 0; j < kMapCells; ++j) Wall(27, j) = (j == 24 || j == 25 || j >= 27) ? 0 : 1;
  for (int32_t j = 29; j < kMapCells; ++j) Wall(27, j) = 1;
  EXPECT_EQ(FindVerticalSlide(2), 4);
  EXPECT_EQ(WalkUnit(2), 4);
  for (int32_t j = 0; j < kMapCells; ++j) Wall(27, j) = 0;
  CameraTo(21, 20, 0);  // the leader at (57, 50)
  for (int32_t i = 0; i < kMapCells; ++i) Wall(i, 27) = (i == 29 || i < 27 || i > 31) ? 1 : 0;
  EXPECT_EQ(FindHorizontalSlide(0), 2);
  EXPECT_EQ(WalkUnit(0), 2);
  Wall(28, 27) = 1;  // the left opening narrower: right
  EXPECT_EQ(WalkUnit(0), 6);
  EXPECT_EQ(FindHorizontalSlide(2), -1);
  EXPECT_EQ(FindVerticalSlide(0), -1);
  for (int32_t i = 0; i < kMapCells; ++i) Wall(i, 27) = 0;
  CameraTo(20, 20, 0);
  for (int32_t j = 0; j < kMapCells; ++j) Wall(27, j) = 1;
  for (int32_t i = 26; i <= 30; ++i) Wall(i, 27) = 0;
  // With no opening in reach the last step's vertical sense picks the first try.
  LastWalkDelta = {1, -1};
  EXPECT_EQ(WalkUnit(2), 4);
  for (int32_t i = 26; i <= 30; ++i) Wall(i, 24) = Wall(i, 27) = 1;
  EXPECT_EQ(WalkUnit(2), -1);
  EXPECT_EQ(WalkUnit(-1), -1);
  EXPECT_EQ(WalkUnit(8), -1);
}

TEST_F(FieldWalkTest, AUnitInTheWayTurnsTheLeaderWithoutAStep) {
  PartyMember[kNpc] = PartyMemberRecord{};
  PartyMember[kNpc].used = 1;
  PartyMember[kNpc].x = 60;
  PartyMember[kNpc].y = 50;
  PartyMember[kNpc].box_width = 4;
  PartyMember[kNpc].box_depth = 4;
  NpcSlotUsed[0] = 1;
  PartyMember[0].direction = 0;
  EXPECT_EQ(WalkUnit(6), -1);
  EXPECT_EQ(Lead().direction, 6);
  EXPECT_EQ(LastLeaderPos.direction, 6);
}

TEST_F(FieldWalkTest, HeldDirectionsWalkAndShiftRuns) {
  struct Case {
    PadState pad;
    bool shift;
    int32_t cam_dx, cam_dy, direction, action, trail_steps;
  };
  PadState right{}, up_left{}, down_right{}, none{};
  right.right = 1;
  up_left.up = up_left.left = 1;
  down_right.down = down_right.right = 1;
  PadState button2 = right;
  button2.button[1] = 1;
  const Case cases[] = {
      {right, false, 1, 0, 6, kActionWalk, 1},      {right, true, 2, 0, 6, kActionRun, 2},
      {up_left, false, -1, -1, 3, kActionWalk, 1},  {down_right, true, 2, 2, 7, kActionRun, 2},
      {button2, false, 2, 0, 6, kActionRun, 2},     {none, true, 0, 0, 0, kActionIdle, 0},
  };
  for (const Case& c : cases) {
    CameraTo(20, 20, 0);
    PartyMember[0].direction = 0;
    PadLevel = c.pad;
    KeyboardSnapshot[kKeyLeftShift] = c.shift ? 0x80 : 0;
    UpdatePlayerWalk();
    EXPECT_EQ(FieldCamera.camX, 20 + c.cam_dx) << c.direction;
    EXPECT_EQ(FieldCamera.camY, 20 + c.cam_dy) << c.direction;
    EXPECT_EQ(Lead().x, 56 + c.cam_dx);
    EXPECT_EQ(Lead().y, 50 + c.cam_dy);
    EXPECT_EQ(Lead().direction, c.direction);
    EXPECT_EQ(Lead().action, c.action);
    EXPECT_EQ(ScrollAccumulator.x, 8 * c.cam_dx);
    // The trail holds the places left behind, newest first.
    const int32_t per_step = c.trail_steps ? c.cam_dx / c.trail_steps : 0;
    for (int32_t k = 0; k < c.trail_steps; ++k)
      EXPECT_EQ(PartyTrail[static_cast<size_t>(k)].x, 56 + per_step * (c.trail_steps - 1 - k));
    EXPECT_EQ(PartyTrail[static_cast<size_t>(c.trail_steps)].x, 56);
    EXPECT_EQ(LastLeaderPos.x, Lead().x);
  }
  // Pressing right into a long wall follows it; walled in, the leader stays idle.
  CameraTo(20, 20, 0);
  for (int32_t j = 0; j < kMapCells; ++j) Wall(30, j) = 1;
  PadLevel = right;
  KeyboardSnapshot[kKeyLeftShift] = 0;
  UpdatePlayerWalk();
  EXPECT_EQ(FieldCamera.camX, 20);
  EXPECT_EQ(FieldCamera.camY, 21);  // the last step went down
  CameraTo(20, 20, 0);
  for (int32_t i = 26; i <= 30; ++i) Wall(i, 24) = Wall(i, 27) = 1;
  PadLevel = right;
  KeyboardSnapshot[kKeyLeftShift] = 0;
  UpdatePlayerWalk();
  EXPECT_EQ(FieldCamera.camX, 20);
  EXPECT_EQ(Lead().action, kActionIdle);
  EXPECT_EQ(RunFlag, 0u);
}

TEST_F(FieldWalkTest, TheMouseWalksNearAndRunsFarFromTheCentre) {
  KeyMode = kKeyModeKeyMouse;
  InitMouseRegions();
  SelectMouseGroup(0);
  const CursorFrame frame{};
  for (uint32_t id = 0; id < 16; ++id) DefineCursor(id, 0, 0, 1, &frame, 1);
  struct Case {
    int32_t mouse_x, mouse_y;
    bool held;
    int32_t cam_dx, cam_dy, action;
    uint32_t cursor;
  };
  const Case cases[] = {
      {320 + 50, 240, true, 1, 0, kActionWalk, 6},   // near: a walk
      {320 + 150, 240, true, 2, 0, kActionRun, 14},  // 150 squared is past 14400: a run
      {320, 240 + 120, true, 0, 2, kActionRun, 8},   // exactly 14400
      {320, 240 - 119, true, 0, -1, kActionWalk, 4},
      {320 + 150, 240, false, 0, 0, kActionIdle, 14},  // no button: only the pointer's shape
  };
  for (const Case& c : cases) {
    CameraTo(20, 20, 0);
    MouseState = MouseStateRecord{};
    MouseState.x = c.mouse_x;
    MouseState.y = c.mouse_y;
    MouseState.left.held = c.held ? 1 : 0;
    CurrentCursor = 99;
    UpdatePlayerWalk();
    EXPECT_EQ(FieldCamera.camX - 20, c.cam_dx) << c.mouse_x << "," << c.mouse_y;
    EXPECT_EQ(FieldCamera.camY - 20, c.cam_dy) << c.mouse_x << "," << c.mouse_y;
    EXPECT_EQ(Lead().action, c.action) << c.mouse_x << "," << c.mouse_y;
    EXPECT_EQ(CurrentCursor, c.cursor) << c.mouse_x << "," << c.mouse_y;
  }
  // Clicking on a region of the screen is not a walk.
  CameraTo(20, 20, 0);
  SetMouseRegion(0, 0, 400, 200, 100, 80, 1);
  MouseState = MouseStateRecord{};
  MouseState.x = 450;
  MouseState.y = 240;
  MouseState.left.held = MouseState.left.pressed = 1;
  UpdatePlayerWalk();
  EXPECT_EQ(FieldCamera.camX, 20);
  MouseState = MouseStateRecord{};
  InitMouseRegions();
  ResetCursorState();
}

TEST_F(FieldWalkTest, ARunChecksTheTouchAreasOfBothSteps) {
  PadState right{};
  right.right = 1;
  struct Case {
    int32_t area_x;
    bool run, fires;
  };
  const Case cases[] = {
      {57, true, true}, {58, true, true}, {57, false, true}, {58, false, false}, {59, true, false},
  };
  for (const Case& c : cases) {
    CameraTo(20, 20, 0);
    EventArea.fill(EventAreaEntry{});
    EventArea[0] = EventAreaEntry{c.area_x, 50, 0, c.area_x, 50, 0, 7, 1};
    LastTouchLabel = 0;
    FieldInputLock = 0;
    PadLevel = right;
    KeyboardSnapshot[kKeyRightShift] = c.run ? 0x80 : 0;
    UpdatePlayerWalk();
    EXPECT_EQ(FieldCamera.camX, c.run ? 22 : 21);
    EXPECT_EQ(FieldInputLock, c.fires ? 2 : 0) << c.area_x << " " << c.run;
  }
  EventArea.fill(EventAreaEntry{});
}

TEST_F(FieldWalkTest, MapEdgesRunTheirExitLabelsOnce) {
  // The leader's zone and the camera axis that has to change.
  struct Case {
    int32_t cam_x, cam_y;
    PadState pad;
    bool fires;
  };
  PadState up{}, down{}, left{}, right{}, none{};
  up.up = 1;
  down.down = 1;
  left.left = 1;
  right.right = 1;
  const Case cases[] = {
      {20, 1, up, true},     {20, 0, up, false},    {20, 67, down, true}, {20, 68, down, false},
      {51, 20, right, true}, {52, 20, right, false}, {1, 20, left, true}, {0, 20, left, false},
      {20, 2, up, false},    {0, 20, none, false},
  };
  for (const Case& c : cases) {
    CameraTo(c.cam_x, c.cam_y, 0);
    PadLevel = c.pad;
    FieldInputLock = 0;
    UpdatePlayerWalk();
    EXPECT_EQ(FieldInputLock, c.fires ? 2 : 0) << c.cam_x << "," << c.cam_y;
  }
  // A new map fires the zone the leader stands in without a step.
  CameraTo(0, 20, 0);
  PadLevel = none;
  FieldInputLock = 0;
  CurrentMapNo += 1;
  UpdatePlayerWalk();
  EXPECT_EQ(FieldInputLock, 2);
  FieldInputLock = 0;
  UpdatePlayerWalk();
  EXPECT_EQ(FieldInputLock, 0);
  CurrentMapNo -= 1;
}

TEST_F(FieldWalkTest, StairsLiftTheLeaderAndTheView) {
  Event(28, 24) = 1 | 32;  // rising northward, shaded
  PadState up{};
  up.up = 1;
  PadLevel = up;
  UpdatePlayerWalk();
  EXPECT_EQ(Lead().z, 8);
  EXPECT_EQ(FieldCamera.z, 8);
  EXPECT_EQ(FieldCamera.camY, 18);  // the step and the stairs
  EXPECT_EQ(Lead().y, 49);
  EXPECT_EQ(Lead().walk_flags, kWalkOnStairs | kWalkShaded);
  // Stepping on within the same flight: the height still rises, the flag does not repeat.
  UpdatePlayerWalk();
  EXPECT_EQ(Lead().z, 16);
  EXPECT_EQ(Lead().walk_flags, kWalkWasOnStairs | kWalkShaded);
  // Walking down a flight lowers the leader and moves the view on by the stairs as well.
  Event(28, 24) = 0;
  Event(28, 25) = 1;
  PartyMember[0].z = 8;  // a jump places the leader by the height it already has
  CameraTo(20, 20, 8);
  EXPECT_EQ(Lead().y, 51);
  PadState down{};
  down.down = 1;
  PadLevel = down;
  UpdatePlayerWalk();
  EXPECT_EQ(Lead().z, 0);
  EXPECT_EQ(FieldCamera.z, 0);
  EXPECT_EQ(FieldCamera.camY, 22);
  EXPECT_EQ(Lead().walk_flags & kWalkOnStairs, kWalkOnStairs);
  Event(28, 25) = 0;
  Event(28, 24) = 1;
  // Back down the flight: the height falls again and the view follows.
  PartyMember[0].z = 8;
  PartyMember[0].y = 49;
  PartyMember[0].walk_flags = 0;
  EXPECT_EQ(LeaveStairsCell(0, 0, 0), -8);
  EXPECT_EQ(Lead().z, 0);
  EXPECT_EQ(LeaveStairsCell(0, 4, 1), 0);
  Event(28, 24) = 16;  // a slope: the view shifts, the height stays
  EXPECT_EQ(EnterStairsCell(0, 4, 1), 8);
  EXPECT_EQ(Lead().z, 0);
  EXPECT_EQ(LeaveStairsCell(-1, 0, 0), 0);
  EXPECT_EQ(EnterStairsCell(kPartyMemberCount, 0, 0), 0);
}

TEST_F(FieldWalkTest, JumpsFillTheTrailAndMovesPushIt) {
  // The leader is placed with its old height (0: y = 20 + 0 / 8 + 30 = 50) and then takes the
  // camera's height 16; the shading is read at the place it stands, cell (28, 25).
  Event(28, 25) = 32;
  CameraTo(20, 20, 16);
  EXPECT_EQ(Lead().x, 56);
  EXPECT_EQ(Lead().y, 50);
  EXPECT_EQ(Lead().z, 16);
  EXPECT_EQ(Lead().walk_flags, kWalkShaded);
  for (const PartyTrailEntry& t : PartyTrail) {
    EXPECT_EQ(t.x, 56);
    EXPECT_EQ(t.y, 50);
    EXPECT_EQ(t.z, 16);
    EXPECT_EQ(t.walk_flags, kWalkShaded);
  }
  // Camera y 20, old height 0, camera height 64: y 50 again, then height 64; a second jump at
  // that height stands 64 / 8 = 8 units lower, off the shaded cell.
  PartyMember[0].z = 0;
  CameraTo(20, 20, 64);
  EXPECT_EQ(Lead().y, 50);
  EXPECT_EQ(Lead().z, 64);
  CameraTo(20, 20, 64);
  EXPECT_EQ(Lead().y, 58);
  EXPECT_EQ(Lead().walk_flags, 0);
  CameraTo(20, 20, 16);
  EXPECT_EQ(Lead().y, 58);
  CameraTo(20, 20, 16);
  EXPECT_EQ(Lead().y, 52);
  RecordLeaderTrail();  // not moved: nothing
  EXPECT_EQ(PartyTrail[0].x, 56);
  PartyMember[0].x = 57;
  RecordLeaderTrail();
  PartyMember[0].x = 58;
  RecordLeaderTrail();
  int32_t x = -1, y = -1, z = -1, d = -1;
  GetTrailEntry(0, &x, &y, &z, &d);
  EXPECT_EQ(x, 57);
  GetTrailEntry(1, &x, &y, &z, &d);
  EXPECT_EQ(x, 56);
  EXPECT_EQ(z, 16);
  x = -1;
  GetTrailEntry(256, &x, &y, &z, &d);
  GetTrailEntry(-1, &x, &y, &z, &d);
  EXPECT_EQ(x, -1);
}

TEST_F(FieldWalkTest, TheCameraStaysOnTheMap) {
  struct Case {
    int32_t cam_x, rem_x, direction, pixels, cam_after, rem_after, scrolled;
  };
  // Only the camera unit is clamped (0-52 here); the accumulator gives back 8 pixels for each
  // unit the clamp removed and the fine remainder stays as the move left it.
  const Case cases[] = {
      {20, 0, 6, 8, 21, 0, 8},  {20, 4, 6, 4, 21, 0, 4},   {20, 0, 2, 4, 19, 4, -4},
      {0, 0, 2, 8, 0, 0, 0},    {0, 0, 2, 4, 0, 4, 4},     {0, 4, 2, 8, 0, 4, 0},
      {52, 0, 6, 8, 52, 0, 0},  {52, 0, 6, 4, 52, 4, 4},   {50, 0, 6, 100, 52, 4, 20},
      {20, 0, 6, 100, 32, 4, 100}, {3, 0, 2, 100, 0, 4, -20},
      {20, 0, -1, 8, 20, 0, 0}, {20, 0, 6, -8, 19, 0, -8},
  };
  for (const Case& c : cases) {
    FieldCamera = FieldCameraRecord{c.cam_x, 20, c.rem_x, 0, 0};
    ScrollAccumulator = {0, 0};
    MoveFieldCamera(c.direction, c.pixels);
    EXPECT_EQ(FieldCamera.camX, c.cam_after) << c.cam_x << "+" << c.pixels;
    EXPECT_EQ(FieldCamera.remX, c.rem_after) << c.cam_x << "+" << c.pixels;
    EXPECT_EQ(ScrollAccumulator.x, c.scrolled) << c.cam_x << "+" << c.pixels;
    EXPECT_EQ(FieldCamera.camY, 20);
  }
}

TEST_F(FieldWalkTest, AnAutomaticGlideSpeedsUpAndSlowsDown) {
  FieldCamera = FieldCameraRecord{20, 20, 0, 0, 0};
  StartCameraMove(160 + 100, 160, 24, kCameraModeGlide, 0, nullptr);
  EXPECT_EQ(CameraMove.distance, 100);
  std::vector<int32_t> steps;
  for (int32_t t = 0; t < 30 && IsCameraMoving(); ++t) {
    const int32_t before = CameraPixelX();
    UpdateCameraMove();
    steps.push_back(CameraPixelX() - before);
  }
  EXPECT_EQ(steps, (std::vector<int32_t>{4, 4, 4, 4, 8, 8, 12, 12, 12, 12, 8, 8, 4}));
  EXPECT_EQ(CameraPixelY(), 160);
  EXPECT_EQ(FieldCamera.z, 24);

  // Toward a place past the map's edge: the glide ends where the clamp holds the camera
  // instead of pressing against the edge for ever.
  StartCameraMove(-500, 100, 0, kCameraModeGlide, 40, nullptr);
  for (int32_t t = 0; t < 30 && IsCameraMoving(); ++t) UpdateCameraMove();
  EXPECT_FALSE(IsCameraMoving());
  EXPECT_EQ(CameraPixelX(), 0);
  EXPECT_EQ(CameraPixelY(), 100);
  // At the last camera unit the remainder still takes 4 pixels (416 + 4); the next step carries
  // into a unit the clamp takes back (remainder 0 again), and that ends the glide.
  FieldCamera = FieldCameraRecord{52, 20, 0, 0, 0};
  StartCameraMove(2000, 160, 0, kCameraModeGlide, 4, nullptr);
  UpdateCameraMove();
  EXPECT_TRUE(IsCameraMoving());
  EXPECT_EQ(CameraPixelX(), 420);
  UpdateCameraMove();
  EXPECT_FALSE(IsCameraMoving());
  EXPECT_EQ(CameraPixelX(), 416);
  // A mode that names no move ends at once.
  StartCameraMove(0, 0, 0, 3, 4, nullptr);
  UpdateCameraMove();
  EXPECT_FALSE(IsCameraMoving());
}

TEST_F(FieldWalkTest, CameraPathsCountStepsOfEightPixels) {
  FieldCamera = FieldCameraRecord{20, 20, 0, 0, 0};
  StartCameraMove(0, 0, 0, kCameraModePath, 4, "U2,R1");
  std::vector<std::pair<int32_t, int32_t>> at;
  for (int32_t t = 0; t < 20 && IsCameraMoving(); ++t) {
    UpdateCameraMove();
    at.emplace_back(CameraPixelX(), CameraPixelY());
  }
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {160, 156}, {160, 152}, {160, 148}, {160, 144}, {164, 144}, {168, 144}};
  EXPECT_EQ(at, expected);

  // Diagonals and a letter that moves nothing.
  FieldCamera = FieldCameraRecord{20, 20, 0, 0, 0};
  StartCameraMove(0, 0, 0, kCameraModePath, 8, "DL1,X2,UR1");
  for (int32_t t = 0; t < 20 && IsCameraMoving(); ++t) UpdateCameraMove();
  EXPECT_FALSE(IsCameraMoving());
  EXPECT_EQ(CameraPixelX(), 160);
  EXPECT_EQ(CameraPixelY(), 160);

  // A malformed entry keeps the camera going until the move is cleared.
  for (const char* bad : {"U", "U1234", "R,"}) {
    FieldCamera = FieldCameraRecord{20, 20, 0, 0, 0};
    BeginCapture();
    StartCameraMove(0, 0, 0, kCameraModePath, 4, bad);
    for (int32_t t = 0; t < 5; ++t) UpdateCameraMove();
    const std::string log = EndCapture();
    EXPECT_TRUE(IsCameraMoving()) << bad;
    EXPECT_NE(CameraPixelX() * 1000 + CameraPixelY(), 160 * 1000 + 160) << bad;
    EXPECT_NE(log.find("移動用簡易スクリプト文字列エラー"), std::string::npos) << bad;
    ClearCameraMove();
    EXPECT_FALSE(IsCameraMoving());
  }
  // An empty path ends at once.
  StartCameraMove(0, 0, 0, kCameraModePath, 4, "");
  UpdateCameraMove();
  EXPECT_FALSE(IsCameraMoving());
}

}  // namespace
