/*
 * Draws the item and equipment shops, and supplies the drawing frame and helpers that the inn uses
 * too. A screen is drawn between BeginFacilityDraw, which paints the window backs and the gold or
 * else only the fades, and FinishFacilityDraw, which clears the repaint marks. In between, the
 * screen number picks the message, lists and panels. Everything is read from FacilityState: list 0
 * is the stock for buying, list 1 the bag for selling, cursor 2 the quantity, and step selects the
 * result messages.
 */
#include "facilities/shop_draw.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "core/game_text.h"
#include "engine/digits.h"
#include "engine/input.h"
#include "engine/picture_draw.h"
#include "engine/raster_rects.h"
#include "facilities/facility_widgets.h"
#include "facilities/shops.h"
#include "party/gold.h"
#include "party/growth.h"
#include "party/party_member.h"
#include "world/field_state.h"
#include "world/tag_text.h"

namespace {

FacilityStateRecord& F() { return FacilityState; }

constexpr int32_t kEquippedMark = 23;

// The messages of the item shops: set 1 (sub-kinds 0 and 1), set 2 (2 and 3).
constexpr std::array<std::array<const char*, 11>, 2> kItemShopMessages = {{
    {"哦哦！真是稀客啊！", "只問不買就恕不奉陪哦", "沒錢的話就回去吧、少１Ｇ都不行哦",
     "真可惜！已經賣完了", "想買些什麼呢？", "歡迎光臨！", "決定好了嗎？", "沒有要買的東西",
     "想賣些什麼呢？", "要賣多少呢？", "這個我不能買。"},
    {"請問有何貴幹呢？", "請問有何貴幹呢？", "‧‧‧錢不夠哦", "已經拿不動了哦",
     "您想買多少個呢？", "謝謝您的惠顧", "這樣子可以嗎？", "你沒有我要買的東西哦", "要賣什麼？",
     "要賣多少呢？", "我想我不買‧‧‧。"},
}};

// The messages of the equipment shops by sub-kind mod 3.
constexpr std::array<std::array<const char*, 12>, 3> kEquipmentShopMessages = {{
    {"您好！歡迎光臨！", "要買什麼？應有盡有！", "錢不夠！你耍我啊？", "買這麼多要做什麼？",
     "要買多少？", "謝謝！", "這樣就好了嗎？", "要給誰裝備？快決定！", "你沒有東西可以賣。",
     "現在正低價買進。", "要賣多少？", "這個我不能買。"},
    {"喲！歡迎光臨", "這裡應有盡有哦", "沒有錢就不能買東西了", "買這麼多應該夠了吧？",
     "要買多少呢？", "Ｔｈａｎｋｓ！再拜託囉", "這樣就可以了嗎？", "要給誰裝備呢？",
     "沒有要買回的東西", "要賣什麼東西呢？", "要賣多少呢？", "這個我不能買哦"},
    {"歡迎光臨！", "請問有何貴幹？", "金額不夠哦！", "已經不能再買了哦", "要買幾個？",
     "謝謝光臨", "這樣就可以了嗎？", "要給誰裝備呢？", "沒有任何要買回的東西", "要賣什麼呢？",
     "要賣幾個呢？", "對不起、這個我不能買"},
}};

// The two tables are numbered differently: the equipment shops have the extra question of who will
// wear the item at 7, so the selling messages after it sit one higher than in the item shops. A
// number outside the table gives an empty text.
Big5View ShopText(int32_t number) {
  const FacilityStateRecord& f = F();
  const char* text = nullptr;
  if (f.kind == kFacilityEquipmentShop) {
    if (number >= 0 && number < 12) text = kEquipmentShopMessages[f.sub_kind % 3][number];
  } else if (number >= 0 && number < 11) {
    text = kItemShopMessages[f.sub_kind >= 2 ? 1 : 0][number];
  }
  return text ? Big5View(ToBig5(text)) : Big5View();
}

// A pad button: its piece of the label sheet, place and pressed place.
struct PadButton {
  int16_t sx, sy, w, h, x, y, px, py;
};
// The order matters: DrawPad matches a button's index plus 1 with the window's pressed_code, so
// entry 0 answers to code 1.
constexpr std::array<PadButton, 7> kShopPad = {{{108, 96, 40, 34, 0, 116, -2, 118},
                                                {148, 132, 40, 34, 82, 116, 80, 118},
                                                {148, 96, 40, 34, 41, 100, 39, 102},
                                                {108, 132, 40, 34, 41, 136, 39, 138},
                                                {188, 96, 40, 34, 123, 100, 121, 102},
                                                {188, 132, 40, 34, 123, 136, 121, 138},
                                                {228, 96, 40, 70, 164, 100, 164, 102}}};

void DrawPad(int32_t window, int32_t brightness) {
  FacilityWindow& w = F().windows[window];
  for (size_t i = 0; i < kShopPad.size(); ++i) {
    const PadButton& b = kShopPad[i];
    const bool pressed = w.pressed_code == i + 1;
    DrawFacilityText(window, pressed ? b.px : b.x, pressed ? b.py : b.y, b.sx, b.sy, b.w, b.h,
                     brightness);
  }
  // Cleared once drawn, so a button looks pressed for one drawing unless the code is set again. 0
  // matches no button.
  w.pressed_code = 0;
}


// The selected entry's item: list entry (list 0) or bag slot (list 1); 0 when
// none.
int32_t SelectedItem(int32_t list, ItemData* item) {
  const ListView& v = F().list[list];
  if (v.cursor < 0) return 0;
  // The cursor counts from the first visible row: top 12 and cursor 3 give entry 15.
  const int32_t entry = v.top + v.cursor;
  if (list == 1) return GetBagItemData(0, entry, item);
  if (entry < 0 || entry >= kStockEntryCount) return 0;
  const int32_t id = F().stock[static_cast<size_t>(entry)].id;
  // The item is filled only for a real id, so callers must test the result for 0 before they read
  // the item.
  if (id != 0) GetItemData(id, item);
  return id;
}

void DrawQuantityPanel(int32_t active, int32_t list) {
  const bool selling = list == 1;
  ItemData item;
  if (SelectedItem(list, &item) == 0) return;
  const int32_t q = F().cursor[2];
  // Selling pays half, rounded down for each piece before multiplying: three items of price 25
  // bring 3 * 12 = 36, not 37.
  const int32_t unit = selling ? item.price / 2 : item.price;
  // Only the pad is dimmed when the panel is not taking input; the rest keeps full brightness.
  const int32_t b = active ? 128 : 96;
  DrawWindowSlantBar(6, 4, 15, 80, 8);
  for (int32_t y : {39, 63, 87}) DrawWindowSlantBar(6, 4, y, 192, 8);
  DrawFacilityText(6, 0, 0, 108, 0, 60, 24, 128);
  DrawFacilityText(6, 0, 48, 108, 48, 84, 24, 128);
  DrawFacilityText(6, 0, 72, 108, 72, 72, 24, 128);
  DrawFacilityText(6, 0, 48, 172, selling ? 192 : 168, 60, 24, 128);
  DrawItemMark(6, 10, 26, item.kind, 128);
  FacilityMessage(6, 30, 26, Big5View::FromBytes(ItemName(item)), 0, 13);
  SetNumberFormat(12, 2, 0, 11);
  DrawFacilityNumber(6, 142, selling ? 50 : 51, q, 0);
  FacilityMessage(6, 166, 50, ToBig5("個"), 0, 11);
  SetNumberFormat(12, 8, 0, 11);
  // Multiplied in 64 bits and capped at kMoneyMax before the cast, so a large quantity times a
  // high price cannot overflow.
  const int64_t total = static_cast<int64_t>(q) * unit;
  DrawFacilityNumber(6, 70, 74, static_cast<int32_t>(std::min<int64_t>(total, kMoneyMax)), 1);
  DrawPad(6, b);
}

// The equipment slot an item of this kind goes into: 0 weapon, 1 armour, 2
// accessory, -1 none.
int32_t SlotOfKind(int32_t kind) {
  if (kind >= kItemKindFirstWeapon && kind <= kItemKindLastWeapon) return kEquipWeapon;
  if (kind >= kItemKindFirstArmour && kind <= kItemKindLastArmour) return kEquipArmour;
  if (kind == kItemKindAccessory) return kEquipAccessory;
  return -1;
}

// Places run down a column of four, then to the next: place 5 gives x 94, y 42. GetMemberGridRect
// uses the same steps of 102 and 44 for the cursor, so both must change together.
void GridPlace(int32_t i, int32_t* x, int32_t* y) {
  *x = (i / 4) * 102 - 8;
  *y = (i % 4) * 44 - 2;
}

// Row 0 is attack, 1 defence and 2 magic power, the order of the value arrays in
// DrawEquipComparison.
void DrawStatIcon(int32_t x, int32_t y, int32_t row) {
  DrawFacilityText(6, x, y, 232 + 12 * row, 178, 12, 12, 128);
}

void DrawShopScreenContents() {
  FacilityStateRecord& f = F();
  const bool equipment = f.kind == kFacilityEquipmentShop;
  // Kind 1 has the member pick as screen 4; its sell screens come one later.
  int32_t screen = f.screen;
  // The item shops have no member pick, so their screens 4, 5 and 6 are drawn by cases 5, 6 and 7.
  // Below this line use screen, not f.screen.
  if (!equipment && screen >= 4) screen += 1;
  const bool thanks = f.step != 0;
  int32_t x = 0, y = 0, w = 0, h = 0;
  switch (screen) {
    case 0:
      GetMenuCursorRect(3, 0, &x, 0, &y, 0, &w, 0, &h, 0);
      DrawShopMessage(0, ShopText(0));
      DrawShopMenuLabels();
      break;
    case 1: {
      GetListCursorRect(5, 0, &x, 0, &y, 4, &w, -16, &h, 0);
      int32_t message = 1;
      if (f.step == kShopStepNoGold) message = 2;
      if (f.step == kShopStepNoRoom) message = 3;
      DrawShopMessage(3, ShopText(message));
      DrawBuyList();
      DrawItemDescription(0);
      if (equipment) DrawEquipComparison();
      DrawHoldingsPanel(0);
      break;
    }
    case 2:
      DrawShopMessage(5, ShopText(4));
      DrawBuyList();
      DrawBuyQuantityPanel(1);
      DrawHoldingsPanel(0);
      break;
    case 3:
      DrawShopMessage(5, ShopText(thanks ? 5 : 6));
      DrawBuyQuantityPanel(0);
      DrawHoldingsPanel(0);
      break;
    case 4:
      GetMemberGridRect(6, 4, &x, &y, &w, &h);
      DrawShopMessage(6, ShopText(7));
      DrawEquipComparison();
      DrawHoldingsPanel(0);
      break;
    case 5: {
      // With nothing to sell the rectangle stays zero and no cursor border appears over the empty
      // list.
      if (f.step != kShopStepNothingToSell) GetListCursorRect(5, 1, &x, 0, &y, 4, &w, -16, &h, 0);
      int32_t message = equipment ? 9 : 8;
      if (f.step == kShopStepNotBought) message = equipment ? 11 : 10;
      if (f.step == kShopStepNothingToSell) message = equipment ? 8 : 7;
      DrawShopMessage(4, ShopText(message));
      DrawSellList();
      DrawItemDescription(1);
      DrawHoldingsPanel(1);
      break;
    }
    case 6:
      DrawShopMessage(5, ShopText(equipment ? 10 : 9));
      if (equipment) DrawSellList();
      DrawSellQuantityPanel(1);
      DrawHoldingsPanel(1);
      break;
    case 7:
      DrawShopMessage(5, ShopText(thanks ? 5 : 6));
      DrawSellQuantityPanel(0);
      DrawHoldingsPanel(1);
      break;
    default:
      break;
  }
  // The border is left out while frames_in_state is still 0.
  if (f.frames_in_state != 0) DrawCursorBorder(x, y, w, h);
}

void DrawShop(int32_t title_row) {
  if (!BeginFacilityDraw()) return;
  DrawFacilityTitle(title_row);
  DrawShopScreenContents();
  FinishFacilityDraw();
}

}  // namespace

