// A replay on the demo data: in the demo town the party walks to the casino, buys coins with
// gold and a prize with coins at the exchange, plays the slot machine ten times and places a
// monster bet. The keys come from a small driver that looks at the game between frames, as a
// player looks at the screen; at the end nothing is left open and the purse, gold and bag are
// what the games gave.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "casino/casino_purse.h"
#include "casino/monster_bet.h"
#include "casino/slot_machine.h"
#include "facilities/facility_framework.h"
#include "party/gold.h"
#include "party/items.h"
#include "platform/headless.h"
#include "shell/debug_dialog.h"
#include "shell/program.h"
#include "tests/support/harness.h"
#include "world/field_map_loader.h"
#include "world/field_state.h"
#include "world/field_walk.h"

namespace {

constexpr uint32_t kLookMs = 20;  // the driver looks this often
constexpr uint32_t kEndMs = 240000;
constexpr int32_t kTownMap = 68;
constexpr int32_t kCrossRoadY = 50;
// Where the party stops on the road to talk to the keeper south of it.
constexpr int32_t kExchangeX = 104, kSlotX = 115, kBetX = 60;
constexpr int32_t kPrizeItem = 5;  // the first prize, 20 coins

class CasinoReplayTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    UseDemoData();
    // The demo's sounds stay: the slot machine waits for its coin sound to end before the
    // reels start, so the replay also shows that played effects end.
    ASSERT_TRUE(std::filesystem::exists(data_ / "WAV"));
  }
  // The demo's field start, on the town map.
  DebugStartSettingsRecord TownStart() {
    std::ifstream in(data_ / "field-start.dbg", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    DebugStartSettingsRecord r{};
    EXPECT_TRUE(DecodeDebugStartSettings(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &r));
    r.map_number = kTownMap;
    return r;
  }
};

// What the driver does next.
enum class Goal {
  kArrive,
  kNorthToCrossRoad,
  kEastToExchange,
  kTalkExchange,
  kExchange,
  kEastToSlot,
  kTalkSlot,
  kSlot,
  kWestToBet,
  kTalkBet,
  kBet,
  kDone,
};

struct Driver {
  uint32_t now = 0;
  Goal goal = Goal::kArrive;
  std::string held;      // the direction key held while walking
  uint32_t busy_until = 0;  // a tap in progress
  // The exchange's steps and the slot machine's games.
  int exchange_step = 0;
  int bet_step = 0;
  int games = 0;
  int16_t last_slot_step = -1;
  int32_t purse_at_stop = 0;
  int32_t winnings = 0;
  int32_t purse_after_exchange = 0;
  int32_t gold_after_exchange = 0;
  // What the end of the replay shows.
  int32_t final_purse = -1, prizes_held = -1, tickets = -1, bet_entrant = -1, left_open = -1;
  int32_t tick_rate = -1;

  void Line(uint32_t at, const std::string& what) {
    std::string error;
    platform::ScheduleInputLine(std::to_string(at) + " " + what, &error);
  }
  void Tap(const char* key) {
    Line(now, std::string("key down ") + key);
    Line(now + 40, std::string("key up ") + key);
    busy_until = now + 90;
  }
  void Hold(const char* key) {
    if (held == key) return;
    Release();
    Line(now, std::string("key down ") + key);
    held = key;
  }
  void Release() {
    if (held.empty()) return;
    Line(now, "key up " + held);
    held.clear();
  }
  // Walks with a key until the test holds; then the next goal.
  void Walk(const char* key, bool reached, Goal next) {
    if (!reached) {
      Hold(key);
      return;
    }
    Release();
    busy_until = now + 200;
    goal = next;
  }
  // Faces the keeper below and talks; the goal moves on once `opened` holds.
  void Talk(bool opened, Goal next, int* talks) {
    if (opened) {
      goal = next;
      return;
    }
    ++*talks;
    Tap(*talks % 2 ? "DOWN" : "Z");
  }

  void RunExchange() {
    const FacilityStateRecord& f = FacilityState;
    if (!f.active) {
      goal = Goal::kEastToSlot;
      purse_after_exchange = GetCasinoPurse();
      gold_after_exchange = GetMoney();
      return;
    }
    seen = "screen " + std::to_string(f.screen) + " state " + std::to_string(f.state) +
           " step " + std::to_string(f.step) + " kind " + std::to_string(f.kind);
    if (f.state != kFacilityRun) return;
    // Buy 41 coins (the tens up four times), then the first prize, then leave. With the mouse
    // away from the windows a menu has no row until a direction key gives it one (up, which also
    // keeps the first row where the pointer already shows it); a choice made
    // with a key brings the pointer onto the next screen's first row or its yes.
    static const char* const kKeys[] = {"UP",   "Z",    "LEFT", "UP", "UP",   "UP", "UP",
                                        "Z",    "LEFT", "Z",    "UP", "DOWN", "Z",  "Z",
                                        "LEFT", "Z",    "X",    "X"};
    // Each key waits for the screen it belongs to.
    static const int kScreens[] = {0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 0, 0, 0, 3, 4, 4, 3, 0};
    if (exchange_step >= static_cast<int>(std::size(kKeys))) return;
    if (f.screen != kScreens[exchange_step] || f.step != 0) return;
    Tap(kKeys[exchange_step++]);
  }

