/*
 * Paints the town's facility screens into 8-bit palette canvases and hands them back as named BMP
 * archive members. A drawing function makes a Picture, whose constructor lays the colour ramps
 * into the palette, then paints shapes and text from back to front, since later pixels replace
 * earlier ones, and encodes the result with Bmp(). Colours are chosen as palette indices, so the
 * same shape code yields different shops and faces from the few colours given to the constructor.
 * Text goes through a cache of font rasterizers, one per pixel size, which is the state shared
 * between pictures. DemoFacilityPictures runs the drawing functions and sets the member names.
 */
#include "tools/lib/demo_facilities.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>

#include "core/game_text.h"
#include "engine/font_engine.h"
#include "platform/files.h"
#include "platform/glyph_raster.h"
#include "tools/lib/bmp_writer.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// Palette of every picture: 0 transparent, 1-63 the back ramp, 64-127 the accent ramp, 128-159
// the button ramp, 160-191 skin and hair, 200-254 the text ramp, 255 white.
constexpr uint8_t kBack = 1, kBackEnd = 63, kAccent = 64, kAccentEnd = 127, kButton = 128,
                  kButtonEnd = 159, kSkin = 160, kHair = 176, kInk = 200, kInkEnd = 254,
                  kWhite = 255;

// Linear step i of n from a to b: i = 0 gives a and i = n gives b. The difference is taken in int,
// so a channel may also fall. From 40 to 150 at step 15 of 31 it gives 40 + 110 * 15 / 31 = 93. An
// n of 0 is divided as 1.
BmpRgb Blend(BmpRgb a, BmpRgb b, int32_t i, int32_t n) {
  const auto m = [&](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>(x + (y - x) * i / std::max(n, 1));
  };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// A canvas of palette indices stored row by row from the top, starting as index 0, which is
// transparent. The palette stays open to change until Bmp() encodes it, and ClassEmblem relies on
// that.
struct Picture {
  int32_t w, h;
  std::vector<uint8_t> px;
  std::vector<BmpRgb> pal;

  Picture(int32_t width, int32_t height, BmpRgb back0, BmpRgb back1, BmpRgb accent0,
          BmpRgb accent1)
      : w(width), h(height), px(static_cast<size_t>(width) * height, 0), pal(256) {
    // Both ends are inclusive: dividing by last - first makes the last entry exactly colour b.
    const auto ramp = [&](uint8_t first, uint8_t last, BmpRgb a, BmpRgb b) {
      for (int32_t i = first; i <= last; ++i) pal[static_cast<size_t>(i)] = Blend(a, b, i - first, last - first);
    };
    ramp(kBack, kBackEnd, back0, back1);
    ramp(kAccent, kAccentEnd, accent0, accent1);
    ramp(kButton, kButtonEnd, {40, 60, 110}, {150, 190, 240});
    ramp(kSkin, kSkin + 15, {200, 150, 110}, {250, 215, 180});
    ramp(kHair, kHair + 15, {40, 25, 15}, {120, 80, 40});
    ramp(kInk, kInkEnd, {250, 240, 200}, {255, 255, 255});
    pal[kWhite] = {255, 255, 255};
    pal[kInk - 1] = {20, 16, 12};  // the text's edge
  }
  // Pixels off the canvas are dropped, so shapes may hang over the edge, as the shoulders in
  // FacePicture do.
  void Put(int32_t x, int32_t y, uint8_t v) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = v;
  }
  // Reads 0 outside the canvas; Write then takes the spot as free and Put drops the pixel.
  uint8_t At(int32_t x, int32_t y) const {
    return (x >= 0 && y >= 0 && x < w && y < h) ? px[static_cast<size_t>(y) * w + x] : 0;
  }
  // A box shaded from one palette entry to another top to bottom.
  void Box(int32_t x0, int32_t y0, int32_t bw, int32_t bh, uint8_t top, uint8_t bottom) {
    // Dividing by bh - 1 lets the bottom row reach `bottom` exactly, and a box one row high takes
    // `top`. The shade may run downward in index too: the 4-row box from 127 to 64 in RuleLine
    // gets 127, 106, 85 and 64.
    for (int32_t y = 0; y < bh; ++y)
      for (int32_t x = 0; x < bw; ++x)
        Put(x0 + x, y0 + y, static_cast<uint8_t>(top + (bottom - top) * y / std::max(bh - 1, 1)));
  }
  void Ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint8_t v) {
    // The ellipse equation multiplied out to stay in integers. Its products grow with the fourth
    // power of the radii; 56 by 40, used for the shoulders, gives about 5 million, well within 32
    // bits. With ry = 0 the test holds for the whole middle row, leaving a flat line.
    for (int32_t y = -ry; y <= ry; ++y)
      for (int32_t x = -rx; x <= rx; ++x)
        if (x * x * ry * ry + y * y * rx * rx <= rx * rx * ry * ry) Put(cx + x, cy + y, v);
  }
  std::vector<uint8_t> Bmp() const { return BuildBmp8(w, h, px, pal); }
};

