/*
 * Runs the building office of the home base, where the player extends the base, builds facilities
 * into rooms, raises their level or demolishes them. Each tick UpdateBaseBuilding passes control
 * to the handler of the current screen, which moves a cursor, picks a message and may switch
 * screens; changes that cost money wait for a yes. All of it rests on BaseStage, BaseRoom and
 * FacilityState, whose step doubles as the message number. Drawing is separate: DrawBaseBuilding
 * fills the windows, and DrawBaseMap paints the base picture and its room plates on the screen.
 */
#include "facilities/home_base.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "core/game_text.h"
#include "core/int_math.h"
#include "engine/bmp_picture.h"
#include "engine/digits.h"
#include "engine/pad_tests.h"
#include "engine/picture_draw.h"
#include "engine/sound_front.h"
#include "facilities/facility_widgets.h"
#include "facilities/shop_draw.h"
#include "facilities/shops.h"
#include "party/gold.h"
#include "world/field_state.h"
#include "world/game_variables.h"

// The row number is the facility id stored in a room. The first price is for building, the second
// raises level 1 to 2 and the third 2 to 3. The last value is the item that must be in the bag, 0
// for none.
const std::array<BaseFacilityInfoRecord, kBaseFacilityCount> BaseFacilityInfo = {{
    {"住宿設施", {1000, 5000, 25000}, 0},
    {"遊戲場", {1000, 5000, 25000}, 456},
    {"道具店", {1500, 7500, 35000}, 457},
    {"武器店", {2000, 10000, 50000}, 458},
    {"防具店", {2000, 10000, 50000}, 459},
    {"飾品店", {1500, 7500, 35000}, 460},
    {"鍛冶店", {500, 2500, 12000}, 461},
}};

// Indexed by stage, each row giving the usable rooms and the price of leaving that stage: stage 1
// has 3 rooms and costs 5000 to extend to 5. Price 0 marks the end.
const std::array<BaseStageInfoRecord, 4> BaseStageInfo = {{{3, 5000}, {3, 5000}, {5, 50000}, {7, 0}}};

const std::array<MapCell, kBaseRoomCount> BaseRoomMapCells = {
    {{20, 108}, {84, 108}, {148, 108}, {212, 108}, {20, 164}, {84, 164}, {148, 164}}};

