/*
 * Draws the slot machine's pictures as 8-bit canvases and returns them as named BMP members. The
 * shape and text helpers take the first entry of a palette ramp and add a shade of 0 to 15 to it,
 * so the ramp constants and CasinoPalette have to change together. Background, Parts and
 * SymbolPicture each paint a canvas and encode it with Canvas::Bmp; DemoCasinoPictures gathers the
 * results. When no font face opens, the text is left out and the shapes are still drawn.
 */
#include "tools/lib/demo_casino.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "core/game_text.h"
#include "engine/font_engine.h"
#include "platform/glyph_raster.h"
#include "tools/lib/bmp_writer.h"

namespace tools {
namespace {

// One palette for every casino picture: 0 black (see-through in parts), 1-47 the cabinet
// ramp (deep to light), 48-63 greys, then ramps of sixteen: gold, red, blue, green, cyan,
// yellow, violet; 200-215 the reel face (dark to light), 254 near-white ink, 255 white.
constexpr uint8_t kCabinet = 1, kCabinetLast = 47, kGrey = 48, kGold = 64, kRed = 80,
                  kBlue = 96, kGreen = 112, kCyan = 128, kYellow = 144, kViolet = 160,
                  kFace = 200, kInk = 254, kWhite = 255;

// Blends linearly in whole numbers: i = 0 gives a and i = n gives b exactly, and n = 0 counts as
// 1. From 24 to 170 at step 23 of 46 it gives 24 + 146 * 23 / 46 = 97.
BmpRgb Mix(BmpRgb a, BmpRgb b, int i, int n) {
  auto m = [&](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>(x + (static_cast<int>(y) - x) * i / std::max(n, 1));
  };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

std::array<BmpRgb, 256> CasinoPalette() {
  std::array<BmpRgb, 256> p{};
  auto ramp = [&](uint8_t first, int count, BmpRgb dark, BmpRgb light) {
    for (int i = 0; i < count; ++i) p[static_cast<size_t>(first + i)] = Mix(dark, light, i, count - 1);
  };
  ramp(kCabinet, kCabinetLast - kCabinet + 1, {24, 6, 40}, {170, 40, 120});
  ramp(kGrey, 16, {30, 30, 36}, {230, 230, 236});
  ramp(kGold, 16, {90, 60, 8}, {255, 220, 90});
  ramp(kRed, 16, {90, 8, 16}, {255, 90, 90});
  ramp(kBlue, 16, {10, 20, 90}, {110, 160, 255});
  ramp(kGreen, 16, {8, 70, 20}, {120, 240, 120});
  ramp(kCyan, 16, {8, 70, 90}, {150, 250, 250});
  ramp(kYellow, 16, {110, 90, 8}, {255, 250, 140});
  ramp(kViolet, 16, {50, 10, 90}, {210, 140, 255});
  ramp(kFace, 16, {150, 150, 140}, {252, 250, 236});
  p[kInk] = {250, 248, 230};
  p[kWhite] = {255, 255, 255};
  return p;
}

// A row-by-row grid of palette entries, with px holding w * h of them. Set drops points outside it
// and Get returns 0 there, so shapes and glyph edges may overhang the border.
struct Canvas {
  int w, h;
  std::vector<uint8_t> px;
  Canvas(int width, int height, uint8_t fill = 0)
      : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}
  void Set(int x, int y, uint8_t v) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = v;
  }
  uint8_t Get(int x, int y) const {
    return (x >= 0 && y >= 0 && x < w && y < h) ? px[static_cast<size_t>(y) * w + x] : 0;
  }
  void Fill(int x0, int y0, int ww, int hh, uint8_t v) {
    for (int y = y0; y < y0 + hh; ++y)
      for (int x = x0; x < x0 + ww; ++x) Set(x, y, v);
  }
  std::vector<uint8_t> Bmp() const {
    const std::array<BmpRgb, 256> pal = CasinoPalette();
    return BuildBmp8(w, h, px, pal);
  }
};

// A box with a light top-left edge and a dark bottom-right edge over a ramp of `first`.
void Bevel(Canvas& c, int x, int y, int w, int h, uint8_t first) {
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) {
      // The face runs from first + 12 in the top row to first + 4 in the bottom one; max keeps a
      // box one row high from dividing by zero.
      uint8_t v = static_cast<uint8_t>(first + 4 + 8 * (h - 1 - yy) / std::max(h - 1, 1));
      if (xx < 2 || yy < 2) v = static_cast<uint8_t>(first + 15);
      // Tested last, so the dark edge wins where it meets the light one at the top right and
      // bottom left corners.
      if (xx >= w - 2 || yy >= h - 2) v = first;
      c.Set(x + xx, y + yy, v);
    }
}

