// The demo's dungeons as vostrim-demo writes them: the table from demo/dungeons.txt, and a
// floor of the cave built from its part maps with its chips and stairs, composed on the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "core/game_text.h"
#include "magic/effect_runtime.h"
#include "platform/video.h"
#include "tests/dungeon/dungeon_fixture.h"

namespace {

using dungeon_test::DungeonTest;

class DemoDungeonTest : public DungeonTest {
 protected:
  void SetUp() override {
    DungeonTest::SetUp();
    UseDemoData();
    ASSERT_EQ(LoadDungeonTable(), 1);
  }
};

TEST_F(DemoDungeonTest, TheTableHoldsTheCaveAndTheTower) {
  ASSERT_EQ(DungeonTable.count, 3u);
  EXPECT_EQ(std::string(DungeonTable.entries[0].name.data()), ToBig5("試煉洞窟"));
  // Three floors: reaching a fourth leaves for the meadow below the cave's mouth, the leader
  // facing up (4), where leaving above the first floor faces down (0).
  EXPECT_EQ(DungeonTable.entries[0].event_floor, 4);
  EXPECT_EQ(DungeonTable.entries[0].event_map, 2);
  EXPECT_EQ(DungeonTable.entries[0].event_direction, 4);
  EXPECT_EQ(DungeonTable.entries[0].exit_map, 2);
  EXPECT_EQ(DungeonTable.entries[0].exit_direction, 0);
  EXPECT_EQ(DungeonTable.entries[0].variations, 2);
  EXPECT_EQ(DungeonTable.entries[1].direction_rule, 1);
  EXPECT_EQ(DungeonTable.entries[1].exit_x, 30);
  // The story's cave (2) is the same cave with other monsters: the same name and ways out.
  const DungeonEntry& story = DungeonTable.entries[2];
  EXPECT_EQ(std::string(story.name.data()), ToBig5("試煉洞窟"));
  EXPECT_EQ(story.event_floor, 4);
  EXPECT_EQ(story.event_map, 2);
  EXPECT_EQ(story.event_x, 113);
  EXPECT_EQ(story.exit_map, 2);
  EXPECT_EQ(story.exit_y, 37);
  EXPECT_EQ(story.part_set, 1);
}

TEST_F(DemoDungeonTest, AFloorOfTheCaveIsBuiltAndComposed) {
  ASSERT_EQ(Enter(dungeon_test::ClockForCentre(15), 1), kFloorBuilt);
  EXPECT_EQ(MapChipSheet.width, 128);
  EXPECT_EQ(SPR_GetAnimeCount(kMapObjectAnimeSlot), 2u);
  const DungeonFloorStateRecord& f = DungeonFloorState;
  EXPECT_EQ(CurrentTileMap.objects[static_cast<size_t>((f.up_y + 3) * MapWidth + f.up_x + 2)], 1);
  EXPECT_EQ(CurrentTileMap.objects[static_cast<size_t>((f.down_y + 3) * MapWidth + f.down_x + 2)], 2);
  // The floor starts black for its fade-in; this frame is the end of it.
  SetScreenTintPercent(100, 100, 100);
  ApplyScreenTint();
  ApplyMapTint();
  std::unique_ptr<platform::Surface> s = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  ComposeMapView(s.get());
  UpdateAutomapVisit();
  DrawAutomap(s.get());
  // The view shows the party's surroundings: the leader's cell lies inside the view window.
  const PartyMemberRecord& leader = PartyMember[0];
  int32_t x = 0, y = 0;
  MapTileToScreen(leader.x, leader.y, &x, &y);
  EXPECT_GE(x, 32);
  EXPECT_LT(x, 608);
  EXPECT_GE(y, 16);
  EXPECT_LT(y, 464);
  EXPECT_TRUE(testing_support::MatchesGolden(*s, "dungeon_demo_floor"));
}

}  // namespace
