// Font files "dat\font%02d.dat" as the loader reads them: header, sizes and the packed glyphs.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/font_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  // A file that is taken holds the glyphs of its own size byte, every one of them.
  FontFileContent content;
  if (ReadFontFile(bytes, &content) == FontFileResult::kOk &&
      content.glyph_data.size() != static_cast<size_t>(kFontGlyphCount) * content.size *
                                       GetGlyphRowBytes(content.size))
    __builtin_trap();
  // The packed stream alone, into a small buffer.
  uint8_t out[512];
  UnpackFontData(bytes, out);
  return 0;
}
