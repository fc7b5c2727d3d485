/*
 * Paints the pictures of the title, settings, opening, ending and load screens into palette
 * canvases and returns them as archive members. A scene is cut from the art package when its
 * picture can be read and is otherwise drawn by rule from gradients, discs and hills. Smaller
 * layers, labels and figures are drawn by rule on a transparent ground. A Theme derived from one
 * hue fills a Canvas palette, and the drawing helpers then work with ranges of palette indices.
 * The staff roll is parsed, measured and checked by separate functions, and the ending pictures
 * reuse the same measurements. Rasterizers and package pictures are cached for the life of the
 * program.
 */
#include "tools/lib/demo_frontend_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <sstream>

#include "core/game_text.h"
#include "engine/font_engine.h"
#include "frontend/config_screen.h"
#include "frontend/ending.h"
#include "platform/glyph_raster.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/demo_text.h"
#include "tools/lib/dink_art.h"

namespace tools {
namespace {

// Palette layout of every picture: 0 black (transparent in sprites), 1-127 the ground
// gradient, 128-191 the shape gradient, 192-254 the text ramp (deep to light), 255 white.
constexpr uint8_t kGroundFirst = 1, kGroundLast = 127, kShapeFirst = 128, kShapeLast = 191;
// The order of the ranges matters: Text treats entries from kTextFirst up as lettering that an
// edge may not cover.
constexpr uint8_t kTextFirst = 192, kTextLast = 254, kWhite = 255;

// The end colours of the three gradients a Canvas lays into its palette.
struct Theme {
  BmpRgb top, bottom, shape_dark, shape_light, text_dark, text_light;
};

// Linear step i of n between two colours, exact at both ends. The subtraction is done in int so
// that a channel can fall as well as rise.
BmpRgb Mix(BmpRgb a, BmpRgb b, int32_t i, int32_t n) {
  auto m = [&](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>(x + (static_cast<int32_t>(y) - x) * i / std::max(n, 1));
  };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// Turns hue, brightness and saturation into RGB, the last two on a scale of 0 to 255. Degrees may
// exceed 360 but must not be negative, since fmod keeps the sign. Hue(120, 255, 255) gives h = 2,
// c = 1 and x = 0, hence pure green.
BmpRgb Hue(int32_t degrees, int32_t value, int32_t saturation) {
  const double h = std::fmod(degrees, 360) / 60.0, v = value / 255.0, s = saturation / 255.0;
  const double c = v * s, x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1)), m = v - c;
  double r = 0, g = 0, b = 0;
  // Each sixth of the colour circle has one channel at full strength c, one at x and one at zero.
  switch (static_cast<int>(h)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  // Adds the grey share m to each channel; the clamp keeps rounding from leaving the byte range.
  auto q = [&](double d) { return static_cast<uint8_t>(std::clamp((d + m) * 255.0, 0.0, 255.0)); };
  return {q(r), q(g), q(b)};
}

// The ground stays near the given hue while the shapes take about the opposite one, so hills and
// figures stand out from the sky. The light end of the text is the same for every hue.
Theme ThemeFor(int32_t hue) {
  return {Hue(hue, 40, 200),       Hue(hue + 30, 170, 160), Hue(hue + 180, 60, 120),
          Hue(hue + 200, 230, 90), Hue(hue + 40, 200, 200), {255, 250, 225}};
}

// A sheet of palette indices, row by row from the top. The palette is filled from the theme but
// can be replaced, as PackageScene does; the range constants then no longer describe its colours.
struct Canvas {
  int32_t w, h;
  std::vector<uint8_t> px;
  std::array<BmpRgb, 256> pal{};

  Canvas(int32_t width, int32_t height, const Theme& t) : w(width), h(height) {
    px.assign(static_cast<size_t>(w) * h, 0);
    for (int32_t i = kGroundFirst; i <= kGroundLast; ++i)
      pal[static_cast<size_t>(i)] = Mix(t.top, t.bottom, i - kGroundFirst, kGroundLast - kGroundFirst);
    for (int32_t i = kShapeFirst; i <= kShapeLast; ++i)
      pal[static_cast<size_t>(i)] = Mix(t.shape_dark, t.shape_light, i - kShapeFirst, kShapeLast - kShapeFirst);
    for (int32_t i = kTextFirst; i <= kTextLast; ++i)
      pal[static_cast<size_t>(i)] = Mix(t.text_dark, t.text_light, i - kTextFirst, kTextLast - kTextFirst);
    pal[kWhite] = {255, 255, 255};
  }
  // Drops pixels outside the sheet, which lets discs, hills and text run over the edges.
  void Set(int32_t x, int32_t y, uint8_t v) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = v;
  }
  uint8_t Get(int32_t x, int32_t y) const {
    return (x >= 0 && y >= 0 && x < w && y < h) ? px[static_cast<size_t>(y) * w + x] : 0;
  }
  std::vector<uint8_t> Bmp() const { return BuildBmp8(w, h, px, pal); }
};

// Maps i in 0 to n onto the range first to last, holding i at the ends. The range may run
// backwards, which Disc and Hills use to darken. n must not be negative.
uint8_t Ramp(uint8_t first, uint8_t last, int32_t i, int32_t n) {
  return static_cast<uint8_t>(first + (last - first) * std::clamp(i, 0, n) / std::max(n, 1));
}

// x1 and y1 are exclusive. The last row falls just short of the end of the range: for 480 rows it
// is 1 + 126 * 479 / 480 = 126.
void Gradient(Canvas& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) c.Set(x, y, Ramp(kGroundFirst, kGroundLast, y - y0, y1 - y0));
}