namespace {

constexpr int32_t kMenuGroup = 1, kListGroup = 2, kMapGroup = 3, kYesNoGroup = 4;
// The base picture on the screen.
constexpr int32_t kBaseMapX = 70, kBaseMapY = 80, kBaseMapW = 500, kBaseMapH = 224;
constexpr int32_t kRoomSpot = 24;
// The third fixed plate names the tower once this story variable is set.
constexpr int32_t kTowerVariable = 254;

// The rooms' hot spots (the framework sets them as mouse group 3) and plates,
// in screen pixels.
constexpr std::array<std::pair<int16_t, int16_t>, kBaseRoomCount> kRoomSpots = {
    {{184, 202}, {159, 202}, {190, 137}, {348, 144}, {408, 144}, {416, 230}, {441, 230}}};
constexpr std::array<std::pair<int16_t, int16_t>, kBaseRoomCount> kRoomPlates = {
    {{86, 176}, {86, 256}, {86, 96}, {438, 96}, {438, 120}, {326, 208}, {326, 232}}};

FacilityStateRecord& F() { return FacilityState; }

// The unchanged case gives kWindowOpen, so assigning the result also ends the previous tick's
// repaint request.
uint8_t Repaint(int32_t changed) { return changed ? kWindowChanged : kWindowOpen; }

bool ValidRoom(int32_t room) { return room >= 0 && room < kBaseRoomCount; }
bool ValidFacility(int32_t f) { return f >= 0 && f < kBaseFacilityCount; }

const BaseStageInfoRecord& StageInfo() {
  // Stage 0, which InitFacilityState sets when no new game is started, is read as stage 1.
  return BaseStageInfo[static_cast<size_t>(std::clamp<int16_t>(BaseStage, 1, kBaseTopStage))];
}

void SetMessage(uint8_t message) {
  // Handlers ask for the same message on every tick; returning here keeps window 4 from being
  // repainted each time.
  if (F().step == message) return;
  F().step = message;
  F().windows[4].state = kWindowChanged;
}

void Refuse(uint8_t message) {
  SetMessage(message);
  // Sounds on every refused press, even when the message is already showing.
  PlaySoundEffect("028");
}

BaseRoomEntry& Room(int32_t room) { return BaseRoom[static_cast<size_t>(room)]; }

// Rebuilds window 5 for the room count of the new stage over the clean view.
void ResizeRoomList() {
  FacilityStateRecord& f = F();
  // SetFacilityWindow shades its box from the composition when it gets no screen pixels. The swap
  // puts the clean view there, so that the windows now on show do not end up in the new
  // background, and the second swap must follow.
  std::swap(f.composition, f.clean_backdrop);
  // One 24-pixel line per room plus 24 for the border: 5 rooms give a height of 144.
  SetFacilityWindow(5, 8, 60, 328, GetBaseStageRoomCount() * 24 + 24, nullptr);
  std::swap(f.composition, f.clean_backdrop);
}

int16_t RunMenu() {
  FacilityStateRecord& f = F();
  f.windows[3].state = Repaint(ListCursor(kMenuGroup, &f.cursor[0], 0, 3, nullptr));
  if (IsCancelPressed()) {
    // Leaving goes through the closing fade, so the result is kFacilityAnimate and not
    // kFacilityRun.
    CloseFacilityWindows();
    PlaySoundEffect("149");
    return kFacilityAnimate;
  }
  if (!IsDecidePressed()) return kFacilityRun;
  // The list cursor is handed on, so a list opens on the row chosen last.
  const int32_t c1 = f.cursor[1];
  switch (f.cursor[0]) {
    case 0:
      return SwitchScreen(0, 2, 0, 0, 0, kBaseExtend, kListGroup, c1, "148");
    case 1:
      return SwitchScreen(0, 2, 0, 1, 0, kBaseChooseFacility, kListGroup, c1, "148");
    case 2:
      return SwitchScreen(0, 2, 1, 0, 0, kBaseRaise, kListGroup, c1, "148");
    case 3:
      return SwitchScreen(2, 2, 0, 0, 0, kBaseDemolish, kListGroup, c1, "148");
    default:
      return kFacilityRun;
  }
}

// Each way back gives window 3, the menu, state 1, just as leaving the menu gives it 2. The
// remaining arguments say what happens to the windows of the screen being left; 0 leaves a window
// alone.
int16_t BackToMenu(int32_t w1, int32_t w5, int32_t w6, int32_t w7, const char* sound) {
  return SwitchScreen(w1, 1, w5, w6, w7, kBaseMenu, kMenuGroup, F().cursor[0], sound);
}

int16_t RunExtend() {
  FacilityStateRecord& f = F();
  const YesNoAnswer answer = ReadYesNoPrompt(3);
  const bool decide = IsDecidePressed() != 0;
  // Messages 1 and 2 ask no question, so decide dismisses them like a refusal. The step tested is
  // the one from the previous tick, because the message is chosen further down.
  if (answer == kAnswerBack || (decide && (f.step == 1 || f.step == 2)))
    return BackToMenu(0, 0, 0, 0, "149");
  const int32_t price = GetStageExtendPrice();
  if (BaseStage >= kBaseTopStage || price == 0) {
    SetMessage(1);
  } else if (price > GetMoney()) {
    SetMessage(2);
  } else {
    SetMessage(0);
    // The stage rises only if the money was really taken.
    if (answer == kAnswerYes && SubtractMoney(price, 1)) {
      BaseStage = static_cast<int16_t>(BaseStage + 1);
      // Has to follow the new stage, because the height comes from the stage's room count. The new
      // picture then replaces extra[0], which DrawBaseMap and the room marks use.
      ResizeRoomList();
      char name[16];
      std::snprintf(name, sizeof name, "home%d.bmp", BaseStage);
      LoadImage8FromPac("grpdata.pac", name, &f.extra[0]);
      return BackToMenu(0, 0, 0, 0, "148");
    }
    return kFacilityRun;
  }
  f.prompt_kind = 0;  // a message, no question
  return kFacilityRun;
}

int16_t RunChooseFacility() {
  FacilityStateRecord& f = F();
  // Moving the cursor brings back the opening question, so a refusal about the previous row does
  // not linger.
  if (ListCursor(kListGroup, &f.cursor[1], 0, kBaseFacilityCount - 1, nullptr)) {
    SetMessage(0);
    f.windows[6].state = kWindowChanged;
  }
  const bool decide = IsDecidePressed() != 0;
  if (IsCancelPressed() || (decide && (f.step == 1 || f.step == 2)))
    return BackToMenu(0, 0, 2, 0, "149");
  // These two tests come before any choice is looked at: with nothing to build or nowhere to put
  // it, the screen can only be left.
  if (CountBuildableFacilities() == 0) {
    SetMessage(1);
    return kFacilityRun;
  }
  if (CountFreeRooms() <= 0) {
    SetMessage(2);
    return kFacilityRun;
  }
  const int32_t facility = f.cursor[1];
  if (!decide || !ValidFacility(facility)) return kFacilityRun;
  // The reason why the row is shown in the other colour comes first; only then is the building
  // price compared with the gold.
  if (!CanBuildFacility(facility)) {
    Refuse(3);
  } else if (BaseFacilityInfo[static_cast<size_t>(facility)].price[0] > GetMoney()) {
    Refuse(4);
  } else {
    return SwitchScreen(0, 0, 0, 6, 0, kBaseConfirmFacility, kYesNoGroup, f.cursor[3], "148");
  }
  return kFacilityRun;
}

int16_t RunChooseRoom() {
  FacilityStateRecord& f = F();
  if (ListCursor(kMapGroup, &f.cursor[2], 0, GetBaseStageRoomCount() - 1, nullptr)) {
    SetMessage(0);
    f.windows[4].state = kWindowChanged;
  }
  const int32_t room = f.cursor[2];
  // With the pointer off all rooms the cursor is -1, and the press is ignored.
  if (!IsDecidePressed() || !ValidRoom(room)) return kFacilityRun;
  if (Room(room).facility_id == -1)
    return SwitchScreen(0, 0, 0, 0, 1, kBaseConfirmRoom, kYesNoGroup, f.cursor[3], "148");
  Refuse(1);
  return kFacilityRun;
}

int16_t RunRaise() {
  FacilityStateRecord& f = F();
  f.windows[5].state = Repaint(
      ListCursor(kListGroup, &f.cursor[1], 0, GetBaseStageRoomCount() - 1, nullptr));
  const bool decide = IsDecidePressed() != 0;
  if (IsCancelPressed() || (decide && f.step == 4)) return BackToMenu(0, 2, 0, 0, "149");
  if (CountUsedRooms() == 0) {
    SetMessage(4);
    return kFacilityRun;
  }
  // On this screen cursor 1 is a room number, whereas on the facility list the same cursor is a
  // facility id.
  const int32_t room = f.cursor[1];
  if (!decide || !ValidRoom(room)) return kFacilityRun;
  const BaseRoomEntry& r = Room(room);
  // The order matters: GetRoomRaisePrice gives 0 for an empty room or one at the top level, which
  // would pass the gold test if that came first.
  if (r.facility_id == -1) {
    Refuse(1);
  } else if (r.level >= kBaseTopLevel) {
    Refuse(2);
  } else if (GetRoomRaisePrice(room) > GetMoney()) {
    Refuse(3);
  } else {
    return SwitchScreen(0, 0, 6, 0, 0, kBaseConfirmRaise, kYesNoGroup, f.cursor[3], "148");
  }
  return kFacilityRun;
}

int16_t RunDemolish() {
  FacilityStateRecord& f = F();
  // The room is picked on the map with cursor 2, as in RunChooseRoom, so each of the two screens
  // starts where the other left off.
  if (ListCursor(kMapGroup, &f.cursor[2], 0, GetBaseStageRoomCount() - 1, nullptr))
    f.windows[4].state = kWindowChanged;
  const bool decide = IsDecidePressed() != 0;
  if (IsCancelPressed() || (decide && f.step == 3)) return BackToMenu(1, 0, 0, 0, "149");
  // Without an occupied room message 3 stays up, and decide then leads back to the menu.
  if (CountUsedRooms() == 0) {
    SetMessage(3);
    return kFacilityRun;
  }
  const int32_t room = f.cursor[2];
  if (!decide || !ValidRoom(room)) return kFacilityRun;
  if (Room(room).facility_id == -1) {
    Refuse(1);
  } else if (GetMoney() >= kDemolishPrice) {
    return SwitchScreen(0, 0, 0, 0, 1, kBaseConfirmDemolish, kYesNoGroup, f.cursor[3], "148");
  } else {
    Refuse(2);
  }
  return kFacilityRun;
}

// The confirmations: yes does the change and returns to the menu, no steps back
// one screen.
int16_t RunConfirmation() {
  FacilityStateRecord& f = F();
  const YesNoAnswer answer = ReadYesNoPrompt(3);
  // Cursor 1 has two names because its meaning depends on the screen: the chosen facility when
  // building, the chosen room when raising.
  const int32_t facility = f.cursor[1], map_room = f.cursor[2], list_room = f.cursor[1];
  switch (f.screen) {
    // Saying yes here costs nothing yet; it leads on to the room choice, and the price is taken
    // when that room is confirmed.
    case kBaseConfirmFacility:
      if (answer == kAnswerBack)
        return SwitchScreen(0, 0, 0, 3, 0, kBaseChooseFacility, kListGroup, f.cursor[1], "149");
      if (answer == kAnswerYes)
        return SwitchScreen(0, 0, 0, 2, 0, kBaseChooseRoom, kMapGroup, f.cursor[2], "148");
      break;
    case kBaseConfirmRoom:
      if (answer == kAnswerBack)
        return SwitchScreen(0, 0, 0, 0, 2, kBaseChooseRoom, kMapGroup, f.cursor[2], "149");
      if (answer == kAnswerYes) {
        // SubtractMoney stands last in the condition, so gold is taken only for a valid choice,
        // and the room is filled only if the payment succeeded. The menu follows in either case.
        if (ValidFacility(facility) && ValidRoom(map_room) &&
            SubtractMoney(BaseFacilityInfo[static_cast<size_t>(facility)].price[0], 1))
          Room(map_room) = BaseRoomEntry{static_cast<int16_t>(facility), 1};
        return BackToMenu(0, 0, 0, 2, "148");
      }
      break;
    case kBaseConfirmRaise:
      if (answer == kAnswerBack)
        return SwitchScreen(0, 0, 3, 0, 0, kBaseRaise, kListGroup, f.cursor[1], "149");
      if (answer == kAnswerYes) {
        // The price is worked out before the level goes up: a room at level 1 pays the second
        // price and then becomes level 2.
        if (ValidRoom(list_room) && Room(list_room).facility_id != -1 &&
            Room(list_room).level < kBaseTopLevel && SubtractMoney(GetRoomRaisePrice(list_room), 1))
          ++Room(list_room).level;
        return BackToMenu(0, 2, 0, 0, "148");
      }
      break;
    case kBaseConfirmDemolish:
      if (answer == kAnswerBack)
        return SwitchScreen(0, 0, 0, 0, 2, kBaseDemolish, kMapGroup, f.cursor[2], "149");
      if (answer == kAnswerYes) {
        // The default entry has facility -1 and level 0, so the room counts as free again and the
        // facility can be built anew.
        if (ValidRoom(map_room) && SubtractMoney(kDemolishPrice, 1)) Room(map_room) = BaseRoomEntry{};
        return BackToMenu(0, 0, 2, 2, "148");
      }
      break;
    default:
      break;
  }
  return kFacilityRun;
}

std::string Message() {
  // The first index is the screen number and the second is the step set by SetMessage. Rows with
  // fewer than five texts end in null pointers, which come out as an empty message.
  static constexpr std::array<std::array<const char*, 5>, 10> kMessages = {{
      {"要做些什麼呢？"},
      {"增建需要<c3<d%d>Ｇ>\n要增建嗎？", "唔、已經不能再增建了。", "增建需要<c3<d%d>Ｇ>\n資金不夠了。"},
      {"要建造什麼設施？", "唔、現在無法建造這個設施。", "唔、現在沒有空房間了。",
       "這個設施現在無法建造。", "現在資金不夠建造這個設施。"},
      {"真的要建造這個設施嗎？"},
      {"要建造什麼房間的設施？", "這個部屋正在使用中。"},
      {"真的要選這個房間嗎？"},
      {"要提升什麼設施的等級呢？", "這個房間是空室。", "這個設施已經無法再提升等級了。",
       "現在資金不足以提升這個設施的等級。", "唔、現在沒有這個設施。"},
      {"要提升這個設施的等級嗎？"},
      {"要拆除什麼設施呢？", "這個房間是空室。", "現在資金不足以拆除這個設施。",
       "唔、現在沒有這個設施。"},
      {"拆除設施需要<c3<d10>Ｇ>\n要拆除這個設施嗎？"},
  }};
  const int32_t screen = F().screen;
  if (screen < 0 || screen >= static_cast<int32_t>(kMessages.size()) || F().step >= 5) return {};
  const char* text = kMessages[static_cast<size_t>(screen)][F().step];
  if (!text) return {};
  std::string big5 = ToBig5(text).bytes();
  // Only the extension texts hold this mark. The demolition text has its amount written in, so a
  // change of kDemolishPrice has to be made there too.
  const size_t at = big5.find("%d");
  if (at != std::string::npos) big5.replace(at, 2, std::to_string(GetStageExtendPrice()));
  return big5;
}

void DrawFacilityList() {
  for (int32_t id = 0; id < kBaseFacilityCount; ++id) {
    const BaseFacilityInfoRecord& info = BaseFacilityInfo[static_cast<size_t>(id)];
    // The colour tells whether the facility can be built, not whether the gold suffices; a lack of
    // gold shows only as a refusal.
    const int32_t colour = CanBuildFacility(id) ? 0 : 1;
    FacilityMessage(6, 0, id * 24 + 4, ToBig5(info.name), 0, colour);
    // Set again for each row, because the format carries the colour.
    SetNumberFormat(12, 8, 0, colour);
    DrawFacilityNumber(6, 190, id * 24 + 4, info.price[0], 1);
  }
}

void DrawRoomList() {
  // Lists only the rooms the stage offers, matching the range of the cursor in RunRaise.
  for (int32_t r = 0; r < GetBaseStageRoomCount(); ++r) {
    const BaseRoomEntry& room = Room(r);
    const int32_t y = r * 24 + 4;
    // An unknown facility id is shown as an empty room, since it has no row in the price table.
    if (room.facility_id == -1 || !ValidFacility(room.facility_id)) {
      FacilityMessage(5, 0, y, ToBig5("空室"), 0, 1);
      SetNumberFormat(12, 8, 0, 1);
      DrawFacilityNumber(5, 140, y, 0, -7);
      DrawFacilityNumber(5, 240, y, 0, -7);
      continue;
    }
    const int32_t price = GetRoomRaisePrice(r);
    // The level needs its own test: at the top level the price is 0, which never exceeds the gold
    // of a player who is not in debt.
    const int32_t colour = room.level >= kBaseTopLevel || price > GetMoney() ? 1 : 0;
    FacilityMessage(5, 0, y, ToBig5(BaseFacilityInfo[static_cast<size_t>(room.facility_id)].name),
                    0, colour);
    SetNumberFormat(12, 1, 0, colour);
    DrawFacilityNumber(5, 135, y, 0, -4);
    DrawFacilityNumber(5, 150, y, room.level, 0);
    SetNumberFormat(12, 8, 0, colour);
    if (room.level >= kBaseTopLevel)
      DrawFacilityNumber(5, 240, y, 0, -7);
    else
      DrawFacilityNumber(5, 190, y, price, 1);
  }
}

}  // namespace

