/*
 * Keeps the coin count between 0 and kCasinoPurseMax, and runs the coin exchange as five screens
 * over the shared FacilityState record. UpdateCasinoExchange hands the tick to the handler of the
 * current screen, which reads input, changes windows through SetWindowStates and returns the
 * framework's next state. DrawCasinoExchange paints the same screen and settles the window marks
 * at the end. The step field links the two halves: it picks the message, and on the confirm
 * screens it also says that the answer was yes. The casino drawing helpers here also serve the
 * monster bet.
 */
#include "casino/casino_purse.h"

#include <algorithm>

#include "core/game_text.h"
#include "core/int_math.h"
#include "core/state_registry.h"
#include "engine/digits.h"
#include "engine/pad_tests.h"
#include "engine/raster_rects.h"
#include "engine/sound_front.h"
#include "facilities/facility_widgets.h"
#include "facilities/shops.h"
#include "party/gold.h"
#include "party/items.h"
#include "world/field_state.h"
#include "world/tag_text.h"

int32_t CasinoCoinsChanged = 0;

// Pairs of item number and price in coins, cheapest first. The top price of 100000 does not fit 16
// bits, so the price field is wider than the item field. The handlers below take their rows from
// the stock of FacilityState and do not read this table.
const std::array<CasinoPrizeRow, 12> CasinoPrize = {{{5, 20},
                                                      {58, 50},
                                                      {323, 100},
                                                      {242, 200},
                                                      {303, 500},
                                                      {456, 1000},
                                                      {177, 2000},
                                                      {449, 5000},
                                                      {442, 10000},
                                                      {267, 20000},
                                                      {350, 50000},
                                                      {192, 100000}}};

namespace {

int32_t g_casino_purse = kCasinoPurseMax;
// The constant exists only so that its initialiser makes the registration call at program start;
// nothing reads its value.
[[maybe_unused]] const bool kStateListed = ListGameState(CasinoCoinsChanged, g_casino_purse);

// Takes 64 bits so that a sum or difference of two 32-bit counts cannot overflow before it is
// clamped: 999990 + 50 arrives as 1000040 and is held at 999999.
int32_t HeldWithin(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, 0, kCasinoPurseMax));
}

}  // namespace

int32_t GetCasinoPurse() { return g_casino_purse; }

void SetCasinoPurse(int32_t coins) { g_casino_purse = HeldWithin(coins); }

int32_t AddCasinoPurse(int32_t coins) {
  g_casino_purse = HeldWithin(int64_t{g_casino_purse} + coins);
  // The flag is set even when the clamp leaves the count as it was, for instance when coins are
  // added to a full purse.
  CasinoCoinsChanged = 1;
  return g_casino_purse;
}

int32_t SubCasinoPurse(int32_t coins) {
  g_casino_purse = HeldWithin(int64_t{g_casino_purse} - coins);
  CasinoCoinsChanged = 1;
  return g_casino_purse;
}

// ---- Pieces the casino screens share ----

void DrawCasinoCounter(int32_t window, int32_t dx, int32_t dy, int32_t value, int32_t digits,
                       int32_t colour_row, int32_t style) {
  // The number format is shared setup for the draw call after it, so it must be set first.
  SetNumberFormat(12, digits, 0, colour_row);
  DrawFacilityNumber(window, dx, dy, value, style);
}

void DrawCasinoText(int32_t window, int32_t dx, int32_t dy, const char* utf8, int32_t colour) {
  FacilityMessage(window, dx, dy, ToBig5(utf8), 0, colour);
}

void DrawCasinoBorder(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (w == 0 || FacilityState.frames_in_state == 0) return;
  DrawRainbowBorder(&FacilityState.composition, x, y, w, h, FieldTickCount, 2);
}

void DrawCasinoWindowBacks() {
  for (int w = 0; w < kFacilityWindowCount; ++w)
    if (IsFacilityWindowDrawable(w)) DrawWindowBack(w);
}

