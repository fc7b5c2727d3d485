#include "world/world_services.h"

#include <cstring>

#include "engine/display.h"
#include "party/party_member.h"
#include "party/party_services.h"
#include "shell/settings.h"
#include "world/event_host.h"
#include "world/event_operations.h"
#include "world/field_walk.h"
#include "world/map_view.h"
#include "world/npc_animation.h"
#include "world/unit_movement.h"

ImageBuf WindowSheet;
uint32_t FieldSubMode = 0;

void InitMessageSystem() {}
void FreeMessageSystem() {}
int32_t FieldModeFrame() { return -1; }
int32_t UpdateWorldMap() { return -1; }

int32_t CurrentMapNo = 0;
int32_t FieldInputLock = 0;

namespace {
int32_t g_world_map_node = 0;
int32_t g_popup_open = 0;
int32_t g_message_window_open = 1;
int32_t g_field_tick_rate = 30;
}  // namespace

int32_t GetWorldMapNode() { return g_world_map_node; }
void SetWorldMapNode(int32_t node) { g_world_map_node = node; }

void SetCustomTextColor(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

int32_t FieldViewReleased = 0;
int32_t GetWeatherKind() { return WeatherState.active ? static_cast<int32_t>(WeatherState.kind) : 0; }
void OpenPopupBox(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                  const char*) {
  g_popup_open = 1;
}
int32_t IsPopupBoxOpen() { return g_popup_open; }
void HidePopupBox() { g_popup_open = 0; }
int32_t IsMessageWindowOpen() { return g_message_window_open; }
void SetMessageWindowOpenForTest(int32_t open) { g_message_window_open = open; }
void SetFieldTickRate(int32_t rate) { g_field_tick_rate = rate; }
int32_t GetFieldTickRate() { return g_field_tick_rate; }
uint32_t FieldTickCount = 0;
uint16_t FieldKeyColour() { return MakeColour16(255, 0, 255); }
void HandFieldMapToBattle() { SetFieldBattle(1); }
void TakeFieldMapBack() {}
void ResetPartyFieldUnits() { RegisterParty(); }

// ---- Least versions of neighbouring world pieces ----------------------------------------------
// Unit movement, field walking and NPC animations are declared in their own headers and get
// their real bodies when those pieces are built; these go then.

std::array<UnitMoveRecord, 72> UnitMove{};

namespace {
bool IsObject(int32_t object) { return object >= 0 && object < kPartyMemberCount; }
int32_t g_item_get_refused = 0;
}  // namespace

void StartUnitMove(int32_t record, int32_t x, int32_t y, int32_t z, int32_t kind, int32_t param,
                   int32_t speed, const char* script) {
  if (!IsObject(record)) return;
  UnitMoveRecord& u = UnitMove[static_cast<size_t>(record)];
  if (kind == 4 && (u.kind == 0 || u.kind == 1)) {
    u.saved_kind = u.kind;
    u.saved_speed = u.speed;
  }
  u.target_x = x;
  u.target_y = y;
  u.target_z = z;
  u.kind = static_cast<int16_t>(kind);
  u.param = static_cast<uint16_t>(param);
  if (kind != 8 && !(speed == 0 || speed == 1 || speed == 2 || speed == 4 || speed % 8 == 0))
    speed = 8;
  u.speed = static_cast<int16_t>(speed);
  if (script) {
    u.script.fill(0);
    std::strncpy(u.script.data(), script, u.script.size() - 1);
  }
  u.script_pos = u.step_count = u.progress = 0;
  u.work_a = u.work_b = u.work_c = 0;
}

void SetUnitRandomWalk(int32_t record, int32_t leg, int32_t pause, int32_t x0, int32_t y0,
                       int32_t x1, int32_t y1, int32_t speed) {
  if (!IsObject(record)) return;
  UnitMoveRecord& u = UnitMove[static_cast<size_t>(record)];
  u.kind = 1;
  u.leg_length = static_cast<uint16_t>(leg);
  u.pause = static_cast<uint16_t>(pause);
  u.area_x0 = x0 == -1 ? 0 : x0;
  u.area_y0 = y0 == -1 ? 0 : y0;
  u.area_x1 = x1 == -1 ? MapWidth * 2 : x1;
  u.area_y1 = y1 == -1 ? MapHeight * 2 : y1;
  u.speed = static_cast<int16_t>(speed == 1 || speed == 2 || speed == 4 || speed == 16 ? speed : 8);
  u.step_count = u.progress = 0;
  u.work_a = u.work_b = u.work_c = 0;
}

void SetUnitTurn(int32_t record, int32_t direction) {
  if (!IsObject(record)) return;
  UnitMove[static_cast<size_t>(record)].kind = 9;
  UnitMove[static_cast<size_t>(record)].turn_target = static_cast<int16_t>(direction);
}

void SetUnitFade(int32_t record, int32_t ticks, int32_t keep) {
  if (!IsObject(record)) return;
  UnitMoveRecord& u = UnitMove[static_cast<size_t>(record)];
  u.kind = 10;
  u.speed = static_cast<int16_t>(ticks);
  u.progress = static_cast<int16_t>(keep);
  u.step_count = 0;
}

bool IsUnitMoving(int32_t record) {
  if (!IsObject(record)) return false;
  const int16_t k = UnitMove[static_cast<size_t>(record)].kind;
  return !(k == 0 || k == 1 || k == 5);
}

void SuspendUnitMove(int32_t object) {
  if (!IsObject(object)) return;
  PartyMemberRecord& r = PartyMember[static_cast<size_t>(object)];
  UnitMoveRecord& u = UnitMove[static_cast<size_t>(object)];
  r.action = 0;
  u.saved_direction = r.direction;
  u.saved_kind = u.kind;
  u.saved_speed = u.speed;
  u.kind = 0;
}

void GetObjectPos(int32_t object, int32_t* x, int32_t* y, int32_t* z, int32_t* direction) {
  int32_t px = 0, py = 0, pz = 0, pd = 0;
  if (IsObject(object)) {
    const PartyMemberRecord& r = PartyMember[static_cast<size_t>(object)];
    px = r.x * 8 + r.fine_x;
    py = r.y * 8 + r.fine_y;
    pz = r.z;
    pd = r.direction;
  }
  if (x) *x = px;
  if (y) *y = py;
  if (z) *z = pz;
  if (direction) *direction = pd;
}

void SetObjectPos(int32_t object, int32_t x, int32_t y, int32_t z, int32_t direction) {
  if (!IsObject(object)) return;
  PartyMemberRecord& r = PartyMember[static_cast<size_t>(object)];
  r.x = static_cast<int16_t>(x / 8);
  r.fine_x = static_cast<int16_t>(x & 7);
  r.y = static_cast<int16_t>(y / 8);
  r.fine_y = static_cast<int16_t>(y & 7);
  r.z = static_cast<int16_t>(z);
  r.direction = static_cast<int16_t>(direction);
}

void StartCameraMove(int32_t x, int32_t y, int32_t z, int32_t mode, int32_t speed,
                     const char* path) {
  RecordEventCall(__func__, {x, y, z, mode, speed}, path);
}
int32_t IsCameraMoving() { return 0; }
void JumpLeaderToCamera() { RecordEventCall(__func__, {}); }

void StepInDirection(int32_t direction, int32_t* x, int32_t* y, int32_t n) {
  static constexpr int32_t kDx[8] = {0, -1, -1, -1, 0, 1, 1, 1};
  static constexpr int32_t kDy[8] = {1, 1, 0, -1, -1, -1, 0, 1};
  if (direction < 0 || direction > 7 || !x || !y) return;
  *x += kDx[direction] * n;
  *y += kDy[direction] * n;
}

int32_t ShowItemGetMessage(int32_t item, int32_t style) {
  RecordEventCall(__func__, {item, style});
  return item != 0 && !g_item_get_refused ? 1 : 0;
}
void ShowGoldGetMessage(int32_t amount, int32_t style) {
  RecordEventCall(__func__, {amount, style});
  AddMoney(amount, 0);
}
void ClosePopupBox() { RecordEventCall(__func__, {}); }
void SetItemGetRefusedForTest(int32_t refused) { g_item_get_refused = refused; }

void LoadNpcAnime(int32_t anime, int32_t number, int32_t letter, int32_t second, int32_t monster) {
  RecordEventCall(__func__, {anime, number, letter, second, monster});
}
void LoadEventAnime(int32_t anime, int32_t number) { RecordEventCall(__func__, {anime, number}); }
void UnloadNpcAnime(int32_t n, int32_t kind) { RecordEventCall(__func__, {n, kind}); }
void LoadFeelMarks() { RecordEventCall(__func__, {}); }
void ShowFeelMark(int32_t mark, int32_t object, int32_t dx, int32_t dy, int32_t animation,
                  int32_t flags) {
  RecordEventCall(__func__, {mark, object, dx, dy, animation, flags});
}
void StepFeelMark(int32_t mark) { RecordEventCall(__func__, {mark}); }
void TintAnimePalette(int32_t data_slot, int32_t level) {
  RecordEventCall(__func__, {data_slot, level});
}
