#include "tools/lib/demo_screens.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/lib/bmp_writer.h"
#include "tools/lib/demo_party_sprites.h"
#include "tools/lib/demo_text.h"

namespace tools {
namespace {

struct Picture {
  int32_t width, height;
  std::vector<uint8_t> px;
  Picture(int32_t w, int32_t h) : width(w), height(h), px(static_cast<size_t>(w * h), 0) {}
  void Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t index) {
    for (int32_t r = y; r < y + h; ++r)
      for (int32_t c = x; c < x + w; ++c)
        if (r >= 0 && c >= 0 && r < height && c < width) px[static_cast<size_t>(r * width + c)] = index;
  }
  void Frame(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t index) {
    Fill(x, y, w, 1, index);
    Fill(x, y + h - 1, w, 1, index);
    Fill(x, y, 1, h, index);
    Fill(x + w - 1, y, 1, h, index);
  }
  // A filled cell with an outline and a small bar code of n inside, to tell cells apart.
  void Cell(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t fill, uint8_t ink, int32_t n) {
    Fill(x + 1, y + 1, w - 2, h - 2, fill);
    Frame(x, y, w, h, ink);
    for (int32_t b = 0; b < 6 && 3 + 3 * b < w - 2; ++b)
      if ((n >> b) & 1) Fill(x + 3 + 3 * b, y + h / 2 - 2, 2, 4, ink);
  }
  std::vector<uint8_t> Bmp(const std::vector<BmpRgb>& palette) const {
    return BuildBmp8(width, height, px, palette);
  }
};

// Palette: 1 dark ink, 2 white ink, 3 grey; 8-31 a hue ring.
std::vector<BmpRgb> Palette() {
  std::vector<BmpRgb> pal(32);
  pal[1] = {24, 24, 40};
  pal[2] = {250, 250, 250};
  pal[3] = {120, 120, 130};
  pal[4] = {255, 208, 48};
  pal[5] = {72, 40, 8};
  for (int32_t k = 0; k < 24; ++k) {
    const int32_t h = k * 6 % 24;
    auto ramp = [](int32_t p) {
      p = (p % 24 + 24) % 24;
      if (p < 4) return 255;
      if (p < 8) return 255 - (p - 4) * 50;
      if (p < 16) return 55;
      if (p < 20) return 55 + (p - 16) * 50;
      return 255;
    };
    pal[static_cast<size_t>(8 + k)] = {static_cast<uint8_t>(ramp(h)), static_cast<uint8_t>(ramp(h + 8)),
                                       static_cast<uint8_t>(ramp(h + 16))};
  }
  return pal;
}

// The eight characters' names, as demo/party.txt gives them, for their name pictures.
constexpr std::array<const char*, 8> kMemberNames = {"艾琳", "雷恩", "小葵", "德魯",
                                                     "瑟菈", "老墨", "凱特", "芙蘿"};

// The classes' names by class number, as demo/party.txt gives them.
constexpr std::array<const char*, 12> kClassNames = {"劍士", "騎士", "魔法師", "武鬥家", "弓手", "神官",
                                                     "盜賊", "召喚師", "劍聖", "聖騎士", "大魔導師", "拳聖"};

uint8_t Hue(int32_t n) { return static_cast<uint8_t>(8 + ((n * 7) % 24 + 24) % 24); }

// Kind k's icon at column (k - 1) x 20: a coloured tile with its number.
std::vector<uint8_t> ItemMarks() {
  Picture p(440, 20);
  for (int32_t k = 1; k <= 22; ++k) p.Cell(20 * (k - 1) + 2, 2, 16, 16, Hue(k), 1, k);
  return p.Bmp(Palette());
}

// The menu marks: labels and names as text in white with a dark edge (they lie on the panels'
// grey-to-white gradient), condition lamps as coloured discs with the ailment's first word,
// the badges and tabs as plates with their word, the selected panel's mark a gold arrow.
std::vector<uint8_t> Marks() {
  Picture p(600, 64);
  const IndexedCanvas canvas{p.px, p.width, p.height};
  const auto label = [&](int32_t x, int32_t y, int32_t w, int32_t h, const char* text, int32_t cell) {
    DrawDemoText(canvas, x + (w - DemoTextWidth(text, cell)) / 2, y + (h - cell) / 2, text, cell, 2, 1);
  };
  const auto plate = [&](int32_t x, int32_t y, int32_t w, int32_t h, uint8_t fill, const char* text) {
    p.Fill(x + 1, y + 1, w - 2, h - 2, fill);
    p.Frame(x, y, w, h, 1);
    label(x, y, w, h, text, 12);
  };
  label(0, 0, 16, 16, "級", 14);      // level label
  label(16, 0, 32, 16, "姓名", 14);   // name label
  label(48, 0, 16, 16, "職", 14);     // class label
  // The lamps of conditions 200-208: poison, paralysis, sleep, confusion, silence, amnesia,
  // stone, possession, unconscious.
  const char* const lamps[9] = {"毒", "麻", "睡", "亂", "默", "忘", "石", "附", "昏"};
  for (int32_t i = 0; i < 9; ++i) {
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 16; ++x)
        if ((2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15) <= 15 * 15)
          p.px[static_cast<size_t>(y * p.width + 64 + 16 * i + x)] = Hue(3 * i);
    label(64 + 16 * i, 0, 16, 16, lamps[i], 12);
  }
  for (int32_t m = 0; m < 8; ++m) label(48 * m, 48, 48, 16, kMemberNames[static_cast<size_t>(m)], 14);
  // Page arrows: lit and dimmed, up at x 384 and down at x 416.
  for (int32_t dim = 0; dim < 2; ++dim) {
    const uint8_t ink = dim ? 3 : 2;
    for (int32_t r = 0; r < 8; ++r) {
      p.Fill(384 + 16 - r, 32 + 16 * dim + 4 + r, 2 * r, 1, ink);
      p.Fill(416 + 16 - r, 32 + 16 * dim + 12 - r, 2 * r, 1, ink);
    }
  }
  // The character screen's tab strip: status, equipment, spells, techniques and the close tab,
  // plain (row 0) and lit (row 16), and the previous and next member arrows.
  const char* const tabs[5] = {"狀態", "裝備", "魔法", "技能", "關閉"};
  for (int32_t i = 0; i < 5; ++i) {
    plate(224 + 48 * i, 0, 48, 16, 3, tabs[i]);
    plate(224 + 48 * i, 16, 48, 16, Hue(4 * i + 2), tabs[i]);
  }
  for (int32_t r = 0; r < 10; ++r) {
    p.Fill(2 + 20 - 2 * r, 16 + r, 2 * r + 2, 1, 2);
    p.Fill(2 + 20 - 2 * r, 35 - r, 2 * r + 2, 1, 2);
    p.Fill(32 + 8, 16 + r, 2 * r + 2, 1, 2);
    p.Fill(32 + 8, 35 - r, 2 * r + 2, 1, 2);
  }
  // The magic and technique menus' list headers: magic, technique, and the cost column.
  plate(64, 31, 48, 17, Hue(2), "魔法");
  plate(112, 32, 48, 16, Hue(10), "技能");
  plate(160, 31, 48, 17, Hue(18), "消耗");
  // A panel's corner mark (grab it to move the member): a gold grip of three ridges.
  p.Fill(512, 0, 16, 16, 0);
  for (int32_t k = 0; k < 3; ++k) {
    p.Fill(514, 3 + 4 * k, 12, 3, 1);
    p.Fill(515, 4 + 4 * k, 10, 1, 4);
  }
  // The selected panel's mark: a gold arrow pointing right, outlined dark, 24x16.
  for (int32_t y = 0; y < 16; ++y) {
    const int32_t tip = 23 - (std::abs(2 * y - 15) - 1) * 11 / 14;  // the head narrows off row 7.5
    for (int32_t x = 0; x < 24; ++x)
      if ((y >= 5 && y <= 10 && x >= 1 && x < 12) || (x >= 12 && x <= tip))
        p.px[static_cast<size_t>(y * p.width + 528 + x)] = 4;
  }
  for (int32_t y = 0; y < 16; ++y)  // the outline: every gold pixel beside a clear one
    for (int32_t x = 0; x < 24; ++x) {
      const auto at = [&](int32_t xx, int32_t yy) {
        return xx >= 0 && yy >= 0 && xx < 24 && yy < 16 && p.px[static_cast<size_t>(yy * p.width + 528 + xx)] == 4;
      };
      if (at(x, y) && (!at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1)))
        p.px[static_cast<size_t>(y * p.width + 528 + x)] = 5;
    }
  plate(464, 0, 48, 16, Hue(8), "出戰");   // on the field
  plate(464, 16, 48, 16, Hue(16), "待命");  // reserve
  plate(552, 0, 48, 16, 3, "昏倒");         // out of the fight
  return p.Bmp(Palette());
}

