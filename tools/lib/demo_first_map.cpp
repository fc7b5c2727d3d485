/*
 * Builds a small meadow map in memory and the script that shows it. ChipSheet paints the ground
 * chips, Meadow fills a grid with the same chip numbers and marks the water cells, and
 * DemoFirstMapMembers encodes both under their archive names. WriteDemoFirstMapScript works apart
 * from these: it assembles a fixed script and writes it to disk.
 */
#include "tools/lib/demo_first_map.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "tools/lib/bmp_writer.h"
#include "tools/lib/map_writer.h"
#include "tools/lib/script_asm.h"
#include "world/field_map_loader.h"

namespace tools {
namespace {

// Sets the archive names and the graphics set. The script text and its file name below spell out
// 63 themselves, so a new number must be changed there as well.
constexpr int32_t kFirstMap = 63;
constexpr uint32_t kWidth = 48, kHeight = 40;
// The value is both the chip's place in the sheet, counted in 16-pixel steps, and the number
// stored in the map's cells.
enum Chip : uint16_t { kGrass = 0, kPath = 1, kWater = 2, kFlowers = 3 };

// Four 16x16 chips side by side: grass, a sandy path, water and grass with flowers.
std::vector<uint8_t> ChipSheet() {
  constexpr int32_t w = 64;
  std::vector<uint8_t> px(static_cast<size_t>(w) * 16);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int32_t chip = x / 16, cx = x % 16;
      const bool speck = ((cx * 7 + y * 13) % 11) == 0;
      // Each chip owns four palette entries from 1 + 4 * chip: the base colour, its speck and a
      // highlight. Water, chip 2, uses 9, 10 and 11.
      uint8_t v = static_cast<uint8_t>(1 + 4 * chip + (speck ? 1 : 0));
      // Comes after the speck, so a ripple wins where both fall on one pixel.
      if (chip == kWater && ((cx + y * 3) % 8) == 0) v = static_cast<uint8_t>(1 + 4 * chip + 2);
      if (chip == kFlowers && (cx % 8 == 3) && (y % 8 == 4)) v = 15;
      px[static_cast<size_t>(y * w + x)] = v;
    }
  std::vector<BmpRgb> pal(256);
  const BmpRgb base[4] = {{60, 150, 60}, {196, 170, 110}, {50, 90, 200}, {60, 150, 60}};
  for (int t = 0; t < 4; ++t) {
    pal[static_cast<size_t>(1 + 4 * t)] = base[t];
    pal[static_cast<size_t>(2 + 4 * t)] = {static_cast<uint8_t>(base[t].r * 3 / 4),
                                           static_cast<uint8_t>(base[t].g * 3 / 4),
                                           static_cast<uint8_t>(base[t].b * 3 / 4)};
    pal[static_cast<size_t>(3 + 4 * t)] = {200, 220, 255};
  }
  // Must follow the loop, which has just put the ripple colour into entry 15 = 3 + 4 * 3; here it
  // becomes the blossom's colour.
  pal[15] = {240, 90, 150};
  return BuildBmp8(w, 16, px, pal);
}

MapFileLayers Meadow() {
  MapFileLayers m;
  m.width = kWidth;
  m.height = kHeight;
  m.tiles.assign(kWidth * kHeight, kGrass);
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) {
      uint16_t& t = m.tiles[y * kWidth + x];
      // Later rules overwrite earlier ones: flowers, then the two paths, then the pond.
      if ((x * 5 + y * 3) % 17 == 0) t = kFlowers;
      if (x >= 10 && x <= 12) t = kPath;  // the path from the north edge southward
      if (y >= 24 && y <= 26 && x >= 10) t = kPath;
      // The casts come first because x and y are unsigned and the difference goes below zero. The
      // pond reaches 6 cells sideways (36 < 40) and 4 up or down (32 < 40).
      const int32_t dx = static_cast<int32_t>(x) - 34, dy = static_cast<int32_t>(y) - 12;
      if (dx * dx + 2 * dy * dy < 40) t = kWater;
    }
  // The pond cannot be walked into.
  m.attrs.assign(kWidth * kHeight, 0);
  // Taken from the finished tiles, so the blocked cells follow the pond when its shape changes.
  for (size_t i = 0; i < m.tiles.size(); ++i)
    if (m.tiles[i] == kWater) m.attrs[i] = 1;
  return m;
}

}  // namespace

std::vector<PacMemberSource> DemoFirstMapMembers() {
  char sheet[32], map[32];
  // The sheet is named after the graphics set the table gives for the map, not after the map
  // number.
  std::snprintf(sheet, sizeof sheet, "Fld%03d.bmp", FieldGraphicsSetTable[kFirstMap]);
  std::snprintf(map, sizeof map, "Evt_%03d.map", kFirstMap);
  return {{sheet, ChipSheet(), false}, {map, BuildMapFile(Meadow()), false}};
}

bool WriteDemoFirstMapScript(const std::filesystem::path& data_dir) {
  std::vector<uint8_t> file;
  std::string error;
  // Assembled before the disk is touched, so a script error leaves no file behind.
  if (!AssembleScript("block 0\n ChangeMap 63\n RefreshFieldView\n OpEnd\n", &file, &error))
    return false;
  std::error_code ec;
  // The error code is not examined: without the folder the stream fails to open, and the final
  // test then returns false.
  std::filesystem::create_directories(data_dir / "SCR", ec);
  std::ofstream out(data_dir / "SCR" / "scr_063.scr", std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return static_cast<bool>(out);
}

}  // namespace tools
