#include "tools/lib/demo_field.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/files.h"
#include "shell/debug_dialog.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/dink_art.h"
#include "tools/lib/dink_art_tiles.h"
#include "tools/lib/msaf_writer.h"
#include "tools/lib/script_asm.h"
#include "world/field_map_loader.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFigureSheet = "townfolk.bmp";
// The treasure chests' animations (the field loads them into the chest slot): 0 shut,
// 1 opening, 2 open.
constexpr const char* kChestAnimation = "grp006.msa";
constexpr const char* kChestSheet = "chest.bmp";
constexpr int kChestSize = 16;
constexpr int kFigureWidth = 16, kFigureHeight = 32, kFigures = 4;
// The four lowest height bands walled, every height the demo's units walk at. A battle fought
// on the map reads the same byte as dungeon cell bits, where these four are the walls and the
// higher bits would be stairs, chests and switches.
constexpr uint8_t kWall = 0x0F;

// Every field map of the demo: its text in demo/field/, its number and its script in
// demo/scripts/. The village is the map a new game begins on; the town (the riverside town),
// the base and the clearing of the two empty places are the world map's places.
struct MapSourceFile {
  const char* text;
  int32_t map;
  const char* script;
};
constexpr std::array<MapSourceFile, 8> kMaps = {{{"village.map", 63, "scr_063"},
                                                 {"house.map", 4, "scr_004"},
                                                 {"meadow.map", 2, "scr_002"},
                                                 {"town.map", 68, "scr_068"},
                                                 {"inn.map", 66, "scr_066"},
                                                 {"base.map", 72, "scr_072"},
                                                 {"ruins.map", 0, "scr_000"},
                                                 {"volcano.map", 1, "scr_001"}}};
// The new game's map is read as a loose file beside the archive, the others from it.
constexpr int32_t kLooseMap = 63;

std::optional<std::string> ReadText(const fs::path& path) {
  auto bytes = platform::ReadFileBytes(path, 1 << 20);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// The figures' palette: 0 the colour key, then (unused) ground shades, then the four figures'
// clothes, skin, hair and outline.
std::vector<BmpRgb> Palette() {
  std::vector<BmpRgb> p(256, BmpRgb{0, 0, 0});
  const BmpRgb colours[] = {
      {255, 0, 255},                                 // 0 key
      {72, 152, 64},   {56, 128, 48},                // 1, 2 grass
      {196, 172, 112}, {168, 144, 92},               // 3, 4 path
      {64, 112, 200},  {96, 148, 224},               // 5, 6 water
      {120, 84, 52},   {88, 60, 36},                 // 7, 8 wall
      {232, 196, 160}, {40, 32, 24},                 // 9 skin, 10 outline
      {200, 60, 60},   {240, 200, 80}, {70, 90, 180}, {110, 160, 80},  // 11-14 clothes
      {90, 60, 40},    {200, 200, 200},              // 15, 16 hair (dark, grey)
  };
  for (size_t i = 0; i < std::size(colours); ++i) p[i] = colours[i];
  return p;
}

// The figures: row 0 standing, row 1 mid-stride; figure k wears clothes colour 11 + k.
std::vector<uint8_t> FigureSheetBmp() {
  constexpr int w = kFigureWidth * kFigures, h = 2 * kFigureHeight;
  std::vector<uint8_t> px(w * h, 0);
  auto put = [&](int x, int y, uint8_t v) { px[static_cast<size_t>(y * w + x)] = v; };
  for (int k = 0; k < kFigures; ++k) {
    for (int row = 0; row < 2; ++row) {
      const int ox = k * kFigureWidth, oy = row * kFigureHeight;
      for (int y = 0; y < kFigureHeight; ++y) {
        for (int x = 0; x < kFigureWidth; ++x) {
          const int dx = x - 8;
          uint8_t v = 0;
          if (y >= 2 && y < 12 && dx * dx + (y - 7) * (y - 7) <= 20)  // head
            v = y < 6 ? static_cast<uint8_t>(k == 0 ? 16 : 15) : 9;
          else if (y >= 12 && y < 24 && dx >= -5 && dx <= 4)  // body
            v = static_cast<uint8_t>(11 + k);
          else if (y >= 24 && y < 31) {  // legs, apart in the stride
            const int spread = row == 1 ? 3 : 1;
            if ((dx >= -spread - 3 && dx <= -spread) || (dx >= spread - 1 && dx <= spread + 2))
              v = 10;
          }
          put(ox + x, oy + y, v);
        }
      }
    }
  }
  return BuildBmp8(w, h, px, Palette());
}

// "Botan.bmp": the arrow that waits for the reader.
std::vector<uint8_t> WaitArrowBmp() {
  std::vector<uint8_t> px(16 * 16, 0);
  for (int y = 2; y < 10; ++y)
    for (int x = y - 1; x <= 16 - y; ++x) px[static_cast<size_t>(y * 16 + x)] = 12;
  return BuildBmp8(16, 16, px, Palette());
}

// A chest shut and open side by side: a wooden box with a gold band and lock; the open one shows
// its lid raised and the dark inside.
std::vector<uint8_t> ChestSheetBmp() {
  constexpr int w = 2 * kChestSize, h = kChestSize;
  std::vector<uint8_t> px(w * h, 0);
  for (int frame = 0; frame < 2; ++frame) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < kChestSize; ++x) {
        const bool edge = x == 1 || x == 14 || y == 15;
        uint8_t v = 0;
        if (x >= 1 && x <= 14 && y >= 6) {  // the box
          v = edge ? 10 : (y == 9 ? 12 : 7);
          if (frame == 0 && y >= 8 && y <= 10 && x >= 7 && x <= 8) v = 12;  // the lock
        } else if (frame == 0 && x >= 1 && x <= 14 && y >= 3) {  // the shut lid
          v = (y == 3 || x == 1 || x == 14) ? 10 : 8;
        } else if (frame == 1 && x >= 2 && x <= 13 && y >= 0 && y <= 2) {  // the raised lid
          v = y == 0 ? 10 : 8;
        }
        if (frame == 1 && y >= 6 && y <= 8 && x >= 2 && x <= 13) v = y == 6 ? 12 : 10;
        px[static_cast<size_t>(y * w + frame * kChestSize + x)] = v;
      }
    }
  }
  return BuildBmp8(w, h, px, Palette());
}

