/*
 * Runs and draws a shop where some lots have a fixed price and others are won by bidding.
 * Everything lives in the shared FacilityState: the stock entry's value is the lot's heat, list[0]
 * tells which lot is chosen and cursor[2] holds the bid step. RunAuctionShop handles input for the
 * current screen and DrawAuctionShop paints that same screen, so a new screen needs a case in
 * both. A bid wins when its step reaches the heat, and the step also sets the price paid.
 * BuildAuctionStock has to fill the stock first.
 */
#include "facilities/auction.h"

#include <array>
#include <cstdio>
#include <string>

#include "core/game_text.h"
#include "engine/digits.h"
#include "engine/sound_front.h"
#include "facilities/facility_widgets.h"
#include "facilities/shop_draw.h"
#include "facilities/shops.h"
#include "party/gold.h"

namespace {

constexpr int32_t kListGroup = 2;
constexpr int32_t kMaxStack = 99;

FacilityStateRecord& F() { return FacilityState; }

// The entry under the list cursor, -1 when none.
int32_t SelectedEntry() {
  const ListView& v = F().list[0];
  if (v.cursor < 0) return -1;
  // The cursor counts from the first visible row: top 10 and cursor 3 give entry 13.
  const int32_t e = v.top + v.cursor;
  return e < kStockEntryCount ? e : -1;
}

// Looks up a lot's item and heat. False for an entry out of range or with id 0, which marks it
// empty; *heat is not written then.
bool Lot(int32_t entry, ItemData* item, int32_t* heat) {
  if (entry < 0 || entry >= kStockEntryCount) return false;
  const StockEntry& s = F().stock[static_cast<size_t>(entry)];
  if (s.id == 0) return false;
  GetItemData(s.id, item);
  *heat = s.value;
  return true;
}

// The lots on sale: (item, heat), heat 0 a fixed price.
constexpr std::array<StockEntry, 6> kLots = {
    {{3, 0}, {16, 0}, {177, 8}, {242, 14}, {442, 30}, {192, 46}}};

}  // namespace

void BuildAuctionStock() {
  // Overwrites the first six entries only; the sort then works on the stock with these lots in it.
  for (size_t i = 0; i < kLots.size(); ++i) F().stock[i] = kLots[i];
  SortShopStock();
}

// The bands join without gaps, so a heat of 8 falls in 6-10. A heat below 0 or above kTopBidStep
// gives an empty view, which DrawBidPanel takes as nothing to draw.
Big5View HeatGrade(int32_t heat) {
  const char* grade = nullptr;
  if (heat >= 0 && heat <= 5) grade = "寒冷";
  if (heat >= 6 && heat <= 10) grade = "普通";
  if (heat >= 11 && heat <= 15) grade = "高熱";
  if (heat >= 16 && heat <= 25) grade = "沸騰";
  if (heat >= 26 && heat <= kTopBidStep) grade = "爆發";
  return grade ? Big5View(ToBig5(grade)) : Big5View();
}

int64_t BidPrice(int32_t price, int32_t step) {
  // Each step adds a tenth of the price, starting from four tenths: step 0 costs 40%, step 6 the
  // full price, and 500 at step 8 costs 500 * 12 / 10 = 600. The product is taken in 64 bits so
  // that a high price cannot overflow, and the fraction is dropped.
  return static_cast<int64_t>(price) * (step + 4) / 10;
}

int32_t IsBidWinning(int32_t entry, int32_t step) {
  if (entry < 0 || entry >= kStockEntryCount) return 0;
  // A step equal to the heat wins: a lot of heat 14 goes at step 14 but not at 13.
  return F().stock[static_cast<size_t>(entry)].value <= step ? 1 : 0;
}

void PayWonLot(int32_t entry, int32_t step) {
  ItemData item;
  int32_t heat = 0;
  if (!Lot(entry, &item, &heat) || item.price < 0) return;
  const int32_t id = F().stock[static_cast<size_t>(entry)].id;
  // A lot the bag has no room for is not paid for.
  if (CountItemInBag(0, id) >= kMaxStack) return;
  const int64_t price = BidPrice(item.price, step);
  // This test comes before the narrowing below, so the amount cast is never more than the money
  // held. The item is added only if the subtraction reports success.
  if (price > GetMoney()) return;
  if (SubtractMoney(static_cast<int32_t>(price), 1)) AddItemToBag(0, id, 1, 0);
}

