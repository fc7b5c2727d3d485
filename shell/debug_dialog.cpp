/*
 * Builds a dialog of start choices, fills it from a saved record or from built-in values, and on
 * GO turns the controls back into that record, sets the game's state from it and saves it. While
 * the dialog is up, the controls in g_dialog hold the choice; Go copies them into
 * DebugStartSettings. Clicks arrive through OfferEventToDebugDialog and end in DebugDialogCommand.
 * A start requested beforehand takes the same path without opening a window:
 * RunRequestedDebugStart fills the controls and calls Go itself.
 */
#include "shell/debug_dialog.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "core/byte_reader.h"
#include "core/game_files.h"
#include "core/game_state.h"
#include "core/state_registry.h"
#include "dungeon/field_battle.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "platform/files.h"
#include "platform/text.h"
#include "world/game_commands.h"
#include "world/game_variables.h"
#include "world/transfers.h"
#include "world/world_map.h"

DebugStartSettingsRecord DebugStartSettings{};
const void* DebugDialogWindow = nullptr;

namespace {

using platform::DialogControl;
using platform::DialogControlKind;
using Kind = DialogControlKind;

constexpr const char* kSettingsFile = "kx00.dbg";
// Indexed by character, 0 to 7. The last character's ids, 1029 here and 1030 for its level, do not
// follow on from the others, so a table is needed; the sortie boxes run on from 1031 to 1038 and
// are computed.
constexpr std::array<int32_t, 8> kJoinedBoxes = {1015, 1016, 1017, 1018, 1019, 1020, 1021, 1029};
constexpr std::array<int32_t, 8> kLevelEdits = {1022, 1023, 1024, 1025, 1026, 1027, 1028, 1030};
constexpr int32_t kFirstSortieBox = 1031;
constexpr int32_t kDialogX = 640;  // beside the 640-wide game window

// DebugDialogWindow and the opened window hold this object's address, so a new template is
// assigned into it rather than put in another object.
platform::DialogModel g_dialog;
// Go clears this but leaves DebugDialogWindow set, so the two do not mean the same: the pointer
// says a dialog was made, this says it takes clicks.
bool g_shown = false;

// The dialog's template: its controls at their places, in dialog units.
platform::DialogModel MakeDialogTemplate() {
  platform::DialogModel m;
  m.caption = "       ";
  m.width = 195;
  m.height = 251;
  auto add = [&](int32_t id, Kind kind, std::string label, int16_t x, int16_t y, int16_t w,
                 int16_t h) {
    DialogControl c;
    c.id = id;
    c.kind = kind;
    c.label = std::move(label);
    c.x = x;
    c.y = y;
    c.width = w;
    c.height = h;
    m.controls.push_back(std::move(c));
  };
  add(0, Kind::GroupBox, "起動設定", 4, 4, 184, 84);
  add(kDebugModeDungeon, Kind::RadioButton, "地下迷宮", 8, 12, 40, 16);
  add(kDebugModeStory, Kind::RadioButton, "劇情", 52, 12, 36, 16);
  add(kDebugModeWorldMap, Kind::RadioButton, "整體MAP", 92, 12, 40, 16);
  add(kDebugModeOpening, Kind::RadioButton, "序幕", 136, 12, 48, 16);
  add(0, Kind::CentredLabel, "劇情Ｎｏ", 8, 32, 40, 12);
  add(kDebugStoryNumber, Kind::Edit, "", 52, 32, 28, 12);
  add(0, Kind::CentredLabel, "進行 No", 84, 32, 40, 12);
  add(kDebugProgressNumber, Kind::Edit, "", 128, 32, 28, 12);
  add(0, Kind::CentredLabel, "Map No", 8, 48, 40, 12);
  add(kDebugMapNumber, Kind::Edit, "", 52, 48, 28, 12);
  add(0, Kind::CentredLabel, "深度(Lv)", 84, 48, 40, 12);
  add(kDebugDepth, Kind::Edit, "", 128, 48, 28, 12);
  add(0, Kind::CentredLabel, "開始座標 X", 8, 64, 40, 12);
  add(kDebugStartX, Kind::Edit, "", 52, 64, 28, 12);
  add(0, Kind::CentredLabel, "開始座標 Y", 84, 64, 40, 12);
  add(kDebugStartY, Kind::Edit, "", 128, 64, 28, 12);
  add(0, Kind::GroupBox, "Ｐａｒｔｙ設定", 4, 92, 184, 112);
  // Each character gets one row of three controls, 12 units below the last: the join boxes run
  // from y = 104 to y = 188.
  for (int16_t n = 0; n < 8; ++n) {
    // Each join box carries its character's name from the party data; a character the data
    // does not name is numbered.
    const std::string name = platform::ToUtf8(GetCharacterName(n), platform::TextEncoding::Big5);
    add(kJoinedBoxes[static_cast<size_t>(n)], Kind::CheckBox,
        name.empty() ? "隊員" + std::to_string(n + 1) : name, 8,
        static_cast<int16_t>(104 + 12 * n), 36, 10);
    add(kLevelEdits[static_cast<size_t>(n)], Kind::Edit, "", 44, static_cast<int16_t>(103 + 12 * n),
        24, 12);
    add(kFirstSortieBox + n, Kind::CheckBox, "Check10", 72, static_cast<int16_t>(104 + 12 * n), 8,
        12);
  }
  add(0, Kind::Label, "加入隊伍的旗標\n等級\n出擊旗標（最多３個）", 92, 108, 92, 28);
  add(kDebugBossBattleAbort, Kind::CheckBox, "頭目戰鬥中止", 8, 208, 76, 12);
  add(kDebugDungeonShortcut, Kind::CheckBox, "地下迷宮捷徑", 84, 208, 84, 12);
  add(kDebugGo, Kind::PushButton, "GO", 4, 232, 50, 14);
  return m;
}

DialogControl* Control(int32_t id) {
  // Labels and group boxes share id 0, so it names no single control. The id functions also return
  // 0 for a character out of range, which makes the helpers below do nothing.
  if (id == 0) return nullptr;
  for (auto& c : g_dialog.controls)
    if (c.id == id) return &c;
  return nullptr;
}

void Check(int32_t id, bool checked) {
  if (DialogControl* c = Control(id)) c->checked = checked;
}
bool Checked(int32_t id) {
  const DialogControl* c = Control(id);
  return c && c->checked;
}
void SetNumber(int32_t id, uint32_t value) {
  if (DialogControl* c = Control(id)) c->text = std::to_string(value);
}

// An edit's number as the dialog reads it: leading spaces skipped, then decimal digits up to
// the first other character; no digits, or a number past 32 bits, reads as 0.
uint32_t Number(int32_t id) {
  const DialogControl* c = Control(id);
  if (!c) return 0;
  size_t i = 0;
  while (i < c->text.size() && c->text[i] == ' ') ++i;
  uint64_t value = 0;
  bool digits = false;
  for (; i < c->text.size() && c->text[i] >= '0' && c->text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<uint64_t>(c->text[i] - '0');
    digits = true;
    // Tested at each digit, so the 64-bit value cannot overflow however long the text is:
    // 4294967295 is kept, 4294967296 reads as 0.
    if (value > UINT32_MAX) return 0;
  }
  return digits ? static_cast<uint32_t>(value) : 0;
}

// A start asked for before the program started, taken at the end of start-up.
std::optional<DebugStartSettingsRecord> g_requested_start;
// Its initialiser hands the dialog's variables to the state registry. It has to stay below them,
// since initialisers in one file run from top to bottom.
[[maybe_unused]] const bool kStateListed =
    ListProgramState(DebugDialogWindow, DebugStartSettings, g_requested_start, g_shown, g_dialog);

// The controls as a stored choice sets them.
void ShowStoredChoice(const DebugStartSettingsRecord& r) {
  DebugStartSettings = r;
  // A start mode the dialog does not know starts on the story map.
  int32_t mode = r.start_mode <= 3 ? static_cast<int32_t>(r.start_mode) : 1;
  // The mode buttons' ids follow one another in start_mode order. The other buttons are not
  // cleared here, so this expects a freshly made template.
  Check(kDebugModeDungeon + mode, true);
  SetNumber(kDebugStoryNumber, r.story_number);
  SetNumber(kDebugProgressNumber, r.progress_number);
  SetNumber(kDebugMapNumber, r.map_number);
  SetNumber(kDebugDepth, r.depth);
  SetNumber(kDebugStartX, r.start_x);
  SetNumber(kDebugStartY, r.start_y);
  for (int32_t n = 0; n < 8; ++n)
    Check(DebugJoinedBoxId(n), r.members[static_cast<size_t>(n)].joined != 0);
  // The record lists the members who go out, not a flag for each, so all boxes are cleared before
  // the listed ones are ticked.
  for (int32_t n = 0; n < 8; ++n) Check(DebugSortieBoxId(n), false);
  for (int32_t index : r.sortie)
    if (index >= 0 && index <= 7) Check(DebugSortieBoxId(index), true);  // others are ignored
  for (int32_t n = 0; n < 8; ++n)
    SetNumber(DebugLevelEditId(n), r.members[static_cast<size_t>(n)].level);
  // A click can no longer choose the world map, but a stored mode 2 has already ticked it above
  // and Go still follows that.
  if (DialogControl* world = Control(kDebugModeWorldMap)) world->enabled = false;
  Check(kDebugBossBattleAbort, r.boss_battle_abort != 0);
  Check(kDebugDungeonShortcut, r.dungeon_shortcut != 0);
}

// The dialog's first look: the stored choice, or the built-in one without a whole file.
void InitDialogControls() {
  std::array<uint8_t, kDebugStartSettingsBytes> bytes{};
  uint32_t read = ReadWholeFile(kSettingsFile, bytes, kDebugStartSettingsBytes);
  DebugStartSettingsRecord r{};
  // A short or undecodable file falls through to the built-in choice: story mode, story 1, and the
  // first character alone joined and in the sortie, with every level at 1.
  if (read == kDebugStartSettingsBytes && DecodeDebugStartSettings(bytes, &r)) {
    ShowStoredChoice(r);
    return;
  }
  Check(kDebugModeStory, true);
  SetNumber(kDebugStoryNumber, 1);
  for (int32_t id :
       {kDebugProgressNumber, kDebugMapNumber, kDebugStartX, kDebugStartY, kDebugDepth})
    SetNumber(id, 0);
  for (int32_t n = 0; n < 8; ++n) {
    Check(DebugJoinedBoxId(n), n == 0);
    Check(DebugSortieBoxId(n), n == 0);
    SetNumber(DebugLevelEditId(n), 1);
  }
  Check(kDebugBossBattleAbort, false);
  Check(kDebugDungeonShortcut, false);
}

// Members are added before the sortie is formed, because the sortie looks each one up by roster
// slot. An entry of -1 is an empty place.
void SetUpParty() {
  for (int32_t n = 0; n < 8; ++n) {
    const auto& m = DebugStartSettings.members[static_cast<size_t>(n)];
    if (m.joined) AddPartyMember(n, static_cast<int32_t>(m.level));
  }
  for (int32_t index : DebugStartSettings.sortie)
    if (index != -1) JoinFieldParty(FindRosterSlotOfMember(index));
}

void SetStoryVariables() {
  // Sets variables 50 to 79, both ends included. Only the dungeon and story starts call this.
  for (size_t i = 50; i <= 79; ++i) GameVariables[i] = 1;
  GameVariables[113] = 3;
}

// GO: the choice takes effect, is saved, and the dialog goes away.
void Go() {
  DebugStartSettingsRecord& r = DebugStartSettings;
  // The controls are read back even for a stored or requested start, so the record ends up holding
  // what the dialog can express. An edit without digits becomes 0.
  r.story_number = Number(kDebugStoryNumber);
  r.progress_number = Number(kDebugProgressNumber);
  r.map_number = Number(kDebugMapNumber);
  r.depth = Number(kDebugDepth);
  r.start_x = Number(kDebugStartX);
  r.start_y = Number(kDebugStartY);
  SetScriptGlobalStart(static_cast<int32_t>(r.story_number),
                       static_cast<int32_t>(r.progress_number));
  CopyEndingFlagToScript();
  for (int32_t n = 0; n < 8; ++n) {
    auto& m = r.members[static_cast<size_t>(n)];
    m.joined = Checked(DebugJoinedBoxId(n)) ? 1 : 0;
    m.level = Number(DebugLevelEditId(n));
  }
  // The switch is the reverse of the box: ticked gives 0 here and 1 in the record.
  BossBattleSwitch = Checked(kDebugBossBattleAbort) ? 0 : 1;
  r.boss_battle_abort = Checked(kDebugBossBattleAbort) ? 1 : 0;
  r.dungeon_shortcut = Checked(kDebugDungeonShortcut) ? 1 : 0;
  SetDungeonTestMode(static_cast<int32_t>(r.dungeon_shortcut));
  r.sortie.fill(-1);
  size_t taken = 0;
  // Takes ticked boxes in ascending order until the places run out: 0, 2, 5 and 7 ticked give 0,
  // 2, 5 and drop 7. Unused places stay -1, so a stored order of 5, 2 comes back as 2, 5.
  for (int32_t n = 0; n < 8 && taken < r.sortie.size(); ++n)
    if (Checked(DebugSortieBoxId(n))) r.sortie[taken++] = n;
  auto map = static_cast<int32_t>(r.map_number);
  auto depth = static_cast<int32_t>(r.depth);
  auto x = static_cast<int32_t>(r.start_x), y = static_cast<int32_t>(r.start_y);
  // Each branch sets the transfer, the next state and start_mode together; the transfer's first
  // argument equals the mode number.
  if (Checked(kDebugModeDungeon)) {
    SetTransfer(0, map, depth, x, y, 0);
    SetGameState(kStateDungeonPrepare);
    r.start_mode = 0;
    SetUpParty();
    SetStoryVariables();
  } else if (Checked(kDebugModeStory)) {
    SetTransfer(1, map, depth, x, y, 0);
    SetGameState(kStateFieldMapChange);
    r.start_mode = 1;
    SetUpParty();
    SetStoryVariables();
  } else if (Checked(kDebugModeWorldMap)) {
    // This start and the opening add no party members and leave the story variables alone.
    SetTransfer(2, map, depth, x, y, 0);
    SetWorldMapNode(map);
    SetGameState(kStateWorldMap);
    r.start_mode = 2;
  } else if (Checked(kDebugModeOpening)) {
    SetTransfer(3, map, depth, x, y, 0);
    SetGameState(kStateOpening);
    r.start_mode = 3;
  }
  // Encoded only now, because the branches above settle start_mode.
  auto bytes = EncodeDebugStartSettings(r);
  WriteWholeFile(kSettingsFile, bytes);  // a failed write is not reported; the start goes on
  g_shown = false;
  platform::CloseDialogWindow();
  platform::SetSystemCursorVisible(false);
}

}  // namespace

