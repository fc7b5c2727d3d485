// Fuzz target: the map file loader and its two layer decoders, on bytes in memory. The loaded
// record must hold exactly width x height cells in each layer; the decoders must never write
// past their destination.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "world/map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  TileMap map;
  int32_t result = LoadMapFromBytes(bytes, &map);
  if (result == 1) {
    size_t cells = map.cell_count;
    if (cells > kMaxMapCells) std::abort();
    if (map.tiles.size() != cells || map.objects.size() != cells || map.attrs.size() != cells ||
        map.flags.size() != cells)
      std::abort();
    if (static_cast<size_t>(map.width) * static_cast<size_t>(map.height) != cells) std::abort();
  } else if (result != -1) {
    std::abort();
  }
  // The raw decoders over the whole input into a small destination.
  std::vector<uint16_t> words(size % 97 + 1);
  std::vector<uint8_t> small(size % 89 + 1);
  if (DecodeRle16(words, data, size) > words.size()) std::abort();
  if (DecodeRle8(small, data, size) > small.size()) std::abort();
  return 0;
}