// The rasterizer for one pixel size, opened on first use and kept until the program ends. The map
// owns it, so callers must not delete it. A face that failed to open stays in the map closed, so
// later calls return null without another try.
platform::GlyphRasterizer* Face(int32_t size) {
  static std::map<int32_t, std::unique_ptr<platform::GlyphRasterizer>> faces;
  std::unique_ptr<platform::GlyphRasterizer>& face = faces[size];
  if (!face) {
    face = std::make_unique<platform::GlyphRasterizer>();
    face->Open(FontBuilderFaceName(), size);
  }
  return face->IsOpen() ? face.get() : nullptr;
}

// Text in the ink ramp with a dark edge, `size` pixels a character.
void Write(Picture& p, int32_t x, int32_t y, const std::string& utf8, int32_t size = 16) {
  platform::GlyphRasterizer* face = Face(size);
  if (!face) return;
  const std::string& big5 = ToBig5(utf8).bytes();
  std::vector<uint8_t> ink(static_cast<size_t>(size) * size);
  // Two bytes make one character. The step sits in the loop header, so a glyph that cannot be
  // rendered still takes up its width as a gap.
  for (size_t i = 0; i + 1 < big5.size(); i += 2, x += size) {
    if (!face->Render(static_cast<uint8_t>(big5[i]), static_cast<uint8_t>(big5[i + 1]), ink, size,
                      size))
      continue;
    // The edge goes down for the whole glyph first and the ink second, so ink covers edge pixels
    // that fell inside the strokes.
    for (int32_t pass = 0; pass < 2; ++pass)
      for (int32_t gy = 0; gy < size; ++gy)
        for (int32_t gx = 0; gx < size; ++gx) {
          if (!ink[static_cast<size_t>(gy) * size + gx]) continue;
          if (pass == 1) {
            // The ink brightens downward: at size 16, row 0 is entry 200 and row 8 is 200 + 8 * 54
            // / 16 = 227.
            p.Put(x + gx, y + gy, static_cast<uint8_t>(kInk + gy * (kInkEnd - kInk) / size));
            continue;
          }
          // The edge is written just where the index lies below it. Entries from 200 up are ink,
          // so the edge of one character does not eat into the character before it. This depends
          // on the edge entry sitting directly under the ink ramp.
          for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            if (p.At(x + gx + dx, y + gy + dy) < kInk - 1) p.Put(x + gx + dx, y + gy + dy, kInk - 1);
        }
  }
}

// A shop's backdrop: the back wall, the floor and the counter, in the shop's colours.
std::vector<uint8_t> ShopBackdrop(BmpRgb wall, BmpRgb floor) {
  // The wall colour ends the back ramp and the floor colour ends the accent ramp, so the wall
  // lightens downward while the floor, shaded from kAccentEnd to kAccent, darkens. The counter
  // spans rows 250 to 309 and must follow the floor, which starts at row 300.
  Picture p(576, 448, {20, 16, 24}, wall, {30, 20, 10}, floor);
  p.Box(0, 0, 576, 300, kBack, kBackEnd);
  for (int32_t x = 0; x < 576; x += 48) p.Box(x, 0, 4, 300, kBack + 4, kBack + 20);  // beams
  p.Box(0, 300, 576, 148, kAccentEnd, kAccent);
  p.Box(360, 250, 216, 60, kAccent + 40, kAccent + 10);  // the counter
  for (int32_t shelf = 0; shelf < 3; ++shelf) p.Box(380, 40 + 60 * shelf, 180, 8, kAccent + 50, kAccent + 30);
  return p.Bmp();
}

