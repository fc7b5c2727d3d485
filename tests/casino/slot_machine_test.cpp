// The slot machine: the coins a line pays, the multiplier and the coin value, the lines a
// handful of coins buys, the reach line, the reels' stopping motion and the bonus hold, the
// seeded start positions, and two whole frames (spinning, and a winning line shown).
#include "casino/slot_machine.h"

#include <gtest/gtest.h>

#include <string>

#include "casino/casino_purse.h"
#include "casino/slot_draw.h"
#include "core/random.h"
#include "tests/casino/casino_fixture.h"

namespace {

using casino_testing::CasinoTest;
using casino_testing::Key;

// Machine 0's strips as the reels carry them, one digit a position.
const std::string kStrips[3] = {"01230123012301230124015406540654",
                                "02130213021302130214051405640564",
                                "20132013201320132014501450645064"};

// The stopped position at which a reel shows strip entry `index` at a row offset (1 top,
// 2 middle, 3 bottom): the row offset o shows entry p / 72 - o.
uint16_t PositionShowing(int index, int row_offset) {
  return static_cast<uint16_t>(((index + row_offset) % 32) * 72);
}

class SlotTest : public CasinoTest {
 protected:
  void SetUp() override {
    CasinoTest::SetUp();
    SlotMachineState = SlotMachineStateRecord{};
    SlotReels = {};
  }
  void TearDown() override {
    SlotMachineState = SlotMachineStateRecord{};
    CasinoTest::TearDown();
  }
  // A stopped machine-0 reel set showing symbol `symbol` on the middle row of every reel.
  static void MiddleRowOf(int symbol) {
    for (int k = 0; k < 3; ++k) {
      const size_t index = kStrips[k].find(static_cast<char>('0' + symbol));
      ASSERT_NE(index, std::string::npos);
      SlotReels[static_cast<size_t>(k)].strip = SlotReelStrip[0][static_cast<size_t>(k)];
      SlotReels[static_cast<size_t>(k)].position = PositionShowing(static_cast<int>(index), 2);
      SlotReels[static_cast<size_t>(k)].state = 0;
    }
  }
  // The game waiting for the third reel with `lines` coins in.
  static void AtTheLastStop(int coin_value, int multiplier, int lines) {
    SlotMachineState.active = 1;
    SlotMachineState.screen_state = kSlotPlay;
    SlotMachineState.coin_value = coin_value;
    SlotMachineState.multiplier = static_cast<int16_t>(multiplier);
    SlotMachineState.coins_inserted = static_cast<int16_t>(lines);
    SlotMachineState.panel.game_step = 9;
    SlotMachineState.panel.state = kPanelShown;
  }
  // Machine ticks as the field gives them: the update, then the drawing.
  void SlotTick(Key key = Key::kNone) {
    Press(key);
    UpdateSlotMachine();
    Release();
    DrawSlotMachine(screen_.get());
  }
  // Runs until the game step is `step` (at most `limit` ticks); false when it never came.
  bool RunToStep(int step, int limit = 200) {
    for (int t = 0; t < limit; ++t) {
      if (SlotMachineState.screen_state == kSlotPlay && SlotMachineState.panel.game_step == step)
        return true;
      SlotTick();
    }
    return false;
  }
};

TEST_F(SlotTest, EachSymbolPaysItsCoinsOnTheMiddleLineAfterTwentyTicksOfShowing) {
  struct Case {
    int symbol, pay;
  };
  const Case cases[] = {{0, 5}, {1, 10}, {2, 20}, {3, 50}, {4, 100}, {5, 500}, {6, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    SetCasinoPurse(100);
    AtTheLastStop(1, 1, 1);
    MiddleRowOf(c.symbol);
    PlaySlotGame(kSlotPlay);  // the line is found: the showing starts
    EXPECT_EQ(SlotMachineState.showing, 1);
    for (int t = 0; t < 19; ++t) PlaySlotGame(kSlotPlay);
    EXPECT_EQ(GetCasinoPurse(), 100);  // 20 ticks of showing are not over yet
    PlaySlotGame(kSlotPlay);
    EXPECT_EQ(GetCasinoPurse(), 100 + c.pay);
    // The bonus symbol doubles the multiplier and asks for the bonus game; any other ends it.
    EXPECT_EQ(SlotMachineState.panel.game_step, c.symbol == 0 ? 10 : 11);
    EXPECT_EQ(SlotMachineState.multiplier, c.symbol == 0 ? 2 : 1);
    EXPECT_EQ(SlotMachineState.bonus_end, c.symbol == 0 ? 0 : 32);
  }
}

TEST_F(SlotTest, APayoutIsTheLineTimesMultiplierTimesCoinValueCappedByThePurse) {
  struct Case {
    int symbol, coin_value, multiplier, purse, after;
  };
  // Symbol 6 (1000) at coin value 3 and multiplier 2: 6000 coins; near the cap: 999999.
  const Case cases[] = {{6, 3, 2, 0, 6000},
                        {6, 3, 2, 995000, 999999},
                        {2, 7, 4, 10, 10 + 20 * 4 * 7},
                        {0, 255, 8, 0, 5 * 8 * 255}};
  for (const Case& c : cases) {
    SetCasinoPurse(c.purse);
    AtTheLastStop(c.coin_value, c.multiplier, 1);
    MiddleRowOf(c.symbol);
    for (int t = 0; t < 21; ++t) PlaySlotGame(kSlotPlay);
    EXPECT_EQ(GetCasinoPurse(), c.after) << c.symbol << " x " << c.multiplier;
  }
}

TEST_F(SlotTest, OnlyActiveLinesCountAndTheLowestNumberedReachIsAnnounced) {
  // Reel 0 at 288: top 3, middle 2, bottom 1. Reel 1 at 288: top 3, middle 1, bottom 2.
  // Reel 2 at 216: top 1. Reels 0 and 1 agree on line 1 (top row, symbol 3) and on line 3
  // (bottom left to top right, symbol 1); only line 3 holds on the third reel.
  for (int k = 0; k < 3; ++k) SlotReels[static_cast<size_t>(k)].strip = SlotReelStrip[0][static_cast<size_t>(k)];
  SlotReels[0].position = 288;
  SlotReels[1].position = 288;
  SlotReels[2].position = 216;
  struct Case {
    int lines, reach_symbol, reach_line, win_symbol, win_line;
  };
  const Case cases[] = {{1, -1, -1, -1, -1},
                        {2, 3, 1, -1, -1},
                        {4, 3, 1, 1, 3},
                        {5, 3, 1, 1, 3}};
  for (const Case& c : cases) {
    SlotMachineState.coins_inserted = static_cast<int16_t>(c.lines);
    int line = 99;
    EXPECT_EQ(CheckSlotLines(1, &line), c.reach_symbol) << c.lines;
    EXPECT_EQ(line, c.reach_line) << c.lines;
    EXPECT_EQ(CheckSlotLines(0, &line), c.win_symbol) << c.lines;
    EXPECT_EQ(line, c.win_line) << c.lines;
  }
}

TEST_F(SlotTest, FewCoinsBuyFewLines) {
  struct Case {
    const char* what;
    int coin_value, purse;
    Key after_first;  // the key for the second insertion
    int presses;      // further decides before the reels start
    int lines, purse_left;
  };
  const Case cases[] = {
      // 25 coins at 10 a coin: two lines, and the reels start by themselves.
      {"coin value 10, 25 coins", 10, 25, Key::kDecide, 5, 2, 5},
      // Cancel starts the game with the lines paid so far.
      {"cancel after one", 1, 50, Key::kCancel, 0, 1, 49},
      // The fifth coin starts it without a further key.
      {"five coins", 1, 50, Key::kDecide, 5, 5, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetCasinoPurse(c.purse);
    StartSlotMachine(0, c.coin_value);
    ASSERT_TRUE(RunToStep(2));
    SlotTick(Key::kDecide);
    ASSERT_EQ(SlotMachineState.panel.game_step, 3);
    SlotTick(c.after_first);
    for (int i = 0; i < c.presses && SlotMachineState.panel.game_step == 3; ++i)
      SlotTick(Key::kDecide);
    ASSERT_TRUE(RunToStep(5, 3));
    EXPECT_EQ(SlotMachineState.coins_inserted, c.lines);
    EXPECT_EQ(GetCasinoPurse(), c.purse_left);
    SlotMachineState = SlotMachineStateRecord{};
  }
}

TEST_F(SlotTest, TheFirstReelStopsOnlyAfterSixteenTicksOfSpinning) {
  SetCasinoPurse(5);
  StartSlotMachine(0, 1);
  ASSERT_TRUE(RunToStep(2));
  SlotTick(Key::kDecide);
  SlotTick(Key::kCancel);  // one line; the reels start on the next tick
  SlotTick();
  ASSERT_EQ(SlotMachineState.panel.game_step, 5);
  int ticks = 0;
  while (SlotReels[0].state != 5 && SlotReels[0].state != 6 && ticks < 40) {
    SlotTick(Key::kDecide);
    ++ticks;
  }
  EXPECT_EQ(ticks, 16);
}

TEST_F(SlotTest, WithoutEnoughCoinsOnlyStopIsOfferedAndCancelDoesNothing) {
  SetCasinoPurse(2);
  StartSlotMachine(1, 3);
  ASSERT_TRUE(RunToStep(2));
  for (int t = 0; t < 5; ++t) SlotTick(Key::kCancel);
  EXPECT_EQ(SlotMachineState.panel.game_step, 2);
  SlotTick(Key::kDecide);
  EXPECT_EQ(SlotMachineState.panel.game_step, 12);
  EXPECT_EQ(GetCasinoPurse(), 2);
}

TEST_F(SlotTest, AStoppingReelRestsOnASymbolAfterAnOvershootItTakesBack) {
  struct Case {
    const char* what;
    int multiplier, reel;
    uint16_t start;
    std::vector<uint16_t> positions;
  };
  const Case cases[] = {
      // +24 a tick; the second multiple of 72 ends the run; +12, +4, -4, -12.
      {"plain", 1, 0, 24, {48, 72, 96, 120, 144, 156, 160, 156, 144, 144}},
      // At multiplier 8 the first multiple of 72 is enough.
      {"multiplier 8", 8, 0, 24, {48, 72, 84, 88, 84, 72, 72}},
      // The turn wraps at 2304.
      {"across the turn", 1, 1, 2232, {2256, 2280, 0, 24, 48, 72, 84, 88, 84, 72}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SlotMachineState.multiplier = static_cast<int16_t>(c.multiplier);
    SlotMachineState.reach_line = -1;
    SlotReels = {};
    SlotReels[static_cast<size_t>(c.reel)].state = 5;
    SlotReels[static_cast<size_t>(c.reel)].position = c.start;
    std::vector<uint16_t> seen;
    for (size_t t = 0; t < c.positions.size(); ++t) {
      SpinSlotReels();
      seen.push_back(SlotReels[static_cast<size_t>(c.reel)].position);
    }
    EXPECT_EQ(seen, c.positions);
    EXPECT_EQ(SlotReels[static_cast<size_t>(c.reel)].state, 0);
  }
}

TEST_F(SlotTest, AtMultiplierEightTheThirdReelWillNotCompleteABonusReach) {
  // Reach on the middle line; reel 2 reaching 216 would show strip entry 1, the bonus symbol,
  // on the middle row: it spins on to 288 (entry 2, symbol 1).
  SlotReels[2].strip = SlotReelStrip[0][2];
  SlotReels[2].state = 5;
  SlotReels[2].position = 192;
  SlotMachineState.multiplier = 8;
  SlotMachineState.reach_line = 0;
  std::vector<uint16_t> seen;
  for (int t = 0; t < 9; ++t) {
    SpinSlotReels();
    seen.push_back(SlotReels[2].position);
  }
  EXPECT_EQ(seen, (std::vector<uint16_t>{216, 240, 264, 288, 300, 304, 300, 288, 288}));
  EXPECT_EQ(SlotSymbolAt(2, 2), 1);
}

TEST_F(SlotTest, TheSeededGeneratorPlacesTheReelsAndBadArgumentsAreReplaced) {
  // The runtime generator from seed 1 gives 41, 18467 and 6334: entries 9, 3 and 30.
  GameSrand(1);
  StartSlotMachine(2, 4);
  SlotTick();
  EXPECT_EQ(SlotReels[0].position, 9 * 72);
  EXPECT_EQ(SlotReels[1].position, 3 * 72);
  EXPECT_EQ(SlotReels[2].position, 30 * 72);
  EXPECT_EQ(SlotReels[1].strip, SlotReelStrip[2][1]);
  struct Case {
    int machine, coin_value, machine_kept, value_kept;
  };
  for (const Case& c : {Case{3, 0, 0, 1}, Case{-1, -7, 0, 1}, Case{1, 256, 1, 255},
                        Case{2, 1000, 2, 255}, Case{0, 255, 0, 255}}) {
    StartSlotMachine(c.machine, c.coin_value);
    EXPECT_EQ(SlotMachineState.machine, c.machine_kept);
    EXPECT_EQ(SlotMachineState.coin_value, c.value_kept) << c.coin_value;
    EXPECT_EQ(GetFieldSubMode(), kFieldSlotFade);
  }
}

TEST_F(SlotTest, TheCoinCounterIsRedrawnOnlyAfterThePurseChanged) {
  SetCasinoPurse(40);
  StartSlotMachine(0, 2);
  ASSERT_TRUE(RunToStep(2));
  EXPECT_EQ(CasinoCoinsChanged, 0);  // drawn and cleared
  SlotTick(Key::kDecide);            // a coin goes in
  EXPECT_EQ(GetCasinoPurse(), 38);
  EXPECT_EQ(CasinoCoinsChanged, 0);  // drawn on that frame
  // The purse changes behind the machine's back without the flag: the counter is not redrawn.
  SetCasinoPurse(12345);
  const std::vector<uint16_t> frame = screen_->pixels;
  SlotTick();
  for (int y = 272; y < 292; ++y)
    for (int x = 452; x < 536; ++x) {
      const size_t at = static_cast<size_t>(y + kSlotOriginY) * 640 + x + kSlotOriginX;
      ASSERT_EQ(screen_->pixels[at], frame[at]) << x << "," << y;
    }
}

TEST_F(SlotTest, FramesWhileSpinningAndWithAWinningLine) {
  SetCasinoPurse(10);
  PaintField();
  StartSlotMachine(0, 1);
  ASSERT_TRUE(RunToStep(2));
  SlotTick(Key::kDecide);
  SlotTick(Key::kCancel);
  for (int t = 0; t < 6; ++t) SlotTick();
  ASSERT_EQ(SlotMachineState.panel.game_step, 5);
  ASSERT_EQ(SlotReels[0].state, 1);  // full speed
  const ImageBuf parts = Member("slot01.bmp");
  // One coin in: line 0 lights lamp 2 at (376, 228); the others stay dark.
  ExpectPartShown(parts, 16, 0, 16, 16, kSlotOriginX + 376, kSlotOriginY + 116 + 56 * 2);
  for (int lamp : {0, 1, 3, 4})
    ExpectPartShown(parts, 0, 0, 16, 16, kSlotOriginX + 376, kSlotOriginY + 116 + 56 * lamp);
  EXPECT_TRUE(testing_support::MatchesGolden(*screen_, "slot_machine_spinning"));

  // The reels come to rest on sixes along the middle row; the third stop finds the line.
  MiddleRowOf(6);
  SlotMachineState.panel.game_step = 9;
  for (int t = 0; t < 20; ++t) SlotTick();
  ASSERT_EQ(SlotMachineState.show_timer, 19);
  // The win banner has slid in to x 202 after 16 ticks of showing (its rows above the lamp).
  ExpectPartShown(parts, 0, 40, 236, 27, kSlotOriginX + 202, kSlotOriginY + 200);
  // Reel 0's middle row shows the six's face unshaded, its rows top to bottom from y 200.
  const ImageBuf six = Member("reel_06.bmp");
  ExpectPartShown(six, 0, 0, 96, 72, kSlotOriginX + 56, kSlotOriginY + 128 + 72);
  EXPECT_TRUE(testing_support::MatchesGolden(*screen_, "slot_machine_win"));
  SlotTick();
  EXPECT_EQ(GetCasinoPurse(), 9 + 1000);
}

}  // namespace
