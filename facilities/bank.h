// The bank (facility kind 8): the party deposits gold into the bank balance and
// withdraws it again, in amounts entered digit by digit, the thousands to the
// ten-millions, on the seven-button pad. The coin exchange enters its amounts
// the same way.
#pragma once

#include <cstdint>

enum BankScreen : int16_t {
  kBankMenu = 0,
  kBankDeposit = 1,
  kBankDepositConfirm = 2,
  kBankWithdraw = 3,
  kBankWithdrawConfirm = 4,
};
// Neither side of the bank takes an amount past this through its screens.
constexpr int32_t kBankAmountCeiling = 999999;
constexpr int32_t kBankAmountUnit = 1000;
// The digit places 0-4 stand for 10^3 .. 10^7.
constexpr int32_t kBankTopDigitPlace = 4;

int16_t UpdateBank();
void DrawBank();

// The amount with the digit at a place raised (9 wraps to 0) or lowered (0
// wraps to 9), without carry or borrow.
int32_t AmountDigitUp(int32_t amount, int32_t place);
int32_t AmountDigitDown(int32_t amount, int32_t place);
// The largest amount the maximum key gives: what `held` holds in whole
// thousands (at least 1), no more than the room below the ceiling leaves.
int32_t LargestAmount(int32_t held, int32_t room_below_ceiling);
// The amount pad of window 5 and the border of its digit place.
void DrawAmountPad(int32_t amount);
void GetDigitCursorRect(int32_t place, int32_t* x, int32_t* y, int32_t* w, int32_t* h);
