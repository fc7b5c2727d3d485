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
#include "tools/lib/msaf_writer.h"
#include "tools/lib/pac_writer.h"
#include "world/map_composer.h"
#include "world/field_map_loader.h"
#include "world/field_objects.h"
#include "world/world_services.h"

namespace field_testing {

// The four layers of a map file to build; empty layers are filled with zeros.
struct MapSource {
  int32_t width = 0, height = 0;
  std::vector<uint16_t> tiles, objects, events;
  std::vector<uint8_t> collision;
};

// Run-length coding as the map files hold it: every pair of equal neighbours starts a run
// [v, v, count]; everything else is a literal.
template <typename T>
std::vector<uint8_t> EncodeRuns(const std::vector<T>& values) {
  std::vector<uint8_t> out;
  auto put = [&](uint32_t v, int bytes) {
    for (int b = 0; b < bytes; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
  };
  for (size_t i = 0; i < values.size();) {
    size_t n = 1;
    while (i + n < values.size() && values[i + n] == values[i] && n < 65535) ++n;
    if (n >= 2) {
      put(values[i], sizeof(T));
      put(values[i], sizeof(T));
      put(static_cast<uint32_t>(n), 2);
    } else {
      put(values[i], sizeof(T));
    }
    i += n;
  }
  return out;
}

inline void PutU32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k)
    (*b)[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
}

inline std::vector<uint8_t> BuildMapFile(MapSource m) {
  const size_t cells = static_cast<size_t>(m.width) * static_cast<size_t>(m.height);
  m.tiles.resize(cells);
  m.objects.resize(cells);
  m.collision.resize(cells);
  m.events.resize(cells);
  const std::vector<uint8_t> layers[4] = {EncodeRuns(m.tiles), EncodeRuns(m.objects),
                                          EncodeRuns(m.collision), EncodeRuns(m.events)};
  std::vector<uint8_t> file(60, 0);
  std::memcpy(file.data(), "MapEdit ", 8);
  PutU32(&file, 16, static_cast<uint32_t>(m.width));
  PutU32(&file, 20, static_cast<uint32_t>(m.height));
  uint32_t offset = 60;
  for (int k = 0; k < 4; ++k) {
    PutU32(&file, 40 + 4 * static_cast<size_t>(k), offset);
    offset += static_cast<uint32_t>(layers[k].size());
    file.insert(file.end(), layers[k].begin(), layers[k].end());
  }
  PutU32(&file, 56, offset);
  return file;
}

// A map whose every tile is `tile` and whose other layers are zero.
inline MapSource FilledMap(int32_t width, int32_t height, uint16_t tile) {
  MapSource m;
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
  void AddMap(const std::string& name, const MapSource& m) { AddMember(name, BuildMapFile(m)); }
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
