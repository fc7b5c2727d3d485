// The whole demo, played by vostrim-run on the demo data from one readable input file
// (tests/replays/whole_game.txt): its own state checks and its state sums once a second pass
// and the run ends with exit 0, the frames its shot lines write match the golden frames of
// tests/golden/whole_game/, and the one save the save point wrote in the town holds the town,
// the gold after the night, the bag and the story so far. A second replay, in the same save
// folder, loads that save from the title and goes on from the town the same way to the end of
// the staff roll, its own sums holding too.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/save_files.h"
#include "platform/files.h"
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

int32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                              static_cast<uint32_t>(b[at + 3]) << 24);
}

// The save the save point wrote in the town, worked from the scripts: the elder's 1000 G less
// the herb's 20 and the night's 30; the herb, the smith's tools and the elder's chain mail; the
// hero, Rain and Aoi in the order they joined, Drew still at the base.
void ExpectTheInnsSave(const fs::path& save_folder) {
  std::vector<fs::path> saves;
  for (const auto& entry : fs::directory_iterator(save_folder))
    if (entry.path().extension() == ".kxs") saves.push_back(entry.path());
  ASSERT_EQ(saves.size(), 1u) << "one save, at the save point";
  const auto bytes = platform::ReadFileBytes(saves[0], 1 << 16);
  ASSERT_TRUE(bytes.has_value());
  ASSERT_EQ(bytes->size(), kSaveImageBytes);
  const std::vector<uint8_t>& b = *bytes;
  EXPECT_EQ(b[3], 66);                    // the place: the town's inn, 穴熊亭
  EXPECT_EQ(Le32(b, kSaveGoldAt), 950);   // 1000 - 20 - 30
  EXPECT_EQ(Le32(b, kSaveBagUsedAt), 3);  // the herb, the smith's tools, the chain mail
  EXPECT_EQ(b[4], 0);
  EXPECT_EQ(b[5], 1);
  EXPECT_EQ(b[6], 2);
  const auto var = [&](size_t n) { return Le32(b, kSaveVariablesAt + 4 * n); };
  EXPECT_EQ(var(20), 4);  // in from the world map
  EXPECT_EQ(var(21), 1);  // Mei was told "喜歡"
  EXPECT_EQ(var(24), 1);  // Rain has joined
  EXPECT_EQ(var(25), 1);  // Aoi has joined
  EXPECT_EQ(var(26), 0);  // Drew not yet
  EXPECT_EQ(var(50), 1);  // the elder's greeting is over
  EXPECT_EQ(var(10), 0);  // the town's script took the night's flag back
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

// The world map draws its picture only inside the 576x448 view at (32, 16): the frame around
// it stays black, and the view's edge rows and columns hold the picture.
void ExpectWorldMapView(const platform::RgbImage& frame) {
  int outside_lit = 0, edge_black = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool inside = x >= 32 && x < 608 && y >= 16 && y < 464;
      if (!inside && PixelAt(frame, x, y) != 0) ++outside_lit;
    }
  for (int x = 32; x < 608; ++x)
    edge_black += (PixelAt(frame, x, 16) == 0) + (PixelAt(frame, x, 463) == 0);
  for (int y = 16; y < 464; ++y)
    edge_black += (PixelAt(frame, 32, y) == 0) + (PixelAt(frame, 607, y) == 0);
  EXPECT_EQ(outside_lit, 0) << "pixels drawn outside the world map's view";
  EXPECT_LT(edge_black, 100) << "the view's edges are the picture's";
}

using WholeGameTest = testing_support::DemoRunTest;

TEST_F(WholeGameTest, OneReplayPlaysTheDemoThroughAndASecondGoesOnFromTheInnsSave) {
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
    if (shot.find("world-map") != std::string::npos) ExpectWorldMapView(*picture);
  }

  // The save point wrote slot 0 into the save folder; the second replay runs in the same
  // folders, so it finds it.
  ExpectTheInnsSave(root_ / "share" / "vostrim");
  const tool_testing::RunResult from_save = Play(root_, "from_inn_save.txt");
  ExpectCleanRun(from_save);
  EXPECT_NE(from_save.out.find("scene: The ending"), std::string::npos) << from_save.out;
}

}  // namespace
