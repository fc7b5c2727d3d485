// A new game played as a newcomer plays it (tests/replays/new_player.txt), by vostrim-run on
// freshly built demo data with no debug start: its own checks of the party, the members on the
// map, the hero's hit points, the dungeon's phase and the story variables hold to the end of
// the staff roll and the run ends with exit 0; each frame its shot lines write matches its
// golden frame in tests/golden/new_player/, and a few of them are read by their geometry: the
// party overview's cursor mark on the panel it selects, and the life bar's value lines, one
// for each member on the map.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/png_file.h"
#include "tests/support/demo_run.h"
#include "tests/support/harness.h"
#include "tests/tools/tool_run.h"
#include "tools/lib/replay_script.h"

namespace {

namespace fs = std::filesystem;

uint32_t PixelAt(const platform::RgbImage& picture, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(picture.width) +
                    static_cast<size_t>(x)) * 3;
  return (uint32_t{picture.rgb[i]} << 16) | (uint32_t{picture.rgb[i + 1]} << 8) |
         picture.rgb[i + 2];
}

// How many pixels of each colour the box [x, x + w) x [y, y + h) holds.
std::map<uint32_t, int> ColoursIn(const platform::RgbImage& picture, int x, int y, int w, int h) {
  std::map<uint32_t, int> counts;
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx) ++counts[PixelAt(picture, xx, yy)];
  return counts;
}

// The party overview's cursor mark is a 24x16 picture at (284 x column + 28, 110 x row + 28)
// of the panel it selects (panels two to a row). The box of the selected panel is mostly the
// mark's one colour; the same box of another panel holds none of it.
void ExpectOverviewMarkOn(const platform::RgbImage& frame, int column, int row, int other_column,
                          int other_row) {
  const auto at = [](int c, int r) { return std::pair{284 * c + 28, 110 * r + 28}; };
  const auto [x, y] = at(column, row);
  const std::map<uint32_t, int> mark = ColoursIn(frame, x, y, 24, 16);
  uint32_t fill = 0;
  int most = 0;
  for (const auto& [colour, n] : mark)
    if (n > most) {
      most = n;
      fill = colour;
    }
  EXPECT_GE(most, 100) << "the mark fills its box";
  const auto [ox, oy] = at(other_column, other_row);
  const std::map<uint32_t, int> other = ColoursIn(frame, ox, oy, 24, 16);
  EXPECT_EQ(other.count(fill), 0u) << "no mark on the panel it does not select";
}

// The life bar (a 576x48 strip at (32, 16)) writes each field member's "HP/max" in the 8x8
// debug font at (180 s + 153, 22) of the strip, 6 pixels a character: the slash, the fourth
// character, has its top dot at column 4 of its second row and its bottom dot at column 0 of
// its sixth, in white, so at (180 s + 207, 39) and (180 s + 203, 43) of the screen.
bool SlashOfSlot(const platform::RgbImage& frame, int slot) {
  return PixelAt(frame, 180 * slot + 207, 39) == 0xFFFFFF &&
         PixelAt(frame, 180 * slot + 203, 43) == 0xFFFFFF;
}

using NewPlayerTest = testing_support::DemoRunTest;

TEST_F(NewPlayerTest, ANewGamePlayedByWhatTheStoryTeachesIsWonAfterAFallInTheCave) {
  const fs::path replay = testing_support::ReplayFile("new_player.txt");
  const tool_testing::RunResult run = tool_testing::RunTool(
      root_, "vostrim-run", {"--data", "data", "--input", replay.string(), "--ms", "7200000"});
  EXPECT_EQ(run.code, 0) << run.out << run.err;
  EXPECT_EQ(run.err.find("replay:"), std::string::npos) << run.err;        // a check that missed
  EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;  // UBSan
  EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;      // ASan, LSan
  EXPECT_NE(run.out.find("scene: The ending"), std::string::npos) << run.out;

  ReplayScript script;
  std::string error;
  ASSERT_TRUE(LoadReplayFile(replay, &script, &error)) << error;
  std::map<std::string, platform::RgbImage> frames;
  for (const ReplayStep& step : script.steps) {
    if (step.kind != ReplayStepKind::kShot) continue;
    SCOPED_TRACE(step.text);
    auto picture = platform::ReadPng(root_ / step.text);
    ASSERT_TRUE(picture) << "the replay wrote no " << step.text;
    ASSERT_EQ(picture->width, 640);
    ASSERT_EQ(picture->height, 480);
    EXPECT_TRUE(testing_support::MatchesGoldenPicture(
        *picture, "new_player/" + fs::path(step.text).stem().string()));
    frames.emplace(fs::path(step.text).stem().string(), std::move(*picture));
  }
  ASSERT_EQ(frames.size(), 12u);

  // Rain put on the map from his panel, the second of the first row; the hero back on the map
  // from hers, the first.
  ExpectOverviewMarkOn(frames.at("02-rain-on-the-map"), 1, 0, 0, 0);
  ExpectOverviewMarkOn(frames.at("10-the-hero-back"), 0, 0, 1, 0);
  // Three on the map on the cave's first floor; two on the third, the fallen hero gone.
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_TRUE(SlashOfSlot(frames.at("07-the-cave"), slot)) << slot;
    EXPECT_EQ(SlashOfSlot(frames.at("08-the-third-floor"), slot), slot < 2) << slot;
  }
}

}  // namespace
