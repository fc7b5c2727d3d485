/*
 * Runs the trading screens one tick at a time: the screen routines read the cursors and buttons,
 * then either stay or set new window states and answer kFacilityAnimate. A trade passes from the
 * menu to a list, which stores the trade limit, then to the quantity pad, which keeps the quantity
 * in cursor 2, then to the yes/no box, which makes the trade after a short pause. ExecuteTrade
 * checks its input again before gold or items move. The step field differs by screen: refusal
 * timer on the menu, message number on the lists, pause counter in the confirmation.
 */
#include "facilities/shops.h"

#include <algorithm>
#include <cstring>

#include "core/game_text.h"
#include "core/state_registry.h"
#include "engine/mouse_regions.h"
#include "engine/pad_tests.h"
#include "engine/sound_front.h"
#include "facilities/facility_widgets.h"
#include "frontend/save_files.h"
#include "party/gold.h"
#include "party/items.h"
#include "party/party_member.h"

namespace {

constexpr int32_t kMaxStack = 99;
// The town inn's price of a night.
constexpr int32_t kInnPrice = 30;
// Mouse region groups; a cursor routine and the warp onto its rows must be given the same number.
constexpr int32_t kMenuGroup = 1, kListGroup = 2, kPadGroup = 3, kYesNoGroup = 4,
                  kMemberGroup = 5;

// Set on the tick of the yes and read once the thank-you pause is over, when the buttons no longer
// tell how the choice was made.
bool ChoiceByKey = false;
[[maybe_unused]] const bool kStateListed = ListGameState(ChoiceByKey);

FacilityStateRecord& F() { return FacilityState; }

void SetWindow(int32_t w, uint8_t state) { F().windows[w].state = state; }

uint8_t Repaint(int32_t changed) { return changed ? kWindowChanged : kWindowOpen; }

bool IsSavePoint() { return F().kind == kFacilityInn && F().sub_kind == 2; }

// The list view's selected entry (top + cursor); -1 with no row under the
// cursor.
int32_t SelectedEntry(int32_t list) {
  const ListView& v = F().list[list];
  if (v.cursor < 0) return -1;
  return v.top + v.cursor;
}

// Regions are numbered by row on the page, so the cursor is passed without the list's top.
void WarpToListRow(int32_t list) { WarpIfKey(kListGroup, F().list[list].cursor); }

}  // namespace

YesNoAnswer ReadYesNoPrompt(int16_t prompt_kind) {
  // The prompt number is also the index of the cursor it moves, so prompt 3 keeps its answer in
  // cursor 3, the one the callers warp to. Sounds are left to the caller.
  FacilityStateRecord& f = F();
  f.prompt_kind = prompt_kind;
  int16_t& cursor = f.cursor[static_cast<size_t>(prompt_kind)];
  SetWindow(4, Repaint(YesNoCursor(kYesNoGroup, &cursor, 2, 1)));
  const bool decide = IsDecidePressed() != 0;
  if (IsCancelPressed() || (decide && cursor == 1)) return kAnswerBack;
  return decide && cursor == 0 ? kAnswerYes : kAnswerNone;
}

int16_t SwitchScreen(int32_t w1, int32_t w3, int32_t w5, int32_t w6, int32_t w7, int32_t screen,
                     int32_t group, int32_t index, const char* sound) {
  SetWindowStates(w1, w3, w5, w6, w7, screen);
  if (group != 0) WarpIfKey(group, index);
  if (sound) PlaySoundEffect(sound);
  return kFacilityAnimate;
}

void RememberKeyChoice() { ChoiceByKey = IsAnyButtonPressed() != 0; }
bool LastChoiceByKey() { return ChoiceByKey; }

void WarpIfKey(int32_t group, int32_t index) {
  if (IsAnyButtonPressed() && index >= 0) WarpCursorToRegion(static_cast<uint32_t>(group), index);
}

