// The bank: the digit entry, the largest amounts, the refusals and the two
// transfers, the withdrawal only taking what the purse can hold.
#include "facilities/bank.h"

#include <gtest/gtest.h>

#include "party/gold.h"
#include "tests/facilities/facility_fixture.h"

namespace {

using facility_testing::FacilityTest;

// Drives the bank with pad presses and reads the outcome from FacilityState. The fixture's SetUp
// leaves a balance of 0, so a test sets one only where it matters.
class BankTest : public FacilityTest {
 protected:
  // Opens the bank on its deposit (row 0) or withdrawal (row 1) screen.
  static void OpenOn(int row) {
    OpenRunning(kFacilityBank, 0);
    if (row == 1) Move(kDown);
    Decide();
  }
  // The bank keeps the amount being entered in entrant_count, which stands at 1000 when the
  // deposit screen opens.
  static int Amount() { return static_cast<int>(FacilityState.entrant_count); }
};

TEST_F(BankTest, DigitsStepWithoutCarryOrBorrow) {
  struct Case {
    int amount, place, up, down;
  };
  // Place 0 is the thousands digit, place 1 the ten-thousands, and so on. A digit wraps within
  // itself: 19000 up at place 0 gives 10000, because the 9 becomes 0 and the ten-thousands stay at
  // 1.
  const std::vector<Case> cases = {
      {1000, 0, 2000, 0},
      {9000, 0, 0, 8000},
      {0, 0, 1000, 9000},
      {19000, 0, 10000, 18000},
      {90000, 1, 0, 80000},
      {5000, 2, 105000, 905000},
      {99999000, 4, 9999000, 89999000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(AmountDigitUp(c.amount, c.place), c.up);
    EXPECT_EQ(AmountDigitDown(c.amount, c.place), c.down);
  }
}

TEST_F(BankTest, TheLargestDepositIsTheWholeThousandsBelowTheCeiling) {
  struct Case {
    int gold, balance, largest;
  };
  // Gold is cut to whole thousands, but the room left below 999999 is not: with a balance of
  // 995000 the limit is 4999, less than the 12000 the gold allows. When either limit comes to 0
  // (999 gold, or a full balance) the result is 1.
  for (const Case& c : {Case{12345, 0, 12000}, Case{12345, 995000, 4999}, Case{999, 0, 1},
                        Case{5000000, 0, 999999}, Case{3000, 999999, 1}}) {
    SCOPED_TRACE(c.balance);
    SetGold(c.gold);
    SetBankBalance(c.balance);
    OpenOn(0);
    Press(7);  // the maximum
    EXPECT_EQ(Amount(), c.largest);
    // Drops the open screen so that the next case starts the bank afresh.
    ClearFacilityState();
  }
}

TEST_F(BankTest, ADepositMovesTheAmountAndTheMenuReturnsAfterOneTick) {
  SetGold(12345);
  OpenOn(0);
  ASSERT_EQ(FacilityState.screen, kBankDeposit);
  EXPECT_EQ(Amount(), 1000);
  Press(7);
  Decide();  // OK
  ASSERT_EQ(FacilityState.screen, kBankDepositConfirm);
  EXPECT_EQ(GetMoney(), 12345);  // nothing until yes
  Decide();  // yes
  EXPECT_EQ(GetMoney(), 345);
  EXPECT_EQ(GetBankBalance(), 12000);
  EXPECT_EQ(FacilityState.step, 1);
  // Step 1 marks the transfer as done while the confirmation is still up; this tick starts the
  // return to the menu.
  UpdateFacility();
  Settle();
  EXPECT_EQ(FacilityState.screen, kBankMenu);
}

TEST_F(BankTest, ADepositOfZeroIsResetToAThousand) {
  SetGold(5000);
  OpenOn(0);
  Move(kDown);  // the thousands digit: 1000 -> 0
  EXPECT_EQ(Amount(), 0);
  Decide();
  EXPECT_EQ(FacilityState.screen, kBankDeposit);
  EXPECT_EQ(Amount(), 1000);
  // Up nine times on the thousands: 0, then 1000 again.
  for (int i = 0; i < 9; ++i) Move(kUp);
  EXPECT_EQ(Amount(), 0);
  Move(kUp);
  EXPECT_EQ(Amount(), 1000);
}

TEST_F(BankTest, DepositsPastTheCeilingOrTheGoldAreRefused) {
  SetGold(50000);
  SetBankBalance(998000);
  OpenOn(0);
  for (int i = 0; i < 4; ++i) Move(kUp);  // 5000
  ASSERT_EQ(Amount(), 5000);
  // 998000 + 5000 passes 999999, so the screen stays and step remains 0.
  Decide();
  EXPECT_EQ(FacilityState.screen, kBankDeposit);
  EXPECT_EQ(FacilityState.step, 0);
  Move(kLeft);  // the ten-thousands
  EXPECT_EQ(FacilityState.cursor[1], 1);
  for (int i = 0; i < 6; ++i) Move(kUp);  // 65000, more than the gold
  ASSERT_EQ(Amount(), 65000);
  Decide();
  // 65000 breaks both limits, and step 1 shows that the shortage of gold is the one reported.
  EXPECT_EQ(FacilityState.step, 1);
  EXPECT_EQ(GetBankBalance(), 998000);
}

TEST_F(BankTest, AWithdrawalBeyondTheBalanceCannotBePaid) {
  SetGold(1000);
  OpenOn(1);
  ASSERT_EQ(FacilityState.screen, kBankWithdraw);
  // The starting amount of 1000 already exceeds the balance of 0.
  Decide();
  EXPECT_EQ(FacilityState.step, 1);
  EXPECT_EQ(FacilityState.screen, kBankWithdraw);
}

TEST_F(BankTest, AWithdrawalTakesOnlyWhatThePurseCanHold) {
  SetGold(kMoneyMax - 500);
  SetBankBalance(5000);
  OpenOn(1);
  Move(kUp);  // 2000
  Decide();
  ASSERT_EQ(FacilityState.screen, kBankWithdrawConfirm);
  Decide();
  // The purse has room for 500 of the 2000 asked, so only 500 leaves the balance and the rest
  // stays in the bank.
  EXPECT_EQ(GetMoney(), kMoneyMax);
  EXPECT_EQ(GetBankBalance(), 4500);
}

TEST_F(BankTest, NoOnTheConfirmationChangesNothing) {
  SetGold(100);
  SetBankBalance(3000);
  OpenOn(1);
  Decide();
  ASSERT_EQ(FacilityState.screen, kBankWithdrawConfirm);
  // Moves the choice from yes to no.
  Move(kRight);
  Decide();
  EXPECT_EQ(FacilityState.screen, kBankWithdraw);
  EXPECT_EQ(GetMoney(), 100);
  EXPECT_EQ(GetBankBalance(), 3000);
}

}  // namespace
