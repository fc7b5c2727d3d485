// The trading screens: buying up to the limit, selling at half price, the
// refusals, the thank-you pause and the equipment shop's member pick.
#include "facilities/shops.h"

#include <gtest/gtest.h>

#include "facilities/facility_widgets.h"
#include "facilities/shop_draw.h"
#include "party/items.h"
#include "party/party_member.h"
#include "tests/facilities/facility_fixture.h"

namespace {

using facility_testing::FacilityTest;

// Sets up the trading screens with a five-item price table, a rank that picks the town's stock,
// and an empty party, so each test adds only the gold, bag items and members it needs. Most tests
// press keys through list, quantity and confirmation; a few call ExecuteTrade directly to check
// that it refuses bad trades by itself.
class ShopTest : public FacilityTest {
 protected:
  void SetUp() override {
    FacilityTest::SetUp();
    // Town table 1 at rank 2 lists 1, 7, 8, 9, 10, 15, 19.
    LoadItems(
        "item 1 藥草\n price 100\n kind 1\n"
        "item 7 布衣\n price 25\n kind 1\n"
        "item 8 石頭\n price 0\n kind 1\n"
        "item 170 長槍\n price 300\n kind 7\n attack 12\n equip 1\n"
        "item 260 鐵爪\n price 90000000\n kind 14\n equip 2\n");
    // The stock depends on this rank, so it must be set before a shop opens. The equipment test
    // overrides it with 1.
    GameVariables[0] = 2;
    ClearPartyMembers();
    // Frees every roster place. The equipment test fills place 0 and relies on place 1 staying
    // free.
    for (auto& e : PartyRoster) e = PartyRosterEntry{0, 0xFFFFFFFFu, -1};
  }
  // The confirmation's yes, then the thank-you's eight ticks: the trade.
  static void ConfirmAndWaitForTrade() {
    Decide();                       // yes: the thank-you starts (step 1)
    EXPECT_EQ(FacilityState.step, 1);
    Tick(7);                        // steps 2 .. 8
    EXPECT_EQ(FacilityState.step, kShopThanksTicks);
    // Reaching the last thank-you step does not trade yet; the update after it does, so gold and
    // bag are checked only after this helper returns.
    UpdateFacility();               // the trade
    Settle();
  }
};

TEST_F(ShopTest, BuyingRunsFromOneToTheLimitAndPaysPriceTimesQuantity) {
  SetGold(1050);
  // Three held leave room for 96 more, so the gold is what limits the purchase: 1050 / 100 gives
  // 10.
  ASSERT_EQ(AddItemToBag(0, 1, 3, 1), 1);
  OpenRunning(kFacilityItemShop, 0);
  Decide();  // buy
  ASSERT_EQ(FacilityState.screen, kShopBuyList);
  ASSERT_EQ(FacilityState.stock[0].id, 1);
  Decide();  // item 1 at 100 G: min(99 - 3, 1050 / 100, 99) = 10
  ASSERT_EQ(FacilityState.screen, kShopBuyQuantity);
  EXPECT_EQ(FacilityState.limit, 10);
  EXPECT_EQ(FacilityState.cursor[2], 1);
  Move(kUp);  // +10, held at the limit
  EXPECT_EQ(FacilityState.cursor[2], 10);
  Move(kLeft);  // +1, held at the limit
  EXPECT_EQ(FacilityState.cursor[2], 10);
  Move(kDown);  // -10, held at 1
  EXPECT_EQ(FacilityState.cursor[2], 1);
  Press(7);  // the maximum
  EXPECT_EQ(FacilityState.cursor[2], 10);
  Move(kRight);
  EXPECT_EQ(FacilityState.cursor[2], 9);
  Decide();  // confirm the quantity
  ASSERT_EQ(FacilityState.screen, kShopBuyConfirm);
  ConfirmAndWaitForTrade();
  // Nine were bought at 100 each, leaving 150 gold, and the bag goes from 3 to 12.
  EXPECT_EQ(GetMoney(), 1050 - 900);
  EXPECT_EQ(CountItemInBag(0, 1), 12);
  EXPECT_EQ(FacilityState.screen, kShopBuyList);
}

TEST_F(ShopTest, NoDuringTheThankYouGoesBackWithoutTrading) {
  SetGold(500);
  OpenRunning(kFacilityItemShop, 0);
  Decide();
  Decide();
  Decide();  // quantity 1
  Decide();  // yes
  // Yes sets step 1 and three ticks bring it to 4, well short of the trade after step 8, so
  // cancelling must leave gold and bag untouched.
  Tick(3);
  Cancel();
  EXPECT_EQ(FacilityState.screen, kShopBuyQuantity);
  EXPECT_EQ(GetMoney(), 500);
  EXPECT_EQ(CountItemInBag(0, 1), 0);
}

TEST_F(ShopTest, SellingThreeOfPriceTwentyFivePaysThirtySeven) {
  SetGold(100);
  ASSERT_EQ(AddItemToBag(0, 7, 5, 1), 1);
  OpenRunning(kFacilityItemShop, 0);
  Move(kDown);
  Decide();  // sell
  ASSERT_EQ(FacilityState.screen, kItemShopSellList);
  Decide();
  ASSERT_EQ(FacilityState.screen, 5);
  EXPECT_EQ(FacilityState.limit, 5);  // the slot's count
  Move(kLeft);
  Move(kLeft);
  EXPECT_EQ(FacilityState.cursor[2], 3);
  Decide();
  ASSERT_EQ(FacilityState.screen, 6);
  ConfirmAndWaitForTrade();
  // The halving applies to the total, not to each piece: 3 * 25 = 75 gives 37, while rounding each
  // 25 down to 12 first would give 36.
  EXPECT_EQ(GetMoney(), 137);  // 75 / 2 rounded down
  EXPECT_EQ(CountItemInBag(0, 7), 2);
  EXPECT_EQ(FacilityState.screen, kItemShopSellList);
}

TEST_F(ShopTest, SellingTheLastOfAnItemRecountsTheBagList) {
  SetGold(100);
  ASSERT_EQ(AddItemToBag(0, 1, 2, 1), 1);
  ASSERT_EQ(AddItemToBag(0, 7, 1, 1), 1);
  OpenRunning(kFacilityItemShop, 0);
  Move(kDown);
  Decide();
  Move(kDown);  // bag slot 1: item 7
  ASSERT_EQ(FacilityState.list[1].cursor, 1);
  Decide();
  // The only piece held makes the quantity 1, so it is accepted as it stands.
  Decide();
  ConfirmAndWaitForTrade();
  EXPECT_EQ(GetMoney(), 112);
  EXPECT_EQ(GetBagUsedSlots(0), 1);
  EXPECT_EQ(FacilityState.list[1].count, 1);
  // The sold slot was the last one, so with one slot left the cursor has to fall back from 1 to 0,
  // or it would point past the list.
  EXPECT_EQ(FacilityState.list[1].cursor, 0);
}

TEST_F(ShopTest, ASaleWhoseProceedsTheGoldCannotHoldIsRefused) {
  // The sale would bring 12 gold where only 10 more fit.
  SetGold(kMoneyMax - 10);
  ASSERT_EQ(AddItemToBag(0, 7, 1, 1), 1);  // half of 25 is 12
  OpenRunning(kFacilityItemShop, 0);
  Move(kDown);
  Decide();
  Decide();
  Decide();
  ASSERT_EQ(FacilityState.screen, 6);
  Decide();  // yes: refused, no thank-you
  EXPECT_EQ(FacilityState.step, 0);
  Tick(10);
  EXPECT_EQ(GetMoney(), kMoneyMax - 10);
  EXPECT_EQ(CountItemInBag(0, 7), 1);
  // The same sale without the screens: bag row 0, quantity 1, last argument 1 for selling. The
  // trade itself must refuse too, not just the confirmation.
  EXPECT_EQ(ExecuteTrade(0, 1, 1), 0);
  EXPECT_EQ(GetMoney(), kMoneyMax - 10);
}

TEST_F(ShopTest, RefusalsOnTheListsSetTheirMessages) {
  struct Case {
    const char* what;
    int gold, held_item, held, sell, row, step;
  };
  // In the second case both refusals apply, no gold and a full count of 99, which fixes the order
  // of the checks. The third tries to sell item 8, whose price is 0.
  const std::vector<Case> cases = {
      {"not enough gold", 99, 0, 0, 0, 0, kShopStepNoGold},
      {"99 held wins over no gold", 0, 1, 99, 0, 0, kShopStepNoRoom},
      {"a free item is not bought back", 100, 8, 1, 1, 0, kShopStepNotBought},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so goods from the previous case must go first or they would
    // change which refusal applies.
    ClearPartyBag();
    if (c.held) {
      ASSERT_EQ(AddItemToBag(0, c.held_item, c.held, 1), 1);
    }
    SetGold(c.gold);
    OpenRunning(kFacilityItemShop, 0);
    if (c.sell) Move(kDown);
    Decide();
    // Buying and selling use different list screens, so the current one is remembered; a refusal
    // must stay on it and only change the step.
    const int list_screen = FacilityState.screen;
    Decide();
    EXPECT_EQ(FacilityState.screen, list_screen);
    EXPECT_EQ(FacilityState.step, c.step);
    ClearFacilityState();
  }
}

TEST_F(ShopTest, AnEmptyBagHasNothingToSellAndDecideGoesBack) {
  OpenRunning(kFacilityItemShop, 0);
  EXPECT_EQ(HasBagItems(), 0);
  Move(kDown);
  Decide();
  Tick();
  EXPECT_EQ(FacilityState.step, kShopStepNothingToSell);
  Decide();
  EXPECT_EQ(FacilityState.screen, kShopMenu);
}

TEST_F(ShopTest, TradesNeverTakeMoreGoldThanHeldNorPassNinetyNine) {
  SetGold(1000);
  // No shop is opened here, so the kind and the stock row that ExecuteTrade reads are filled in by
  // hand.
  FacilityState.kind = kFacilityItemShop;
  FacilityState.stock[0] = StockEntry{1, 0};
  EXPECT_EQ(ExecuteTrade(0, 11, 0), 0);  // 1100 G
  EXPECT_EQ(GetMoney(), 1000);
  ASSERT_EQ(AddItemToBag(0, 1, 95, 1), 1);
  EXPECT_EQ(ExecuteTrade(0, 5, 0), 0);  // 100 would be held
  EXPECT_EQ(CountItemInBag(0, 1), 95);
  // Four is the most that still fits: 95 + 4 = 99, paid with 400 of the 1000 gold.
  EXPECT_EQ(ExecuteTrade(0, 4, 0), 1);
  EXPECT_EQ(CountItemInBag(0, 1), 99);
  EXPECT_EQ(GetMoney(), 600);
  // A price whose total passes the int range is still refused, not wrapped.
  FacilityState.stock[1] = StockEntry{260, 0};
  SetGold(kMoneyMax);
  // 50 * 90000000 is 4500000000. Cut to 32 bits it would become 205032704, a positive number, so
  // checking for a negative total would not catch the overflow.
  EXPECT_EQ(ExecuteTrade(1, 50, 0), 0);
  EXPECT_EQ(GetMoney(), kMoneyMax);
}

TEST_F(ShopTest, TheEquipmentShopOffersToEquipASingleItemBought) {
  SetGold(1000);
  GameVariables[0] = 1;  // weapons rank 1: 170, 240, 260, 280, 320
  // Member 0 in roster place 0 is the only one who can be offered the weapon.
  PartyMember[0].used = 1;
  PartyRoster[0] = {1, 0, 0};
  OpenRunning(kFacilityEquipmentShop, 0);
  Decide();
  ASSERT_EQ(FacilityState.screen, kShopBuyList);
  ASSERT_EQ(FacilityState.stock[0].id, 170);
  Decide();
  Decide();  // quantity 1
  ConfirmAndWaitForTrade();
  ASSERT_EQ(FacilityState.screen, kEquipShopMemberPick);
  // The purchase goes into the bag first; picking a member then moves it from there to the
  // equipment, so the bag count drops back to 0.
  EXPECT_EQ(CountItemInBag(0, 170), 1);
  // Cell 1 is an empty roster place: nothing happens.
  Move(kDown);
  ASSERT_EQ(FacilityState.cursor[4], 1);
  Decide();
  EXPECT_EQ(FacilityState.screen, kEquipShopMemberPick);
  Move(kUp);
  Decide();
  EXPECT_EQ(FacilityState.screen, kShopBuyList);
  EXPECT_EQ(PartyMember[0].equipment[0], 170);
  EXPECT_EQ(CountItemInBag(0, 170), 0);
  EXPECT_EQ(CountItemEquipped(170), 1);
  // Only the price of 300 is paid; equipping adds no charge.
  EXPECT_EQ(GetMoney(), 700);
}

TEST_F(ShopTest, DescriptionsBreakOnceForARunOfFullWidthSpaces) {
  // Spelled out byte by byte because in a string literal the letters b and c would be read as
  // further hex digits of the \x40 before them. The two spaces after a must give one break, the
  // single one after b its own.
  const char text[] = {'a', '\x81', '\x40', '\x81', '\x40', 'b', '\x81', '\x40', 'c', 0};
  EXPECT_EQ(FormatDescription(text, sizeof text), "a\nb\nc");
}

}  // namespace