int16_t RunAuctionShop() {
  switch (F().screen) {
    case kAuctionMenu:
      return RunFacilityMenu(kFacilityRun);
    case kAuctionList:
      return RunShopList(kFacilityRun, 0);
    case kAuctionFixedConfirm:
      return RunTradeConfirm(kFacilityRun, 0);
    case kAuctionBidStep:
      return RunQuantityEntry(kFacilityRun, 0, kTopBidStep, kPriceBidStep);
    case kAuctionBidResult:
      return RunBidResult(kFacilityRun);
    default:
      return kFacilityRun;
  }
}

// Needs two confirmations. The first compares the bid and records the outcome in f.step, which
// makes DrawAuctionShop show the result; the second settles it and returns to the list.
int16_t RunBidResult(int16_t stay) {
  FacilityStateRecord& f = F();
  const YesNoAnswer answer = ReadYesNoPrompt(3);
  if (answer == kAnswerBack) {
    SetWindowStates(0, 0, 0, 0, 0, kAuctionBidStep);
    PlaySoundEffect("149");
    return kFacilityAnimate;
  }
  const int32_t e = SelectedEntry(), s = f.cursor[2];
  if (f.step == 0) {
    if (answer != kAnswerYes) return stay;
    f.step = IsBidWinning(e, s) ? kBidWon : kBidLost;
    f.redraw_all = 1;
    RememberKeyChoice();
    PlaySoundEffect("148");
    return stay;
  }
  if (answer != kAnswerYes) return stay;
  // Has to run before the entry is removed, since it reads the item and its id from the stock. The
  // lot leaves the stock whether the bid was won or lost.
  if (f.step == kBidWon) PayWonLot(e, s);
  RemoveStockEntry(e);
  SetWindowStates(0, 0, 3, 2, 0, kAuctionList);
  if (LastChoiceByKey() && f.list[0].cursor >= 0) WarpIfKey(kListGroup, f.list[0].cursor);
  f.step = 0;
  PlaySoundEffect("148");
  return kFacilityAnimate;
}

void DrawAuctionMenuLabels() { DrawMenuRows({"買入", "資料", "離開商店"}); }

void DrawAuctionList() {
  const ListView& v = F().list[0];
  SetNumberFormat(12, 6, 0, 0);
  for (int32_t r = 0; r < kListPageRows; ++r) {
    ItemData item;
    int32_t heat = 0;
    // Stops at the first empty entry or the end of the stock, so the lots must stand together
    // without gaps.
    if (!Lot(v.top + r, &item, &heat)) break;
    DrawItemMark(5, 0, 24 * r + 4, item.kind, 128);
    FacilityMessage(5, 20, 24 * r + 4, Big5View::FromBytes(ItemName(item)), 0, 0);
    // A lot for bidding shows a label in place of its price; the price appears only in the bid
    // panel.
    if (heat != 0)
      FacilityMessage(5, 200, 24 * r + 4, ToBig5("－入場券－"), 0, 0);
    else
      DrawFacilityNumber(5, 200, 24 * r + 4, item.price, 1);
  }
  DrawScrollButtons(0);
}