// One cell of a sheet, standing on its hot spot two pixels above its bottom middle.
MsafCell StandingCell(int source_x, int source_y, int width, int height) {
  MsafCell cell;
  cell.picture = 0;
  cell.hot_x = static_cast<int16_t>(width / 2);
  cell.hot_y = static_cast<int16_t>(height - 2);
  cell.width = static_cast<int16_t>(width);
  cell.height = static_cast<int16_t>(height);
  cell.source_x = static_cast<int16_t>(source_x);
  cell.source_y = static_cast<int16_t>(source_y);
  return cell;
}

std::vector<uint8_t> ChestAnimation() {
  MsafFile f;
  f.pictures = {kChestSheet};
  for (int frame = 0; frame < 2; ++frame)
    f.patterns.push_back({StandingCell(frame * kChestSize, 0, kChestSize, kChestSize)});
  f.animations.push_back({MsafShow(0, 30)});
  f.animations.push_back({MsafShow(0, 4), MsafShow(1, 30)});
  f.animations.push_back({MsafShow(1, 30)});
  return BuildMsaf(f);
}

// Figure k's animations: 0-7 standing in each direction, 8-15 walking.
std::vector<uint8_t> FigureAnimation(int k) {
  MsafFile f;
  f.pictures = {kFigureSheet};
  for (int row = 0; row < 2; ++row)
    f.patterns.push_back(
        {StandingCell(k * kFigureWidth, row * kFigureHeight, kFigureWidth, kFigureHeight)});
  for (int direction = 0; direction < 8; ++direction)
    f.animations.push_back({MsafShow(0, 30)});
  for (int direction = 0; direction < 8; ++direction)
    f.animations.push_back({MsafShow(1, 6), MsafShow(0, 6)});
  return BuildMsaf(f);
}

bool Fail(std::string* error, const std::string& what) {
  *error = what;
  return false;
}

}  // namespace

