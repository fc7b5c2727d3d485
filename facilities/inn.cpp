/*
 * Runs the screens of the inn and the save point and draws them. RunInn hands each call to the
 * handler of the current screen, which returns its stay value while nothing changes or the result
 * of a screen switch. Handlers and drawing share FacilityState: cursor 2 is the save slot, step
 * carries the result of a save to DrawInn, and the window states tell which windows need painting
 * again.
 */
#include "facilities/inn.h"

#include <array>
#include <string>

#include "core/game_text.h"
#include "engine/digits.h"
#include "engine/mouse_regions.h"
#include "engine/pad_tests.h"
#include "engine/sound_front.h"
#include "facilities/facility_widgets.h"
#include "facilities/shop_draw.h"
#include "facilities/shops.h"
#include "frontend/save_files.h"
#include "party/gold.h"
#include "world/game_variables.h"
#include "world/party_script_commands.h"
#include "world/sound_commands.h"

namespace {

// DrawInn spells this price out in its stay message as fixed text, so the two must change
// together.
constexpr int32_t kTownInnPrice = 30;
constexpr int32_t kWholeRoster = 255;
constexpr int32_t kFullRecovery = 999;
constexpr int32_t kLodgingFacility = 0;
constexpr int32_t kMenuGroup = 1, kListGroup = 2, kYesNoGroup = 4;
constexpr int32_t kSlotCount = 9;

FacilityStateRecord& F() { return FacilityState; }

enum InnSubKind : uint8_t { kTownInn = 0, kBaseInn = 1, kSavePoint = 2 };

uint8_t Repaint(int32_t changed) { return changed ? kWindowChanged : kWindowOpen; }

// The slot under cursor 2, -1 when none.
int32_t SlotUnderCursor() {
  // The range check lets callers use any result of 0 or more as an index into SaveSlotHeaders.
  const int32_t slot = F().cursor[2];
  return slot >= 0 && slot < kSlotCount ? slot : -1;
}

Big5View Text(const char* utf8) { return ToBig5(utf8); }

}  // namespace

int16_t RunInn() {
  switch (F().screen) {
    case kInnMenu:
      return RunFacilityMenu(kFacilityRun);
    case kInnStay:
      return RunInnStay(kFacilityRun);
    case kInnSlotList:
      return RunSaveSlotList(kFacilityRun);
    case kInnSaveConfirm:
      return RunSaveConfirm(kFacilityRun);
    default:
      return kFacilityRun;
  }
}

// The town inn and a level 1 lodging share mode 2. The modes do not rise with the level (2, 1, 3),
// so they must not be compared as if they did.
int32_t InnCureMode() {
  if (F().sub_kind != kBaseInn) return 2;
  switch (GetFacilityLevel(kLodgingFacility)) {
    case 1:
      return 2;
    case 2:
      return 1;
    case 3:
      return 3;
    default:
      return -1;
  }
}

int16_t RunInnStay(int16_t stay) {
  FacilityStateRecord& f = F();
  // Marked on every call because the portraits in this window step through their frames with the
  // field ticks.
  f.windows[6].state = kWindowChanged;
  const YesNoAnswer answer = ReadYesNoPrompt(1);
  if (answer == kAnswerBack) {
    return SwitchScreen(2, 3, 0, 2, 0, kInnMenu, kMenuGroup, f.cursor[0], "149");
  }
  if (answer != kAnswerYes) return stay;
  if (f.sub_kind == kTownInn) SubtractMoney(kTownInnPrice, 0);
  const int32_t cure = InnCureMode();
  // A negative mode skips only the healing; the variable, the music fade and the closing still
  // follow.
  if (cure >= 0) HealCharacter(kWholeRoster, kFullRecovery, kFullRecovery, cure);
  GameVariables[kInnStayVariable] = 1;
  FadeBgmCmd(200, 60);
  PlaySoundEffect("092");
  PlaySoundEffect("148");
  CloseFacilityWindows();
  return kFacilityAnimate;
}

int16_t RunSaveSlotList(int16_t stay) {
  FacilityStateRecord& f = F();
  f.windows[6].state = kWindowChanged;
  f.windows[7].state = kWindowChanged;
  // The message and title windows repaint only when the cursor moved, unlike the portraits and the
  // clock above, which are marked on every call.
  const uint8_t repaint = Repaint(ListCursor(kListGroup, &f.cursor[2], 0, kSlotCount - 1, nullptr));
  f.windows[4].state = repaint;
  f.windows[5].state = repaint;
  if (IsCancelPressed()) {
    return SwitchScreen(2, 1, 2, 2, 2, kInnMenu, kMenuGroup, f.cursor[0], "149");
  }
  if (IsDecidePressed() && SlotUnderCursor() >= 0) {
    return SwitchScreen(0, 0, 6, 0, 0, kInnSaveConfirm, kYesNoGroup, f.cursor[3], "148");
  }
  return stay;
}

