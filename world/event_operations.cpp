#include "world/event_operations.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/raster_rects.h"
#include "party/party_member.h"
#include "world/event_host.h"
#include "world/event_pictures.h"
#include "world/facility_battle_commands.h"
#include "world/field_walk.h"
#include "world/game_commands.h"
#include "world/npc_animation.h"
#include "world/transfers.h"
#include "world/unit_movement.h"
#include "world/world_services.h"


namespace {

std::vector<EventCall> g_log;
std::map<std::string, int32_t, std::less<>> g_busy;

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
  ResetUnitRegistry();
  ResetEventTriggers();
  ResetTransfers();
  ResetEventPictures();
  ResetScreenCommands();
  BossBattleSwitch = 1;
  ResetFieldMapState();
  ResetFieldObjects();
  ResetFieldWalk();
}

// The unit registry and unit commands are in world/unit_registry.cpp, the triggers in
// world/event_triggers.cpp.

// ---- Messages and choices --------------------------------------------------------------------
// In world/message_commands.cpp, world/message_window.cpp and world/choice_list.cpp.

// ---- Screen, tint, pictures ------------------------------------------------------------------

void ShakeScreenCmd(int32_t mode, int32_t wave, int32_t speed, int32_t percent) {
  RECORD(mode, wave, speed, percent);
  SetScreenShake(mode, wave, speed, percent);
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

void SetLeaderFacing(int32_t direction) {
  RECORD(direction);
  const FieldPartyEntry& leader = FieldParty[0];
  if (leader.used && leader.member < 8)
    PartyMember[leader.member].direction = static_cast<int16_t>(direction);
}
// Releasing, reloading and stepping the units and their animations are in
// world/npc_animation.cpp and world/unit_movement.cpp.
