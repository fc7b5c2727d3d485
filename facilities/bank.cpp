/*
 * Runs and draws the bank screens as a small state machine. UpdateBank picks a routine by the
 * current screen: the menu leads to an amount entry, that to a confirmation, and a finished
 * transfer back to the menu. Deposit and withdrawal share the same code, told apart by a flag that
 * swaps which side pays. The pending amount, the digit place and the step flag live in the shared
 * FacilityState, so they survive screen changes and are read back by the draw routines.
 */
#include "facilities/bank.h"

#include <algorithm>
#include <array>

#include "core/game_text.h"
#include "core/int_math.h"
#include "engine/digits.h"
#include "engine/pad_tests.h"
#include "engine/sound_front.h"
#include "facilities/facility_widgets.h"
#include "facilities/shop_draw.h"
#include "facilities/shops.h"
#include "party/gold.h"

namespace {

constexpr int32_t kMenuGroup = 1, kPadGroup = 2, kYesNoGroup = 4;

FacilityStateRecord& F() { return FacilityState; }

uint8_t Repaint(int32_t changed) { return changed ? kWindowChanged : kWindowOpen; }

int32_t Amount() { return static_cast<int32_t>(F().entrant_count); }
// The amount lives in an unsigned field, so a negative value is raised to 0 before the cast would
// turn it into a huge one.
void SetAmount(int32_t amount) { F().entrant_count = static_cast<uint32_t>(std::max(amount, 0)); }

// Place 0 gives 1,000 and place 4 gives 10,000,000.
int32_t PlaceValue(int32_t place) {
  int32_t q = kBankAmountUnit;
  for (int32_t i = 0; i < place; ++i) q *= 10;
  return q;
}

int16_t ToMenu() {
  SetWindowStates(0, 1, 2, 2, 0, kBankMenu);
  WarpIfKey(kMenuGroup, F().cursor[0]);
  return kFacilityAnimate;
}

int16_t RunMenu() {
  FacilityStateRecord& f = F();
  f.windows[3].state = Repaint(ListCursor(kMenuGroup, &f.cursor[0], 0, 2, nullptr));
  const bool decide = IsDecidePressed() != 0;
  // Row 2 leaves the bank just as cancel does, so it is caught before the row is taken for a
  // deposit or withdrawal.
  if (IsCancelPressed() || (decide && f.cursor[0] == 2)) {
    CloseFacilityWindows();
    PlaySoundEffect("149");
    return kFacilityAnimate;
  }
  if (!decide || f.cursor[0] < 0) return kFacilityRun;
  SetWindowStates(0, 2, 1, 1, 0, f.cursor[0] == 0 ? kBankDeposit : kBankWithdraw);
  SetAmount(kBankAmountUnit);
  WarpIfKey(kPadGroup, f.cursor[1]);
  PlaySoundEffect("148");
  return kFacilityAnimate;
}

// The amount entry of a deposit (what the gold holds goes in) or a withdrawal
// (what the balance holds comes out).
int16_t RunAmountEntry(bool deposit) {
  FacilityStateRecord& f = F();
  f.windows[5].state = kWindowChanged;
  if (IsCancelPressed()) {
    PlaySoundEffect("149");
    return ToMenu();
  }
  int32_t code = 0;
  const int32_t pressed = ReadQuantityPad(kPadGroup, &code);
  f.windows[5].pressed_code = static_cast<uint8_t>(code);
  if (!pressed || code < 1 || code > 7) return kFacilityRun;
  // A pad key takes back the shortage message, which Message shows while step is not 0. It also
  // means the confirm screen is entered with step 0, which RunConfirm relies on.
  f.step = 0;
  f.windows[4].state = kWindowChanged;
  // Held is the side that pays and other the side that receives. Whole drops the part below a
  // thousand: 12,345 held gives 12,000.
  const int32_t held = deposit ? GetMoney() : GetBankBalance();
  const int32_t other = deposit ? GetBankBalance() : GetMoney();
  const int32_t whole = held / kBankAmountUnit * kBankAmountUnit;
  int16_t& place = f.cursor[1];
  switch (code) {
    case 1:
    case 2: {
      // Code 1 goes to the higher place, one digit to the left on screen; a move outside 0-4
      // leaves the place as it was.
      const int16_t moved = static_cast<int16_t>(place + (code == 1 ? 1 : -1));
      if (moved < 0 || moved > kBankTopDigitPlace) {
        PlaySoundEffect("028");
      } else {
        place = moved;
        PlaySoundEffect("148");
      }
      break;
    }
    case 3:
      SetAmount(AmountDigitUp(Amount(), place));
      PlaySoundEffect("148");
      break;
    case 4:
      SetAmount(AmountDigitDown(Amount(), place));
      PlaySoundEffect("148");
      break;
    case 5:
      PlaySoundEffect("148");
      SetAmount(LargestAmount(held, kBankAmountCeiling - other));
      break;
    case 6:
      PlaySoundEffect("148");
      SetAmount(kBankAmountUnit);
      break;
    default:
      // The tests run in order: a zero amount is reset to 1,000, then one above the payer's whole
      // thousands raises the shortage message.
      if (Amount() == 0) {
        SetAmount(kBankAmountUnit);
        PlaySoundEffect("028");
      } else if (Amount() > whole) {
        f.step = 1;
        f.redraw_all = 1;
        PlaySoundEffect("028");
      } else if (deposit && Amount() > kBankAmountCeiling - other) {
        // The balance never passes the ceiling through this screen.
      } else {
        return SwitchScreen(0, 0, 6, 6, 0, deposit ? kBankDepositConfirm : kBankWithdrawConfirm, kYesNoGroup, f.cursor[3], "148");
      }
      break;
  }
  return kFacilityRun;
}

int16_t RunConfirm(bool deposit) {
  FacilityStateRecord& f = F();
  const YesNoAnswer answer = ReadYesNoPrompt(3);
  if (answer == kAnswerBack) {
    return SwitchScreen(0, 0, 3, 3, 0, deposit ? kBankDeposit : kBankWithdraw, kPadGroup, f.cursor[1], "149");
  }
  // Step is 1 once the transfer is done, so this test has to come before the yes branch, or a
  // second yes would transfer again.
  if (f.step != 0) return ToMenu();
  if (answer != kAnswerYes) return kFacilityRun;
  const int32_t amount = Amount();
  if (deposit) {
    // The balance grows only when the gold was really taken.
    if (SubtractMoney(amount, 1)) AddBankBalance(amount);
  } else {
    // Only what the purse can hold leaves the bank.
    const int32_t taken = std::min(amount, kMoneyMax - GetMoney());
    AddMoney(taken, 0);
    AddBankBalance(-taken);
  }
  f.step = 1;
  f.redraw_all = 1;
  PlaySoundEffect("148");
  return kFacilityRun;
}

Big5View Message() {
  static constexpr std::array<std::array<const char*, 2>, 5> kMessages = {{
      {"收到了<c3<d1000>Ｇ>單位。", "收到了<c3<d1000>Ｇ>單位。"},
      {"要收多少錢呢？", "錢不夠了‧‧‧。"},
      {"真的要付嗎？", "確定要付嗎？"},
      {"要還多少呢？", "付不出來‧‧‧。"},
      {"真的要還嗎？", "確定要還嗎？"},
  }};
  const int32_t screen = F().screen;
  if (screen < 0 || screen > 4) return {};
  // Column 1 is the text for step set; the menu row holds the same text twice, so step makes no
  // difference there.
  return ToBig5(kMessages[static_cast<size_t>(screen)][F().step ? 1 : 0]);
}

}  // namespace