void MarkCasinoWindowChanged(int32_t window) {
  if (window < 0 || window >= kFacilityWindowCount) return;
  FacilityWindow& w = FacilityState.windows[window];
  // Only a fully open window is marked. One that is opening, closing or dimming keeps its state,
  // so a repaint request cannot cut a window change short.
  if (w.state == kWindowOpen) w.state = kWindowChanged;
}

void DrawCasinoPad(int32_t window, std::span<const CasinoPadButton> buttons) {
  if (window < 0 || window >= kFacilityWindowCount) return;
  FacilityWindow& w = FacilityState.windows[window];
  for (const CasinoPadButton& b : buttons) {
    const bool pressed = w.pressed_code == b.code;
    // Only the seventh button of the pads is 70 high; the others are 34 and also shift sideways
    // when pressed.
    const bool tall = b.h > 34;
    const int32_t dx = pressed && !tall ? -2 : 0, dy = pressed ? 2 : 0;
    DrawFacilityText(window, b.x + dx, b.y + dy, b.sx, b.sy, b.w, b.h, 128);
  }
  // The code is kept while the window cannot be drawn, so a press still shows on the next frame
  // that paints the pad.
  if (IsFacilityWindowDrawable(window)) w.pressed_code = 0;
}

void SettleCasinoWindows() {
  for (FacilityWindow& w : FacilityState.windows)
    if (w.state == kWindowChanged) w.state = kWindowOpen;
  FacilityState.redraw_all = 0;
}

// ---- The coin exchange ----

