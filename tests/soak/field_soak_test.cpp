// The soak: the demo's field maps played by a fixed-seed random player for a long time. The
// command run must end cleanly (and, in the sanitizer build, without a report) and tells its
// peak memory; the same play run inside the test shows that it walks both maps, talks and
// answers a question.
#include <gtest/gtest.h>


#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "world/game_variables.h"
#include "platform/headless.h"
#include "shell/debug_dialog.h"
#include "shell/program.h"
#include "tests/support/demo_run.h"
#include "tests/support/harness.h"
#include "world/message_window.h"
#include "world/field_map_loader.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kFrameMs = 34;  // a little over one field tick

#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t kSoakFrames = 12000;  // the sanitizer build is many times slower
#else
constexpr uint32_t kSoakFrames = 100000;
#endif

// A random player: legs of walking (mostly along the road, east and west), each followed by a
// press of the decide key now and then (talking, answering), the cursor keys for a choice, the
// cancel key and the menu key. Nothing that leaves the field for good (F4, the title).
std::string RandomPlay(uint32_t seed, uint32_t frames) {
  std::mt19937 random(seed);
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  static const char* const kDirections[] = {"RIGHT", "LEFT", "RIGHT", "LEFT", "UP", "DOWN",
                                            "RIGHT", "LEFT"};
  std::ostringstream out;
  out << "# fixed-seed random play, seed " << seed << ", " << frames << " frames\n";
  uint64_t ms = 1000;
  const uint64_t end = uint64_t{frames} * kFrameMs;
  auto press = [&](const char* key, uint32_t hold_frames) {
    out << ms << " key down " << key << "\n";
    ms += uint64_t{hold_frames} * kFrameMs;
    out << ms << " key up " << key << "\n";
    ms += kFrameMs;
  };
  while (ms < end) {
    const uint32_t what = pick(100);
    if (what < 60) {
      const char* first = kDirections[pick(8)];
      const uint32_t leg = 5 + pick(120);
      if (pick(6) == 0) {  // a diagonal: two keys together
        const char* second = pick(2) ? "UP" : "DOWN";
        out << ms << " key down " << first << "\n" << ms << " key down " << second << "\n";
        ms += uint64_t{leg} * kFrameMs;
        out << ms << " key up " << first << "\n" << ms << " key up " << second << "\n";
        ms += kFrameMs;
      } else {
        press(first, leg);
      }
    } else if (what < 85) {
      press("Z", 1 + pick(2));  // decide: talk, go on reading, choose
    } else if (what < 93) {
      press(pick(2) ? "DOWN" : "UP", 1);  // move a choice's cursor
    } else if (what < 97) {
      press("X", 1);  // cancel
    } else {
      press("SPACE", 1);  // the menu key
    }
    ms += uint64_t{pick(20)} * kFrameMs;
  }
  return out.str();
}

using FieldSoakTest = testing_support::DemoRunTest;

TEST_F(FieldSoakTest, TheRandomPlayerWalksBothMapsTalksAndAnswers) {
  constexpr uint32_t kFrames = 8000;
  std::istringstream play(RandomPlay(1, kFrames));
  for (std::string line; std::getline(play, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::string error;
    ASSERT_TRUE(platform::ScheduleInputLine(line, &error)) << error;
  }
  std::set<int32_t> maps;
  int32_t answer = 0;
  bool spoke = false;
  for (uint32_t ms = 2000; ms < kFrames * kFrameMs; ms += 500) {
    platform::ScheduleShot(ms, [&] {
      maps.insert(CurrentMapNo);
      answer = std::max(answer, GameVariables[21]);
      spoke = spoke || IsMessageWindowIdle() == 0;
    });
  }
  platform::ScheduleCloseAt(kFrames * kFrameMs);
  RequestDebugStart(testing_support::DemoFieldStart(data_));
  EXPECT_EQ(GameMain(), 0);
  EXPECT_EQ(maps, (std::set<int32_t>{63, 2})) << "the village and the meadow";
  EXPECT_TRUE(spoke) << "a message window opened";
  EXPECT_NE(answer, 0) << "Mei's question was answered";
}

TEST_F(FieldSoakTest, TheCommandPlaysAHundredThousandFramesAndTellsItsPeakMemory) {
  std::ofstream(root_ / "play.txt") << RandomPlay(7, kSoakFrames);
  const testing_support::CommandRun run = testing_support::RunDemoReplay(
      root_, root_ / "play.txt", kSoakFrames * kFrameMs + 1000, "--peak-memory");
  const std::string& output = run.output;
  EXPECT_EQ(run.code, 0) << output;
  const size_t at = output.find("vostrim-run: peak memory ");
  ASSERT_NE(at, std::string::npos) << output;
  EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;  // UBSan
  EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;      // ASan, LSan
  std::printf("%u frames of random play: %s", kSoakFrames, output.substr(at).c_str());
}

}  // namespace
