// Mashing: a fixed-seed player that presses many game keys at once, quickly and overlapping
// (arrows, decide, cancel, button 3, run, the menu keys, F1 and F2), between stretches of plain
// walking, on each place of the demo: the village, the meadow with its ambush fought on the
// map, the town and the cave. However the keys fall the game must never end up where nothing
// moves on while the keys keep changing (the watchdog), and the play must reach the place.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "dungeon/field_battle.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "shell/program.h"
#include "tests/soak/progress_watchdog.h"
#include "tests/support/demo_run.h"
#include "world/field_map_loader.h"

namespace {

constexpr uint32_t kFrameMs = 34;
#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t kPlayMs = 40000;  // the sanitizer build is many times slower
#else
constexpr uint32_t kPlayMs = 150000;
#endif
constexpr uint32_t kMashMs = 15000, kWalkMs = 10000;

// F3 (the configuration screen, where a mashed choice may switch to a controller that is not
// there) and F4 (the return to the title) are left out.
constexpr std::array<const char*, 17> kMashKeys = {
    "UP", "DOWN", "LEFT", "RIGHT", "Z",     "X",        "C", "RETURN", "ESCAPE",
    "SPACE", "LSHIFT", "LCONTROL", "A", "S", "W", "F1", "F2"};
constexpr std::array<const char*, 4> kArrows = {"UP", "DOWN", "LEFT", "RIGHT"};

class Masher {
 public:
  Masher(uint32_t seed, uint32_t start_ms, testing_support::ProgressWatchdog* watchdog)
      : random_(seed), start_ms_(start_ms), watchdog_(watchdog) {}

  void Frame() {
    const uint32_t now = platform::NowMs();
    for (size_t i = 0; i < held_.size();) {
      if (now >= held_[i].release_at) {
        Input("key up " + held_[i].key);
        held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    if (now < start_ms_) return;
    const bool mashing = (now - start_ms_) % (kMashMs + kWalkMs) < kMashMs;
    if (mashing) {
      // Up to three new keys a frame, each held one to twelve frames.
      const uint32_t n = Pick(4);
      for (uint32_t k = 0; k < n; ++k) Press(kMashKeys[Pick(kMashKeys.size())], 1 + Pick(12));
    } else if (held_.empty()) {
      // Plain play: a long walk, now and then a decide.
      if (Pick(5) == 0)
        Press("RETURN", 2);
      else
        Press(kArrows[Pick(kArrows.size())], 10 + Pick(60));
    }
  }

 private:
  struct Held {
    std::string key;
    uint32_t release_at;
  };
  uint32_t Pick(size_t n) { return static_cast<uint32_t>(random_() % n); }
  void Input(const std::string& action) {
    std::string error;
    EXPECT_TRUE(platform::ScheduleInputAction(platform::NowMs(), action, &error)) << error;
    watchdog_->InputChanged();
  }
  void Press(const std::string& key, uint32_t frames) {
    for (const Held& h : held_)
      if (h.key == key) return;
    Input("key down " + key);
    held_.push_back({key, platform::NowMs() + frames * kFrameMs});
  }

  std::mt19937 random_;
  uint32_t start_ms_;
  testing_support::ProgressWatchdog* watchdog_;
  std::vector<Held> held_;
};

struct Place {
  const char* name;
  uint32_t seed;
  int32_t map;                 // -1: the field start's own map
  uint32_t start_x, start_y;   // for another map
  std::vector<std::string> route;  // timed input lines to get there
  uint32_t mash_from_ms;
};

class MashTest : public testing_support::DemoRunTest {
 protected:
  struct Outcome {
    bool stuck = false;
    std::string report;
    bool saw_field_battle = false, saw_dungeon = false;
    std::vector<int32_t> maps;
  };

  Outcome Play(const Place& place) {
    Outcome out;
    DebugStartSettingsRecord start = testing_support::DemoFieldStart(data_);
    if (place.map >= 0) {
      start.map_number = static_cast<uint32_t>(place.map);
      start.start_x = place.start_x;
      start.start_y = place.start_y;
    }
    for (const std::string& line : place.route) {
      std::string error;
      const size_t space = line.find(' ');
      EXPECT_TRUE(platform::ScheduleInputAction(
          static_cast<uint32_t>(std::stoul(line.substr(0, space))), line.substr(space + 1), &error))
          << error;
    }
    testing_support::ProgressWatchdog watchdog;
    Masher masher(place.seed, place.mash_from_ms, &watchdog);
    std::function<void()> frame = [&] {
      masher.Frame();
      if (platform::NowMs() % testing_support::ProgressWatchdog::kSampleMs < kFrameMs &&
          !watchdog.Stuck() && !watchdog.Sample()) {
        out.stuck = true;
        out.report = watchdog.Report(place.name);
      }
      if (GetGameState() == kStateDungeon) {
        out.saw_dungeon = true;
        if (IsFieldBattle()) out.saw_field_battle = true;
      }
      if (GetGameState() == kStateField &&
          (out.maps.empty() || out.maps.back() != CurrentMapNo))
        out.maps.push_back(CurrentMapNo);
      if (platform::NowMs() + kFrameMs < kPlayMs)
        platform::ScheduleShot(platform::NowMs() + kFrameMs, [&] { frame(); });
    };
    platform::ScheduleShot(kFrameMs, [&] { frame(); });
    platform::ScheduleCloseAt(kPlayMs);
    RequestDebugStart(start);
    EXPECT_EQ(GameMain(), 0);
    return out;
  }
};

TEST_F(MashTest, TheVillageNeverLocksUp) {
  const Outcome o = Play({"village", 39, -1, 0, 0, {}, 1000});
  EXPECT_FALSE(o.stuck) << o.report;
  ASSERT_FALSE(o.maps.empty());
  EXPECT_EQ(o.maps.front(), 63);
}

TEST_F(MashTest, TheMeadowAndItsAmbushNeverLockUp) {
  // East along the road to the meadow and down into the tall grass, where the battle starts.
  const Outcome o = Play({"meadow",
                          42,
                          -1,
                          0,
                          0,
                          {"1000 key down RIGHT", "5100 key up RIGHT", "5200 key down DOWN",
                           "5700 key up DOWN"},
                          6500});
  EXPECT_FALSE(o.stuck) << o.report;
  EXPECT_TRUE(o.saw_field_battle) << "the ambush was fought on the meadow";
}

TEST_F(MashTest, TheTownNeverLocksUp) {
  // On the town's road up from its gap, where the world map lets the party in.
  const Outcome o = Play({"town", 68, 68, 77, 66, {}, 1000});
  EXPECT_FALSE(o.stuck) << o.report;
  ASSERT_FALSE(o.maps.empty());
  EXPECT_EQ(o.maps.front(), 68);
}

TEST_F(MashTest, TheCaveNeverLocksUp) {
  // East to the meadow and up its path into the cave's mouth.
  const Outcome o = Play({"cave",
                          2,
                          -1,
                          0,
                          0,
                          {"1000 key down RIGHT", "5100 key up RIGHT", "5200 key down UP",
                           "5900 key up UP"},
                          6500});
  EXPECT_FALSE(o.stuck) << o.report;
  EXPECT_TRUE(o.saw_dungeon) << "the cave was entered";
}

}  // namespace