// A save takes two calls. The one that gets Yes writes the file and leaves the result in step, so
// that DrawInn can show it; the next finds step set, clears it and returns to the menu.
int16_t RunSaveConfirm(int16_t stay) {
  FacilityStateRecord& f = F();
  const YesNoAnswer answer = ReadYesNoPrompt(3);
  if (answer == kAnswerBack) {
    return SwitchScreen(0, 0, 3, 0, 0, kInnSlotList, kListGroup, f.cursor[2], "149");
  }
  if (f.step != 0) {
    // The message window keeps the result until the menu repaints it.
    f.step = 0;
    SetWindowStates(2, 1, 2, 2, 2, kInnMenu);
    if (LastChoiceByKey()) WarpCursorToRegion(kMenuGroup, f.cursor[0] < 0 ? 0 : f.cursor[0]);
    return kFacilityAnimate;
  }
  if (answer != kAnswerYes) return stay;
  RememberKeyChoice();
  f.redraw_all = 1;
  PlaySoundEffect("148");
  const int32_t slot = SlotUnderCursor();
  // Only a return of exactly 1 counts as saved; with no slot under the cursor SaveGame is not
  // called and the result is a failure.
  if (slot >= 0 && SaveGame(slot) == 1) {
    f.step = kInnSaved;
  } else {
    // A save that could not be written says so.
    f.step = kInnSaveFailed;
    PlaySoundEffect("028");
  }
  // Reread after a failure too, so the slot list follows what the files now hold.
  ReadSaveSlotHeaders();
  return stay;
}

// The save point has no lodging row, so its save row is row 0, while the two inns have it at row
// 1.
void DrawInnMenuLabels() {
  if (F().sub_kind == kBaseInn)
    DrawMenuRows({"住宿", "ＳＡＶＥ", "停止"});
  else if (F().sub_kind == kSavePoint)
    DrawMenuRows({"ＳＡＶＥ", "停止"});
  else
    DrawMenuRows({"住宿", "ＳＡＶＥ", "離開商店"});
}

void DrawSaveSlotTitles() {
  for (int32_t i = 0; i < kSlotCount; ++i) {
    char line[128];
    GetSaveSlotTitle(i, line, sizeof line);
    FacilityMessage(5, 0, 24 * i + 4, Big5View::FromBytes(line), 0, 0);
  }
}

void DrawSaveSlotParty(int32_t current) {
  const int32_t slot = SlotUnderCursor();
  // The running game's header also stands in when no slot is selected, which keeps -1 from being
  // used as an index.
  const bool own = current == 1 || slot < 0;
  const SaveHeaderRecord& header = own ? SaveHeader : SaveSlotHeaders[static_cast<size_t>(slot)];
  if (header.format == 0) return;
  for (int32_t i = 0; i < 8; ++i) {
    const size_t k = static_cast<size_t>(i);
    const int32_t member = header.member[k];
    if (member == 255) continue;
    // Places fill downwards, four to a column: place 5 lies at x 102, y 42.
    const int32_t x = (i / 4) * 102, y = (i % 4) * 44 - 2;
    DrawMemberPortrait(6, x, y, member, i, 128);
    SetNumberFormat(10, 2, 0, 12);
    DrawFacilityNumber(6, x + 42, y, 0, -11);
    DrawFacilityNumber(6, x + 82, y, header.level[k], 2);
    SetNumberFormat(10, 2, 0, 0);
    DrawFacilityNumber(6, x + 62, y + 13, 0, -10);
    DrawFacilityNumber(6, x + 62, y + 26, 0, -10);
    SetNumberFormat(10, 3, 0, 3);
    DrawFacilityNumber(6, x + 72, y + 13, header.max_hp[k], 2);
    DrawFacilityNumber(6, x + 72, y + 26, header.max_mp[k], 2);
    // Full is tested before zero, so 0 of 0 gets the full colour 3. With a maximum of 250 the
    // limit is 50: 50 gives colour 5, 49 gives 8 and 0 gives 2.
    const auto colour = [](int32_t now, int32_t max) {
      if (now == max) return 3;
      if (now == 0) return 2;
      return now >= max / 5 ? 5 : 8;
    };
    SetNumberFormat(10, 3, 0, colour(header.hp[k], header.max_hp[k]));
    DrawFacilityNumber(6, x + 32, y + 13, header.hp[k], 2);
    SetNumberFormat(10, 3, 0, colour(header.mp[k], header.max_mp[k]));
    DrawFacilityNumber(6, x + 32, y + 26, header.mp[k], 2);
  }
}

