#include "world/event_operations.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

#include "party/party_services.h"
#include "shell/debug_dialog.h"
#include "shell/utilities.h"
#include "world/event_host.h"
#include "world/event_pictures.h"
#include "world/facility_battle_commands.h"
#include "world/transfers.h"
#include "world/world_services.h"

std::array<UnitIdEntry, kUnitCount> UnitIdTable{};
std::array<uint8_t, kNpcSlotCount> NpcSlotUsed{};
std::array<uint8_t, kEventSpriteCount> EventSpriteUsed{};
std::array<EventAreaEntry, kEventAreaCount> EventArea{};

namespace {

std::vector<EventCall> g_log;
std::map<std::string, int32_t, std::less<>> g_busy;
int32_t g_party_visible = 1;
// Until units have positions of their own, a unit is where it was last put.
std::array<std::array<int32_t, 4>, kUnitCount> g_unit_places{};

void Record(const char* name, std::initializer_list<int32_t> args, const char* text = nullptr) {
  // A script stuck in a loop must not grow the record without end.
  if (g_log.size() >= 100000) g_log.erase(g_log.begin(), g_log.begin() + 50000);
  g_log.push_back(EventCall{name, std::vector<int32_t>(args), text ? text : ""});
}

// True while a busy run of the operation remains (and uses it up).
bool Busy(std::string_view name) {
  auto it = g_busy.find(name);
  if (it == g_busy.end() || it->second <= 0) return false;
  --it->second;
  return true;
}

bool IsUnit(int32_t unit) { return unit >= 0 && unit < kUnitCount; }

void CopyName(UnitIdEntry& e, const char* name) {
  e.name.fill(0);
  if (name) std::strncpy(e.name.data(), name, e.name.size() - 1);
}

// A free unit to register, or null (with the registry's own message).
UnitIdEntry* FreeUnit(int32_t unit) {
  if (!IsUnit(unit)) {
    DebugPrint("unit %d is outside the registry", unit);
    return nullptr;
  }
  if (UnitIdTable[unit].used) {
    DebugMessage(nullptr, "IDの多重登録は禁止、登録解除してください");
    return nullptr;
  }
  return &UnitIdTable[unit];
}

}  // namespace

void RecordEventCall(const char* name, std::initializer_list<int32_t> args, const char* text) {
  Record(name, args, text);
}

#define RECORD(...) Record(__func__, {__VA_ARGS__})
#define RECORD_TEXT(text, ...) Record(__func__, {__VA_ARGS__}, text)

const std::vector<EventCall>& EventCallLog() { return g_log; }
void ClearEventCallLog() { g_log.clear(); }

