// The coin purse's limits and the coin exchange: gold into coins at 10 G a coin with the digit
// pad, its maximum and refusals, and each prize at its price with the sold-out and no-room
// refusals.
#include "casino/casino_purse.h"

#include <gtest/gtest.h>

#include <climits>

#include "facilities/facility_framework.h"
#include "party/gold.h"
#include "party/items.h"
#include "tests/casino/casino_fixture.h"

namespace {

using casino_testing::CasinoTest;
using casino_testing::Key;

TEST(CasinoPurse, StaysWithinItsLimitsWithoutWrapping) {
  struct Case {
    const char* what;
    int32_t start;
    char op;  // '+' add, '-' subtract, '=' set
    int32_t n;
    int32_t expected;
  };
  const Case cases[] = {
      {"one more at 999998", 999998, '+', 1, 999999},
      {"one more at the cap", 999999, '+', 1, 999999},
      {"ten at 5", 5, '+', 10, 15},
      {"five off 3", 3, '-', 5, 0},
      {"all of it", 40, '-', 40, 0},
      {"a huge add does not wrap", 5, '+', INT32_MAX, 999999},
      {"a huge subtraction does not wrap", 5, '-', INT32_MAX, 0},
      {"a negative add stops at 0", 3, '+', -10, 0},
      {"set below 0", 7, '=', -4, 0},
      {"set above the cap", 7, '=', 1000000, 999999},
      {"set inside", 7, '=', 4321, 4321},
  };
  for (const Case& c : cases) {
    SetCasinoPurse(c.start);
    int32_t got = 0;
    if (c.op == '+') got = AddCasinoPurse(c.n);
    if (c.op == '-') got = SubCasinoPurse(c.n);
    if (c.op == '=') {
      SetCasinoPurse(c.n);
      got = GetCasinoPurse();
    }
    EXPECT_EQ(got, c.expected) << c.what;
    EXPECT_EQ(GetCasinoPurse(), c.expected) << c.what;
  }
}

TEST(CasinoPurse, AddsAndSubtractionsMarkTheCoinsChangedSettingDoesNot) {
  CasinoCoinsChanged = 0;
  SetCasinoPurse(50);
  EXPECT_EQ(CasinoCoinsChanged, 0);
  AddCasinoPurse(1);
  EXPECT_EQ(CasinoCoinsChanged, 1);
  CasinoCoinsChanged = 0;
  SubCasinoPurse(1);
  EXPECT_EQ(CasinoCoinsChanged, 1);
}

class ExchangeTest : public CasinoTest {
 protected:
  // From the menu into the coin amount (row 0) or the prize list (row 1).
  void Enter(int row) {
    OpenFacility(kFacilityCoinExchange);
    for (int i = 0; i < row; ++i) FacilityTick(Key::kDown);
    ASSERT_EQ(FacilityState.cursor[0], row);
    Step(Key::kDecide);
    ASSERT_EQ(FacilityState.screen, row == 0 ? 1 : 3);
  }
  static uint32_t Amount() { return FacilityState.entrant_count; }
};

TEST_F(ExchangeTest, GoldBuysCoinsAtTenAPieceOnTheTickAfterYes) {
  SetMoney(100);
  Enter(0);
  EXPECT_EQ(Amount(), 1u);
  FacilityTick(Key::kUp);
  FacilityTick(Key::kUp);
  EXPECT_EQ(Amount(), 3u);
  Step(Key::kDecide);  // OK on the pad
  ASSERT_EQ(FacilityState.screen, 2);
  FacilityTick(Key::kDecide);  // yes
  EXPECT_EQ(FacilityState.step, 1);
  EXPECT_EQ(GetCasinoPurse(), 0);
  EXPECT_EQ(GetMoney(), 100);
  FacilityTick();
  EXPECT_EQ(GetCasinoPurse(), 3);
  EXPECT_EQ(GetMoney(), 70);
  EXPECT_EQ(FacilityState.screen, 0);
}

TEST_F(ExchangeTest, SayingNoBuysNothing) {
  SetMoney(100);
  Enter(0);
  Step(Key::kDecide);
  FacilityTick(Key::kRight);  // the cursor onto no
  Step(Key::kDecide);
  EXPECT_EQ(FacilityState.screen, 1);
  EXPECT_EQ(GetCasinoPurse(), 0);
  EXPECT_EQ(GetMoney(), 100);
}

TEST_F(ExchangeTest, TheDigitsWrapWithinTheirPlace) {
  SetMoney(99999999);
  Enter(0);
  for (int i = 0; i < 8; ++i) FacilityTick(Key::kUp);
  EXPECT_EQ(Amount(), 9u);
  FacilityTick(Key::kUp);
  EXPECT_EQ(Amount(), 0u);
  FacilityTick(Key::kUp);
  EXPECT_EQ(Amount(), 1u);
  FacilityTick(Key::kDown);
  FacilityTick(Key::kDown);
  EXPECT_EQ(Amount(), 9u);  // 0 down wraps to 9
  FacilityTick(Key::kLeft);  // the tens
  EXPECT_EQ(FacilityState.cursor[1], 1);
  FacilityTick(Key::kUp);
  EXPECT_EQ(Amount(), 19u);
  // The highest place is the hundred-thousands.
  for (int i = 0; i < 6; ++i) FacilityTick(Key::kLeft);
  EXPECT_EQ(FacilityState.cursor[1], 5);
  FacilityTick(Key::kUp);
  EXPECT_EQ(Amount(), 100019u);
  FacilityTick(Key::kReset);
  EXPECT_EQ(Amount(), 1u);
}

TEST_F(ExchangeTest, TheMaximumFollowsTheGoldAndTheRoomInThePurse) {
  struct Case {
    int32_t gold, coins;
    uint32_t maximum;
  };
  // 25 G: 2 coins; 5 G: 1 coin all the same; 1000 G with 999990 coins: the 9 that fit.
  for (const Case& c : {Case{25, 0, 2}, Case{5, 0, 1}, Case{1000, 999990, 9}, Case{0, 0, 1}}) {
    SetMoney(c.gold);
    SetCasinoPurse(c.coins);
    Enter(0);
    FacilityTick(Key::kMaximum);
    EXPECT_EQ(Amount(), c.maximum) << c.gold;
    ClearFacilityState();
  }
}

TEST_F(ExchangeTest, OkRefusesTooLittleGoldAndAFullPurse) {
  struct Case {
    const char* what;
    int32_t gold, coins;
    uint8_t message;
  };
  for (const Case& c : {Case{"5 G for one coin", 5, 0, 1}, Case{"a full purse", 100, 999999, 2}}) {
    SetMoney(c.gold);
    SetCasinoPurse(c.coins);
    Enter(0);
    FacilityTick(Key::kDecide);
    EXPECT_EQ(FacilityState.screen, 1) << c.what;
    EXPECT_EQ(FacilityState.step, c.message) << c.what;
    EXPECT_EQ(GetMoney(), c.gold) << c.what;
    EXPECT_EQ(GetCasinoPurse(), c.coins) << c.what;
    ClearFacilityState();
  }
}

TEST_F(ExchangeTest, EachPrizeCostsItsPrice) {
  const int32_t prices[12] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000};
  const int32_t items[12] = {5, 58, 323, 242, 303, 456, 177, 449, 442, 267, 350, 192};
  Enter(1);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    if (i > 0) FacilityTick(Key::kDown);
    ASSERT_EQ(FacilityState.list[0].top + FacilityState.list[0].cursor, i);
    // One coin short: refused with the not-enough message.
    SetCasinoPurse(prices[i] - 1);
    FacilityTick(Key::kDecide);
    EXPECT_EQ(FacilityState.screen, 3);
    EXPECT_EQ(FacilityState.step, 1);
    // At its price: chosen, confirmed, taken on the next tick.
    SetCasinoPurse(prices[i]);
    FacilityTick();
    Step(Key::kDecide);
    ASSERT_EQ(FacilityState.screen, 4);
    FacilityTick(Key::kDecide);
    EXPECT_EQ(CountItemInBag(0, items[i]), 0);
    Settle();
    EXPECT_EQ(FacilityState.screen, 3);
    EXPECT_EQ(CountItemInBag(0, items[i]), 1);
    EXPECT_EQ(GetCasinoPurse(), 0);
  }
  // The top row then shown is the fourth prize: twelve rows, nine a page.
  EXPECT_EQ(FacilityState.list[0].top, 3);
}

