// The debug start dialog of a windowed start: where the game starts (dungeon, story map,
// world-map screen or opening), with which story numbers, map, position and party. The choice
// is kept in "kx00.dbg" (the settings folder) and offered again on the next windowed start.
// Its logic lives here, free of any drawing; platform/dialog_window.h shows the controls.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/dialog_window.h"
#include "platform/events.h"

// The 112 bytes of "kx00.dbg": 28 little-endian 32-bit values in this order.
struct DebugStartSettingsRecord {
  struct Member {
    uint32_t joined;  // 1 = the character joins the party
    uint32_t level;   // the level it joins at
  };
  uint32_t start_mode;  // 0 dungeon, 1 story map, 2 world-map screen, 3 opening
  uint32_t story_number;
  uint32_t progress_number;
  uint32_t map_number;
  uint32_t depth;
  uint32_t start_x;
  uint32_t start_y;
  std::array<Member, 8> members;
  std::array<int32_t, 3> sortie;  // character indexes sent onto the map, -1 for none
  uint32_t boss_battle_abort;
  uint32_t dungeon_shortcut;
};
static_assert(sizeof(DebugStartSettingsRecord) == 112);
constexpr size_t kDebugStartSettingsBytes = 112;

extern DebugStartSettingsRecord DebugStartSettings;
// The open dialog, null until OpenDebugDialog.
extern const void* DebugDialogWindow;

bool DecodeDebugStartSettings(std::span<const uint8_t> bytes, DebugStartSettingsRecord* out);
std::array<uint8_t, kDebugStartSettingsBytes> EncodeDebugStartSettings(
    const DebugStartSettingsRecord& record);

// Control ids of the dialog.
enum DebugDialogControlId : int32_t {
  kDebugGo = 1,
  kDebugStoryNumber = 1003,
  kDebugProgressNumber = 1004,
  kDebugMapNumber = 1005,
  kDebugStartX = 1006,
  kDebugStartY = 1007,
  kDebugModeDungeon = 1008,
  kDebugModeStory = 1009,
  kDebugModeWorldMap = 1010,
  kDebugModeOpening = 1011,
  kDebugDepth = 1012,
  kDebugBossBattleAbort = 1039,
  kDebugDungeonShortcut = 1041,
};
// The joined box, level edit and sortie box of character n (0-7).
int32_t DebugJoinedBoxId(int32_t n);
int32_t DebugLevelEditId(int32_t n);
int32_t DebugSortieBoxId(int32_t n);

// Opens the dialog (a windowed start's last start-up step): reads "kx00.dbg" into the
// controls and shows the dialog's window beside the game window where there is a desktop.
void OpenDebugDialog();
// A start chosen ahead (a headless run's --debug-start): at the end of start-up the dialog takes
// the record as it takes a stored "kx00.dbg" and GO is clicked at once, windowed or not.
void RequestDebugStart(const DebugStartSettingsRecord& record);
// The same from a file read as the dialog reads "kx00.dbg" (its first 112 bytes, a regular file
// only); false, with nothing requested, when the file gives no record.
bool RequestDebugStartFile(const std::string& path);
// Runs the requested start once; false when none was requested.
bool RunRequestedDebugStart();
// The message loop offers every event to the dialog first; true when the dialog took it.
bool OfferEventToDebugDialog(const platform::Event& event);
// What a click on a control does (Enter is a click on GO).
void DebugDialogCommand(int32_t id);

// The controls as they stand (tests, and the window that shows them).
const platform::DialogControl* FindDebugDialogControl(int32_t id);
bool IsDebugDialogChecked(int32_t id);
bool IsDebugDialogEnabled(int32_t id);
std::string GetDebugDialogText(int32_t id);
void SetDebugDialogText(int32_t id, std::string_view text);
bool IsDebugDialogShown();

// Forgets the dialog (a fresh program start).
void ResetDebugDialog();
