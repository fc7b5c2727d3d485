// Random calls of every raster routine: positions, sizes, clip rectangles and modes drawn at
// random, the destination embedded between guard bands. A routine may change only pixels that
// lie inside its destination buffer, inside the clip rectangle (when it has one) and inside the
// footprint of what it was asked to draw; the guard bands and everything else stay untouched.
// Sources are allocated to exactly the rectangle a call may read, so the sanitizer build also
// catches a read past them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/image_buf.h"
#include "engine/picture_draw.h"
#include "engine/raster16.h"
#include "engine/raster_blend.h"
#include "engine/raster_indexed.h"
#include "engine/raster_lines.h"
#include "engine/raster_rects.h"
#include "tests/engine/raster_test_util.h"
#include "world/message_window.h"

namespace {

// Random scenes go through a table of closures, one entry for each raster routine or small group
// of routines. An entry draws its own arguments, makes the call and returns the box the call may
// touch. The first property test then compares the whole block with a copy taken before the call
// and places each changed pixel inside that box, cut to the buffer and the clip. An entry whose
// routine takes no clip clears has_clip before it returns, because the allowed area is worked out
// afterwards. The second half draws equal random calls through the plain path and each other blit
// path the processor has, and demands equal pixels and return values.
constexpr int kGuard = 512;
constexpr uint16_t kSentinel = 0x5A5A;
// Also sets the bar for the drawing check: 1500 / 20 = 75, so a routine must change pixels in at
// least 76 of its calls.
constexpr int kCallsPerRoutine = 1500;

// The edges are 64 bits wide so that position plus size cannot overflow. A box whose right is at
// or left of its left edge, or whose bottom is at or above its top, holds no pixel, and the code
// relies on that instead of normalising it.
struct Box {
  int64_t left, top, right, bottom;  // right and bottom exclusive
};

// Boxes that do not overlap give an inverted result, not an error: columns 0..5 and 10..20 meet as
// left 10, right 5. No x is both at least 10 and below 5, so the later containment test rejects
// each pixel.
Box Meet(Box a, Box b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// The draws depend on one engine and on the order in which they are taken, so adding or moving a
// draw changes all that follow it. Inside a braced list the order is left to right, but between
// the arguments of one function call the language leaves it open. A failing call number therefore
// belongs to the build that printed it.
class Rng {
 public:
  explicit Rng(uint32_t seed) : gen_(seed) {}
  // Both ends are included, and lo must not exceed hi, which is a precondition of the
  // distribution. Callers that compute hi keep to this: InsideRect passes s.w - x with x at most
  // s.w - 1, so hi is at least 1.
  int32_t In(int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen_);
  }
  // A draw from 0 to 99 is below the percentage in exactly that many cases, so 0 never succeeds
  // and 100 always does. One draw is used up either way.
  bool Chance(int percent) { return In(0, 99) < percent; }
  uint8_t Byte() { return static_cast<uint8_t>(In(0, 255)); }
  uint16_t Word() { return static_cast<uint16_t>(In(0, 0xFFFF)); }

 private:
  std::mt19937 gen_;
};

// One random destination: a w x h buffer (pitch w) between two guard bands, pixels random.
struct Scene {
  int32_t w = 0, h = 0;
  // Laid out as kGuard words, then w * h pixels row by row, then kGuard words. Pixel (x, y) sits
  // at kGuard + y * w + x.
  std::vector<uint16_t> block;
  Rect clip{};
  bool has_clip = false;

