#include <gtest/gtest.h>

#include <optional>

#include "engine/mouse_regions.h"
#include "frontend/frontend_stage.h"
#include "party/party_member.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "tests/frontend/frontend_fixture.h"
#include "world/game_variables.h"
#include "world/transfers.h"

namespace {

using frontend_test::FrontEndTest;
using namespace frontend_test;

class TitleTest : public FrontEndTest {
 protected:
  uint32_t SinceTitleStart() const { return platform::NowMs() - title_start_; }
  void WaitForInput() {
    ASSERT_TRUE(RunUntil([] { return SubScreenInputAllowed(); }, 2000));
  }
};

TEST_F(TitleTest, IdleFor53SecondsReturnsToTheOpeningAndMovingTheCursorDoesNotDelayIt) {
  EnterTitleMenu();
  ASSERT_TRUE(RunUntil([&] { return SinceTitleStart() >= 20000; }, 21000));
  Tap(kArrowDown);
  ASSERT_TRUE(RunUntil([&] { return SinceTitleStart() >= 52990; }, 34000));
  EXPECT_EQ(GetGameState(), kStateTitle);
  // Past 53 s the title fades over 33 ticks of 16 ms and leaves for the opening.
  ASSERT_TRUE(RunUntil([] { return GetGameState() == kStateOpening; }, 1000));
  EXPECT_LE(SinceTitleStart(), 53000u + 36 * 16);
}

TEST_F(TitleTest, OpeningAndCancellingTheConfigurationRestartsTheIdleTime) {
  EnterTitleMenu();
  ASSERT_TRUE(RunUntil([&] { return SinceTitleStart() >= 30000; }, 31000));
  SelectTitleItem(2);
  Tap(kKeyEnter);
  ASSERT_EQ(SequenceState.step, kTitleConfigScreen);
  WaitForInput();
  Tap(kKeyEsc);
  ASSERT_TRUE(RunUntil([] { return SequenceState.step == kTitleMenuStep; }, 1000));
  const uint32_t closed = platform::NowMs();
  ASSERT_TRUE(RunUntil([&] { return SinceTitleStart() >= 54000; }, 25000));
  EXPECT_EQ(GetGameState(), kStateTitle);
  ASSERT_TRUE(RunUntil([] { return GetGameState() == kStateOpening; }, 31000));
  EXPECT_GE(platform::NowMs() - closed, 53000u);
  EXPECT_LE(platform::NowMs() - closed, 53000u + 36 * 16);
}

TEST_F(TitleTest, EveryFrontEndScreenAsksTheIdleWaitToSleepUntilItsNextTick) {
  // A pass of 16 ms runs one tick, and the next one is due a tick period (16 ms) after it. The
  // idle pass before it forgets the times the test's passes without idle passes gave.
  const auto expect_sleep_to_next_tick = [&](const char* screen) {
    platform::IdlePass();
    Pass();
    const uint32_t tick = platform::NowMs();
    platform::IdlePass();
    EXPECT_EQ(platform::LastIdleWakeAt(), std::optional<uint32_t>(tick + 16)) << screen;
  };
  expect_sleep_to_next_tick("the opening");
  EnterTitleMenu();
  expect_sleep_to_next_tick("the title menu");
  SelectTitleItem(2);
  Tap(kKeyEnter);
  WaitForInput();
  ASSERT_EQ(SequenceState.step, kTitleConfigScreen);
  expect_sleep_to_next_tick("the configuration screen");
  Tap(kKeyEsc);
  ASSERT_TRUE(RunUntil([] { return SequenceState.step == kTitleMenuStep; }, 1000));
  SelectTitleItem(1);
  Tap(kKeyEnter);
  ASSERT_TRUE(RunUntil([] { return SequenceState.step == kTitleLoadScreen &&
                                   SubScreenInputAllowed(); }, 2000));
  expect_sleep_to_next_tick("the load screen");
}

TEST_F(TitleTest, ANewGameStartsMemberZeroAtLevelOneAloneOnTheFirstMap) {
  EnterTitleMenu();
  SelectTitleItem(0);
  Tap(kKeyEnter);
  ASSERT_EQ(SequenceState.step, kTitleNewGameConfirm);
  WaitForInput();
  Tap(kArrowUp);  // onto "start game"
  EXPECT_EQ(SubScreenState.sub_cursor, 0);
  Tap(kKeyEnter);
  ASSERT_TRUE(RunUntil([] { return GetGameState() != kStateTitle; }, 2000));
  EXPECT_EQ(GetGameState(), kStateFieldMapChange);
  EXPECT_EQ(PartyRoster[0].used, 1u);
  EXPECT_EQ(PartyRoster[0].member, 0u);
  EXPECT_EQ(GetMemberLevel(0), 1);
  for (size_t r = 1; r < PartyRoster.size(); ++r) EXPECT_EQ(PartyRoster[r].used, 0u) << r;
  EXPECT_EQ(FieldParty[0].used, 1u);
  EXPECT_EQ(FieldParty[0].member, 0u);
  EXPECT_EQ(FieldParty[1].used, 0u);
  EXPECT_EQ(TransferRequest.kind, kTransferFieldMap);
  EXPECT_EQ(TransferRequest.map, 63);
  EXPECT_EQ(GameVariables[kGameVarEpisode], 1);
  EXPECT_EQ(GameVariables[kGameVarProgress], 0);
}

TEST_F(TitleTest, CancellingAConfirmationByKeyWarpsBackButByMouseLeavesThePointer) {
  EnterTitleMenu();
  SelectTitleItem(3);
  Tap(kKeyEnter);
  ASSERT_EQ(SequenceState.step, kTitleQuitConfirm);
  WaitForInput();
  platform::SetMousePosition(10, 10);
  Pass();
  Tap(kKeyEsc);
  ASSERT_TRUE(RunUntil([] { return SequenceState.step == kTitleMenuStep; }, 1000));
  Pass();
  // The bottom-left pixel of item 3 (176, 300 + 3 x 40, 288, 40).
  EXPECT_EQ(MouseState.x, 176);
  EXPECT_EQ(MouseState.y, 459);

  Tap(kKeyEnter);  // the pointer is on item 3 again
  ASSERT_EQ(SequenceState.step, kTitleQuitConfirm);
  WaitForInput();
  platform::SetMousePosition(300, 260);  // on the cancel line (238, 252, 164, 24)
  Pass();
  EXPECT_EQ(SubScreenState.sub_cursor, 1);
  platform::SetMouseButton(1, true);
  Pass();
  platform::SetMouseButton(1, false);
  ASSERT_TRUE(RunUntil([] { return SequenceState.step == kTitleMenuStep; }, 1000));
  Pass();
  EXPECT_EQ(MouseState.x, 300);
  EXPECT_EQ(MouseState.y, 260);
}

TEST_F(TitleTest, QuitConfirmedLeavesWithTheQuitState) {
  EnterTitleMenu();
  SelectTitleItem(3);
  Tap(kKeyEnter);
  WaitForInput();
  Tap(kArrowUp);
  Tap(kKeyEnter);
  EXPECT_EQ(SubScreenState.next_frame_state, 12);
  ASSERT_TRUE(RunUntil([] { return GetGameState() != kStateTitle; }, 2000));
  EXPECT_EQ(GetGameState(), kStateShutdown);
}

TEST_F(TitleTest, DecideWithThePointerOverNoItemDoesNothing) {
  EnterTitleMenu();
  platform::SetMousePosition(10, 10);
  Pass();
  EXPECT_EQ(SubScreenState.title_cursor, -1);
  Tap(kKeyEnter);
  Pass();
  EXPECT_EQ(SequenceState.step, kTitleMenuStep);
  EXPECT_EQ(SubScreenState.active, 0);
}

// Once the glow has risen the menu's picture stands still: a tick that changes nothing copies
// out the canvas as it stands (a mark put on it stays in the presented frame), and moving the
// highlighted row draws the whole picture again (the mark is painted over by the background).
TEST_F(TitleTest, TheMenuIsDrawnAgainOnlyWhenItsPictureMoves) {
  EnterTitleMenu();
  for (int k = 0; k < 20; ++k) Pass();  // the glow rises over 16 ticks
  uint16_t* canvas = StagePixels();
  const platform::Surface& shown = platform::LastPresentedFrame();
  // (600, 10): right of the logo, above the menu rows; only the background lies there.
  const size_t at = 10 * 640 + 600;
  const uint16_t background = canvas[at];
  ASSERT_EQ(shown.pixels[10 * size_t(shown.pitch_pixels) + 600], background);
  // The pointer rests at the screen's centre, above the rows (y 300 on): no row is highlighted.
  ASSERT_EQ(SubScreenState.title_cursor, -1);
  const uint16_t mark = static_cast<uint16_t>(~background);
  canvas[at] = mark;
  for (int k = 0; k < 5; ++k) Pass();
  EXPECT_EQ(canvas[at], mark);
  EXPECT_EQ(shown.pixels[10 * size_t(shown.pitch_pixels) + 600], mark);
  Tap(kArrowDown);
  EXPECT_EQ(SubScreenState.title_cursor, 0);
  EXPECT_EQ(canvas[at], background);
  EXPECT_EQ(shown.pixels[10 * size_t(shown.pitch_pixels) + 600], background);
}

TEST_F(TitleTest, WithFrameSkipTwoOnlyEveryThirdTickIsDrawnAndTheIntroStillTakes62Ticks) {
  GameSettings.FrameSkip = 2;
  SetGameState(kStateTitle);
  Pass();  // the start tick: not drawn
  const uint64_t frames = platform::PresentedFrameCount();
  int ticks = 0;
  while (SequenceState.step != kTitleMenuStep && ticks < 100) {
    Pass();
    ++ticks;
  }
  EXPECT_EQ(ticks, 62);
  // Calls 4, 7, ..., 61 of the 63 draw: twenty frames.
  EXPECT_EQ(platform::PresentedFrameCount() - frames, 20u);
}

TEST_F(TitleTest, TheStageTimesTicksAndCuesAsItsRecordSays) {
  SetSequenceFrameRate(60);
  EXPECT_EQ(SequenceState.tick_period, 16);
  SetSequenceFrameRate(61);
  EXPECT_EQ(SequenceState.tick_period, 16);
  SetSequenceFrameRate(0);
  EXPECT_EQ(SequenceState.tick_period, 16);
  SetSequenceFrameRate(25);
  EXPECT_EQ(SequenceState.tick_period, 40);

  SequenceState.step = 4;
  SequenceState.tick_counter = 7;
  SequenceState.cue_done = 1;
  SequenceState.elapsed = 100;
  AdvanceCue(101, 5);  // not yet
  EXPECT_EQ(SequenceState.step, 4);
  EXPECT_EQ(SequenceState.tick_counter, 8);
  AdvanceCue(0, 5);  // a time already passed advances at once
  EXPECT_EQ(SequenceState.step, 5);
  EXPECT_EQ(SequenceState.tick_counter, 0);
  EXPECT_EQ(SequenceState.cue_done, 0);
}

}  // namespace
