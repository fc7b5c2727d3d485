// The front half of the demo's story, played by vostrim-run on freshly built demo data from
// the opening, with no debug start (tests/replays/front_half.txt): its own checks of the gold,
// the party, the bag, the maps and the story variables hold along the way and the run ends
// cleanly at the watchers' base; the one save the save point wrote in the town holds the town,
// the gold after the night, the bag and the story so far.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/save_files.h"
#include "platform/files.h"
#include "tests/support/demo_run.h"
#include "tests/tools/tool_run.h"

namespace {

namespace fs = std::filesystem;

int32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                              static_cast<uint32_t>(b[at + 3]) << 24);
}

using FrontHalfTest = testing_support::DemoRunTest;

TEST_F(FrontHalfTest, FromTheNewGameThroughTheVillageAndTheTownToTheBaseRoom) {
  const tool_testing::RunResult run = tool_testing::RunTool(
      root_, "vostrim-run",
      {"--data", "data", "--input", testing_support::ReplayFile("front_half.txt").string(),
       "--ms", "240000"});
  EXPECT_EQ(run.code, 0) << run.out << run.err;
  EXPECT_EQ(run.err.find("replay:"), std::string::npos) << run.err;  // a check that missed
  EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;  // UBSan
  // Each scene is announced as the replay reaches it; the last is the base.
  EXPECT_NE(run.out.find("scene: The watchers' base"), std::string::npos) << run.out;

  std::vector<fs::path> saves;
  for (const auto& entry : fs::directory_iterator(platform::SaveDir()))
    if (entry.path().extension() == ".kxs") saves.push_back(entry.path());
  ASSERT_EQ(saves.size(), 1u) << "one save, at the save point";
  const auto bytes = platform::ReadFileBytes(saves[0], 1 << 16);
  ASSERT_TRUE(bytes.has_value());
  ASSERT_EQ(bytes->size(), kSaveImageBytes);
  const std::vector<uint8_t>& b = *bytes;
  EXPECT_EQ(b[3], 66);                       // the place: the town's inn, 穴熊亭
  EXPECT_EQ(Le32(b, kSaveGoldAt), 950);      // 1000 - the herb's 20 - the night's 30
  EXPECT_EQ(Le32(b, kSaveBagUsedAt), 3);     // the herb, the smith's tools, the elder's chain mail
  // The hero, Rain and Aoi, in the order they joined; Drew is still at the base.
  EXPECT_EQ(b[4], 0);
  EXPECT_EQ(b[5], 1);
  EXPECT_EQ(b[6], 2);
  const auto var = [&](size_t n) { return Le32(b, kSaveVariablesAt + 4 * n); };
  EXPECT_EQ(var(20), 4);   // in from the world map
  EXPECT_EQ(var(21), 1);   // Mei was told "喜歡"
  EXPECT_EQ(var(24), 1);   // Rain has joined
  EXPECT_EQ(var(25), 1);   // Aoi has joined
  EXPECT_EQ(var(26), 0);   // Drew not yet
  EXPECT_EQ(var(50), 1);   // the elder's greeting is over
  EXPECT_EQ(var(10), 0);   // the town's script took the night's flag back
}

}  // namespace
