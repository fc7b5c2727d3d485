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
#include "world/world_services.h"

uint32_t TransferPending = 0;

namespace {

std::vector<EventCall> g_log;
std::map<std::string, int32_t, std::less<>> g_busy;
int32_t g_choice = 0;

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

#define RECORD(...) Record(__func__, {__VA_ARGS__})
#define RECORD_TEXT(text, ...) Record(__func__, {__VA_ARGS__}, text)

const std::vector<EventCall>& EventCallLog() { return g_log; }
void RecordEventCall(const char* name, std::initializer_list<int32_t> args, const char* text) {
  Record(name, args, text);
}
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
void SetChoiceResult(int32_t line) { g_choice = line; }

void ResetEventOperations() {
  g_log.clear();
  g_busy.clear();
  g_choice = 0;
  ResetUnitRegistry();
  ResetEventTriggers();
  TransferRequest = TransferRequestRecord{};
  TransferPending = 0;
  BossBattleSwitch = 1;
}

// The unit registry and unit commands are in world/unit_registry.cpp, the triggers in
// world/event_triggers.cpp.

// ---- Messages and choices --------------------------------------------------------------------

void ShowUnitMessage(int32_t unit, int32_t expression, int32_t curve, int32_t show, int32_t frame) {
  RECORD(unit, expression, curve, show, frame);
}
void ShowMessageAt(int32_t member, int32_t expression, int32_t curve, const char* name,
                   int32_t colour) {
  RECORD_TEXT(name, member, expression, curve, colour);
}
void SetMessageFrameCmd(int32_t frame) { RECORD(frame); }
void MoveMessageWindow(int32_t x, int32_t y) { RECORD(x, y); }
int32_t ShakeMessageWindowStep(int32_t direction) {
  RECORD(direction);
  return Busy(__func__) ? 1 : 0;
}
int32_t StepMessageFace(int32_t target) {
  RECORD(target);
  return Busy(__func__) ? 0 : 1;
}
void ShowMessageFace(int32_t face, int32_t expression) { RECORD(face, expression); }
void ChangeFace(int32_t unit, int32_t expression) { RECORD(unit, expression); }
void SetText(int32_t unit, const char* text) { RECORD_TEXT(text, unit); }
void AppendMessageText(const char* text) { RECORD_TEXT(text); }
void SetNoSpeakerCmd() { RECORD(); }
int32_t IsMessageWaiting() {
  RECORD();
  return Busy(__func__) ? 1 : 0;
}
void AddChoiceBar(const char* text) { RECORD_TEXT(text); }
int32_t ChoiceInput() {
  RECORD();
  return Busy(__func__) ? -1 : g_choice;
}

void MeasureTagText(const char* text, int32_t* widest, int32_t* lines) {
  // Characters per line, tags left out: a Big5 pair or a single byte is one character.
  int32_t w = 0, n = 1, line = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
  while (*p) {
    if (*p == '\n') {
      w = std::max(w, line);
      line = 0;
      ++n;
      ++p;
    } else if (*p == '<' && std::isalpha(p[1])) {
      p += 2;
    } else if (*p == '>') {
      ++p;
    } else if (*p >= 0x81 && p[1]) {
      ++line;
      p += 2;
    } else {
      ++line;
      ++p;
    }
  }
  w = std::max(w, line);
  RECORD_TEXT(text ? text : "", w, n);
  if (widest) *widest = w;
  if (lines) *lines = n;
}

// ---- Screen, tint, pictures ------------------------------------------------------------------

void ShakeScreenCmd(int32_t mode, int32_t wave, int32_t speed, int32_t percent) {
  RECORD(mode, wave, speed, percent);
}
void StartFieldTintFadeCmd(int32_t r, int32_t g, int32_t b, int32_t frames, int32_t flag) {
  RECORD(r & 255, g & 255, b & 255, frames & 255, flag);
}
int32_t IsFieldTintFadingCmd() {
  RECORD();
  return Busy(__func__) ? 1 : 0;
}
void SetFieldPaletteLevelCmd(int32_t level) { RECORD(level); }
void OpenEventPicturesCmd(int32_t full_screen) { RECORD(full_screen); }
void CloseEventPicturesCmd() { RECORD(); }
void SetEventPictureFullScreenCmd(int32_t full_screen) { RECORD(full_screen); }
void LoadEventPictureCmd(int32_t slot, int32_t number, int32_t letter) {
  RECORD(slot, number, letter);
}
void LoadEventPictureHiColourCmd(int32_t slot, int32_t number) { RECORD(slot, number); }
void MakeEventPictureWorkBufferCmd(int32_t slot) { RECORD(slot); }
void FreeEventPictureCmd(int32_t slot) { RECORD(slot); }
void FreeEventPictureHiColourCmd(int32_t slot) { RECORD(slot); }
void SetEventPictureLayerCmd(int32_t layer, int32_t slot, int32_t order, int32_t visible,
                             int32_t transparent) {
  RECORD(layer, slot, order, visible, transparent);
}
void SetEventPictureLayerHiColourCmd(int32_t layer, int32_t slot, int32_t order, int32_t visible) {
  RECORD(layer, slot, order, visible);
}
void SetEventColourLayerCmd(int32_t layer, int32_t order, int32_t visible, int32_t operation,
                            int32_t level, int32_t r, int32_t g, int32_t b) {
  RECORD(layer, order, visible, operation, level, r, g, b);
}
void ShowEventLayerCmd(int32_t layer, int32_t shown) { RECORD(layer, shown); }
void SetEventLayerBlendCmd(int32_t layer, int32_t order) { RECORD(layer, order); }
void SetEventLayerColourCmd(int32_t layer, int32_t operation, int32_t level, int32_t r, int32_t g,
                            int32_t b, int32_t fixed) {
  RECORD(layer, operation, level, r, g, b, fixed);
}
void SetEventLayerRectsCmd(int32_t layer, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                           int32_t sw, int32_t sh, int32_t dw, int32_t dh) {
  RECORD(layer, sx, sy, dx, dy, sw, sh, dw, dh);
}
int32_t EventPictureTransitionCmd(int32_t layer, int32_t slot, int32_t kind, int32_t speed) {
  RECORD(layer, slot, kind, speed);
  return Busy(__func__) ? 0 : 1;
}

// ---- Facilities and battles ------------------------------------------------------------------

int32_t RunFacilityCmd(int32_t kind, int32_t sub_kind) {
  RECORD(kind, sub_kind);
  return Busy(__func__) ? 0 : 1;
}
int32_t RunSlotMachineCmd(int32_t machine, int32_t bet) {
  RECORD(machine, bet);
  return Busy(__func__) ? 0 : 1;
}
int32_t NopCmd() {
  RECORD();
  return 0;
}
int32_t RunFieldBattle() {
  RECORD();
  return Busy(__func__) ? 0 : 1;
}
void SetupMonsterBetArena() { RECORD(); }
void ShowMonsterBetResult() { RECORD(); }

// ---- Transfers, sound, party, money ----------------------------------------------------------

void TransferToMoveScreen(int32_t location) {
  RECORD(location);
  TransferPending = 1;
}
void TransferToDungeon(int32_t dungeon, int32_t parameter1, int32_t parameter2) {
  RECORD(dungeon, parameter1, parameter2);
  TransferPending = 1;
}
void PlayBgmCmd(int32_t number, int32_t loop) { RECORD(number, loop); }
void StopBgmCmd() { RECORD(); }
void FadeBgmCmd(int32_t volume, int32_t frames) { RECORD(volume, frames); }
int32_t GetBgmFadeFramesCmd() {
  RECORD();
  return Busy(__func__) ? 1 : 0;
}
int32_t PlayVoiceCmd(const char* name) {
  RECORD_TEXT(name);
  return Busy(__func__) ? 1 : 0;
}
void ReleaseSoundChannel0Cmd() { RECORD(); }
int32_t PlaySoundOnChannelCmd(int32_t channel, const char* name, int32_t loop) {
  RECORD_TEXT(name, channel, loop);
  return channel;
}
void ReleaseSoundChannelCmd(int32_t channel) { RECORD(channel); }
void ReleaseAllSoundChannels() { RECORD(); }
void FadeSoundChannelCmd(int32_t channel, int32_t volume, int32_t frames) {
  RECORD(channel, volume, std::min(frames, 255));
}
int32_t GetSoundFadeFramesCmd(int32_t channel) {
  RECORD(channel);
  return Busy(__func__) ? 1 : 0;
}
void SetLifeBarVisibleCmd(int32_t flag) { RECORD(flag); }
void AddCharacterStat(int32_t member, int32_t value) { RECORD(member, value); }
void HealCharacter(int32_t member, int32_t hp, int32_t mp, int32_t cure) {
  RECORD(member, hp, mp, cure);
}
void SetPartyMember(int32_t member, int32_t level, int32_t join) { RECORD(member, level, join); }

void SetMoneyCmd(int32_t amount) {
  RECORD(amount);
  SetMoney(amount);
}
void AddMoneyCmd(int32_t amount) {
  RECORD(amount);
  if (amount >= 0)
    AddMoney(amount, 0);
  else
    SubtractMoney(static_cast<int32_t>(0u - static_cast<uint32_t>(amount)), 0);
}
int32_t GetMoneyCmd() { return GetMoney(); }
void AddItemCmd(int32_t item, int32_t count) { RECORD(item, count); }
int32_t CountItemAllCmd(int32_t item) {
  RECORD(item);
  return 0;
}
int32_t AskYesNo(int32_t kind, int32_t x, int32_t y, int32_t width, int32_t height, int32_t style,
                 const char* text) {
  RECORD_TEXT(text, kind, x, y, width, height, style);
  return Busy(__func__) ? 0 : 1;
}
void CloseYesNo() { RECORD(); }
void SetFieldEffect(int32_t n) { RECORD(n); }

void GoToEnding(int32_t flag) {
  RECORD(flag);
  StopAllEvents();
  ClearCameraMove();
  TransferPending = 1;
  SetPartyVisible(0);
  SetLifeBarVisibleCmd(0);
  SetTransfer(4, 0, 0, 0, 0, 0);
}

// ---- Field and map steps ---------------------------------------------------------------------

void ClearCameraMove() { RECORD(); }
void SetFieldCamera(int32_t x, int32_t y, int32_t z) { RECORD(x, y, z); }
void SetLeaderFacing(int32_t direction) { RECORD(direction); }
void UnloadFieldMap() { RECORD(); }
void LoadFieldMap(int32_t map) { RECORD(map); }
void LoadHomeBase() { RECORD(); }
void RedrawFieldView(int32_t flag) { RECORD(flag); }
void ReleaseFieldAnimes(int32_t flag) { RECORD(flag); }
void ReleasePartyAnimes(int32_t flag) { RECORD(flag); }
void ReloadFieldParty() { RECORD(); }
void ClearFeelMarkSprites() { RECORD(); }
void UnitMoveStep(int32_t object, int32_t state) { RECORD(object, state); }
void UpdateCameraMove() { RECORD(); }
void UpdatePlayerWalk() { RECORD(); }
void UpdatePartyFollow() { RECORD(); }
void ResumeUnitMove(int32_t object) { RECORD(object); }
void OverlayMapFile(const char* file, int32_t cell_x, int32_t cell_y) {
  RECORD_TEXT(file, cell_x, cell_y);
}
void FillCollisionRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value) {
  RECORD(x1, y1, x2, y2, value);
}
void SetFieldColorCycle(int32_t slot, int32_t first, int32_t count, int32_t delay, int32_t mode) {
  RECORD(slot, first, count, delay, mode);
}
void LoadParallaxBackground(int32_t picture, int32_t factor, int32_t tile) {
  RECORD(picture, factor, tile);
}
void SetFieldIris(int32_t radius) { RECORD(radius); }