void Disc(Canvas& c, int cx, int cy, int r, uint8_t first) {
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x) {
      const int d2 = x * x + y * y;
      if (d2 > r * r) continue;
      // Lit from the top left.
      const int lx = x + r / 3, ly = y + r / 3;
      // Brightest at (-r/3, -r/3) and down to shade 0 at a distance of r from there. For r = 28
      // the centre gets 15 - 162 * 15 / 784 = 12, while the rightmost point would go below zero
      // without the min.
      const int shade = 15 - std::min(15, (lx * lx + ly * ly) * 15 / std::max(r * r, 1));
      c.Set(cx + x, cy + y, static_cast<uint8_t>(first + shade));
    }
}

platform::GlyphRasterizer* Face(int cell) {
  static std::map<int, std::unique_ptr<platform::GlyphRasterizer>> faces;
  auto& slot = faces[cell];
  // Rasterizers are kept per cell size for the whole run, so the returned pointer stays valid. A
  // size that failed to open keeps its slot too: it gives null each time and is not tried again.
  if (!slot) {
    slot = std::make_unique<platform::GlyphRasterizer>();
    slot->Open(FontBuilderFaceName(), cell);
  }
  return slot->IsOpen() ? slot.get() : nullptr;
}

int TextWidth(const std::string& utf8, int cell) {
  const std::string& big5 = ToBig5(utf8).bytes();
  int w = 0;
  for (size_t i = 0; i < big5.size(); ++i) {
    // Steps over the second byte of a double-byte character. Text advances by the same rule, one
    // cell per character of either kind, and centring depends on the two agreeing.
    if (static_cast<uint8_t>(big5[i]) >= 0x81 && i + 1 < big5.size()) ++i;
    w += cell;
  }
  return w;
}

// Text set with the game's face in the ramp of `first` (light at the top), edged dark.
void Text(Canvas& c, int x, int y, const std::string& utf8, int cell, uint8_t first,
          uint8_t edge = kGrey) {
  platform::GlyphRasterizer* face = Face(cell);
  if (!face) return;
  const std::string big5 = ToBig5(utf8).bytes();
  std::vector<uint8_t> box(static_cast<size_t>(cell) * cell);
  for (size_t i = 0; i < big5.size(); ++i) {
    const uint8_t lead = static_cast<uint8_t>(big5[i]);
    // A single byte, or a lead byte with no trail after it, takes up a cell but draws nothing.
    if (lead < 0x81 || i + 1 >= big5.size()) {
      x += cell;
      continue;
    }
    const uint8_t trail = static_cast<uint8_t>(big5[++i]);
    if (face->Render(lead, trail, box, cell, cell)) {
      auto ink = [&](int gx, int gy) {
        return gx >= 0 && gy >= 0 && gx < cell && gy < cell &&
               box[static_cast<size_t>(gy) * cell + gx] != 0;
      };
      // Goes one pixel beyond the box on each side so that strokes touching its border get an edge
      // too; ink answers false out there.
      for (int gy = -1; gy <= cell; ++gy)
        for (int gx = -1; gx <= cell; ++gx) {
          if (ink(gx, gy)) {
            c.Set(x + gx, y + gy, static_cast<uint8_t>(first + 15 - 8 * gy / cell));
          } else if (ink(gx - 1, gy) || ink(gx + 1, gy) || ink(gx, gy - 1) || ink(gx, gy + 1)) {
            c.Set(x + gx, y + gy, edge);
          }
        }
    }
    x += cell;
  }
}

void CentredText(Canvas& c, int x, int y, int w, int h, const std::string& utf8, int cell,
                 uint8_t first) {
  Text(c, x + (w - TextWidth(utf8, cell)) / 2, y + (h - cell) / 2, utf8, cell, first);
}

// ---- Reel symbols ----