// A carry shows as a change in the digits above the place. For 19,000 at place 0 the quotient by
// 10,000 goes from 1 to 2, so 10,000 comes off before 1,000 is added: 10,000.
int32_t AmountDigitUp(int32_t amount, int32_t place) {
  const int64_t q = PlaceValue(place);
  int64_t a = amount;
  if (a / (10 * q) != (a + q) / (10 * q)) a -= 10 * q;
  return static_cast<int32_t>(a + q);
}

int32_t AmountDigitDown(int32_t amount, int32_t place) {
  const int64_t q = PlaceValue(place);
  const int64_t a = amount;
  // The test for a negative result is needed because division truncates towards zero: 0 and -1,000
  // both give quotient 0. With it, 0 at place 0 becomes 9,000, and 10,000 becomes 19,000.
  if (a / (10 * q) == (a - q) / (10 * q) && a - q >= 0) return static_cast<int32_t>(a - q);
  return static_cast<int32_t>(a + 9 * q);
}

// With 500 held, whole is 0 and the result 1, which the confirm key then refuses as more than the
// whole thousands held.
int32_t LargestAmount(int32_t held, int32_t room_below_ceiling) {
  const int32_t whole = held / kBankAmountUnit * kBankAmountUnit;
  return Clamp(std::max(whole, 1), 1, std::max(room_below_ceiling, 1));
}