// The result points to one static buffer that the next call overwrites, so use or copy it before
// asking for another name. The extra byte ends a name that fills its whole field without a zero.
const char* ItemName(const ItemData& item) {
  static std::array<char, 21> name{};
  std::memcpy(name.data(), item.name.data(), item.name.size());
  name[item.name.size()] = 0;
  return name.data();
}

// The place is counted from inside the window's frame, 10 pixels in from its corner. An undrawable
// window or an empty picture is skipped, so callers need no test of their own.
void DrawWindowPiece(int32_t window, int32_t dx, int32_t dy, const ImageBuf& picture, int32_t sx,
                     int32_t sy, int32_t w, int32_t h, int32_t brightness) {
  if (!IsFacilityWindowDrawable(window) || picture.Empty()) return;
  const FacilityWindow& win = F().windows[window];
  DrawImage8ToImage(&F().composition, win.x + dx + 10, win.y + dy + 10, &picture, sx, sy, w, h, 0,
                    0, brightness, nullptr);
}

// On false the caller must return at once without FinishFacilityDraw: the fades have already been
// drawn, and the repaint marks stay for the first normal drawing.
bool BeginFacilityDraw() {
  if (F().state == kFacilityAnimate) {
    if (F().shop_style)
      DrawShopWindowFades();
    else
      DrawWindowFades();
    return false;
  }
  DrawFacilityWindowBacks();
  SetNumberFormat(12, 8, 0, 0);
  SetTextColor(0);
  DrawFacilityNumber(2, 5, 0, GetMoney(), 1);
  return true;
}

