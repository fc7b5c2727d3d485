#include "tools/lib/dink_art_tiles.h"

#include <array>
#include <map>

#include "tools/lib/dink_art.h"

namespace {

constexpr int32_t kChip = 16;
constexpr int32_t kChipsPerRow = 16;

// Where a kind of ground is cut: the sheet, the top-left pixel and the side of its block in
// chips. The package's tiles are 50 pixels a side and run on seamlessly into their neighbours
// of the same ground, so a block cut inside one reads as the same ground when laid side by side.
struct ChipSource {
  const char* sheet;
  int32_t x, y;
  int32_t side;
};

// clang-format off
constexpr std::array<ChipSource, kFieldChipKinds> kFieldSources = {{
    {"Ts01.bmp",   1,   1, 3},  // grass
    {"Ts13.bmp", 101, 101, 3},  // the dirt of a path
    {"Ts08.bmp", 101, 101, 3},  // still water
    {"Ts34.bmp", 102, 120, 3},  // a timbered wall
    {"Ts01.bmp", 202, 202, 6},  // a pine wood
    {"Ts34.bmp",   2,   2, 3},  // shingles
    {"Ts01.bmp", 301,   1, 6},  // floor boards
    {"Ts01.bmp", 101,  51, 3},  // gravel
    {"Ts14.bmp", 151,   1, 3},  // sand
    {"Ts19.bmp", 101, 101, 3},  // fire
    {"ts36.BMP", 101, 101, 3},  // dark cobbles
}};
// The dungeon's chips after the darkness: floor, wall, pillar and the burning damage floor.
constexpr std::array<ChipSource, 4> kDungeonSources = {{
    {"ts36.BMP", 120, 130, 1},
    {"ts40.bmp", 100, 100, 1},
    {"Ts01.bmp", 120,  60, 1},
    {"Ts19.bmp", 110, 110, 1},
}};
// clang-format on

// The first chip of kind k's block: the blocks follow the first row, which holds every kind's
// first chip so that a map may name a kind by its number.
uint16_t BlockStart(uint16_t kind) {
  uint16_t at = kChipsPerRow;
  for (uint16_t k = 0; k < kind; ++k)
    at = static_cast<uint16_t>(at + kFieldSources[k].side * kFieldSources[k].side);
  return at;
}

int32_t FieldChipCount() { return BlockStart(kFieldChipKinds); }

// The package's sheets by name, each read once.
class SheetCache {
 public:
  explicit SheetCache(const std::filesystem::path& tiles) : tiles_(tiles) {}
  const DinkFrame* Get(const char* name, std::string* error) {
    auto it = sheets_.find(name);
    if (it == sheets_.end()) {
      const std::filesystem::path path = tiles_ / name;
      auto frame = ReadDinkBmp(path);
      if (!frame) {
        *error = DinkMissingMessage(path);
        return nullptr;
      }
      it = sheets_.emplace(name, std::move(*frame)).first;
    }
    return &it->second;
  }

 private:
  std::filesystem::path tiles_;
  std::map<std::string, DinkFrame> sheets_;
};

// Copies the 16x16 square of `from` at (sx, sy) into chip `chip` of a sheet `width` wide,
// re-mapping its colours to `palette` (the package's sheets share one palette, so this is
// the identity for them). False when the square lies outside the source.
bool CopyChip(const DinkFrame& from, int32_t sx, int32_t sy, std::span<const BmpRgb> palette,
              int32_t chip, int32_t width, std::vector<uint8_t>* pixels) {
  if (sx < 0 || sy < 0 || sx + kChip > from.width || sy + kChip > from.height) return false;
  const int32_t dx = kChip * (chip % (width / kChip)), dy = kChip * (chip / (width / kChip));
  const bool same = std::equal(palette.begin(), palette.end(), from.palette.begin(),
                               [](const BmpRgb& a, const BmpRgb& b) {
                                 return a.r == b.r && a.g == b.g && a.b == b.b;
                               });
  for (int32_t y = 0; y < kChip; ++y)
    for (int32_t x = 0; x < kChip; ++x) {
      const uint8_t index = from.pixels[static_cast<size_t>((sy + y) * from.width + sx + x)];
      (*pixels)[static_cast<size_t>((dy + y) * width + dx + x)] =
          same ? index : NearestPaletteIndex(palette, from.palette[index]);
    }
  return true;
}

bool SourceError(const ChipSource& s, std::string* error) {
  *error = std::string("the chips cut from ") + s.sheet + " lie outside it";
  return false;
}

}  // namespace

uint16_t FieldChipOfCell(uint16_t kind, uint32_t x, uint32_t y) {
  if (kind >= kFieldChipKinds) return kind;
  const uint32_t side = static_cast<uint32_t>(kFieldSources[kind].side);
  return static_cast<uint16_t>(BlockStart(kind) + (y % side) * side + x % side);
}

std::optional<std::vector<uint8_t>> DinkFieldChipSheet(const std::filesystem::path& tiles,
                                                       std::string* error) {
  SheetCache cache(tiles);
  const DinkFrame* first = cache.Get(kFieldSources[0].sheet, error);
  if (!first) return std::nullopt;
  const std::vector<BmpRgb> palette(first->palette.begin(), first->palette.end());
  constexpr int32_t kWidth = kChip * kChipsPerRow;
  const int32_t rows = (FieldChipCount() + kChipsPerRow - 1) / kChipsPerRow;
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kChip * rows, 0);
  for (uint16_t kind = 0; kind < kFieldChipKinds; ++kind) {
    const ChipSource& s = kFieldSources[kind];
    const DinkFrame* sheet = cache.Get(s.sheet, error);
    if (!sheet) return std::nullopt;
    if (!CopyChip(*sheet, s.x, s.y, palette, kind, kWidth, &pixels)) {
      SourceError(s, error);
      return std::nullopt;
    }
    for (int32_t j = 0; j < s.side; ++j)
      for (int32_t i = 0; i < s.side; ++i)
        if (!CopyChip(*sheet, s.x + kChip * i, s.y + kChip * j, palette,
                      FieldChipOfCell(kind, static_cast<uint32_t>(i), static_cast<uint32_t>(j)),
                      kWidth, &pixels)) {
          SourceError(s, error);
          return std::nullopt;
        }
  }
  return BuildBmp8(kWidth, kChip * rows, pixels, palette);
}

std::optional<std::vector<uint8_t>> DinkDungeonChipSheet(const std::filesystem::path& tiles,
                                                         std::vector<BmpRgb>* palette,
                                                         std::string* error) {
  SheetCache cache(tiles);
  const DinkFrame* first = cache.Get(kDungeonSources[0].sheet, error);
  if (!first) return std::nullopt;
  palette->assign(first->palette.begin(), first->palette.end());
  // Eight chips wide, as the stand-in sheet was; chip 0 is darkness, the palette's black.
  constexpr int32_t kWidth = 8 * kChip;
  const uint8_t black = NearestPaletteIndex(*palette, BmpRgb{0, 0, 0});
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kChip, black);
  for (size_t k = 0; k < kDungeonSources.size(); ++k) {
    const ChipSource& s = kDungeonSources[k];
    const DinkFrame* sheet = cache.Get(s.sheet, error);
    if (!sheet) return std::nullopt;
    if (!CopyChip(*sheet, s.x, s.y, *palette, static_cast<int32_t>(k) + 1, kWidth, &pixels)) {
      SourceError(s, error);
      return std::nullopt;
    }
  }
  return BuildBmp8(kWidth, kChip, pixels, *palette);
}
