// The one picture record: an 8-bit indexed picture with its palette in the screen's format,
// or a 16-bit picture (pixels as 16-bit words, no palette). Rows top to bottom, no gaps.
#pragma once

#include <cstdint>
#include <vector>

struct ImageBuf {
  int32_t width = 0;
  int32_t height = 0;
  // 8-bit pictures: width x height bytes. 16-bit pictures: 2 x width x height bytes.
  std::vector<uint8_t> pixels;
  // 8-bit pictures only: 256 colours in the screen's format; empty otherwise.
  std::vector<uint16_t> palette;

  const uint8_t* Pixels8() const { return pixels.empty() ? nullptr : pixels.data(); }
  uint8_t* Pixels8() { return pixels.empty() ? nullptr : pixels.data(); }
  // The 16-bit view of the pixel buffer (allocated with 2-byte alignment by std::vector).
  const uint16_t* Pixels16() const {
    return pixels.empty() ? nullptr : reinterpret_cast<const uint16_t*>(pixels.data());
  }
  uint16_t* Pixels16() {
    return pixels.empty() ? nullptr : reinterpret_cast<uint16_t*>(pixels.data());
  }
  bool Empty() const { return pixels.empty(); }
};

// Releases both buffers and clears the size.
inline void FreeImageBuf(ImageBuf* image) {
  if (!image) return;
  *image = ImageBuf{};
}