void InitFacilityState(int32_t new_game) {
  // Entries of {0, 0} count as occupied, because only -1 marks an empty room.
  BaseRoom.fill(BaseRoomEntry{0, 0});
  BaseStage = 0;
  if (new_game == 0) return;
  BaseRoom[0] = BaseRoomEntry{0, 1};
  for (size_t i = 1; i < BaseRoom.size(); ++i) BaseRoom[i] = BaseRoomEntry{-1, 0};
  BaseStage = 1;
}

int32_t GetBaseStageRoomCount() { return StageInfo().usable_rooms; }

int32_t GetStageExtendPrice() { return StageInfo().extend_price; }

// Needs three things: a valid id, the required item in the bag if there is one, and no room that
// already holds the facility, since each can stand only once. Gold is left to the caller.
int32_t CanBuildFacility(int32_t facility) {
  if (!ValidFacility(facility)) return 0;
  const uint16_t item = BaseFacilityInfo[static_cast<size_t>(facility)].required_item;
  if (item != 0 && CountItemInBag(0, item) == 0) return 0;
  for (const BaseRoomEntry& room : BaseRoom)
    if (room.facility_id == facility) return 0;
  return 1;
}

int32_t CountBuildableFacilities() {
  int32_t n = 0;
  for (int32_t f = 0; f < kBaseFacilityCount; ++f) n += CanBuildFacility(f);
  return n;
}

