// The front half of the demo's story, played by vostrim-run on freshly built demo data from
// the opening, with no debug start (tests/replays/front_half.txt): its own checks of the gold,
// the party, the bag, the maps and the story variables hold along the way, and the run ends
// cleanly on the world map.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/demo_run.h"
#include "tests/tools/tool_run.h"

namespace {

using FrontHalfTest = testing_support::DemoRunTest;

TEST_F(FrontHalfTest, FromTheTitleThroughTheGreetingTheHouseAndTheChestOntoTheWorldMap) {
  const tool_testing::RunResult run = tool_testing::RunTool(
      root_, "vostrim-run",
      {"--data", "data", "--input", testing_support::ReplayFile("front_half.txt").string(),
       "--ms", "90000"});
  EXPECT_EQ(run.code, 0) << run.out << run.err;
  EXPECT_EQ(run.err.find("replay:"), std::string::npos) << run.err;  // a check that missed
  // Each scene is announced as the replay reaches it; the last is the way onto the world map.
  EXPECT_NE(run.out.find("scene: The path north onto the world map"), std::string::npos)
      << run.out;
}

}  // namespace
