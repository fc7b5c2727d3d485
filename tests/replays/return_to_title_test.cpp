// Play that ends and a game that starts again in the same program: the second game starts as a
// fresh program's does. A run plays into the demo's cave, returns to the title (with F4, or
// through a game over) and starts a new game, or loads the inn's save; a fresh program makes
// the same start. The minute after it is compared second by second, by the game's state sum
// and by the presented frame: they must be the same in both runs.
//
// The random generator is seeded from the clock when the game's subsystems start (at start-up,
// and again on the way to the title), so the fresh program's clock starts where the first run's
// return to the title seeded it; everything else the two minutes hold is the game's own.
//
// Also here: a rule changed on purpose (the herb's price in the item table) shows in a replay's
// state sums at the first second it changes the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/random.h"
#include "dungeon/dungeon_state.h"
#include "party/conditions.h"
#include "party/gold.h"
#include "party/party_member.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/png_file.h"
#include "platform/video.h"
#include "shell/debug_dialog.h"
#include "shell/game_reset.h"
#include "shell/game_state_sum.h"
#include "shell/program.h"
#include "tests/support/demo_run.h"
#include "tools/lib/item_writer.h"
#include "tools/lib/replay_script.h"
#include "world/field_map_loader.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kVillage = 63, kTown = 68, kInn = 66;  // the town's inn, 穴熊亭
constexpr uint32_t kMinuteSeconds = 60;
constexpr uint32_t kSafetyMs = 400000;  // every run here is over long before

// A minute of play as it is compared: from the first frame on its map, the game's state sum and
// the presented frame's hash each second, and the frames at 0, 20, 40 and 60 s.
struct Minute {
  bool reached = false;
  uint32_t started = 0;           // when the map first showed
  std::optional<uint32_t> seed;   // the generator as the title came
  std::vector<uint64_t> sums, frames;
  std::vector<platform::RgbImage> kept;
};

// Each millisecond until it happens: notes the generator when the title first comes, then, from
// the first field frame on map, samples the minute and closes the game after it.
void Watch(Minute* m, int32_t map, uint32_t ms) {
  platform::ScheduleShot(ms, [m, map, ms] {
    if (!m->seed && GetGameState() == kStateTitle) m->seed = GameRandState();
    if (!(m->seed && GetGameState() == kStateField && CurrentMapNo == map)) {
      Watch(m, map, ms + 1);
      return;
    }
    m->reached = true;
    m->started = ms;
    for (uint32_t s = 0; s <= kMinuteSeconds; ++s)
      platform::ScheduleShot(ms + 1000 * s, [m, s] {
        const platform::Surface& frame = platform::LastPresentedFrame();
        m->sums.push_back(GameStateSum());
        m->frames.push_back(testing_support::FrameHash(frame));
        if (s % 20 == 0) m->kept.push_back(platform::SurfaceToRgb(frame));
      });
    platform::ScheduleCloseAt(ms + 1000 * kMinuteSeconds + 1);
  });
}

DebugStartSettingsRecord StartFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  DebugStartSettingsRecord r{};
  EXPECT_TRUE(DecodeDebugStartSettings(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &r));
  return r;
}

// The demo town in front of its item shop with 500 G, as the town replay of the facilities'
// tests starts it.
DebugStartSettingsRecord TownStart() {
  DebugStartSettingsRecord start{};
  start.start_mode = 1;
  start.story_number = 1;
  start.map_number = kTown;
  start.start_x = 48;
  start.start_y = 50;
  start.members[1] = {1, 3};
  start.sortie = {1, -1, -1};
  return start;
}

fs::path TownReplay() {
  return fs::path(VOSTRIM_GOLDEN_DIR).parent_path() / "facilities" / "town_replay.txt";
}

