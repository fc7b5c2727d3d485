#include "world/world_services.h"

#include "world/map_view.h"

#include "engine/display.h"
#include "party/party_services.h"
#include "shell/settings.h"
#include "world/event_host.h"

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