void DrawFacilityWindowBacks() {
  for (int32_t w = 0; w < kFacilityWindowCount; ++w)
    if (IsFacilityWindowDrawable(w)) DrawWindowBack(w);
}

void DrawCursorBorder(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0) return;
  DrawRainbowBorder(&F().composition, x, y, w, h, FieldTickCount, 2);
}

// Must come after the last drawing of a screen, since it takes back the repaint marks. A window
// with moving content has to be marked changed again by its handler, as RunInnStay does for window
// 6.
void FinishFacilityDraw() {
  SetTextColor(0);
  for (FacilityWindow& w : F().windows)
    if (w.state == kWindowChanged) w.state = kWindowOpen;
  F().redraw_all = 0;
}

void DrawScrollButtons(int32_t list) {
  const ListView& v = F().list[list];
  // Each direction is two pieces 55 pixels high, up at 0 and 55, down at 110 and 165. A direction
  // with nothing more to show is dimmed, not removed.
  const int32_t up = v.can_scroll_up ? 128 : 80, down = v.can_scroll_down ? 128 : 80;
  DrawFacilityText(5, 298, 0, 108, 168, 16, 55, up);
  DrawFacilityText(5, 298, 55, 124, 168, 16, 55, up);
  DrawFacilityText(5, 298, 110, 140, 168, 16, 55, down);
  DrawFacilityText(5, 298, 165, 156, 168, 16, 55, down);
}

