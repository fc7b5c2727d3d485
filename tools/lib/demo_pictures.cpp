#include "tools/lib/demo_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tools/lib/bmp_writer.h"
#include "world/world_map.h"

namespace tools {
namespace {

constexpr int32_t kWorldWidth = 576, kWorldHeight = 448;

// Colours of the world picture.
enum WorldColour : uint8_t {
  kSeaDeep = 1,        // 1-6 sea, deep to shallow
  kLandLow = 8,        // 8-13 grass and forest, low to high
  kBeach = 14,
  kHill = 15,          // 15-17 rock, low to high
  kSnow = 18,
  kLava = 19,
  kRoad = 20,
  kSeaRoute = 21,
  kPlaceFill = 22,
  kPlaceEdge = 23,
  kGridLine = 24,
};

std::array<BmpRgb, 25> WorldPalette() {
  std::array<BmpRgb, 25> p{};
  for (int i = 0; i < 6; ++i)
    p[kSeaDeep + i] = {static_cast<uint8_t>(16 + 10 * i), static_cast<uint8_t>(40 + 18 * i),
                       static_cast<uint8_t>(96 + 22 * i)};
  for (int i = 0; i < 6; ++i)
    p[kLandLow + i] = {static_cast<uint8_t>(96 - 10 * i), static_cast<uint8_t>(168 - 14 * i),
                       static_cast<uint8_t>(72 - 6 * i)};
  p[kBeach] = {214, 196, 140};
  p[kHill] = {140, 116, 84};
  p[kHill + 1] = {120, 100, 80};
  p[kHill + 2] = {104, 96, 92};
  p[kSnow] = {236, 240, 248};
  p[kLava] = {200, 64, 24};
  p[kRoad] = {176, 136, 80};
  p[kSeaRoute] = {200, 220, 240};
  p[kPlaceFill] = {220, 40, 32};
  p[kPlaceEdge] = {40, 16, 8};
  p[kGridLine] = {60, 110, 170};
  return p;
}

// Smooth value noise in 0..1 over a lattice of the given cell size.
double LatticeValue(int32_t i, int32_t j, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(i) * 374761393u + static_cast<uint32_t>(j) * 668265263u +
               seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double Noise(double x, double y, double cell, uint32_t seed) {
  const double fx = x / cell, fy = y / cell;
  const int32_t i = static_cast<int32_t>(std::floor(fx)), j = static_cast<int32_t>(std::floor(fy));
  const double u = fx - i, v = fy - j;
  const double su = u * u * (3 - 2 * u), sv = v * v * (3 - 2 * v);
  const double a = LatticeValue(i, j, seed), b = LatticeValue(i + 1, j, seed);
  const double c = LatticeValue(i, j + 1, seed), d = LatticeValue(i + 1, j + 1, seed);
  return (a * (1 - su) + b * su) * (1 - sv) + (c * (1 - su) + d * su) * sv;
}

double Fractal(double x, double y, uint32_t seed) {
  return 0.55 * Noise(x, y, 48, seed) + 0.3 * Noise(x, y, 20, seed + 1) +
         0.15 * Noise(x, y, 8, seed + 2);
}

double DistanceToPlace(int32_t n, double x, double y) {
  const WorldMapLocation& p = WorldMapLocations[static_cast<size_t>(n)];
  return std::hypot(x - p.x, y - p.y);
}

// How much a pixel belongs to the land around the places: 1 at a place, 0 far from all.
double LandField(double x, double y) {
  double best = 0;
  for (int32_t n = 0; n < kWorldMapLocationCount; ++n) {
    if (!WorldMapLocations[static_cast<size_t>(n)].used) continue;
    best = std::max(best, 1.0 - DistanceToPlace(n, x, y) / 72.0);
  }
  return best + 0.45 * (Fractal(x, y, 7) - 0.5);
}

// The places with mountains about them: the volcano (5), the pass (19, 20), the snow mountain
// (22, 23) and the north canyon (24, 25).
double MountainField(double x, double y) {
  double best = 0;
  for (int32_t n : {5, 19, 20, 22, 23, 24, 25})
    best = std::max(best, 1.0 - DistanceToPlace(n, x, y) / 34.0);
  return best;
}

void Put(std::vector<uint8_t>& px, int32_t x, int32_t y, uint8_t colour) {
  if (x >= 0 && y >= 0 && x < kWorldWidth && y < kWorldHeight)
    px[static_cast<size_t>(y) * kWorldWidth + static_cast<size_t>(x)] = colour;
}

// A road between two places, two pixels wide; over the sea a dotted route of the ships.
void DrawRoute(std::vector<uint8_t>& px, const WorldMapLocation& a, const WorldMapLocation& b) {
  const int32_t steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
  for (int32_t s = 0; s <= steps; ++s) {
    const int32_t x = a.x + (b.x - a.x) * s / std::max(steps, 1);
    const int32_t y = a.y + (b.y - a.y) * s / std::max(steps, 1);
    const uint8_t under = px[static_cast<size_t>(std::clamp(y, 0, kWorldHeight - 1)) * kWorldWidth +
                             static_cast<size_t>(std::clamp(x, 0, kWorldWidth - 1))];
    const bool sea = under >= kSeaDeep && under < kSeaDeep + 6;
    if (sea && (s / 3) % 2) continue;
    const uint8_t colour = sea ? kSeaRoute : kRoad;
    Put(px, x, y, colour);
    Put(px, x + 1, y, colour);
    Put(px, x, y + 1, colour);
  }
}

}  // namespace

std::vector<uint8_t> WorldMapPicture() {
  std::vector<uint8_t> px(static_cast<size_t>(kWorldWidth) * kWorldHeight);
  for (int32_t y = 0; y < kWorldHeight; ++y) {
    for (int32_t x = 0; x < kWorldWidth; ++x) {
      const double land = LandField(x, y);
      uint8_t c;
      if (land < 0.3) {
        const int32_t shade = std::clamp(static_cast<int32_t>((land + 0.4) * 8), 0, 5);
        c = static_cast<uint8_t>(kSeaDeep + shade);
        if ((x % 96 == 0 || y % 96 == 0) && land < 0.1) c = kGridLine;
      } else if (land < 0.36) {
        c = kBeach;
      } else {
        const double height = Fractal(x, y, 21);
        const double mountain = MountainField(x, y) + 0.5 * (height - 0.5);
        if (DistanceToPlace(5, x, y) < 6) c = kLava;
        else if (mountain > 0.72 && DistanceToPlace(5, x, y) > 20) c = kSnow;
        else if (mountain > 0.3)
          c = static_cast<uint8_t>(kHill + std::min(2, static_cast<int>((mountain - 0.3) * 6)));
        else c = static_cast<uint8_t>(kLandLow + std::clamp(static_cast<int32_t>(height * 6), 0, 5));
      }
      px[static_cast<size_t>(y) * kWorldWidth + static_cast<size_t>(x)] = c;
    }
  }
  for (int32_t n = 0; n < kWorldMapLocationCount; ++n) {
    const WorldMapLocation& a = WorldMapLocations[static_cast<size_t>(n)];
    for (int8_t link : a.connections)
      if (link > n) DrawRoute(px, a, WorldMapLocations[static_cast<size_t>(link)]);
  }
  for (const WorldMapLocation& p : WorldMapLocations) {
    if (!p.used) continue;
    for (int32_t dy = -3; dy <= 3; ++dy)
      for (int32_t dx = -3; dx <= 3; ++dx)
        Put(px, p.x + dx, p.y + dy, std::abs(dx) == 3 || std::abs(dy) == 3 ? kPlaceEdge : kPlaceFill);
  }
  const std::array<BmpRgb, 25> palette = WorldPalette();
  return BuildBmp8(kWorldWidth, kWorldHeight, px, palette);
}

std::vector<uint8_t> WorldMapSecondPicture() {
  const std::vector<uint8_t> px(16 * 16, 1);
  const BmpRgb palette[] = {{0, 0, 0}, {255, 255, 255}};
  return BuildBmp8(16, 16, px, palette);
}

std::vector<uint8_t> WindowSheetPicture() {
  std::vector<uint8_t> px(24 * 24, 0);
  for (int32_t y = 0; y < 24; ++y) {
    for (int32_t x = 0; x < 24; ++x) {
      const int32_t ring = std::min({x, y, 23 - x, 23 - y});
      const bool corner = (x == 0 || x == 23) && (y == 0 || y == 23);
      uint8_t c = ring == 0 ? 1 : ring == 1 ? 2 : ring == 2 ? 3 : 0;
      if (corner) c = 0;
      px[static_cast<size_t>(y) * 24 + static_cast<size_t>(x)] = c;
    }
  }
  const BmpRgb palette[] = {{0, 0, 0}, {232, 200, 96}, {48, 32, 16}, {160, 120, 48}};
  return BuildBmp8(24, 24, px, palette);
}

namespace {

// A figure of the digit sheet: five rows of '#' (ink) and '.' (blank), top row first, all of
// one width.
using Figure = std::array<const char*, 5>;

constexpr std::array<Figure, 10> kDigitFigures = {{
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", "###", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},
}};

// One glyph cell of the sheet that is not a digit: its cell and the figures drawn side by side
// in it, one blank column apart, the row of them centred across the cell.
struct SheetGlyph {
  int32_t x, y, width;
  std::vector<Figure> figures;
};

// The glyphs the screens draw besides the digits. In the large row (12x20 cells, figures three
// pixels a dot): the gold mark after a sum (the 24-wide cell at (144, 0)), the colon of the play
// time (132, 0), the large level mark of the base's rooms (168, 0), the play-time label
// (192, 0), the dash of an empty field or an item not for sale (264, 0) and the decimal point
// of the monster bet's odds (288, 0). In the small row (10x12 cells, two pixels a dot): the
// slash between a value and its maximum (100, 20), the level mark of the member panels
// (110, 20) and the brackets round a member's base stats (130, 20) and (140, 20).
std::vector<SheetGlyph> DigitSheetGlyphs() {
  const Figure colon{".", "#", ".", "#", "."};
  const Figure point{".", ".", ".", ".", "#"};
  const Figure dash{"...", "...", "###", "...", "..."};
  const Figure letter_g{"###", "#..", "#.#", "#.#", "###"};
  const Figure letter_l{"#..", "#..", "#..", "#..", "###"};
  const Figure letter_v{"...", "...", "#.#", "#.#", ".#."};
  const Figure letter_t{"###", ".#.", ".#.", ".#.", ".#."};
  const Figure letter_i{"#", "#", "#", "#", "#"};
  const Figure letter_m{"#...#", "##.##", "#.#.#", "#...#", "#...#"};
  const Figure letter_e{"###", "#..", "###", "#..", "###"};
  const Figure slash{"..#", "..#", ".#.", "#..", "#.."};
  const Figure open{".#", "#.", "#.", "#.", ".#"};
  const Figure close{"#.", ".#", ".#", ".#", "#."};
  return {{132, 0, 12, {colon}},
          {144, 0, 24, {letter_g}},
          {168, 0, 24, {letter_l, letter_v}},
          {192, 0, 48, {letter_t, letter_i, letter_m, letter_e}},
          {264, 0, 24, {dash, dash}},
          {288, 0, 12, {point}},
          {100, 20, 10, {slash}},
          {110, 20, 20, {letter_l, letter_v}},
          {130, 20, 10, {open}},
          {140, 20, 10, {close}}};
}

int32_t FigureWidth(const Figure& f) { return static_cast<int32_t>(std::char_traits<char>::length(f[0])); }

}  // namespace

std::vector<uint8_t> DigitSheetPicture() {
  constexpr int32_t kWidth = 300, kHeight = 32;
  std::vector<uint8_t> px(static_cast<size_t>(kWidth) * kHeight, 0);
  auto figure = [&](const Figure& f, int32_t left, int32_t top, int32_t scale) {
    for (int32_t row = 0; row < 5; ++row)
      for (int32_t col = 0; col < FigureWidth(f); ++col)
        if (f[static_cast<size_t>(row)][col] == '#')
          for (int32_t sy = 0; sy < scale; ++sy)
            for (int32_t sx = 0; sx < scale; ++sx)
              px[static_cast<size_t>(top + row * scale + sy) * kWidth +
                 static_cast<size_t>(left + col * scale + sx)] = 17;
  };
  for (int32_t d = 0; d < 10; ++d) {
    figure(kDigitFigures[static_cast<size_t>(d)], 12 * d + 1, 2, 3);   // large: 9x15 in 12x20
    figure(kDigitFigures[static_cast<size_t>(d)], 10 * d + 2, 21, 2);  // small: 6x10 in 10x12
  }
  for (const SheetGlyph& g : DigitSheetGlyphs()) {
    const bool large = g.y == 0;
    const int32_t scale = large ? 3 : 2;
    int32_t dots = -1;
    for (const Figure& f : g.figures) dots += FigureWidth(f) + 1;
    int32_t left = g.x + (g.width - dots * scale) / 2;
    for (const Figure& f : g.figures) {
      figure(f, left, large ? 2 : 21, scale);
      left += (FigureWidth(f) + 1) * scale;
    }
  }
  // Palette row 1 takes the selected colour row r from row r + 2, for every row the screens
  // select (0-13): white, yellow, red, green, light blue, orange, grey, the gradient row, then
  // a warning red-orange (hit points running low), mint (a stat that rises), violet, pink (the
  // facility pads' quantities), pale sky (levels, read on the dark blue of the windows) and
  // rose. None of them is dark: every window behind the numbers is.
  std::array<BmpRgb, 256> palette{};
  const BmpRgb rows[] = {{255, 255, 255}, {255, 232, 64},  {240, 64, 48},   {96, 232, 96},
                         {120, 200, 255}, {255, 160, 48},  {176, 176, 176}, {255, 255, 255},
                         {255, 112, 64},  {112, 240, 176}, {184, 136, 255}, {255, 160, 232},
                         {176, 224, 255}, {255, 104, 160}};
  palette[17] = rows[0];
  for (size_t r = 0; r < std::size(rows); ++r) palette[16 * (r + 2) + 1] = rows[r];
  return BuildBmp8(kWidth, kHeight, px, palette);
}

std::vector<uint8_t> DebugFontPicture() {
  // The characters from the blank (32) to the back quote (96), five dots wide and seven high, one
  // row of five bits a line (the high bit on the left), top line first.
  static constexpr std::array<std::array<uint8_t, 7>, 65> kGlyphs = {{
      {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x04, 0x04, 0x04, 0x04, 0x00, 0x00, 0x04},
      {0x0A, 0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00}, {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A},
      {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04}, {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03},
      {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D}, {0x0C, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00},
      {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}, {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08},
      {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00}, {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00},
      {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}, {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},
      {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}, {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00},
      {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
      {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
      {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
      {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
      {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
      {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}, {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x04, 0x08},
      {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}, {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00},
      {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}, {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04},
      {0x0E, 0x11, 0x01, 0x0D, 0x15, 0x15, 0x0E}, {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11},
      {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}, {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},
      {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},
      {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}, {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},
      {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},
      {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}, {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},
      {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}, {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},
      {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}, {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},
      {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}, {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},
      {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}, {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},
      {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},
      {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}, {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},
      {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}, {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04},
      {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}, {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E},
      {0x00, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00}, {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E},
      {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F},
      {0x08, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00},
  }};
  constexpr int32_t kWidth = kDebugFontFirstColumn + 8 * static_cast<int32_t>(kGlyphs.size());
  std::vector<uint8_t> px(static_cast<size_t>(kWidth) * 8, 0);
  for (size_t g = 0; g < kGlyphs.size(); ++g)
    for (int32_t row = 0; row < 7; ++row)
      for (int32_t bit = 0; bit < 5; ++bit)
        if (kGlyphs[g][static_cast<size_t>(row)] & (0x10 >> bit))
          px[static_cast<size_t>(row) * kWidth + static_cast<size_t>(kDebugFontFirstColumn) +
             8 * g + static_cast<size_t>(bit)] = kDebugFontInk;
  std::array<BmpRgb, 256> palette{};
  palette[kDebugFontInk] = {255, 255, 255};
  return BuildBmp8(kWidth, 8, px, palette);
}

std::vector<PacMemberSource> DemoScreenPictures() {
  return {{"move00.bmp", WorldMapPicture(), false},
          {"move01.bmp", WorldMapSecondPicture(), false},
          {"win.bmp", WindowSheetPicture(), false},
          {"Hdigit.bmp", DigitSheetPicture(), false},
          {"dmoji.bmp", DebugFontPicture(), false}};
}

}  // namespace tools
