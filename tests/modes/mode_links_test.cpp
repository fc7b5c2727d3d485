// The start-up wiring: with every registration undone, the lower floors reach nothing above
// them; LinkSubsystems, and the start-up of a real run through InitGame, wire them again.
#include <gtest/gtest.h>

#include "engine/display.h"
#include "menus/life_bar.h"
#include "modes/mode_links.h"
#include "party/life_bar_link.h"
#include "party/monster_link.h"
#include "shell/frame_state.h"
#include "shell/game_reset.h"
#include "tests/support/harness.h"
#include "world/screen_commands.h"

namespace {

class ModeLinksTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    RegisterLifeBar({});
    RegisterMonsterUnits({});
    RegisterScreenCommandBodies({});
    FreeLifeBarCanvas();
  }
  void TearDown() override {
    FreeLifeBarCanvas();
    LinkSubsystems();
    HeadlessTest::TearDown();
  }
};

TEST_F(ModeLinksTest, UnlinkedTheLowerFloorsReachNothing) {
  EXPECT_EQ(MonsterUnitCount(), 0);
  LifeBarDraw();
  EXPECT_TRUE(LifeBarCanvas.empty());
  // A screen command without a body reports at once that it has finished.
  EXPECT_EQ(ScriptRunFieldBattle(), 1);
}

TEST_F(ModeLinksTest, LinkSubsystemsWiresEveryListAndChangesNothingWhenCalledAgain) {
  for (int round = 0; round < 2; ++round) {
    LinkSubsystems();
    // The monsters' table holds 32 units.
    EXPECT_EQ(MonsterUnitCount(), 32);
    FreeLifeBarCanvas();
    LifeBarDraw();
    EXPECT_EQ(LifeBarCanvas.size(), static_cast<size_t>(576 * 48));
  }
}

TEST_F(ModeLinksTest, TheStartUpOfARealRunLinksTheSubsystems) {
  ResetGame(GameReset::kProgramStart);
  StartGameAsInARealRun();
  EXPECT_EQ(MonsterUnitCount(), 32);
  ShutdownGame();
  ResetGame(GameReset::kProgramStart);
  MainWindow = nullptr;
}

}  // namespace
