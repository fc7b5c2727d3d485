#include "world/world_services.h"

#include "engine/bmp_picture.h"
#include "engine/display.h"
#include "party/party_services.h"
#include "shell/settings.h"
#include "world/event_host.h"
#include "world/event_operations.h"
#include "world/map_view.h"

uint32_t FieldSubMode = 0;

int32_t FieldModeFrame() { return -1; }

int32_t CurrentMapNo = 0;
int32_t FieldInputLock = 0;

namespace {
int32_t g_field_tick_rate = 30;
}  // namespace

// The window sheet of the modes that draw windows (field mode, dungeon mode, the world map).
void LoadWindowSheet() { LoadImage8FromPac("grpdata.pac", "win.bmp", &WindowSheet); }
void FreeWindowSheet() { FreeImageBuf(&WindowSheet); }

int32_t FieldViewReleased = 0;
int32_t GetWeatherKind() { return WeatherState.active ? static_cast<int32_t>(WeatherState.kind) : 0; }
void SetFieldTickRate(int32_t rate) { g_field_tick_rate = rate; }
int32_t GetFieldTickRate() { return g_field_tick_rate; }
uint32_t FieldTickCount = 0;
uint16_t FieldKeyColour() { return MakeColour16(255, 0, 255); }
void HandFieldMapToBattle() { SetFieldBattle(1); }
void TakeFieldMapBack() {}

