// The automap (part cells painted once as the leader enters them, the whole floor after a
// build, the spots for leader, monsters and chests), and the block path search (the wave from
// one block, the trace back from the other, obstacles and budgets).
#include <gtest/gtest.h>

#include <memory>

#include "core/game_text.h"
#include "platform/video.h"
#include "tests/dungeon/dungeon_fixture.h"

namespace {

using dungeon_test::DungeonTest;

constexpr uint16_t kBlue = 0x001F, kRed = 0xF800, kWhite = 0xFFFF, kYellow = 0xFFE0;

class AutomapTest : public DungeonTest {
 protected:
  void SetUp() override {
    DungeonTest::SetUp();
    AllocMapLayers(164, 92);  // 2 x 1 parts: 32 x 16 blocks
    MapData64.columns = 2;
    MapData64.rows = 1;
    MapData64.cells[0][0] = 1;
    MapData64.cells[1][0] = 4;
    ClearChests();
    FreeFloorSwitches();
  }
  static void SetBlockAttr(int32_t i, int32_t j, uint8_t v) {
    CurrentTileMap.attrs[static_cast<size_t>((14 + 4 * j) * MapWidth + 18 + 4 * i)] = v;
  }
  static uint16_t Spot(int32_t i, int32_t j) {
    return AutomapState.picture[static_cast<size_t>((3 * j + 1) * AutomapState.width + 3 * i + 1)];
  }
};

TEST_F(AutomapTest, AResetGivesABlackPictureThreePixelsABlock) {
  AutomapState.all_chests = 1;
  ResetAutomap();
  EXPECT_EQ(AutomapState.display, 1);
  EXPECT_EQ(AutomapState.width, 96);
  EXPECT_EQ(AutomapState.height, 48);
  EXPECT_EQ(AutomapState.all_chests, 0);
  EXPECT_EQ(std::count(AutomapState.picture.begin(), AutomapState.picture.end(), 0), 96 * 48);
}

TEST_F(AutomapTest, TheLeadersPartCellIsPaintedOnceWithTheSpotColours) {
  SetBlockAttr(0, 0, 1);    // wall: black
  SetBlockAttr(2, 0, 16);   // up stairs: red
  SetBlockAttr(3, 0, 64);   // chest: blue
  SetBlockAttr(4, 0, 128);  // switch: blue
  SetBlockAttr(5, 0, 32 | 1);  // any other mix: black
  ResetAutomap();
  PartyMember[0].x = 20;
  PartyMember[0].y = 17;
  UpdateAutomapVisit();
  EXPECT_EQ(AutomapVisited[0][0], 1);
  EXPECT_EQ(AutomapVisited[1][0], 0);
  EXPECT_EQ(Spot(0, 0), 0);
  EXPECT_EQ(Spot(1, 0), kBlue);
  EXPECT_EQ(Spot(2, 0), kRed);
  EXPECT_EQ(Spot(3, 0), kBlue);
  EXPECT_EQ(Spot(4, 0), kBlue);
  EXPECT_EQ(Spot(5, 0), 0);
  EXPECT_EQ(Spot(15, 15), kBlue);
  EXPECT_EQ(Spot(16, 0), 0);  // the other part cell is not seen yet
  // Pixel row 0 and column 0 stay black.
  EXPECT_EQ(AutomapState.picture[0], 0);
  EXPECT_EQ(AutomapState.picture[static_cast<size_t>(AutomapState.width)], 0);
  // Re-entering paints nothing.
  SetBlockAttr(1, 0, 16);
  UpdateAutomapVisit();
  EXPECT_EQ(Spot(1, 0), kBlue);
  // Into the second part cell: x 82 is (82 - 18) >> 6 = 1.
  PartyMember[0].x = 82;
  UpdateAutomapVisit();
  EXPECT_EQ(AutomapVisited[1][0], 1);
  EXPECT_EQ(Spot(16, 0), kBlue);
}

TEST_F(AutomapTest, NothingIsPaintedOutsideThePartGridOrInAFieldBattle) {
  ResetAutomap();
  for (const auto& [x, y] : {std::pair{17, 17}, std::pair{146, 17}, std::pair{20, 10}, std::pair{20, 75}}) {
    PartyMember[0].x = static_cast<int16_t>(x);
    PartyMember[0].y = static_cast<int16_t>(y);
    UpdateAutomapVisit();
  }
  PartyMember[0].x = 20;
  PartyMember[0].y = 17;
  SetFieldBattle(1);
  UpdateAutomapVisit();
  SetFieldBattle(0);
  EXPECT_EQ(std::count(AutomapState.picture.begin(), AutomapState.picture.end(), 0), 96 * 48);
}

TEST_F(AutomapTest, TheWholeMapShowsEveryCellAndLeavesNothingToVisit) {
  MapData64.cells[1][0] = 0;  // a filler cell stays black
  ResetAutomap();
  SetAutomapFlags(1, 1);
  EXPECT_EQ(AutomapState.whole_map, 1);
  EXPECT_EQ(Spot(1, 0), kBlue);
  EXPECT_EQ(Spot(17, 3), 0);
  EXPECT_EQ(AutomapVisited[32][32], 1);
  SetAutomapFlags(6, 1);
  EXPECT_EQ(AutomapState.all_monsters, 1);
  EXPECT_EQ(AutomapState.all_chests, 1);
}

TEST_F(AutomapTest, TheDrawnAutomapSitsAboveTheLowerRightCornerWithItsSpots) {
  std::unique_ptr<platform::Surface> s = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  std::fill(s->pixels.begin(), s->pixels.end(), 0x4208);
  ResetAutomap();
  PartyMember[0].x = 40;  // block (5, 3)
  PartyMember[0].y = 29;
  UpdateAutomapVisit();
  AddChest(60, 33, 1, -1);   // block (10, 4), the leader's part cell: 3 x 3
  AddChest(100, 33, 1, -1);  // the other cell: not drawn without the all-chests flag
  DrawAutomap(s.get());
  auto at = [&](int x, int y) { return s->pixels[static_cast<size_t>(y * 640 + x)]; };
  // X = 600 - 96 = 504, Y = 456 - 48 = 408.
  EXPECT_EQ(at(503, 408), 0x4208);
  EXPECT_EQ(at(504, 408), 0);
  EXPECT_EQ(at(599, 455), 0);
  EXPECT_EQ(at(600, 455), 0x4208);
  EXPECT_EQ(at(504 + 3 * 5 + 1, 408 + 3 * 3 + 1), kWhite);
  EXPECT_EQ(at(504 + 3 * 5 + 3, 408 + 3 * 3 + 3), kWhite);
  EXPECT_EQ(at(504 + 3 * 10 + 1, 408 + 3 * 4 + 1), kYellow);
  EXPECT_EQ(at(504 + 3 * 20 + 1, 408 + 3 * 4 + 1), 0);
  EXPECT_EQ(at(504 + 3 * 1 + 1, 408 + 3 * 1 + 1), kBlue);
  // With the flag every chest is a 2 x 2 spot.
  SetAutomapFlags(4, 1);
  DrawAutomap(s.get());
  EXPECT_EQ(at(504 + 3 * 20 + 1, 408 + 3 * 4 + 1), kYellow);
  EXPECT_EQ(at(504 + 3 * 20 + 2, 408 + 3 * 4 + 2), kYellow);
  EXPECT_EQ(at(504 + 3 * 20 + 3, 408 + 3 * 4 + 3), 0);
  EXPECT_TRUE(testing_support::MatchesGolden(*s, "dungeon_automap"));
}

TEST_F(AutomapTest, NoAutomapOnTheFixedMapInAFieldBattleOrAtGameOver) {
  std::unique_ptr<platform::Surface> s = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  std::fill(s->pixels.begin(), s->pixels.end(), 0x4208);
  ResetAutomap();
  SetFieldBattle(1);
  DrawAutomap(s.get());
  SetFieldBattle(0);
  SetDungeonPhase(30);
  DrawAutomap(s.get());
  SetDungeonPhase(32);
  DrawAutomap(s.get());
  SetDungeonPhase(0);
  DungeonTable.entries[0].fixed_map = 1;
  DrawAutomap(s.get());
  EXPECT_EQ(s->pixels[static_cast<size_t>(420 * 640 + 520)], 0x4208);
  DungeonTable.entries[0].fixed_map = 0;
  DrawAutomap(s.get());
  EXPECT_EQ(s->pixels[static_cast<size_t>(420 * 640 + 520)], 0);
}

TEST_F(DungeonTest, TheAutomapOfABuiltCrossFloor) {
  ASSERT_EQ(Enter(dungeon_test::ClockForCentre(15), 1), kFloorBuilt);
  SetAutomapFlags(1, 1);
  std::unique_ptr<platform::Surface> s = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  std::fill(s->pixels.begin(), s->pixels.end(), 0x4208);
  DrawAutomap(s.get());
  auto at = [&](int x, int y) { return s->pixels[static_cast<size_t>(y * 640 + x)]; };
  // 3 x 3 parts of 16 blocks: 144 x 144 pixels from X = 456, Y = 312.
  EXPECT_EQ(at(455, 312), 0x4208);
  EXPECT_EQ(at(456, 311), 0x4208);
  EXPECT_EQ(at(456 + 3 * 5 + 1, 312 + 3 * 5 + 1), 0);           // a filler corner
  EXPECT_EQ(at(456 + 3 * 16 + 1, 312 + 3 * 16 + 1), 0);         // the centre's wall ring
  EXPECT_EQ(at(456 + 3 * 18 + 1, 312 + 3 * 18 + 1), kBlue);     // its floor
  EXPECT_EQ(at(456 + 3 * 16 + 1, 312 + 3 * 23 + 1), kBlue);     // the opening to the left
  const PartyMemberRecord& leader = PartyMember[0];
  EXPECT_EQ(at(456 + 3 * ((leader.x - 18) / 4) + 1, 312 + 3 * ((leader.y - 14) / 4) + 1), kWhite);
  const int32_t ux = (DungeonFloorState.up_x - 18) / 4, uy = (DungeonFloorState.up_y - 14) / 4;
  EXPECT_EQ(at(456 + 3 * ux + 1, 312 + 3 * uy + 1), kRed);
  EXPECT_TRUE(testing_support::MatchesGolden(*s, "dungeon_automap_floor"));
}

TEST(FloorCaptionTest, TheFloorIsShownInTwoFullWidthPlaces) {
  DungeonEntry e;
  e.caption_floor = 0;
  EXPECT_EQ(FloorCaptionText(e, 5), "");
  e.caption_floor = 1;
  EXPECT_EQ(FloorCaptionText(e, -1), "");
  // Underground: "地下", a full-width space, a full-width 5, "樓".
  EXPECT_EQ(FloorCaptionText(e, 5), ToBig5("地下　５樓"));
  EXPECT_EQ(FloorCaptionText(e, 12), ToBig5("地下１２樓"));
  e.direction_rule = 1;
  EXPECT_EQ(FloorCaptionText(e, 3), ToBig5("　３樓"));
  e.direction_rule = 2;
  EXPECT_EQ(FloorCaptionText(e, 3), ToBig5("　３樓"));
}

// ---- The block path search (41 x 23 blocks on this map) ----

class PathTest : public AutomapTest {
 protected:
  static void Wall(int32_t bx, int32_t by, uint8_t v = 1) {
    CurrentTileMap.attrs[static_cast<size_t>(4 * by * MapWidth + 4 * bx)] = v;
  }
};

TEST_F(PathTest, TheFirstStepLeadsFromTheTargetTowardTheSource) {
  struct Case {
    int32_t fx, fy, tx, ty;
    uint8_t budget;
    int32_t step;
  };
  const Case cases[] = {
      {10, 10, 5, 10, 200, 6},  // the source lies right of the target
      {5, 10, 10, 10, 200, 2},
      {5, 5, 5, 10, 200, 4},
      {5, 10, 5, 5, 200, 0},
      {12, 12, 8, 9, 200, 6},   // left and right are tried before up and down
      {7, 7, 7, 7, 200, -1},    // the same block
      {10, 10, 5, 10, 0, -1},   // no budget
      {10, 10, 5, 10, 4, -1},   // four wave steps cannot cover five blocks
      {10, 10, 5, 10, 5, 6},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindMonsterPath(nullptr, c.fx, c.fy, c.tx, c.ty, c.budget, 0, 0), c.step)
        << c.fx << "," << c.fy << " -> " << c.tx << "," << c.ty << " budget " << int(c.budget);
}

TEST_F(PathTest, WallsChestsAndSwitchesAreObstacles) {
  // A walled-in target.
  Wall(19, 10);
  Wall(21, 10);
  Wall(20, 9);
  Wall(20, 11);
  EXPECT_EQ(FindMonsterPath(nullptr, 10, 10, 20, 10, 200, 0, 0), -1);
  // A wall between them is walked around: from (8, 5) to (12, 5) past a wall at (10, 4..6).
  Wall(10, 4);
  Wall(10, 5);
  Wall(10, 6);
  EXPECT_EQ(BuildPathWave(8, 5, 12, 5, 200), 1);
  EXPECT_EQ(FindMonsterPath(nullptr, 8, 5, 12, 5, 200, 0, 0), 2);
  // A chest or switch across a one-block corridor closes it.
  for (int32_t x = 25; x <= 35; ++x) {
    Wall(x, 1);
    Wall(x, 3);
  }
  Wall(24, 2);
  Wall(36, 2);
  EXPECT_EQ(FindMonsterPath(nullptr, 26, 2, 34, 2, 200, 0, 0), 2);
  TreasureChest[0] = TreasureChestRecord{1, 4 * 30, 4 * 2 + 1, 0, 0, 1, -1};
  EXPECT_EQ(FindMonsterPath(nullptr, 26, 2, 34, 2, 200, 0, 0), -1);
  TreasureChest[0].state = 0;
  FloorSwitch[0] = FloorSwitchRecord{1, 4 * 30, 4 * 2 + 1, 0};
  EXPECT_EQ(FindMonsterPath(nullptr, 26, 2, 34, 2, 200, 0, 0), -1);
  FloorSwitch[0].state = 0;
  EXPECT_EQ(FindMonsterPath(nullptr, 26, 2, 34, 2, 200, 0, 0), 2);
}

TEST_F(PathTest, StairsAtTheTargetAreReachedButAtTheSourceNothingSpreads) {
  Wall(15, 10, 32);
  EXPECT_EQ(FindMonsterPath(nullptr, 10, 10, 15, 10, 200, 0, 0), 2);
  EXPECT_EQ(MapBlockGrid[static_cast<size_t>(15 + 10 * 41)], 1);
  EXPECT_EQ(FindMonsterPath(nullptr, 15, 10, 10, 10, 200, 0, 0), -1);
}

TEST_F(PathTest, ATraceRecordsSixteenStepsAtMost) {
  ASSERT_EQ(BuildPathWave(0, 10, 30, 10, 200), 1);
  BlockPathRecord path;
  EXPECT_EQ(TracePath(&path, 30, 10, 40), 0);
  EXPECT_EQ(path.steps, 16);
  EXPECT_EQ(path.read, 0);
  for (uint8_t code : path.codes) EXPECT_EQ(code, 2);
  ASSERT_EQ(BuildPathWave(0, 10, 3, 10, 200), 1);
  EXPECT_EQ(TracePath(&path, 3, 10, 8), 1);
  EXPECT_EQ(path.steps, 3);
  EXPECT_EQ(path.codes[3], 255);
}

}  // namespace