  // Points into this scene's own block, so it holds only as long as the block is neither resized
  // nor destroyed. A copied scene has a different one.
  uint16_t* dst() { return block.data() + kGuard; }
  // Null tells a routine that there is no clip, which keeps the unclipped calls in the mix.
  const Rect* clip_or_null() const { return has_clip ? &clip : nullptr; }
  // Called after the routine has run, so it sees has_clip as the entry left it. With a buffer 10
  // wide, a footprint of columns 5..20 and a clip of 8..30, the allowed columns are 8 and 9.
  Box Allowed(Box footprint) const {
    Box b = Meet(footprint, {0, 0, w, h});
    if (has_clip) b = Meet(b, {clip.left, clip.top, clip.right, clip.bottom});
    return b;
  }
};

Scene MakeScene(Rng& rng) {
  Scene s;
  s.w = rng.In(1, 48);
  s.h = rng.In(1, 40);
  s.block.assign(size_t(2 * kGuard) + size_t(s.w) * s.h, kSentinel);
  // Random pixels make it likely that a write differs from what was there. The check compares
  // values, so a write of the same value does not count as a change.
  for (int i = 0; i < s.w * s.h; ++i) s.block[kGuard + i] = rng.Word();
  s.has_clip = rng.Chance(60);
  if (s.has_clip) {
    // The clip may start outside the buffer, and its size may be zero or negative: left 4 with a
    // drawn width of -5 gives right -1. Such a clip allows no pixel, so a routine given one must
    // draw nothing.
    s.clip.left = rng.In(-20, s.w + 10);
    s.clip.top = rng.In(-20, s.h + 10);
    s.clip.right = s.clip.left + rng.In(-5, s.w + 30);
    s.clip.bottom = s.clip.top + rng.In(-5, s.h + 30);
  }
  return s;
}

// A source of exactly what a call may read: rows 0 .. sy + h - 1, columns 0 .. sx + w - 1.
template <typename T>
std::vector<T> MakeSource(Rng& rng, int32_t sx, int32_t sy, int32_t w, int32_t h,
                          int zero_percent) {
  // The row length is sx + w, and callers must pass that same number as the source pitch. With sx
  // 2, w 5, sy 1 and h 3 there are 7 * 4 = 28 elements, the last one being the last pixel the call
  // may read. The floor of 1 keeps the vector from being empty when the size is zero.
  size_t n = size_t(std::max(sx + w, 1)) * size_t(std::max(sy + h, 1));
  std::vector<T> v(n);
  for (T& p : v)
    p = rng.Chance(zero_percent) ? T(0) : static_cast<T>(rng.In(1, sizeof(T) == 1 ? 255 : 0xFFFF));
  return v;
}

std::vector<uint16_t> RandomPalette(Rng& rng) {
  // A full 256 entries, so that each value an 8-bit source pixel can take has a colour.
  std::vector<uint16_t> p(256);
  for (uint16_t& c : p) c = rng.Word();
  return p;
}

uint32_t RandomKey(Rng& rng) {
  switch (rng.In(0, 3)) {
    case 0:
      return BlitOpaque;
    case 1:
      return 0;
    case 2:
      return rng.Word();
    default:
      // Wider than 16 bits, so no 16-bit pixel can equal this key when it is compared in full.
      return 0x12345;
  }
}

// A destination rectangle and a source position for an unscaled blit.
struct BlitArgs {
  int32_t x, y, w, h, sx, sy;
};
// The ranges reach past the buffer on each side and include sizes from -3 up, so calls land
// outside, across an edge, over the whole buffer or with nothing to draw. The source position is
// never negative, because MakeSource lays out its elements from row 0 and column 0.
BlitArgs RandomBlit(Rng& rng, const Scene& s) {
  return {rng.In(-60, s.w + 20), rng.In(-60, s.h + 20), rng.In(-3, 70),
          rng.In(-3, 70),        rng.In(0, 5),          rng.In(0, 5)};
}
// A zero or negative size gives a box without pixels, so such a call must leave the scene as it
// was. The position is widened before the addition, which keeps the sum in 64 bits.
Box BlitBox(const BlitArgs& a) { return {a.x, a.y, int64_t{a.x} + a.w, int64_t{a.y} + a.h}; }

// A rectangle inside the buffer, for the routines that leave clipping to their callers.
BlitArgs InsideRect(Rng& rng, const Scene& s) {
  // The position is drawn first and the size is limited to what remains: in a buffer 10 wide with
  // x 7, the width is 0 to 3. The rectangle can be empty but never crosses an edge.
  int32_t x = rng.In(0, s.w - 1), y = rng.In(0, s.h - 1);
  return {x, y, rng.In(0, s.w - x), rng.In(0, s.h - y), rng.In(0, 5), rng.In(0, 5)};
}

// A picture copy: the destination and the source rectangle may each reach past their pictures.
BlitArgs PictureBlit(Rng& rng, const Scene& s, const ImageBuf& src) {
  return {rng.In(-24, s.w + 4), rng.In(-24, s.h + 4),      rng.In(-3, 50),
          rng.In(-3, 50),       rng.In(-6, src.width + 2), rng.In(-6, src.height + 2)};
}

// Where a window frame may lie: its pieces go 8 pixels in from each edge, and the corners of a
// box with a negative size lie on the far side of its position.
Box FrameBox(const BlitArgs& a) {
  // Taking the lower and the higher corner puts a negative size the right way round. With x 10 and
  // w -4 the corners are 6 and 10, and the margin of 8 makes the box run from -2 to 18.
  int64_t x0 = std::min<int64_t>(a.x, int64_t{a.x} + a.w),
          x1 = std::max<int64_t>(a.x, int64_t{a.x} + a.w);
  int64_t y0 = std::min<int64_t>(a.y, int64_t{a.y} + a.h),
          y1 = std::max<int64_t>(a.y, int64_t{a.y} + a.h);
  return {x0 - 8, y0 - 8, x1 + 8, y1 + 8};
}

using Routine = std::function<Box(Rng&, Scene&)>;

// Pairs a routine with the name printed on failure. The closure gets the scene by reference, may
// change its pixels and has_clip, and returns the footprint before any cut to buffer or clip.
struct Named {
  std::string name;
  Routine run;
};

using IndexedBlitter = decltype(&BlitIndexed);
using ColourBlitter = decltype(&SilhouetteBlitIndexed);

Routine Indexed(IndexedBlitter fn) {
  return [fn](Rng& rng, Scene& s) {
    BlitArgs a = RandomBlit(rng, s);
    // The source is sized with negative sizes raised to 0, while the routine itself still gets the
    // raw a.w and a.h and has to cope with them. The pitch passed below raises the width in the
    // same way so that it matches this layout.
    auto src = MakeSource<uint8_t>(rng, a.sx, a.sy, std::max(a.w, 0), std::max(a.h, 0), 30);
    auto pal = RandomPalette(rng);
    uint32_t mode = rng.Chance(50) ? BlitOpaque : 0;
    fn(s.dst(), a.x, a.y, s.w, s.h, a.w, a.h, src.data(), a.sx, a.sy, a.sx + std::max(a.w, 0),
       pal.data(), mode, s.clip_or_null());
    return BlitBox(a);
  };
}

Routine OneColour(ColourBlitter fn, bool shadow) {
  return [fn, shadow](Rng& rng, Scene& s) {
    BlitArgs a = RandomBlit(rng, s);
    auto src = MakeSource<uint8_t>(rng, a.sx, a.sy, std::max(a.w, 0), std::max(a.h, 0), 30);
    fn(s.dst(), a.x, a.y, s.w, s.h, a.w, a.h, src.data(), a.sx, a.sy, a.sx + std::max(a.w, 0),
       rng.Word(), s.clip_or_null());
    Box b = BlitBox(a);
    // Each row may be shifted right, by up to the height in total, so only the right edge moves.
    // At x 10 with w 20 and h 16 the box ends at 46 and not at 30.
    if (shadow) b.right += std::max(a.h, 0);  // the slant
    return b;
  };
}

using ScaledBlitter = decltype(&ScaleBlitIndexed);
// The source is allocated from the source size and the footprint comes from the destination size,
// and the two are drawn independently. Calls therefore enlarge, shrink and mix both, and either
// size may be zero or negative.
Routine ScaledIndexed(ScaledBlitter fn) {
  return [fn](Rng& rng, Scene& s) {
    int32_t x = rng.In(-80, s.w + 10), y = rng.In(-80, s.h + 10);
    int32_t dw = rng.In(-2, 120), dh = rng.In(-2, 120), sw = rng.In(-2, 40), sh = rng.In(-2, 40);
    int32_t sx = rng.In(0, 4), sy = rng.In(0, 4);
    auto src = MakeSource<uint8_t>(rng, sx, sy, std::max(sw, 0), std::max(sh, 0), 30);
    auto pal = RandomPalette(rng);
    fn(s.dst(), x, y, s.w, s.h, dw, dh, src.data(), sx, sy, sw, sh, sx + std::max(sw, 0),
       pal.data(), rng.Chance(50) ? BlitOpaque : 0, s.clip_or_null());
    return Box{x, y, int64_t{x} + dw, int64_t{y} + dh};
  };
}

using LineDrawer = decltype(&DrawLine16);
int32_t LinePoint(Rng& rng, int32_t size) {
  // A few end points lie within 9 of the limits of int32_t. The difference between two such ends
  // does not fit in 32 bits, so the line routines meet coordinates on which plain 32-bit
  // arithmetic would overflow.
  if (rng.Chance(3)) return rng.Chance(50) ? INT32_MAX - rng.In(0, 9) : INT32_MIN + rng.In(0, 9);
  return rng.In(-3 * size - 10, 4 * size + 10);
}
Routine Line(LineDrawer fn) {
  return [fn](Rng& rng, Scene& s) {
    int32_t x0 = LinePoint(rng, s.w), y0 = LinePoint(rng, s.h), x1 = LinePoint(rng, s.w),
            y1 = LinePoint(rng, s.h);
    // Random ends seldom share a row or a column, so flat and upright lines are forced. When both
    // draws succeed, in about 4 calls of 100, the line shrinks to a single point.
    if (rng.Chance(20)) y1 = y0;
    if (rng.Chance(20)) x1 = x0;
    fn(s.dst(), x0, y0, x1, y1, s.w, s.h, rng.Word(), rng.In(0, 1));
    s.has_clip = false;  // lines clip to the buffer only
    // The 8.8 slope of the clip can carry a clipped end past the line's own end; only the buffer
    // bounds a line.
    return Box{0, 0, s.w, s.h};
  };
}

// The destination as a picture record for the picture routines. Its pixel vector is the whole
// block from the first destination pixel on, so the trailing guard follows the picture.
struct PictureView {
  // Holds a copy of the pixels, not a view of them. It must be built before the call, and Back
  // must run after it, or the scene shows no change and the check has nothing to look at.
  ImageBuf img;
  explicit PictureView(Scene& s) {
    img.width = s.w;
    img.height = s.h;
    // The vector is kGuard words longer than width * height. A write just past the picture
    // therefore lands in copied guard words, and Back carries it to where the test sees it.
    img.pixels16.assign(s.block.begin() + kGuard, s.block.end());
  }
  void Back(Scene& s) {
    // Copies as many words as the picture now holds, so the picture routine must not have made the
    // vector longer than the part of the block it came from.
    std::copy(img.pixels16.begin(), img.pixels16.end(), s.block.begin() + kGuard);
  }
};

ImageBuf RandomIndexedPicture(Rng& rng) {
  ImageBuf img;
  img.width = rng.In(1, 40);
  img.height = rng.In(1, 40);
  img.pixels.resize(size_t(img.width) * img.height);
  // Nearly a third of the pixels are forced to 0, and Byte may add a few more. Rows follow each
  // other without padding, so the pitch equals the width.
  for (uint8_t& b : img.pixels) b = rng.Chance(30) ? 0 : rng.Byte();
  img.palette = RandomPalette(rng);
  return img;
}

ImageBuf RandomPicture16(Rng& rng) {
  ImageBuf img;
  img.width = rng.In(1, 40);
  img.height = rng.In(1, 40);
  img.pixels16.resize(size_t(img.width) * img.height);
  for (uint16_t& p : img.pixels16) p = rng.Chance(20) ? 0 : rng.Word();
  return img;
}

// A quarter of the draws give exactly 128, which a plain random range would rarely hit. The last
// range goes up to 300, so the picture routines also get values that do not fit in a byte.
int32_t Tint(Rng& rng) {
  switch (rng.In(0, 3)) {
    case 0:
      return 128;
    case 1:
      return rng.In(0, 255);
    case 2:
      return rng.In(0, 128);
    default:
      return rng.In(0, 300);
  }
}

// The position in this list decides the seed of each routine. A new entry at the end leaves the
// random calls of the others as they are, while one in the middle shifts them for all that follow.
std::vector<Named> Routines() {
  std::vector<Named> r;
  r.push_back({"BlitIndexed", Indexed(BlitIndexed)});
  r.push_back({"BlitIndexedFlipH", Indexed(BlitIndexedFlipH)});
  r.push_back({"BlitIndexedFlipV", Indexed(BlitIndexedFlipV)});
  r.push_back({"BlitIndexedFlipHV", Indexed(BlitIndexedFlipHV)});
  r.push_back({"HalfBlitIndexed", Indexed(HalfBlitIndexed)});
  r.push_back({"HalfBlitIndexedFlipH", Indexed(HalfBlitIndexedFlipH)});
  r.push_back({"HalfBlitIndexedFlipV", Indexed(HalfBlitIndexedFlipV)});
  r.push_back({"HalfBlitIndexedFlipHV", Indexed(HalfBlitIndexedFlipHV)});
  r.push_back({"AddBlitIndexed", Indexed(AddBlitIndexed)});
  r.push_back({"AddBlitIndexedFlipH", Indexed(AddBlitIndexedFlipH)});
  r.push_back({"AddBlitIndexedFlipV", Indexed(AddBlitIndexedFlipV)});
  r.push_back({"AddBlitIndexedFlipHV", Indexed(AddBlitIndexedFlipHV)});
  r.push_back({"SubBlitIndexed", Indexed(SubBlitIndexed)});
  r.push_back({"SubBlitIndexedFlipH", Indexed(SubBlitIndexedFlipH)});
  r.push_back({"SubBlitIndexedFlipV", Indexed(SubBlitIndexedFlipV)});
  r.push_back({"SubBlitIndexedFlipHV", Indexed(SubBlitIndexedFlipHV)});
  r.push_back({"SilhouetteBlitIndexed", OneColour(SilhouetteBlitIndexed, false)});
  r.push_back({"ShadowBlitIndexed", OneColour(ShadowBlitIndexed, true)});
  r.push_back({"ShadowBlitIndexedFlipH", OneColour(ShadowBlitIndexedFlipH, true)});
  r.push_back({"ScaleBlitIndexed", ScaledIndexed(ScaleBlitIndexed)});
  r.push_back({"ScaleHalfBlitIndexed", ScaledIndexed(ScaleHalfBlitIndexed)});
  r.push_back({"DrawLine16", Line(DrawLine16)});
  r.push_back({"DrawAddLine", Line(DrawAddLine)});
  r.push_back({"DrawSubLine", Line(DrawSubLine)});
  r.push_back({"DrawGradientLine", [](Rng& rng, Scene& s) {
                 int32_t x0 = LinePoint(rng, s.w), y0 = LinePoint(rng, s.h),
                         x1 = rng.Chance(20) ? x0 : LinePoint(rng, s.w),
                         y1 = rng.Chance(20) ? y0 : LinePoint(rng, s.h);
                 DrawGradientLine(s.dst(), x0, y0, x1, y1, s.w, s.h, rng.In(-300, 300), rng.Byte(),
                                  rng.Byte(), rng.Byte(), rng.Byte(), rng.In(0, 999));
                 s.has_clip = false;
                 return Box{0, 0, s.w, s.h};
               }});
  r.push_back({"Blit8", [](Rng& rng, Scene& s) {
                 // The 8-bit destination is the low bytes of the word buffer.
                 BlitArgs a = RandomBlit(rng, s);
                 auto src =
                     MakeSource<uint8_t>(rng, a.sx, a.sy, std::max(a.w, 0), std::max(a.h, 0), 30);
                 // The byte buffer needs guard bands of its own, because the outer check sees only
                 // the scene's words.
                 std::vector<uint8_t> bytes(size_t(s.w) * s.h + 2 * kGuard, 0xA5);
                 for (int i = 0; i < s.w * s.h; ++i) bytes[kGuard + i] = uint8_t(s.dst()[i]);
                 Blit8(bytes.data() + kGuard, a.x, a.y, s.w, s.h, a.w, a.h, src.data(), a.sx, a.sy,
                       a.sx + std::max(a.w, 0), rng.Chance(50) ? BlitOpaque : 0, s.clip_or_null());
                 for (int i = 0; i < kGuard; ++i) {
                   EXPECT_EQ(bytes[i], 0xA5);
                   // Counts back from the last byte, so i = 0 is the end of the trailing band and
                   // i = kGuard - 1 is the first byte after the pixels.
                   EXPECT_EQ(bytes[bytes.size() - 1 - i], 0xA5);
                 }
                 // Puts the bytes back under the untouched high halves so that the outer check can
                 // judge them as words: 0x1234 whose byte became 0x7F turns into 0x127F. A byte
                 // written outside the footprint then fails like any other pixel.
                 for (int i = 0; i < s.w * s.h; ++i)
                   s.dst()[i] = uint16_t((s.dst()[i] & 0xFF00) | bytes[kGuard + i]);
                 return BlitBox(a);
               }});
  r.push_back({"FillRect16", [](Rng& rng, Scene& s) {
                 BlitArgs a = RandomBlit(rng, s);
                 FillRect16(s.dst(), a.x, a.y, s.w, s.h, a.w, a.h, rng.Word());
                 s.has_clip = false;
                 return BlitBox(a);
               }});
  r.push_back({"BlendFillRect16", [](Rng& rng, Scene& s) {
                 BlitArgs a = RandomBlit(rng, s);
                 // Here the rectangle size comes before the buffer size, while FillRect16 above
                 // takes them the other way round. All four are plain integers, so a swapped pair
                 // would still compile.
                 BlendFillRect16(s.dst(), a.x, a.y, a.w, a.h, s.w, s.h, rng.Word());
                 s.has_clip = false;
                 return BlitBox(a);
               }});
  r.push_back(
      {"Blit16 and blends", [](Rng& rng, Scene& s) {
         BlitArgs a = RandomBlit(rng, s);
         auto src = MakeSource<uint16_t>(rng, a.sx, a.sy, std::max(a.w, 0), std::max(a.h, 0), 20);
         int32_t sp = a.sx + std::max(a.w, 0);
         uint32_t key = RandomKey(rng);
         // The three routines share one entry, so they split its calls between them and count
         // together towards the minimum number of drawing calls.
         switch (rng.In(0, 2)) {
           case 0:
             Blit16(s.dst(), a.x, a.y, s.w, s.h, a.w, a.h, src.data(), a.sx, a.sy, sp, key);
             break;
           case 1:
             BlendBlit16(s.dst(), a.x, a.y, s.w, s.h, a.w, a.h, src.data(), a.sx, a.sy, sp, key);
             break;
           default:
             BlendBlit16NoKey(s.dst(), a.x, a.y, s.w, s.h, a.w, a.h, src.data(), a.sx, a.sy, sp, 0,
                              key);
         }
         s.has_clip = false;
         return BlitBox(a);
       }});
  r.push_back({"ScaleBlit16", [](Rng& rng, Scene& s) {
                 int32_t x = rng.In(-80, s.w + 10), y = rng.In(-80, s.h + 10);
                 int32_t dw = rng.In(-2, 120), dh = rng.In(-2, 120), sw = rng.In(-2, 40),
                         sh = rng.In(-2, 40);
                 int32_t sx = rng.In(0, 4), sy = rng.In(0, 4);
                 auto src = MakeSource<uint16_t>(rng, sx, sy, std::max(sw, 0), std::max(sh, 0), 20);
                 // The routine is given the extent of the source as well as the part to read. The
                 // extent is exactly what MakeSource allocated, while sw and sh go in raw and may
                 // be negative.
                 ScaleBlit16(s.dst(), x, y, s.w, s.h, dw, dh, src.data(), sx, sy,
                             sx + std::max(sw, 0), sy + std::max(sh, 0), sw, sh, RandomKey(rng));
                 s.has_clip = false;
                 return Box{x, y, int64_t{x} + dw, int64_t{y} + dh};
               }});
  r.push_back({"PairAddBlitIndexed", [](Rng& rng, Scene& s) {
                 BlitArgs a = RandomBlit(rng, s);
                 auto src =
                     MakeSource<uint8_t>(rng, a.sx, a.sy, std::max(a.w, 0), std::max(a.h, 0), 30);
                 auto pal = RandomPalette(rng);
                 PairAddBlitIndexed(s.dst(), a.x, a.y, s.w, s.h, a.w, a.h, src.data(), a.sx, a.sy,
                                    a.sx + std::max(a.w, 0), pal.data(), rng.Byte(), RandomKey(rng),
                                    s.clip_or_null());
                 return BlitBox(a);
               }});
  // Routines that leave clipping to their callers, called with rectangles inside the buffer.
  r.push_back(
      {"unclipped fills and tints", [](Rng& rng, Scene& s) {
         // These calls do no clipping of their own, so the rectangle has to fit the buffer
         // beforehand. Its sizes are never negative either, which is why the sources below need no
         // std::max.
         BlitArgs a = InsideRect(rng, s);
         uint16_t colour = rng.Word();
         switch (rng.In(0, 6)) {
           case 0:
             FillRectMode(s.dst(), a.x, a.y, a.w, a.h, s.w, s.h, colour, rng.In(0, 3));
             break;
           case 1:
             GradientFillRect(s.dst(), a.x, a.y, s.w, s.h, a.w, a.h, rng.Byte(), rng.Byte(),
                              rng.Byte(), rng.Byte(), rng.Byte(), rng.Byte());
             break;
           case 2:
             BlendGradientFillRect(s.dst(), a.x, a.y, s.w, s.h, a.w, a.h, rng.Byte(), rng.Byte(),
                                   rng.Byte(), rng.Byte(), rng.Byte(), rng.Byte());
             break;
           case 3:
             TintRect16(s.dst(), a.x, a.y, s.w, s.h, a.w, a.h, rng.Byte(), rng.Byte(), rng.Byte());
             break;
           case 4:
             AddColourRect16(s.dst(), a.x, a.y, a.w, a.h, s.w, s.h, colour);
             break;
           case 5:
             LevelFillRect16(s.dst(), a.x, a.y, a.w, a.h, s.w, s.h, colour, rng.In(0, 32));
             break;
           default: {
             // Two separate sources of the same shape, both without zeros, so a read past either
             // one leaves its own allocation.
             auto one = MakeSource<uint16_t>(rng, a.sx, a.sy, a.w, a.h, 0);
             auto two = MakeSource<uint16_t>(rng, a.sx, a.sy, a.w, a.h, 0);
             int32_t sp = a.sx + a.w;
             CrossFade16(s.dst(), a.x, a.y, s.w, a.w, a.h, one.data(), a.sx, a.sy, sp, two.data(),
                         a.sx, a.sy, sp, rng.In(0, 32));
           }
         }
         s.has_clip = false;
         return BlitBox(a);
       }});
  r.push_back({"DrawRect16", [](Rng& rng, Scene& s) {
                 BlitArgs a = RandomBlit(rng, s);
                 PictureView v(s);
                 DrawRect16(&v.img, a.x, a.y, a.w, a.h, rng.Word(), rng.In(0, 5), rng.In(0, 32),
                            s.clip_or_null());
                 v.Back(s);
                 return BlitBox(a);
               }});
  r.push_back({"DrawImage8", [](Rng& rng, Scene& s) {
                 ImageBuf src = RandomIndexedPicture(rng);
                 BlitArgs a = PictureBlit(rng, s, src);
                 PictureView v(s);
                 DrawImage8(&v.img, a.x, a.y, &src, a.sx, a.sy, a.w, a.h, RandomKey(rng),
                            rng.In(0, 4), Tint(rng), Tint(rng), Tint(rng), s.clip_or_null());
                 v.Back(s);
                 return BlitBox(a);
               }});
  r.push_back({"DrawImage8Alpha", [](Rng& rng, Scene& s) {
                 ImageBuf src = RandomIndexedPicture(rng);
                 BlitArgs a = PictureBlit(rng, s, src);
                 PictureView v(s);
                 // The level runs from -2 to 34, past both ends of the 0 to 32 that other blending
                 // calls here receive. The routine takes no clip, hence has_clip is cleared below.
                 DrawImage8Alpha(&v.img, a.x, a.y, &src, a.sx, a.sy, a.w, a.h, RandomKey(rng),
                                 rng.In(-2, 34), Tint(rng), Tint(rng), Tint(rng));
                 v.Back(s);
                 s.has_clip = false;
                 return BlitBox(a);
               }});
  r.push_back({"DrawImage8Scaled", [](Rng& rng, Scene& s) {
                 ImageBuf src = RandomIndexedPicture(rng);
                 int32_t x = rng.In(-40, s.w + 4), y = rng.In(-40, s.h + 4);
                 int32_t dw = rng.In(-2, 100), dh = rng.In(-2, 100);
                 // The source rectangle may start before the picture or right after its last
                 // column or row, and may be larger than the picture. Unlike the raw blits, the
                 // source here is a whole picture with its own size, and the routine has to stay
                 // within it.
                 int32_t sx = rng.In(-3, src.width), sy = rng.In(-3, src.height);
                 int32_t sw = rng.In(-2, src.width + 5), sh = rng.In(-2, src.height + 5);
                 PictureView v(s);
                 // Listing a mode twice doubles its share: 0, 1, 3 and 4 get 20 calls in 100 each,
                 // 2 and 5 get 10 each.
                 const int modes[] = {0, 1, 3, 4, 0, 1, 3, 4, 2, 5};
                 const int mode = modes[rng.In(0, 9)];
                 DrawImage8Scaled(&v.img, x, y, dw, dh, &src, sx, sy, sw, sh, RandomKey(rng), mode,
                                  Tint(rng), Tint(rng), Tint(rng), s.clip_or_null());
                 v.Back(s);
                 // The pair modes cover whole pairs: an odd width reaches one column further
                 // (still inside the buffer and the clip).
                 const int64_t pair_column = mode == 3 || mode == 4 ? 1 : 0;
                 return Box{x, y, int64_t{x} + dw + pair_column, int64_t{y} + dh};
               }});
  r.push_back({"DrawImage16", [](Rng& rng, Scene& s) {
                 ImageBuf src = RandomPicture16(rng);
                 BlitArgs a = PictureBlit(rng, s, src);
                 int32_t r0 = Tint(rng);
                 // Three separate Tint draws come out equal in fewer than 2 calls of 100, so the
                 // equal case is forced in 40 of 100.
                 bool equal = rng.Chance(40);
                 PictureView v(s);
                 DrawImage16(&v.img, a.x, a.y, &src, a.sx, a.sy, a.w, a.h, RandomKey(rng),
                             rng.In(0, 4), r0, equal ? r0 : Tint(rng), equal ? r0 : Tint(rng),
                             s.clip_or_null());
                 v.Back(s);
                 return BlitBox(a);
               }});
  r.push_back({"DrawImage16Scaled", [](Rng& rng, Scene& s) {
                 ImageBuf src = RandomPicture16(rng);
                 int32_t x = rng.In(-40, s.w + 4), y = rng.In(-40, s.h + 4);
                 int32_t dw = rng.In(-2, 100), dh = rng.In(-2, 100);
                 int32_t sx = rng.In(-3, src.width), sy = rng.In(-3, src.height);
                 int32_t sw = rng.In(-2, src.width + 5), sh = rng.In(-2, src.height + 5);
                 PictureView v(s);
                 const int mode = rng.Chance(50) ? 0 : 3;
                 DrawImage16Scaled(&v.img, x, y, dw, dh, &src, sx, sy, sw, sh, RandomKey(rng), mode,
                                   rng.In(0, 128), s.clip_or_null());
                 v.Back(s);
                 // Mode 3 may fill one column more than dw: a width of 7 is covered by four pairs,
                 // which is 8 columns.
                 const int64_t pair_column = mode == 3 ? 1 : 0;
                 return Box{x, y, int64_t{x} + dw + pair_column, int64_t{y} + dh};
               }});
  r.push_back(
      {"frames and borders", [](Rng& rng, Scene& s) {
         BlitArgs a = RandomBlit(rng, s);
         PictureView v(s);
         Box box = BlitBox(a);
         switch (rng.In(0, 2)) {
           case 0: {
             // Squares of size s at x + w - s reach left of x when s exceeds the width.
             int32_t size = rng.In(-1, 9);
             DrawRainbowBorder(&v.img, a.x, a.y, a.w, a.h, uint32_t(rng.In(0, INT32_MAX)), size);
             // The margin of 9 is the largest size drawn above. With x 20, w 3 and size 9 a square
             // starts at 20 + 3 - 9 = 14, left of x but inside the box, which begins at 11.
             box = {a.x - 9, a.y - 9, int64_t{a.x} + std::max(a.w, 0) + 9,
                    int64_t{a.y} + std::max(a.h, 0) + 9};
             break;
           }
           case 1:
             DrawShadedMask(&v.img, a.x, a.y, a.w, a.h, &WindowSheet, rng.Byte(), rng.Byte(),
                            rng.Byte(), rng.Byte(), rng.Byte(), rng.Byte(), rng.In(0, 5));
             box = FrameBox(a);
             break;
           default:
             DrawShadedMaskShadowed(&v.img, a.x, a.y, a.w, a.h, &WindowSheet, rng.Byte(),
                                    rng.Byte(), rng.Byte(), rng.Byte(), rng.Byte(), rng.Byte(),
                                    rng.In(0, 32));
             box = FrameBox(a);
         }
         v.Back(s);
         s.has_clip = false;
         return box;
       }});
  return r;
}

// Runs the properties once for each pixel layout. WindowSheet is a global that the frame routines
// read, so it is filled after the base class has set up and emptied before the base class tears
// down. A test that runs later then does not find this sheet.
class RasterProperty : public raster_test::LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    WindowSheet = raster_test::MakeIndexed(24, 24, 3);
  }
  void TearDown() override {
    WindowSheet = ImageBuf{};
    LayoutTest::TearDown();
  }
};
RASTER_LAYOUTS(RasterProperty);

