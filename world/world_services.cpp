#include "world/world_services.h"

#include "engine/display.h"
#include "party/party_services.h"
#include "shell/settings.h"
#include "world/event_host.h"
#include "world/event_operations.h"
#include "world/map_view.h"

int32_t UpdateWorldMap() { return -1; }

int32_t CurrentMapNo = 0;

namespace {
int32_t g_world_map_node = 0;
}  // namespace

int32_t GetWorldMapNode() { return g_world_map_node; }
void SetWorldMapNode(int32_t node) { g_world_map_node = node; }

int32_t GetWeatherKind() { return WeatherState.active ? static_cast<int32_t>(WeatherState.kind) : 0; }

// ---- Least versions of neighbouring world pieces ----------------------------------------------
// The camera moves get their real bodies when the field camera is built; these go then.

void StartCameraMove(int32_t x, int32_t y, int32_t z, int32_t mode, int32_t speed,
                     const char* path) {
  RecordEventCall(__func__, {x, y, z, mode, speed}, path);
}
int32_t IsCameraMoving() { return 0; }
void JumpLeaderToCamera() { RecordEventCall(__func__, {}); }
