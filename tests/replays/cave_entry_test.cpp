// Entering the cave with a direction still held: the key that walked the party in does not walk
// it on once the first floor has come (tests/replays/cave_entered_holding_up.txt); pressed again
// it does.
#include <gtest/gtest.h>

#include "tests/support/demo_run.h"

namespace {

using CaveEntryTest = testing_support::DemoRunTest;

TEST_F(CaveEntryTest, UpHeldIntoTheCaveLeavesThePartyOnTheFirstFloor) {
  const testing_support::CommandRun run = testing_support::RunDemoReplay(
      root_, testing_support::ReplayFile("cave_entered_holding_up.txt"), 60000);
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("scene: UP pressed afresh"), std::string::npos) << run.output;
}

}  // namespace
