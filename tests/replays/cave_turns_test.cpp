// The cave's monsters take their turns against the demo party for more than thirty turns
// (tests/replays/cave_thirty_turns.txt, played through the whole game): every step
// of the party on the second floor hands the turn to the monsters, the turn always comes back,
// the monsters move, and the run ends on the same frame inside the test and through
// vostrim-run.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/game_state.h"
#include "dungeon/dungeon_mode.h"
#include "dungeon/floor_builder.h"
#include "monsters/monster_data.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "platform/headless.h"
#include "platform/png_file.h"
#include "platform/video.h"
#include "shell/debug_dialog.h"
#include "shell/program.h"
#include "tests/support/demo_run.h"
#include "tests/support/harness.h"

namespace {

constexpr uint32_t kSampleMs = 10;
constexpr uint32_t kLastTapMs = 80900;  // the replay's last tap has been read by then
constexpr uint32_t kEndMs = 82000;

using Cells = std::set<std::pair<int32_t, int32_t>>;

Cells MonsterCells() {
  Cells cells;
  for (const MonsterUnitRecord& u : MonsterUnit)
    if (u.active) cells.insert({u.x, u.y});
  return cells;
}

using CaveTurnsReplayTest = testing_support::DemoRunTest;

TEST_F(CaveTurnsReplayTest, TheMonstersTakeThirtyTurnsAndTheRunEndsAlikeEveryTime) {
  const auto replay = testing_support::ReplayFile("cave_thirty_turns.txt");
  std::string error;
  ASSERT_TRUE(platform::ScheduleInputFile(replay, &error)) << error;
  std::set<int32_t> floors;
  std::optional<std::pair<int32_t, int32_t>> at;
  int32_t steps = 0;
  Cells first_cells;
  int32_t phase_at_end = -1;
  std::unique_ptr<platform::Surface> end_frame;
  for (uint32_t ms = 500; ms <= kEndMs; ms += kSampleMs) {
    platform::ScheduleShot(ms, [&, ms] {
      if (ms == kEndMs) {
        const platform::Surface& shown = platform::LastPresentedFrame();
        end_frame = platform::CreateSurface(shown.width, shown.height, shown.layout);
        end_frame->pixels = shown.pixels;
      }
      if (GetGameState() != kStateDungeon) return;
      if (GetDungeonPhase() == kPhaseCommand) floors.insert(GetDungeonFloor());
      if (ms >= kLastTapMs) phase_at_end = GetDungeonPhase();
      if (GetDungeonFloor() != 2 || GetDungeonPhase() != kPhaseCommand) return;
      const FieldPartyEntry& e = FieldParty[0];
      if (!e.used) return;
      const std::pair<int32_t, int32_t> now{PartyMember[e.member].x, PartyMember[e.member].y};
      if (!at) first_cells = MonsterCells();
      if (at && *at != now) ++steps;
      at = now;
    });
  }
  platform::ScheduleCloseAt(kEndMs + 100);
  RequestDebugStart(testing_support::DemoFieldStart(data_));
  EXPECT_EQ(GameMain(), 0);

  EXPECT_EQ(floors, (std::set<int32_t>{1, 2})) << "down to the second floor and no further";
  // Each step ends in the monsters' phase, and the party's command comes back after it.
  EXPECT_GE(steps, 30);
  EXPECT_EQ(phase_at_end, kPhaseCommand) << "the last turn came back to the party";
  ASSERT_FALSE(first_cells.empty()) << "the second floor has its monsters";
  EXPECT_NE(MonsterCells(), first_cells) << "the monsters moved";

  // The same replay through the command ends on the same frame.
  ASSERT_TRUE(end_frame);
  const testing_support::CommandRun run = testing_support::RunDemoReplay(
      root_, replay, kEndMs + 100, "--shot " + std::to_string(kEndMs) + ":end.png");
  ASSERT_EQ(run.code, 0) << run.output;
  const auto shot = platform::ReadPng(root_ / "end.png");
  ASSERT_TRUE(shot);
  const platform::RgbImage here = platform::SurfaceToRgb(*end_frame);
  EXPECT_EQ(shot->width, here.width);
  EXPECT_EQ(shot->height, here.height);
  EXPECT_TRUE(shot->rgb == here.rgb) << "the command's run ends on another frame";
}

}  // namespace