TEST_P(RasterProperty, EveryRoutineStaysInsideBufferClipAndFootprint) {
  // Fixed seeds make a failure repeat on the next run of the same build, and each layout has its
  // own. A fresh generator for each routine keeps the number of draws in one from changing the
  // calls of the next.
  uint32_t seed = Is565() ? 1234 : 5678;
  for (const Named& routine : Routines()) {
    Rng rng(seed++);
    int changed_calls = 0;
    for (int call = 0; call < kCallsPerRoutine; ++call) {
      Scene s = MakeScene(rng);
      // Must be copied after the scene is filled and before the routine runs, since it is the
      // reference for each comparison below.
      const std::vector<uint16_t> before = s.block;
      Box footprint = routine.run(rng, s);
      // Worked out only after the run, because the entry may have cleared has_clip.
      const Box allowed = s.Allowed(footprint);
      bool changed = false;
      for (size_t i = 0; i < s.block.size(); ++i) {
        if (s.block[i] == before[i]) continue;
        changed = true;
        // Turns a block index into an offset from the first pixel, negative in the leading guard.
        // In a buffer 10 wide, index 537 is offset 25, which is column 5 of row 2.
        int64_t k = int64_t(i) - kGuard;
        bool in_buffer = k >= 0 && k < int64_t{s.w} * s.h;
        int64_t x = in_buffer ? k % s.w : -1, y = in_buffer ? k / s.w : -1;
        bool ok = in_buffer && x >= allowed.left && x < allowed.right && y >= allowed.top &&
                  y < allowed.bottom;
        // A failed assertion leaves the test at the first stray pixel, so the message shows one
        // offset and the remaining routines do not run.
        ASSERT_TRUE(ok) << routine.name << " call " << call << " wrote "
                        << (in_buffer ? "" : "guard ") << "offset " << k << " (" << x << "," << y
                        << ") of a " << s.w << "x" << s.h << " buffer";
      }
      changed_calls += changed;
    }
    // The random calls must also draw something now and then, or the check proves nothing.
    EXPECT_GT(changed_calls, kCallsPerRoutine / 20) << routine.name;
  }
}

}  // namespace