namespace {

// The screens in the equipment shop's numbering; the item shop has no member
// pick, so its sell screens come one earlier.
int16_t RunShopScreen(int32_t screen) {
  // The list screen stored this limit while the entry was under the cursor; it serves both as the
  // pad's ceiling and as the value of its maximum button.
  const int32_t limit = F().limit;
  switch (screen) {
    case 0:
      return RunFacilityMenu(kFacilityRun);
    case 1:
    case 5:
      return RunShopList(kFacilityRun, screen == 5);
    case 2:
    case 6:
      return RunQuantityEntry(kFacilityRun, screen == 6, limit, limit);
    case 3:
    case 7:
      return RunTradeConfirm(kFacilityRun, screen == 7);
    case 4:
      return RunEquipMemberPick(kFacilityRun);
    default:
      return kFacilityRun;
  }
}

}  // namespace

int16_t RunItemShop() {
  const int32_t screen = F().screen;
  if (screen < 0 || screen > 6) return kFacilityRun;
  // Screens 4, 5 and 6 run as 5, 6 and 7. The stored screen number stays as it is, so the relative
  // moves (screen + 1, screen - 2) work in both numberings.
  return RunShopScreen(screen >= kItemShopSellList ? screen + 1 : screen);
}

int16_t RunEquipmentShop() { return RunShopScreen(F().screen); }

int16_t RunFacilityMenu(int16_t stay) {
  FacilityStateRecord& f = F();
  const bool save_point = IsSavePoint();
  const int32_t last_row = save_point ? 1 : 2;
  SetWindow(3, Repaint(ListCursor(kMenuGroup, &f.cursor[0], 0, last_row, nullptr)));
  const bool decide = IsDecidePressed() != 0;
  if (IsCancelPressed() || (decide && f.cursor[0] == 2) || (save_point && decide && f.cursor[0] == 1)) {
    CloseFacilityWindows();
    PlaySoundEffect("149");
    return kFacilityAnimate;
  }
  // A refusal sets step to 1 and later ticks count it up; on the 16th it reaches 17, is cleared,
  // and the full redraw takes the message away. Another refusal meanwhile starts again at 1.
  if (f.step != 0) {
    f.step = static_cast<uint8_t>(f.step + 1);
    if (f.step > kMenuRefusalTicks) {
      f.step = 0;
      f.redraw_all = 1;
    }
  }
  if (!decide) return stay;
  const int32_t kind = f.kind;
  if (f.cursor[0] == 0) {
    if (kind == kFacilityItemShop || kind == kFacilityAuction) {
      SetWindowStates(1, 2, 1, 0, 1, 1);
    } else if (kind == kFacilityEquipmentShop) {
      SetWindowStates(1, 2, 1, 1, 1, 1);
    } else if (save_point) {
      SetWindowStates(0, 2, 1, 1, 1, 2);
      ReadSaveSlotHeaders();
    } else if (kind == kFacilityInn && f.sub_kind == 0 && GetMoney() < kInnPrice) {
      // Too little gold for the night keeps the menu open and starts the refusal timer. Exactly 30
      // is enough, and nothing is charged here.
      PlaySoundEffect("028");
      f.step = 1;
      f.redraw_all = 1;
      return stay;
    } else {
      SetWindowStates(1, 6, 0, 1, 0, 1);
      ReadSaveSlotHeaders();
    }
    if (kind == kFacilityInn)
      WarpIfKey(kYesNoGroup, f.cursor[1]);
    else
      WarpToListRow(0);
    PlaySoundEffect("148");
    return kFacilityAnimate;
  }
  if (f.cursor[0] == 1) {
    if (kind == kFacilityItemShop) SetWindowStates(1, 2, 1, 0, 1, 4);
    if (kind == kFacilityEquipmentShop) SetWindowStates(1, 2, 1, 0, 1, 5);
    if (kind == kFacilityInn) {
      SetWindowStates(1, 2, 1, 1, 1, 2);
      ReadSaveSlotHeaders();
    }
    if (kind == kFacilityInn)
      WarpIfKey(kListGroup, f.cursor[2]);
    else
      WarpToListRow(1);
    PlaySoundEffect("148");
    return kFacilityAnimate;
  }
  return stay;
}