// `first` is the shade at the rim and `last` the one at the centre, so the usual order, dark then
// light, looks like a glow.
void Disc(Canvas& c, int32_t cx, int32_t cy, int32_t r, uint8_t first, uint8_t last) {
  for (int32_t y = -r; y <= r; ++y)
    for (int32_t x = -r; x <= r; ++x) {
      const int32_t d2 = x * x + y * y;
      if (d2 > r * r) continue;
      const int32_t d = static_cast<int32_t>(std::sqrt(static_cast<double>(d2)));
      c.Set(cx + x, cy + y, Ramp(last, first, d, r));
    }
}

// A ridge line of hills from x0 to x1 above the bottom edge, filled downward.
void Hills(Canvas& c, int32_t base, int32_t amplitude, int32_t seed, uint8_t first, uint8_t last) {
  for (int32_t x = 0; x < c.w; ++x) {
    // The seed shifts the phase of both waves, so two ranges with different seeds do not run
    // parallel. The ridge stays within `amplitude` of `base`.
    const double a = x * 0.011 + seed, b = x * 0.037 + seed * 2.3;
    const int32_t top = base - static_cast<int32_t>(amplitude * (0.6 * std::sin(a) + 0.4 * std::sin(b)));
    // Shading is measured from the ridge even when that lies above the picture: `first` at the
    // ridge, towards `last` at the bottom.
    for (int32_t y = std::max(top, 0); y < c.h; ++y) c.Set(x, y, Ramp(first, last, y - top, c.h - top));
  }
}

void Stars(Canvas& c, int32_t count, int32_t seed, int32_t max_y) {
  // A fixed generator with wrapping unsigned arithmetic, so the same seed draws the same sky on
  // every run.
  uint32_t s = static_cast<uint32_t>(seed) * 2654435761u + 1;
  for (int32_t i = 0; i < count; ++i) {
    s = s * 1103515245u + 12345u;
    // Shifted by 8 because the low bits of such a generator repeat after short cycles.
    const int32_t x = static_cast<int32_t>((s >> 8) % static_cast<uint32_t>(c.w));
    s = s * 1103515245u + 12345u;
    const int32_t y = static_cast<int32_t>((s >> 8) % static_cast<uint32_t>(std::max(max_y, 1)));
    c.Set(x, y, kWhite);
    // Every fifth star gets four dimmer neighbours and shows as a small cross.
    if (i % 5 == 0) {
      c.Set(x + 1, y, kTextLast);
      c.Set(x - 1, y, kTextLast);
      c.Set(x, y + 1, kTextLast);
      c.Set(x, y - 1, kTextLast);
    }
  }
}

// Text set with the game's font face, an edge drawn around the ink.
platform::GlyphRasterizer* Rasterizer(int32_t cell) {
  // One rasterizer per cell size, owned by this map. A size whose face cannot be opened keeps its
  // closed entry and gives null from then on.
  static std::map<int32_t, std::unique_ptr<platform::GlyphRasterizer>> faces;
  auto& slot = faces[cell];
  if (!slot) {
    slot = std::make_unique<platform::GlyphRasterizer>();
    slot->Open(FontBuilderFaceName(), cell);
  }
  return slot->IsOpen() ? slot.get() : nullptr;
}

int32_t TextWidth(const std::string& utf8, int32_t cell) { return DemoTextWidth(utf8, cell); }

void Text(Canvas& c, int32_t x, int32_t y, const std::string& utf8, int32_t cell,
          uint8_t ink = kTextLast, uint8_t edge = kTextFirst) {
  platform::GlyphRasterizer* face = Rasterizer(cell);
  // Without a face the canvas is left as it is, so pictures are still produced, just without
  // lettering.
  if (!face) return;
  const std::string& big5 = ToBig5(utf8).bytes();
  std::vector<uint8_t> box(static_cast<size_t>(cell) * cell);
  for (size_t i = 0; i < big5.size(); ++i) {
    const uint8_t lead = static_cast<uint8_t>(big5[i]);
    // Bytes below 0x81 do not begin a Big5 pair. Such a byte, or a lead byte with nothing after
    // it, leaves one empty cell.
    if (lead < 0x81 || i + 1 >= big5.size()) {
      x += cell;
      continue;
    }
    const uint8_t trail = static_cast<uint8_t>(big5[++i]);
    if (face->Render(lead, trail, box, cell, cell)) {
      // The whole edge is laid before the ink, which then covers the edge pixels that fell inside
      // the strokes.
      for (int32_t gy = 0; gy < cell; ++gy)
        for (int32_t gx = 0; gx < cell; ++gx) {
          if (!box[static_cast<size_t>(gy) * cell + gx]) continue;
          for (int32_t e = 0; e < 4; ++e) {
            // e selects the neighbour: 0 right, 1 left, 2 below, 3 above.
            const int32_t ex = x + gx + (e == 0) - (e == 1), ey = y + gy + (e == 2) - (e == 3);
            // Pixels in the text range are left alone, so the edge does not cut into the previous
            // character's ink. The ground under the text must therefore use entries below
            // kTextFirst to receive an edge.
            if (c.Get(ex, ey) < kTextFirst) c.Set(ex, ey, edge);
          }
        }
      // Dividing by three cell heights uses about a third of the way to white. With ink 212 and a
      // cell of 32, the last row is 212 + 43 * 31 / 96 = 225.
      for (int32_t gy = 0; gy < cell; ++gy)
        for (int32_t gx = 0; gx < cell; ++gx)
          if (box[static_cast<size_t>(gy) * cell + gx])
            c.Set(x + gx, y + gy, Ramp(ink, kWhite, gy, cell * 3));
    }
    x += cell;
  }
}