namespace {

// The one-pass paths of the sprite blits (portable, AVX2, AVX-512 where the processor has them)
// against the plain row loops: the same random calls (odd widths past one vector step, clipped
// on every side, mirrored and flipped, keyed and opaque) drawn once each way into copies of one
// destination must leave equal pixels.
struct IndexedFamily {
  const char* name;
  IndexedBlitter fn;
};
// An entry must have the same signature as BlitIndexed to fit the table. The order matters as it
// does in Routines, since each family takes the next seed.
constexpr IndexedFamily kFusedFamilies[] = {
    {"BlitIndexed", BlitIndexed},       {"BlitIndexedFlipH", BlitIndexedFlipH},
    {"BlitIndexedFlipV", BlitIndexedFlipV}, {"BlitIndexedFlipHV", BlitIndexedFlipHV},
    {"HalfBlitIndexed", HalfBlitIndexed}, {"HalfBlitIndexedFlipH", HalfBlitIndexedFlipH},
    {"HalfBlitIndexedFlipV", HalfBlitIndexedFlipV}, {"HalfBlitIndexedFlipHV", HalfBlitIndexedFlipHV},
    {"AddBlitIndexed", AddBlitIndexed},   {"AddBlitIndexedFlipH", AddBlitIndexedFlipH},
    {"AddBlitIndexedFlipV", AddBlitIndexedFlipV}, {"AddBlitIndexedFlipHV", AddBlitIndexedFlipHV},
    {"SubBlitIndexed", SubBlitIndexed},   {"SubBlitIndexedFlipH", SubBlitIndexedFlipH},
    {"SubBlitIndexedFlipV", SubBlitIndexedFlipV}, {"SubBlitIndexedFlipHV", SubBlitIndexedFlipHV},
};

// Restores the path in force however the test ends.
struct BlitPathGuard {
  // The path in force is state shared by the whole program, and it is read when the guard is
  // built. The guard must therefore be declared before the first SetIndexedBlitPath of a test. A
  // failed ASSERT returns early, and the destructor still puts the old path back.
  IndexedBlitPath was = ActiveIndexedBlitPath();
  ~BlitPathGuard() { SetIndexedBlitPath(was); }
};

TEST(IndexedBlitPaths, ANamedPathIsTakenWhereTheProcessorHasItElseTheBestBelowIt) {
  const bool avx2 = IndexedBlitPathAvailable(IndexedBlitPath::kAvx2);
  const bool avx512 = IndexedBlitPathAvailable(IndexedBlitPath::kAvx512);
  EXPECT_TRUE(IndexedBlitPathAvailable(IndexedBlitPath::kPlain));
  EXPECT_TRUE(IndexedBlitPathAvailable(IndexedBlitPath::kPortable));
  // Asking for a path the processor lacks falls back to the best one below it, so without AVX2 the
  // name "avx2" must give the portable path.
  const IndexedBlitPath below_avx2 = avx2 ? IndexedBlitPath::kAvx2 : IndexedBlitPath::kPortable;
  const IndexedBlitPath best = avx512 ? IndexedBlitPath::kAvx512 : below_avx2;
  // Names are matched exactly: "AVX2" and "avx" are not known names and give the best path, just
  // as a null name does.
  const struct {
    const char* name;
    IndexedBlitPath expected;
  } cases[] = {{"plain", IndexedBlitPath::kPlain}, {"portable", IndexedBlitPath::kPortable},
               {"avx2", below_avx2},               {"avx512", best},
               {nullptr, best},                    {"", best},
               {"AVX2", best},                     {"avx", best}};
  for (const auto& c : cases)
    EXPECT_EQ(ChooseIndexedBlitPath(c.name), c.expected) << (c.name ? c.name : "(none)");
  // Compares two truth values: choosing a path by its own printed name must return that path
  // exactly when the processor has it. This also ties the names that are printed to the names that
  // are accepted.
  for (IndexedBlitPath path : kIndexedBlitPaths)
    EXPECT_EQ(ChooseIndexedBlitPath(IndexedBlitPathName(path)) == path,
              IndexedBlitPathAvailable(path))
        << IndexedBlitPathName(path);

  BlitPathGuard guard;
  SetIndexedBlitPath(IndexedBlitPath::kPortable);
  // Setting a path returns the one that was in force before, here the portable path set on the
  // line above.
  EXPECT_EQ(SetIndexedBlitPath(IndexedBlitPath::kPlain), IndexedBlitPath::kPortable);
  EXPECT_EQ(ActiveIndexedBlitPath(), IndexedBlitPath::kPlain);
  // A request the processor cannot meet is lowered as a name would be, so the active path is the
  // best one and not necessarily the one asked for.
  SetIndexedBlitPath(IndexedBlitPath::kAvx512);
  EXPECT_EQ(ActiveIndexedBlitPath(), best);
}

TEST_P(RasterProperty, EveryBlitPathDrawsThePlainPixels) {
  BlitPathGuard guard;
  int paths_checked = 0;
  for (IndexedBlitPath path : kIndexedBlitPaths) {
    // The plain path is the reference, and comparing it with itself would show nothing.
    if (path == IndexedBlitPath::kPlain) continue;
    if (!IndexedBlitPathAvailable(path)) {
      std::printf("this processor has no %s path: not checked\n", IndexedBlitPathName(path));
      continue;
    }
    ++paths_checked;
    // Starts again for each path, so all paths are tested on the same random calls.
    uint32_t seed = Is565() ? 91 : 92;
    for (const IndexedFamily& family : kFusedFamilies) {
      Rng rng(seed++);
      int drawn = 0;
      for (int call = 0; call < 400; ++call) {
        const int32_t w = rng.In(1, 140), h = rng.In(1, 60);
        std::vector<uint16_t> plain(size_t(w) * h);
        for (uint16_t& p : plain) p = rng.Word();
        // Both destinations start from the same random pixels, because the half, add and sub blits
        // also depend on what is already there.
        std::vector<uint16_t> fused = plain;
        // Widths 1 to 100 cover whole vector steps, tails of every length and both together.
        const int32_t bw = rng.In(1, 100), bh = rng.In(1, 40);
        // The limits put the blit just outside: at x = -bw it ends before column 0, and at x = w
        // it starts right after the last column.
        const int32_t x = rng.In(-bw, w), y = rng.In(-bh, h), sx = rng.In(0, 7), sy = rng.In(0, 3);
        Rect clip{rng.In(-10, w), rng.In(-10, h), 0, 0};
        // The clip size is never negative here, though it may be zero. Clips of negative size are
        // left to the first property test.
        clip.right = clip.left + rng.In(0, w + 20);
        clip.bottom = clip.top + rng.In(0, h + 20);
        const Rect* c = rng.Chance(50) ? &clip : nullptr;
        auto src = MakeSource<uint8_t>(rng, sx, sy, bw, bh, 35);
        auto pal = RandomPalette(rng);
        const uint32_t mode = rng.Chance(50) ? BlitOpaque : 0;
        // The path is global, so it is switched before each of the two calls. All other arguments
        // are the same, and a difference can only come from the path.
        SetIndexedBlitPath(IndexedBlitPath::kPlain);
        const int32_t r1 = family.fn(plain.data(), x, y, w, h, bw, bh, src.data(), sx, sy, sx + bw,
                                     pal.data(), mode, c);
        SetIndexedBlitPath(path);
        const int32_t r2 = family.fn(fused.data(), x, y, w, h, bw, bh, src.data(), sx, sy, sx + bw,
                                     pal.data(), mode, c);
        ASSERT_EQ(r1, r2) << IndexedBlitPathName(path) << " " << family.name << " call " << call;
        for (size_t i = 0; i < plain.size(); ++i)
          ASSERT_EQ(plain[i], fused[i])
              << IndexedBlitPathName(path) << " " << family.name << " call " << call << " pixel ("
              << i % size_t(w) << "," << i / size_t(w) << ") of " << w << "x" << h << ", blit "
              << bw << "x" << bh << " at " << x << "," << y << (c ? " clipped" : "");
        // Adds up what the plain calls returned, so a family that keeps returning 0 cannot pass
        // merely by leaving both copies alike.
        drawn += r1;
      }
      EXPECT_GT(drawn, 100) << family.name;  // most calls must reach the buffer
    }
  }
  EXPECT_GE(paths_checked, 1);  // the portable path runs everywhere
}

}  // namespace
