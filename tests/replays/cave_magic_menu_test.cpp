// A spell cast through the menus in the demo cave, played through the whole game
// (tests/replays/cave_magic_menu.txt): on the cave's first floor the menu key opens the command
// cross, its up arm the ability cross, that cross's left arm the magic menu, and deciding on
// the first row casts the fire ball, closing every menu and handing the turn to the attack
// phase. The frame of the open magic menu is kept.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "core/game_state.h"
#include "dungeon/dungeon_state.h"
#include "magic/casting.h"
#include "menus/magic_menus.h"
#include "menus/menu_windows.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "shell/debug_dialog.h"
#include "shell/program.h"
#include "tests/support/demo_run.h"
#include "tests/support/harness.h"

namespace {

constexpr uint32_t kSampleMs = 10;
constexpr uint32_t kEndMs = 11000;
constexpr int32_t kFireBall = 0;
constexpr int32_t kCaster = 2;

using CaveMagicMenuReplayTest = testing_support::DemoRunTest;

TEST_F(CaveMagicMenuReplayTest, TheMenusOpenInTurnAndTheChosenSpellIsCast) {
  const auto replay = testing_support::ReplayFile("cave_magic_menu.txt");
  std::string error;
  ASSERT_TRUE(platform::ScheduleInputFile(replay, &error)) << error;
  std::set<int32_t> windows;  // the windows seen current, in the dungeon
  int32_t listed_first = -1;  // the magic menu's first row
  bool cast_seen = false, menu_closed_for_cast = false;
  int32_t phase_at_cast = -1;
  std::unique_ptr<platform::Surface> menu_frame;
  for (uint32_t ms = 500; ms <= kEndMs; ms += kSampleMs) {
    platform::ScheduleShot(ms, [&] {
      if (GetGameState() != kStateDungeon) return;
      if (GetMenuWindow() != -1) windows.insert(GetMenuWindow());
      const MenuWindowRecord& magic = MenuWindow[kMagicMenuWindow];
      if (GetMenuWindow() == kMagicMenuWindow && magic.STATE == 1 && !menu_frame) {
        listed_first = LearnedSpellAt(0);
        const platform::Surface& shown = platform::LastPresentedFrame();
        menu_frame = platform::CreateSurface(shown.width, shown.height, shown.layout);
        menu_frame->pixels = shown.pixels;
      }
      if (!cast_seen && IsMagicCastActive()) {
        cast_seen = true;
        menu_closed_for_cast = IsMenuActive() == 0;
        phase_at_cast = GetDungeonPhase();
      }
    });
  }
  platform::ScheduleCloseAt(kEndMs + 100);
  DebugStartSettingsRecord start = testing_support::DemoFieldStart(data_);
  start.members = {};
  start.members[kCaster] = {1, 5};
  start.sortie = {kCaster, -1, -1};
  RequestDebugStart(start);
  EXPECT_EQ(GameMain(), 0);

  EXPECT_TRUE(windows.count(kCommandCrossWindow));
  EXPECT_TRUE(windows.count(kAbilityCrossWindow));
  EXPECT_TRUE(windows.count(kMagicMenuWindow));
  EXPECT_EQ(listed_first, kFireBall);
  ASSERT_TRUE(cast_seen) << "no cast started";
  EXPECT_EQ(MagicCast.spell, kFireBall);
  EXPECT_TRUE(menu_closed_for_cast);
  // The cast hands the turn to the attack phase (9), which goes on to 10 within the tick.
  EXPECT_TRUE(phase_at_cast == 9 || phase_at_cast == 10) << phase_at_cast;
  ASSERT_TRUE(menu_frame);
  // The magic menu's list panel at (64, 72) and detail panel at (48, 320) are framed: row 1 of
  // their top-left corner tiles is the frame's colour, not what the panel shows inside.
  const auto at = [&](int32_t x, int32_t y) {
    return menu_frame->pixels[static_cast<size_t>(y) * menu_frame->pitch_pixels + x];
  };
  EXPECT_EQ(at(64 + 4, 72 + 1), at(48 + 4, 320 + 1));
  EXPECT_NE(at(64 + 4, 72 + 1), at(64 + 120, 72 + 24));
  EXPECT_NE(at(48 + 4, 320 + 1), at(48 + 300, 320 + 100));
  EXPECT_TRUE(testing_support::MatchesGolden(*menu_frame, "cave_magic_menu"));
}

}  // namespace
