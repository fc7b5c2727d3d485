/*
 * Carries out the dialogue commands of scripts by steering the one shared message window. Opening
 * a message makes the window visible, picks its frame, sets the point it grows from, then the face
 * and last the speaker line, which rewinds the writer; text commands append after that line. The
 * script then polls IsMessageWaiting until the reader presses on. The yes/no box is polled in the
 * same way, with one flag remembering that its popup has already been opened.
 */
#include "world/message_commands.h"

#include <algorithm>

#include "core/debug_messages.h"
#include "core/game_observer.h"
#include "core/state_registry.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "world/field_objects.h"

namespace {

// Negative numbers count as the narrator too, so they do not reach the unit table.
bool IsNarrator(int32_t unit) { return unit >= kNarratorUnit || unit < 0; }

const UnitIdEntry* RegisteredUnit(int32_t unit, const char* operation) {
  if (unit >= 0 && unit < kUnitCount && UnitIdTable[static_cast<size_t>(unit)].used)
    return &UnitIdTable[static_cast<size_t>(unit)];
  DebugMessage("未登録IDを使用しました[%d](%s)", unit, operation);
  return nullptr;
}

// The screen position of a unit's object in 8-pixel units relative to the camera; false for a
// unit without an object (an event sprite, an empty party slot).
bool UnitCellOnScreen(int32_t unit, int32_t* x, int32_t* y) {
  // Without an object there is no position to ask for, and x and y stay unwritten.
  if (GetUnitObject(unit) < 0) return false;
  int32_t px = 0, py = 0;
  GetUnitPos(unit, &px, &py, nullptr, nullptr);
  int32_t cx = 0, cy = 0;
  GetCameraCell(&cx, &cy);
  *x = px / 8 - cx;
  *y = py / 8 - cy;
  return true;
}

// The name may fill its array with no terminator, so it is copied into a zeroed buffer one byte
// longer.
void NameLine(const UnitIdEntry& e) {
  char name[sizeof e.name + 1] = {};
  for (size_t i = 0; i < e.name.size(); ++i) name[i] = e.name[i];
  SetSpeakerMessage(Big5View::FromBytes(name), static_cast<int32_t>(e.name_colour));
}

}  // namespace

void ShowUnitMessage(int32_t unit, int32_t expression, int32_t curve, int32_t show, int32_t frame) {
  NotifyObserver("ShowUnitMessage", {unit, expression, curve, show, frame});
  ShowMessageWindow(show);
  if (!show) return;
  int32_t zx = 0, zy = 0;
  const UnitIdEntry* e = nullptr;
  if (!IsNarrator(unit)) {
    e = RegisteredUnit(unit, "ShowUnitMessage");
    int32_t cx = 0, cy = 0;
    if (!e || !UnitCellOnScreen(unit, &cx, &cy)) return;
    // With px 200 and camera cell 5 the unit is at 200 / 8 - 5 = 20, so the window grows from x =
    // 20 * 8 + 32 = 192. The narrator keeps the point 0, 0.
    zx = cx * 8 + 32;
    zy = cy * 8;
  }
  SetMessageFrameKind(frame);
  OpenMessageWindow(curve, zx, zy);
  ShowMessageFaceAtOnce();
  ShowMessageFace(e ? static_cast<int32_t>(e->face) : kNoFace, expression);
  if (e)
    NameLine(*e);
  else
    SetSpeakerMessage({}, 0);
}

void ShowMessageAt(int32_t member, int32_t expression, int32_t curve, Big5View name,
                   int32_t colour) {
  NotifyObserver("ShowMessageAt", {member, expression, curve, colour}, name.view());
  ShowMessageWindow(1);
  if (member == 255) member = std::max(FieldLeader(), 0);
  // Member 8 is looked up in the roster as character 0, yet its face is still requested as 8.
  const int32_t character = member == 8 ? 0 : member;
  // This point stays in force when the character has no roster entry or no field slot.
  int32_t zx = 320, zy = 400;
  const int32_t roster = FindRosterSlotOfMember(character);
  if (roster >= 0 && PartyRoster[static_cast<size_t>(roster)].field_slot >= 0) {
    const int32_t unit = kFirstPartyUnit + PartyRoster[static_cast<size_t>(roster)].field_slot;
    int32_t px = 0, py = 0, cx = 0, cy = 0;
    GetUnitPos(unit, &px, &py, nullptr, nullptr);
    GetCameraCell(&cx, &cy);
    zx = (px / 8 - cx) * 8;
    zy = (py / 8 - cy) * 8;
  }
  SetMessageFrameKind(1);
  OpenMessageWindow(curve, zx, zy);
  ShowMessageFaceAtOnce();
  ShowMessageFace(member, expression);
  SetSpeakerMessage(name, colour);
}