int16_t RunShopList(int16_t stay, int32_t sell) {
  FacilityStateRecord& f = F();
  const int32_t L = sell ? 1 : 0;
  ListView& v = f.list[L];
  ScrollList(L, 0);
  int16_t k = GetListCursor(L);
  // The last page may be short: with 12 entries and top at 9, at most 3 rows are left and the
  // cursor stops at row 2.
  const int32_t rows = std::min(v.count - v.top, kListPageRows);
  int32_t scroll = 0;
  const int32_t changed = ListCursor(kListGroup, &k, 0, rows - 1, &scroll);
  const uint8_t repaint = Repaint(changed || scroll != 0);
  for (int32_t w : {4, 5, 7}) SetWindow(w, repaint);
  const bool equipment_buying = f.kind == kFacilityEquipmentShop && !sell;
  // When buying equipment, window 6 is repainted on every tick, whether or not the cursor moved.
  if (equipment_buying) SetWindow(6, kWindowChanged);
  SetListCursor(L, k);
  ScrollList(L, scroll);
  // Testing for step 0 raises the message and its full redraw once instead of on every tick.
  if (sell && f.step == 0 && !HasBagItems()) {
    f.step = kShopStepNothingToSell;
    f.redraw_all = 1;
  }
  const bool decide = IsDecidePressed() != 0;
  if (IsCancelPressed() || (decide && sell && !HasBagItems())) {
    // The step must be cleared before leaving, because the menu would take a leftover message
    // number for a running refusal timer.
    f.step = 0;
    return SwitchScreen(2, 1, 2, equipment_buying ? 2 : 0, 2, 0, kMenuGroup, f.cursor[0], "149");
  }
  const int32_t entry = SelectedEntry(L);
  if (entry < 0) return stay;
  int32_t reason = kTradeAllowed;
  // A limit of 0 means this entry cannot be traded now, and reason says why. The limit is looked
  // up again on each tick, so it follows the cursor.
  const int32_t limit = GetTradeLimit(entry, sell, &reason);
  f.limit = static_cast<int16_t>(limit);
  if (limit != 0) {
    f.step = 0;
    if (!decide) return stay;
    if (equipment_buying) {
      SetWindowStates(0, 0, 6, 0, 0, f.screen + 1);
    } else if (f.kind == kFacilityAuction) {
      // In the auction an entry of value 0 skips the pad and goes straight to the yes/no on the
      // next screen. Others go to the pad two screens on, which is why cancelling the pad steps
      // back two there.
      if (f.stock[entry].value == 0) {
        SetWindowStates(0, 0, 7, 0, 0, f.screen + 1);
        WarpIfKey(kYesNoGroup, f.cursor[3]);
      } else {
        SetWindowStates(0, 0, 6, 1, 0, f.screen + 2);
      }
    } else {
      SetWindowStates(0, 0, 6, 1, 0, f.screen + 1);
    }
    // Each choice starts at quantity 1, which is also what gets traded when the pad is skipped.
    f.cursor[2] = 1;
    PlaySoundEffect("148");
    return kFacilityAnimate;
  }
  if (!decide) return stay;
  // The message number stays until the cursor is on an entry with a non-zero limit or the list is
  // left.
  if (!sell && reason == kTradeNoGold) f.step = kShopStepNoGold;
  if (!sell && reason == kTradeNoRoom) f.step = kShopStepNoRoom;
  if (sell && reason == kTradeNotBought) f.step = kShopStepNotBought;
  f.redraw_all = 1;
  PlaySoundEffect("028");
  return stay;
}