// The label sheet of the facility windows.
std::vector<uint8_t> LabelSheet() {
  // The back ramp is black and unused here, and pixels without a label or button stay transparent.
  // Twelve titles at 24 pixels a row fill the height of 288 exactly; the last one starts at 268
  // and ends at 284.
  Picture p(420, 288, {0, 0, 0}, {0, 0, 0}, {60, 40, 20}, {220, 180, 90});
  const std::array<const char*, 12> titles = {"是", "否", "道具店", "武器店", "防具店",
                                              "飾品店", "旅館", "休息室", "儲存點", "兌換所",
                                              "怪物賽", "鍛冶店"};
  for (size_t r = 0; r < titles.size(); ++r) Write(p, 4, static_cast<int32_t>(24 * r) + 4, titles[r]);
  const std::array<const char*, 8> modes = {"買入", "賣出", "數量", "裝備",
                                             "住宿", "ＳＡＶＥ", "兌換獎品", "兌換硬幣"};
  for (size_t r = 0; r < modes.size(); ++r) Write(p, 316, static_cast<int32_t>(24 * r) + 4, modes[r]);
  Write(p, 110, 4, "商品");
  Write(p, 176, 4, "投票數");
  Write(p, 110, 28, "金額");
  Write(p, 170, 28, "存款");
  Write(p, 110, 52, "數量");
  Write(p, 110, 76, "合計");
  Write(p, 174, 172, "買價");
  Write(p, 174, 196, "賣價");
  Write(p, 110, 228, "持有");
  Write(p, 210, 228, "裝備中");
  // The pad buttons: +1, +10, maximum, OK; -10, -1, back to 1; the bank's left and right.
  const auto button = [&](int32_t x, int32_t y, int32_t bh, const char* label) {
    // The box is one pixel smaller than its cell on each side, so buttons 40 pixels apart show a
    // 2-pixel gap. The label's 12-pixel text is centred in height: for a 34-pixel button it starts
    // 11 below the top.
    p.Box(x + 1, y + 1, 38, bh - 2, kButtonEnd, kButton);
    Write(p, x + 4, y + bh / 2 - 6, label, 12);
  };
  button(108, 96, 34, "＋１");
  button(148, 96, 34, "＋10");
  button(188, 96, 34, "最大");
  // This button is 70 high to span both rows: the second starts at 132 and ends at 166, as 96 + 70
  // does.
  button(228, 96, 70, "ＯＫ");
  button(108, 132, 34, "－10");
  button(148, 132, 34, "－１");
  button(188, 132, 34, "１");
  button(268, 96, 34, "←");
  button(268, 132, 34, "→");
  // Scroll buttons: page up, line up, line down, page down.
  for (int32_t j = 0; j < 4; ++j) {
    p.Box(108 + 16 * j + 2, 168, 12, 55, kButtonEnd, kButton);
    // The first two arrows have their tip at the top and widen downward; the other two have it at
    // the bottom and widen upward. Row k is 2k + 1 pixels wide, so 1 to 9.
    const int32_t tip = j < 2 ? 176 : 214, dir = j < 2 ? 1 : -1;
    for (int32_t k = 0; k < 5; ++k)
      for (int32_t x = -k; x <= k; ++x) p.Put(108 + 16 * j + 8 + x, tip + dir * k, kWhite);
  }
  // Stat icons (attack, defence, magic) and the arrow.
  const std::array<uint8_t, 3> icons = {kAccentEnd, kButtonEnd, kInk + 20};
  // Radius 5 makes a disc 11 pixels wide, which leaves one clear pixel at a spacing of 12.
  for (int32_t i = 0; i < 3; ++i) p.Ellipse(232 + 12 * i + 6, 184, 5, 5, icons[static_cast<size_t>(i)]);
  // Column k stands at x = 242 - k and is 2k + 1 high, so the tip is on the right and the arrow
  // points right.
  for (int32_t k = 0; k < 5; ++k)
    for (int32_t y = -k; y <= k; ++y) p.Put(232 + 6 + (4 - k), 172 + y, kWhite);
  return p.Bmp();
}

// A keeper's face, 128x160: hair colour and clothes by `look`.
std::vector<uint8_t> FacePicture(int32_t look) {
  const BmpRgb clothes[] = {{160, 40, 40}, {40, 120, 60}, {50, 70, 160}, {150, 120, 30},
                            {110, 50, 130}, {40, 130, 140}, {140, 80, 40}, {90, 90, 90}};
  // `look` must not be negative, as it indexes the clothes. Looks 8 to 10 wear the clothes of 0 to
  // 2 but get another hair shade.
  Picture p(128, 160, {0, 0, 0}, {0, 0, 0}, clothes[look % 8], {240, 240, 240});
  // Painted from back to front: shoulders, head, hair over the top of the head, then eyes and
  // mouth.
  p.Ellipse(64, 150, 56, 40, kAccent + 10);
  p.Ellipse(64, 70, 38, 46, static_cast<uint8_t>(kSkin + 10));
  // Stepping by 5 through 16 shades repeats none within 16 looks: look 3 takes shade 15 and look 4
  // takes shade 4.
  p.Ellipse(64, 36, 42, 22, static_cast<uint8_t>(kHair + (look * 5) % 16));
  p.Ellipse(50, 72, 4, 5, kInk - 1);
  p.Ellipse(78, 72, 4, 5, kInk - 1);
  for (int32_t x = 54; x < 74; ++x) p.Put(x, 98 + (x - 64) * (x - 64) / 40, kInk - 1);
  return p.Bmp();
}

