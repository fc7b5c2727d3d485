// The party's grid steps: which blocks the leader may enter, the pointer's direction, and the
// passing of the command from member to member.
#include <gtest/gtest.h>

#include "dungeon/floor_builder.h"
#include "engine/input.h"
#include "menus/menu_windows.h"
#include "modes/dungeon_mode.h"
#include "tests/dungeon/dungeon_mode_fixture.h"

namespace {

using dungeon_testing::DungeonTest;
using dungeon_testing::SetBlockAttr;

// The leader stands at cell (20, 17), block (20, 16); the view origin is (2, 3).
class GridStepTest : public DungeonTest {
 protected:
  void SetUp() override {
    DungeonTest::SetUp();
    CentreViewOn(PlaceMember(0, 0, 20, 17));
  }
};

struct StepCase {
  const char* what;
  uint32_t pressed;  // direction code + 1
  int32_t bx, by;    // block given the attribute
  uint8_t attr;
  int32_t result;
  int32_t phase;     // the dungeon phase afterwards (it starts at 0)
};

TEST_F(GridStepTest, TheTargetBlockDecidesWhetherTheLeaderMayStep) {
  const StepCase cases[] = {
      {"a free block below", 1, 20, 20, 0, 0, 0},
      {"a wall below", 1, 20, 20, 1, 1, 0},
      {"wall bit 8 below", 1, 20, 20, 8, 1, 0},
      {"a chest is not walked into", 1, 20, 20, 64, 1, 0},
      {"a floor switch is free", 1, 20, 20, 128, 0, 0},
      {"a switch test comes after the chest's", 1, 20, 20, 192, 0, 0},
      {"up stairs above", 5, 20, 12, 16, 3, 17},
      {"down stairs above", 5, 20, 12, 32, 3, 18},
      {"up stairs up-left", 4, 16, 12, 16, 3, 17},
      {"stairs below are an ordinary free step", 1, 20, 20, 16, 0, 0},
      {"stairs to the left are an ordinary free step", 3, 16, 16, 32, 0, 0},
      {"down-right past a wall corner above the target", 8, 24, 16, 1, 1, 0},
      {"down-right past a wall corner left of the target", 8, 20, 20, 4, 1, 0},
      {"down-right beside a corner of bit 2 only", 8, 24, 16, 2, 0, 0},
      {"up-left past a corner right of the target", 4, 20, 12, 1, 1, 0},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.what);
    dungeon_testing::MakeFloor();
    SetDungeonPhase(0);
    SetStairsTaken(0);
    SetBlockAttr(c.bx, c.by, c.attr);
    SetPressedDirection(c.pressed);
    EXPECT_EQ(CanLeaderStep(), c.result);
    EXPECT_EQ(GetDungeonPhase(), c.phase);
    EXPECT_EQ(GetStairsTaken(), static_cast<uint32_t>(c.result == 3 ? c.phase : 0));
  }
}

TEST_F(GridStepTest, TheMapEdgeIsTestedOnTheViewOrigin) {
  // Right edge: origin x above MapWidth - 19 = 45; bottom: origin y above MapHeight - 15 = 41.
  struct EdgeCase {
    int32_t ox, oy;
    uint32_t pressed;
    int32_t result;
  } cases[] = {
      {0, 3, 3, 1}, {1, 3, 3, 0}, {45, 3, 7, 0}, {46, 3, 7, 1}, {2, 0, 5, 1},
      {2, 41, 1, 0}, {2, 42, 1, 1}, {2, 0, 4, 1}, {0, 5, 2, 1}, {46, 5, 8, 1}, {5, 5, 8, 0},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ox << "," << c.oy << " dir " << c.pressed);
    MapView.origin_x = c.ox;
    MapView.origin_y = c.oy;
    SetPressedDirection(c.pressed);
    EXPECT_EQ(CanLeaderStep(), c.result);
  }
}

TEST_F(GridStepTest, InTheSideStairsDungeonBit4TakesStairsUpwardAndLeftward) {
  SetDungeonFloor(20, 1);
  SetBlockAttr(16, 12, 4);  // up-left: both tests hold, the leftward one wins
  SetPressedDirection(4);
  EXPECT_EQ(CanLeaderStep(), 3);
  EXPECT_EQ(GetDungeonPhase(), 18);
  SetBlockAttr(20, 12, 4);
  SetPressedDirection(5);
  EXPECT_EQ(CanLeaderStep(), 3);
  EXPECT_EQ(GetDungeonPhase(), 17);
  SetDungeonFloor(0, 0);
}

TEST_F(GridStepTest, ABlockedStepTurnsTheLeaderAndEndsInTheCommandPhase) {
  SetBlockAttr(20, 16 - 4, 1);
  SetPressedDirection(5);
  SetDungeonPhase(2);
  UpdatePartyStepMode();
  EXPECT_EQ(GetDungeonPhase(), 0);
  EXPECT_EQ(PartyMember[0].direction, 4);
  EXPECT_EQ(GetPressedDirection(), 0u);
}

