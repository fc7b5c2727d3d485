// Whole frames of the front end on the headless backend (golden frames beside pixels worked out
// from the screens' geometry), and the replay from the opening to a new game's first map.
#include <gtest/gtest.h>

#include <cstdio>

#include <cstdlib>

#include "engine/picture_draw.h"
#include "platform/headless.h"
#include "shell/program.h"
#include "tests/frontend/frontend_fixture.h"
#include "world/field_map_loader.h"
#include "world/field_state.h"

namespace {

using namespace frontend_test;

class FrontEndFrameTest : public FrontEndTest {
 protected:
  int32_t T() const { return static_cast<int32_t>(SequenceState.elapsed); }
};

// The first inked column of the sheet's left edge piece at row y: what a window box draws at
// its left edge.
int32_t LeftEdgeInk(const ImageBuf& sheet, int32_t y) {
  for (int32_t x = 0; x < 8; ++x)
    if (sheet.pixels[static_cast<size_t>(y) * sheet.width + x] != 0) return x;
  return -1;
}

TEST_F(FrontEndFrameTest, TitleMenuHighlightsTheItemUnderTheCursor) {
  EnterTitleMenu();
  SelectTitleItem(1);
  for (int i = 0; i < 20; ++i) Pass();
  const platform::Surface cursor_on_1 = platform::LastPresentedFrame();
  Tap(kArrowUp);
  for (int i = 0; i < 4; ++i) Pass();
  // Item k is (176, 300 + 40k, 288, 40); only the two rows whose highlight changed differ.
  const ImageBuf rows = DecodedMember("title01.bmp");
  auto at = [](const platform::Surface& s, int32_t x, int32_t y) {
    return s.pixels[static_cast<size_t>(y) * s.pitch_pixels + x];
  };
  // The highlighted half of row 0 has ink at source (288 + 24, 20): screen (200, 320).
  ASSERT_NE(rows.pixels[20 * rows.width + 312], 0);
  EXPECT_EQ(ScreenPixel(200, 320), PixelOf(rows, 312, 20));
  EXPECT_NE(ScreenPixel(200, 320), at(cursor_on_1, 200, 320));
  EXPECT_NE(ScreenPixel(200, 360), at(cursor_on_1, 200, 360));
  EXPECT_EQ(ScreenPixel(100, 320), at(cursor_on_1, 100, 320));  // left of the items
  EXPECT_EQ(ScreenPixel(200, 460), at(cursor_on_1, 200, 460));  // item 3 unchanged
  EXPECT_TRUE(testing_support::MatchesGolden(platform::LastPresentedFrame(), "title_menu"));
}

TEST_F(FrontEndFrameTest, ConfigurationScreenWithItsThreeWindowsOpen) {
  EnterTitleMenu();
  SelectTitleItem(2);
  Tap(kKeyEnter);
  ASSERT_TRUE(RunUntil([] { return SubScreenInputAllowed(); }, 2000));
  Tap(kArrowUp);
  for (int i = 0; i < 4; ++i) Pass();
  ASSERT_EQ(SubScreenState.sub_cursor, 0);
  const ImageBuf sheet = DecodedMember("win.bmp");
  const int32_t ink = LeftEdgeInk(sheet, 12);
  ASSERT_GE(ink, 0);
  const uint16_t edge = PixelOf(sheet, ink, 12);
  // Windows 1 (120, 72, 400, 266) and 2 (40, 348, 560, 108), at rest.
  EXPECT_EQ(ScreenPixel(120 + ink, 72 + 100), edge);
  EXPECT_EQ(ScreenPixel(40 + ink, 348 + 50), edge);
  EXPECT_EQ(ScreenPixel(240 + ink, 24 + 20), edge);  // window 0 (240, 24, 160, 40)

  // The off cell (236, 144, 52, 24) of "config00.bmp" holds its three letters whole: a
  // margin of two columns on either side, ink in each of the three 16-pixel spans between.
  const ImageBuf labels = DecodedMember("config00.bmp");
  auto ink_at = [&](int32_t x, int32_t y) {
    return labels.pixels[static_cast<size_t>(y) * labels.width + x] != 0;
  };
  for (int32_t y = 144; y < 168; ++y)
    for (int32_t x : {236, 237, 286, 287}) EXPECT_FALSE(ink_at(x, y)) << x << "," << y;
  for (int32_t letter = 0; letter < 3; ++letter) {
    bool inked = false;
    for (int32_t y = 144; y < 168; ++y)
      for (int32_t x = 238 + 16 * letter; x < 254 + 16 * letter; ++x) inked = inked || ink_at(x, y);
    EXPECT_TRUE(inked) << "letter " << letter;
  }
  // With voice switched off (the working copy the cell shows) the voice row's off cell is drawn
  // whole and bright at (424, 180).
  SubScreenState.working_settings.VoiceSwitch = 0;
  for (int i = 0; i < 2; ++i) Pass();
  for (int32_t dy = 0; dy < 24; ++dy)
    for (int32_t dx = 0; dx < 52; ++dx) {
      if (!ink_at(236 + dx, 144 + dy)) continue;
      ASSERT_EQ(ScreenPixel(424 + dx, 180 + dy), PixelOf(labels, 236 + dx, 144 + dy))
          << dx << "," << dy;
    }
  EXPECT_TRUE(testing_support::MatchesGolden(platform::LastPresentedFrame(), "config_screen"));
}

TEST_F(FrontEndFrameTest, OpeningSevenSecondsIntoTheMusic) {
  ASSERT_TRUE(RunUntil([this] { return SequenceState.step == 3 && T() >= 7000; }, 12000));
  // Cue 3 at 7 s: P0 whole at (0, 0) at 128, P1 at (0, 280), the caption P3 solid at (340, 280).
  const ImageBuf p0 = DecodedMember("open01a.bmp");
  EXPECT_EQ(ScreenPixel(5, 5), PixelOf(p0, 5, 5));
  const ImageBuf p3 = DecodedMember("open01d.bmp");
  for (int32_t y = 0; y < p3.height; ++y)
    for (int32_t x = 0; x < p3.width; ++x)
      if (p3.pixels[static_cast<size_t>(y) * p3.width + x] != 0 && (x & 3) == 0 && y % 7 == 3) {
        ASSERT_EQ(ScreenPixel(340 + x, 280 + y), PixelOf(p3, x, y)) << x << "," << y;
      }
  EXPECT_TRUE(testing_support::MatchesGolden(platform::LastPresentedFrame(), "opening_cue3"));
}

TEST_F(FrontEndFrameTest, StaffRollAt62Seconds) {
  SetGameState(kStateEnding);
  Pass();
  Pass();
  SequenceState.clock_start = platform::NowMs() + 16 - 62000;
  Pass();
  ASSERT_EQ(T(), 62000);
  // Picture 6 (ed07) is fully in: 9800 x 6 + 2000 < 62000 < 9800 x 7 - 2000.
  const ImageBuf picture = DecodedMember("ed07.bmp");
  EXPECT_EQ(ScreenPixel(5, 5), PixelOf(picture, 5, 5));
  // Credit 12 (54 s) stands at y = 54000 x 480 / 14400 - 62000 x 480 / 14400 + 480 = 214 and
  // x = 220: its ink adds light to the picture, its see-through pixels and the column left of it
  // leave the picture as it is.
  const ImageBuf credit = DecodedMember("staff12.bmp");
  int32_t checked = 0;
  for (int32_t y = 0; y < credit.height; ++y) {
    EXPECT_EQ(ScreenPixel(219, 214 + y), PixelOf(picture, 219, 214 + y));
    for (int32_t x = 0; x < credit.width - 4; ++x) {
      const uint16_t bare = PixelOf(picture, 220 + x, 214 + y);
      if (credit.pixels[static_cast<size_t>(y) * credit.width + x] == 0) {
        EXPECT_EQ(ScreenPixel(220 + x, 214 + y), bare);
      } else if (PixelOf(credit, x, y) != 0 && bare != 0xFFFF) {  // white stays white
        EXPECT_NE(ScreenPixel(220 + x, 214 + y), bare) << x << "," << y;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 0);
  EXPECT_TRUE(testing_support::MatchesGolden(platform::LastPresentedFrame(), "staff_roll"));
}

// Every credit picture is centred on the screen's middle column (x 320), so credit n is
// 2 x (320 - 220 - offset) wide: 320 for credit 0 (offset -60), 340 for 20 (-70), 280 for 22
// (-40), 200 for the others. A row of 24-pixel characters wider than that would lose its first
// and last characters to the picture's edges: the demo's rows all fit, so no credit has ink in
// its outermost columns, and each has ink.
TEST(StaffRollPictures, EveryCreditIsWholeInsideItsPicture) {
  const int32_t widths[23] = {320, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200,
                              200, 200, 200, 200, 200, 200, 200, 200, 340, 200, 280};
  for (int32_t n = 0; n < 23; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "staff%02d.bmp", n);
    const ImageBuf credit = DecodedMember(name);
    ASSERT_EQ(credit.width, widths[n]) << name;
    int32_t inked = 0, at_edges = 0;
    for (int32_t y = 0; y < credit.height; ++y)
      for (int32_t x = 0; x < credit.width; ++x)
        if (credit.pixels[static_cast<size_t>(y) * credit.width + x] != 0) {
          ++inked;
          at_edges += x == 0 || x == credit.width - 1;
        }
    EXPECT_GT(inked, 100) << name;
    EXPECT_EQ(at_edges, 0) << name << ": a character runs off the picture";
  }
}

TEST(StaffRollPictures, TheBuilderNamesARowThatDoesNotFitAndRowsThatReachTheNextCredit) {
  std::vector<std::string> lines(23, "感謝");
  EXPECT_TRUE(tools::StaffRollFaults(lines).empty());
  // Credit 1 is 200 pixels wide: fourteen characters are 224 even at 16 pixels.
  lines[1] = "ＶＯＳＴＲＩＭ　ＴＡＬＷＲＥＮ";
  // Credit 21 starts 1000 ms before credit 22: 33 pixels of room, one 28-pixel row.
  lines[21] = "星砂|守望者";
  const std::vector<std::string> faults = tools::StaffRollFaults(lines);
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_NE(faults[0].find("credit 1:"), std::string::npos) << faults[0];
  EXPECT_NE(faults[1].find("credit 21:"), std::string::npos) << faults[1];
  lines.pop_back();
  EXPECT_EQ(tools::StaffRollFaults(lines).size(), 3u);  // and a roll of 22 lines
}

// The replay of tests/frontend/new_game_replay.txt on the demo data.
class NewGameReplayTest : public testing_support::HeadlessTest {
 protected:
  std::filesystem::path Replay() const {
    return std::filesystem::path(VOSTRIM_GOLDEN_DIR).parent_path() / "frontend" / "new_game_replay.txt";
  }
  void BuildDemo() {
    UseDemoData();
  }
};

TEST_F(NewGameReplayTest, FromTheOpeningThroughTheTitleToTheFirstFieldMap) {
  BuildDemo();
  std::string error;
  ASSERT_TRUE(platform::ScheduleInputFile(Replay(), &error)) << error;
  int32_t at_title = -1, at_confirm = -1, state_after = -1, map_after = -1;
  platform::ScheduleShot(7000, [&] { at_title = GetGameState(); });
  platform::ScheduleShot(8700, [&] { at_confirm = SequenceState.step; });
  platform::ScheduleShot(13000, [&] {
    state_after = GetGameState();
    map_after = static_cast<int32_t>(CurrentMapNo);
  });
  platform::ScheduleCloseAt(13500);
  EXPECT_EQ(GameMain(), 0);
  EXPECT_EQ(at_title, kStateTitle);
  EXPECT_EQ(at_confirm, kTitleNewGameConfirm);
  EXPECT_EQ(state_after, kStateField);
  EXPECT_EQ(map_after, 63);
}

}  // namespace
