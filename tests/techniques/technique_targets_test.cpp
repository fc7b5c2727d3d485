// Target choice: the range markers on open squares, the click of the start tick that cannot
// confirm, a single monster chosen or an empty square ignored, cancel at no cost, an area
// confirmed after the view scrolls to it, and a member chosen by pointing at it.
#include "techniques/technique_targets.h"

#include <gtest/gtest.h>

#include "techniques/technique_overlays.h"
#include "tests/techniques/technique_fixture.h"

namespace {

using technique_test::kActorX;
using technique_test::kActorY;
using technique_test::TechniqueTest;

// The centre of the screen square dx, dy squares from the actor's (320, 240).
int32_t SquareX(int32_t dx) { return 320 + 64 * dx; }
int32_t SquareY(int32_t dy) { return 240 + 64 * dy; }

class TargetTest : public TechniqueTest {
 protected:
  void Tick(int32_t x, int32_t y, bool left = false, bool right = false) {
    Mouse(x, y, left, right);
    UpdateTechnique();
    Mouse(x, y);
  }
};

TEST_F(TargetTest, ASingleTargetTakesTheMonsterUnderTheCursorOnlyAfterTheStartTick) {
  TechniqueDataRecord& t = Tech(50, 2);
  t.area_radius = 1;  // the target range: the 3 x 3 squares round the actor
  Wall(kActorX + 4, kActorY);  // the square to the right is closed
  // Screen square (-1, -1) holds cell (56, 52): ((256 - 32) >> 4) + 42, ((176 - 16) >> 4) + 42.
  const int32_t m = PutMonster(56, 52);
  ASSERT_GE(m, 0);
  ASSERT_EQ(StartTechnique(0, 50), 1);
  EXPECT_EQ(GetTechniquePhase(), kTechniqueChooseSquare);
  EXPECT_EQ(PartyMember[0].stats.mp, 40);
  for (int32_t k = 0; k < 8; ++k) EXPECT_TRUE(InstanceExists(kTechniqueMarkerFirst + k)) << k;
  EXPECT_FALSE(InstanceExists(kTechniqueMarkerFirst + 8));
  EXPECT_TRUE(InstanceExists(kTechniqueCursorInstance));

  Tick(SquareX(-1), SquareY(-1), true);  // the menu's own click: frame counter 0
  EXPECT_EQ(GetTechniquePhase(), kTechniqueChooseSquare);
  Tick(SquareX(1), SquareY(-1), true);  // an open square with no monster
  EXPECT_EQ(GetTechniquePhase(), kTechniqueChooseSquare);
  Tick(SquareX(3), SquareY(0), true);  // outside the range
  EXPECT_EQ(GetTechniquePhase(), kTechniqueChooseSquare);
  Tick(SquareX(-1), SquareY(-1), true);
  EXPECT_EQ(GetTechniquePhase(), kTechniqueRunning);
  EXPECT_EQ(TechniqueState.hits.count, 1);
  EXPECT_EQ(TechniqueState.hits.slot[0].unit, m);
  EXPECT_EQ(TechniqueState.shift_x, -4);
  EXPECT_EQ(TechniqueState.shift_y, -4);
  EXPECT_EQ(PartyMember[0].stats.mp, 36);
  EXPECT_EQ(GetDungeonPhase(), 9);
  EXPECT_FALSE(InstanceExists(kTechniqueCursorInstance));
  EXPECT_FALSE(InstanceExists(kTechniqueMarkerFirst));
}

TEST_F(TargetTest, CancelCostsNothingAndFinishesAsACancel) {
  TechniqueDataRecord& t = Tech(50, 2);
  t.area_radius = 2;
  ASSERT_EQ(StartTechnique(0, 50), 1);
  for (int32_t k = 0; k < 25; ++k) EXPECT_TRUE(InstanceExists(kTechniqueMarkerFirst + k)) << k;
  Tick(SquareX(0), SquareY(0));
  Tick(SquareX(0), SquareY(0), false, true);
  EXPECT_EQ(GetTechniquePhase(), kTechniqueCancelled);
  EXPECT_FALSE(InstanceExists(kTechniqueCursorInstance));
  EXPECT_FALSE(InstanceExists(kTechniqueMarkerFirst + 24));
  EXPECT_EQ(UpdateTechnique(), 0);
  EXPECT_EQ(UpdateTechnique(), 0);
  EXPECT_EQ(UpdateTechnique(), 2);
  EXPECT_EQ(GetTechniquePhase(), 0);
  EXPECT_EQ(PartyMember[0].stats.mp, 40);
}

TEST_F(TargetTest, AnAreaIsScannedScrolledToAndConfirmed) {
  TechniqueDataRecord& t = Tech(51, 2);
  t.area_radius = 2;  // range
  t.view_shift = 1;   // area radius
  // Screen square (1, 0) is cell (64, 56); the area is the squares round it.
  const int32_t a = PutMonster(64, 56);
  const int32_t b = PutMonster(68, 60);
  const int32_t c = PutMonster(72, 56);  // two squares off the area's centre
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ASSERT_GE(c, 0);
  ASSERT_EQ(StartTechnique(0, 51), 1);
  Tick(SquareX(-2), SquareY(0));
  Tick(SquareX(-2), SquareY(0), true);  // an area with only a member in it: nothing
  EXPECT_EQ(TechniqueState.finish_step, 0);
  Tick(SquareX(1), SquareY(0), true);
  EXPECT_EQ(TechniqueState.finish_step, 1);
  EXPECT_EQ(TechniqueState.shift_x, 4);
  EXPECT_EQ(TechniqueState.shift_y, 0);
  EXPECT_EQ(FillTechniqueHitsInArea(64, 56, 1), 2);
  // Scroll to it; the view moves by 64 pixels.
  const int32_t origin_x = MapView.origin_x;
  for (int32_t n = 0; n < 40 && TechniqueState.finish_step != 3; ++n) {
    Tick(SquareX(1), SquareY(0));
    UpdateMapScroll();
  }
  ASSERT_EQ(TechniqueState.finish_step, 3);
  EXPECT_EQ(MapView.origin_x, origin_x + 4);
  for (int32_t k = 0; k < 9; ++k) EXPECT_TRUE(InstanceExists(kTechniqueMarkerFirst + k)) << k;
  EXPECT_EQ(PartyMember[0].stats.mp, 40);
  Tick(SquareX(0), SquareY(0), true);
  EXPECT_EQ(GetTechniquePhase(), kTechniqueRunning);
  EXPECT_EQ(PartyMember[0].stats.mp, 36);
  ASSERT_EQ(TechniqueState.hits.count, 2);
  EXPECT_EQ(TechniqueState.hits.slot[0].unit, a);
  EXPECT_EQ(TechniqueState.hits.slot[1].unit, b);
  EXPECT_EQ(TechniqueState.hits.slot[0].source, 1);
  // The finish scrolls the view back.
  RunEffect(10);
  int32_t calls = 0;
  EXPECT_EQ(RunFinish(60, &calls), 1);
  EXPECT_EQ(MapView.origin_x, origin_x);
}

TEST_F(TargetTest, AMemberChosenByPointingIsCuredAndThePromptStaysUntilTheChoiceEnds) {
  TechniqueDataRecord& t = Tech(15, 3);
  t.shared_anime = 1;
  SetUnitCondition(0, 1, kCondSleep, 1, 0);
  ASSERT_EQ(StartTechnique(0, 15), 1);
  EXPECT_EQ(GetTechniquePhase(), kTechniqueChooseMember);
  EXPECT_EQ(GetTechniquePrompt(), 0);
  // Member 1 stands on cell (56, 56): screen (256, 240).
  Tick(260, 244);
  EXPECT_EQ(GetTechniquePrompt(), 1);
  EXPECT_STRNE(TechniquePromptText(15), "");
  Tick(600, 100);  // away from every member: the prompt stays
  EXPECT_EQ(GetTechniquePrompt(), 1);
  EXPECT_EQ(PartyMember[0].stats.mp, 40);
  Tick(260, 244, true);
  EXPECT_EQ(GetTechniquePhase(), kTechniqueRunning);
  EXPECT_EQ(TechniqueState.hits.slot[0].unit, 1);
  EXPECT_EQ(PartyMember[0].stats.mp, 36);
  // Step 0 was asked for on the confirming tick; a 6-tick animation swings 3 ticks each way:
  // the start, six fade steps and the tick that reads the return.
  EXPECT_EQ(RunEffect(100), 7);
  EXPECT_EQ(GetUnitCondition(0, 1, kCondSleep), 0);
  EXPECT_EQ(PartyMember[1].action, 22);
}

TEST_F(TargetTest, AMemberTechniqueWithAnAreaCanOnlyBeCancelled) {
  TechniqueDataRecord& t = Tech(16, 3);
  t.view_shift = 1;
  ASSERT_EQ(StartTechnique(0, 16), 1);
  Tick(260, 244, true);
  Tick(260, 244, true);
  EXPECT_EQ(GetTechniquePhase(), kTechniqueChooseMember);
  Tick(260, 244, false, true);
  EXPECT_EQ(GetTechniquePhase(), kTechniqueCancelled);
  EXPECT_EQ(GetTechniquePrompt(), 0);
}

TEST_F(TargetTest, TheScreenScanTakesTheNineBySevenSquaresAndNoMoreThanThirtyTwo) {
  EXPECT_GE(PutMonster(kActorX + 16, kActorY + 12), 0);  // 4 right, 3 down: inside
  EXPECT_GE(PutMonster(kActorX + 20, kActorY), 0);       // 5 right: outside
  EXPECT_EQ(FillTechniqueHitsOnScreen(kActorX, kActorY), 1);
  EXPECT_EQ(FillTechniqueHitsInArea(kActorX, kActorY, 0), 0);
}

}  // namespace