const EventCall* FindLastEventCall(std::string_view name) {
  for (auto it = g_log.rbegin(); it != g_log.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

int32_t CountEventCalls(std::string_view name) {
  return static_cast<int32_t>(
      std::count_if(g_log.begin(), g_log.end(), [&](const EventCall& c) { return c.name == name; }));
}

void SetEventOperationBusy(std::string_view name, int32_t runs) {
  g_busy[std::string(name)] = runs;
}

void ResetEventOperations() {
  g_log.clear();
  g_busy.clear();
  g_party_visible = 1;
  UnitIdTable.fill(UnitIdEntry{});
  NpcSlotUsed.fill(0);
  EventSpriteUsed.fill(0);
  EventArea.fill(EventAreaEntry{});
  ResetTransfers();
  ResetEventPictures();
  ResetScreenCommands();
  BossBattleSwitch = 1;
  g_unit_places = {};
  ResetFieldMapState();
  ResetFieldObjects();
}

// ---- Unit registry ---------------------------------------------------------------------------

void RegisterPc(int32_t unit, int32_t field_slot, int32_t face, const char* name, int32_t colour) {
  RECORD_TEXT(name, unit, field_slot, face, colour);
  UnitIdEntry* e = FreeUnit(unit);
  if (!e) return;
  CopyName(*e, name);
  e->name_colour = static_cast<uint32_t>(colour);
  e->face = static_cast<uint32_t>(face);
  e->slot = static_cast<uint32_t>(field_slot);
  e->kind = kUnitKindParty;
  e->used = 1;
}

static void RegisterNpcEntry(int32_t unit, uint32_t face, const char* name, int32_t colour,
                             bool keep_name) {
  UnitIdEntry* e = FreeUnit(unit);
  if (!e) return;
  auto free_slot = std::find(NpcSlotUsed.begin(), NpcSlotUsed.end(), 0);
  if (free_slot == NpcSlotUsed.end()) {
    DebugMessage(nullptr, "Npcの登録は６４人まで");
    return;
  }
  *free_slot = 1;
  if (!keep_name) {
    CopyName(*e, name);
    e->name_colour = static_cast<uint32_t>(colour);
  }
  e->face = face;
  e->slot = static_cast<uint32_t>(free_slot - NpcSlotUsed.begin());
  e->kind = kUnitKindNpc;
  e->used = 1;
}

void RegisterNpc(int32_t unit, int32_t animation, int32_t face, const char* name, int32_t colour) {
  RECORD_TEXT(name, unit, animation, face, colour);
  RegisterNpcEntry(unit, static_cast<uint32_t>(face), name, colour, false);
}

void RegisterNpcMonster(int32_t unit, int32_t kind_slot, int32_t level) {
  RECORD(unit, kind_slot, level);
  RegisterNpcEntry(unit, 256, nullptr, 0, true);
}

void RegisterEventSprite(int32_t unit, int32_t animation) {
  RECORD(unit, animation);
  UnitIdEntry* e = FreeUnit(unit);
  if (!e) return;
  auto free_slot = std::find(EventSpriteUsed.begin(), EventSpriteUsed.end(), 0);
  if (free_slot == EventSpriteUsed.end()) {
    DebugMessage(nullptr, "Eventの登録は３２個まで");
    return;
  }
  *free_slot = 1;
  e->face = 256;
  e->slot = static_cast<uint32_t>(free_slot - EventSpriteUsed.begin());
  e->kind = kUnitKindEventSprite;
  e->used = 1;
}

static void ReleaseEntry(UnitIdEntry& e) {
  if (e.kind == kUnitKindNpc && e.slot < NpcSlotUsed.size()) NpcSlotUsed[e.slot] = 0;
  if (e.kind == kUnitKindEventSprite && e.slot < EventSpriteUsed.size())
    EventSpriteUsed[e.slot] = 0;
  e.used = 0;
  e.face = 0;
  e.slot = 0;
  e.kind = 0;
}

void UnregisterUnit(int32_t unit) {
  RECORD(unit);
  if (!IsUnit(unit) || !UnitIdTable[unit].used) return;
  ReleaseEntry(UnitIdTable[unit]);
}

void UnregisterEventSprite(int32_t unit) {
  RECORD(unit);
  if (!IsUnit(unit) || !UnitIdTable[unit].used) return;
  ReleaseEntry(UnitIdTable[unit]);
}

int32_t IsUnitRegistered(int32_t unit) {
  return IsUnit(unit) ? static_cast<int32_t>(UnitIdTable[unit].used) : 0;
}

void ClearUnitRegistry() {
  RECORD();
  for (auto& e : UnitIdTable) e = UnitIdEntry{};
  NpcSlotUsed.fill(0);
  EventSpriteUsed.fill(0);
}

void ClearNpcAndEventSpriteFlags() {
  RECORD();
  NpcSlotUsed.fill(0);
  EventSpriteUsed.fill(0);
}

void SetMapCenter(int32_t unit) { RECORD(unit); }
void SetFieldCameraCmd(int32_t x, int32_t y, int32_t z) { RECORD(x, y, z); }
void StartCameraMoveCmd(int32_t x, int32_t y, int32_t z, int32_t mode, int32_t speed,
                        const char* path) {
  RECORD_TEXT(path, x, y, z, mode, speed);
}
int32_t IsCameraMovingCmd() {
  RECORD();
  return Busy(__func__) ? 1 : 0;
}
void ReloadPartySprites(int32_t flag) { RECORD(flag); }
void LoadUnitAnime(int32_t target, int32_t kind, int32_t number, int32_t letter) {
  RECORD(target, kind, number, letter);
}
void LoadMonsterKinds(int32_t k0, int32_t k1, int32_t k2, int32_t k3, int32_t k4) {
  RECORD(k0, k1, k2, k3, k4);
}
void UnloadNpcAnimeCmd(int32_t target, int32_t kind) { RECORD(target, kind); }
void LoadFeelMarksCmd() { RECORD(); }
void ClearFeelMarksCmd() { RECORD(); }
void SetFeel(int32_t mark, int32_t unit, int32_t dx, int32_t dy, int32_t animation, int32_t mode) {
  RECORD(mark, unit, dx, dy, animation, mode);
}
void AdvanceFeelCmd(int32_t mark) { RECORD(mark); }
void SetUnitEx(int32_t unit, int32_t direction) { RECORD(unit, direction); }
void ResetUnitEx(int32_t unit, int32_t direction) { RECORD(unit, direction); }
void SetAnimeNo(int32_t unit, int32_t number) { RECORD(unit, number); }
void SetAnimeMode(int32_t unit, int32_t mode) { RECORD(unit, mode); }
void SetAnimePri(int32_t unit, int32_t priority) { RECORD(unit, priority); }
int32_t WaitAnime(int32_t unit) {
  RECORD(unit);
  return Busy(__func__) ? 1 : 0;
}
void SetAnimeDisp(int32_t unit, int32_t shown) { RECORD(unit, shown); }
void SetPartyVisible(int32_t shown) {
  RECORD(shown);
  g_party_visible = shown;
}
int32_t GetPartyVisible() { return g_party_visible; }
void SetAnimeShadow(int32_t unit, int32_t on) { RECORD(unit, on); }

void GetUnitPos(int32_t unit, int32_t* x, int32_t* y, int32_t* z, int32_t* direction) {
  RECORD(unit);
  std::array<int32_t, 4> place{};
  if (IsUnit(unit)) place = g_unit_places[unit];
  if (x) *x = place[0];
  if (y) *y = place[1];
  if (z) *z = place[2];
  if (direction) *direction = place[3];
}

void SetUnitPos(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t direction) {
  RECORD(unit, x, y, z, direction);
  if (IsUnit(unit)) g_unit_places[unit] = {x, y, z, direction};
}
void SetNpcNoTurn(int32_t unit, int32_t flag) { RECORD(unit, flag); }
void SetUnitPose(int32_t unit, int32_t pose) { RECORD(unit, pose); }
void SetUnitDir(int32_t unit, int32_t direction) { RECORD(unit, direction); }
void SetUnitDel(int32_t unit, int32_t ticks, int32_t keep) { RECORD(unit, ticks, keep); }
void SetUnitMove(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t kind, int32_t speed,
                 char* script) {
  if (script)
    for (char* p = script; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  RECORD_TEXT(script, unit, x, y, z, kind, speed);
}
void SetUnitJump(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t parameter, int32_t speed) {
  RECORD(unit, x, y, z, parameter, speed);
}
void SetUnitRandom(int32_t unit, int32_t leg, int32_t pause, int32_t x1, int32_t y1, int32_t x2,
                   int32_t y2, int32_t speed) {
  RECORD(unit, leg, pause, x1, y1, x2, y2, speed);
}
int32_t WaitUnitMove(int32_t unit) {
  RECORD(unit);
  return Busy(__func__) ? 1 : 0;
}
void RefreshFieldView() { RECORD(); }
void JumpViewTo(int32_t x, int32_t y, int32_t z, int32_t direction) { RECORD(x, y, z, direction); }
void SetName(int32_t unit, const char* name, int32_t colour) {
  RECORD_TEXT(name, unit, colour);
  if (!IsUnit(unit)) return;
  CopyName(UnitIdTable[unit], name);
  if (colour != 255) UnitIdTable[unit].name_colour = static_cast<uint32_t>(colour);
}
void TintUnitAnime(int32_t number, int32_t which, int32_t operation) {
  RECORD(number, which, operation);
}

// ---- Triggers --------------------------------------------------------------------------------

void SetEventArea(int32_t area, int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2,
                  int32_t z2, int32_t label, int32_t kind) {
  RECORD(area, x1, y1, z1, x2, y2, z2, label, kind);
  if (area < 0 || area >= kEventAreaCount) {
    DebugPrint("event area %d does not exist", area);
    return;
  }
  auto times16 = [](int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) * 16u); };
  EventArea[area] = EventAreaEntry{x1, y1, times16(z1), x2 | 1, y2 | 1, times16(z2), label,
                                   kind == 0 ? 1 : kind};
  if (kind == 4) FillCollisionRect(x1, y1, x2, y2, -1);
}

void ClearEventArea(int32_t area) {
  RECORD(area);
  if (area < 0 || area >= kEventAreaCount) return;
  EventAreaEntry& e = EventArea[area];
  if (e.kind == 4) FillCollisionRect(e.x1, e.y1, e.x2, e.y2, 0);
  e.kind = 0;
}

void SetNpcTalkBox(int32_t unit, int32_t label, int32_t explicit_box, int32_t width, int32_t depth) {
  RECORD(unit, label, explicit_box, width, depth);
}
void ClearNpcTalkBox(int32_t unit) { RECORD(unit); }
void SetMapExit(int32_t exit, int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2,
                int32_t z2, int32_t dx, int32_t dy, int32_t dz, int32_t trigger, int32_t label,
                int32_t sound) {
  RECORD(exit, x1, y1, z1, x2, y2, z2, dx, dy, dz, trigger, label, sound);
}
void SetDoor(int32_t door, int32_t x, int32_t y, int32_t z, int32_t dx, int32_t dy, int32_t dz,
             int32_t animation, int32_t label, int32_t opens, int32_t sound) {
  RECORD(door, x, y, z, dx, dy, dz, animation, label, opens, sound);
}
void OpenDoorCmd(int32_t door) { RECORD(door); }
void CloseDoorCmd(int32_t door) { RECORD(door); }
void SetChest(int32_t flag, int32_t x, int32_t y, int32_t z, int32_t item, int32_t gold) {
  RECORD(flag, x, y, z, item, gold);
}
void ClearEventTables() {
  RECORD();
  EventArea.fill(EventAreaEntry{});
  NpcSlotUsed.fill(0);
}
int32_t RunDoorSequence() {
  RECORD();
  return 0;
}
int32_t RunChestSequence() {
  RECORD();
  return 0;
}

// ---- Messages and choices --------------------------------------------------------------------
// In world/message_commands.cpp, world/message_window.cpp and world/choice_list.cpp.

// ---- Screen, tint, pictures ------------------------------------------------------------------

void ShakeScreenCmd(int32_t mode, int32_t wave, int32_t speed, int32_t percent) {
  RECORD(mode, wave, speed, percent);
}
void StartFieldTintFadeCmd(int32_t r, int32_t g, int32_t b, int32_t frames, int32_t flag) {
  RECORD(r & 255, g & 255, b & 255, frames & 255, flag);
  StartFieldTintFade(r & 255, g & 255, b & 255, frames & 255, flag);
}
int32_t IsFieldTintFadingCmd() {
  RECORD();
  return Busy(__func__) ? 1 : IsFieldTintFading();
}
void SetFieldPaletteLevelCmd(int32_t level) {
  RECORD(level);
  SetFieldPaletteLevel(level);
}

// ---- Field and map steps ---------------------------------------------------------------------

void ClearCameraMove() { RECORD(); }
void SetLeaderFacing(int32_t direction) { RECORD(direction); }
void ReleaseFieldAnimes(int32_t flag) { RECORD(flag); }
void ReleasePartyAnimes(int32_t flag) { RECORD(flag); }
void ReloadFieldParty() { RECORD(); }
void ClearFeelMarkSprites() { RECORD(); }
void UnitMoveStep(int32_t object, int32_t state) { RECORD(object, state); }
void UpdateCameraMove() { RECORD(); }
void UpdatePlayerWalk() { RECORD(); }
void UpdatePartyFollow() { RECORD(); }
void ResumeUnitMove(int32_t object) { RECORD(object); }
