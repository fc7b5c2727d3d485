// The return-to-title choice that F4 opens, played on the demo data in both modes that offer
// it: on the village road (field mode) and on the cave's first floor (dungeon mode). Both must
// show the same two answers, 回到標題畫面 and 繼續遊戲, in the game's Big5 text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "dungeon/dungeon_state.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "shell/program.h"
#include "tests/support/demo_run.h"
#include "tests/support/harness.h"
#include "world/choice_list.h"
#include "world/field_state.h"
#include "world/message_window.h"

namespace {

// The two answers in Big5 (CP950), a space-padded line each:
// 回 A6 5E, 到 A8 EC, 標 BC D0, 題 C3 44, 畫 B5 65, 面 AD B1; 繼 C4 7E, 續 C4 F2, 遊 B9 43, 戲 C0 B8.
const std::string kBackToTitle = "\x20\xA6\x5E\xA8\xEC\xBC\xD0\xC3\x44\xB5\x65\xAD\xB1\x20";
const std::string kGoOn = "\x20\x20\x20\xC4\x7E\xC4\xF2\xB9\x43\xC0\xB8\x20\x20\x20";
// The same lines as the source files write them (UTF-8): what the dungeon once passed.
const std::string kBackToTitleUtf8 = " 回到標題畫面 ";

// Two bars: bar k rests at x 112 and y = 48k + (5 - 2) * 24 + 80, so bar 0 at 152 and bar 1 at
// 200, each 416 x 36. The cursor's bar is drawn grown; the other one at rest.
constexpr int32_t kBarX = 112, kBarW = 416, kBarH = 36;
constexpr int32_t kBarY[2] = {152, 200};

struct SeenChoice {
  bool seen = false;
  uint32_t ready_at = 0;  // when the list first took input
  int32_t count = 0;
  int32_t cursor = -1;                // the bar that grows (under the pointer)
  std::vector<uint16_t> shown[2];     // the bars the choice list holds
  std::vector<uint16_t> expected[2];  // bars drawn from the Big5 answers above
  std::vector<uint16_t> from_utf8;    // a bar drawn from the UTF-8 line
  std::vector<uint16_t> blank;        // a bar with no text
  uint16_t key = 0;
  std::vector<uint16_t> frame;  // the presented frame, 640 wide
};

std::vector<uint16_t> DrawnBar(const char* text) {
  ClearChoices();
  AddChoiceBar(Big5View::FromBytes(text));
  return ChoiceList.bars[0].pixels16;
}

// A tenth of a second after every bar of the list has slid in (the cursor bar has grown and
// frames with the bars at rest have been shown): the bars, the frame, and for comparison bars
// drawn now from the expected texts (the list is left empty: the run ends right after).
void KeepChoice(uint32_t ms, SeenChoice* seen) {
  if (seen->seen || ChoiceList.count == 0 || IsChoiceListReady() != 2) return;
  if (seen->ready_at == 0) seen->ready_at = ms;
  if (ms < seen->ready_at + 100) return;
  seen->seen = true;
  seen->count = ChoiceList.count;
  seen->cursor = ChoiceList.cursor;
  for (int k = 0; k < 2 && k < ChoiceList.count; ++k) seen->shown[k] = ChoiceList.bars[k].pixels16;
  const platform::Surface& shown = platform::LastPresentedFrame();
  seen->frame.assign(shown.pixels.begin(), shown.pixels.end());
  seen->expected[0] = DrawnBar(kBackToTitle.c_str());
  seen->expected[1] = DrawnBar(kGoOn.c_str());
  seen->from_utf8 = DrawnBar(kBackToTitleUtf8.c_str());
  seen->blank = DrawnBar("");
  seen->key = WindowKeyColour();
  ClearChoices();
}

void ExpectTheTwoAnswers(const SeenChoice& seen) {
  ASSERT_TRUE(seen.seen) << "the choice never took input";
  ASSERT_EQ(seen.count, 2);
  // The font draws the answers: a bar with text is not a bare frame, and the UTF-8 bytes draw
  // other characters than the Big5 ones.
  ASSERT_FALSE(seen.expected[0] == seen.blank);
  ASSERT_FALSE(seen.expected[0] == seen.from_utf8);
  EXPECT_TRUE(seen.shown[0] == seen.expected[0]) << "bar 0 is not 回到標題畫面";
  EXPECT_TRUE(seen.shown[1] == seen.expected[1]) << "bar 1 is not 繼續遊戲";
}

using ReturnToTitleChoiceTest = testing_support::DemoRunTest;

TEST_F(ReturnToTitleChoiceTest, F4OnTheFieldOffersTheTitleOrPlayingOn) {
  std::string error;
  ASSERT_TRUE(platform::ScheduleInputLine("1000 key down F4", &error)) << error;
  ASSERT_TRUE(platform::ScheduleInputLine("1060 key up F4", &error)) << error;
  SeenChoice seen;
  for (uint32_t ms = 1000; ms < 3000; ms += 10)
    platform::ScheduleShot(ms, [&, ms] {
      if (GetGameState() == kStateField && FieldSubMode == kFieldTitleChoice) KeepChoice(ms, &seen);
    });
  platform::ScheduleCloseAt(3000);
  RequestDebugStart(testing_support::DemoFieldStart(data_));
  EXPECT_EQ(GameMain(), 0);
  ExpectTheTwoAnswers(seen);
}

TEST_F(ReturnToTitleChoiceTest, F4InTheDungeonOffersTheSameChoiceInBig5) {
  std::string error;
  // From the village road to the cave's mouth, as the round-trip replay walks it; the party
  // stands on the first floor, waiting for its command, by 6400 ms.
  for (const char* line : {"1000 key down RIGHT", "5100 key up RIGHT", "5200 key down UP",
                           "5900 key up UP", "6400 key down F4", "7000 key up F4"})
    ASSERT_TRUE(platform::ScheduleInputLine(line, &error)) << error;
  SeenChoice seen;
  for (uint32_t ms = 6400; ms < 8000; ms += 10)
    platform::ScheduleShot(ms, [&, ms] {
      if (GetGameState() == kStateDungeon && GetDungeonSubMode() == kSubModeTitleChoice)
        KeepChoice(ms, &seen);
    });
  platform::ScheduleCloseAt(8000);
  RequestDebugStart(testing_support::DemoFieldStart(data_));
  EXPECT_EQ(GameMain(), 0);
  ExpectTheTwoAnswers(seen);

  // The bar the cursor is not on lies at rest: every pixel of it that is not its see-through
  // colour is on the screen as the bar has it.
  ASSERT_EQ(seen.frame.size(), 640u * 480u);
  ASSERT_TRUE(seen.cursor == 0 || seen.cursor == 1) << seen.cursor;
  const int32_t resting = 1 - seen.cursor;
  int32_t opaque = 0, matching = 0;
  for (int32_t y = 0; y < kBarH; ++y)
    for (int32_t x = 0; x < kBarW; ++x) {
      const uint16_t p = seen.shown[resting][static_cast<size_t>(y * kBarW + x)];
      if (p == seen.key) continue;
      ++opaque;
      if (seen.frame[static_cast<size_t>((kBarY[resting] + y) * 640 + kBarX + x)] == p) ++matching;
    }
  EXPECT_GT(opaque, kBarW * 2) << "the bar has at least its frame";
  EXPECT_EQ(matching, opaque);
  auto frame = platform::CreateSurface(640, 480, platform::LastPresentedFrame().layout);
  frame->pixels = seen.frame;
  EXPECT_TRUE(testing_support::MatchesGolden(*frame, "dungeon_return_to_title_choice"));
}

}  // namespace
