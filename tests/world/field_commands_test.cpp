// The map commands of the scripts reach the field map loader and the field view with their
// operands decoded.
#include <gtest/gtest.h>

#include "tests/world/field_fixture.h"
#include "tests/world/script_fixture.h"

namespace {

using field_testing::FilledMap;

// Each test runs a short script of map commands and then reads the field globals those commands
// set. SetUp empties the field and packs two maps and a picture into mapdata.pac. Run wraps its
// lines as block 0 and ticks five times, so a command that waits longer is not finished when it
// returns. The field globals outlive a test, hence ResetField at both ends, inside the lifetime of
// the script fixture.
class FieldCommandsTest : public script_testing::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    field_testing::ResetField();
    map_ = FilledMap(40, 120, 1);
    std::vector<PacMemberSource> members = {
        {"Evt_012.map", BuildMapFile(map_), false},
        {"home_0a.map", BuildMapFile(FilledMap(2, 2, 9)), false},
        {"bg01.bmp", BuildBmp8(8, 8, std::vector<uint8_t>(64, 1), std::vector<BmpRgb>(2)), false},
    };
    ASSERT_TRUE(WritePacArchive(data_ / "mapdata.pac", members));
  }
  void TearDown() override {
    field_testing::ResetField();
    ScriptTest::TearDown();
  }
  // Runs the lines as block 0 up to their end.
  void Run(const std::string& lines) {
    Start("block 0\n " + lines + "\n OpEnd\n");
    for (int t = 0; t < 5; ++t) Tick();
  }
  MapFileLayers map_;
};

TEST_F(FieldCommandsTest, ChangeMapLoadsTheMapAndItsView) {
  Run("ChangeMap 12");
  EXPECT_EQ(CurrentMapNo, 12);
  ASSERT_TRUE(FieldMapLoaded());
  EXPECT_EQ(MapWidth, 40);
  EXPECT_EQ(MapHeight, 120);
  EXPECT_EQ(FieldViewBuffer.size(),
            static_cast<size_t>(kFieldViewBufferWidth) * kFieldViewBufferHeight);
}

TEST_F(FieldCommandsTest, OverlayAndCollisionCommandsChangeTheLoadedMap) {
  ASSERT_EQ(LoadEventMapFile("Evt_012.map"), kMapFileLoaded);
  // FillCollisionRect takes two corners in half cells and then the value: (1, 2) to (3, 4) halve
  // to cells 0-1 by 1-2, filled with 5.
  Run("OverlayMap \"home_0a.map\", 20, 108\n FillCollisionRect 1, 2, 3, 4, 5");
  EXPECT_EQ(FieldMap.tiles[field_testing::Cell(20, 108)], 9);
  EXPECT_EQ(FieldMap.tiles[field_testing::Cell(21, 109)], 9);
  EXPECT_EQ(FieldMap.tiles[field_testing::Cell(22, 108)], 1);
  for (auto [x, y] : {std::pair{0, 1}, {1, 1}, {0, 2}, {1, 2}})
    EXPECT_EQ(FieldMap.collision[field_testing::Cell(x, y)], 5) << x << "," << y;
  EXPECT_EQ(FieldMap.collision[field_testing::Cell(2, 1)], 0);
  EXPECT_EQ(FieldMap.collision[field_testing::Cell(0, 3)], 0);
}

TEST_F(FieldCommandsTest, BackgroundAndColourCycleCommands) {
  // The cycle's target is the palette's own storage, so the palette needs its entries before the
  // command runs and must not be resized before Target is checked.
  FieldTileset.palette.assign(256, 0);
  Run("LoadParallaxBackground 1, 2, 3\n SetColorCycle 1, 2, 3, 4, 5");
  EXPECT_EQ(FieldBgMode, 1);
  EXPECT_EQ(ParallaxFactor, 2);
  EXPECT_EQ(SeeThroughTile, 3);
  EXPECT_EQ(FieldBackground.width, 8);
  EXPECT_EQ(ColorCycleSlot[1].FirstIndex, 2u);
  EXPECT_EQ(ColorCycleSlot[1].Count, 3u);
  EXPECT_EQ(ColorCycleSlot[1].Delay, 4u);
  EXPECT_EQ(ColorCycleSlot[1].Mode, 5u);
  EXPECT_EQ(ColorCycleSlot[1].Target, FieldTileset.palette.data());
  Run("SetFieldIris 40");
  EXPECT_EQ(FieldBgMode, 2);
  EXPECT_EQ(IrisRadius, 40);
}

TEST_F(FieldCommandsTest, WaitFieldFadeHoldsTheScriptUntilTheTintArrives) {
  Start("block 0\n FadeFieldToBlack 2\n WaitFieldFade\n SetGameVar 9, 1\n OpEnd\n");
  Tick();
  Tick();
  EXPECT_EQ(GameVariables[9], 0);
  EXPECT_EQ(FieldTint.target_red, 0);
  // The test steps the fade itself: a length of 2 takes three steps, 128, 64 and 0, as the first
  // one shows the starting colour.
  for (int t = 0; t < 3; ++t) StepFieldTintFade();
  EXPECT_EQ(FieldTint.red, 0);
  EXPECT_EQ(TicksUntilVar(9), 1);
}

}  // namespace
