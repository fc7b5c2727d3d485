#include "tools/lib/demo_party_sprites.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <span>

#include "tools/lib/bmp_writer.h"
#include "tools/lib/demo_combat.h"
#include "tools/lib/dink_art.h"
#include "tools/lib/msaf_writer.h"

namespace {

// Whose figure each character wears, by member id.
constexpr std::array<const char*, 8> kFigures = {
    "Dink/walk",         "People/Girl",     "People/Knight/Blue", "People/Soldier",
    "People/Maiden/Red", "People/Merchant", "People/Oldman",      "People/Gnome/Blue"};

// The number-pad direction of each direction code, then the ones to use when a figure has no
// frames for it (most figures walk only diagonally).
constexpr std::array<std::array<int32_t, 3>, 8> kPadDirections = {{
    {2, 1, 3}, {1, 2, 4}, {4, 1, 7}, {7, 4, 8}, {8, 9, 7}, {9, 8, 6}, {6, 3, 9}, {3, 2, 6}}};

constexpr uint16_t kWalkTicks = 3;
constexpr uint16_t kStandTicks = 30000;
constexpr uint16_t kShakeTicks = 3;
constexpr uint16_t kReportedEndTicks = 2;

bool IsWhite(const BmpRgb& c) { return c.r == 255 && c.g == 255 && c.b == 255; }

struct Sheet {
  int32_t cell_w = 0, cell_h = 0, columns = 0, rows = 0;
};

// One figure's frames by number-pad direction, in frame order.
std::map<int32_t, std::vector<const DinkFrame*>> WalkFramesByDirection(
    const std::vector<DinkFrame>& frames) {
  std::map<int32_t, std::vector<const DinkFrame*>> by;
  for (const DinkFrame& f : frames)
    if (f.direction >= 1 && f.direction <= 9 && f.direction != 5 && f.number >= 1)
      by[f.direction].push_back(&f);
  for (auto& [d, list] : by)
    std::sort(list.begin(), list.end(),
              [](const DinkFrame* a, const DinkFrame* b) { return a->number < b->number; });
  return by;
}

bool BuildFigure(int32_t member, const std::vector<DinkFrame>& frames,
                 std::vector<PacMemberSource>* out, std::string* error) {
  const auto by = WalkFramesByDirection(frames);
  if (by.empty()) {
    *error = std::string("no walking frames in ") + kFigures[static_cast<size_t>(member)];
    return false;
  }
  // The rows of the sheet: the pad directions in the order first used.
  std::vector<int32_t> rows;
  std::array<int32_t, 8> row_of_code{};
  for (size_t code = 0; code < 8; ++code) {
    int32_t pad = 0;
    for (int32_t candidate : kPadDirections[code])
      if (by.count(candidate)) {
        pad = candidate;
        break;
      }
    if (pad == 0) pad = by.begin()->first;
    auto it = std::find(rows.begin(), rows.end(), pad);
    if (it == rows.end()) it = rows.insert(rows.end(), pad);
    row_of_code[code] = static_cast<int32_t>(it - rows.begin());
  }
  Sheet sheet;
  sheet.rows = static_cast<int32_t>(rows.size());
  for (int32_t pad : rows) {
    sheet.columns = std::max(sheet.columns, static_cast<int32_t>(by.at(pad).size()));
    for (const DinkFrame* f : by.at(pad)) {
      sheet.cell_w = std::max(sheet.cell_w, f->width);
      sheet.cell_h = std::max(sheet.cell_h, f->height);
    }
  }
  // The game reads picture rows without padding: keep the sheet's width a multiple of 4.
  const int32_t width = (sheet.columns * sheet.cell_w + 3) & ~3;
  const int32_t height = sheet.rows * sheet.cell_h;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  MsafFile file;
  char picture[16];
  std::snprintf(picture, sizeof picture, "pc%d.bmp", member);
  file.pictures = {picture};
  std::vector<std::vector<uint16_t>> patterns_of_row(rows.size());
  for (size_t row = 0; row < rows.size(); ++row) {
    const auto& list = by.at(rows[row]);
    for (size_t column = 0; column < list.size(); ++column) {
      const DinkFrame& f = *list[column];
      const int32_t sx = static_cast<int32_t>(column) * sheet.cell_w;
      const int32_t sy = static_cast<int32_t>(row) * sheet.cell_h;
      for (int32_t y = 0; y < f.height; ++y)
        for (int32_t x = 0; x < f.width; ++x) {
          const uint8_t index = f.pixels[static_cast<size_t>(y * f.width + x)];
          // White is the package's transparent colour; index 0 is the game's.
          pixels[static_cast<size_t>((sy + y) * width + sx + x)] =
              IsWhite(f.palette[index]) ? 0 : index;
        }
      MsafCell cell;
      cell.picture = 0;
      cell.width = static_cast<int16_t>(f.width);
      cell.height = static_cast<int16_t>(f.height);
      cell.source_x = static_cast<int16_t>(sx);
      cell.source_y = static_cast<int16_t>(sy);
      // The figure stands where the package's foot point is, so its feet are on its cell.
      cell.hot_x = static_cast<int16_t>(DinkHotX(f));
      cell.hot_y = static_cast<int16_t>(DinkHotY(f));
      patterns_of_row[row].push_back(static_cast<uint16_t>(file.patterns.size()));
      file.patterns.push_back({cell});
    }
  }
  for (size_t code = 0; code < 8; ++code)
    file.animations.push_back(
        {MsafShow(patterns_of_row[static_cast<size_t>(row_of_code[code])][0], kStandTicks),
         MsafEnd()});
  for (size_t code = 0; code < 8; ++code) {
    std::vector<MsafCommand> walk;
    for (uint16_t pattern : patterns_of_row[static_cast<size_t>(row_of_code[code])])
      walk.push_back(MsafShow(pattern, kWalkTicks));
    walk.push_back(MsafEnd());
    file.animations.push_back(walk);
  }
  // 16-23 hurt (held when down): a shake on the standing frame. The sprite engine reports an
  // animation's end only on the first tick of an End of two ticks or more (or on a last show
  // of one tick), and the fight waits for the hurt member's animation to end.
  for (size_t code = 0; code < 8; ++code) {
    const uint16_t stand = patterns_of_row[static_cast<size_t>(row_of_code[code])][0];
    file.animations.push_back({MsafShow(stand, kShakeTicks, 2, 0), MsafShow(stand, kShakeTicks, -2, 0),
                               MsafShow(stand, kShakeTicks), MsafEnd(kReportedEndTicks)});
  }
  std::vector<BmpRgb> palette(frames.front().palette.begin(), frames.front().palette.end());
  out->push_back({picture, BuildBmp8(width, height, pixels, palette), false});
  const std::vector<uint8_t> msa = BuildMsaf(file);
  char name[16];
  std::snprintf(name, sizeof name, "char%02d00.msa", member);
  out->push_back({name, msa, false});
  // In field mode the leader's figure is read from its own set.
  if (member == 0) out->push_back({"char000b.msa", msa, false});
  out->push_back(tools::DemoAttackSet(member, file));
  // The menus' portrait set: the figure facing down, standing (animation 0) and walking (1), in
  // at most the eight cells each member has room for.
  MsafFile portrait;
  portrait.pictures = file.pictures;
  const std::vector<uint16_t>& down = patterns_of_row[static_cast<size_t>(row_of_code[0])];
  std::vector<MsafCommand> walk;
  for (size_t k = 0; k < down.size() && k < 8; ++k) {
    portrait.patterns.push_back(file.patterns[down[k]]);
    walk.push_back(MsafShow(static_cast<uint16_t>(k), kWalkTicks));
  }
  walk.push_back(MsafEnd());
  portrait.animations = {{MsafShow(0, kStandTicks), MsafEnd()}, walk};
  std::snprintf(name, sizeof name, "char%02d09.msa", member);
  out->push_back({name, BuildMsaf(portrait), false});
  return true;
}

constexpr int32_t kFaceScale = 4, kFaceBorder = 3, kFaceMargin = 4;

// The opaque bounding box of rows first to last (exclusive) of a frame: left, top, right and
// bottom (exclusive).
std::array<int32_t, 4> OpaqueBox(const DinkFrame& f, int32_t first, int32_t last) {
  std::array<int32_t, 4> box = {f.width, f.height, 0, 0};
  for (int32_t y = std::max(first, 0); y < std::min(last, f.height); ++y)
    for (int32_t x = 0; x < f.width; ++x)
      if (!IsWhite(f.palette[f.pixels[static_cast<size_t>(y * f.width + x)]])) {
        box[0] = std::min(box[0], x);
        box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x + 1);
        box[3] = std::max(box[3], y + 1);
      }
  return box;
}

}  // namespace