namespace {

enum ExchangeScreen : int16_t {
  kExchangeMenu = 0,
  kExchangeAmount = 1,
  kExchangeConfirmCoins = 2,
  kExchangePrizes = 3,
  kExchangeConfirmPrize = 4,
};

// Digit places 0-5 stand for the ones up to the hundred-thousands.
constexpr int16_t kTopDigitPlace = 5;

FacilityStateRecord& F() { return FacilityState; }
// The coins to buy are held in entrant_count, the field the monster bet reads as its number of
// entrants. The exchange sets it to 1 whenever it opens the amount screen, so no older value is
// taken over.
uint32_t& Amount() { return F().entrant_count; }

// The message number goes into step, where ExchangeMessage picks it up, and the full redraw makes
// the new text appear.
void Refuse(uint8_t message) {
  F().step = message;
  F().redraw_all = 1;
  PlaySoundEffect("028");
}

void MarkChanged(int32_t window) { MarkCasinoWindowChanged(window); }

// The prize under the list cursor, or -1.
int32_t SelectedPrize() {
  const ListView& v = F().list[0];
  if (v.cursor < 0) return -1;
  // The cursor counts rows on the visible page, so the scroll offset is added: top 3 with cursor 2
  // is stock entry 5. An id of 0 marks an empty entry.
  const int32_t i = v.top + v.cursor;
  if (i >= v.count || i >= kStockEntryCount || F().stock[i].id == 0) return -1;
  return i;
}

bool IsSoldOut(int32_t item) {
  return (item == kPrizeOnceOnlyA || item == kPrizeOnceOnlyB) && CountItemInBag(0, item) != 0;
}

// Whether the bag can take one more of the item: a stack below 99, or a free slot for a new one.
bool BagHasRoomFor(int32_t item) {
  const int32_t held = CountItemInBag(0, item);
  // An item already held needs no new slot, so only its stack matters: 98 held leaves room for one
  // more, 99 does not, even with free slots in the bag.
  if (held != 0) return held < kBagStackMax;
  return GetBagUsedSlots(0) < kBagSlotCount;
}

// Decides how bright a prize row is drawn, from price and stock alone. Room in the bag is tested
// in RunPrizes when the choice is made.
bool IsPrizeAvailable(const StockEntry& e) {
  return e.value <= GetCasinoPurse() && !IsSoldOut(e.id);
}

// One digit of the amount up or down at place p, wrapping within the digit.
uint32_t StepDigit(uint32_t amount, int32_t place, bool up) {
  const int64_t q = IntPow(10, place);
  int64_t a = amount;
  if (up) {
    // A differing quotient means the digit would carry into the next place, so ten steps are taken
    // off first: 99 at place 0 becomes 89 and then 90, not 100.
    if (a / (10 * q) != (a + q) / (10 * q)) a -= 10 * q;
    a += q;
  } else if (a / (10 * q) == (a - q) / (10 * q) && a - q >= 0) {
    a -= q;
  } else {
    a += 9 * q;
  }
  return static_cast<uint32_t>(std::clamp<int64_t>(a, 0, kCasinoPurseMax));
}

int16_t RunMenu() {
  if (ListCursor(1, &F().cursor[0], 0, 2, nullptr)) MarkChanged(3);
  // Row 2 is the stop entry and leaves the exchange just as cancel does.
  if (IsCancelPressed() || (IsDecidePressed() && F().cursor[0] == 2)) {
    CloseFacilityWindows();
    PlaySoundEffect("149");
    return kFacilityAnimate;
  }
  if (!IsDecidePressed()) return kFacilityRun;
  if (F().cursor[0] == 0) {
    SetWindowStates(kWindowOpening, kWindowClosing, 0, kWindowOpening, 0, kExchangeAmount);
    Amount() = 1;
    ResetQuantityPad();
    WarpIfKey(3, 0);
  } else if (F().cursor[0] == 1) {
    SetWindowStates(kWindowOpening, kWindowClosing, kWindowOpening, 0, 0, kExchangePrizes);
    // The list cursor can be negative when no row is chosen, so row 0 is used in that case.
    WarpIfKey(2, std::max<int16_t>(F().list[0].cursor, 0));
  } else {
    // A cursor on none of the rows, such as a negative one, is ignored without a sound.
    return kFacilityRun;
  }
  PlaySoundEffect("148");
  return kFacilityAnimate;
}

// The argument names the window being left: 5 closes the prize list, any other value closes the
// amount pad. The two sit at different places in the SetWindowStates call.
int16_t BackToMenu(int32_t list_window) {
  if (list_window == 5)
    SetWindowStates(kWindowClosing, kWindowOpening, kWindowClosing, 0, 0, kExchangeMenu);
  else
    SetWindowStates(kWindowClosing, kWindowOpening, 0, kWindowClosing, 0, kExchangeMenu);
  WarpIfKey(1, F().cursor[0]);
  return kFacilityAnimate;
}

int16_t RunAmount() {
  // The pad is repainted on every tick. Its pressed code lasts for one drawing only, so the next
  // repaint shows the button raised again.
  MarkChanged(6);
  if (IsCancelPressed()) {
    PlaySoundEffect("149");
    return BackToMenu(6);
  }
  int32_t code = 0;
  // A code counts only when its button was pressed: the pointer alone only hovers over it.
  if (!ReadQuantityPad(3, &code) || code == 0) return kFacilityRun;
  F().windows[6].pressed_code = static_cast<uint8_t>(code);
  // Clears an earlier refusal. It also matters for code 7, since the confirm screen takes a step
  // other than 0 as a yes.
  F().step = 0;
  MarkChanged(4);
  const int32_t coins = GetCasinoPurse();
  const int64_t gold = GetMoney();
  int16_t& place = F().cursor[1];
  switch (code) {
    case 1:
    case 2: {
      // Code 1 moves to the next higher place, which is further left on screen, and code 2 to the
      // next lower one. At either end the place stays and the refusal sound plays.
      const int16_t next = static_cast<int16_t>(place + (code == 1 ? 1 : -1));
      if (next < 0 || next > kTopDigitPlace) {
        PlaySoundEffect("028");
      } else {
        place = next;
        PlaySoundEffect("148");
      }
      break;
    }
    case 3:
    case 4:
      Amount() = StepDigit(Amount(), place, code == 3);
      PlaySoundEffect("148");
      break;
    case 5: {
      PlaySoundEffect("148");
      // Fills in the most that the gold buys, but no more than the purse can still take: 257 G
      // gives 25 coins, or 9 if the purse holds 999990. The result is never below 1, so a player
      // without gold or room is turned down at code 7.
      const int32_t most = static_cast<int32_t>(std::min<int64_t>(
          kCasinoPurseMax, std::max<int64_t>(gold / kGoldPerCoin, 1)));
      Amount() = static_cast<uint32_t>(
          Clamp(most, 1, std::max(kCasinoPurseMax - coins, 1)));
      break;
    }
    case 6:
      PlaySoundEffect("148");
      Amount() = 1;
      break;
    case 7:
      // Stepping the digits can bring the amount to 0, for example 1 stepped down at place 0.
      // Deciding then puts it back to 1 and does not go on to the confirm screen.
      if (Amount() == 0) {
        Amount() = 1;
        PlaySoundEffect("028");
      } else if (int64_t{Amount()} * kGoldPerCoin > gold) {
        Refuse(1);
      } else if (Amount() <= static_cast<uint32_t>(kCasinoPurseMax - coins)) {
        SetWindowStates(0, 0, 0, kWindowDimming, 0, kExchangeConfirmCoins);
        WarpIfKey(4, F().cursor[3]);
        PlaySoundEffect("148");
        return kFacilityAnimate;
      } else {
        Refuse(2);
      }
      break;
    default:
      break;
  }
  return kFacilityRun;
}

int16_t RunConfirmCoins() {
  // Saying yes only sets step; the trade follows on the next tick. That leaves the thank-you
  // message, which step 1 selects, a chance to be drawn before the windows change.
  if (F().step != 0) {
    // The purchase was said yes to on the tick before.
    AddCasinoPurse(static_cast<int32_t>(Amount()));
    // At most 999999 coins are bought at once, so the cost of up to 9999990 G fits 32 bits.
    SubtractMoney(static_cast<int32_t>(Amount()) * kGoldPerCoin, 0);
    return BackToMenu(6);
  }
  const YesNoAnswer answer = ReadYesNoPrompt(3);
  if (answer == kAnswerBack) {
    SetWindowStates(0, 0, 0, kWindowOpen, 0, kExchangeAmount);
    WarpIfKey(3, 0);
    PlaySoundEffect("149");
    return kFacilityAnimate;
  }
  if (answer == kAnswerYes) {
    F().step = 1;
    F().redraw_all = 1;
    PlaySoundEffect("148");
  }
  return kFacilityRun;
}

int16_t RunPrizes() {
  ListView& v = F().list[0];
  int16_t row = GetListCursor(0);
  int32_t scroll = 0;
  // The last row the cursor may reach on this page. A list of 12 scrolled to 10 leaves rows 0 and
  // 1; an empty list gives -1.
  const int32_t last = std::min<int32_t>(v.count - v.top, kListPageRows) - 1;
  const int16_t top_before = v.top;
  const int32_t moved = ListCursor(2, &row, 0, last, &scroll);
  SetListCursor(0, row);
  ScrollList(0, scroll);
  // Both the list and the message window depend on the selection, so both are repainted when the
  // cursor or the scroll position moves.
  if (moved || v.top != top_before) {
    MarkChanged(4);
    MarkChanged(5);
  }
  if (IsCancelPressed()) {
    PlaySoundEffect("149");
    return BackToMenu(5);
  }
  const int32_t i = SelectedPrize();
  if (i < 0) return kFacilityRun;
  const StockEntry& e = F().stock[i];
  const bool decide = IsDecidePressed();
  // Price comes before stock, so a prize that is both too dear and sold out gets the message about
  // coins. Without a decide press the row is merely passed over.
  if (e.value > GetCasinoPurse()) {
    if (decide) Refuse(1);
    return kFacilityRun;
  }
  // A prize the bag cannot take is refused as one out of stock, before any coin is asked for.
  if (IsSoldOut(e.id) || !BagHasRoomFor(e.id)) {
    if (decide) Refuse(2);
    return kFacilityRun;
  }
  // The selected prize can be had, so a refusal left from another row is taken down. This also
  // makes sure the confirm screen is entered with step 0.
  if (F().step != 0) {
    F().step = 0;
    MarkChanged(4);
  }
  if (!decide) return kFacilityRun;
  SetWindowStates(0, 0, kWindowDimming, 0, 0, kExchangeConfirmPrize);
  WarpIfKey(4, F().cursor[3]);
  PlaySoundEffect("148");
  return kFacilityAnimate;
}

int16_t BackToPrizes() {
  SetWindowStates(0, 0, kWindowOpen, 0, 0, kExchangePrizes);
  WarpIfKey(2, std::max<int16_t>(F().list[0].cursor, 0));
  return kFacilityAnimate;
}

int16_t RunConfirmPrize() {
  if (F().step != 0) {
    // The selection is looked up again from the list cursor, which the confirm screen leaves
    // alone; its own prompt uses another cursor.
    const int32_t i = SelectedPrize();
    if (i >= 0) {
      const StockEntry& e = F().stock[i];
      // The coins go only for a prize the bag took.
      if (BagHasRoomFor(e.id) && AddItemToBag(0, e.id, 1, 0) != kBagFull)
        SubCasinoPurse(e.value);
      else
        PlaySoundEffect("028");
    }
    return BackToPrizes();
  }
  const YesNoAnswer answer = ReadYesNoPrompt(3);
  if (answer == kAnswerBack) {
    PlaySoundEffect("149");
    return BackToPrizes();
  }
  if (answer == kAnswerYes) {
    F().step = 1;
    F().redraw_all = 1;
    PlaySoundEffect("148");
  }
  return kFacilityRun;
}

// Messages by screen and number.
const char* ExchangeMessage(int16_t screen, uint8_t n) {
  // On the amount and prize screens the number is a reason for refusal, while on the two confirm
  // screens 1 means the answer was yes. Other numbers give the screen's normal question.
  switch (screen) {
    case kExchangeMenu: return "怎麼辦？";
    case kExchangeAmount:
      // The price of 10 G is written into this text, so it has to be changed together with
      // kGoldPerCoin.
      return n == 1 ? "錢好像不夠了哦。" : n == 2 ? "沒有這種東西哦。"
                                                  : "硬幣１枚需要<c3<d10>Ｇ>。請問要幾枚？";
    case kExchangeConfirmCoins: return n == 1 ? "謝謝惠顧☆" : "這樣可以嗎？";
    case kExchangePrizes:
      return n == 1 ? "硬幣好像不夠了。" : n == 2 ? "抱歉、這個獎品現在缺貨。" : "要交換什麼？";
    case kExchangeConfirmPrize: return n == 1 ? "謝謝惠顧☆" : "這件獎品可以嗎？";
    default: return nullptr;
  }
}

void DrawMessage() {
  const char* text = ExchangeMessage(F().screen, F().step);
  if (text) FacilityMessage(4, 0, 0, ToBig5(text), 25, 0);
}

// The mode label of window 1 (the part at y 144 or 168 of the label sheet) with the message.
void DrawModeLabel(int32_t label_y) {
  DrawFacilityText(1, 0, 0, 312, label_y, 108, 24, 128);
  DrawMessage();
}

// The bank's seven-button pad, here 24 lower under the coin and price rows.
constexpr std::array<CasinoPadButton, 7> kCoinPad = {{{1, 0, 68, 268, 96, 40, 34},
                                                {3, 41, 52, 108, 96, 40, 34},
                                                {2, 82, 68, 268, 132, 40, 34},
                                                {4, 41, 88, 148, 132, 40, 34},
                                                {5, 123, 52, 188, 96, 40, 34},
                                                {6, 123, 88, 188, 132, 40, 34},
                                                {7, 164, 52, 228, 96, 40, 70}}};

void DrawExchangePad() {
  DrawWindowSlantBar(6, 4, 15, 192, 8);
  DrawWindowSlantBar(6, 4, 39, 192, 8);
  DrawFacilityText(6, 0, 0, 108, 48, 84, 24, 128);
  DrawFacilityText(6, 0, 0, 172, 168, 60, 24, 128);
  DrawFacilityText(6, 0, 24, 108, 24, 60, 24, 128);
  DrawCasinoCounter(6, 94, 2, static_cast<int32_t>(Amount()), 6, 11, 3);
  DrawCasinoText(6, 168, 0, "張", 0);
  DrawCasinoCounter(6, 70, 26, static_cast<int32_t>(Amount()) * kGoldPerCoin, 8, 11, 1);
  DrawCasinoPad(6, kCoinPad);
}

void DrawDigitCursor() {
  const FacilityWindow& w = F().windows[6];
  // Digits are 12 apart and place 0 is the rightmost, so the frame moves 12 to the left for each
  // higher place: offset 163 for the ones, 103 for place 5.
  DrawCasinoBorder(w.x + (4 - F().cursor[1]) * 12 + 115, w.y + 10, 14, 24);
}

void DrawPrizeRows() {
  const ListView& v = F().list[0];
  for (int r = 0; r < kListPageRows; ++r) {
    const int32_t i = v.top + r;
    // The first empty entry ends the list, so stock entries must be filled without gaps.
    if (i >= kStockEntryCount || F().stock[i].id == 0) break;
    const StockEntry& e = F().stock[i];
    ItemData item;
    GetItemData(e.id, &item);
    const bool available = IsPrizeAvailable(e);
    const int32_t colour = available ? 0 : 1;
    const int32_t y = r * 24 + 4;
    DrawItemMark(5, 0, y, item.kind, available ? 128 : 64);
    FacilityMessage(5, 20, y, Big5View::FromField(item.name), 0, colour);
    DrawCasinoCounter(5, 200, y, e.value, 6, colour, 1);
    DrawCasinoText(5, 274, y, "張", colour);
  }
  const int32_t up = v.can_scroll_up ? 128 : 80, down = v.can_scroll_down ? 128 : 80;
  DrawFacilityText(5, 298, 0, 108, 168, 16, 55, up);
  DrawFacilityText(5, 298, 55, 124, 168, 16, 55, up);
  DrawFacilityText(5, 298, 110, 140, 168, 16, 55, down);
  DrawFacilityText(5, 298, 165, 156, 168, 16, 55, down);
}

void DrawMenuRows() {
  DrawCasinoText(3, 0, 0, "兌換硬幣", 0);
  DrawCasinoText(3, 0, 24, "兌換獎品", 0);
  DrawCasinoText(3, 0, 48, "停止", 0);
}

}  // namespace