// The class emblem: palette entries 16-31 cycle, so the rings step through them.
std::vector<uint8_t> ClassEmblem() {
  Picture p(54, 100, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0});
  // Replaces entries the constructor filled from the back ramp, so it has to come after
  // construction and before Bmp().
  for (int32_t i = 16; i < 32; ++i) p.pal[static_cast<size_t>(i)] = Blend({40, 80, 200}, {250, 250, 120}, i - 16, 15);
  // Largest ellipse first, so each smaller one leaves a ring of the last visible. Radius 26 uses
  // entry 29 and radius 2 entry 17, the latter as a flat line because its height radius is 0.
  for (int32_t r = 26; r > 0; r -= 2) p.Ellipse(27, 50, r, r * 2 - 4, static_cast<uint8_t>(16 + (r / 2) % 16));
  return p.Bmp();
}

std::vector<uint8_t> RuleLine() {
  Picture p(232, 10, {0, 0, 0}, {0, 0, 0}, {120, 90, 40}, {250, 220, 120});
  p.Box(0, 3, 232, 4, kAccentEnd, kAccent);
  return p.Bmp();
}

// The base picture of a stage: the ground and the wings built so far, 500x224.
std::vector<uint8_t> BasePicture(int32_t stage) {
  Picture p(500, 224, {40, 70, 40}, {90, 140, 80}, {90, 60, 40}, {200, 160, 110});
  p.Box(0, 0, 500, 224, kBack, kBackEnd);
  p.Box(60, 40, 160, 150, kAccent + 40, kAccent + 10);
  // Stages add up: stage 3 also passes this test and shows all three buildings.
  if (stage >= 2) p.Box(250, 40, 120, 90, kAccent + 40, kAccent + 10);
  if (stage >= 3) p.Box(250, 140, 200, 70, kAccent + 40, kAccent + 10);
  return p.Bmp();
}

// The plate sheet: level plates 80x20 at (64, 20 level), name strips 64x16 at (0, 16 row).
std::vector<uint8_t> PlateSheet() {
  Picture p(144, 192, {0, 0, 0}, {0, 0, 0}, {60, 40, 20}, {220, 180, 90});
  const std::array<const char*, 12> names = {"空室", "住宿", "遊戲場", "道具店", "武器店", "防具店",
                                             "飾品店", "鍛冶店", "倉庫", "大廳", "塔", "空地"};
  // Twelve strips of 16 pixels fill the height of 192, with 12-pixel text leaving 2 pixels above
  // and below.
  for (size_t r = 0; r < names.size(); ++r) Write(p, 2, static_cast<int32_t>(16 * r) + 2, names[r], 12);
  for (int32_t level = 0; level < 4; ++level) {
    p.Box(64, 20 * level + 1, 80, 18, kAccentEnd, kAccent);
    // One dot per level from the right: level 0 has none, level 3 has them at x = 132, 122 and
    // 112.
    for (int32_t k = 0; k < level; ++k) p.Ellipse(132 - 10 * k, 20 * level + 10, 3, 3, kWhite);
  }
  return p.Bmp();
}

}  // namespace

std::vector<PacMemberSource> DemoFacilityPictures() {
  std::vector<PacMemberSource> out = {
      {"shop00b.bmp", ShopBackdrop({150, 110, 70}, {120, 80, 50}), false},
      {"shop10b.bmp", ShopBackdrop({110, 110, 130}, {80, 70, 60}), false},
      {"shop11b.bmp", ShopBackdrop({90, 120, 100}, {90, 80, 60}), false},
      {"shop12b.bmp", ShopBackdrop({140, 90, 130}, {100, 70, 80}), false},
      {"shop00c.bmp", LabelSheet(), false},
      {"shop60c0.bmp", ClassEmblem(), false},
      {"shop60c2.bmp", RuleLine(), false},
      {"home4.bmp", PlateSheet(), false},
  };
  const std::array<const char*, 11> faces = {"face230", "face23a", "face200", "face240",
                                             "face210", "face220", "face21a", "face22a",
                                             "face24a", "face140", "face150"};
  // The position in the list is the look, so reordering the names changes the faces they show.
  for (size_t i = 0; i < faces.size(); ++i)
    out.push_back({std::string(faces[i]) + ".bmp", FacePicture(static_cast<int32_t>(i)), false});
  for (int32_t m = 0; m < 8; ++m) {
    char name[16];
    std::snprintf(name, sizeof name, "face%02d0.bmp", m);
    // The looks run from 3 to 10, so these faces repeat the drawings of the last eight keepers.
    out.push_back({name, FacePicture(m + 3), false});
  }
  for (int32_t stage = 1; stage <= 3; ++stage)
    out.push_back({"home" + std::to_string(stage) + ".bmp", BasePicture(stage), false});
  return out;
}

}  // namespace tools
