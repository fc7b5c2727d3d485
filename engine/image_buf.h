// The one picture record: an 8-bit indexed picture with its palette in the screen's format,
// or a 16-bit picture (pixels as 16-bit words, no palette). Rows top to bottom, no gaps.
#pragma once

#include <cstdint>
#include <vector>

struct ImageBuf {
  int32_t width = 0;
  int32_t height = 0;
  // 8-bit pictures: width x height bytes; empty for 16-bit pictures.
  std::vector<uint8_t> pixels;
  // 16-bit pictures: width x height words in the screen's format; empty for 8-bit pictures.
  std::vector<uint16_t> pixels16;
  // 8-bit pictures only: 256 colours in the screen's format; empty otherwise.
  std::vector<uint16_t> palette;

  bool Empty() const { return pixels.empty() && pixels16.empty(); }
};

// Releases the pixels and the palette. The size stays, as it does when a loader frees a
// record before a load that fails: a record without pixels draws nothing whatever its size.
inline void FreeImageBuf(ImageBuf* image) {
  if (!image) return;
  image->pixels = {};
  image->pixels16 = {};
  image->palette = {};
}