// sell just picks the list the pointer returns to on cancel. max_button_value is taken unclamped,
// so the caller must pass a value from 1 to maximum.
int16_t RunQuantityEntry(int16_t stay, int32_t sell, int32_t maximum, int32_t max_button_value) {
  FacilityStateRecord& f = F();
  SetWindow(6, kWindowChanged);
  if (IsCancelPressed()) {
    SetWindowStates(0, 0, 3, 2, 0, f.screen - (f.kind == kFacilityAuction ? 2 : 1));
    WarpToListRow(sell ? 1 : 0);
    PlaySoundEffect("149");
    return kFacilityAnimate;
  }
  int32_t code = 0;
  const int32_t pressed = ReadQuantityPad(kPadGroup, &code);
  f.windows[6].pressed_code = static_cast<uint8_t>(code);
  if (!pressed || code < 1 || code > 7) return stay;
  // A limit of 0 never reaches this screen; a quantity stays at least 1.
  const int32_t top = std::max(maximum, 1);
  // Steps are clamped at both ends: with a limit of 7 and a quantity of 5, plus ten gives 7 and
  // minus ten gives 1.
  int32_t q = f.cursor[2];
  switch (code) {
    case 1:
      q = std::min(top, q + 1);
      break;
    case 2:
      q = std::max(q - 1, 1);
      break;
    case 3:
      q = std::min(top, q + 10);
      break;
    case 4:
      q = std::max(q - 10, 1);
      break;
    case 5:
      q = max_button_value;
      break;
    case 6:
      q = 1;
      break;
    // Code 7 alone gets here, since the range was tested above. It accepts the quantity that
    // earlier ticks left in cursor 2.
    default:
      PlaySoundEffect("148");
      SetWindowStates(0, 0, 0, 0, 0, f.screen + 1);
      WarpIfKey(kYesNoGroup, f.cursor[3]);
      return kFacilityAnimate;
  }
  f.cursor[2] = static_cast<int16_t>(q);
  return stay;
}

int16_t RunTradeConfirm(int16_t stay, int32_t sell) {
  FacilityStateRecord& f = F();
  const int32_t L = sell ? 1 : 0;
  const YesNoAnswer answer = ReadYesNoPrompt(3);
  if (answer == kAnswerBack) {
    SetWindowStates(0, 0, 0, 0, 0, f.screen - 1);
    if (f.kind == kFacilityAuction) WarpToListRow(0);
    PlaySoundEffect("149");
    return kFacilityAnimate;
  }
  const int32_t entry = SelectedEntry(L);
  // Yes sets step to 1, the next seven ticks raise it to 8, and the tick after that makes the
  // trade. This test must come before the counting below, or the count would run on past 8.
  if (f.step >= kShopThanksTicks) {
    f.step = 0;
    const int32_t q = f.cursor[2];
    ExecuteTrade(entry, q, sell);
    // A sale can use up a bag slot and shorten the sell list, so its scroll position is clamped
    // again.
    ClampListScroll(1, 0);
    if (f.kind == kFacilityItemShop) {
      SetWindowStates(0, 0, 3, 2, 0, f.screen - 2);
    } else if (f.kind == kFacilityEquipmentShop) {
      // A single piece just bought leads on to the member pick, screen 3 to 4. Other equipment
      // trades return to their list: 3 to 1, or 7 to 5.
      if (!sell && q == 1) {
        SetWindowStates(0, 0, 0, 0, 0, f.screen + 1);
        // The remembered key choice is used because the yes was pressed ticks ago. Cursor 4 may be
        // negative, so the warp falls back to cell 0.
        if (ChoiceByKey) WarpCursorToRegion(kMemberGroup, std::max<int16_t>(f.cursor[4], 0));
        return kFacilityAnimate;
      }
      SetWindowStates(0, 0, 3, sell ? 2 : 0, 0, f.screen - 2);
    } else if (f.kind == kFacilityAuction) {
      // The index was taken before the trade and is still valid here; removing the entry sorts the
      // stock, after which it may name another one.
      RemoveStockEntry(entry);
      SetWindowStates(0, 0, 3, 2, 0, f.screen - 1);
    }
    if (ChoiceByKey && f.list[L].cursor >= 0) WarpCursorToRegion(kListGroup, f.list[L].cursor);
    return kFacilityAnimate;
  }
  if (f.step != 0) {
    f.step = static_cast<uint8_t>(f.step + 1);
    return stay;
  }
  if (answer == kAnswerYes) {
    // Proceeds the purse cannot hold are refused before the thanks.
    if (sell && SaleOverflowsGold(entry, f.cursor[2])) {
      PlaySoundEffect("028");
      return stay;
    }
    PlaySoundEffect("148");
    // This must happen on the tick of the yes, while the button still reads as pressed.
    RememberKeyChoice();
    f.step = 1;
    f.redraw_all = 1;
  }
  return stay;
}

