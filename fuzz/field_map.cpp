// Fuzz target: the field's map file reader. An input that begins with "MapEdit " is read as it
// is; any other input is put behind a header whose size and layer offsets come from its first
// bytes, so that the layer decoders are reached without a corpus. A file that loads becomes
// the field map and is painted into the view ring with a small tileset, its collision layer
// filled, so that file-given sizes and tile numbers reach the drawing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "world/field_map_loader.h"
#include "world/field_objects.h"
#include "world/map_file.h"

namespace {

uint32_t Byte(const uint8_t* data, size_t size, size_t i) { return i < size ? data[i] : 0; }

std::vector<uint8_t> WithHeader(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(60, 0);
  std::memcpy(file.data(), "MapEdit ", 8);
  auto put = [&](size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k)
      file[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
  };
  put(16, Byte(data, size, 0) % 80);
  put(20, Byte(data, size, 1) % 80);
  uint32_t offset = 60;
  for (int k = 0; k < 5; ++k) {
    put(40 + 4 * static_cast<size_t>(k), offset);
    offset += Byte(data, size, 2 + static_cast<size_t>(k)) * 2;
  }
  if (size > 7) file.insert(file.end(), data + 7, data + size);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file;
  if (size >= 8 && std::memcmp(data, "MapEdit ", 8) == 0)
    file.assign(data, data + size);
  else
    file = WithHeader(data, size);

  FieldMapRecord map;
  int32_t w = 0, h = 0;
  if (DecodeFieldMapFile(file, &map, &w, &h) != kMapFileLoaded) return 0;
  const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (map.tiles.size() != cells || map.collision.size() != cells) __builtin_trap();
  if (cells > 64u * 64u) return 0;  // large maps only cost time below

  MapWidth = w;
  MapHeight = h;
  FieldMap = std::move(map);
  FieldTileset.width = 48;
  FieldTileset.height = 32;
  FieldTileset.pixels.assign(48 * 32, 1);
  FieldTileset.palette.assign(256, 0);
  FieldViewBuffer.assign(static_cast<size_t>(kFieldViewBufferWidth) * kFieldViewBufferHeight, 0);
  SetFieldCamera(static_cast<int32_t>(Byte(data, size, 0)) * 4 - 64,
                 static_cast<int32_t>(Byte(data, size, 1)) * 4 - 64, 0);
  ScrollAccumulator = {static_cast<int32_t>(Byte(data, size, 2)) - 128,
                       static_cast<int32_t>(Byte(data, size, 3)) - 128};
  ScrollFieldView();
  FillCollisionRect(static_cast<int32_t>(Byte(data, size, 4)) - 20,
                    static_cast<int32_t>(Byte(data, size, 5)) - 20, 200, 200, 9);
  ResetFieldMapState();
  MapWidth = 0;
  MapHeight = 0;
  return 0;
}