// The 96 x 72 face of symbol n.
Canvas SymbolFace(int n) {
  Canvas c(96, 72);
  for (int y = 0; y < 72; ++y)
    for (int x = 0; x < 96; ++x) c.Set(x, y, static_cast<uint8_t>(kFace + 15 - std::abs(y - 36) / 6));
  switch (n) {
    case 0:  // the bonus star
      Disc(c, 48, 36, 28, kGold);
      CentredText(c, 20, 8, 56, 56, "★", 40, kRed);
      break;
    case 1:  // cherries
      for (int i = 0; i < 14; ++i) c.Set(40 + i, 14 + i / 2, kGreen + 4), c.Set(56 - i, 14 + i / 2, kGreen + 4);
      Disc(c, 34, 44, 14, kRed);
      Disc(c, 62, 44, 14, kRed);
      break;
    case 2:  // a bell
      for (int y = 14; y < 56; ++y) {
        const int half = 6 + (y - 14) * 22 / 42;
        for (int x = -half; x <= half; ++x)
          c.Set(48 + x, y, static_cast<uint8_t>(kYellow + 15 - std::abs(x + half / 2) * 12 / (2 * half)));
      }
      Disc(c, 48, 60, 6, kGold);
      break;
    case 3:  // a bar
      Bevel(c, 10, 22, 76, 28, kBlue);
      CentredText(c, 10, 22, 76, 28, "ＢＡＲ", 22, kGrey);
      break;
    case 4:  // a diamond
      // Rows narrow from 34 pixels either side of the centre to none at the tips; |x - y| stays at
      // 34 or less, so the shade does not leave the ramp.
      for (int y = -26; y <= 26; ++y)
        for (int x = -(26 - std::abs(y)) * 4 / 3; x <= (26 - std::abs(y)) * 4 / 3; ++x)
          c.Set(48 + x, 36 + y, static_cast<uint8_t>(kCyan + 15 - std::abs(x - y) / 4));
      break;
    case 5:  // the seven
      CentredText(c, 0, 0, 96, 72, "７", 64, kRed);
      break;
    default:  // the crown
      Disc(c, 48, 36, 30, kViolet);
      CentredText(c, 0, 0, 96, 72, "王", 44, kGold);
      break;
  }
  // A thin rule between symbols.
  for (int x = 0; x < 96; ++x) c.Set(x, 71, kGrey + 6);
  return c;
}

std::vector<uint8_t> SymbolPicture(int n) {
  const Canvas face = SymbolFace(n);
  // Symbol 6 has a 64 x 48 icon, the others a 32 x 24 one, beside the face.
  const int iw = n == 6 ? 64 : 32, ih = n == 6 ? 48 : 24;
  Canvas c(96 + iw, 72);
  for (int y = 0; y < 72; ++y)
    for (int x = 0; x < 96; ++x) c.Set(x, y, face.Get(x, y));
  // Picks single source pixels, since averaging palette entries would give unrelated colours. The
  // small icon takes each third pixel both ways; the large one takes columns 0, 1, 3, 4, 6 and so
  // on. Below the icon the canvas stays 0.
  for (int y = 0; y < ih; ++y)
    for (int x = 0; x < iw; ++x) c.Set(96 + x, y, face.Get(x * 96 / iw, y * 72 / ih));
  return c.Bmp();
}

// ---- The machine ----

