#include "world/world_services.h"

#include "core/settings.h"
#include "engine/bmp_picture.h"
#include "engine/display.h"
#include "world/event_host.h"
#include "world/event_operations.h"
#include "world/map_view.h"

int32_t CurrentMapNo = 0;

// The window sheet of the modes that draw windows (field mode, dungeon mode, the world map).
void LoadWindowSheet() { LoadImage8FromPac("grpdata.pac", "win.bmp", &WindowSheet); }
void FreeWindowSheet() { FreeImageBuf(&WindowSheet); }

int32_t GetWeatherKind() { return WeatherState.active ? static_cast<int32_t>(WeatherState.kind) : 0; }

