#include "tools/lib/menu_pictures.h"

#include <cstdlib>

#include "tools/lib/bmp_writer.h"

namespace tools {
namespace {

// An 8-bit picture being drawn: indices top row first.
struct Picture {
  int32_t width;
  int32_t height;
  std::vector<uint8_t> px;
  Picture(int32_t w, int32_t h) : width(w), height(h), px(static_cast<size_t>(w * h), 0) {}
  void Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t index) {
    for (int32_t r = y; r < y + h; ++r)
      for (int32_t c = x; c < x + w; ++c)
        if (r >= 0 && c >= 0 && r < height && c < width)
          px[static_cast<size_t>(r * width + c)] = index;
  }
  void Frame(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t index) {
    Fill(x, y, w, 1, index);
    Fill(x, y + h - 1, w, 1, index);
    Fill(x, y, 1, h, index);
    Fill(x + w - 1, y, 1, h, index);
  }
  std::vector<uint8_t> Bmp(const std::vector<BmpRgb>& palette) const {
    return BuildBmp8(width, height, px, palette);
  }
};

// Palette of the cross icons: per arm a base colour, lit ones brighter; 1 outline, 2 symbol.
constexpr BmpRgb kArmColours[5] = {
    {60, 140, 220}, {220, 80, 60}, {80, 190, 90}, {200, 170, 60}, {150, 90, 200}};
constexpr BmpRgb kAbilityColours[5] = {
    {90, 60, 220}, {230, 120, 40}, {40, 180, 170}, {120, 120, 120}, {200, 60, 140}};

BmpRgb Brighter(BmpRgb c) {
  auto up = [](uint8_t v) { return static_cast<uint8_t>(v + (255 - v) / 2); };
  return {up(c.r), up(c.g), up(c.b)};
}

// One 32x32 icon: an outlined disc of the arm's colour with a small symbol per arm.
void DrawIcon(Picture* p, int32_t x0, int32_t y0, uint8_t fill, int32_t arm) {
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      const int32_t dx = 2 * x - 31, dy = 2 * y - 31, d = dx * dx + dy * dy;
      if (d <= 29 * 29)
        p->px[static_cast<size_t>((y0 + y) * p->width + x0 + x)] = fill;
      else if (d <= 31 * 31)
        p->px[static_cast<size_t>((y0 + y) * p->width + x0 + x)] = 1;
    }
  // The symbol points the way of its arm; the centre gets a square.
  for (int32_t i = 0; i < 8; ++i) {
    switch (arm) {
      case 0:
        p->Fill(x0 + 8 + i, y0 + 16 - i, 2, 2 * i + 1, 2);
        break;
      case 1:
        p->Fill(x0 + 16 - i, y0 + 8 + i, 2 * i + 1, 2, 2);
        break;
      case 2:
        p->Fill(x0 + 23 - i, y0 + 16 - i, 2, 2 * i + 1, 2);
        break;
      case 3:
        p->Fill(x0 + 16 - i, y0 + 23 - i, 2 * i + 1, 2, 2);
        break;
      default:
        p->Fill(x0 + 11, y0 + 11, 10, 10, 2);
        break;
    }
  }
}

std::vector<uint8_t> CrossIconPicture() {
  Picture p(160, 128);
  std::vector<BmpRgb> pal(32);
  pal[1] = {16, 16, 24};
  pal[2] = {250, 250, 250};
  for (int32_t arm = 0; arm < 5; ++arm) {
    const size_t a = static_cast<size_t>(arm);
    pal[8 + a] = kArmColours[a];
    pal[13 + a] = Brighter(kArmColours[a]);
    pal[18 + a] = kAbilityColours[a];
    pal[23 + a] = Brighter(kAbilityColours[a]);
    DrawIcon(&p, 32 * arm, 0, static_cast<uint8_t>(8 + arm), arm);
    DrawIcon(&p, 32 * arm, 32, static_cast<uint8_t>(13 + arm), arm);
    DrawIcon(&p, 32 * arm, 64, static_cast<uint8_t>(18 + arm), arm);
    DrawIcon(&p, 32 * arm, 96, static_cast<uint8_t>(23 + arm), arm);
  }
  return p.Bmp(pal);
}

// The panel picture: frame tiles at (0-23, 144-167), the highlight box at (200, 32) 36x36 and
// the marker arrow at (240, 32) 16x24.
std::vector<uint8_t> PanelPicture() {
  Picture p(256, 176);
  std::vector<BmpRgb> pal(16);
  pal[1] = {230, 230, 250};
  pal[2] = {90, 110, 200};
  pal[3] = {120, 96, 24};
  pal[4] = {250, 220, 60};
  for (int32_t ty = 0; ty < 3; ++ty)
    for (int32_t tx = 0; tx < 3; ++tx) {
      const int32_t x = 8 * tx, y = 144 + 8 * ty;
      if (ty != 1) p.Fill(x, y + (ty == 0 ? 1 : 5), 8, 2, 1);
      if (tx != 1) p.Fill(x + (tx == 0 ? 1 : 5), y, 2, 8, 1);
      if (ty != 1) p.Fill(x, y + (ty == 0 ? 3 : 4), 8, 1, 2);
    }
  for (int32_t k = 0; k < 3; ++k) p.Frame(200 + k, 32 + k, 36 - 2 * k, 36 - 2 * k, 3);
  for (int32_t row = 0; row < 24; ++row) {
    const int32_t half = row < 14 ? 8 : 8 - 2 * (row - 13) / 3;
    if (half <= 0) break;
    p.Fill(240 + 8 - half, 32 + row, 2 * half, 1, row < 14 ? (row % 2 ? 4 : 3) : 4);
  }
  return p.Bmp(pal);
}

