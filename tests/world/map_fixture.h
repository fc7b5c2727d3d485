// A small map engine world built at test time: a chip sheet whose every pixel names its chip
// and position, a current map of known tiles, and an object set in sprite data slot 48.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/display.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_engine.h"
#include "engine/sprite_tables.h"
#include "dungeon/chests_switches.h"
#include "tests/support/harness.h"
#include "tools/lib/msaf_writer.h"
#include "world/map_composer.h"
#include "world/map_file.h"
#include "world/map_view.h"

namespace map_test {

// 8 chips a row, 8 rows: 64 chips. Pixel (px, py) of chip t holds 1 + (t * 5 + px + py) % 250,
// never 0, so a blit with index 0 transparent still draws every pixel.
constexpr int32_t kSheetChips = 64;
inline uint8_t ChipPixel(int32_t t, int32_t px, int32_t py) {
  return static_cast<uint8_t>(1 + (t * 5 + px + py) % 250);
}
inline void BuildChipSheet() {
  ImageBuf& s = MapChipSheet;
  s.width = 128;
  s.height = 128;
  s.pixels.assign(128 * 128, 0);
  for (int32_t t = 0; t < kSheetChips; ++t)
    for (int32_t py = 0; py < 16; ++py)
      for (int32_t px = 0; px < 16; ++px)
        s.pixels[static_cast<size_t>((16 * (t / 8) + py) * 128 + 16 * (t % 8) + px)] =
            ChipPixel(t, px, py);
  s.palette.resize(256);
  for (int i = 0; i < 256; ++i) s.palette[static_cast<size_t>(i)] = static_cast<uint16_t>(i * 257);
}
inline uint16_t TileOf(int32_t x, int32_t y) { return static_cast<uint16_t>((x * 7 + y * 13) % kSheetChips); }

inline void MakeCurrentMap(int32_t w, int32_t h) {
  MapWidth = w;
  MapHeight = h;
  TileMap& m = CurrentTileMap;
  m.width = static_cast<int16_t>(w);
  m.height = static_cast<int16_t>(h);
  m.cell_count = static_cast<uint32_t>(w * h);
  m.tiles.assign(m.cell_count, 0);
  m.objects.assign(m.cell_count, 0);
  m.attrs.assign(m.cell_count, 0);
  m.flags.assign(m.cell_count, 0);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) m.tiles[static_cast<size_t>(y * w + x)] = TileOf(x, y);
}

// The object set: animation 0 a static object of one 32x48 piece with hot spot (8, 32),
// animation 1 an animated object (two shows and an end). The pieces read `picture`.
struct ObjectSet {
  std::vector<uint8_t> picture = std::vector<uint8_t>(64 * 64, 200);
};
inline void LoadObjectSet(ObjectSet* set) {
  MsafFile f;
  f.pictures = {"obj.bmp"};
  MsafCell big;
  big.hot_x = 8;
  big.hot_y = 32;
  big.width = 32;
  big.height = 48;
  MsafCell small;
  small.width = 16;
  small.height = 16;
  f.patterns = {{big}, {small}};
  f.animations = {{MsafShow(0, 0)}, {MsafShow(1, 4), MsafShow(1, 4), MsafEnd()}};
  std::vector<uint8_t> bytes = BuildMsaf(f);
  ASSERT_NE(LoadAnimeImage(bytes, "grpdata.pac", kMapObjectAnimeSlot, 0, 0), 0);
  for (int32_t k = 0; k < 2; ++k) {
    GraphicCell& g = GraphicTable[static_cast<size_t>(k)];
    g.Pixels = set->picture.data();
    g.Palette = MapChipSheet.palette.data();
    g.PictureWidth = 64;
    g.PictureHeight = 64;
  }
}

inline void ResetMapWorld() {
  FreeMapEngine();
  UnloadTileMap();
  SPR_Release();
  ResetSpriteTables();
  GraphicTable.fill(GraphicCell{});
  SpriteBright = SpriteBrightRecord{};
  MapView = MapViewState{};
  MapTint = MapTintRecord{};
  MapType = 1;
  MapBackChip = 0;
  MapWidth = 0;
  MapHeight = 0;
  TreasureChest.fill(TreasureChestRecord{});
  FloorSwitch.fill(FloorSwitchRecord{});
}

class MapEngineTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    ResetMapWorld();
    BuildChipSheet();
    ApplyMapTint();
  }
  void TearDown() override {
    ResetMapWorld();
    HeadlessTest::TearDown();
  }
  // The view-buffer byte that shows view-space pixel (vx, vy).
  static uint8_t ViewPixel(int32_t vx, int32_t vy) {
    int32_t bx = (MapView.ring_x + vx) % kViewBufferWidth;
    int32_t by = (MapView.ring_y + vy) % kViewBufferHeight;
    return MapView.buffer[static_cast<size_t>(by * kViewBufferWidth + bx)];
  }
  // Every ring cell inside the map shows its chip; count of mismatching cells.
  static int RingMismatches() {
    int bad = 0;
    for (int32_t r = 0; r < 30; ++r)
      for (int32_t c = 0; c < 38; ++c) {
        int32_t mx = MapView.origin_x + c - 1, my = MapView.origin_y + r - 1;
        if (mx < 0 || my < 0 || mx >= MapWidth || my >= MapHeight) continue;
        for (int32_t py = 0; py < 16; py += 5)
          for (int32_t px = 0; px < 16; px += 5)
            if (ViewPixel(16 * c + px, 16 * r + py) != ChipPixel(TileOf(mx, my), px, py)) {
              ++bad;
              py = 16;
              break;
            }
      }
    return bad;
  }
};

}  // namespace map_test