void DrawItemShop() { DrawShop(2); }

// Title rows 3 to 5 belong to these shops; row 2 is the item shop's and DrawInn uses 6 to 8.
void DrawEquipmentShop() { DrawShop(3 + F().sub_kind % 3); }

void DrawMenuRows(std::initializer_list<const char*> utf8_rows) {
  int32_t y = 0;
  for (const char* row : utf8_rows) {
    // A null row draws nothing but still takes its 24 pixels, so the rows after it keep their
    // places.
    if (row) FacilityMessage(3, 0, y, ToBig5(row), 0, 0);
    y += 24;
  }
}

void DrawShopMenuLabels() { DrawMenuRows({"買入", "賣出", "離開商店"}); }

// Turns a fixed-size text field into lines. A run of full-width spaces, however long, becomes a
// single line break: AB, two such spaces, CD gives AB, a break, CD. Reading stops at a zero byte
// or at size, so the field need not be terminated.
std::string FormatDescription(const char* text, size_t size) {
  const auto* b = reinterpret_cast<const uint8_t*>(text);
  const auto full_width_space = [&](size_t i) {
    // The test on i + 1 keeps the second byte of the pair inside the field.
    return i + 1 < size && b[i] == 0x81 && b[i + 1] == 0x40;
  };
  std::string out;
  size_t i = 0;
  while (i < size && b[i] != 0) {
    if (!full_width_space(i)) {
      out.push_back(text[i++]);
      continue;
    }
    out.push_back('\n');
    while (full_width_space(i)) i += 2;
  }
  return out;
}

void DrawItemDescription(int32_t list) {
  ItemData item;
  if (SelectedItem(list, &item) == 0) return;
  const std::string description =
      FormatDescription(reinterpret_cast<const char*>(item.unread_96.data()), item.unread_96.size());
  // Leaves before the colour tag is put round an empty text.
  if (description.empty()) return;
  const std::string text = "<c9" + description + ">";
  FacilityMessage(4, 0, 24, Big5View::FromBytes(text), 18, 0);
}

