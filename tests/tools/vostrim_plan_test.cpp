// vostrim-plan plays a plan over a dungeon floor the game grows at run time and writes the
// presses it made as replay lines; vostrim-run playing those lines from the same start meets
// the same floor and ends where the plan did.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/demo_run.h"
#include "tests/tools/tool_run.h"
#include "tools/lib/replay_planner.h"

namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path) << text;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

using PlanTest = testing_support::DemoRunTest;

TEST_F(PlanTest, APlannedFloorReplaysToTheSameStairs) {
  // From the demo's cave start on the meadow: east along the road, up into the cave's mouth,
  // then the first floor played to its stairs down, opening a chest on the way.
  WriteText(root_ / "floor.plan",
            "# The plan's own header, which stays out of the replay\n"
            "wait 1000\n"
            "# The meadow to the cave\n"
            "hold RIGHT 2100\n"
            "hold UP 700\n"
            "dungeon\n"
            "scene The first floor\n"
            "bot chest,down\n"
            "dungeon\n"
            "emit expect floor 2\n");
  const std::vector<std::string> start = {"--data", "data", "--debug-start", "data/cave-start.dbg"};
  std::vector<std::string> plan_args = start;
  plan_args.insert(plan_args.end(), {"--plan", "floor.plan", "--out", "floor.txt", "--ms", "900000"});
  const tool_testing::RunResult plan = tool_testing::RunTool(root_, "vostrim-plan", plan_args);
  ASSERT_EQ(plan.code, 0) << plan.out << plan.err;
  const std::string lines = ReadText(root_ / "floor.txt");
  EXPECT_EQ(lines.find("header"), std::string::npos) << lines;
  EXPECT_EQ(lines.rfind("# The meadow to the cave\n+", 0), 0u) << lines;
  EXPECT_NE(lines.find("scene The first floor\n"), std::string::npos);
  EXPECT_NE(lines.find("key down UP"), std::string::npos);
  ASSERT_NE(lines.find("expect floor 2"), std::string::npos);

  // Played from the same start with one more check that cannot hold, in one run: the lines end
  // on the second floor, where the emitted check holds (no failure of its own) and the added one
  // fails, alone, on the floor reached.
  WriteText(root_ / "wrong.txt", lines + "+0 expect floor 1\n");
  std::vector<std::string> run_args = start;
  run_args.insert(run_args.end(), {"--input", "wrong.txt", "--ms", "900000"});
  const tool_testing::RunResult run = tool_testing::RunTool(root_, "vostrim-run", run_args);
  EXPECT_EQ(run.code, 3) << run.out << run.err;
  EXPECT_NE(run.out.find("scene: The first floor"), std::string::npos) << run.out;
  size_t failures = 0;
  for (size_t at = run.err.find("replay: "); at != std::string::npos;
       at = run.err.find("replay: ", at + 1))
    ++failures;
  EXPECT_EQ(failures, 1u) << run.err;
  EXPECT_NE(run.err.find("expected floor 1, found 2"), std::string::npos) << run.err;
}

TEST_F(PlanTest, APlanLineItDoesNotKnowIsRefused) {
  WriteText(root_ / "bad.plan", "wait 100\nfly north\n");
  const tool_testing::RunResult run = tool_testing::RunTool(
      root_, "vostrim-plan", {"--data", "data", "--plan", "bad.plan", "--out", "x.txt"});
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find("bad.plan: line 2: fly north: not a plan action"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(root_ / "x.txt"));
}

// A misspelt goal used to be taken and end in "0 of 2 actions done" with no reason.
TEST(PlanParseTest, BotGoalsAreCheckedWhereTheyAreWritten) {
  struct Case {
    const char* plan;
    const char* error;  // "" when the plan is taken
  };
  const Case cases[] = {
      {"wait 10\nbot chest,switch,down,fight\n", ""},
      {"bot spell,tech,spell:0,tech:2\n", ""},
      {"# a comment\nwait 10\nbot chest,swtich\n", "line 3: bot chest,swtich: no bot goal swtich"},
      {"bot tech:3\n", "line 1: bot tech:3: no bot goal tech:3"},
      {"bot spell:\n", "line 1: bot spell:: no bot goal spell:"},
      {"bot chest,,down\n", "line 1: bot chest,,down: no bot goal (empty)"},
      {"bot chest,\n", "line 1: bot chest,: no bot goal (empty)"},
      {"wait 10\n\nbot\n", "line 3: bot: not a plan action"},
  };
  for (const Case& c : cases) {
    ReplayPlan plan;
    std::string error;
    const bool taken = ParseReplayPlan(c.plan, &plan, &error);
    EXPECT_EQ(taken, c.error[0] == '\0') << c.plan;
    if (!taken) {
      EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.plan;
    }
  }
}

}  // namespace
