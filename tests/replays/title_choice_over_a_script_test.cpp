// The return-to-title choice opened while a script is about to ask a question of its own: the
// script reads the click first and the list is gone (tests/replays/title_choice_over_a_script.txt).
// The field must not wait for an answer that can no longer come: play goes on, the hero walks,
// and F4 opens the choice again.
#include <gtest/gtest.h>

#include "tests/support/demo_run.h"
#include "tests/tools/tool_run.h"

namespace {

using TitleChoiceOverAScriptTest = testing_support::DemoRunTest;

TEST_F(TitleChoiceOverAScriptTest, AnAnswerTheScriptTookLeavesTheFieldPlaying) {
  const tool_testing::RunResult run = tool_testing::RunTool(
      root_, "vostrim-run",
      {"--data", "data", "--input",
       testing_support::ReplayFile("title_choice_over_a_script.txt").string(), "--ms", "120000"});
  EXPECT_EQ(run.code, 0) << run.out << run.err;
  EXPECT_EQ(run.err.find("replay:"), std::string::npos) << run.err;  // a check that missed
  EXPECT_NE(run.out.find("scene: Play goes on"), std::string::npos) << run.out;
}

}  // namespace