void CentredText(Canvas& c, int32_t y, const std::string& utf8, int32_t cell,
                 uint8_t ink = kTextLast) {
  // Text wider than the canvas gets a negative start and is cut on both sides.
  Text(c, (c.w - TextWidth(utf8, cell)) / 2, y, utf8, cell, ink);
}

PacMemberSource Member(const std::string& name, const Canvas& c) { return {name, c.Bmp(), false}; }

// A landscape: sky gradient, a moon or sun, stars on dark skies, two ranges of hills.
Canvas Landscape(int32_t w, int32_t h, int32_t hue, int32_t seed) {
  Canvas c(w, h, ThemeFor(hue));
  // Painted from far to near: sky, stars, sun or moon, then the two ranges, the nearer one lower
  // and last.
  Gradient(c, 0, 0, w, h);
  Stars(c, w * h / 2500, seed, h / 2);
  // The seed picks one of five places across the sky: seed 4 puts the centre at 6/8 of the width,
  // so at 480 of 640.
  Disc(c, w * (2 + seed % 5) / 8, h / 4, std::min(w, h) / 10, kTextFirst + 20, kWhite);
  Hills(c, h * 3 / 4, h / 10, seed, kShapeFirst + 24, kShapeFirst);
  Hills(c, h * 7 / 8, h / 14, seed + 7, kShapeFirst + 10, kShapeFirst);
  return c;
}

// The art package's pictures the scenes are cut from: a region of a 640x480 picture or of a
// tile sheet. The region is laid over the scene mirrored at its edges, so a scene larger than
// the region runs on without a seam; a region that fits the height (the splash picture, its
// "Loading" caption left below the cut) is stretched to the scene's height instead.
struct SceneSource {
  // A file in the package's tile folder and the rectangle cut from it. PackageScene rejects a
  // rectangle that passes the right or bottom edge of the picture.
  const char* file;
  int32_t x, y, w, h;
  bool fit_height;
};
// Callers choose scenes by position in this list, the title by 0 and the ending through its own
// table, so a new entry in the middle changes their pictures.
constexpr std::array<SceneSource, 6> kSceneSources = {{
    {"Splash.bmp", 0, 0, 640, 360, true},   // sea, islands and sky
    {"Ts01.bmp", 200, 200, 200, 200, false},  // a pine wood
    {"Ts08.bmp", 0, 0, 250, 250, false},    // a pond in the grass
    {"Ts34.bmp", 0, 0, 400, 200, false},    // timbered houses
    {"Ts19.bmp", 0, 0, 250, 250, false},    // fire
    {"Ts14.bmp", 0, 0, 300, 300, false},    // a river through sand
}};

// A package picture by its file name, read once; nothing when the package is not there.
const DinkFrame* PackagePicture(const char* file) {
  // A failed read is stored too, as an empty optional, so a missing file is tried once. Map
  // entries do not move, so the returned pointer stays valid as others are added.
  static std::map<std::string, std::optional<DinkFrame>> cache;
  auto it = cache.find(file);
  if (it == cache.end()) it = cache.emplace(file, ReadDinkBmp(DinkDataDir() / "Tiles" / file)).first;
  return it->second ? &*it->second : nullptr;
}

// Runs forward through 0 to n - 1 and then back, repeating the end pixel. For n = 4 the values 0
// to 8 give 0, 1, 2, 3, 3, 2, 1, 0, 0. The second modulo brings negative v into range: -1 gives 0.
// n must be above zero.
int32_t Mirror(int32_t v, int32_t n) {
  const int32_t period = 2 * n;
  const int32_t m = ((v % period) + period) % period;
  return m < n ? m : period - 1 - m;
}

