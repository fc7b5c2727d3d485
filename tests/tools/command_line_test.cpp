// Every program behaves like a command-line tool: --help prints its usage on standard output and
// succeeds, an unknown option prints the usage on standard error and exits 2, and a file that
// is cut off or a picture that cannot be written is said so with a non-zero exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "shell/debug_dialog.h"
#include "tests/support/harness.h"
#include "tests/tools/tool_run.h"
#include "tools/lib/command_line.h"
#include "tools/lib/script_asm.h"

namespace {

namespace fs = std::filesystem;
using tool_testing::RunResult;
using tool_testing::RunTool;

class CommandLineTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    testing_support::WriteBareArchives(data_);  // the runs start the game on data_
  }
};

// vostrim-run's and vostrim-plan's times: whole numbers from the least allowed to 2^31 - 1.
TEST(MillisecondOptionTest, WholeNumbersBelowTwoToTheThirtyFirst) {
  struct Case {
    const char* text;
    long least;
    bool taken;
    long ms;
  };
  const Case cases[] = {
      {"0", 0, true, 0},           {"2147483647", 0, true, 2147483647}, {"2147483648", 0, false, 0},
      {"-1", 0, false, 0},         {"9", 10, false, 0},                 {"10", 10, true, 10},
      {"", 0, false, 0},           {"12ms", 0, false, 0},               {"1.5", 0, false, 0},
  };
  for (const Case& c : cases) {
    long ms = -7;
    EXPECT_EQ(ParseMilliseconds(c.text, c.least, &ms), c.taken) << c.text;
    if (c.taken) {
      EXPECT_EQ(ms, c.ms) << c.text;
    }
  }
}

