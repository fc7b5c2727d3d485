/*
 * Runs and draws the smithy, which raises the level of ultimate gear or gives it another attribute
 * for gold. UpdateSmithy handles one tick of the current screen and DrawSmithy paints it, both
 * working from FacilityState. There the stock entries are the gears, each value being a gear slot,
 * and limit is their count. Cursors 0 to 3 hold the menu row, gear, attribute row and yes/no
 * answer. The step is a message number on the list screens and a work clock in the confirmations,
 * where RunConfirm takes the gold and changes the gear some ticks after the yes.
 */
#include "facilities/smithy.h"

#include <array>
#include <cstdio>
#include <string>

#include "casino/casino_purse.h"
#include "core/game_text.h"
#include "engine/pad_tests.h"
#include "engine/sound_front.h"
#include "facilities/facility_widgets.h"
#include "facilities/shops.h"
#include "party/gold.h"
#include "party/items.h"
#include "world/tag_text.h"

namespace {

enum SmithyScreen : int16_t {
  kSmithyMenu = 0,
  kSmithyForgeList = 1,
  kSmithyForgeConfirm = 2,
  kSmithyAttributeList = 3,
  kSmithyAttributeChoice = 4,
  kSmithyAttributeConfirm = 5,
};

// The base facility whose level sets the forge cap.
constexpr int32_t kSmithyFacility = 6;
// The confirmation's steps: the work is done on step 7, its result shown from step 8 on.
constexpr uint8_t kWorkStep = 7, kResultStep = 8;
// Rows 0 to 5 stand for attributes 1 to 6, so attribute 0, no attribute, is not on offer.
constexpr int32_t kAttributeRows = 6;

// Message numbers of the list screens.
constexpr uint8_t kForgeAtCap = 1, kForgeNoGold = 2, kForgeNoGear = 3;
// The number 1 is used twice without a clash because the first is read on the gear list and the
// last on the attribute choice. A message number means nothing without its screen.
constexpr uint8_t kAttributeNoGold = 1, kAttributeNoGear = 2, kAttributeSame = 1;

// Indexed by the attribute number stored with the gear, so the order must not change.
constexpr std::array<const char*, 7> kAttributeNames = {"無屬性", "炎屬性", "冰屬性", "風屬性",
                                                        "地屬性", "雷屬性", "聖屬性"};

FacilityStateRecord& F() { return FacilityState; }

// The shops keep a trade limit in this same field; here it is the length of the gear list.
int32_t GearCount() { return F().limit; }

// The gear under cursor 1: its list entry, or nullptr.
const StockEntry* SelectedGear() {
  // The cursor can be negative when no row is chosen, and the count is checked against the stock
  // array as well, so the index stays in bounds.
  const int16_t c = F().cursor[1];
  if (c < 0 || c >= GearCount() || c >= kStockEntryCount || F().stock[c].id == 0) return nullptr;
  return &F().stock[c];
}
int32_t SelectedSlot() {
  // The slot is what the gear level and attribute calls take; -1 means no gear is selected, and
  // callers must test for it.
  const StockEntry* e = SelectedGear();
  return e ? e->value : -1;
}

void MarkChanged(int32_t window) { MarkCasinoWindowChanged(window); }

// The full redraw is what brings the new message onto the screen. The screen itself does not
// change.
void Refuse(uint8_t message) {
  F().step = message;
  F().redraw_all = 1;
  PlaySoundEffect("028");
}

int16_t ToMenu() {
  SetWindowStates(kWindowClosing, kWindowOpening, kWindowClosing, 0, 0, kSmithyMenu);
  WarpIfKey(1, F().cursor[0]);
  PlaySoundEffect("149");
  return kFacilityAnimate;
}

int16_t RunMenu() {
  if (ListCursor(1, &F().cursor[0], 0, 2, nullptr)) MarkChanged(3);
  const bool decide = IsDecidePressed();
  if (IsCancelPressed() || (decide && F().cursor[0] == 2)) {
    CloseFacilityWindows();
    PlaySoundEffect("149");
    return kFacilityAnimate;
  }
  if (!decide || F().cursor[0] < 0) return kFacilityRun;
  SetWindowStates(kWindowOpening, kWindowClosing, kWindowOpening, 0, 0,
                  F().cursor[0] == 0 ? kSmithyForgeList : kSmithyAttributeList);
  // Both gear lists share cursor 1, so the gear picked in one is still selected in the other. A
  // negative cursor warps to the first row.
  WarpIfKey(2, F().cursor[1] < 0 ? 0 : F().cursor[1]);
  PlaySoundEffect("148");
  return kFacilityAnimate;
}

void MoveGearCursor() {
  if (ListCursor(2, &F().cursor[1], 0, GearCount() - 1, nullptr)) MarkChanged(5);
}

int16_t RunForgeList() {
  MoveGearCursor();
  const bool decide = IsDecidePressed();
  // With no gear to forge, decide leaves like cancel, but not until the message has been raised by
  // an earlier tick.
  if (IsCancelPressed() || (decide && F().step == kForgeNoGear)) return ToMenu();
  if (GearCount() == 0) {
    // Raised once; without this test the whole screen would be redrawn on every tick.
    if (F().step != kForgeNoGear) {
      F().step = kForgeNoGear;
      F().redraw_all = 1;
    }
    return kFacilityRun;
  }
  const int32_t slot = SelectedSlot();
  if (!decide || slot < 0) return kFacilityRun;
  const int32_t level = GetUltimateGearLevel(slot);
  // The gold is compared first: a gear at the cap with too little gold is told about the gold.
  if (GetMoney() < SmithyForgePrice(level)) {
    Refuse(kForgeNoGold);
  } else if (level < GetSmithyLevelCap()) {
    // The level is below the cap here: with a cap of 30, level 29 goes on and becomes 30, while
    // level 30 is refused.
    SetWindowStates(0, 0, kWindowDimming, 0, 0, kSmithyForgeConfirm);
    WarpIfKey(4, F().cursor[3]);
    PlaySoundEffect("148");
    return kFacilityAnimate;
  } else {
    Refuse(kForgeAtCap);
  }
  return kFacilityRun;
}

// The yes/no of a confirmation and the steps of the work after yes; `work` is done on step 7.
// Returns the next state, with *done set once decide leaves the result.
template <typename Work>
int16_t RunConfirm(Work work, bool* back, bool* done) {
  *back = *done = false;
  // A confirmation must start with step 0, as any other value skips the question. Yes sets 1 and
  // six more ticks bring it to 7. Once the question is answered with yes, cancel is no longer
  // read. The return value is kFacilityRun throughout, so callers must go by back and done.
  if (F().step == 0) {
    const YesNoAnswer answer = ReadYesNoPrompt(3);
    if (answer == kAnswerBack) {
      PlaySoundEffect("149");
      *back = true;
    } else if (answer == kAnswerYes) {
      F().step = 1;
      F().redraw_all = 1;
      PlaySoundEffect("148");
    }
    return kFacilityRun;
  }
  // The work runs once, because the same tick moves the step on to 8. The redraw then shows the
  // result in place of the waiting message.
  if (F().step == kWorkStep) {
    work();
    F().redraw_all = 1;
    PlaySoundEffect("132");
  }
  // Step 8 moves on to 9 by itself, so a decide on that tick does not dismiss the result. At 9 the
  // clock stops and waits for the button.
  if (F().step > kResultStep && IsDecidePressed()) {
    *done = true;
  } else if (F().step <= kResultStep) {
    ++F().step;
  }
  return kFacilityRun;
}

int16_t RunForgeConfirm() {
  const int32_t slot = SelectedSlot();
  bool back = false, done = false;
  RunConfirm(
      [slot] {
        if (slot < 0) return;
        // The price must be read before the level goes up: forging from level 4 costs 500, while
        // reading it afterwards would charge 600.
        SubtractMoney(SmithyForgePrice(GetUltimateGearLevel(slot)), 0);
        AddUltimateGearLevel(slot, 1);
      },
      &back, &done);
  // No and finished work both lead back to the gear list, so they need no separate handling here.
  if (!back && !done) return kFacilityRun;
  SetWindowStates(0, 0, kWindowOpen, 0, 0, kSmithyForgeList);
  WarpIfKey(2, F().cursor[1]);
  return kFacilityAnimate;
}

int16_t RunAttributeList() {
  MoveGearCursor();
  // Unlike the forge list, an empty list here is left with cancel alone.
  if (IsCancelPressed()) return ToMenu();
  if (GearCount() == 0) {
    if (F().step != kAttributeNoGear) {
      F().step = kAttributeNoGear;
      F().redraw_all = 1;
    }
    return kFacilityRun;
  }
  if (!IsDecidePressed() || SelectedSlot() < 0) return kFacilityRun;
  // The price is the same for every gear, so it is tested before the attribute is chosen. The gold
  // is not taken until the work step of the confirmation.
  if (GetMoney() < kSmithyAttributePrice) {
    Refuse(kAttributeNoGold);
    return kFacilityRun;
  }
  SetWindowStates(0, 0, kWindowDimming, kWindowOpening, 0, kSmithyAttributeChoice);
  WarpIfKey(3, F().cursor[2] < 0 ? 0 : F().cursor[2]);
  PlaySoundEffect("148");
  return kFacilityAnimate;
}

int16_t RunAttributeChoice() {
  if (ListCursor(3, &F().cursor[2], 0, kAttributeRows - 1, nullptr)) MarkChanged(6);
  if (IsCancelPressed()) {
    SetWindowStates(0, 0, kWindowOpen, kWindowClosing, 0, kSmithyAttributeList);
    WarpIfKey(2, F().cursor[1]);
    PlaySoundEffect("149");
    return kFacilityAnimate;
  }
  const int16_t row = F().cursor[2];
  if (!IsDecidePressed() || row < 0 || row >= kAttributeRows) return kFacilityRun;
  // Row 2 is attribute 3, for example. Choosing the attribute the gear already has is refused, so
  // nobody pays for no change.
  if (row + 1 == GetUltimateGearAttr(SelectedSlot())) {
    Refuse(kAttributeSame);
    return kFacilityRun;
  }
  SetWindowStates(0, 0, 0, kWindowDimming, 0, kSmithyAttributeConfirm);
  WarpIfKey(4, F().cursor[3]);
  PlaySoundEffect("148");
  return kFacilityAnimate;
}

int16_t RunAttributeConfirm() {
  const int32_t slot = SelectedSlot();
  // The yes/no box moves cursor 3, so cursor 2 still holds the chosen row while the confirmation
  // runs.
  const int32_t attribute = F().cursor[2] + 1;
  bool back = false, done = false;
  RunConfirm(
      [slot, attribute] {
        if (slot < 0) return;
        SubtractMoney(kSmithyAttributePrice, 0);
        SetUltimateGearAttr(slot, attribute);
      },
      &back, &done);
  // Back returns to the attribute rows for another choice, while finished work closes them and
  // returns to the gear list.
  if (back) {
    SetWindowStates(0, 0, 0, kWindowOpen, 0, kSmithyAttributeChoice);
    WarpIfKey(3, F().cursor[2]);
    return kFacilityAnimate;
  }
  if (!done) return kFacilityRun;
  SetWindowStates(0, 0, kWindowOpen, kWindowClosing, 0, kSmithyAttributeList);
  WarpIfKey(2, F().cursor[1]);
  return kFacilityAnimate;
}

// ---- Drawing ----

void Message(const char* utf8, int32_t columns) {
  // The literals are UTF-8 and are converted to Big5 here, so text that is already Big5 must go to
  // FacilityMessage directly.
  FacilityMessage(4, 0, 0, ToBig5(utf8), columns, 0);
}

// A number outside the table gets the name for no attribute.
const char* AttributeName(int32_t attribute) {
  return attribute >= 0 && attribute < static_cast<int32_t>(kAttributeNames.size())
             ? kAttributeNames[static_cast<size_t>(attribute)]
             : kAttributeNames[0];
}

void DrawMessage() {
  const uint8_t n = F().step;
  const int32_t slot = SelectedSlot();
  const StockEntry* gear = SelectedGear();
  char text[256];
  switch (F().screen) {
    case kSmithyMenu:
      Message("上等的武具不斷鍛鍊之後、品質將更為提高\n你有<c3終極武具>的話我可以幫你鍛鍊。", 27);
      break;
    case kSmithyForgeList: {
      static constexpr std::array<const char*, 4> kTexts = {
          "要鍛鍊哪一項武具？", "已經不能再鍛鍊了", "錢好像不夠哦。", "可惜、你沒有<c3終極武具>。"};
      // The step indexes the texts, so their order must follow the message numbers. A step past
      // the end draws nothing.
      if (n < kTexts.size()) Message(kTexts[n], 25);
      break;
    }
    case kSmithyAttributeList: {
      static constexpr std::array<const char*, 3> kTexts = {
          "要在哪項武具附加屬性？", "錢好像不夠哦。", "可惜、你沒有<c3終極武具>。"};
      if (n < kTexts.size()) Message(kTexts[n], 25);
      break;
    }
    case kSmithyAttributeChoice:
      Message(n == kAttributeSame ? "已經是這個屬性了。" : "要附加什麼屬性呢？", 25);
      break;
    case kSmithyForgeConfirm:
    case kSmithyAttributeConfirm:
      if (n == 0) Message("真的可以嗎？", 25);
      if (n >= 1 && n < kResultStep) Message("那麼、請稍等一下。", 25);
      // The name and attribute are looked up after the work is done, so the message shows what the
      // gear now holds, not what was asked for.
      if (n >= kResultStep && gear) {
        const std::string name = GetItemDisplayName(gear->id);
        if (F().screen == kSmithyForgeConfirm)
          std::snprintf(text, sizeof text, ToBig5("成為<c3%s>！").c_str(), name.c_str());
        else
          std::snprintf(text, sizeof text, "%s%s%s%s%s", ToBig5("從<c3").c_str(), name.c_str(),
                        ToBig5(">變成了<c2").c_str(),
                        ToBig5(AttributeName(GetUltimateGearAttr(slot))).c_str(),
                        ToBig5(">！").c_str());
        // The pieces were converted before they were joined, so the finished text is passed on as
        // raw Big5 bytes.
        FacilityMessage(4, 0, 0, Big5View::FromBytes(text), 25, 0);
      }
      break;
    default: break;
  }
}

// The order must match the rows RunMenu tests: 0 forges, 1 adds an attribute, 2 leaves.
void DrawMenuRows() {
  DrawCasinoText(3, 0, 0, "提升威力", 0);
  DrawCasinoText(3, 0, 24, "附加屬性", 0);
  DrawCasinoText(3, 0, 48, "離開商店", 0);
}

// Serves both lists: forging prices each gear by its level and observes the cap, otherwise the
// flat attribute price applies and no gear is capped.
void DrawGearRows(bool forging) {
  const int32_t gold = GetMoney();
  const int32_t cap = GetSmithyLevelCap();
  for (int32_t i = 0; i < GearCount() && i < kStockEntryCount; ++i) {
    const StockEntry& e = F().stock[i];
    if (e.id == 0) break;
    // Rows are 24 pixels apart with 4 above the first, so row 3 is at 76. The cursor rectangle in
    // DrawSmithy uses the same offset of 4.
    const int32_t y = i * 24 + 4;
    const int32_t level = GetUltimateGearLevel(e.value);
    const bool capped = forging && level >= cap;
    const int32_t price = forging ? SmithyForgePrice(level) : kSmithyAttributePrice;
    // Colour 1 marks the rows that deciding would refuse, for want of gold or because of the cap.
    const int32_t colour = gold < price || capped ? 1 : 0;
    ItemData item;
    GetItemData(e.id, &item);
    DrawItemMark(5, 0, y, item.kind, 128);
    char name[64];
    FormatUltimateGearName(name, sizeof name, e.value);
    FacilityMessage(5, 20, y, Big5View::FromBytes(name), 0, colour);
    DrawCasinoText(5, 190, y, AttributeName(GetUltimateGearAttr(e.value)), colour);
    if (capped)
      DrawFacilityNumber(5, 280, y, 0, -7);
    else
      DrawCasinoCounter(5, 240, y, price, 8, colour, 1);
  }
}

void DrawAttributeRows() {
  const int32_t current = GetUltimateGearAttr(SelectedSlot());
  // The gear's present attribute is drawn in colour 1, the same row RunAttributeChoice refuses.
  for (int32_t r = 0; r < kAttributeRows; ++r)
    DrawCasinoText(6, 2, r * 24 + 4, AttributeName(r + 1), r + 1 == current ? 1 : 0);
}

}  // namespace