  void RunSlot() {
    const SlotMachineStateRecord& s = SlotMachineState;
    if (!s.active) {
      if (games > 0) goal = Goal::kWestToBet;
      return;
    }
    const int16_t step = s.panel.game_step;
    seen = "slot state " + std::to_string(s.screen_state) + " step " + std::to_string(step) +
           " panel " + std::to_string(s.panel.state) + " purse " + std::to_string(GetCasinoPurse());
    if (step == 9 && last_slot_step != 9) purse_at_stop = GetCasinoPurse();
    if ((step == 10 || step == 11) && last_slot_step == 9) {
      winnings += GetCasinoPurse() - purse_at_stop;
      ++games;
    }
    last_slot_step = step;
    if (s.screen_state != kSlotPlay) return;
    switch (step) {
      case 2: Tap("Z"); break;   // one coin in
      case 3: Tap("X"); break;   // play on one line
      case 5:
      case 6:
      case 8: Tap("Z"); break;   // stop the reels
      case 10:
      case 11: Tap(games < 10 ? "Z" : "X"); break;
      default: break;
    }
  }

  void RunBet() {
    const FacilityStateRecord& f = FacilityState;
    if (!f.active) {
      if (bet_step == 0) return;
      goal = Goal::kDone;
      final_purse = GetCasinoPurse();
      prizes_held = CountItemInBag(0, kPrizeItem);
      tickets = MonsterBetState.tickets;
      bet_entrant = MonsterBetState.bet_entrant;
      left_open = FacilityState.active + SlotMachineState.active;
      tick_rate = GetFieldTickRate();
      return;
    }
    if (f.state != kFacilityRun) return;
    // Bet, on the first entrant, five tickets, OK, yes.
    static const char* const kKeys[] = {"UP",   "Z",    "Z", "LEFT", "LEFT",
                                        "LEFT", "LEFT", "Z", "LEFT", "Z"};
    static const int kScreens[] = {0, 0, 1, 2, 2, 2, 2, 2, 3, 3};
    if (bet_step >= static_cast<int>(std::size(kKeys))) return;
    if (f.screen != kScreens[bet_step] || f.step != 0) return;
    Tap(kKeys[bet_step++]);
  }

  int talks = 0;
  std::string seen;  // the facility as last looked at, for a failure's message
  void Look() {
    if (now < busy_until) return;
    const int32_t x = LastLeaderPos.x, y = LastLeaderPos.y;
    switch (goal) {
      case Goal::kArrive:
        if (CurrentMapNo == kTownMap && GetFieldSubMode() == kFieldPlay && x > 0) {
          // The gold to change, and the purse a new game starts with.
          SetMoney(1000);
          SetCasinoPurse(0);
          goal = Goal::kNorthToCrossRoad;
          busy_until = now + 300;
        }
        break;
      case Goal::kNorthToCrossRoad: Walk("UP", y <= kCrossRoadY, Goal::kEastToExchange); break;
      case Goal::kEastToExchange: Walk("RIGHT", x >= kExchangeX, Goal::kTalkExchange); break;
      case Goal::kTalkExchange: Talk(FacilityState.active != 0, Goal::kExchange, &talks); break;
      case Goal::kExchange: RunExchange(); break;
      case Goal::kEastToSlot: Walk("RIGHT", x >= kSlotX, Goal::kTalkSlot); break;
      case Goal::kTalkSlot: Talk(SlotMachineState.active != 0, Goal::kSlot, &talks); break;
      case Goal::kSlot: RunSlot(); break;
      case Goal::kWestToBet: Walk("LEFT", x <= kBetX, Goal::kTalkBet); break;
      case Goal::kTalkBet: Talk(FacilityState.active != 0, Goal::kBet, &talks); break;
      case Goal::kBet: RunBet(); break;
      case Goal::kDone: break;
    }
  }
};

TEST_F(CasinoReplayTest, CoinsPrizeTenGamesAndABetInTheDemoTown) {
  Driver d;
  std::function<void()> look;
  look = [&] {
    d.Look();
    d.now += kLookMs;
    if (d.goal != Goal::kDone && d.now < kEndMs) platform::ScheduleShot(d.now, look);
  };
  d.now = 1000;
  platform::ScheduleShot(d.now, look);
  uint32_t done_at = 0;
  // Close a little after the driver is done (or at the end).
  std::function<void()> watch;
  watch = [&] {
    if (d.goal == Goal::kDone && done_at == 0) {
      done_at = d.now;
      platform::ScheduleCloseAt(d.now + 2000);
      return;
    }
    if (d.now + 500 < kEndMs) platform::ScheduleShot(d.now + 500, watch);
  };
  platform::ScheduleShot(1500, watch);
  platform::ScheduleCloseAt(kEndMs);
  RequestDebugStart(TownStart());
  EXPECT_EQ(GameMain(), 0);
  ResetDebugDialog();

  ASSERT_EQ(d.goal, Goal::kDone) << "stopped at goal " << static_cast<int>(d.goal)
                                 << " (exchange key " << d.exchange_step << ", games "
                                 << d.games << ", bet key " << d.bet_step << ", " << d.seen
                                 << ")";
  // 41 coins for 410 G, the first prize for 20 of them.
  EXPECT_EQ(d.gold_after_exchange, 1000 - 410);
  EXPECT_EQ(d.purse_after_exchange, 41 - 20);
  EXPECT_EQ(d.prizes_held, 1);
  EXPECT_EQ(d.games, 10);
  // Ten games at a coin each, what they paid, and five tickets on the first entrant.
  EXPECT_EQ(d.final_purse, 21 - 10 + d.winnings - 5);
  EXPECT_EQ(d.tickets, 5);
  EXPECT_EQ(d.bet_entrant, 0);
  EXPECT_EQ(d.left_open, 0);
  EXPECT_EQ(d.tick_rate, 30);
}

}  // namespace
