// Shared pieces of the raster tests: a fixture run once per pixel layout, small buffers and
// channel helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/image_buf.h"
#include "platform/backend.h"

namespace raster_test {

// Every colour test runs in 5-6-5 and in 5-5-5.
class LayoutTest : public ::testing::TestWithParam<platform::PixelLayout> {
 protected:
  void SetUp() override { SetPixelFormatFor(GetParam()); }
  void TearDown() override { SetPixelFormatFor(platform::PixelLayout::Rgb565); }
  bool Is565() const { return GetParam() == platform::PixelLayout::Rgb565; }
};

inline std::string LayoutName(const ::testing::TestParamInfo<platform::PixelLayout>& info) {
  return info.param == platform::PixelLayout::Rgb565 ? "Rgb565" : "Rgb555";
}

#define RASTER_LAYOUTS(Fixture)                                                        \
  INSTANTIATE_TEST_SUITE_P(                                                            \
      Layouts, Fixture,                                                                \
      ::testing::Values(platform::PixelLayout::Rgb565, platform::PixelLayout::Rgb555), \
      raster_test::LayoutName)

// A colour from 5-bit channels (green at its top five bits in 5-6-5).
inline uint16_t Rgb5(uint32_t r, uint32_t g, uint32_t b) {
  int gs = PixelFormat.GreenMax == 63 ? PixelFormat.GreenPos + 1 : PixelFormat.GreenPos;
  return static_cast<uint16_t>((r << PixelFormat.RedPos) | (g << gs) | b);
}
// A colour from the layout's own channel values (green 0-63 in 5-6-5).
inline uint16_t RgbN(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<uint16_t>((r << PixelFormat.RedPos) | (g << PixelFormat.GreenPos) | b);
}
inline uint32_t RedOf(uint16_t p) { return (p & PixelFormat.RedMask) >> PixelFormat.RedPos; }
inline uint32_t GreenOf(uint16_t p) { return (p & PixelFormat.GreenMask) >> PixelFormat.GreenPos; }
inline uint32_t BlueOf(uint16_t p) { return p & PixelFormat.BlueMask; }

// A 16-bit buffer with its pitch and height.
struct Buffer16 {
  int32_t width = 0, height = 0;
  std::vector<uint16_t> px;
  Buffer16(int32_t w, int32_t h, uint16_t fill = 0)
      : width(w), height(h), px(size_t(w) * h, fill) {}
  uint16_t& at(int32_t x, int32_t y) { return px[size_t(y) * width + x]; }
  uint16_t at(int32_t x, int32_t y) const { return px[size_t(y) * width + x]; }
  uint16_t* data() { return px.data(); }
};

// An 8-bit picture with a palette of distinct colours (entry i has colour i + 1 unless set).
inline ImageBuf MakeIndexed(int32_t w, int32_t h, uint8_t fill = 0) {
  ImageBuf img;
  img.width = w;
  img.height = h;
  img.pixels.assign(size_t(w) * h, fill);
  img.palette.resize(256);
  for (int i = 0; i < 256; ++i) img.palette[i] = static_cast<uint16_t>(i + 1);
  return img;
}

inline ImageBuf MakeImage16(int32_t w, int32_t h, uint16_t fill = 0) {
  ImageBuf img;
  img.width = w;
  img.height = h;
  img.pixels16.assign(size_t(w) * h, fill);
  return img;
}

}  // namespace raster_test