// Takes the level before forging: level 0 costs 100, level 29 costs 3000.
int32_t SmithyForgePrice(int32_t level) { return level * 100 + 100; }

int32_t GetSmithyLevelCap() {
  switch (GetFacilityLevel(kSmithyFacility)) {
    case 1: return 30;
    case 2: return 60;
    case 3: return 99;
    // At any other facility level the cap is 0, so a gear of level 0 already counts as finished
    // and nothing can be forged.
    default: return 0;
  }
}

int16_t UpdateSmithy() {
  switch (F().screen) {
    case kSmithyMenu: return RunMenu();
    case kSmithyForgeList: return RunForgeList();
    case kSmithyForgeConfirm: return RunForgeConfirm();
    case kSmithyAttributeList: return RunAttributeList();
    case kSmithyAttributeChoice: return RunAttributeChoice();
    case kSmithyAttributeConfirm: return RunAttributeConfirm();
    default: return kFacilityRun;
  }
}

void DrawSmithy() {
  // While the windows move, the fades are all that is drawn; the contents wait until the screen
  // runs again.
  if (F().state == kFacilityAnimate) {
    DrawWindowFades();
    return;
  }
  DrawCasinoWindowBacks();
  DrawFacilityTitle(11);
  DrawCasinoCounter(2, 5, 0, GetMoney(), 8, 0, 1);
  // The confirmation screens leave this rectangle at zero, as neither list has an active cursor
  // there.
  int32_t x = 0, y = 0, w = 0, h = 0;
  switch (F().screen) {
    case kSmithyMenu:
      DrawMenuRows();
      GetMenuCursorRect(3, 0, &x, 0, &y, 0, &w, 0, &h, 0);
      break;
    case kSmithyForgeList:
    case kSmithyAttributeList:
      DrawGearRows(F().screen == kSmithyForgeList);
      GetMenuCursorRect(5, 1, &x, 0, &y, 4, &w, -4, &h, 0);
      break;
    case kSmithyAttributeChoice:
      DrawAttributeRows();
      GetMenuCursorRect(6, 2, &x, 0, &y, 4, &w, 0, &h, 0);
      break;
    default: break;
  }
  DrawCasinoBorder(x, y, w, h);
  DrawMessage();
  SetTextColor(0);
  SettleCasinoWindows();
}
