// The signpost of the world map's two empty places (tests/replays/ruins_signpost.txt): from the
// clearing of field map 0 it sends the party back onto the world map at the village.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "shell/debug_dialog.h"
#include "tests/support/demo_run.h"
#include "tests/tools/tool_run.h"

namespace {

using RuinsSignpostTest = testing_support::DemoRunTest;

TEST_F(RuinsSignpostTest, TheSignpostOfTheEmptyPlacesLeadsBackOntoTheWorldMap) {
  DebugStartSettingsRecord start = testing_support::DemoFieldStart(data_);
  start.map_number = 0;
  const auto bytes = EncodeDebugStartSettings(start);
  ASSERT_TRUE(platform::WriteFileAtomic(root_ / "ruins-start.dbg", bytes.data(), bytes.size()));
  const tool_testing::RunResult run = tool_testing::RunTool(
      root_, "vostrim-run",
      {"--data", "data", "--debug-start", "ruins-start.dbg", "--input",
       testing_support::ReplayFile("ruins_signpost.txt").string(), "--ms", "30000"});
  EXPECT_EQ(run.code, 0) << run.out << run.err;
  EXPECT_EQ(run.err.find("replay:"), std::string::npos) << run.err;  // a check that missed
  EXPECT_NE(run.out.find("scene: The world map"), std::string::npos) << run.out;
}

}  // namespace
