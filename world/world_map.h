// The world-map travel screen's places and state (frame state 5): the world picture with the
// party's marker on the current location and a choice list of the places connected to it. The
// screen's frame is modes/world_map_mode.
#pragma once

#include <array>
#include <cstdint>

#include "engine/display.h"
#include "engine/image_buf.h"

constexpr int32_t kWorldMapLocationCount = 32;
constexpr int32_t kWorldMapConnections = 8;
// The world picture and the view sit at the view origin.
constexpr int32_t kWorldMapOriginX = 32, kWorldMapOriginY = 16;
constexpr int32_t kWorldMapViewWidth = 576, kWorldMapViewHeight = 448;
// The walk from one place to the next takes progress 1..32.
constexpr int32_t kWorldMapWalkSteps = 32;

struct WorldMapLocation {
  uint32_t used;
  const char* name;  // the place name as UTF-8; the choice bar shows its Big5 form
  int16_t x, y;      // marker position relative to the view origin
  std::array<int8_t, kWorldMapConnections> connections;  // used entries first, then -1
  int16_t map;       // the place's field map
  int16_t arrival_x, arrival_y;
  uint8_t direction;
  uint8_t pad;
};
extern const std::array<WorldMapLocation, kWorldMapLocationCount> WorldMapLocations;

// The location record of n; a number outside the table gives an empty location (no
// connections, map 0 at (40, 40) facing up) so that nothing indexes past the table.
const WorldMapLocation& WorldMapLocationAt(int32_t n);

enum WorldMapSubState : uint32_t { kWorldMapLoad = 0, kWorldMapRun = 1, kWorldMapLeave = 2 };

struct WorldMapStateRecord {
  int16_t tick_period = 10;
  uint32_t back_surface_choice = 1;  // 1 the video-memory back surface, 2 the system one
  Surface* back_surface = nullptr;
  uint32_t frame_count = 0;
  uint32_t count_start = 0;
  uint32_t counting = 0;  // 1 once the counter start time is set
  uint32_t frame_rate = 0;
  uint32_t sub_state = kWorldMapLoad;
  int32_t brightness = 0;
  int32_t target_brightness = 0;
  int16_t current = 0;
  int16_t destination = 0;
  int16_t progress = 0;
  ImageBuf world_picture;   // "move00.bmp"
  ImageBuf second_picture;  // "move01.bmp", held with the world picture but not drawn
  uint32_t next_tick = 0;
  int32_t last_anime = 0;
  std::array<uint8_t, 12> function_keys_held{};  // F1-F12 at the last tick
};
extern WorldMapStateRecord WorldMapState;

int32_t GetWorldMapNode();
void SetWorldMapNode(int32_t node);

// Back to the state of a freshly started program (frees what the screen holds).
void ResetWorldMap();