std::vector<uint8_t> ClassMarks() {
  Picture p(256, 416);
  // Class r + 1's name in row r: on a plate for the status tab's class list (x 64), as bare
  // text for the panels and the character page (x 144). Rows past the demo's classes stay plain
  // plates.
  const IndexedCanvas canvas{p.px, p.width, p.height};
  for (int32_t row = 0; row < 25; ++row) {
    const char* name = row < static_cast<int32_t>(kClassNames.size()) ? kClassNames[static_cast<size_t>(row)] : "";
    p.Fill(65, 16 * row + 1, 78, 14, Hue(row));
    p.Frame(64, 16 * row, 80, 16, 1);
    const int32_t x = (80 - DemoTextWidth(name, 14)) / 2;
    DrawDemoText(canvas, 64 + x, 16 * row + 1, name, 14, 2, 1);
    DrawDemoText(canvas, 144 + x, 16 * row + 1, name, 14, 2, 1);
  }
  for (int32_t k = 0; k < 3; ++k) p.Cell(0, 24 + 24 * k, 32, 24, Hue(4 * k), 2, k + 1);
  p.Cell(0, 96, 16, 16, 2, 1, 1);   // filled level mark
  p.Cell(16, 96, 16, 16, 3, 1, 2);
  p.Cell(32, 96, 16, 16, 1, 3, 0);  // empty level mark
  for (int32_t k = 0; k < 4; ++k) p.Cell(224, 48 + 16 * k, 32, 16, Hue(6 * k + 3), 2, k + 1);
  p.Cell(0, 256, 64, 16, 3, 2, 5);
  return p.Bmp(Palette());
}

