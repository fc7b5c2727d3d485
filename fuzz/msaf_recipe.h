// The animation fuzz targets' recipe: input bytes read as the makings of a well-formed MSAF
// file, so that the interpreter is reached with every mix of commands, counts and cell
// rectangles, not only with what survives the loader's checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/byte_reader.h"
#include "tools/lib/msaf_writer.h"

namespace fuzz_recipe {

// Picture names are taken in turn from `names` (the first by default, "p.bmp").
inline std::vector<uint8_t> MsafFromRecipe(const uint8_t* data, size_t size,
                                           const std::vector<std::string>& names = {"p.bmp"}) {
  ByteReader r(data, size);  // past the input's end every number reads 0
  MsafFile f;
  int pictures = 1 + r.U8() % 3;
  for (int b = 0; b < pictures; ++b)
    f.pictures.push_back(names[names.size() == 1 ? 0 : r.U8() % names.size()]);
  int patterns = 1 + r.U8() % 8;
  for (int p = 0; p < patterns; ++p) {
    std::vector<MsafCell> cells(r.U8() % 5);
    for (MsafCell& c : cells) {
      c.picture = static_cast<uint16_t>(r.U8() % pictures);
      c.hot_x = static_cast<int16_t>(static_cast<int8_t>(r.U8()));
      c.hot_y = static_cast<int16_t>(static_cast<int8_t>(r.U8()));
      c.width = static_cast<int16_t>(r.U8() % 80);
      c.height = static_cast<int16_t>(r.U8() % 60);
      c.source_x = static_cast<int16_t>(r.U8() % 70 - 4);
      c.source_y = static_cast<int16_t>(r.U8() % 50 - 4);
      c.mode = static_cast<uint16_t>(r.U8() & 1 ? r.U16() : 0);
      c.red = r.U8();
    }
    f.patterns.push_back(cells);
  }
  int animes = 1 + r.U8() % 6;
  for (int a = 0; a < animes; ++a) {
    std::vector<MsafCommand> commands(r.U8() % 24);
    for (MsafCommand& c : commands) {
      static const uint16_t kOps[] = {0, 1, 1, 1, 2, 4, 5, 3, 1, 2, 4, 1, 1, 4, 2, 9};
      c.op = kOps[r.U8() % 16];
      c.a = static_cast<uint16_t>(r.U8() % 6);
      c.b = static_cast<uint16_t>(r.U8() % patterns);
      c.dx = static_cast<int16_t>(static_cast<int8_t>(r.U8()));
      c.dy = static_cast<int16_t>(static_cast<int8_t>(r.U8()));
      c.user_code = r.U8();
    }
    f.animations.push_back(commands);
  }
  return BuildMsaf(f);
}

}  // namespace fuzz_recipe