int32_t CountUsedRooms() {
  int32_t n = 0;
  // Goes through all seven rooms, including those the stage does not offer yet.
  for (const BaseRoomEntry& room : BaseRoom) n += room.facility_id != -1;
  return n;
}

// Can be negative: seven zeroed entries at stage 0 give 3 - 7 = -4, which is why the caller tests
// for 0 or less.
int32_t CountFreeRooms() { return GetBaseStageRoomCount() - CountUsedRooms(); }

int32_t GetRoomRaisePrice(int32_t room) {
  if (!ValidRoom(room)) return 0;
  const BaseRoomEntry& r = Room(room);
  // The level is the index of the next price, so the top level must be stopped here or the read
  // would run past the three prices. A facility of row 3 at level 1 costs 10000 to raise.
  if (!ValidFacility(r.facility_id) || r.level < 0 || r.level >= kBaseTopLevel) return 0;
  return BaseFacilityInfo[static_cast<size_t>(r.facility_id)].price[static_cast<size_t>(r.level)];
}

int16_t UpdateBaseBuilding() {
  // The four confirmations share one handler, which looks at the screen number again.
  switch (F().screen) {
    case kBaseMenu:
      return RunMenu();
    case kBaseExtend:
      return RunExtend();
    case kBaseChooseFacility:
      return RunChooseFacility();
    case kBaseChooseRoom:
      return RunChooseRoom();
    case kBaseRaise:
      return RunRaise();
    case kBaseDemolish:
      return RunDemolish();
    case kBaseConfirmFacility:
    case kBaseConfirmRoom:
    case kBaseConfirmRaise:
    case kBaseConfirmDemolish:
      return RunConfirmation();
    default:
      return kFacilityRun;
  }
}

