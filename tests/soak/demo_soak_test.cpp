// The demo soak: the whole demo from its opening, played by a fixed-seed random player for
// a hundred thousand frames: through the opening and the title's menus into a new game and on
// through whatever the play leads to (field maps, the world map, the town, the cave, battles,
// game over and the title again). The game must not crash, stop drawing or lock up (the
// watchdog: 20 s of changing keys in which nothing moves on), and its memory must stay flat
// once it has seen its scenes; the test tells the peak.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "frontend/frontend_stage.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "shell/program.h"
#include "tests/soak/progress_watchdog.h"
#include "tests/support/demo_run.h"
#include "tests/support/harness.h"
#include "world/field_map_loader.h"

namespace {

constexpr uint32_t kFrameMs = 34;  // the player looks at the game once a frame
#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t kSoakFrames = 12000;  // the sanitizer build is many times slower
#else
constexpr uint32_t kSoakFrames = 100000;
#endif
constexpr uint32_t kSampleFrames = 1000;

// The bytes the program holds allocated now. (The resident size also counts heap pages that
// were touched once and kept for reuse, so it creeps up while the allocations stay level.)
uint64_t HeapInUse() { return static_cast<uint64_t>(::mallinfo2().uordblks); }

uint64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  uint64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

// The player: once a frame, when no key is held, it picks a key and a time to hold it. On the
// title it never leaves the game (decide is not pressed on "quit", whose question it always
// cancels) and it only looks around the settings; everywhere else it walks, talks, chooses,
// cancels and opens the menu as the field soak's player does.
class RandomPlayer {
 public:
  RandomPlayer(uint32_t seed, testing_support::ProgressWatchdog* watchdog)
      : random_(seed), watchdog_(watchdog) {}

  void Frame() {
    const uint32_t now = platform::NowMs();
    if (!held_.empty()) {
      if (now < release_at_) return;
      for (const std::string& key : held_) Input("key up " + key);
      held_.clear();
      pause_until_ = now + kFrameMs * Pick(6);
      return;
    }
    if (now < pause_until_) return;
    if (GetGameState() == kStateTitle)
      OnTitle();
    else
      InPlay();
    release_at_ = now + kFrameMs * hold_frames_;
  }

 private:
  uint32_t Pick(uint32_t n) { return static_cast<uint32_t>(random_() % n); }
  void Input(const std::string& action) {
    std::string error;
    EXPECT_TRUE(platform::ScheduleInputAction(platform::NowMs(), action, &error)) << error;
    watchdog_->InputChanged();
  }
  void Press(const char* key, uint32_t frames) {
    Input(std::string("key down ") + key);
    held_.push_back(key);
    hold_frames_ = frames;
  }

  void OnTitle() {
    const uint8_t step = SequenceState.step;
    if (step == kTitleQuitConfirm) return Press("X", 1);
    if (step == kTitleConfigScreen) return Press(Pick(3) == 0 ? "X" : (Pick(2) ? "UP" : "DOWN"), 1);
    const uint32_t what = Pick(10);
    if (what < 5) {
      // Decide, but never on "quit": the cursor goes up instead.
      const bool on_quit = step == kTitleMenuStep && SubScreenState.title_cursor == 3;
      return Press(on_quit ? "UP" : "RETURN", 2);
    }
    if (what < 7) return Press("UP", 1);
    if (what < 9) return Press("DOWN", 1);
    Press("X", 1);
  }

  void InPlay() {
    // Hemmed in (a battle's corner with monsters beside and below, where only a diagonal step
    // or a blow leads on), a person tries what they have not: after 5 s in which nothing moved
    // on, every key and both diagonals are as likely.
    if (watchdog_->StillForMs() >= 5000) {
      static const char* const kAny[] = {"RIGHT", "LEFT", "UP", "DOWN", "RETURN", "Z", "X", "SPACE"};
      const char* key = kAny[Pick(8)];
      Press(key, 2 + Pick(10));
      if (Pick(4) == 0 && (key[0] == 'U' || key[0] == 'D')) {
        const char* second = Pick(2) ? "LEFT" : "RIGHT";
        Input(std::string("key down ") + second);
        held_.push_back(second);
      }
      return;
    }
    // Leaning east and north, as the demo's way leads from the village to the cave.
    static const char* const kDirections[] = {"RIGHT", "RIGHT", "RIGHT", "LEFT",
                                              "UP",    "UP",    "DOWN",  "LEFT"};
    const uint32_t what = Pick(100);
    if (what < 55) {
      const char* first = kDirections[Pick(8)];
      Press(first, 3 + Pick(90));
      if (Pick(6) == 0) {  // a diagonal: a second key with it
        const char* second = (first[0] == 'U' || first[0] == 'D') ? (Pick(2) ? "LEFT" : "RIGHT")
                                                                  : (Pick(2) ? "UP" : "DOWN");
        Input(std::string("key down ") + second);
        held_.push_back(second);
      }
    } else if (what < 80) {
      Press(Pick(4) ? "Z" : "RETURN", 1 + Pick(2));  // decide: talk, read on, choose, attack
    } else if (what < 90) {
      Press(Pick(2) ? "DOWN" : "UP", 1);  // a cursor in a choice or a menu
    } else if (what < 96) {
      Press("X", 1);  // cancel
    } else {
      Press("SPACE", 1);  // the menu
    }
  }