void DrawBuyList() {
  const ListView& v = F().list[0];
  for (int32_t r = 0; r < kListPageRows; ++r) {
    const int32_t entry = v.top + r;
    // The first entry with id 0 ends the list, so stock has to be packed without gaps.
    if (entry >= kStockEntryCount || F().stock[static_cast<size_t>(entry)].id == 0) break;
    ItemData item;
    GetItemData(F().stock[static_cast<size_t>(entry)].id, &item);
    // A trade limit of 0 greys the entry, name, price and mark alike, but it stays in the list.
    const bool tradable = GetTradeLimit(entry, 0, nullptr) > 0;
    const int32_t colour = tradable ? 0 : 1;
    SetNumberFormat(12, 6, 0, colour);
    DrawItemMark(5, 0, 24 * r + 4, item.kind, tradable ? 128 : 64);
    FacilityMessage(5, 20, 24 * r + 4, Big5View::FromBytes(ItemName(item)), 0, colour);
    DrawFacilityNumber(5, 200, 24 * r + 5, item.price, 1);
  }
  DrawScrollButtons(0);
}

void DrawSellList() {
  const ListView& v = F().list[1];
  SetNumberFormat(12, 6, 0, 0);
  for (int32_t r = 0; r < kListPageRows; ++r) {
    const int32_t slot = v.top + r;
    ItemData item;
    // An empty bag slot leaves its row blank instead of ending the list, so each row still stands
    // for slot top + r, the one SelectedItem works out from the cursor.
    if (GetBagItemData(0, slot, &item) == 0 || GetBagSlotCount(0, slot) == 0) continue;
    // Price 0 marks an item the shop will not take, shown grey with a mark instead of a price.
    // Price 1 still counts as bought, though half of it shows as 0.
    const bool bought = item.price > 0;
    SetNumberFormat(12, 6, 0, bought ? 0 : 1);
    DrawItemMark(5, 0, 24 * r + 4, item.kind, bought ? 128 : 64);
    FacilityMessage(5, 20, 24 * r + 4, Big5View::FromBytes(ItemName(item)), 0, bought ? 0 : 1);
    if (bought)
      DrawFacilityNumber(5, 200, 24 * r + 4, item.price / 2, 1);
    else
      DrawFacilityNumber(5, 200, 24 * r + 4, 0, -7);
  }
  DrawScrollButtons(1);
}

void DrawBuyQuantityPanel(int32_t active) { DrawQuantityPanel(active, 0); }

void DrawSellQuantityPanel(int32_t active) { DrawQuantityPanel(active, 1); }

void DrawHoldingsPanel(int32_t list) {
  ItemData item;
  const int32_t id = SelectedItem(list, &item);
  DrawWindowSlantBar(7, 0, 15, 90, 8);
  DrawWindowSlantBar(7, 100, 15, 90, 8);
  DrawFacilityText(7, 0, 0, 108, 224, 204, 24, 128);
  SetNumberFormat(12, 2, 0, 0);
  // Without a selected item both counts are replaced by marks, so that an empty choice does not
  // read as owning none.
  if (F().list[list].cursor == -1 || id == 0) {
    DrawFacilityNumber(7, 64, 2, 0, -7);
    DrawFacilityNumber(7, 164, 2, 0, -7);
    return;
  }
  DrawFacilityNumber(7, 64, 2, CountItemInBag(0, id), 0);
  DrawFacilityNumber(7, 164, 2, CountItemEquipped(id), 0);
}