void DrawBaseBuilding() {
  FacilityStateRecord& f = F();
  if (!BeginFacilityDraw()) return;
  // The contents come from the second tick of the state on; until then the
  // windows keep their repaint requests.
  if (f.frames_in_state == 0) return;
  // These stay 0 on screens without a list cursor and when no row is chosen, so the border call
  // below receives an empty rectangle.
  int32_t x = 0, y = 0, w = 0, h = 0;
  switch (f.screen) {
    case kBaseMenu:
      DrawMenuRows({"加蓋新家", "建造設施", "提升設施等級", "拆除設施"});
      GetMenuCursorRect(3, 0, &x, 0, &y, 0, &w, 0, &h, 0);
      break;
    case kBaseChooseFacility:
      DrawFacilityList();
      // Under messages 1 and 2 nothing can be chosen, so no row is framed. The offset of 4 matches
      // the one used for the list's text.
      if (f.step != 1 && f.step != 2) GetMenuCursorRect(6, 1, &x, 0, &y, 4, &w, 0, &h, 0);
      break;
    case kBaseRaise:
      DrawRoomList();
      if (f.step != 4) GetMenuCursorRect(5, 1, &x, 0, &y, 4, &w, 0, &h, 0);
      break;
    default:
      break;
  }
  FacilityMessage(4, 0, 0, Big5View::FromBytes(Message()), 20, 0);
  DrawCursorBorder(x, y, w, h);
  FinishFacilityDraw();
}