// Scene k of the package (k taken modulo the sources), w x h a frame, `frames` side by side,
// each panned 40 pixels further right. The package's palette; its white (entry 0, which the
// game keys out) moved to the nearest other entry, so the scene is wholly opaque. Nothing when
// the package is missing.
std::optional<Canvas> PackageScene(int32_t k, int32_t w, int32_t h, int32_t frames) {
  const SceneSource& s = kSceneSources[static_cast<size_t>(k) % kSceneSources.size()];
  const DinkFrame* src = PackagePicture(s.file);
  // A picture too small for its rectangle counts as missing, which also keeps the pixel reads
  // below in bounds.
  if (!src || s.x + s.w > src->width || s.y + s.h > src->height) return std::nullopt;
  Canvas c(w * frames, h, ThemeFor(0));
  // Replaces the theme's palette, so the colour passed to the constructor has no effect on the
  // result.
  c.pal = src->palette;
  // Entry 0 is left out of the search, or it would be found as its own nearest colour. Adding 1
  // turns the position in the shortened span back into a palette index.
  const std::span<const BmpRgb> others = std::span<const BmpRgb>(c.pal).subspan(1);
  const uint8_t white = static_cast<uint8_t>(NearestPaletteIndex(others, c.pal[0]) + 1);
  // Centres a narrower frame on a stretched picture: a frame of 472 in a region of 640 starts at
  // 84.
  const int32_t pan = s.fit_height ? std::max(0, (s.w - w) / 2) : 0;
  for (int32_t f = 0; f < frames; ++f)
    for (int32_t y = 0; y < h; ++y) {
      // A stretched region maps the last row inside it: for 360 rows on 480, row 479 reads row
      // 359.
      const int32_t sy = s.y + (s.fit_height ? y * s.h / h : Mirror(y, s.h));
      for (int32_t x = 0; x < w; ++x) {
        const int32_t sx = s.x + Mirror(x + 40 * f + pan, s.w);
        const uint8_t v = src->pixels[static_cast<size_t>(sy) * static_cast<size_t>(src->width) +
                                      static_cast<size_t>(sx)];
        c.Set(f * w + x, y, v == 0 ? white : v);
      }
    }
  return c;
}

// A landscape of the package when it is there, else one drawn by rule.
Canvas SceneOrLandscape(int32_t k, int32_t w, int32_t h, int32_t frames, int32_t hue, int32_t seed) {
  // A package scene is returned untouched, because the discs below use entries that mean other
  // colours in its palette.
  if (auto scene = PackageScene(k, w, h, frames)) return std::move(*scene);
  Canvas c = Landscape(w * frames, h, hue, seed);
  // Frames of a landscape strip differ by a moving disc so that the animation shows.
  for (int32_t f = 1; f < frames; ++f)
    Disc(c, f * w + w / 2 + f * 40, h / 3, 30 + f * 6, kShapeFirst, kShapeLast);
  return c;
}

// A see-through layer: glowing discs that move from frame to frame, index 0 elsewhere.
Canvas Sparkles(int32_t fw, int32_t fh, int32_t frames, int32_t hue, int32_t count) {
  Canvas c(fw * frames, fh, ThemeFor(hue));
  for (int32_t f = 0; f < frames; ++f)
    for (int32_t i = 0; i < count; ++i) {
      // Multiplying by 37 modulo 97 scatters the discs without repeating a column for counts up to
      // 97. The frame then adds its share of a third of the width, and the modulo wraps the disc
      // inside its own frame: frame 1 of 6 at 640 wide moves by 640 / 18 = 35.
      const int32_t x = f * fw + (fw * (i * 37 % 97) / 97 + f * fw / (frames * 3)) % fw;
      const int32_t y = (fh * (i * 53 % 89) / 89 + f * 7) % fh;
      const int32_t r = std::max(2, std::min(fw, fh) / (10 + i % 6));
      // Held a full radius away from the frame's borders, or a disc would show up in the
      // neighbouring frame. The frame must be at least 2r + 1 pixels each way for the clamp limits
      // to be in order.
      Disc(c, std::clamp(x, f * fw + r, f * fw + fw - r - 1), std::clamp(y, r, fh - r - 1), r,
           kShapeFirst + 20, kShapeLast);
    }
  return c;
}

// A see-through layer with one line of text in the middle.
Canvas Caption(int32_t w, int32_t h, int32_t hue, const std::string& text, int32_t cell) {
  Canvas c(w, h, ThemeFor(hue));
  // A line wider than the layer is set smaller so that it fits.
  const int32_t chars = std::max(1, TextWidth(text, 1));
  // Leaves 4 pixels free at each side. A line of 8 cells on a layer 280 wide gets at most 272 / 8
  // = 34 pixels a character.
  cell = std::min(cell, (w - 8) / chars);
  CentredText(c, (h - cell) / 2, text, cell);
  return c;
}

