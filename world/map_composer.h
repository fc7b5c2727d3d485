// The map composer (view buffer through the tinted chip palette onto the screen, with the
// background picture of a field map used for a battle), the map tint, and the map engine's
// start, view opening, hand-back of the field graphics and release. What the dungeon keeps with
// the map (automap, chests, switches, the screen tint, the followers' places) is told of the
// view and the release through the listener it registers.
#pragma once

#include <array>
#include <cstdint>

#include "engine/display.h"
#include "engine/image_buf.h"

// The chip sheet (8-bit; its palette is the map palette), the object-set picture and the
// background picture (the last two only while a field map serves as the battle map).
extern ImageBuf MapChipSheet;
extern ImageBuf MapObjectPicture;
extern ImageBuf MapBackPicture;
// The chip palette untinted (overlay pieces) and tinted (the composer).
extern std::array<uint16_t, 256> MapChipPalette;
extern std::array<uint16_t, 256> MapTintedPalette;

struct MapTintRecord {
  uint8_t r = 128, g = 128, b = 128;
};
extern MapTintRecord MapTint;
// 1 normal, 3 a field map with a background picture.
extern uint32_t MapType;
extern uint16_t MapBackMode;
extern uint16_t MapBackChip;

// Told when a map view opens (after it is drawn), when the engine is freed (after its pictures
// and animated objects) and when the current tile map is unloaded.
struct MapEngineListener {
  void (*view_opened)() = nullptr;
  void (*engine_freed)() = nullptr;
  void (*map_unloaded)() = nullptr;
};
// One slot for each floor that keeps something with the map: the dungeon's.
constexpr int32_t kMapEngineListenerCount = 1;
constexpr int32_t kDungeonMapListener = 0;
void SetMapEngineListener(int32_t slot, MapEngineListener listener);
// Tells the listeners that the current tile map has been unloaded.
void NotifyMapUnloaded();

void InitMapEngine();
void FreeMapEngine();
void OpenMapView(int32_t x, int32_t y);
void ExportMapState(ImageBuf* chip_sheet, ImageBuf* object_picture, ImageBuf* back_picture,
                    int32_t* has_background, uint16_t* back_mode, uint16_t* back_chip);
void RedrawMapViewAt(int32_t x, int32_t y);
void SetMapViewSize(int32_t width, int32_t height);
void SetMapTintRaw(uint8_t r, uint8_t g, uint8_t b);
void SetMapTint(uint8_t r, uint8_t g, uint8_t b);
void GetMapTint(uint8_t* r, uint8_t* g, uint8_t* b);
void ApplyMapTint();
void ComposeMapView(Surface* surface);
// The same picture from the view buffer kept through the tinted palette as a 16-bit picture:
// only what changed since it was last shown goes through the palette again (the cells under
// the scrolled-in edges and the pieces drawn into the buffer, or the whole view on the frame
// after the tinted palette changed, which itself goes through the new palette directly).
void ComposeKeptMapView(Surface* surface);
// What changed in the view buffer, in buffer pixels, for the kept picture; the map view's
// drawing says so of every piece it draws.
void MarkMapViewChanged(const Rect& buffer_rect);
// The whole buffer changed (cleared, made anew).
void MarkMapViewChangedWhole();
// Releases the map pictures (the sheet, the object set and the background).
void FreeMapPictures();
