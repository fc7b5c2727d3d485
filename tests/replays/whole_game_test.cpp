// The whole demo, played by vostrim-run on freshly built demo data from one readable input file
// (tests/replays/whole_game.txt): its own state checks pass and the run ends with exit 0, and the
// frames its shot lines write match the golden frames of tests/golden/whole_game/. A second
// replay, in the same save folder, loads the inn's save from the title and finishes the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/png_file.h"
#include "tests/support/demo_run.h"
#include "tests/support/harness.h"
#include "tests/tools/tool_run.h"
#include "tools/lib/replay_script.h"

namespace {

namespace fs = std::filesystem;

// The files a replay's shot lines write.
std::vector<std::string> ShotsOf(const fs::path& replay) {
  ReplayScript script;
  std::string error;
  EXPECT_TRUE(LoadReplayFile(replay, &script, &error)) << error;
  std::vector<std::string> shots;
  for (const ReplayStep& step : script.steps)
    if (step.kind == ReplayStepKind::kShot) shots.push_back(step.text);
  return shots;
}

// A run of the game on the demo data from its opening, as a player starts it.
tool_testing::RunResult Play(const fs::path& root, const std::string& replay) {
  // The safety net for a wait that never times out; every wait in the files has its own.
  return tool_testing::RunTool(root, "vostrim-run",
                               {"--data", "data", "--input",
                                testing_support::ReplayFile(replay).string(), "--ms", "7200000"});
}

void ExpectCleanRun(const tool_testing::RunResult& run) {
  EXPECT_EQ(run.code, 0) << run.out << run.err;
  EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;  // UBSan
  EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;      // ASan, LSan
}

// One pixel of a written frame, 0xRRGGBB.
uint32_t PixelAt(const platform::RgbImage& picture, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(picture.width) +
                    static_cast<size_t>(x)) * 3;
  return (uint32_t{picture.rgb[i]} << 16) | (uint32_t{picture.rgb[i + 1]} << 8) |
         picture.rgb[i + 2];
}

using WholeGameTest = testing_support::DemoRunTest;

TEST_F(WholeGameTest, OneReplayPlaysTheDemoThroughAndASecondFinishesItFromTheInnsSave) {
  const tool_testing::RunResult whole = Play(root_, "whole_game.txt");
  ExpectCleanRun(whole);
  const std::vector<std::string> shots = ShotsOf(testing_support::ReplayFile("whole_game.txt"));
  EXPECT_GE(shots.size(), 12u) << "a dozen scenes";
  for (const std::string& shot : shots) {
    SCOPED_TRACE(shot);
    const auto picture = platform::ReadPng(root_ / shot);
    ASSERT_TRUE(picture) << "the replay wrote no " << shot;
    ASSERT_EQ(picture->width, 640);
    ASSERT_EQ(picture->height, 480);
    EXPECT_TRUE(testing_support::MatchesGoldenPicture(
        *picture, "whole_game/" + fs::path(shot).stem().string()));
  }

  const tool_testing::RunResult from_save = Play(root_, "from_inn_save.txt");
  ExpectCleanRun(from_save);
}

}  // namespace
