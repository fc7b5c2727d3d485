// The cave's monsters take their turns against the demo party, its leader at level 40 so that it
// outlasts their blows, for more than thirty turns (tests/replays/cave_thirty_turns.txt, played
// through the whole game): every strike of the
// party on the cave's first floor hands the turn to the monsters, the turn always comes back,
// and the monsters move.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "core/game_state.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/floor_builder.h"
#include "monsters/monster_data.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/png_file.h"
#include "platform/video.h"
#include "shell/debug_dialog.h"
#include "shell/program.h"
#include "tests/support/demo_run.h"

namespace {

constexpr uint32_t kSampleMs = 10;       // a third of a dungeon tick: no phase of a tick is missed
constexpr uint32_t kLastTapMs = 231000;  // the replay's last tap has been read by then
constexpr uint32_t kEndMs = 240000;      // and the turn it began (at most nine seconds) is over

using Cells = std::set<std::pair<int32_t, int32_t>>;

Cells MonsterCells() {
  Cells cells;
  for (const MonsterUnitRecord& u : MonsterUnit)
    if (u.active) cells.insert({u.x, u.y});
  return cells;
}

using CaveTurnsReplayTest = testing_support::DemoRunTest;

TEST_F(CaveTurnsReplayTest, TheMonstersTakeThirtyTurnsAndTheTurnAlwaysComesBack) {
  const auto replay = testing_support::ReplayFile("cave_thirty_turns.txt");
  std::string error;
  ASSERT_TRUE(platform::ScheduleInputFile(replay, &error)) << error;
  std::set<int32_t> floors;
  int32_t turns = 0, phase_at_end = -1, hp_at_first = 0;
  bool in_a_turn = false;
  Cells first_cells;
  for (uint32_t ms = 500; ms <= kEndMs; ms += kSampleMs) {
    platform::ScheduleShot(ms, [&, ms] {
      if (GetGameState() != kStateDungeon) return;
      const int32_t phase = GetDungeonPhase();
      if (ms >= kLastTapMs) phase_at_end = phase;
      if (phase == kPhaseFadeIn || phase == kPhaseBuildFloor) return;
      if (phase == kPhaseCommand) {
        floors.insert(GetDungeonFloor());
        if (first_cells.empty()) {
          first_cells = MonsterCells();
          hp_at_first = PartyMember[FieldParty[0].member].stats.hp;
        }
        // A turn: the party's strike and the monsters' phase, then the party's command again.
        if (in_a_turn) ++turns;
        in_a_turn = false;
      } else {
        in_a_turn = true;
      }
    });
  }
  platform::ScheduleCloseAt(kEndMs + 100);
  // The demo's field start with its leader at level 40: the same way in, a leader that lives.
  DebugStartSettingsRecord start = testing_support::DemoFieldStart(data_);
  ASSERT_GE(start.sortie[0], 0);
  start.members[static_cast<size_t>(start.sortie[0])].level = 40;
  RequestDebugStart(start);
  EXPECT_EQ(GameMain(), 0);

  EXPECT_EQ(floors, (std::set<int32_t>{1})) << "the party stays on the first floor";
  EXPECT_GE(turns, 30);
  EXPECT_EQ(phase_at_end, kPhaseCommand) << "the last turn came back to the party";
  ASSERT_FALSE(first_cells.empty()) << "the first floor has its monsters";
  EXPECT_NE(MonsterCells(), first_cells) << "the monsters moved";
  const PartyMemberRecord& leader = PartyMember[FieldParty[0].member];
  EXPECT_GT(leader.stats.hp, 0) << "the leader outlasted the blows";
  EXPECT_LT(leader.stats.hp, hp_at_first) << "the monsters' blows landed";
}

}  // namespace
