// The map engine's view of the current tile map: the 8-bit wrap-around view buffer, full and
// edge redraws, walk scrolling, static and animated map objects, the overlay pieces that put
// objects in front of characters, cell queries and the falling-particle weather.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/display.h"

// The object animation set of the current map lives in this sprite-engine data slot.
constexpr int32_t kMapObjectAnimeSlot = 48;
// Animated object slot n is shown by sprite-animation instance 355 + n.
constexpr int32_t kMapAnimInstanceFirst = 355;
constexpr int32_t kMapAnimSlotCount = 64;
constexpr int32_t kMapAnimCellLimit = 256;
// Chest n, of the field's event chests or the dungeon floor's, is shown by sprite-animation
// instance 454 + n.
constexpr int32_t kChestInstanceFirst = 454;
// The view buffer: 38x30 cells of 16 pixels, the visible 36x28 plus a margin cell each side.
constexpr int32_t kViewBufferWidth = 608;
constexpr int32_t kViewBufferHeight = 480;
constexpr int32_t kViewColumns = 36;
constexpr int32_t kViewRows = 28;
// Overlay pieces are direct sprites 16384 + k showing user cells 5632 + k.
constexpr int32_t kOverlaySpriteFirst = 16384;
constexpr int32_t kOverlayCellFirst = 5632;
constexpr int32_t kOverlayLimit = 512;
// Overlay pieces sort above the characters they cover.
constexpr uint8_t kOverlayLayer = 1;

struct MapViewState {
  int32_t origin_x = 0;
  int32_t origin_y = 0;
  int32_t sub_x = 0;  // -15..15, the pixel phase of a walk scroll
  int32_t sub_y = 0;
  std::vector<uint8_t> buffer;  // 608x480 chip-sheet colour indices
  int32_t ring_x = 16;
  int32_t ring_y = 16;
  uint32_t scroll_dirs = 0;  // 1 right, 2 left, 4 down, 8 up
  uint32_t scroll_pending = 0;
  int32_t scroll_left_x = 0;
  int32_t scroll_left_y = 0;
  int32_t scroll_acc_x = 0;
  int32_t scroll_acc_y = 0;
  uint32_t edge_redraw = 0;
  int32_t view_width = 576;
  int32_t view_height = 448;
};
extern MapViewState MapView;

// The dungeon's grid of 4x4-cell blocks (MapWidth x MapHeight / 16 bytes).
extern std::vector<uint8_t> MapBlockGrid;

struct MapAnimSlotRecord {
  uint32_t used = 0;
  int32_t cell_x = 0;
  int32_t cell_y = 0;
  uint8_t anime = 0;
};
extern std::array<MapAnimSlotRecord, kMapAnimSlotCount> MapAnimSlot;
extern uint32_t OverlayCount;

struct WeatherParticle {
  uint32_t used = 0;
  uint32_t kind = 0;
  int16_t x = 0, y = 0;
  int16_t dx = 0, dy = 0;
  uint8_t age = 0;
};
struct WeatherStateRecord {
  uint32_t active = 0;
  uint32_t kind = 0;  // 1 rain, 2 snow, 3 rising particles
  int32_t count = 0;
  int32_t maximum = 256;
  int32_t drift = 0;
  int32_t frame = 0;  // 0-517
  int32_t sheet_width = 0;
  int32_t sheet_height = 0;
  std::vector<uint16_t> sheet;  // "grp005.bmp" in 16 bits, 0 transparent
  std::array<WeatherParticle, 256> particles{};
};
extern WeatherStateRecord WeatherState;

// 4096 x sin(2 pi i / 256), 320 entries; the cosine of step i is entry i + 64.
extern const std::array<int16_t, 320> SineTable;
// The (dx, dy) of each direction code: 0 down, 1 down-left ... 6 right, 7 down-right.
struct DirectionStep {
  int32_t dx, dy;
};
extern const std::array<DirectionStep, 8> DirectionTable;

// Allocates the zero-filled view buffer (and the block grid for the current map size).
void AllocMapViewBuffers();
void FreeMapViewBuffers();
// The view buffer zero-filled (made when missing).
void ClearMapViewBuffer();

void MapTileToScreen(int32_t cx, int32_t cy, int32_t* x, int32_t* y);
void ScreenToMapTile(int32_t x, int32_t y, int32_t* cx, int32_t* cy);
void RedrawMapView(int32_t x, int32_t y);
void CreateMapAnimObjects(int32_t x, int32_t y);
// Frees the animated objects' sprites and clears every slot.
void ReleaseMapAnimSlots();

void RequestMapScroll(int32_t dx, int32_t dy);
uint32_t IsMapScrolling();
void UpdateMapScroll();
void ScrollMapView(int32_t dx, int32_t dy);
void RedrawScrolledEdge(int32_t code);

void FreeOverlaySprites();
uint32_t AddForegroundOverlay(int32_t sprite, uint32_t count, int32_t cx, int32_t cy, int32_t px,
                              int32_t py);
uint32_t AddForegroundOverlayScaled(int32_t sprite, uint32_t count, int32_t cx, int32_t cy,
                                    int32_t px, int32_t py);
// The pieces of the animation instance's parts over the cell, while it is near the view.
bool InsideOverlayMargin(int32_t x, int32_t y);
uint32_t AddInstanceOverlays(int32_t instance, uint32_t count, int32_t cx, int32_t cy);

// Who adds foreground overlay pieces, in the order they are added: the chests and switches, the
// map's own animated objects, the members, the monsters, the magic cursor. Each adds its pieces
// and moves the running count on; the owners above the map engine register theirs at start-up (LinkSubsystems).
enum MapOverlaySource : int32_t {
  kOverlaysOfChestsAndSwitches = 0,
  kOverlaysOfMapAnims = 1,
  kOverlaysOfMembers = 2,
  kOverlaysOfMonsters = 3,
  kOverlaysOfMagicCursor = 4,
  kMapOverlaySourceCount = 5,
};
using MapOverlayAdder = void (*)(uint32_t* count);
void SetMapOverlaySource(MapOverlaySource source, MapOverlayAdder add);
// Frees the overlay sprites and asks every source in turn for this frame's pieces.
void UpdateForegroundOverlays();

// Cell queries; cells outside the current map read as 0.
uint8_t GetMapAttr(int32_t x, int32_t y);
uint8_t GetMapObstacleAttr(int32_t x, int32_t y);
int32_t TestMapAttrAll(uint32_t mask, int32_t x, int32_t y);
int32_t TestMapAttrAny(uint32_t mask, int32_t x, int32_t y);
uint16_t GetMapFlags(int32_t x, int32_t y);
int32_t TestMapFlagsAny(uint32_t mask, int32_t x, int32_t y);
int32_t TestMapFlagsAll(uint32_t mask, int32_t x, int32_t y);

// 0 stops; 1 rain, 2 snow, 3 rising particles.
void StartWeather(int32_t kind);
void StopWeather();
// The kind of the weather running (1-3), 0 when none.
int32_t GetWeatherKind();
void UpdateWeather();
void DrawWeather(Surface* surface);
// Loads the particle sheet "grp005.bmp" (keeps what was held when it is missing).
void LoadWeatherSheet();