int32_t DebugJoinedBoxId(int32_t n) {
  return n >= 0 && n < 8 ? kJoinedBoxes[static_cast<size_t>(n)] : 0;
}
int32_t DebugLevelEditId(int32_t n) {
  return n >= 0 && n < 8 ? kLevelEdits[static_cast<size_t>(n)] : 0;
}
int32_t DebugSortieBoxId(int32_t n) { return n >= 0 && n < 8 ? kFirstSortieBox + n : 0; }

bool DecodeDebugStartSettings(std::span<const uint8_t> bytes, DebugStartSettingsRecord* out) {
  // Longer input is accepted and its tail ignored; on failure *out is left as it was.
  if (!out || bytes.size() < kDebugStartSettingsBytes) return false;
  std::array<uint32_t, 28> v{};
  ByteReader file(bytes);
  for (uint32_t& value : v) value = file.U32();
  DebugStartSettingsRecord r{};
  r.start_mode = v[0];
  r.story_number = v[1];
  r.progress_number = v[2];
  r.map_number = v[3];
  r.depth = v[4];
  r.start_x = v[5];
  r.start_y = v[6];
  // The eight joined and level pairs fill words 7 to 22: character 0 has 7 and 8, character 7 has
  // 21 and 22. The sortie follows in 23 to 25. EncodeDebugStartSettings must keep the same places.
  for (size_t n = 0; n < 8; ++n) r.members[n] = {v[7 + 2 * n], v[8 + 2 * n]};
  for (size_t i = 0; i < 3; ++i) r.sortie[i] = static_cast<int32_t>(v[23 + i]);
  r.boss_battle_abort = v[26];
  r.dungeon_shortcut = v[27];
  *out = r;
  return true;
}

