// The ranged attack's target timing and where its search stops.
#include <gtest/gtest.h>

#include "combat/attack_action.h"
#include "world/map_file.h"

namespace {

// Each delay becomes delay x 256 / (step x 16) + 1 in integer division, so a larger step shortens
// the wait before a target is hit.
TEST(ScaleTargetDelays, DelaysAreRescaledToTheProjectileStep) {
  ClearAttackTargetList();
  AttackState = AttackStateRecord{};
  AttackTargetList.delay[0] = 10;
  AttackTargetList.delay[1] = 64;
  AttackTargetList.delay[2] = 0;
  ScaleTargetDelays(64);  // 256 / (64 x 16) = a quarter
  EXPECT_EQ(AttackState.projectile_step, 64);
  EXPECT_EQ(AttackTargetList.delay[0], 3);   // 2560 / 1024 + 1
  EXPECT_EQ(AttackTargetList.delay[1], 17);  // 16384 / 1024 + 1
  // The added 1 also applies to a zero delay, so an immediate target still waits one tick.
  EXPECT_EQ(AttackTargetList.delay[2], 1);
  // The list and the state are globals that outlive the test, so they are put back for the next
  // one.
  ClearAttackTargetList();
  AttackState = AttackStateRecord{};
}

// A zero step would make the divisor step x 16 zero; the call must return with the 16 of a fresh
// AttackStateRecord still in place.
TEST(ScaleTargetDelays, AStepOfZeroLeavesStepAndDelaysAlone) {
  ClearAttackTargetList();
  AttackState = AttackStateRecord{};
  AttackTargetList.delay[0] = 10;
  AttackTargetList.delay[5] = 40;
  ScaleTargetDelays(0);
  EXPECT_EQ(AttackState.projectile_step, 16);
  EXPECT_EQ(AttackTargetList.delay[0], 10);
  EXPECT_EQ(AttackTargetList.delay[5], 40);
}

TEST(IsRangedSearchObstacle, WallsAndCellsOutsideTheMapStopTheShot) {
  MapWidth = 8;
  MapHeight = 6;
  CurrentTileMap.width = 8;
  CurrentTileMap.height = 6;
  CurrentTileMap.cell_count = 48;
  CurrentTileMap.attrs.assign(48, 0);
  // Cells are stored row by row, index y x width + x, so this is cell (2, 1).
  CurrentTileMap.attrs[1 * 8 + 2] = 1;   // a wall
  CurrentTileMap.attrs[1 * 8 + 3] = 64;  // a chest does not stop a shot
  CurrentTileMap.attrs[1 * 8 + 4] = 2;   // nor a low wall bit
  EXPECT_EQ(IsRangedSearchObstacle(0, 0), 0);
  EXPECT_EQ(IsRangedSearchObstacle(2, 1), 1);
  EXPECT_EQ(IsRangedSearchObstacle(3, 1), 0);
  EXPECT_EQ(IsRangedSearchObstacle(4, 1), 0);
  EXPECT_EQ(IsRangedSearchObstacle(-1, 0), 1);
  // Unchecked, x = 8 in row 0 would read index 8, the open cell (0, 1); only a bounds test gives 1
  // here.
  EXPECT_EQ(IsRangedSearchObstacle(8, 0), 1);
  EXPECT_EQ(IsRangedSearchObstacle(0, 6), 1);
  EXPECT_EQ(IsRangedSearchObstacle(0, -4), 1);
  CurrentTileMap = TileMap{};
  MapWidth = 0;
  MapHeight = 0;
}

}  // namespace