void DrawSaveSlotTime() {
  // Brings the clock up to date before GetPlayTime is read below.
  UpdatePlayClock();
  const int32_t slot = SlotUnderCursor();
  const uint32_t t = slot < 0 ? GetPlayTime() : SaveSlotHeaders[static_cast<size_t>(slot)].play_time;
  SetNumberFormat(12, 3, 0, 0);
  DrawFacilityNumber(7, 0, 0, 0, -3);
  if (t != 0) {
    // The time is in milliseconds: 3725000 makes 3725 seconds, drawn as 1 hour, 2 minutes and 5
    // seconds. A time of 0 takes the lower branch, which draws marks instead of digits.
    const uint32_t seconds = t / 1000;
    DrawFacilityNumber(7, 90, 0, static_cast<int32_t>(seconds / 3600), 0);
    SetNumberFormatRaw(12, 2, 0);
    DrawFacilityNumber(7, 126, 0, 0, -2);
    DrawFacilityNumber(7, 138, 0, static_cast<int32_t>(seconds / 60 % 60), 3);
    DrawFacilityNumber(7, 162, 0, 0, -2);
    DrawFacilityNumber(7, 174, 0, static_cast<int32_t>(seconds % 60), 3);
    return;
  }
  SetNumberFormatRaw(12, 2, 0);
  DrawFacilityNumber(7, 100, 0, 0, -7);
  for (int32_t x : {126, 162}) {
    DrawFacilityNumber(7, x, 0, 0, -2);
    DrawFacilityNumber(7, x + 12, 0, 0, -7);
  }
}

void DrawInn() {
  FacilityStateRecord& f = F();
  if (!BeginFacilityDraw()) return;
  const int32_t sub = f.sub_kind < 3 ? f.sub_kind : 0;
  DrawFacilityTitle(6 + sub);
  // Stays zero on the screens that set no cursor rectangle, and DrawCursorBorder then draws
  // nothing.
  int32_t x = 0, y = 0, w = 0, h = 0;
  switch (f.screen) {
    case kInnMenu: {
      GetMenuCursorRect(3, 0, &x, 0, &y, 0, &w, 0, &h, 0);
      static constexpr std::array<const char*, 3> kWelcome = {
          "歡迎光臨！這裡是穴熊亭。", "在這裡可以<c3住宿>及<c3ＳＡＶＥ>。",
          "這裡是<c3儲存點>。要<c3ＳＡＶＥ>嗎？"};
      // On the menu a set step means the town inn's guest is short of gold.
      const char* text = sub == kTownInn && f.step != 0 ? "錢不夠‧‧‧。" : kWelcome[static_cast<size_t>(sub)];
      DrawInnMessage(0, Text(text));
      DrawInnMenuLabels();
      break;
    }
    case kInnStay:
      DrawInnMessage(7, Text(sub == kTownInn ? "住宿費是一晚<c3３０Ｇ>。\n要住宿嗎？" : "要住宿嗎？"));
      DrawSaveSlotParty(1);
      break;
    case kInnSlotList: {
      GetMenuCursorRect(5, 2, &x, 0, &y, 4, &w, 0, &h, 0);
      char place[160] = "";
      if (SlotUnderCursor() >= 0) GetSaveSlotPlace(SlotUnderCursor(), place, sizeof place);
      // The place name is appended as raw bytes after the prompt is converted; it must not go
      // through ToBig5 itself.
      const std::string text = ToBig5("要在這裡<c3ＳＡＶＥ>嗎？\n").bytes() + place;
      DrawInnMessage(8, Big5View::FromBytes(text));
      DrawSaveSlotTitles();
      DrawSaveSlotParty(0);
      DrawSaveSlotTime();
      break;
    }
    case kInnSaveConfirm: {
      const char* text = "在這裡<c3ＳＡＶＥ>可以嗎？";
      if (f.step == kInnSaved) text = "<c3ＳＡＶＥ>完畢！";
      if (f.step == kInnSaveFailed) text = "<c3ＳＡＶＥ>失敗了‧‧‧。";
      DrawInnMessage(8, Text(text));
      DrawSaveSlotTitles();
      DrawSaveSlotParty(0);
      DrawSaveSlotTime();
      break;
    }
    default:
      break;
  }
  if (f.frames_in_state != 0) DrawCursorBorder(x, y, w, h);
  FinishFacilityDraw();
}
