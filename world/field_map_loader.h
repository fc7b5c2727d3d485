// Field mode's own copy of the current map: loading a field map from its map file, laying
// further map files over it, assembling the home base from its room maps, the tileset, the
// object set and the parallax background, unloading all of it, and the field's colour balance
// with its fade.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/image_buf.h"

// The four cell layers of the current field map, MapWidth x MapHeight cells row by row. Each
// is empty while no map is loaded (a failed load leaves them empty while MapWidth and
// MapHeight keep the previous map's size: test FieldMapLoaded() before reading a cell).
struct FieldMapRecord {
  std::vector<uint16_t> tiles;     // layer 1: tileset tile of each cell
  std::vector<uint16_t> objects;   // layer 2: static map object part + 1, 0 for none
  std::vector<uint8_t> collision;  // layer 3: height-band wall bits
  std::vector<uint16_t> events;    // layer 4: event number and stairs bits
};
extern FieldMapRecord FieldMap;
// True when all four layers hold MapWidth x MapHeight cells.
bool FieldMapLoaded();

// The first picture sheet of the object set ("Obj%03d.msa" in animation slot 48). The pixels
// are the sprite engine's (they live as long as slot 48); the palette is a copy.
struct FieldObjectSheetRecord {
  int32_t width = 0;
  int32_t height = 0;
  const uint8_t* pixels = nullptr;
  std::array<uint16_t, 256> palette{};
};

extern ImageBuf FieldTileset;
extern FieldObjectSheetRecord FieldObjectSheet;
extern ImageBuf FieldBackground;
// 0 plain, 1 parallax background, 2 iris.
extern uint16_t FieldBgMode;
extern uint16_t ParallaxFactor;
extern uint16_t SeeThroughTile;
extern uint16_t IrisRadius;
// The wrap-around view buffer of palette indices, 608 x 480 bytes; empty when released.
constexpr int32_t kFieldViewBufferWidth = 608;
constexpr int32_t kFieldViewBufferHeight = 480;
extern std::vector<uint8_t> FieldViewBuffer;

// Animation slots and first cells of the field's sprite sets.
constexpr int32_t kFieldObjectSlot = 48;
constexpr int32_t kFieldObjectFirstCell = 4192;
constexpr int32_t kFieldCommonSlot = 84;
constexpr int32_t kFieldCommonFirstCell = 4832;
constexpr int32_t kHomeBaseMapNo = 73;
constexpr int32_t kHomeBaseGraphicsSet = 3;

// The tileset and object set number of each map number.
extern const std::array<uint8_t, 256> FieldGraphicsSetTable;

struct FieldTintRecord {
  uint8_t red = 128, green = 128, blue = 128;
  uint8_t palette_level = 32;
  uint8_t target_red = 128, target_green = 128, target_blue = 128;
  uint8_t previous_red = 128, previous_green = 128, previous_blue = 128;
  uint8_t length = 0;  // ticks; 0 = no fade running
  uint8_t step = 0;
};
extern FieldTintRecord FieldTint;

// Map files refused rather than allocated: a side past this, or more cells than kFieldMaxCells.
constexpr int32_t kFieldMaxMapSide = 32767;
constexpr uint32_t kFieldMaxCells = 1u << 22;

// Map file results.
constexpr int32_t kMapFileLoaded = 1;
constexpr int32_t kMapFileNotMap = -1;
constexpr int32_t kMapFileMissing = -2;

// Decodes a whole map file into layers of its own size. The results above; on failure the
// record and the size are left alone.
int32_t DecodeFieldMapFile(std::span<const uint8_t> file, FieldMapRecord* out, int32_t* width,
                           int32_t* height);

int32_t LoadEventMapFile(const char* file_name);
int32_t LoadFieldMap(int32_t map);
// 1 when the data folder holds the map file that LoadFieldMap reads for the map number (the
// home base's lodging, 73, is assembled over that same file), 0 otherwise.
int32_t HasFieldMapFile(int32_t map);
void LoadHomeBase();
void LoadHomeBaseMaps();
void OverlayMapFile(const char* file_name, int32_t cell_x, int32_t cell_y);
void UnloadFieldMap();
void UnloadMapObjects();
// Moves the four layers to the caller and forgets them.
void TakeFieldLayers(FieldMapRecord* out);
// Battle hand-over. Export gives the tileset, the object sheet and the background to the map
// engine (which owns them from then on; the field keeps their sizes only) with the background
// mode, parallax factor and see-through tile. Import takes them back, as the map engine hands
// them out when the battle ends, into a fresh view buffer, and redraws the view with its
// objects.
void ExportFieldGraphics(ImageBuf* tileset, FieldObjectSheetRecord* object_sheet,
                         ImageBuf* background, int32_t* bg_mode, int32_t* parallax_factor,
                         int32_t* see_through_tile);
void ImportFieldGraphics(ImageBuf* tileset, FieldObjectSheetRecord* object_sheet,
                         ImageBuf* background, int32_t bg_mode, int32_t parallax_factor,
                         int32_t see_through_tile);
void FillCollisionRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t value);
void SetFieldColorCycle(int32_t slot, int32_t first, int32_t count, int32_t delay, int32_t mode);
int32_t LoadParallaxBackground(int32_t number, int32_t factor, int32_t tile);
void SetFieldIris(int32_t radius);

void StartFieldTintFade(int32_t red, int32_t green, int32_t blue, int32_t ticks, int32_t flag);
void StepFieldTintFade();
int32_t IsFieldTintFading();
void SetFieldPaletteLevel(int32_t level);

// Back to no map, no graphics and a neutral tint (start-up, tests).
void ResetFieldMapState();

// The current field map number (saved with the game).
extern int32_t CurrentMapNo;
// The cell position of each of the seven home-base plots.
struct BasePlot {
  int32_t x, y;
};
constexpr BasePlot BasePlotTable[7] = {{20, 108}, {84, 108},  {148, 108}, {212, 108},
                                       {20, 164}, {84, 164}, {148, 164}};