std::optional<std::vector<uint8_t>> DemoMemberFace(int32_t member, int32_t width, int32_t height) {
  if (width < 2 * kFaceMargin + kFaceScale || height < 2 * kFaceMargin + kFaceScale) return std::nullopt;
  if (member < 0 || member >= static_cast<int32_t>(kFigures.size())) return std::nullopt;
  const auto frames =
      ReadDinkPack(DemoArtGraphicsDir() / kFigures[static_cast<size_t>(member)] / "dir.ff");
  if (!frames || frames->empty()) return std::nullopt;
  const auto by = WalkFramesByDirection(*frames);
  const DinkFrame* figure = nullptr;
  for (int32_t pad : kPadDirections[0])
    if (!figure && by.count(pad)) figure = by.at(pad).front();
  if (!figure) figure = by.empty() ? &frames->front() : by.begin()->second.front();
  const std::vector<BmpRgb> palette(figure->palette.begin(), figure->palette.end());
  const std::vector<uint8_t> keyed = KeyedIndices(*figure, palette);
  // The ground and its frame: the package's colours nearest a dusk blue and old gold.
  const uint8_t ground = NearestPaletteIndex(std::span(palette).subspan(1), {56, 64, 96}) + 1;
  const uint8_t edge = NearestPaletteIndex(std::span(palette).subspan(1), {200, 168, 88}) + 1;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), ground);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      if (x < kFaceBorder || y < kFaceBorder || x >= width - kFaceBorder || y >= height - kFaceBorder)
        pixels[static_cast<size_t>(y * width + x)] = edge;
  // The head and shoulders: the top of the figure as much as the enlarged picture has room
  // for, centred on the head (the top half of that cut).
  const int32_t cut_w = (width - 2 * kFaceMargin) / kFaceScale;
  const int32_t cut_h = (height - 2 * kFaceMargin) / kFaceScale;
  const int32_t top = OpaqueBox(*figure, 0, figure->height)[1] - 2;
  const std::array<int32_t, 4> head = OpaqueBox(*figure, top, top + cut_h / 2);
  const int32_t left = (head[0] + head[2]) / 2 - cut_w / 2;
  for (int32_t y = 0; y < cut_h * kFaceScale; ++y)
    for (int32_t x = 0; x < cut_w * kFaceScale; ++x) {
      const int32_t sx = left + x / kFaceScale, sy = top + y / kFaceScale;
      if (sx < 0 || sy < 0 || sx >= figure->width || sy >= figure->height) continue;
      const uint8_t v = keyed[static_cast<size_t>(sy * figure->width + sx)];
      if (v != 0)
        pixels[static_cast<size_t>((kFaceMargin + y) * width + kFaceMargin + x)] = v;
    }
  return BuildBmp8(width, height, pixels, palette);
}

std::filesystem::path DemoArtGraphicsDir() { return DinkDataDir() / "graphics"; }

bool BuildDemoPartySprites(const std::filesystem::path& graphics,
                           std::vector<PacMemberSource>* members, std::string* error) {
  for (int32_t m = 0; m < static_cast<int32_t>(kFigures.size()); ++m) {
    const std::filesystem::path pack = graphics / kFigures[static_cast<size_t>(m)] / "dir.ff";
    const auto frames = ReadDinkPack(pack);
    if (!frames || frames->empty()) {
      *error = DinkMissingMessage(pack);
      return false;
    }
    if (!BuildFigure(m, *frames, members, error)) return false;
  }
  return true;
}
