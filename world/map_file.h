// The map files ("MapEdit " header and four run-length-coded cell layers) and the tile map
// record that dungeon mode, battles, magic and monsters read through the map engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The 60-byte head of every map file, as stored.
struct MapEditHeader {
  char magic[8];             // "MapEdit "
  uint8_t terminator;        // 0: the magic is compared as a NUL-terminated string
  uint8_t unused9[7];
  uint32_t width;            // cells
  uint32_t height;           // cells
  uint8_t unused24[4];
  uint16_t field_word;       // kept by the field loader, used by nobody
  uint8_t unused30[6];
  uint32_t field_long;       // kept by the field loader, used by nobody
  uint32_t layer_offset[5];  // tiles, objects, attributes, flag words, end of the flag words
};
static_assert(sizeof(MapEditHeader) == 60);
constexpr size_t kMapHeaderSize = 60;

// Reads the head from the first 60 bytes (little-endian). false when fewer bytes are given.
bool ReadMapEditHeader(std::span<const uint8_t> bytes, MapEditHeader* out);
// The magic test of the loaders: "MapEdit " followed by a NUL.
bool IsMapEditMagic(const MapEditHeader& header);

// Maps larger than this many cells, or wider or taller than a signed 16-bit count, are not
// taken: the engine indexes cells with 16-bit sizes and every layer is allocated whole.
constexpr uint32_t kMaxMapCells = 1u << 22;

// One map held by the engine; the layers are owned by the record.
struct TileMap {
  uint32_t cell_count = 0;
  int16_t width = 0;
  int16_t height = 0;
  int16_t cell_width = 0;
  int16_t cell_height = 0;
  std::vector<uint16_t> tiles;    // chip numbers of the chip sheet
  std::vector<uint16_t> objects;  // 0 none, else 1 + animation of the object set (data slot 48)
  std::vector<uint8_t> attrs;     // walls 1 2 4 8, stairs 16 32, chest 64, floor switch 128
  std::vector<uint16_t> flags;    // 1024 and 2048: the two kinds of damage floor
};

// The current map (every view, query and composer reads it) and the part-map scratch of the
// dungeon floor builder.
extern TileMap CurrentTileMap;
extern TileMap PartTileMap;

// The size in cells of the current map, whichever engine holds it: the field loader and the
// floor builder set them. Cells of the current layers are indexed y * MapWidth + x.
extern int32_t MapWidth;
extern int32_t MapHeight;

// 1 loaded, -1 not a map file, -2 member (or file) missing. On failure the record is untouched.
// MapWidth and MapHeight are left to the caller.
int32_t LoadMapFromPac(std::string_view archive, std::string_view member, TileMap* map);
int32_t LoadMapFromFile(std::string_view file_name, TileMap* map);
// The same from bytes already in memory (the archive loader, the fuzz target).
int32_t LoadMapFromBytes(std::span<const uint8_t> file, TileMap* map);

// The layer decoders. A run is two equal elements followed by a count (u16; for the byte
// layer the count is the next two bytes, low first). A run whose count lies past the coded
// bytes is taken as a literal; nothing is written past the destination. Return the number of
// elements written.
size_t DecodeRle16(std::span<uint16_t> dst, const uint8_t* src, size_t src_bytes);
size_t DecodeRle8(std::span<uint8_t> dst, const uint8_t* src, size_t src_bytes);

// Releases the engine's hold on a map: the view buffer and block grid, both records' layers,
// the automap, the animated objects, the object animation set and the map pictures.
void UnloadTileMap();