int16_t UpdateCasinoExchange() {
  switch (F().screen) {
    case kExchangeMenu: return RunMenu();
    case kExchangeAmount: return RunAmount();
    case kExchangeConfirmCoins: return RunConfirmCoins();
    case kExchangePrizes: return RunPrizes();
    case kExchangeConfirmPrize: return RunConfirmPrize();
    default: return kFacilityRun;
  }
}

void DrawCasinoExchange() {
  // While windows are changing, only the fades are drawn. The return also skips the settling
  // below, so marks made before the change are not used up.
  if (F().state == kFacilityAnimate) {
    DrawWindowFades();
    return;
  }
  DrawCasinoWindowBacks();
  DrawFacilityTitle(9);
  DrawCasinoCounter(2, 5, 0, GetMoney(), 8, 0, 1);
  DrawCasinoCounter(7, 5, 2, GetCasinoPurse(), 7, 0, 0);
  DrawCasinoText(7, 102, 0, "枚", 0);
  int32_t x = 0, y = 0, w = 0, h = 0;
  switch (F().screen) {
    case kExchangeMenu:
      DrawMenuRows();
      GetMenuCursorRect(3, 0, &x, 0, &y, 0, &w, 0, &h, 0);
      DrawCasinoBorder(x, y, w, h);
      DrawMessage();
      break;
    case kExchangeAmount:
      DrawModeLabel(168);
      DrawExchangePad();
      DrawDigitCursor();
      break;
    case kExchangeConfirmCoins: DrawModeLabel(168); break;
    case kExchangePrizes:
      DrawModeLabel(144);
      DrawPrizeRows();
      GetListCursorRect(5, 0, &x, 0, &y, 0, &w, -20, &h, 0);
      DrawCasinoBorder(x, y, w, h);
      break;
    case kExchangeConfirmPrize: DrawModeLabel(144); break;
    default: break;
  }
  SetTextColor(0);
  // Settling comes last because the changed marks tell the drawing above which windows to repaint.
  SettleCasinoWindows();
}