  std::mt19937 random_;
  testing_support::ProgressWatchdog* watchdog_;
  std::vector<std::string> held_;
  uint32_t hold_frames_ = 1;
  uint32_t release_at_ = 0;
  uint32_t pause_until_ = 0;
};

using DemoSoakTest = testing_support::DemoRunTest;

TEST_F(DemoSoakTest, ARandomPlayerFromTheOpeningNeitherCrashesNorHangsAndKeepsItsMemoryFlat) {
  UseDemoData();
  testing_support::ProgressWatchdog watchdog;
  std::string stuck;
  RandomPlayer player(29, &watchdog);
  const uint32_t end_ms = kSoakFrames * kFrameMs;
  std::function<void()> frame;
  frame = [&] {
    player.Frame();
    if (platform::NowMs() + kFrameMs < end_ms)
      platform::ScheduleShot(platform::NowMs() + kFrameMs, [&] { frame(); });
  };
  platform::ScheduleShot(kFrameMs, [&] { frame(); });

  struct Sample {
    uint64_t resident;
    uint64_t heap;
    uint64_t frames_presented;
    int32_t state;
  };
  std::vector<Sample> samples;
  std::set<int32_t> states, maps;
  for (uint32_t ms = kSampleFrames * kFrameMs; ms < end_ms; ms += kSampleFrames * kFrameMs)
    platform::ScheduleShot(ms, [&] {
      samples.push_back(
          {ResidentBytes(), HeapInUse(), platform::PresentedFrameCount(), GetGameState()});
    });
  for (uint32_t ms = 100; ms < end_ms; ms += 100)
    platform::ScheduleShot(ms, [&] {
      states.insert(GetGameState());
      if (GetGameState() == kStateField) maps.insert(CurrentMapNo);
    });
  for (uint32_t ms = testing_support::ProgressWatchdog::kSampleMs; ms < end_ms;
       ms += testing_support::ProgressWatchdog::kSampleMs)
    platform::ScheduleShot(ms, [&] {
      if (!watchdog.Stuck() && !watchdog.Sample()) stuck = watchdog.Report("demo-soak");
    });
  platform::ScheduleCloseAt(end_ms);

  EXPECT_EQ(GameMain(), 0);
  EXPECT_FALSE(watchdog.Stuck()) << stuck;
  EXPECT_GE(platform::NowMs(), end_ms) << "the game ended before the soak did";
  EXPECT_TRUE(states.count(kStateTitle)) << "the title was reached";
  EXPECT_TRUE(states.count(kStateField)) << "a new game was started";

  ASSERT_EQ(samples.size(), kSoakFrames / kSampleFrames - (kSoakFrames % kSampleFrames == 0));
  uint64_t peak = 0, heap_peak = 0, first_half_heap_peak = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    peak = std::max(peak, samples[i].resident);
    heap_peak = std::max(heap_peak, samples[i].heap);
    if (i < samples.size() / 2)
      first_half_heap_peak = std::max(first_half_heap_peak, samples[i].heap);
    if (i > 0) {  // a game that stops drawing has hung somewhere in its frame
      EXPECT_GT(samples[i].frames_presented, samples[i - 1].frames_presented)
          << "no frame in the " << kSampleFrames << " frames before sample " << i
          << " (state " << samples[i].state << ")";
    }
  }
#if !defined(__SANITIZE_ADDRESS__)
  // Flat: once the first half has loaded what the play meets, the second holds no more than a
  // few pictures' worth more (a 640x480 16-bit picture is 600 KiB) however long it plays.
  EXPECT_LE(heap_peak, first_half_heap_peak + 8u * 1024 * 1024)
      << "allocated: first half " << first_half_heap_peak / 1024 << " KiB, whole run "
      << heap_peak / 1024 << " KiB";
#endif
  std::string seen = "; resident / heap KiB at each tenth:";
  for (size_t i = samples.size() / 10; i < samples.size(); i += samples.size() / 10)
    seen += " " + std::to_string(samples[i].resident / 1024) + "/" +
            std::to_string(samples[i].heap / 1024);
  seen += "; states seen:";
  for (int32_t s : states) seen += " " + std::to_string(s);
  seen += "; field maps:";
  for (int32_t m : maps) seen += " " + std::to_string(m);
  std::printf("%u frames of random play from the opening: peak memory %llu KiB resident, %llu KiB "
              "allocated (first half %llu KiB)%s\n",
              kSoakFrames, static_cast<unsigned long long>(peak / 1024),
              static_cast<unsigned long long>(heap_peak / 1024),
              static_cast<unsigned long long>(first_half_heap_peak / 1024), seen.c_str());
}

}  // namespace
