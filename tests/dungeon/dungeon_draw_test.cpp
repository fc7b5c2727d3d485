// The transition phases and the debug overlay's panels.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/debug_messages.h"
#include "dungeon/floor_builder.h"
#include "modes/dungeon_mode.h"
#include "monsters/monster_data.h"
#include "platform/video.h"
#include "tests/dungeon/dungeon_mode_fixture.h"

namespace {

using dungeon_testing::DungeonTest;
using DungeonDrawTest = DungeonTest;

std::array<int32_t, 3> Tint() {
  std::array<int32_t, 3> t{};
  GetScreenTintPercent(&t[0], &t[1], &t[2]);
  return t;
}

TEST_F(DungeonDrawTest, TheFloorFadeOutIsBlackAfterThirteenTicksAndThenBuildsTheFloor) {
  SetStairsTaken(kStairsDown);
  SetDungeonPhase(kPhaseFadeOut);
  for (int tick = 1; tick <= 13; ++tick) {
    FadeOutFloor();
    EXPECT_EQ(Tint()[0], std::max(0, 100 - 8 * tick)) << tick;
    EXPECT_EQ(GetDungeonPhase(), kPhaseFadeOut);
  }
  FadeOutFloor();
  EXPECT_EQ(GetDungeonPhase(), kPhaseBuildFloor);
}

TEST_F(DungeonDrawTest, AFadeOutWithoutStairsReturnsToTheCommandPhase) {
  SetScreenTintPercent(0, 0, 0);
  SetDungeonPhase(kPhaseFadeOut);
  FadeOutFloor();
  EXPECT_EQ(GetDungeonPhase(), kPhaseCommand);
}

TEST_F(DungeonDrawTest, BuildingTheFloorChainsIntoTheFadeInWhichTakesThirteenTicks) {
  SetStairsTaken(kStairsUp);
  SetScreenTintPercent(0, 0, 0);
  SetDungeonPhase(kPhaseBuildFloor);
  RunDungeonPhase();  // 21 chains into 23, which runs its first step in the same tick
  EXPECT_EQ(GetDungeonPhase(), kPhaseFadeIn);
  EXPECT_EQ(GetStairsTaken(), 0u);
  EXPECT_EQ(GetDungeonSubMode(), kSubModePlay);
  EXPECT_EQ(Tint()[1], 8);
  for (int tick = 2; tick <= 13; ++tick) FadeInFloor();
  EXPECT_EQ(Tint()[2], 100);
  EXPECT_EQ(GetDungeonPhase(), kPhaseFadeIn);
  FadeInFloor();
  EXPECT_EQ(GetDungeonPhase(), kPhaseCommand);
}

TEST_F(DungeonDrawTest, TheEscapeFadeLeavesTheDungeonAfterThirteenTicks) {
  SetDungeonFloor(3, 2);
  SetDungeonSubMode(kSubModePlay);
  SetDungeonPhase(kPhaseEscape);
  // Ticks 1 to 12 show 100, 92, ... 12; the thirteenth sets 4, and since the next level,
  // 100 - 8 x 13, falls below 0, goes black and leaves in the same tick.
  for (int tick = 1; tick <= 12; ++tick) {
    FadeOutEscape();
    EXPECT_EQ(Tint()[0], 100 - 8 * (tick - 1)) << tick;
    EXPECT_EQ(GetGameState(), kStateDungeon) << tick;
  }
  FadeOutEscape();
  EXPECT_EQ(Tint()[0], 0);
  EXPECT_EQ(GetGameState(), kStateFieldMapChange);
  EXPECT_EQ(GetDungeonSubMode(), kSubModeNone);
  EXPECT_EQ(GetDungeonNo(), 0);  // dungeon and floor are cleared before the field map loads
  EXPECT_EQ(GetDungeonFloor(), 0);
}

// With FrameSkip 1 the picture is due on every second tick: the draw counter starts at 1, so
// ticks 2, 4, ... are due. A zoomed copy whose lock fails on tick 2 ends the call with the
// counter still due, so tick 3 draws and presents, and tick 5 is the next: "..D.D".
TEST_F(DungeonDrawTest, AFrameWhoseLockFailsIsDrawnOnTheNextTick) {
  const auto work = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  const auto draw = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  platform::Surface* const saved_draw = DrawSurface;
  DungeonWorkSurface = work.get();
  DrawSurface = draw.get();
  const int32_t saved_skip = GameSettings.FrameSkip;
  GameSettings.FrameSkip = 1;
  SetDungeonZoom(1);
  SetDungeonSubMode(kSubModeGameOver);  // a picture that needs no map
  std::string presents;
  for (int tick = 1; tick <= 5; ++tick) {
    draw->forced_error = tick == 2 ? platform::kSurfaceFailed : platform::kSurfaceOk;
    const uint64_t before = platform::PresentedFrameCount();
    DrawDungeonFrame();
    presents += platform::PresentedFrameCount() == before ? '.' : 'D';
  }
  EXPECT_EQ(presents, "..D.D");
  SetDungeonZoom(0);
  GameSettings.FrameSkip = saved_skip;
  DrawSurface = saved_draw;
  DungeonWorkSurface = nullptr;
}

TEST_F(DungeonDrawTest, TheBetFightEndsAfterFiftyTurnsOrWithOneMonsterLeft) {
  StartMonsterBetFight();
  EXPECT_EQ(IsMonsterBetFight(), 1u);
  MonsterUnit[4].active = 1;
  MonsterUnit[9].active = 1;
  for (int turn = 1; turn < 50; ++turn) CountBetFightRound();
  EXPECT_EQ(GetDungeonPhase(), kPhaseCommand);
  CountBetFightRound();  // the 50th: a draw by time
  EXPECT_EQ(GetDungeonPhase(), kPhaseEndBetFight);
  EXPECT_EQ(GetBetFightWinner(), -1);
  EXPECT_EQ(IsMonsterBetFight(), 0u);

  StartMonsterBetFight();
  MonsterUnit[4].active = 1;
  for (int turn = 1; turn < 50; ++turn) CountBetFightRound();
  EXPECT_EQ(GetDungeonPhase(), kPhaseCommand);
  MonsterUnit[4].active = 0;
  CountBetFightRound();  // the 50th turn leaves monster 9 alone: it wins
  EXPECT_EQ(GetBetFightWinner(), 9);
  EXPECT_EQ(GetDungeonPhase(), kPhaseEndBetFight);
  for (auto& unit : MonsterUnit) unit = MonsterUnitRecord{};
}

TEST_F(DungeonDrawTest, HidingAMiddlePanelMovesTheLaterOneUpByItsHeight) {
  ToggleDebugPanel(0);
  ToggleDebugPanel(1);
  ToggleDebugPanel(2);
  const DebugPanelsRecord& p = DebugPanelSlot;
  EXPECT_EQ(p.entries[0].top, 32);
  EXPECT_EQ(p.entries[1].top, 32 + 80);
  EXPECT_EQ(p.entries[2].top, 32 + 80 + 56);
  EXPECT_EQ(p.next_top, 32 + 80 + 56 + 72);
  ToggleDebugPanel(1);
  EXPECT_EQ(p.entries[1].kind, 2u);
  EXPECT_EQ(p.entries[1].top, 32 + 80);
  EXPECT_EQ(p.entries[2].used, 0u);
  EXPECT_EQ(p.entry_of_kind[2], 2u);
  EXPECT_EQ(p.entry_of_kind[1], 0u);
  EXPECT_EQ(p.next_top, 32 + 80 + 72);
  ToggleDebugPanel(3);
  EXPECT_EQ(p.entries[2].top, 32 + 80 + 72);
}

TEST_F(DungeonDrawTest, GameOverDarkensForThirtyFourTicksThenShowsItsPicture) {
  SetDungeonSubMode(kSubModePlay);
  SetDungeonPhase(kPhaseGameOver);
  int ticks = 0;
  while (GetDungeonSubMode() != kSubModeGameOver && ticks < 100) {
    RunGameOver();
    ++ticks;
  }
  EXPECT_EQ(ticks, 34);
  EXPECT_EQ(Tint()[0], 0);
}

TEST_F(DungeonDrawTest, AStartedFieldBattleIsPlayedAtOnce) {
  SetDungeonPhase(kPhaseStartFieldBattle);
  RunDungeonPhase();
  EXPECT_EQ(GetDungeonPhase(), kPhaseCommand);
  EXPECT_EQ(GetDungeonSubMode(), kSubModePlay);
}

}  // namespace
