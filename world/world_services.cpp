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

// ---- Least versions of neighbouring world pieces ----------------------------------------------
// The camera moves and the item and gold popups get their real bodies when the field camera and
// the message window are built; these go then.

namespace {
int32_t g_item_get_refused = 0;
}  // namespace

void StartCameraMove(int32_t x, int32_t y, int32_t z, int32_t mode, int32_t speed,
                     const char* path) {
  RecordEventCall(__func__, {x, y, z, mode, speed}, path);
}
int32_t IsCameraMoving() { return 0; }
void JumpLeaderToCamera() { RecordEventCall(__func__, {}); }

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