// Each member is drawn in one of three ways: plain current values when there is nothing to
// compare, a dimmed portrait when the member cannot wear the item, or the old and new values of
// the stats concerned.
void DrawEquipComparison() {
  ItemData item;
  const int32_t t = SelectedItem(0, &item);
  // Holding pad button 3 switches back to the plain values for as long as it is down.
  const bool compare = F().list[0].cursor != -1 && t != 0 && !PadLevel.button[3];
  for (int32_t i = 0; i < static_cast<int32_t>(PartyRoster.size()); ++i) {
    const PartyRosterEntry& e = PartyRoster[static_cast<size_t>(i)];
    // A skipped entry leaves its place in the grid empty; the others do not move up, because the
    // place comes from the roster index.
    if (!e.used || e.member >= static_cast<uint32_t>(kPortraitCount)) continue;
    const int32_t m = static_cast<int32_t>(e.member);
    int32_t x = 0, y = 0;
    GridPlace(i, &x, &y);
    if (!compare) {
      DrawMemberPortrait(6, x, y, m, i, 128);
      SetNumberFormat(8, 3, 0, 0);
      const std::array<int32_t, 3> now = {GetMemberAttack(m), GetMemberDefence(m),
                                          GetMemberMagicPower(m)};
      for (int32_t row = 0; row < 3; ++row) {
        DrawStatIcon(x + 50, y + 13 * row, row);
        DrawFacilityNumber(6, x + 60, y + 13 * row, now[static_cast<size_t>(row)], 2);
      }
      continue;
    }
    if (!CanEquipItem(m, t)) {
      DrawMemberPortrait(6, x, y, m, i, 64);
      continue;
    }
    DrawMemberPortrait(6, x, y, m, i, 128);
    const int32_t slot = SlotOfKind(item.kind);
    std::array<int32_t, 3> with = {-1, -1, -1};
    // Only the slot the item belongs to gets its id: armour with id 40 gives -1, 40, -1. A kind
    // that fits no slot leaves all three at -1.
    if (slot >= 0) with[static_cast<size_t>(slot)] = t;
    const auto& gear = PartyMember[static_cast<size_t>(m)].equipment;
    if (gear[0] == t || gear[1] == t || gear[2] == t) DrawItemMark(6, x + 10, y - 4, kEquippedMark, 128);
    const std::array<int32_t, 3> now = {GetMemberAttack(m), GetMemberDefence(m),
                                        GetMemberMagicPower(m)};
    const std::array<int32_t, 3> next = {GetMemberAttackWith(m, with[0], with[1], with[2]),
                                         GetMemberDefenceWith(m, with[0], with[1], with[2]),
                                         GetMemberMagicPowerWith(m, with[0], with[1], with[2])};
    // A stat is shown if the item affects it, even when the total stays the same, or if the total
    // changes, which also catches a bonus lost with the gear being replaced.
    const std::array<bool, 3> gives = {item.attack != 0 || item.attack2 != 0,
                                       item.defence != 0 || item.defence2 != 0,
                                       item.magic != 0 || item.magic2 != 0};
    for (size_t row = 0; row < 3; ++row)
      if (gives[row] || now[row] != next[row])
        DrawStatChange(6, x, y, static_cast<int32_t>(row), now[row], next[row]);
  }
}

void DrawMemberPortrait(int32_t window, int32_t x, int32_t y, int32_t member, int32_t phase,
                        int32_t brightness) {
  if (member < 0 || member >= kPortraitCount) return;
  // Each of the four frames lasts 4 ticks, and phase shifts the members against each other so they
  // do not move in step. Tick 10 with phase 2 gives 12 / 4 = 3, the piece at x 120.
  const int32_t frame = static_cast<int32_t>(((FieldTickCount + phase) / 4) % 4);
  DrawWindowPiece(window, x, y, F().portraits[static_cast<size_t>(member)], 40 * frame, 0, 40, 40,
                  brightness);
}

void DrawStatChange(int32_t window, int32_t x, int32_t y, int32_t row, int32_t now, int32_t next) {
  // The colour of the new value: 2 for a loss, 0 for no change, 9 for a gain.
  const int32_t k = now > next ? 2 : now == next ? 0 : 9;
  SetNumberFormat(8, 3, 0, k);
  const int32_t yy = y + 13 * row;
  DrawFacilityText(window, x + 30, yy, 232 + 12 * row, 178, 12, 12, 128);
  // A current value of -1 stands for no value, so only the icon is drawn.
  if (now == -1) return;
  DrawFacilityText(window, x + 69, yy, 232, 166, 12, 12, 128);
  SetNumberFormat(8, 3, 0, 0);
  DrawFacilityNumber(window, x + 40, yy, now, 2);
  // The number format is shared state that stays set, so it is changed again between the neutral
  // old value and the coloured new one.
  SetNumberFormat(8, 3, 1, k);
  DrawFacilityNumber(window, x + 80, yy, next, 2);
}

// The cursor's cell in the grid that GridPlace lays out. Without a valid window or cursor only the
// width is written, as 0, which is enough for DrawCursorBorder to draw nothing.
void GetMemberGridRect(int32_t window, int32_t cursor_index, int32_t* x, int32_t* y, int32_t* w,
                       int32_t* h) {
  *w = 0;
  if (window < 0 || window >= kFacilityWindowCount || cursor_index < 0 ||
      cursor_index >= kFacilityCursorCount)
    return;
  const int32_t k = F().cursor[static_cast<size_t>(cursor_index)];
  if (k == -1) return;
  // The cell size comes from the window's picture: 224 by 192 would give cells of 102 by 44, equal
  // to the grid steps. Cursor 5 then lies 112 right of and 50 below the window's corner.
  const FacilityWindow& win = F().windows[static_cast<size_t>(window)];
  *w = (win.picture.width - 20) / 2;
  *h = (win.picture.height - 16) / 4;
  *x = win.x + (k / 4) * 102 + 10;
  *y = win.y + (k % 4) * 44 - 2 + 8;
}