// A see-through figure: a tall shape with a round head and a glow, per frame slightly moved.
Canvas Figure(int32_t fw, int32_t fh, int32_t frames, int32_t hue) {
  Canvas c(fw * frames, fh, ThemeFor(hue));
  for (int32_t f = 0; f < frames; ++f) {
    // Odd frames lean 3 pixels to the right, which makes the figure rock when the strip plays.
    const int32_t cx = f * fw + fw / 2, sway = (f % 2) * 3;
    Disc(c, cx + sway, fh / 5, std::max(3, fw / 7), kShapeFirst + 30, kShapeLast);
    for (int32_t y = fh / 5 + fw / 7; y < fh - 2; ++y) {
      // The body widens downward to about 4/15 of the frame width on either side, so it stays
      // inside its frame.
      const int32_t half = std::max(2, (y - fh / 5) * fw / (3 * fh));
      // The lean shrinks with height above the ground, so the head moves and the feet stay put.
      for (int32_t x = -half; x <= half; ++x)
        c.Set(cx + x + sway * (fh - y) / fh, y, Ramp(kShapeFirst, kShapeFirst + 40, y, fh));
    }
  }
  return c;
}

struct OpeningLayer {
  // scene and layer make up the file name, with layer 0 as 'a'. width and height are those of one
  // frame, so the picture is width * frames wide.
  int32_t scene, layer, width, height, frames;
  char kind;  // 'L' landscape, 'S' sparkles, 'F' figure, 'T' text
  const char* text;
};

// Sizes follow how the opening moves each layer; strips are frame size x frames.
constexpr OpeningLayer kOpeningLayers[] = {
    {1, 0, 640, 540, 1, 'L', nullptr},      {1, 1, 640, 200, 1, 'F', nullptr},
    {1, 2, 480, 120, 1, 'T', "遙遠的星砂之地"},    {1, 3, 280, 60, 1, 'T', "很久很久以前……"},
    {2, 0, 220, 300, 1, 'F', nullptr},      {2, 1, 160, 120, 3, 'S', nullptr},
    {2, 2, 800, 480, 1, 'L', nullptr},      {2, 3, 260, 140, 1, 'F', nullptr},
    {3, 0, 640, 480, 6, 'S', nullptr},      {3, 1, 800, 480, 1, 'L', nullptr},
    {4, 0, 72, 72, 3, 'S', nullptr},        {4, 1, 204, 248, 2, 'F', nullptr},
    {4, 2, 128, 312, 4, 'F', nullptr},      {4, 3, 640, 480, 1, 'L', nullptr},
    {5, 0, 640, 480, 3, 'L', nullptr},      {6, 0, 640, 480, 1, 'F', nullptr},
    {6, 1, 640, 100, 1, 'T', "星砂守望者"},     {6, 2, 640, 444, 1, 'S', nullptr},
    {6, 3, 140, 140, 1, 'S', nullptr},      {7, 0, 472, 390, 1, 'L', nullptr},
    {7, 1, 400, 480, 1, 'T', "守望"},        {7, 2, 400, 480, 1, 'T', "旅立"},
    {7, 3, 640, 540, 1, 'S', nullptr},      {8, 0, 640, 480, 1, 'L', nullptr},
    {8, 1, 160, 112, 3, 'F', nullptr},      {9, 0, 640, 480, 2, 'L', nullptr},
    {10, 0, 440, 480, 1, 'F', nullptr},     {10, 1, 440, 480, 1, 'F', nullptr},
    {11, 0, 440, 480, 1, 'F', nullptr},     {11, 1, 440, 480, 1, 'F', nullptr},
    {12, 0, 640, 240, 1, 'L', nullptr},     {12, 1, 640, 240, 1, 'L', nullptr},
    {12, 2, 640, 240, 1, 'S', nullptr},     {12, 3, 640, 240, 1, 'S', nullptr},
    {13, 0, 960, 480, 1, 'L', nullptr},     {13, 1, 260, 480, 1, 'F', nullptr},
    {13, 2, 640, 480, 1, 'L', nullptr},     {14, 0, 960, 480, 1, 'L', nullptr},
    {14, 1, 260, 480, 1, 'F', nullptr},     {15, 0, 640, 480, 1, 'L', nullptr},
    {16, 0, 640, 480, 1, 'L', nullptr},     {17, 0, 640, 480, 1, 'L', nullptr},
    {18, 0, 640, 480, 1, 'L', nullptr},     {19, 0, 960, 480, 1, 'L', nullptr},
    {19, 1, 260, 480, 1, 'F', nullptr},     {19, 2, 640, 480, 1, 'L', nullptr},
    {20, 0, 960, 480, 1, 'L', nullptr},     {20, 1, 260, 480, 1, 'F', nullptr},
    {21, 0, 960, 480, 1, 'L', nullptr},     {21, 1, 1280, 480, 1, 'S', nullptr},
    {22, 0, 640, 480, 6, 'S', nullptr},     {23, 0, 640, 312, 1, 'T', "ＶＯＳＴＲＩＭ　ＴＡＬＷＲＥＮ"},
};

Canvas OpeningCanvas(const OpeningLayer& l) {
  // Gives neighbouring layers different hues from their numbers; values above 360 are reduced in
  // Hue.
  const int32_t hue = l.scene * 47 + l.layer * 13;
  switch (l.kind) {
    case 'L':
      // Scene 1, layer 0 takes source 0, and later layers of a scene move on to the next source.
      // PackageScene wraps the number around the list.
      return SceneOrLandscape(l.scene - 1 + l.layer, l.width, l.height, l.frames, hue,
                              l.scene * 3 + l.layer);
    case 'S': return Sparkles(l.width, l.height, l.frames, hue, 12);
    case 'F': return Figure(l.width, l.height, l.frames, hue);
    // Also the branch for 'T', which needs a non-null text. The size is two thirds of the layer's
    // height up to 48, so 40 for a height of 60.
    default: return Caption(l.width, l.height, hue, l.text, std::min(48, l.height * 2 / 3));
  }
}