void DrawBidPanel(int32_t active) {
  struct Button {
    // Source corner and height in the artwork, position at rest, position while pressed. The width
    // is 40 for every button.
    int16_t sx, sy, h, x, y, px, py;
  };
  // A button's index plus 1 is its pressed code. The empty sixth entry is skipped when drawing but
  // must stay, or the last button would no longer match code 7.
  static constexpr std::array<Button, 7> kPad = {{{108, 112, 35, 0, 116, -2, 118},
                                                  {190, 112, 35, 82, 116, 80, 118},
                                                  {149, 96, 35, 41, 100, 39, 102},
                                                  {149, 132, 35, 41, 136, 39, 138},
                                                  {231, 96, 70, 123, 100, 121, 102},
                                                  {0, 0, 0, 0, 0, 0, 0},  // no "back to 1" here
                                                  {272, 96, 70, 164, 100, 164, 102}}};
  ItemData item;
  int32_t heat = 0;
  if (!Lot(SelectedEntry(), &item, &heat)) return;
  const int32_t b = active ? 128 : 96;
  DrawFacilityText(6, 0, 0, 108, 0, 204, 96, 128);
  if (const Big5View grade = HeatGrade(heat); !grade.empty())
    FacilityMessage(6, 120, 0, grade, 0, 0);
  SetNumberFormat(10, 3, 0, 1);
  DrawFacilityNumber(6, 160, 0, heat, 2);
  DrawItemMark(6, 20, 24, item.kind, 128);
  FacilityMessage(6, 40, 24, Big5View::FromBytes(ItemName(item)), 0, 0);
  SetNumberFormat(12, 8, 0, 1);
  DrawFacilityNumber(6, 70, 48, item.price, 1);
  const int64_t bid = BidPrice(item.price, F().cursor[2]);
  // Capped while still in 64 bits, so the cast cannot overflow. Only the displayed value is
  // capped.
  DrawFacilityNumber(6, 70, 72, static_cast<int32_t>(bid > kMoneyMax ? kMoneyMax : bid), 1);
  FacilityWindow& w = F().windows[6];
  for (size_t i = 0; i < kPad.size(); ++i) {
    const Button& k = kPad[i];
    if (k.h == 0) continue;
    const bool pressed = w.pressed_code == i + 1;
    DrawFacilityText(6, pressed ? k.px : k.x, pressed ? k.py : k.y, k.sx, k.sy, 40, k.h, b);
  }
  // Cleared once drawn, so a button looks pressed for one drawing unless the code is set again.
  w.pressed_code = 0;
}

void DrawAuctionShop() {
  FacilityStateRecord& f = F();
  if (!BeginFacilityDraw()) return;
  DrawFacilityTitle(0);
  // Only the menu and list screens set the cursor rectangle; the others leave it at zero.
  int32_t x = 0, y = 0, w = 0, h = 0;
  const auto text = [](const char* utf8) -> Big5View { return ToBig5(utf8); };
  switch (f.screen) {
    case kAuctionMenu:
      GetMenuCursorRect(3, 0, &x, 0, &y, 0, &w, 0, &h, 0);
      DrawShopMessage(0, text("謝謝惠顧！我學到不少！"));
      DrawAuctionMenuLabels();
      break;
    case kAuctionList:
      GetListCursorRect(5, 0, &x, 0, &y, 4, &w, -16, &h, 0);
      DrawShopMessage(0, text("來來來、全部都值得買哦"));
      DrawAuctionList();
      DrawHoldingsPanel(0);
      break;
    case kAuctionFixedConfirm:
      DrawShopMessage(3,
                      text(f.step != 0 ? "謝謝惠顧！謝謝" : "這樣可以嗎？"));
      DrawBidPanel(0);
      DrawHoldingsPanel(0);
      break;
    case kAuctionBidStep:
      DrawShopMessage(3, text("要出多少呢？\n可不能買了不付錢就溜了哦"));
      DrawAuctionList();
      DrawBidPanel(1);
      DrawHoldingsPanel(0);
      break;
    case kAuctionBidResult: {
      ItemData item;
      int32_t heat = 0;
      std::string message = ToBig5("這樣可以嗎？").bytes();
      if (f.step != 0 && Lot(SelectedEntry(), &item, &heat)) {
        // The item name already comes as bytes ready for drawing, so only the literal text goes
        // through ToBig5 before the pieces are joined.
        const std::string name = ItemName(item);
        message =
            "<c1" + name + ">" + ToBig5(f.step == kBidWon ? "的競標失敗" : "交給了別人").bytes();
      }
      DrawShopMessage(3, Big5View::FromBytes(message));
      DrawBidPanel(0);
      DrawHoldingsPanel(0);
      break;
    }
    default:
      break;
  }
  if (f.frames_in_state != 0) DrawCursorBorder(x, y, w, h);
  FinishFacilityDraw();
}
