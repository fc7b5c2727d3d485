// The end of a battle fought on the field map when it left the leader where the field walls him
// in: the replay (tests/replays/meadow_battle_end.txt) takes the hero into the meadow's ambush
// and on east past the fence into the trees, where she fights the battle out. The field must
// take her back on ground she can walk, near where she stood, and she walks away from it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "dungeon/dungeon_state.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "platform/headless.h"
#include "shell/program.h"
#include "tests/support/demo_run.h"
#include "world/field_map_loader.h"

namespace {

constexpr uint32_t kSampleMs = 100;
constexpr uint32_t kWalkStartMs = 175000;  // the replay holds LEFT from here for 1.5 s
constexpr uint32_t kEndMs = 178000;

// The meadow's cells across the battle's rows 28-37 (demo/field/meadow.map, cells 16 pixels,
// two field units each): the east fence stands in column 61, the trees begin at 62.
constexpr int32_t kFenceColumn = 61;

struct Where {
  int32_t state = -1, map = -1, x = -1, y = -1;
};

Where Look() {
  Where w;
  w.state = GetGameState();
  w.map = CurrentMapNo;
  if (FieldParty[0].used) {
    w.x = PartyMember[FieldParty[0].member].x;
    w.y = PartyMember[FieldParty[0].member].y;
  }
  return w;
}

using MeadowBattleEndTest = testing_support::DemoRunTest;

TEST_F(MeadowBattleEndTest, ALeaderWhoEndsTheBattleInTheTreesComesBackWhereHeWalks) {
  std::string error;
  ASSERT_TRUE(platform::ScheduleInputFile(testing_support::ReplayFile("meadow_battle_end.txt"),
                                          &error))
      << error;
  Where last_in_battle, first_after, before_walk, after_walk;
  bool battle_seen = false;
  for (uint32_t ms = 500; ms < kEndMs; ms += kSampleMs)
    platform::ScheduleShot(ms, [&, ms] {
      const Where w = Look();
      if (w.state == kStateDungeon && IsFieldBattle()) {
        battle_seen = true;
        last_in_battle = w;
      } else if (battle_seen && w.state == kStateField && first_after.state == -1) {
        first_after = w;
      }
      if (ms == kWalkStartMs - kSampleMs) before_walk = w;
      if (ms == kEndMs - kSampleMs) after_walk = w;
    });
  platform::ScheduleCloseAt(kEndMs);
  RequestDebugStart(testing_support::DemoFieldStart(data_));
  EXPECT_EQ(GameMain(), 0);

  ASSERT_TRUE(battle_seen);
  // She fought it out in the trees: battle cell (63, 33), east of the fence. Handed back as
  // 2 v - 2 that is field (124, 64), cell (62, 32), a tree.
  EXPECT_EQ(last_in_battle.map, 2);
  EXPECT_EQ(last_in_battle.x, 63);
  EXPECT_EQ(last_in_battle.y, 33);
  EXPECT_GT(last_in_battle.x, kFenceColumn);

  // Back on the meadow inside the fence, on grass near where she stood.
  ASSERT_EQ(first_after.state, kStateField) << "the battle was won and the field took over";
  EXPECT_EQ(first_after.map, 2);
  EXPECT_LT(first_after.x / 2, kFenceColumn) << "x " << first_after.x;
  EXPECT_LE(124 - first_after.x, 16) << "the nearest free ground, not somewhere far";
  EXPECT_LE(std::abs(64 - first_after.y), 16);
  EXPECT_EQ(before_walk.x, first_after.x);
  EXPECT_EQ(before_walk.y, first_after.y);
  // And she walks away from there: 1.5 s of LEFT takes her several cells west.
  EXPECT_EQ(after_walk.state, kStateField);
  EXPECT_LE(after_walk.x, before_walk.x - 8) << "from " << before_walk.x << " to " << after_walk.x;
}

}  // namespace