std::vector<uint8_t> Background() {
  Canvas c(576, 448);
  for (int y = 0; y < 448; ++y)
    for (int x = 0; x < 576; ++x)
      c.Set(x, y, static_cast<uint8_t>(kCabinet + (kCabinetLast - kCabinet) * (448 - y) / 448 -
                                       ((x / 16 + y / 16) % 2)));
  // The pay table: the icons go in at run time; their prices beside them.
  Bevel(c, 2, 2, 140, 82, kBlue);
  Bevel(c, 386, 2, 188, 82, kBlue);
  Bevel(c, 168, 8, 214, 72, kViolet);
  // Full-width digits, because Text leaves single-byte characters blank.
  static constexpr std::array<const char*, 7> kPays = {"５", "１０", "２０", "５０",
                                                      "１００", "５００", "１０００"};
  for (int k = 0; k < 3; ++k) Text(c, 108, 10 + 25 * k, kPays[static_cast<size_t>(k)], 16, kYellow);
  for (int k = 0; k < 3; ++k)
    Text(c, 492, 10 + 25 * k, kPays[static_cast<size_t>(k + 3)], 16, kYellow);
  Text(c, 244, 66, kPays[6], 12, kYellow);
  // The reel windows (the reels are drawn at run time).
  Bevel(c, 40, 112, 336, 248, kGold);
  // The three fills meet edge to edge at x = 52, 156 and 260 and end at 364, leaving 12 pixels of
  // the gold frame on each side.
  for (int k = 0; k < 3; ++k) c.Fill(56 + 104 * k - 4, 124, 104, 224, kGrey);
  // The line lamps' sockets and numbers.
  // Lamp i lights for line kLampLine[i] (counted from 1).
  static constexpr std::array<const char*, 5> kLampLine = {"４", "２", "１", "３", "５"};
  Bevel(c, 368, 108, 64, 272, kGrey);
  for (int i = 0; i < 5; ++i) {
    c.Fill(374, 114 + 56 * i, 20, 20, kGrey + 2);
    Text(c, 398, 114 + 56 * i, kLampLine[static_cast<size_t>(i)], 16, kGold);
  }
  // The counters: the coin value and the coins held.
  Bevel(c, 440, 164, 108, 60, kGrey);
  Text(c, 450, 170, "賭注", 16, kGold);
  c.Fill(452, 194, 84, 20, kGrey + 1);
  Bevel(c, 440, 242, 108, 60, kGrey);
  Text(c, 450, 248, "硬幣", 16, kGold);
  c.Fill(452, 272, 84, 20, kGrey + 1);
  return c.Bmp();
}

std::vector<uint8_t> Parts() {
  // The sheet's rows: lamps from y = 0, key marks from 16, then banners at 40, 72, 104 and 136.
  // What is not painted stays entry 0.
  Canvas c(276, 160);
  Disc(c, 8, 8, 7, kRed);     // unlit lamp
  Disc(c, 24, 8, 7, kYellow);  // lit lamp
  for (int i = 0; i < 5; ++i) {
    // Key marks: green for decide, red for cancel.
    const uint8_t ramp = i % 2 == 0 ? kGreen : kRed;
    Bevel(c, 20 * i, 16, 20, 24, ramp);
    CentredText(c, 20 * i, 16, 20, 24, i % 2 == 0 ? "○" : "×", 16, kGrey);
  }
  Bevel(c, 48, 40, 140, 32, kRed);
  CentredText(c, 0, 40, 236, 32, "中獎！", 30, kGold);
  Bevel(c, 0, 72, 112, 32, kBlue);
  CentredText(c, 0, 72, 112, 32, "聽牌！", 28, kYellow);
  CentredText(c, 0, 104, 216, 32, "獎金遊戲", 28, kYellow);
  Bevel(c, 0, 136, 200, 24, kViolet);
  CentredText(c, 0, 136, 200, 24, "獎金倍率", 20, kGold);
  CentredText(c, 200, 136, 24, 24, "２", 20, kYellow);
  CentredText(c, 224, 136, 24, 24, "４", 20, kYellow);
  CentredText(c, 248, 136, 24, 24, "８", 20, kYellow);
  return c.Bmp();
}

// Compares names without regard to case. The size test comes first because std::equal reads as
// many characters from b as a has; the unsigned casts are there because tolower is not defined for
// negative char values.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::vector<PacMemberSource> DemoCasinoPictures() {
  std::vector<PacMemberSource> members = {{"slot00.bmp", Background(), false},
                                          {"slot01.bmp", Parts(), false}};
  for (int n = 0; n < 7; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "reel_%02d.bmp", n);
    members.push_back({name, SymbolPicture(n), false});
  }
  return members;
}

void AppendDemoCasinoPictures(std::vector<PacMemberSource>* pictures) {
  for (PacMemberSource& m : DemoCasinoPictures()) {
    // A picture already in the list stays in place of the drawn one, whatever the case of its
    // name, so a second call adds nothing.
    const bool held = std::any_of(pictures->begin(), pictures->end(),
                                  [&](const PacMemberSource& p) { return SameName(p.name, m.name); });
    if (!held) pictures->push_back(std::move(m));
  }
}

}  // namespace tools
