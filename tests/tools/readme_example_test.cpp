// The replay example of the README ("For example:" in its section "Running headless"), taken
// from README.md itself so that the two cannot drift apart, played by vostrim-run on the demo
// data: it reaches the title and writes its shot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/png_file.h"
#include "tests/support/demo_run.h"
#include "tests/tools/tool_run.h"

namespace {

namespace fs = std::filesystem;

// The indented block after "For example:" in the README's section `section`; empty when there
// is none.
std::string ReadmeExample(const std::string& section) {
  std::ifstream in(fs::path(VOSTRIM_SOURCE_DIR) / "README.md");
  std::string line, example;
  bool in_section = false, in_example = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) {
      if (in_example) break;
      in_section = line == "## " + section;
      continue;
    }
    if (in_section && !in_example && line.rfind("For example", 0) == 0) {
      in_example = true;
      continue;
    }
    if (!in_example) continue;
    if (line.rfind("    ", 0) == 0)
      example += line.substr(4) + "\n";
    else if (!line.empty() && !example.empty())
      break;  // the first text after the block ends it
  }
  return example;
}

using ReadmeExampleTest = testing_support::DemoRunTest;

TEST_F(ReadmeExampleTest, TheReplayExamplePlaysToTheTitle) {
  const std::string example = ReadmeExample("Running headless");
  ASSERT_NE(example.find("wait state title"), std::string::npos) << example;
  std::ofstream(root_ / "example.txt") << example;
  const tool_testing::RunResult run = tool_testing::RunTool(
      root_, "vostrim-run", {"--data", "data", "--input", "example.txt", "--ms", "30000"});
  EXPECT_EQ(run.code, 0) << run.out << run.err;
  EXPECT_EQ(run.err.find("replay:"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("scene: The title"), std::string::npos) << run.out;
  const std::optional<platform::RgbImage> shot = platform::ReadPng(root_ / "title.png");
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 640);
  EXPECT_EQ(shot->height, 480);
}

}  // namespace