std::array<uint8_t, kDebugStartSettingsBytes> EncodeDebugStartSettings(
    const DebugStartSettingsRecord& r) {
  std::array<uint32_t, 28> v{r.start_mode, r.story_number, r.progress_number, r.map_number,
                             r.depth,      r.start_x,      r.start_y};
  for (size_t n = 0; n < 8; ++n) {
    v[7 + 2 * n] = r.members[n].joined;
    v[8 + 2 * n] = r.members[n].level;
  }
  // An empty place, -1, is stored as 0xFFFFFFFF and turns back into -1 when decoded.
  for (size_t i = 0; i < 3; ++i) v[23 + i] = static_cast<uint32_t>(r.sortie[i]);
  v[26] = r.boss_battle_abort;
  v[27] = r.dungeon_shortcut;
  std::array<uint8_t, kDebugStartSettingsBytes> bytes{};
  for (size_t i = 0; i < v.size(); ++i)
    for (size_t b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<uint8_t>(v[i] >> (8 * b));
  return bytes;
}

void OpenDebugDialog() {
  g_dialog = MakeDialogTemplate();
  DebugDialogWindow = &g_dialog;
  // The controls are filled before the window opens, so it starts with the finished model.
  InitDialogControls();
  g_shown = true;
  platform::OpenDialogWindow(&g_dialog, kDialogX, 0);
  platform::SetSystemCursorVisible(true);
}

// Only remembers the record; a second request before the start replaces the first.
void RequestDebugStart(const DebugStartSettingsRecord& record) { g_requested_start = record; }

bool RequestDebugStartFile(const std::string& path) {
  const auto bytes = platform::ReadFilePrefix(path, kDebugStartSettingsBytes);
  DebugStartSettingsRecord record;
  // A file shorter than one record is refused here and leaves an earlier request in place.
  if (!bytes || !DecodeDebugStartSettings(*bytes, &record)) return false;
  RequestDebugStart(record);
  return true;
}

bool RunRequestedDebugStart() {
  if (!g_requested_start) return false;
  g_dialog = MakeDialogTemplate();
  DebugDialogWindow = &g_dialog;
  ShowStoredChoice(*g_requested_start);
  // Cleared before Go, so a request starts the game once and the next call returns false.
  g_requested_start.reset();
  g_shown = true;
  Go();
  return true;
}

bool OfferEventToDebugDialog(const platform::Event& event) {
  // Once a dialog has been made, its commands count as handled even after GO has hidden it;
  // DebugDialogCommand then ignores them.
  if (!DebugDialogWindow || event.kind != platform::EventKind::DialogCommand) return false;
  DebugDialogCommand(event.code);
  return true;
}

void DebugDialogCommand(int32_t id) {
  if (!g_shown) return;  // a hidden dialog takes no clicks
  DialogControl* c = Control(id);
  if (!c || !c->enabled) return;
  switch (c->kind) {
    case Kind::CheckBox:
      c->checked = !c->checked;
      break;
    case Kind::RadioButton:
      // Ticks the clicked button and clears the rest. The loop relies on the four mode ids being
      // consecutive, from dungeon to opening.
      for (int32_t other = kDebugModeDungeon; other <= kDebugModeOpening; ++other)
        Check(other, other == id);
      break;
    case Kind::PushButton:
      if (id == kDebugGo) Go();
      break;
    default:
      break;
  }
}

// The pointer reaches into g_dialog's control list and goes stale when the dialog is opened again,
// started from a request or reset.
const platform::DialogControl* FindDebugDialogControl(int32_t id) { return Control(id); }
bool IsDebugDialogChecked(int32_t id) { return Checked(id); }
bool IsDebugDialogEnabled(int32_t id) {
  const DialogControl* c = Control(id);
  return c && c->enabled;
}
std::string GetDebugDialogText(int32_t id) {
  const DialogControl* c = Control(id);
  return c ? c->text : std::string();
}
void SetDebugDialogText(int32_t id, std::string_view text) {
  if (DialogControl* c = Control(id)) c->text = std::string(text);
}
bool IsDebugDialogShown() { return g_shown; }

void ResetDebugDialog() {
  // The window was given the address of g_dialog, so it is closed before the model is emptied.
  platform::CloseDialogWindow();
  g_dialog = platform::DialogModel{};
  g_shown = false;
  DebugDialogWindow = nullptr;
  DebugStartSettings = DebugStartSettingsRecord{};
  // 1 is the value GO sets when the boss battle box is not ticked.
  BossBattleSwitch = 1;
  g_requested_start.reset();
}