// b is ignored by formats with a single conversion. Names longer than 31 characters would be cut.
std::string Name(const char* format, int32_t a, int32_t b = 0) {
  char name[32];
  std::snprintf(name, sizeof name, format, a, b);
  return name;
}

}  // namespace

std::vector<std::string> ParseStaffRoll(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // Blank lines and lines starting with '#' do not count, so a credit's number is its position
  // among the remaining lines.
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

std::vector<std::string> StaffRollRows(const std::string& line) {
  std::vector<std::string> rows;
  size_t start = 0;
  // "a|b" gives two rows, and a bar at the end gives an empty last row. Even an empty line yields
  // one row, so a credit picture has a height of at least one row.
  for (size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
    rows.push_back(line.substr(start, bar - start));
  rows.push_back(line.substr(start));
  return rows;
}

int32_t StaffCreditWidth(int32_t n) {
  if (n < 0 || n >= static_cast<int32_t>(StaffRollTable.size())) return 0;
  // The picture's left edge lies at 220 plus the offset, so twice its distance to the centre line
  // makes the picture symmetrical about that line. A left edge 100 pixels before the centre gives
  // a width of 200.
  return 2 * (kStaffCentreX - (220 + StaffRollTable[static_cast<size_t>(n)].x_offset));
}

// Tries 24, 22, 20, 18 and 16 and returns the first that fits, or 0 when even 16 is too wide. The
// check and the drawing both call this, so they agree on what fits.
int32_t StaffRowCell(const std::string& row, int32_t width) {
  for (int32_t cell = 24; cell >= 16; cell -= 2)
    if (TextWidth(row, cell) <= width) return cell;
  return 0;
}

// Collects every complaint instead of stopping at the first; an empty list means the roll fits the
// table.
std::vector<std::string> StaffRollFaults(const std::vector<std::string>& lines) {
  std::vector<std::string> faults;
  const auto n_credits = static_cast<int32_t>(StaffRollTable.size());
  if (static_cast<int32_t>(lines.size()) != n_credits)
    faults.push_back("the staff roll has " + std::to_string(lines.size()) + " lines, not " +
                     std::to_string(n_credits));
  // Limited to the shorter of the two, so a roll of the wrong length is still checked as far as it
  // goes.
  for (int32_t n = 0; n < std::min(n_credits, static_cast<int32_t>(lines.size())); ++n) {
    const std::vector<std::string> rows = StaffRollRows(lines[static_cast<size_t>(n)]);
    for (const std::string& row : rows)
      if (StaffRowCell(row, StaffCreditWidth(n)) == 0)
        faults.push_back("credit " + std::to_string(n) + ": \"" + row + "\" is wider than its " +
                         std::to_string(StaffCreditWidth(n)) + " pixels even in 16-pixel text");
    // A credit rises one pixel every 30 ms: it must have left room before the next one enters.
    if (n + 1 < n_credits) {
      // 480 pixels in 14400 ms is one pixel per 30 ms, so starts 3000 ms apart leave 100 pixels.
      // The product is taken in 64 bits to keep it from overflowing.
      const int64_t gap = (static_cast<int64_t>(StaffRollTable[static_cast<size_t>(n + 1)].start_ms) -
                           StaffRollTable[static_cast<size_t>(n)].start_ms) * 480 / 14400;
      // Rows that fill the gap exactly are accepted. The last credit has no successor and skips
      // this test.
      if (kStaffRowHeight * static_cast<int64_t>(rows.size()) > gap)
        faults.push_back("credit " + std::to_string(n) + ": " + std::to_string(rows.size()) +
                         " rows run into the next credit, " + std::to_string(gap) + " pixels below");
    }
  }
  return faults;
}

std::vector<PacMemberSource> DemoTitlePictures() {
  std::vector<PacMemberSource> out;
  // The splash picture: the sea and its islands under a wide sky.
  out.push_back(Member("title00.bmp", SceneOrLandscape(0, 640, 480, 1, 250, 4)));

  const char* const items[4] = {"新的遊戲", "讀取進度", "環境設定", "結束遊戲"};
  // Two columns of 288 by four rows of 40: the plain items on the left, the highlighted ones on
  // the right.
  Canvas rows(576, 160, ThemeFor(40));
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t x = (288 - TextWidth(items[k], 32)) / 2;
    Text(rows, x, 40 * k + 4, items[k], 32, kTextFirst + 20, kShapeFirst);
    // The bar is drawn before its text and uses shape entries, below the text range, so the
    // letters still get their edge. It leaves 12 pixels free at each side of the column.
    for (int32_t y = 40 * k + 2; y < 40 * k + 38; ++y)
      for (int32_t xx = 300; xx < 564; ++xx) rows.Set(xx, y, Ramp(kShapeFirst, kShapeFirst + 30, y - 40 * k, 40));
    Text(rows, 288 + x, 40 * k + 4, items[k], 32, kTextLast - 10, kShapeLast);
  }
  out.push_back(Member("title01.bmp", rows));

  Canvas logo(500, 320, ThemeFor(30));
  Disc(logo, 250, 120, 110, kShapeFirst, kShapeFirst + 40);
  CentredText(logo, 40, "ＶＯＳＴＲＩＭ", 64);
  CentredText(logo, 130, "ＴＡＬＷＲＥＮ", 44);
  // Centred in the 300 pixels to the right of the small glow, which occupies the lower left
  // corner.
  Text(logo, 200 + (300 - TextWidth("～星砂守望者～", 36)) / 2, 272, "～星砂守望者～", 36);
  for (int32_t y = 0; y < 60; ++y)
    for (int32_t x = 0; x < 200; ++x) {
      // Scaling dx by 60 / 100 turns the circle test into an oval: a distance under 30 reaches
      // nearly 50 pixels sideways but 30 up or down.
      const int32_t dx = (x - 100) * 60 / 100, dy = y - 30;
      const int32_t d = static_cast<int32_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
      if (d < 30) logo.Set(x, 260 + y, Ramp(kShapeLast, kShapeFirst, d, 30));
    }
  out.push_back(Member("title02.bmp", logo));
  return out;
}

std::vector<PacMemberSource> DemoConfigPictures() {
  std::vector<PacMemberSource> out;
  Canvas labels(288, 216, ThemeFor(200));
  const char* const rows[8] = {"畫面效果", "畫格略過", "訊息等待", "按鍵等待",
                               "語音",     "音樂",     "操作模式", "按鍵配置"};
  for (int32_t r = 0; r < 8; ++r) Text(labels, 4, 24 * r + 2, rows[r], 20);
  Text(labels, 152, 2, "環境設定", 20);
  // The corner of a label's cell on the sheet and its text; the text starts 2 pixels inside.
  struct Word {
    int32_t x, y;
    const char* text;
  };
  const Word words[] = {{144, 26, "高速２"}, {216, 26, "高速１"}, {144, 50, "滑鼠鍵盤"},
                        {240, 50, "快"},     {144, 74, "鍵盤"},   {240, 74, "普通"},
                        {144, 98, "搖桿"},   {240, 98, "慢"},     {144, 122, "標準"},
                        {144, 146, "左手"},  {144, 170, "搖桿式"}, {4, 194, "預設值"},
                        {146, 194, "ＯＫ"},  {196, 194, "取消"}};
  for (const Word& w : words) Text(labels, w.x + 2, w.y, w.text, 20);
  // The on and off cells, (240, 120, 48, 24) and (236, 144, 52, 24), are cut for 16-pixel
  // letters: three of 20 would run past the off cell (and the picture's right edge).
  Text(labels, 240 + (48 - TextWidth("ＯＮ", 16)) / 2, 124, "ＯＮ", 16);
  Text(labels, 236 + (52 - TextWidth("ＯＦＦ", 16)) / 2, 148, "ＯＦＦ", 16);
  out.push_back(Member("config00.bmp", labels));

  Canvas panel(240, 456, ThemeFor(200));
  const char* const panel_rows[8] = {"移動", "決定", "取消", "選單", "按鍵４", "跑步", "地圖", "說明"};
  for (int32_t r = 0; r < 8; ++r) Text(panel, 4, 24 * r + 2, panel_rows[r], 20);
  Text(panel, 4, 194, "鍵盤按鍵配置", 20);
  Text(panel, 4, 218, "搖桿按鍵配置", 20);
  const char* const keys = "ＺＸＣＡＳＤＷＱＥＲ１２３４５６７８９０";
  std::vector<std::string> key_glyphs;
  // Cuts the string into single characters. The fixed length of 3 holds for full-width characters;
  // a plain ASCII letter in `keys` would shift all that follow.
  for (const char* p = keys; *p;) {
    const int len = 3;  // each full-width character is three UTF-8 bytes
    key_glyphs.emplace_back(p, len);
    p += len;
  }
  // Draws one key in its cell: light lines at the top and left, dark ones at the bottom and right
  // for a raised look, then the glyph. Glyphs repeat from the start when there are more cells than
  // characters.
  auto cap = [&](const PictureRect& r, size_t i) {
    for (int32_t x = r.x; x < r.x + r.w; ++x) {
      panel.Set(x, r.y + 1, kShapeLast);
      panel.Set(x, r.y + r.h - 2, kShapeFirst);
    }
    for (int32_t y = r.y + 1; y < r.y + r.h - 1; ++y) {
      panel.Set(r.x, y, kShapeLast);
      panel.Set(r.x + r.w - 1, y, kShapeFirst);
    }
    Text(panel, r.x + (r.w - 20) / 2, r.y + 2, key_glyphs[i % key_glyphs.size()], 20);
  };
  for (size_t i = 0; i < KeyLayoutCells.size(); ++i) cap(KeyLayoutCells[i], i);
  // The offset of 7 makes the pad's cells begin with the eighth character, Ｑ, so they differ from
  // the first keyboard cells.
  for (size_t i = 0; i < PadLayoutCells.size(); ++i) cap(PadLayoutCells[i], i + 7);
  Text(panel, 28, 362, "或者", 20);
  Text(panel, 2, 362, "＋", 20);
  out.push_back(Member("config01.bmp", panel));
  return out;
}

std::vector<PacMemberSource> DemoOpeningPictures() {
  std::vector<PacMemberSource> out;
  Canvas logo(640, 480, ThemeFor(210));
  Disc(logo, 320, 200, 90, kShapeFirst, kShapeLast);
  CentredText(logo, 176, "星砂工房", 48);
  CentredText(logo, 330, "ｖｏｓｔｒｉｍ　ｐｒｏｊｅｃｔ", 24);
  out.push_back(Member("qmb1.bmp", logo));
  // The table's layer number becomes a letter: scene 1, layer 2 is "open01c.bmp".
  for (const OpeningLayer& l : kOpeningLayers)
    out.push_back(Member(Name("open%02d%c.bmp", l.scene, 'a' + l.layer), OpeningCanvas(l)));
  return out;
}

std::vector<PacMemberSource> DemoEndingPictures(const std::vector<std::string>& lines) {
  std::vector<PacMemberSource> out;
  // The staff roll runs over them: the calmer scenes, the sea, the pond, the houses, the wood.
  constexpr int32_t kCalm[4] = {0, 2, 3, 1};
  // n % 4 walks through the four scenes: picture 1 shows the pond, 2 the houses, 3 the wood and 4
  // the sea. When scenes are drawn by rule instead, hue and seed set the sixteen apart.
  for (int32_t n = 1; n <= 16; ++n)
    out.push_back(Member(Name("ed%02d.bmp", n),
                         SceneOrLandscape(kCalm[n % 4], 640, 480, 1, n * 23, n)));
  Canvas mark(128, 48, ThemeFor(40));
  CentredText(mark, 6, "ＦＩＮ", 36);
  out.push_back(Member("ed99.bmp", mark));

  for (int32_t n = 0; n < static_cast<int32_t>(StaffRollTable.size()); ++n) {
    // A roll with too few lines still yields a picture for each table entry, an empty one of a
    // single row.
    const std::string line = n < static_cast<int32_t>(lines.size()) ? lines[static_cast<size_t>(n)] : "";
    const std::vector<std::string> rows = StaffRollRows(line);
    const int32_t width = StaffCreditWidth(n);
    Canvas c(width, kStaffRowHeight * static_cast<int32_t>(rows.size()), ThemeFor(45));
    for (size_t r = 0; r < rows.size(); ++r) {
      const int32_t cell = StaffRowCell(rows[r], width);
      // Centres smaller text in the 24 pixels that the largest size takes: a 16-pixel row starts 2
      // + 4 = 6 below the top of its row.
      const int32_t y = kStaffRowHeight * static_cast<int32_t>(r) + 2 + (24 - std::max(cell, 0)) / 2;
      // A row too wide for every size is left blank here; StaffRollFaults is what reports it.
      if (cell > 0) CentredText(c, y, rows[r], cell);
    }
    out.push_back(Member(Name("staff%02d.bmp", n), c));
  }
  Canvas strip(400, 64, ThemeFor(45));
  for (int32_t x = 0; x < 400; ++x) {
    strip.Set(x, 4, kShapeLast);
    strip.Set(x, 59, kShapeLast);
  }
  CentredText(strip, 14, "謝謝您的遊玩", 36);
  out.push_back(Member("staff23.bmp", strip));
  return out;
}

// The load screen: "load00.bmp" to "load07.bmp", each character's figure in four 40x40 frames
// side by side (a head and a body that bob), and "load08.bmp", the caption.
std::vector<PacMemberSource> DemoLoadPictures() {
  std::vector<PacMemberSource> out;
  for (int32_t m = 0; m < 8; ++m) {
    Canvas c(160, 40, ThemeFor(m * 45));
    for (int32_t f = 0; f < 4; ++f) {
      // The bob runs 0, 1, 2, 1, so the last frame leads back smoothly into the first.
      const int32_t x = 40 * f + 20, bob = f == 1 || f == 3 ? 1 : f == 2 ? 2 : 0;
      for (int32_t y = 18 - bob; y < 38; ++y)
        for (int32_t dx = -8; dx <= 8; ++dx)
          c.Set(x + dx, y, static_cast<uint8_t>(kShapeFirst + 20 + (y - 18) * 2));
      // Drawn after the body, so the head covers the shoulders' top row as both rise together.
      Disc(c, x, 11 - bob, 7, kTextFirst + 10, kWhite);
    }
    char name[16];
    std::snprintf(name, sizeof name, "load%02d.bmp", m);
    out.push_back(Member(name, c));
  }
  Canvas caption(88, 24, ThemeFor(40));
  Text(caption, 4, 2, "讀取進度", 20);
  out.push_back(Member("load08.bmp", caption));
  return out;
}

}  // namespace tools
