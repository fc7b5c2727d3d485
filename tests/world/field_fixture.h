// Field map tests: a clean field and sprite engine on a headless machine, map files built at
// test time, and "mapdata.pac" / "grpdata.pac" written into the test's data folder.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/color_cycle.h"
#include "engine/display.h"
#include "engine/sprite_engine.h"
#include "facilities/home_base.h"
#include "tests/support/harness.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/map_writer.h"
#include "tools/lib/msaf_writer.h"
#include "tools/lib/pac_writer.h"
#include "world/field_map_loader.h"
#include "world/field_objects.h"
#include "world/field_state.h"
#include "world/map_composer.h"
#include "world/map_file.h"

namespace field_testing {

// A map whose every tile is `tile` and whose other layers are zero.
inline MapFileLayers FilledMap(int32_t width, int32_t height, uint16_t tile) {
  MapFileLayers m;
  m.width = width;
  m.height = height;
  m.tiles.assign(static_cast<size_t>(width) * static_cast<size_t>(height), tile);
  return m;
}

inline size_t Cell(int32_t x, int32_t y) {
  return static_cast<size_t>(y) * static_cast<size_t>(MapWidth) + static_cast<size_t>(x);
}

inline void ResetField() {
  ResetFieldMapState();
  ResetFieldObjects();
  SPR_Release();
  ResetSpriteTables();
  GraphicTable.fill(GraphicCell{});
  SpriteBright = SpriteBrightRecord{};
  ResetColorCycles();
  MapWidth = 0;
  MapHeight = 0;
  MapTint = MapTintRecord{};
  FieldViewReleased = 0;
}

class FieldTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    ResetField();
    InitFacilityState(1);
  }
  void TearDown() override {
    ResetField();
    HeadlessTest::TearDown();
  }

  void AddMember(const std::string& name, std::vector<uint8_t> bytes) {
    members_.push_back(PacMemberSource{name, std::move(bytes), false});
  }
  void AddMap(const std::string& name, const MapFileLayers& m) { AddMember(name, BuildMapFile(m)); }
  // Writes the members gathered so far as "mapdata.pac".
  void WriteMapArchive() { ASSERT_TRUE(WritePacArchive(data_ / "mapdata.pac", members_)); }
  void WriteLoose(const std::string& name, const std::vector<uint8_t>& bytes) {
    auto path = data_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  // A tileset of `tiles` 16x16 tiles in one row; every pixel of tile t is t + 1.
  static std::vector<uint8_t> TilesetBmp(int32_t tiles) {
    const int32_t w = 16 * tiles;
    std::vector<uint8_t> px(static_cast<size_t>(w) * 16);
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < w; ++x)
        px[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(x / 16 + 1);
    std::vector<BmpRgb> pal(256);
    for (int i = 0; i < 256; ++i)
      pal[static_cast<size_t>(i)] = BmpRgb{static_cast<uint8_t>(i), 0, 0};
    return BuildBmp8(w, 16, px, pal);
  }

  std::vector<PacMemberSource> members_;
};

}  // namespace field_testing