int32_t SaleOverflowsGold(int32_t index, int32_t quantity) {
  ItemData item;
  GetBagItemData(0, index, &item);
  if (item.price <= 0) return 0;
  // Half the price is paid, rounded down on the total and not per piece: 3 pieces at 15 bring 45 /
  // 2 = 22, not 21. The product is taken in 64 bits so it cannot overflow, and landing exactly on
  // kMoneyMax is allowed.
  const int64_t proceeds = static_cast<int64_t>(item.price) * std::max(quantity, 0) / 2;
  return GetMoney() + proceeds > kMoneyMax ? 1 : 0;
}

// All the tests come before the first change, so a refusal by them leaves gold and bag untouched.
// A price of 0 can be bought but not sold.
int32_t ExecuteTrade(int32_t index, int32_t quantity, int32_t sell) {
  if (quantity < 1) return 0;
  ItemData item;
  if (sell) {
    const int32_t id = GetBagItemData(0, index, &item);
    if (id <= 0 || item.price <= 0) return 0;
    if (quantity > GetBagSlotCount(0, index)) return 0;
    if (SaleOverflowsGold(index, quantity)) return 0;
    AddMoney(static_cast<int32_t>(static_cast<int64_t>(item.price) * quantity / 2), 0);
    return RemoveItemFromBag(0, id, quantity, 0);
  }
  if (index < 0 || index >= kStockEntryCount) return 0;
  const int32_t id = F().stock[static_cast<size_t>(index)].id;
  if (id == 0) return 0;
  GetItemData(id, &item);
  if (item.price < 0) return 0;
  // Never past 99 in the bag, never more gold than the party holds.
  if (quantity > kMaxStack - CountItemInBag(0, id)) return 0;
  // The 64-bit cost is compared with the gold first, so the cast below cannot cut it short. Gold
  // is taken before the item is added, and a failed payment adds nothing.
  const int64_t cost = static_cast<int64_t>(item.price) * quantity;
  if (cost > GetMoney()) return 0;
  if (!SubtractMoney(static_cast<int32_t>(cost), 1)) return 0;
  return AddItemToBag(0, id, quantity, 0);
}

void RemoveStockEntry(int32_t index) {
  if (index < 0 || index >= kStockEntryCount) return;
  F().stock[static_cast<size_t>(index)] = StockEntry{};
  SortShopStock();
}

// The item is already paid for and in the bag, so cancelling just returns to the buy list without
// equipping it.
int16_t RunEquipMemberPick(int16_t stay) {
  FacilityStateRecord& f = F();
  YesNoCursor(kMemberGroup, &f.cursor[4], 2, 4);
  SetWindow(6, kWindowChanged);
  if (IsCancelPressed()) {
    SetWindowStates(0, 0, 3, 0, 0, 1);
    WarpToListRow(0);
    PlaySoundEffect("149");
    return kFacilityAnimate;
  }
  if (!IsDecidePressed()) return stay;
  const int32_t cell = f.cursor[4];
  // The buy list's selection has not moved since the purchase, so it still names the item to
  // equip.
  const int32_t entry = SelectedEntry(0);
  if (cell < 0 || cell >= static_cast<int32_t>(PartyRoster.size()) || entry < 0) return stay;
  // An empty roster place names nobody.
  const PartyRosterEntry& place = PartyRoster[static_cast<size_t>(cell)];
  if (!place.used) return stay;
  if (!EquipItem(static_cast<int32_t>(place.member), f.stock[static_cast<size_t>(entry)].id))
    return stay;
  SetWindowStates(0, 0, 3, 0, 0, 1);
  WarpToListRow(0);
  PlaySoundEffect("148");
  return kFacilityAnimate;
}

int32_t HasBagItems() {
  if (GetBagUsedSlots(0) == 0) return 0;
  // A non-zero slot count is not enough: a first slot whose item bears the Big5 name for "nothing"
  // also counts as an empty bag. The comparison is bounded by the name field's size, so the field
  // needs no terminator.
  ItemData item;
  GetBagItemData(0, 0, &item);
  const Big5Text& empty = ToBig5("空無一物");
  return std::strncmp(item.name.data(), empty.c_str(), item.name.size()) == 0 ? 0 : 1;
}
