// A battle started by a field script, played through the whole game: the replay
// (tests/replays/meadow_ambush.txt) walks the demo party into the tall grass of the
// meadow, whose script registers two slimes, an archer, a mage and a summoner as monster NPCs
// and hands the meadow to dungeon mode; the monsters stand at their converted places and move
// as the party strikes, turn after turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "core/game_state.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/field_battle.h"
#include "dungeon/floor_builder.h"
#include "monsters/monster_data.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "platform/headless.h"
#include "shell/program.h"
#include "tests/support/demo_run.h"
#include "world/field_map_loader.h"
#include "world/game_variables.h"

namespace {

constexpr uint32_t kSampleMs = 10;
constexpr uint32_t kEndMs = 90000;

using Placed = testing_support::PlacedMonster;
using testing_support::ActiveMonsters;

using MeadowAmbushTest = testing_support::DemoRunTest;

TEST_F(MeadowAmbushTest, TheScriptStartsABattleOnTheMeadowAndItsMonstersTakeTheirTurns) {
  std::string error;
  ASSERT_TRUE(platform::ScheduleInputFile(testing_support::ReplayFile("meadow_ambush.txt"), &error))
      << error;
  std::pair<int32_t, int32_t> last_on_the_field{-1, -1}, leader_when_it_began{-1, -1};
  bool in_a_turn = false;
  std::vector<Placed> first;
  std::set<std::vector<Placed>> seen;
  int32_t turns = 0, map = -1, floor = 0, field_battle = 0;
  for (uint32_t ms = 500; ms < kEndMs; ms += kSampleMs) {
    platform::ScheduleShot(ms, [&] {
      const FieldPartyEntry& e = FieldParty[0];
      if (!e.used) return;
      const std::pair<int32_t, int32_t> leader{PartyMember[e.member].x, PartyMember[e.member].y};
      if (GetGameState() == kStateField) last_on_the_field = leader;
      if (GetGameState() != kStateDungeon) return;
      if (GetDungeonPhase() != kPhaseCommand) {
        in_a_turn = !first.empty();
        return;
      }
      if (first.empty()) {
        first = ActiveMonsters();
        leader_when_it_began = leader;
        map = CurrentMapNo;
        floor = GetDungeonFloor();
        field_battle = IsFieldBattle();
      }
      if (in_a_turn) ++turns;
      in_a_turn = false;
      seen.insert(ActiveMonsters());
    });
  }
  platform::ScheduleCloseAt(kEndMs);
  RequestDebugStart(testing_support::DemoFieldStart(data_));
  EXPECT_EQ(GameMain(), 0);

  EXPECT_EQ(GameVariables[22], 1) << "the ambush is sprung once";
  // The battle is fought on the meadow itself, with no dungeon floor.
  EXPECT_EQ(map, 2);
  EXPECT_EQ(field_battle, 1);
  EXPECT_EQ(floor, -1);
  // Field positions (8-pixel units) become cells as (v + 2) / 2: the slimes at (100, 62) and
  // (100, 70) stand at (51, 32) and (51, 36), the archer at (108, 58) at (55, 30), the mage at
  // (92, 66) at (47, 34) and the summoner at (118, 72) at (60, 37); the leader where it
  // stepped into the grass.
  EXPECT_EQ(first,
            (std::vector<Placed>{{1, 51, 32}, {1, 51, 36}, {2, 55, 30}, {3, 47, 34}, {4, 60, 37}}));
  EXPECT_EQ(leader_when_it_began.first, (last_on_the_field.first + 2) / 2);
  EXPECT_EQ(leader_when_it_began.second, (last_on_the_field.second + 2) / 2);
  // Every strike hands the turn to the monsters: they move between the party's commands.
  EXPECT_GE(turns, 10);
  EXPECT_GE(seen.size(), 5u) << "the monsters stood in new places turn after turn";
}

}  // namespace