// Redraws one room's piece of the map and its two plates at brightness m, where 64 is the normal
// level. The room under the cursor is brighter and pulses with the field tick.
void DrawRoomMark(uint16_t* screen, int32_t room, int32_t m) {
  if (!ValidRoom(room)) return;
  const FacilityStateRecord& f = F();
  int32_t p = m;
  if (room == f.cursor[2]) {
    p = 2 * m - PingPong(static_cast<int32_t>(FieldTickCount), 9) * m / 16;
    // For the plates 64 is turned into 128 below. A dimmed map can bring the pulse to exactly 64,
    // as with m 32 and a PingPong value of 0, and the plate would flash for that tick.
    if (p == 64) p = 65;
  }
  const auto [sx, sy] = kRoomSpots[static_cast<size_t>(room)];
  const BaseRoomEntry& r = Room(room);
  const ImageBuf& base = f.extra[0];
  if (!base.Empty()) {
    const bool built = r.facility_id != -1;
    // The source point is the spot less the map's corner, so the same pixels are laid over
    // themselves: room 0 reads from (184 - 70, 202 - 80) = (114, 122). Halving two of the three
    // colour levels tints an occupied room.
    DrawImage8ToScreenRgb(screen, sx, sy, &base, sx - kBaseMapX, sy - kBaseMapY, kRoomSpot, kRoomSpot,
                          0, 0, p, built ? p / 2 : p, built ? p / 2 : p, nullptr);
  }
  const ImageBuf& plates = f.extra[1];
  if (plates.Empty()) return;
  const int32_t level = p == 64 ? 128 : p;
  const auto [px, py] = kRoomPlates[static_cast<size_t>(room)];
  // The level picks the plate and the facility the name: facility 2 at level 1 takes the plate at
  // y 20 and the name at y 48. Row 0 is the name for an empty room.
  const int32_t plate_level = std::clamp<int32_t>(r.level, 0, kBaseTopLevel);
  const int32_t name_row = ValidFacility(r.facility_id) ? r.facility_id + 1 : 0;
  DrawImage8ToScreen(screen, px, py, &plates, 64, plate_level * 20, 80, 20, 0, 0, level, nullptr);
  DrawImage8ToScreen(screen, px + 18, py + 3, &plates, 0, name_row * 16, 64, 16, 0, 0, level, nullptr);
}