class ReturnToTitleTest : public testing_support::DemoRunTest {
 protected:
  // One run of the program: the replay from the start (or the debug start), the clock starting
  // at clock; during_play runs every millisecond while the game is played.
  Minute Play(const std::string& replay, const std::optional<DebugStartSettingsRecord>& start,
              uint32_t clock, int32_t map,
              const std::function<void()>& during_play = nullptr) {
    NewProgram(clock);
    ReplayScript script;
    std::string error;
    EXPECT_TRUE(LoadReplayFile(testing_support::ReplayFile(replay), &script, &error)) << error;
    StartReplay(script);
    Minute m;
    Watch(&m, map, clock);
    if (during_play)
      for (uint32_t ms = clock; ms < clock + kSafetyMs / 4; ++ms) platform::ScheduleShot(ms, during_play);
    platform::ScheduleCloseAt(clock + kSafetyMs);
    if (start) RequestDebugStart(*start);
    EXPECT_EQ(GameMain(), 0);
    const ReplayResult result = FinishReplay();
    EXPECT_EQ(result.code, 0) << replay << ": "
                              << (result.failures.empty() ? "" : result.failures.front());
    EXPECT_TRUE(m.reached) << replay << ": map " << map << " never showed";
    return m;
  }

  // The program as it begins, whatever ran before; the save folder stays.
  void NewProgram(uint32_t clock) {
    ResetGame(GameReset::kProgramStart);
    platform::ResetHeadless();
    platform::BackendOptions options;
    options.kind = platform::BackendKind::Headless;
    Reselect(options);
    platform::SetVirtualTime(clock);
  }

  // The two minutes are the same, second by second; the frames kept are written into the test's
  // folder to be looked at.
  void ExpectSameMinute(const Minute& returned, const Minute& fresh, const std::string& name) {
    ASSERT_EQ(returned.sums.size(), kMinuteSeconds + 1);
    ASSERT_EQ(fresh.sums.size(), kMinuteSeconds + 1);
    for (uint32_t s = 0; s <= kMinuteSeconds; ++s) {
      if (returned.sums[s] == fresh.sums[s]) continue;
      ADD_FAILURE() << "the game's state differs from a fresh start's at second " << s;
      break;
    }
    for (uint32_t s = 0; s <= kMinuteSeconds; ++s) {
      if (returned.frames[s] == fresh.frames[s]) continue;
      ADD_FAILURE() << "the frame differs from a fresh start's at second " << s;
      break;
    }
    ASSERT_EQ(returned.kept.size(), fresh.kept.size());
    for (size_t k = 0; k < returned.kept.size(); ++k) {
      const std::string at = std::to_string(20 * k) + "s";
      platform::WritePng(root_ / (name + "-returned-" + at + ".png"), returned.kept[k]);
      platform::WritePng(root_ / (name + "-fresh-" + at + ".png"), fresh.kept[k]);
      EXPECT_TRUE(returned.kept[k].rgb == fresh.kept[k].rgb) << at;
    }
  }

  // A fresh program, its clock starting where the returned run's reset seeded the generator,
  // plays fresh_replay: its minute on map must be the returned run's.
  void ExpectAsAFreshStart(const Minute& returned, const std::string& fresh_replay, int32_t map,
                           const std::string& name) {
    ASSERT_TRUE(returned.seed) << "the returned run never reached the title";
    const Minute fresh = Play(fresh_replay, std::nullopt, *returned.seed, map);
    EXPECT_EQ(fresh.seed, returned.seed);
    ExpectSameMinute(returned, fresh, name);
  }

  DebugStartSettingsRecord CaveStart() { return StartFile(data_ / "cave-start.dbg"); }

  // The facilities' town replay (a herb bought and sold, a night at the inn, a save in slot 0)
  // from its town start, closed at close_ms; the scheduling a test adds before is kept.
  void PlayTheTownReplay(uint32_t close_ms) {
    std::string error;
    ASSERT_TRUE(platform::ScheduleInputFile(TownReplay(), &error)) << error;
    platform::ScheduleCloseAt(close_ms);
    RequestDebugStart(TownStart());
    EXPECT_EQ(GameMain(), 0);
  }
};

TEST_F(ReturnToTitleTest, ANewGameAfterF4InTheCaveStartsAsAFreshStartsNewGame) {
  const Minute returned = Play("return_by_f4.txt", CaveStart(), 0, kVillage);
  ExpectAsAFreshStart(returned, "fresh_new_game.txt", kVillage, "f4");
}