TEST_F(GridStepTest, AStepThatCannotStartDoesNotHoldTheDispatcher) {
  PartyMember[0].action = kActionWalk;  // not idle
  SetPressedDirection(1);
  SetDungeonPhase(2);
  RunDungeonPhase();  // would never leave phase 2 if the handler kept it
  EXPECT_EQ(GetDungeonPhase(), 0);
}

TEST(PointerCellDirection, TheOffsetToThePointerGivesTheDirection) {
  // Positive dx: the pointer is left of the member; positive dy: above it.
  struct Case {
    int32_t dx, dy, direction;
  } cases[] = {
      {0, 0, 0},   {2, 5, 0},    {-1, -1, 0},  {10, 30, 5},   {30, 5, 3},   {10, 10, 4},
      {3, -20, 1}, {20, -3, 3},  {10, -8, 2},  {-3, 20, 5},   {-10, 8, 6},  {-20, 3, 7},
      {-3, -20, 1}, {-10, -8, 8}, {-20, -3, 7}, {3, 0, 3},    {-2, 0, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PointerCellDirection(c.dx, c.dy), c.direction) << c.dx << "," << c.dy;
}

TEST(DirectionOfSigns, EachSignPairNamesItsDirectionCode) {
  EXPECT_EQ(DirectionOfSigns(0, 3), 0);
  EXPECT_EQ(DirectionOfSigns(-5, 1), 1);
  EXPECT_EQ(DirectionOfSigns(-1, 0), 2);
  EXPECT_EQ(DirectionOfSigns(-2, -2), 3);
  EXPECT_EQ(DirectionOfSigns(0, -1), 4);
  EXPECT_EQ(DirectionOfSigns(1, -9), 5);
  EXPECT_EQ(DirectionOfSigns(4, 0), 6);
  EXPECT_EQ(DirectionOfSigns(1, 1), 7);
  EXPECT_EQ(DirectionOfSigns(0, 0), -1);
}

TEST_F(GridStepTest, PassingTheCommandMovesThroughTheSlotsAndEndsThePartyTurn) {
  PassSelectedMember();  // no selection counts as the leader
  EXPECT_EQ(GetSelectedFieldSlot(), 1);
  EXPECT_EQ(IsSlotActed(0), 1u);
  EXPECT_EQ(GetDungeonPhase(), 0);
  SetSelectedFieldSlot(2);
  PassSelectedMember();  // past the last slot with slot 1 not acted: slot 1 commands
  EXPECT_EQ(GetSelectedFieldSlot(), 1);
  EXPECT_EQ(GetDungeonPhase(), 0);
  SetSlotActed(1, 1);
  SetSelectedFieldSlot(2);
  PassSelectedMember();
  EXPECT_EQ(GetDungeonPhase(), 12);
  EXPECT_EQ(GetSelectedFieldSlot(), -1);
  EXPECT_EQ(IsSlotActed(0) + IsSlotActed(1) + IsSlotActed(2), 0u);
}

TEST_F(GridStepTest, TheDecideButtonActsTowardTheFacedBlock) {
  PartyMember[0].direction = 6;  // right: block (24, 16)
  DecideFacingAction(1, 1);
  EXPECT_EQ(GetDungeonPhase(), 9);
  SetDungeonPhase(0);
  DecideFacingAction(1, 0);  // held but not pressed this tick
  EXPECT_EQ(GetDungeonPhase(), 0);
}

TEST_F(GridStepTest, BeginningAnActionWithNothingAheadSwingsAtNothing) {
  SetDungeonPhase(9);
  UpdatePartyStepMode();
  EXPECT_EQ(GetDungeonPhase(), 10);
  EXPECT_EQ(PartyMember[0].action, 9);
  EXPECT_EQ(GetAttackKind(), 0);  // no weapon: kind 0, an adjacent attack
}

// While a menu is up the keys go to it, and the pressed direction is cleared only when the menu
// took them: not while a window's opening or closing animation runs (the menu answers 0).
TEST_F(GridStepTest, AMenuThatTakesTheKeysClearsThePressedDirection) {
  struct Case {
    const char* what;
    int32_t current, opening, closing;
    uint32_t pressed_after;
  };
  const Case cases[] = {
      {"a window opening", -1, 0, -1, 5},
      {"a window closing", -1, -1, 2, 5},
      {"the command cross current", 0, -1, -1, 0},
  };
  for (const Case& c : cases) {
    MenuWindowStack = MenuWindowStackRecord{};
    MenuWindowStack.current = c.current;
    MenuWindowStack.opening = c.opening;
    MenuWindowStack.closing = c.closing;
    SetPressedDirection(5);
    ReadPartyCommandKeys();
    EXPECT_EQ(GetPressedDirection(), c.pressed_after) << c.what;
    EXPECT_EQ(GetDungeonPhase(), 0) << c.what;
  }
  MenuWindowStack = MenuWindowStackRecord{};
}

// A direction held as a floor is entered (the key that walked the party into the dungeon or
// onto the stairs) steps nobody until it has been let go; pressed again, it steps.
TEST_F(GridStepTest, ADirectionHeldOnArrivalStepsOnlyOnceLetGo) {
  HoldDirectionsUntilReleased();
  PadLevel.up = 1;
  for (int tick = 0; tick < 3; ++tick) {
    ReadPartyCommandKeys();
    EXPECT_EQ(GetDungeonPhase(), kPhaseCommand) << tick;
    EXPECT_EQ(GetPressedDirection(), 0u) << tick;
  }
  PadLevel.up = 0;
  ReadPartyCommandKeys();  // let go
  EXPECT_EQ(GetDungeonPhase(), kPhaseCommand);
  PadLevel.up = 1;
  ReadPartyCommandKeys();
  PadLevel = PadState{};
  EXPECT_EQ(GetDungeonPhase(), kPhaseStep);
  EXPECT_EQ(GetPressedDirection(), 5u);  // up: direction code 4, pressed as 4 + 1
}

TEST_F(GridStepTest, TurningInPlaceWaitsForTheTurnLatch) {
  SetSelectedFieldSlot(0);
  SetPressedDirection(7);
  SetDungeonPhase(1);
  UpdatePartyStepMode();
  EXPECT_EQ(GetDungeonPhase(), 1);
  EXPECT_EQ(PartyMember[0].direction, 0);
  SetCommandFlagB(1);
  UpdatePartyStepMode();
  EXPECT_EQ(GetDungeonPhase(), 0);
  EXPECT_EQ(PartyMember[0].direction, 6);
  EXPECT_EQ(PartyMember[0].action, 0);
  EXPECT_EQ(GetPressedDirection(), 0u);
}

}  // namespace