void DrawBaseRooms(uint16_t* screen, int32_t m) {
  // Repeats the room counts of BaseStageInfo, so the two have to be changed together.
  const int32_t rooms = BaseStage >= 3 ? 7 : BaseStage == 2 ? 5 : 3;
  for (int32_t i = 0; i < rooms; ++i) DrawRoomMark(screen, i, m);
  const ImageBuf& plates = F().extra[1];
  if (plates.Empty()) return;
  const int32_t level = m == 64 ? 128 : m;
  const std::array<std::pair<int16_t, int16_t>, 3> fixed = {{{86, 120}, {214, 96}, {294, 96}}};
  // Name rows 0 to 7 belong to the rooms, so the fixed plates start at 8.
  const std::array<int32_t, 3> rows = {8, 9, GameVariables[kTowerVariable] != 0 ? 10 : 11};
  for (size_t i = 0; i < fixed.size(); ++i) {
    DrawImage8ToScreen(screen, fixed[i].first, fixed[i].second, &plates, 64, 0, 80, 20, 0, 0, level,
                       nullptr);
    DrawImage8ToScreen(screen, fixed[i].first + 18, fixed[i].second + 3, &plates, 0, rows[i] * 16, 64,
                       16, 0, 0, level, nullptr);
  }
}

void DrawBaseMap(uint16_t* screen) {
  const FacilityStateRecord& f = F();
  const ImageBuf& base = f.extra[0];
  const FacilityWindow& w1 = f.windows[1];
  const FacilityWindow& w3 = f.windows[3];
  const FacilityWindow& w6 = f.windows[6];
  const FacilityWindow& w7 = f.windows[7];
  const auto picture = [&](int32_t see_through, int32_t brightness) {
    DrawFacilityImage(screen, base, kBaseMapX, kBaseMapY, 0, 0, kBaseMapW, kBaseMapH, see_through,
                      brightness, 4, 0);
  };
  // Window 7 darkens the map while it opens: counter 0 gives 128 and counter 8 gives 64. The room
  // marks get half of that, so their normal level is 64.
  const int32_t b = 128 - w7.open_counter * 8;
  switch (f.screen) {
    case kBaseMenu:
      // Back on the menu the map fades out. With window 7 closing, its counter falls from 8 to 0
      // and see-through rises from 0 to 32, where nothing is drawn; brightness 64 carries on from
      // the darkened map. With window 1 opening, the rising counter does the same at full
      // brightness.
      if (w7.state == kWindowClosing)
        picture((8 - w7.open_counter) * 4, 64);
      else if (w1.state == kWindowOpening)
        picture(w1.open_counter * 4, 128);
      break;
    case kBaseChooseRoom:
    case kBaseDemolish: {
      // The map fades in while the previous screen's window closes: window 6 after the facility
      // list, window 3 after the menu. Counter 8 hides it and counter 0 shows it solid. The marks
      // wait for the end of the fade, since they are drawn without blending.
      const FacilityWindow& timer = f.screen == kBaseChooseRoom ? w6 : w3;
      const bool closing = timer.state == kWindowClosing;
      picture(closing ? timer.open_counter * 4 : 0, b);
      if (!closing) DrawBaseRooms(screen, b / 2);
      break;
    }
    case kBaseConfirmRoom:
    case kBaseConfirmDemolish:
      picture(0, b);
      DrawBaseRooms(screen, b / 2);
      break;
    default:
      break;
  }
}
