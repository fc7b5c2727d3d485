// Shared set-up of the sprite engine tests: a clean engine on a headless machine, animation
// files built with the MSAF writer, and small pictures owned by the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/color_cycle.h"
#include "engine/display.h"
#include "engine/sprite_engine.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "tests/support/harness.h"
#include "tools/lib/msaf_writer.h"

namespace sprite_test {

inline void ResetSpriteWorld() {
  SPR_Release();
  ResetSpriteTables();
  GraphicTable.fill(GraphicCell{});
  SpriteBright = SpriteBrightRecord{};
  SpriteClipRect = Rect{0, 0, 640, 480};
  SpriteTargetSurface = nullptr;
  ResetColorCycles();
}

class SpriteEngineTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    ResetSpriteWorld();
  }
  void TearDown() override {
    ResetSpriteWorld();
    HeadlessTest::TearDown();
  }
};

// Loads a file built by the writer into a slot, without pictures.
inline int32_t LoadTestAnime(int32_t slot, int32_t first_cell, const MsafFile& file) {
  std::vector<uint8_t> bytes = BuildMsaf(file);
  return LoadAnimeImage(bytes, "grpdata.pac", slot, first_cell, 0);
}

// One cell per pattern, n patterns, and the given animations.
inline MsafFile SimpleFile(int patterns, std::vector<std::vector<MsafCommand>> animations) {
  MsafFile f;
  f.pictures = {"pic.bmp"};
  for (int p = 0; p < patterns; ++p) {
    MsafCell c;
    c.width = 8;
    c.height = 8;
    f.patterns.push_back({c});
  }
  f.animations = std::move(animations);
  return f;
}

// A test-owned 8-bit picture with a palette in the screen's format.
struct TestPicture {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<uint16_t> palette = std::vector<uint16_t>(256, 0);
};

inline void SetUserCell(int32_t n, const TestPicture& p, int32_t hot_x = 0, int32_t hot_y = 0,
                        uint16_t mode = 0, uint8_t r = 128, uint8_t g = 128, uint8_t b = 128) {
  SPR_SetUserGraphic(n, hot_x, hot_y, p.width, p.height, 0, 0, p.pixels.data(), p.palette.data(),
                     p.width, p.height, mode, r, g, b);
}

inline std::unique_ptr<platform::Surface> MakeTarget(int w = 640, int h = 480,
                                                     uint16_t fill = 0) {
  auto s = platform::CreateSurface(w, h, platform::PixelLayout::Rgb565);
  std::fill(s->pixels.begin(), s->pixels.end(), fill);
  return s;
}

inline uint16_t At(const platform::Surface& s, int x, int y) {
  return s.pixels[static_cast<size_t>(y) * s.pitch_pixels + x];
}

}  // namespace sprite_test