TEST_F(ReturnToTitleTest, ANewGameAfterAGameOverStartsAsAFreshStartsNewGame) {
  // At the party's first command in the cave, all three members turn to stone.
  bool petrified = false;
  const auto petrify = [&petrified] {
    if (petrified || GetGameState() != kStateDungeon || GetDungeonPhase() != kPhaseCommand) return;
    // (A member turned to stone gives up the lead, which reorders the field party.)
    std::vector<int32_t> members;
    for (const FieldPartyEntry& e : FieldParty)
      if (e.used) members.push_back(static_cast<int32_t>(e.member));
    for (int32_t member : members) SetUnitCondition(kSideMember, member, kCondPetrified, 1, 0);
    petrified = true;
  };
  bool game_over = false;
  const Minute returned = Play("return_by_game_over.txt", CaveStart(), 0, kVillage, [&] {
    petrify();
    if (GetGameState() == kStateDungeon && GetDungeonPhase() == kPhaseGameOver) game_over = true;
  });
  EXPECT_TRUE(game_over);
  ExpectAsAFreshStart(returned, "fresh_new_game.txt", kVillage, "game-over");
}

TEST_F(ReturnToTitleTest, TheInnsSaveLoadedAfterF4InTheCaveIsAsLoadedAtAFreshStart) {
  // The save: the town replay's night at the inn and its save in slot 0.
  NewProgram(0);
  PlayTheTownReplay(35000);
  ASSERT_TRUE(fs::exists(platform::SaveDir() / "qpdata00.kxs"));

  const Minute returned = Play("return_then_load.txt", CaveStart(), 0, kInn);
  ExpectAsAFreshStart(returned, "fresh_load.txt", kInn, "load");
}

// The herb costs 25 G instead of the 20 G of the demo's item table. The town replay's purchase
// of a herb has its "yes" pressed at 7900 ms; the field tick that reads it (within 33 ms) starts
// the shop's 8-tick thank-you, after which the trade is made: by 7933 + 8 x 33 = 8197 ms, past
// the sum of 8000 ms. So the game first differs at the state sum of 9000 ms; the seconds before
// sum alike, since nothing reads the price until the trade.
TEST_F(ReturnToTitleTest, AHerbPricedOtherwiseShowsInTheStateSumsAtTheSecondOfItsPurchase) {
  // The run as the demo's data plays it, its sums recorded.
  NewProgram(0);
  std::vector<RecordedSum> sums;
  RecordStateSums(&sums);
  PlayTheTownReplay(20000);
  ASSERT_GE(sums.size(), 10u);

  // The same data with the herb's price changed.
  // (A copy: the game follows no link below its data folder.)
  const fs::path altered = root_ / "altered";
  fs::copy(testing_support::DemoDataDir(), altered, fs::copy_options::recursive);
  fs::permissions(altered / "DAT", fs::perms::owner_write, fs::perm_options::add);
  fs::remove(altered / "DAT" / "item.dat");
  std::ifstream in(fs::path(VOSTRIM_SOURCE_DIR) / "demo" / "items.txt");
  std::string items((std::istreambuf_iterator<char>(in)), {});
  const size_t herb = items.find("item 1 ");
  ASSERT_NE(herb, std::string::npos);
  const size_t price = items.find("  price 20\n", herb);
  ASSERT_NE(price, std::string::npos);
  ASSERT_LT(price, items.find("\nitem ", herb + 1)) << "the herb's own price";
  items.replace(price, 11, "  price 25\n");
  std::string error;
  ASSERT_TRUE(WriteItemFile(altered / "DAT" / "item.dat", items, &error)) << error;

  NewProgram(0);
  platform::SetDataDir(altered);
  ReplayScript checks;
  for (const RecordedSum& s : sums) {
    ReplayStep step;
    step.kind = ReplayStepKind::kSum;
    step.time = s.ms;
    step.value = StateSumText(s.sum);
    step.scene = "the town";
    checks.steps.push_back(step);
  }
  StartReplay(checks);
  int32_t gold_after = -1;
  platform::ScheduleShot(9000, [&] { gold_after = GetMoney(); });
  PlayTheTownReplay(20000);
  const ReplayResult result = FinishReplay();
  EXPECT_EQ(result.code, 3);
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_NE(result.failures[0].find("at 9000 ms (second 9) play differs from the recording"),
            std::string::npos)
      << result.failures[0];
  EXPECT_EQ(gold_after, 500 - 25);
}

}  // namespace
