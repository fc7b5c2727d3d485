// Font files "dat\font%02d.dat" as the loader reads them: header, sizes and the packed glyphs.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/font_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  // The size byte of the file is tried as the size asked, and one other size.
  int32_t wanted = size > 2 ? data[2] : 12;
  for (int32_t s : {wanted, 16}) {
    FontFileContent content;
    if (ReadFontFile(bytes, s, &content) &&
        content.glyph_data.size() != static_cast<size_t>(kFontGlyphCount) * s * GetGlyphRowBytes(s))
      __builtin_trap();
  }
  // The packed stream alone, into a small buffer.
  uint8_t out[512];
  UnpackFontData(bytes, out);
  return 0;
}