// A face: a coloured backdrop, a round head and two eyes.
std::vector<uint8_t> Face(int32_t member) {
  Picture p(176, 156);
  p.Fill(0, 0, 176, 156, Hue(3 * member + 1));
  for (int32_t y = 0; y < 156; ++y)
    for (int32_t x = 0; x < 176; ++x) {
      const int32_t dx = x - 88, dy = y - 80;
      if (dx * dx + dy * dy < 52 * 52) p.px[static_cast<size_t>(y * 176 + x)] = 2;
    }
  p.Fill(66, 66, 10, 10, 1);
  p.Fill(100, 66, 10, 10, 1);
  p.Fill(72, 104, 32, 4, Hue(member));
  p.Frame(0, 0, 176, 156, 1);
  return p.Bmp(Palette());
}

}  // namespace

std::vector<PacMemberSource> ScreenPictures() {
  std::vector<PacMemberSource> out{{"itmmrk.bmp", ItemMarks(), false},
                                   {"menumark.bmp", Marks(), false},
                                   {"cons.bmp", ClassMarks(), false}};
  for (int32_t m = 0; m < 8; ++m) {
    char name[16];
    std::snprintf(name, sizeof name, "FACE%02d0.BMP", m);
    // Each character's face is cut from the figure it wears, when the art package is there.
    auto face = DemoMemberFace(m, 176, 156);
    out.push_back({name, face ? std::move(*face) : Face(m), false});
  }
  return out;
}

void AddScreenPictures(std::vector<PacMemberSource>* members) {
  for (PacMemberSource& picture : ScreenPictures()) {
    bool replaced = false;
    for (PacMemberSource& m : *members)
      if (m.name == picture.name) {
        m = picture;
        replaced = true;
      }
    if (!replaced) members->push_back(std::move(picture));
  }
}

}  // namespace tools