void ChangeFace(int32_t unit, int32_t expression) {
  NotifyObserver("ChangeFace", {unit, expression});
  if (IsNarrator(unit)) {
    ShowMessageFace(kNoFace, expression);
    return;
  }
  if (const UnitIdEntry* e = RegisteredUnit(unit, "ChangeFace"))
    ShowMessageFace(static_cast<int32_t>(e->face), expression);
}

// Setting the speaker line again drops the previous text, so the new text follows the name and not
// the old page. An unregistered unit leaves the window as it was.
void SetText(int32_t unit, Big5View text) {
  NotifyObserver("SetText", {unit}, text.view());
  if (IsNarrator(unit)) {
    SetSpeakerMessage({}, 0);
  } else {
    const UnitIdEntry* e = RegisteredUnit(unit, "SetText");
    if (!e) return;
    NameLine(*e);
  }
  AppendMessageText(text);
}

void SetNoSpeakerCmd() {
  SetSpeakerMessage({}, 0);
}

void SetMessageFrameCmd(int32_t frame) {
  // Frame 0 is painted from tiles; another number loads a picture, so 3 gives win03.bmp.
  SetMessageFrame(frame == 0 ? 1 : 0, frame);
}

int32_t IsMessageWaiting() {
  if (!IsMessageWindowIdle()) return 1;
  // Reached once the text is written out or the window is hidden. Button 1 is read with repeat,
  // unlike the other two.
  if (PadPressed.button[0] || PadPressed.button[2] || PadRepeat.button[1]) return 0;
  if (KeyModeInForce() == kKeyModeKeyMouse && (IsMouseButtonOnScreen(3) || IsMouseButtonOnScreen(0)))
    return 0;
  return 1;
}

void MoveMessageWindowCmd(int32_t x, int32_t y) { MoveMessageWindow(x, y); }
int32_t ShakeMessageWindowCmd(int32_t direction) { return ShakeMessageWindowStep(direction); }
int32_t StepMessageFaceCmd(int32_t target) { return StepMessageFace(target); }
int32_t ShowMessageFaceCmd(int32_t face, int32_t expression) {
  return ShowMessageFace(face, expression);
}
void AppendMessageTextCmd(Big5View text) { AppendMessageText(text); }
void AddChoiceCmd(Big5View text) { AddChoiceBar(text); }
int32_t ChoiceInputCmd() { return ChoiceInput(); }

// ---- The yes/no box --------------------------------------------------------------------------

namespace {
// Set from the first AskYesNo call until the box reports open.
bool g_yes_no_opening = false;
[[maybe_unused]] const bool kStateListed = ListGameState(g_yes_no_opening);
}  // namespace

void ResetYesNo() { g_yes_no_opening = false; }

int32_t AskYesNo(int32_t kind, int32_t x, int32_t y, int32_t width, int32_t height, int32_t style,
                 Big5View text) {
  NotifyObserver(__func__, {kind, x, y, width, height, style}, text.view());
  // Opening again on a later poll would restart the animation. With style 3 or effects skipped the
  // box is open at once, and the first call already returns 1.
  if (!g_yes_no_opening) {
    OpenPopupBox(kind, x, y, width, height, 320, 264, style, text);
    g_yes_no_opening = true;
  }
  if (!IsPopupBoxOpen()) return 0;
  g_yes_no_opening = false;
  return 1;
}

void CloseYesNo() {
  HidePopupBox();
}