TEST_F(CommandLineTest, HelpAndUnknownOptions) {
  for (const char* tool :
       {"vostrim", "vostrim-demo", "vostrim-pac", "vostrim-asm", "vostrim-party", "vostrim-run",
        "vostrim-plan"}) {
    SCOPED_TRACE(tool);
    const std::string usage = std::string("usage: ") + tool + " ";
    RunResult help = RunTool(root_, tool, {"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind(usage, 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");

    RunResult unknown = RunTool(root_, tool, {"--no-such-option"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_NE(unknown.err.find("unknown option --no-such-option"), std::string::npos)
        << unknown.err;
    EXPECT_NE(unknown.err.find(usage), std::string::npos) << unknown.err;
  }
  // Neither became a folder of demo data.
  EXPECT_FALSE(fs::exists(root_ / "--help"));
  EXPECT_FALSE(fs::exists(root_ / "--no-such-option"));
}

TEST_F(CommandLineTest, DisassemblerNamesWhatIsWrongWithAFile) {
  std::vector<uint8_t> script;
  std::string error;
  ASSERT_TRUE(AssembleScript("block 0\n SetGameVar 1, 2\n OpEnd\n", &script, &error)) << error;
  const std::string whole = std::to_string(script.size());
  auto put = [&](const char* name, std::vector<uint8_t> bytes) {
    ASSERT_TRUE(platform::WriteFileAtomic(root_ / name, bytes.data(), bytes.size()));
  };
  put("whole.scr", script);
  put("cut.scr", std::vector<uint8_t>(script.begin(), script.begin() + 1000));
  put("head.scr", std::vector<uint8_t>(script.begin(), script.begin() + 6));
  put("other.scr", std::vector<uint8_t>(2000, 0));
  struct Case {
    const char* file;
    int code;
    std::string says;
  } cases[] = {
      {"whole.scr", 0, ""},
      {"cut.scr", 1, "cut.scr: the file is 1000 bytes, shorter than its size field (" + whole + ")"},
      {"head.scr", 1, "head.scr: the file is 6 bytes, cut off inside its size field"},
      {"other.scr", 1, "other.scr: not a script file (no 'E','V' head)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    RunResult r = RunTool(root_, "vostrim-asm", {"-d", c.file});
    EXPECT_EQ(r.code, c.code);
    if (c.code == 0) {
      EXPECT_NE(r.out.find("SetGameVar 1, 2"), std::string::npos) << r.out;
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "vostrim-asm: " + c.says + "\n");
    }
  }
}

// A picture asked for and not written is a failed run, whatever the game's own exit code.
TEST_F(CommandLineTest, RunFailsWhenAShotIsNotWritten) {
  struct Case {
    const char* what;
    std::vector<std::string> shots;
    int code;
    const char* says;
  } cases[] = {
      {"written", {"100:a.png"}, 0, ""},
      {"folder missing", {"100:a.png", "200:nodir/b.png"}, 1, "cannot write nodir/b.png"},
      {"not a file", {"100:a.png", "200:."}, 1, "cannot write ."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"--data", data_.string(), "--ms", "300"};
    for (const std::string& shot : c.shots) args.insert(args.end(), {"--shot", shot});
    RunResult r = RunTool(root_, "vostrim-run", args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(root_ / "a.png"));  // the shot before a failed one is still taken
    fs::remove(root_ / "a.png");
  }
}

// --frame-times: one line a presented frame (its time, its CPU and wall microseconds) in time
// order inside the run, then the count and the p50, p99 and max of the CPU times; a file that
// cannot be written fails the run.
TEST_F(CommandLineTest, RunWritesTheTimesOfEveryFrame) {
  RunResult r = RunTool(root_, "vostrim-run",
                        {"--data", data_.string(), "--ms", "300", "--frame-times", "times.txt"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream in(tool_testing::Slurp(root_ / "times.txt"));
  std::string line;
  std::vector<double> cpu;
  long last_ms = -1;
  std::vector<std::string> summary;
  while (std::getline(in, line)) {
    if (line.starts_with("#")) {
      summary.push_back(line);
      continue;
    }
    ASSERT_TRUE(summary.empty()) << "a frame after the summary: " << line;
    long ms = -1;
    double us = -1, wall = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "%ld %lf %lf", &ms, &us, &wall), 3) << line;
    EXPECT_GE(ms, last_ms) << line;
    EXPECT_LE(ms, 300) << line;
    EXPECT_GE(us, 0) << line;
    EXPECT_GE(wall, 0) << line;
    last_ms = ms;
    cpu.push_back(us);
  }
  ASSERT_GT(cpu.size(), 10u);  // 300 ms of the opening show many frames
  ASSERT_EQ(summary.size(), 2u);
  size_t frames = 0;
  double p50 = -1, p99 = -1, max = -1;
  ASSERT_EQ(std::sscanf(summary[0].c_str(),
                        "# frames %zu, CPU per frame: p50 %lf us, p99 %lf us, max %lf us", &frames,
                        &p50, &p99, &max),
            4)
      << summary[0];
  EXPECT_EQ(frames, cpu.size());
  std::sort(cpu.begin(), cpu.end());
  EXPECT_NEAR(max, cpu.back(), 0.051);
  EXPECT_LE(p50, p99);
  EXPECT_LE(p99, max);
  EXPECT_TRUE(summary[1].starts_with("# the worst frames (ms us):")) << summary[1];

  RunResult bad = RunTool(root_, "vostrim-run",
                          {"--data", data_.string(), "--ms", "100", "--frame-times", "no/t.txt"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("cannot write no/t.txt"), std::string::npos) << bad.err;
}

// The game's one option: a short run without a window that ends as a close request does.
TEST_F(CommandLineTest, GameRunsHeadlessForAGivenTime) {
  RunResult r = RunTool(data_, "vostrim", {"--headless-ms", "500"});
  EXPECT_EQ(r.code, 0) << r.err;
  for (const char* bad : {"-1", "ten", "2147483648"}) {
    RunResult b = RunTool(data_, "vostrim", {"--headless-ms", bad});
    EXPECT_EQ(b.code, 2) << bad;
    EXPECT_NE(b.err.find("--headless-ms needs a number"), std::string::npos) << b.err;
  }
}

// A debug start without the dialog, as the run command has it: a file that gives no record is
// refused before the game starts.
TEST_F(CommandLineTest, GameStartsFromADebugStartFile) {
  std::ofstream(data_ / "short.dbg") << "too short";
  DebugStartSettingsRecord field{};  // the story start on field map 1 with member 0
  field.start_mode = 1;
  field.story_number = 1;
  field.map_number = 1;
  field.members[0] = {1, 1};
  field.sortie = {0, -1, -1};
  const auto good = EncodeDebugStartSettings(field);
  std::ofstream(data_ / "start.dbg", std::ios::binary)
      .write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size()));
  RunResult r = RunTool(data_, "vostrim", {"--headless-ms", "500", "--debug-start", "start.dbg"});
  EXPECT_EQ(r.code, 0) << r.err;
  for (const char* bad : {"short.dbg", "missing.dbg", "."}) {
    RunResult b = RunTool(data_, "vostrim", {"--headless-ms", "500", "--debug-start", bad});
    EXPECT_EQ(b.code, 2) << bad;
    EXPECT_EQ(b.err, std::string("vostrim: ") + bad + " is no 112-byte debug start file\n");
  }
  RunResult none = RunTool(data_, "vostrim", {"--debug-start"});
  EXPECT_EQ(none.code, 2);
  EXPECT_NE(none.err.find("--debug-start needs a kx00.dbg file"), std::string::npos) << none.err;
}

}  // namespace