namespace {

// The pointer at map cell (cx, cy) with the view at (2, 3).
void PointAtCell(int32_t cx, int32_t cy, int16_t* x, int16_t* y) {
  *x = static_cast<int16_t>(32 + (cx - 2) * 16 + 4);
  *y = static_cast<int16_t>(16 + (cy - 3) * 16 + 4);
}

class MouseCommandTest : public GridStepTest {
 protected:
  void TearDown() override {
    MouseState = MouseStateRecord{};
    GridStepTest::TearDown();
  }
  static void Left(bool held) { MouseState.left.held = held ? 1 : 0; }
};

TEST_F(MouseCommandTest, AClickFarBelowTheLeaderRunsAStepDown) {
  int16_t x = 0, y = 0;
  PointAtCell(20, 25, &x, &y);  // dx 0, dy -8: down, far
  Left(true);
  UpdateDungeonCursor(x, y);
  EXPECT_EQ(GetDungeonPhase(), kPhaseStep);
  EXPECT_EQ(GetPressedDirection(), 1);
  EXPECT_EQ(GetRunFlag(), 1);
}

TEST_F(MouseCommandTest, ANearClickToTheRightWalks) {
  int16_t x = 0, y = 0;
  PointAtCell(26, 17, &x, &y);  // dx -6, dy 0: right, near
  Left(true);
  UpdateDungeonCursor(x, y);
  EXPECT_EQ(GetDungeonPhase(), kPhaseStep);
  EXPECT_EQ(GetPressedDirection(), 7);
  EXPECT_EQ(GetRunFlag(), 0);
}

TEST_F(MouseCommandTest, HoldingTheButtonOnTheLeaderTurnsItTowardThePointer) {
  int16_t x = 0, y = 0;
  PointAtCell(20, 17, &x, &y);  // on the leader: no direction
  Left(true);
  UpdateDungeonCursor(x, y);
  EXPECT_EQ(GetDungeonPhase(), kPhaseCommand);
  UpdateDungeonCursor(x, y);  // still held on the same spot: the hold latch is set
  EXPECT_EQ(GetDungeonPhase(), kPhaseCommand);
  PointAtCell(12, 17, &x, &y);  // dx 8, dy 0: left
  UpdateDungeonCursor(x, y);
  EXPECT_EQ(GetDungeonPhase(), kPhaseTurn);
  EXPECT_EQ(GetPressedDirection(), 3);
  EXPECT_EQ(GetTurnLatch(), 1);
}

TEST_F(MouseCommandTest, NoMouseCommandOutsideTheCommandPhase) {
  int16_t x = 0, y = 0;
  PointAtCell(20, 25, &x, &y);
  Left(true);
  SetDungeonPhase(kPhaseMonsters);
  UpdateDungeonCursor(x, y);
  EXPECT_EQ(GetDungeonPhase(), kPhaseMonsters);
  EXPECT_EQ(GetPressedDirection(), 0);
}

}  // namespace
