// The auction and ticket shop: bid prices, winning by heat, the result's way
// back, a won lot the gold cannot pay for, and the fixed-price entries.
#include "facilities/auction.h"

#include <gtest/gtest.h>

#include "core/game_text.h"
#include "facilities/shops.h"
#include "party/gold.h"
#include "tests/facilities/facility_fixture.h"

namespace {

using facility_testing::FacilityTest;

class AuctionTest : public FacilityTest {
 protected:
  void SetUp() override {
    FacilityTest::SetUp();
    LoadItems("item 3 星露\n price 150\n kind 2\nitem 20 寶劍\n price 1000\n kind 6\n");
  }
  // The shop with its own two lots: item 3 at a fixed price, item 20 of heat 3.
  static void OpenWithLots() {
    OpenRunning(kFacilityAuction, 0);
    FacilityState.stock.fill(StockEntry{});
    FacilityState.stock[0] = {3, 0};
    FacilityState.stock[1] = {20, 3};
    SortShopStock();
    Decide();  // buy
    ASSERT_EQ(FacilityState.screen, kAuctionList);
  }
  // From the list onto item 20's bid step, the step raised by `raise`, confirmed.
  static void BidOnTheSword(int raise) {
    Move(kDown);
    Decide();
    ASSERT_EQ(FacilityState.screen, kAuctionBidStep);
    EXPECT_EQ(FacilityState.cursor[2], 1);
    for (int i = 0; i < raise; ++i) Move(kLeft);
    Decide();
    ASSERT_EQ(FacilityState.screen, kAuctionBidResult);
  }
};

TEST_F(AuctionTest, TheBidPriceScalesThePriceByTheStep) {
  EXPECT_EQ(BidPrice(1000, 1), 500);
  EXPECT_EQ(BidPrice(1000, 6), 1000);
  EXPECT_EQ(BidPrice(1000, 46), 5000);
  EXPECT_EQ(BidPrice(150, 3), 105);  // 150 x 7 / 10
  EXPECT_EQ(BidPrice(99999999, 46), 499999995);
  FacilityState.stock[0] = {20, 3};
  EXPECT_EQ(IsBidWinning(0, 2), 0);
  EXPECT_EQ(IsBidWinning(0, 3), 1);
  EXPECT_EQ(IsBidWinning(0, 46), 1);
  EXPECT_EQ(IsBidWinning(-1, 46), 0);
  EXPECT_TRUE(HeatGrade(47).empty());
  EXPECT_EQ(HeatGrade(5), ToBig5("寒冷").bytes());
  EXPECT_EQ(HeatGrade(26), ToBig5("爆發").bytes());
}

TEST_F(AuctionTest, AStepThatReachesTheHeatWinsTheLotAtTheBidPrice) {
  SetGold(2000);
  OpenWithLots();
  BidOnTheSword(2);  // step 3
  Decide();          // yes: the result
  EXPECT_EQ(FacilityState.step, kBidWon);
  Decide();          // the lot is handed over
  EXPECT_EQ(GetMoney(), 2000 - 700);
  EXPECT_EQ(CountItemInBag(0, 20), 1);
  EXPECT_EQ(FacilityState.screen, kAuctionList);
  EXPECT_EQ(FacilityState.list[0].count, 1);
  EXPECT_EQ(FacilityState.stock[0].id, 3);
}

TEST_F(AuctionTest, ALostBidCostsNothingButTheLotLeaves) {
  SetGold(2000);
  OpenWithLots();
  BidOnTheSword(1);  // step 2
  Decide();
  EXPECT_EQ(FacilityState.step, kBidLost);
  Decide();
  EXPECT_EQ(GetMoney(), 2000);
  EXPECT_EQ(CountItemInBag(0, 20), 0);
  EXPECT_EQ(FacilityState.list[0].count, 1);
}

TEST_F(AuctionTest, NoWhileTheResultShowsKeepsTheLot) {
  SetGold(2000);
  OpenWithLots();
  BidOnTheSword(0);
  Decide();
  Cancel();
  EXPECT_EQ(FacilityState.screen, kAuctionBidStep);
  EXPECT_EQ(FacilityState.list[0].count, 2);
  Press(7);  // the maximum button: the price's own step
  EXPECT_EQ(FacilityState.cursor[2], kPriceBidStep);
}

TEST_F(AuctionTest, AWonLotTheGoldCannotPayIsNotHandedOver) {
  SetGold(1000);  // the price, so the lot can be chosen; step 46 asks 5000
  OpenWithLots();
  Move(kDown);
  Decide();
  for (int i = 0; i < 5; ++i) Move(kUp);  // +10 each, held at 46
  EXPECT_EQ(FacilityState.cursor[2], 46);
  Decide();
  Decide();
  EXPECT_EQ(FacilityState.step, kBidWon);
  Decide();
  EXPECT_EQ(GetMoney(), 1000);
  EXPECT_EQ(CountItemInBag(0, 20), 0);
  EXPECT_EQ(FacilityState.list[0].count, 1);
}

TEST_F(AuctionTest, AFixedPriceEntryIsBoughtOnceAtItsPrice) {
  SetGold(1000);
  OpenWithLots();
  Decide();  // item 3: straight to the confirmation
  ASSERT_EQ(FacilityState.screen, kAuctionFixedConfirm);
  Decide();
  Tick(7);
  UpdateFacility();
  Settle();
  EXPECT_EQ(GetMoney(), 850);
  EXPECT_EQ(CountItemInBag(0, 3), 1);
  EXPECT_EQ(FacilityState.screen, kAuctionList);
  EXPECT_EQ(FacilityState.list[0].count, 1);
  EXPECT_EQ(FacilityState.stock[0].id, 20);
}

TEST_F(AuctionTest, TheInfoRowChangesNothing) {
  OpenRunning(kFacilityAuction, 0);
  Move(kDown);
  Decide();
  EXPECT_EQ(FacilityState.screen, kAuctionMenu);
  EXPECT_EQ(FacilityState.state, kFacilityRun);
}

}  // namespace