TEST_F(ExchangeTest, OnceOnlyPrizesAndPrizesWithoutRoomAreRefusedWithTheCoinsKept) {
  struct Case {
    const char* what;
    int row, item;
    void (*fill)();
  };
  const Case cases[] = {
      {"item 449 held", 7, 449, [] { AddItemToBag(0, 449, 1, 0); }},
      {"item 456 held", 5, 456, [] { AddItemToBag(0, 456, 1, 0); }},
      {"a stack of 99", 0, 5, [] { AddItemToBag(0, 5, 99, 0); }},
      {"no free slot", 1, 58,
       [] {
         for (uint32_t s = 0; s < static_cast<uint32_t>(kBagSlotCount); ++s)
           PartyBag.slots[s] = BagSlot{0, 7, 1};
         PartyBag.used = kBagSlotCount;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearPartyBag();
    c.fill();
    const int32_t held = CountItemInBag(0, c.item);
    SetCasinoPurse(200000);
    Enter(1);
    for (int i = 0; i < c.row; ++i) FacilityTick(Key::kDown);
    FacilityTick(Key::kDecide);
    EXPECT_EQ(FacilityState.screen, 3);
    EXPECT_EQ(FacilityState.step, 2);
    EXPECT_EQ(GetCasinoPurse(), 200000);
    EXPECT_EQ(CountItemInBag(0, c.item), held);
    ClearFacilityState();
  }
}

TEST_F(ExchangeTest, CancelLeavesEachScreenForTheOneBefore) {
  SetMoney(100);
  Enter(0);
  Step(Key::kCancel);
  EXPECT_EQ(FacilityState.screen, 0);
  Step(Key::kCancel);  // the menu closes the exchange
  for (int t = 0; t < 30 && FacilityState.active; ++t) FacilityTick();
  EXPECT_EQ(FacilityState.active, 0);
  EXPECT_EQ(GetFieldSubMode(), kFieldPlay);
}

TEST_F(ExchangeTest, TheCoinPadFrame) {
  PaintField();
  SetMoney(12345);
  SetCasinoPurse(250);
  Enter(0);
  FacilityTick(Key::kUp);
  FacilityTick(Key::kLeft);
  FacilityTick(Key::kUp);
  ASSERT_EQ(FacilityState.entrant_count, 12u);
  const ImageBuf sheet = Member("shop00c.bmp");
  // Window contents sit 10 in from the window's corner, the composition at (32, 16): the title
  // of the exchange in window 0 at (8, 8), the coin-buying label in window 1 at (208, 8), the
  // OK button of the pad in window 6 at (344, 112) 164 right and 52 down.
  ExpectPartShown(sheet, 0, 216, 108, 24, 32 + 8 + 10, 16 + 8 + 10);
  ExpectPartShown(sheet, 312, 168, 108, 24, 32 + 208 + 10, 16 + 8 + 10);
  ExpectPartShown(sheet, 228, 96, 40, 70, 32 + 344 + 10 + 164, 16 + 112 + 10 + 52);
  // The tens are being edited: the digit cursor at window x + 3 x 12 + 115.
  EXPECT_EQ(FacilityState.cursor[1], 1);
  const uint16_t backdrop = Pixel(32 + 344 + 36 + 115 - 1, 16 + 112 + 10 + 12);
  EXPECT_NE(Pixel(32 + 344 + 36 + 115, 16 + 112 + 10 + 12), backdrop);
  EXPECT_TRUE(testing_support::MatchesGolden(*screen_, "casino_exchange_pad"));
}

}  // namespace