int16_t UpdateBank() {
  switch (F().screen) {
    case kBankMenu:
      return RunMenu();
    case kBankDeposit:
    case kBankWithdraw:
      return RunAmountEntry(F().screen == kBankDeposit);
    case kBankDepositConfirm:
    case kBankWithdrawConfirm:
      return RunConfirm(F().screen == kBankDepositConfirm);
    default:
      return kFacilityRun;
  }
}

void DrawAmountPad(int32_t amount) {
  struct Button {
    int16_t x, y, sx, sy, h;
  };
  // The entries follow the pad codes, entry i for code i + 1, and their offsets match the mouse
  // regions of SetQuantityPadRegions. The last button is the tall confirm.
  static constexpr std::array<Button, 7> kButtons = {{{0, 44, 268, 96, 34},
                                                      {82, 44, 268, 132, 34},
                                                      {41, 28, 108, 96, 34},
                                                      {41, 64, 148, 132, 34},
                                                      {123, 28, 188, 96, 34},
                                                      {123, 64, 188, 132, 34},
                                                      {164, 28, 228, 96, 70}}};
  FacilityWindow& w = F().windows[5];
  DrawWindowSlantBar(5, 4, 15, 192, 8);
  DrawFacilityText(5, 0, 0, 108, 24, 60, 24, 128);
  SetNumberFormat(12, 8, 0, 11);
  DrawFacilityNumber(5, 70, 2, amount, 4);
  for (size_t i = 0; i < kButtons.size(); ++i) {
    const Button& b = kButtons[i];
    const bool pressed = w.pressed_code == i + 1;
    const int32_t dx = pressed && i != 6 ? -2 : 0, dy = pressed ? 2 : 0;
    DrawFacilityText(5, b.x + dx, b.y + dy, b.sx, b.sy, 40, b.h, 128);
  }
  // The pressed look lasts one drawing; RunAmountEntry stores the code afresh on its next tick.
  w.pressed_code = 0;
}

// Digits are 12 pixels apart with the lowest place rightmost: place 4 starts at 79 and place 0 at
// 127.
void GetDigitCursorRect(int32_t place, int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
  const FacilityWindow& win = F().windows[5];
  *x = win.x + (4 - place) * 12 + 79;
  *y = win.y + 10;
  *w = 14;
  *h = 24;
}

void DrawBank() {
  FacilityStateRecord& f = F();
  if (!BeginFacilityDraw()) return;
  // The contents come from the second tick of the state on; until then the
  // windows keep their repaint requests.
  if (f.frames_in_state == 0) return;
  // On the confirm screens the border keeps this zero size.
  int32_t x = 0, y = 0, w = 0, h = 0;
  switch (f.screen) {
    case kBankMenu:
      DrawMenuRows({"存錢", "提款", "停止"});
      GetMenuCursorRect(3, 0, &x, 0, &y, 0, &w, 0, &h, 0);
      break;
    case kBankDeposit:
    case kBankWithdraw:
      DrawAmountPad(Amount());
      DrawBankBalancePanel();
      GetDigitCursorRect(f.cursor[1], &x, &y, &w, &h);
      break;
    default:
      break;
  }
  FacilityMessage(4, 0, 0, Message(), 20, 0);
  DrawCursorBorder(x, y, w, h);
  FinishFacilityDraw();
}