// The life bar's cells: panel (0, 0) 140x32, HP fill (4, 32) and trail (4, 52) 74x17, MP fill
// (4, 72) and trail (4, 84) 75x10, the name plates (80, 32 + 12 m) 40x12.
std::vector<uint8_t> LifeBarPicture() {
  Picture p(140, 128);
  std::vector<BmpRgb> pal(48);
  pal[1] = {20, 24, 60};
  pal[2] = {200, 200, 230};
  pal[3] = {200, 40, 40};
  pal[4] = {250, 230, 80};
  pal[5] = {40, 90, 230};
  pal[6] = {220, 240, 255};
  p.Fill(0, 0, 140, 32, 1);
  p.Frame(0, 0, 140, 32, 2);
  p.Frame(37, 1, 76, 19, 2);
  p.Frame(57, 18, 77, 12, 2);
  p.Fill(4, 32, 74, 17, 3);
  p.Fill(4, 52, 74, 17, 4);
  p.Fill(4, 72, 75, 10, 5);
  p.Fill(4, 84, 75, 10, 6);
  for (int32_t m = 0; m < 8; ++m) {
    const uint8_t c = static_cast<uint8_t>(8 + m);
    pal[c] = BmpRgb{static_cast<uint8_t>(60 + 24 * m), static_cast<uint8_t>(200 - 18 * m), 120};
    p.Fill(80, 32 + 12 * m, 40, 12, c);
    p.Frame(80, 32 + 12 * m, 40, 12, 2);
    p.Fill(84 + 4 * m, 36 + 12 * m, 3, 4, 2);  // a dot that tells the members apart
  }
  return p.Bmp(pal);
}

std::vector<uint8_t> PlainMarks(int32_t w, int32_t h) {
  Picture p(w, h);
  std::vector<BmpRgb> pal(4);
  pal[1] = {200, 200, 200};
  for (int32_t x = 0; x < w; x += 16) p.Frame(x, 0, 16, h, 1);
  return p.Bmp(pal);
}

// "menumark.bmp": the plain frames of PlainMarks, and over them the cells the magic and technique
// menus use: the list headers (a label bar each: magic (64, 31) 48x17 blue, technique (112, 32)
// 48x16 green, cost (160, 31) 48x17 amber) and the scroll arrows 32x16, up lit (384, 32), up dim
// (384, 48), down lit (416, 32), down dim (416, 48): a triangle, yellow when lit, grey when dim.
std::vector<uint8_t> MenuMarksPicture() {
  Picture p(600, 64);
  std::vector<BmpRgb> pal(16);
  pal[1] = {200, 200, 200};
  pal[2] = {50, 80, 210};
  pal[3] = {40, 160, 80};
  pal[4] = {210, 150, 40};
  pal[5] = {250, 250, 250};
  pal[6] = {250, 230, 60};
  pal[7] = {110, 110, 110};
  for (int32_t x = 0; x < 600; x += 16) p.Frame(x, 0, 16, 64, 1);
  const auto label = [&](int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour) {
    p.Fill(x, y, w, h, colour);
    p.Frame(x, y, w, h, 5);
    for (int32_t k = 0; k < 4; ++k) p.Fill(x + 8 + 9 * k, y + h / 2 - 1, 6, 3, 5);
  };
  label(64, 31, 48, 17, 2);
  label(112, 32, 48, 16, 3);
  label(160, 31, 48, 17, 4);
  const auto arrow = [&](int32_t x, int32_t y, bool up, uint8_t colour) {
    p.Fill(x, y, 32, 16, 0);
    for (int32_t row = 0; row < 12; ++row) {
      const int32_t half = up ? row : 11 - row;
      p.Fill(x + 16 - half - 1, y + 2 + row, 2 * half + 2, 1, colour);
    }
  };
  arrow(384, 32, true, 6);
  arrow(384, 48, true, 7);
  arrow(416, 32, false, 6);
  arrow(416, 48, false, 7);
  return p.Bmp(pal);
}

}  // namespace

std::vector<PacMemberSource> MenuPictures() {
  return {{"grp007.bmp", CrossIconPicture(), false}, {"grp004.bmp", PanelPicture(), false},
          {"LifeBar2.bmp", LifeBarPicture(), false}, {"cons.bmp", PlainMarks(64, 32), false},
          {"itmmrk.bmp", PlainMarks(64, 32), false}, {"menumark.bmp", MenuMarksPicture(), false}};
}

}  // namespace tools