std::vector<uint8_t> DemoFieldStartFile() {
  DebugStartSettingsRecord r{};
  r.start_mode = 1;
  r.story_number = 1;
  r.map_number = 63;
  r.start_x = 60;
  r.start_y = 51;
  r.members[0] = {1, 1};
  r.sortie = {0, -1, -1};
  auto bytes = EncodeDebugStartSettings(r);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool ParseDemoMapText(const std::string& text, MapFileLayers* out, std::string* error) {
  std::vector<std::string> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (!rows.empty() && line.size() != rows[0].size())
      return Fail(error, "row " + std::to_string(rows.size() + 1) + " is " +
                             std::to_string(line.size()) + " cells wide, not " +
                             std::to_string(rows[0].size()));
    rows.push_back(line);
  }
  if (rows.empty()) return Fail(error, "the map has no rows");
  MapFileLayers m;
  m.width = static_cast<uint32_t>(rows[0].size());
  m.height = static_cast<uint32_t>(rows.size());
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      const char c = rows[y][x];
      const std::string_view kinds = ".=~#T";
      const size_t tile = kinds.find(c);
      if (tile == std::string_view::npos)
        return Fail(error, "row " + std::to_string(y + 1) + " has the unknown cell '" +
                               std::string(1, c) + "'");
      m.tiles.push_back(FieldChipOfCell(static_cast<uint16_t>(tile), static_cast<uint32_t>(x),
                                        static_cast<uint32_t>(y)));
      m.attrs.push_back(tile >= 2 ? kWall : 0);
    }
  }
  *out = std::move(m);
  return true;
}

bool BuildDemoField(const fs::path& sources, const fs::path& out,
                    std::vector<PacMemberSource>* grp_members,
                    std::vector<PacMemberSource>* map_members, std::string* error) {
  std::error_code ec;
  fs::create_directories(out / "SCR", ec);
  fs::create_directories(out / "data_ud", ec);
  auto tileset = DinkFieldChipSheet(DinkDataDir() / "Tiles", error);
  if (!tileset) return false;
  // Every map draws with the tile set its number selects: one sheet under each set's name.
  std::set<int32_t> sets;
  for (const MapSourceFile& m : kMaps) {
    const fs::path path = sources / "field" / m.text;
    auto text = ReadText(path);
    if (!text) return Fail(error, "cannot read " + path.string());
    MapFileLayers layers;
    std::string why;
    if (!ParseDemoMapText(*text, &layers, &why)) return Fail(error, path.string() + ": " + why);
    char member[32];
    std::snprintf(member, sizeof member, "Evt_%03d.map", m.map);
    if (m.map == kLooseMap) {
      const std::vector<uint8_t> file = BuildMapFile(layers);
      const fs::path target = out / "data_ud" / member;
      if (!platform::WriteFileAtomic(target, file.data(), file.size()))
        return Fail(error, "cannot write " + target.string());
    } else {
      map_members->push_back({member, BuildMapFile(layers), false});
    }
    sets.insert(FieldGraphicsSetTable[static_cast<size_t>(m.map)]);

    const fs::path source = sources / "scripts" / (std::string(m.script) + ".asm");
    auto script = ReadText(source);
    if (!script) return Fail(error, "cannot read " + source.string());
    std::vector<uint8_t> file;
    if (!AssembleScript(*script, &file, &why)) return Fail(error, source.string() + ": " + why);
    const fs::path target = out / "SCR" / (std::string(m.script) + ".scr");
    if (!platform::WriteFileAtomic(target, file.data(), file.size()))
      return Fail(error, "cannot write " + target.string());
  }
  for (int32_t set : sets) {
    char name[32];
    std::snprintf(name, sizeof name, "Fld%03d.bmp", set);
    map_members->push_back({name, *tileset, false});
  }
  const auto start = DemoFieldStartFile();
  if (!platform::WriteFileAtomic(out / "field-start.dbg", start.data(), start.size()))
    return Fail(error, "cannot write " + (out / "field-start.dbg").string());

  grp_members->push_back({kFigureSheet, FigureSheetBmp(), false});
  grp_members->push_back({"Botan.bmp", WaitArrowBmp(), false});
  grp_members->push_back({kChestSheet, ChestSheetBmp(), false});
  grp_members->push_back({kChestAnimation, ChestAnimation(), false});
  for (int k = 0; k < kFigures; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "char%02d0a.msa", k + 1);
    grp_members->push_back({name, FigureAnimation(k), false});
  }
  return true;
}

}  // namespace tools
