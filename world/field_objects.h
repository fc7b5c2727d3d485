// The field's camera, its wrap-around background buffer and the scrolling that repaints only
// the row or column of cells coming into view, the map objects (animated decorations, doors and
// chests) shown as pooled sprites, and the occlusion sprites that put pieces of static
// decorations over the characters standing behind them.
#pragma once

#include <array>
#include <cstdint>


// The camera in 8-pixel units plus 0-7 extra pixels; z is kept for the scripts.
struct FieldCameraRecord {
  int32_t camX = 0, camY = 0;
  int32_t remX = 0, remY = 0;
  int32_t z = 0;
};
extern FieldCameraRecord FieldCamera;

struct RingPoint {
  int32_t x = 0, y = 0;
};
// Where the ring's first cell column and row lie (0-607, 0-479), and camera movement in pixels
// not yet turned into origin steps.
extern RingPoint RingOrigin;
extern RingPoint ScrollAccumulator;

// One map object: an animated decoration of the object layer (records 0-255), or a door or a
// chest (record 256 + number).
struct MapObjectRecord {
  uint16_t used = 0;
  uint16_t on_screen = 0;
  uint16_t x = 0, y = 0;   // map cell
  uint16_t set = 0;        // animation data slot: 48 the object set, 84 the chest set
  uint16_t pool_slot = 0;  // 0-63 while on screen; kMapObjectNoSprite when the pool was full
  uint16_t anime = 0;
  uint16_t mode = 0;  // instance flags: end mode in bits 0-1
};
static_assert(sizeof(MapObjectRecord) == 16);

constexpr int32_t kMapObjectCount = 288;
constexpr int32_t kAnimatedDecorationCount = 256;
constexpr int32_t kMapGimmickFirst = 256;
constexpr int32_t kMapGimmickCount = 32;
constexpr int32_t kMapObjectPoolFirst = 355;
constexpr int32_t kMapObjectPoolCount = 64;
constexpr uint16_t kMapObjectNoSprite = 0xFFFF;
constexpr int32_t kOcclusionSpriteMax = 512;

extern std::array<MapObjectRecord, kMapObjectCount> MapObject;

void SetFieldCamera(int32_t x_pixels, int32_t y_pixels, int32_t z);
void GetCameraCell(int32_t* x, int32_t* y);

void RedrawFieldView(int32_t rebuild_objects);
void ScrollFieldView();
// side 0 top row, 1 bottom row, 2 left column, 3 right column.
void DrawFieldTileStrip(int32_t cx, int32_t cy, int32_t column_offset, int32_t row_offset,
                        int32_t side);
void DrawFieldObjectStrip(int32_t cx, int32_t cy, int32_t first_column, int32_t first_row,
                          int32_t last_column, int32_t last_row, int32_t side);
void BlitFieldRing(int32_t clip_x, int32_t clip_y, int32_t clip_width, int32_t clip_height,
                   int32_t x, int32_t y, int32_t hot_x, int32_t hot_y, int32_t width,
                   int32_t height, int32_t source_x, int32_t source_y);

void AddMapObject(int32_t record, int32_t set, int32_t x, int32_t y, int32_t anime);
void AddMapGimmick(int32_t chest, int32_t set, int32_t x, int32_t y, int32_t anime);
void SetMapObjectMode(int32_t record, int32_t mode);
void SetMapGimmickAnim(int32_t chest, int32_t anime, int32_t mode);
void RestartMapObject(int32_t record);
void UpdateMapObjects();
int32_t FindFreeMapObjectSprite();

void RebuildOcclusionSprites(int32_t clear_only);
int32_t OcclusionSpriteCount();

// Camera, ring, records and occlusion count back to their start (start-up, tests).
void ResetFieldObjects();
