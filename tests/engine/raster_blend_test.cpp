// The blend blit families: 50 percent, saturating add and subtract, silhouette and shadow.
#include "engine/raster_blend.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <utility>

#include "platform/video.h"
#include "tests/engine/raster_test_util.h"

namespace {

using raster_test::Buffer16;
using raster_test::LayoutTest;

// Written takes a pixel as drawn when it differs from this value, so the colours drawn over it,
// 0x0001 and 0x0F0F, must not equal it.
constexpr uint16_t kBack = 0x1234;

class BlendTest : public LayoutTest {};
RASTER_LAYOUTS(BlendTest);

// One destination colour d and source colour s with the exact 16-bit results expected from the 50
// percent, add and subtract members.
struct BlendCase {
  uint16_t d, s, half, add, sub;
};

using IndexedBlitter = decltype(&HalfBlitIndexed);

// Draws one pixel of palette colour s over d with the given member.
uint16_t OnePixel(IndexedBlitter fn, uint16_t d, uint16_t s, uint32_t mode = 0) {
  // The colour sits at index 1 because index 0 is transparent in mode 0 and would leave d
  // untouched.
  std::array<uint16_t, 256> pal{};
  pal[1] = s;
  uint8_t byte = 1;
  uint16_t px = d;
  // A 1 x 1 picture looks the same under every flip, so one call shape and one expected value
  // serve all the mirrored members.
  fn(&px, 0, 0, 1, 1, 1, 1, &byte, 0, 0, 1, pal.data(), mode, nullptr);
  return px;
}

TEST_P(BlendTest, BlendAddAndSubtractExamples) {
  std::vector<BlendCase> cases;
  if (Is565()) {
    // In the first row both 0x8410 operands carry out of every channel, so the add saturates to
    // 0xFFFF. In 0xF800 + 0x0800 the red bit of 0x0800 is masked off before adding, leaving 0xF000
    // + 0.
    cases = {{0x8410, 0x8410, 0x8410, 0xFFFF, 0x0000},
             {0x4208, 0x4208, 0x4208, 0x8410, 0x0000},
             {0x001E, 0x001E, 0x001E, 0x003F, 0x0000},  // blue carry sets the lowest green bit
             {0xF800, 0x0800, 0x7800, 0xF000, 0xF000},  // lowest red bit dropped by the add
             {0xFFFF, 0x0000, 0x7BEF, 0xF7DE, 0xFFFF}};
  } else {
    cases = {{0x4210, 0x4210, 0x4210, 0xFFFF, 0x0000},  // red carry sets the top bit
             {0x2108, 0x2108, 0x2108, 0x4210, 0x0000}, {0x001E, 0x001E, 0x001E, 0x003F, 0x0000},
             {0x7C00, 0x7C00, 0x7800, 0xFC00, 0x0000},  // the lowest red bit is dropped
             {0x7C00, 0x0400, 0x3C00, 0x7800, 0x7800}, {0x7FFF, 0x0000, 0x3DEF, 0x7BDE, 0x7FFF},
             {0xFC00, 0x0400, 0x3C00, 0x7800, 0x7800}};  // the top bit is no channel
  }
  // The number picks the expected column of BlendCase: 0 is half, 1 is add, 2 is sub.
  const std::pair<IndexedBlitter, int> members[] = {
      {HalfBlitIndexed, 0},       {HalfBlitIndexedFlipH, 0}, {HalfBlitIndexedFlipV, 0},
      {HalfBlitIndexedFlipHV, 0}, {AddBlitIndexed, 1},       {AddBlitIndexedFlipH, 1},
      {AddBlitIndexedFlipV, 1},   {AddBlitIndexedFlipHV, 1}, {SubBlitIndexed, 2},
      {SubBlitIndexedFlipH, 2},   {SubBlitIndexedFlipV, 2},  {SubBlitIndexedFlipHV, 2}};
  for (const BlendCase& c : cases) {
    for (const auto& [fn, kind] : members) {
      uint16_t expect = kind == 0 ? c.half : kind == 1 ? c.add : c.sub;
      EXPECT_EQ(OnePixel(fn, c.d, c.s), expect)
          << std::hex << "d=" << c.d << " s=" << c.s << " kind " << kind;
    }
  }
}

TEST_P(BlendTest, AdditiveRowsAddEachPixelToItsOwnDestination) {
  std::array<uint16_t, 256> pal{};
  pal[1] = raster_test::Rgb5(2, 4, 6);            // even: the add drops each channel's lowest bit
  std::vector<uint8_t> src = {0, 1, 0, 1, 1, 0};  // even width 6
  Buffer16 dst(6, 1);
  // Each column starts from a different even grey, so a sum landing on a neighbour would show. The
  // largest channel is 10 + 6 = 16, below 31, so nothing saturates. Column 3 goes from (6, 6, 6)
  // to (8, 10, 12).
  for (int i = 0; i < 6; ++i) dst.at(i, 0) = raster_test::Rgb5(2 * i, 2 * i, 2 * i);
  auto before = dst.px;
  AddBlitIndexed(dst.data(), 0, 0, 6, 1, 6, 1, src.data(), 0, 0, 6, pal.data(), 0, nullptr);
  for (int i = 0; i < 6; ++i) {
    uint16_t expect = src[i] ? raster_test::Rgb5(2 * i + 2, 2 * i + 4, 2 * i + 6) : before[i];
    EXPECT_EQ(dst.at(i, 0), expect) << i;
  }
}

TEST_P(BlendTest, OpaqueModeOfTheFamilies) {
  std::array<uint16_t, 256> pal{};
  // Black for index 0 makes a blended pixel differ from a skipped one: over white, the 50 percent
  // members give half white instead of white.
  pal[0] = 0;
  std::vector<uint8_t> src = {0, 0};
  uint16_t white =
      static_cast<uint16_t>(PixelFormat.RedMask | PixelFormat.GreenMask | PixelFormat.BlueMask);
  // The additive members clip and answer 1 without drawing.
  Buffer16 a(2, 1, white);
  EXPECT_EQ(AddBlitIndexed(a.data(), 0, 0, 2, 1, 2, 1, src.data(), 0, 0, 2, pal.data(), BlitOpaque,
                           nullptr),
            1);
  // Adding black is not neutral, since 0xFFFF + 0 gives 0xF7DE in 565. White left intact therefore
  // proves that no pixel was written.
  EXPECT_EQ(a.at(0, 0), white);
  // Column 5 lies outside the two-pixel buffer, so clipping still decides the answer even though
  // this mode draws nothing.
  EXPECT_EQ(AddBlitIndexed(a.data(), 5, 0, 2, 1, 2, 1, src.data(), 0, 0, 2, pal.data(), BlitOpaque,
                           nullptr),
            0);
  // The 50 percent members blend index 0 too.
  Buffer16 h(2, 1, white);
  EXPECT_EQ(HalfBlitIndexed(h.data(), 0, 0, 2, 1, 2, 1, src.data(), 0, 0, 2, pal.data(), BlitOpaque,
                            nullptr),
            1);
  EXPECT_EQ(h.at(0, 0), Is565() ? 0x7BEF : 0x3DEF);
  // The subtractive members keep index 0 transparent in every mode.
  Buffer16 s(2, 1, white);
  SubBlitIndexed(s.data(), 0, 0, 2, 1, 2, 1, src.data(), 0, 0, 2, pal.data(), BlitOpaque, nullptr);
  EXPECT_EQ(s.at(0, 0), white);
}

TEST_P(BlendTest, SilhouetteFillsTheOutline) {
  std::vector<uint8_t> src = {0, 3, 9, 0};
  Buffer16 dst(4, 1, kBack);
  EXPECT_EQ(
      SilhouetteBlitIndexed(dst.data(), 0, 0, 4, 1, 4, 1, src.data(), 0, 0, 4, 0x0F0F, nullptr), 1);
  // Indices 3 and 9 come out in the same colour: only zero or non-zero matters, and no palette is
  // passed.
  EXPECT_EQ(dst.px, (std::vector<uint16_t>{kBack, 0x0F0F, 0x0F0F, kBack}));
}

TEST_P(BlendTest, ScaledHalfBlendStepsLikeTheScaledCopy) {
  std::array<uint16_t, 256> pal{};
  pal[1] = 0;
  pal[2] = Is565() ? 0xFFFF : 0x7FFF;
  std::vector<uint8_t> src = {1, 0, 2};
  uint16_t white = pal[2];
  Buffer16 dst(6, 1, white);
  ASSERT_EQ(ScaleHalfBlitIndexed(dst.data(), 0, 0, 6, 1, 6, 1, src.data(), 0, 0, 3, 1, 3,
                                 pal.data(), 0, nullptr),
            1);
  uint16_t half = Is565() ? 0x7BEF : 0x3DEF;
  // White blended with white ends below white, because each half loses the lowest channel bits
  // first: 0x7BEF + 0x7BEF = 0xF7DE in 565.
  uint16_t whiter = Is565() ? 0xF7DE : 0x7BDE;
  // Three source columns over six give each column two pixels: black blends to half, index 0
  // leaves the background, and white gives the slightly darker white.
  EXPECT_EQ(dst.px, (std::vector<uint16_t>{half, half, white, white, whiter, whiter}));
}

// The pixels a shadow wrote, as (column, row).
std::set<std::pair<int, int>> Written(const Buffer16& b) {
  // A set ignores the order of drawing, so tests compare only which pixels were touched.
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      if (b.at(x, y) != kBack) out.insert({x, y});
  return out;
}

TEST_P(BlendTest, ShadowGeometry) {
  // Source row r holds one marker at column r mod 16.
  const int w = 16, h = 32;
  std::vector<uint8_t> src(size_t(w) * h, 0);
  // The marker's column tells which source row a shadow row was read from.
  for (int r = 0; r < h; ++r) src[size_t(r) * w + r % 16] = 1;
  Buffer16 dst(200, 200, kBack);
  ASSERT_EQ(
      ShadowBlitIndexed(dst.data(), 100, 100, 200, 200, w, h, src.data(), 0, 0, w, 0x0001, nullptr),
      1);
  std::set<std::pair<int, int>> expect, expect_flip;
  for (int i = 0; i < 16; ++i) {
    // The shadow is built from the bottom up, reading every second source row and moving right one
    // pixel per two rows. For i = 3 the row is 128, the slant 2 and the source row 25, whose
    // marker at column 9 lands at x = 111, or at 108 when mirrored.
    int row = 131 - i, slant = (i + 1) / 2, source_row = 31 - 2 * i;
    expect.insert({100 + slant + source_row % 16, row});
    expect_flip.insert({100 + w - 1 + slant - source_row % 16, row});
  }
  EXPECT_EQ(Written(dst), expect);
  Buffer16 flipped(200, 200, kBack);
  ShadowBlitIndexedFlipH(flipped.data(), 100, 100, 200, 200, w, h, src.data(), 0, 0, w, 0x0001,
                         nullptr);
  EXPECT_EQ(Written(flipped), expect_flip);
}

TEST_P(BlendTest, ShadowOfAnOddHeightSitsOneRowHigher) {
  std::vector<uint8_t> src(size_t(4) * 31, 1);
  Buffer16 dst(50, 200, kBack);
  ShadowBlitIndexed(dst.data(), 10, 100, 50, 200, 4, 31, src.data(), 0, 0, 4, 0x0001, nullptr);
  std::set<int> rows;
  for (auto [x, y] : Written(dst)) rows.insert(y);
  // Height 31 halves to 15 rows. The lowest is 129, one above the picture's last row 130, whereas
  // an even height starts on the last row itself.
  EXPECT_EQ(rows.size(), 15u);
  EXPECT_EQ(*rows.rbegin(), 129);
  EXPECT_EQ(*rows.begin(), 115);
}

TEST_P(BlendTest, ShadowRowsAreCutOneByOneAtTheClipEdge) {
  std::vector<uint8_t> src(size_t(32) * 16, 1);
  Buffer16 dst(200, 100, kBack);
  Rect clip{64, 0, 200, 100};
  ASSERT_EQ(
      ShadowBlitIndexed(dst.data(), 58, 20, 200, 100, 32, 16, src.data(), 0, 0, 32, 0x0001, &clip),
      1);
  for (int i = 0; i < 8; ++i) {
    int row = 35 - i, slant = (i + 1) / 2;
    for (int x = 0; x < 200; ++x) {
      // The source is solid, so each row is one run of 32 pixels from 58 + slant. The starts run
      // from 58 to 62, all left of the clip edge at 64, so each row loses a different number of
      // pixels on the left while its right end keeps moving.
      bool on = x >= 64 && x < 58 + slant + 32;
      ASSERT_EQ(dst.at(x, row) != kBack, on) << "row " << row << " x " << x;
    }
  }
  // Row i keeps 26 + slant pixels, 224 in total. The total also catches pixels written outside the
  // eight rows checked above.
  EXPECT_EQ(Written(dst).size(), size_t(8 * 26 + 0 + 1 + 1 + 2 + 2 + 3 + 3 + 4));
}

TEST_P(BlendTest, AddBlitIndexedToSurfaceDrawsThroughTheLockAndRefusesAFailedLock) {
  auto surface = platform::CreateSurface(4, 4, GetParam());
  std::array<uint16_t, 256> pal{};
  pal[1] = 0x0001;
  uint8_t byte = 1;
  EXPECT_EQ(
      AddBlitIndexedToSurface(surface.get(), 1, 1, 1, 1, &byte, 0, 0, 1, pal.data(), 0, nullptr),
      1);
  // Pixel (1, 1) is found through the surface's own pitch, which need not equal its width.
  EXPECT_EQ(surface->pixels[size_t(surface->pitch_pixels) + 1], 0);  // the add drops blue's low bit
  // 0x0002 is the lowest blue bit that survives the add's mask.
  pal[1] = 0x0002;
  AddBlitIndexedToSurface(surface.get(), 1, 1, 1, 1, &byte, 0, 0, 1, pal.data(), 0, nullptr);
  EXPECT_EQ(surface->pixels[size_t(surface->pitch_pixels) + 1], 0x0002);
  surface->forced_error = platform::kSurfaceFailed;
  EXPECT_EQ(
      AddBlitIndexedToSurface(surface.get(), 1, 1, 1, 1, &byte, 0, 0, 1, pal.data(), 0, nullptr),
      0);
  surface->forced_error = platform::kSurfaceOk;
  // Had the refused call drawn, the pixel would now be 0x0002 + 0x0002 = 0x0004.
  EXPECT_EQ(surface->pixels[size_t(surface->pitch_pixels) + 1], 0x0002);
  EXPECT_FALSE(surface->locked);
}

}  // namespace

namespace {

// Rows wide enough for the vector paths (32 pixels and more) give what the mirrored members,
// which read their rows one pixel at a time, give for the mirrored source.
TEST_P(BlendTest, WideRowsAgreeWithTheMirroredMembers) {
  // 100 is three groups of 32 plus 4, so the end of the row is covered as well as the wide part.
  const int w = 100, h = 3;
  std::vector<uint8_t> src(size_t(w) * h), mirrored(size_t(w) * h);
  std::array<uint16_t, 256> pal;
  for (int i = 0; i < 256; ++i) pal[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Zeros are scattered every fifth column, shifted from row to row, so transparent and drawn
      // pixels mix within one group.
      uint8_t b = (x * 7 + y * 13) % 5 == 0 ? 0 : static_cast<uint8_t>(x * 37 + y * 101);
      src[size_t(y) * w + x] = b;
      // Mirroring the source cancels the member's own flip, so both calls must produce the same
      // picture.
      mirrored[size_t(y) * w + (w - 1 - x)] = b;
    }
  const std::pair<IndexedBlitter, IndexedBlitter> members[] = {
      {BlitIndexed, BlitIndexedFlipH},
      {HalfBlitIndexed, HalfBlitIndexedFlipH},
      {AddBlitIndexed, AddBlitIndexedFlipH},
      {SubBlitIndexed, SubBlitIndexedFlipH}};
  for (uint32_t mode : {0u, BlitOpaque}) {
    for (const auto& [plain, flip] : members) {
      Buffer16 a(w + 6, h + 2), b(w + 6, h + 2);
      for (size_t i = 0; i < a.px.size(); ++i)
        a.px[i] = b.px[i] = static_cast<uint16_t>(i * 40503u);
      plain(a.data(), 3, 1, w + 6, h + 2, w, h, src.data(), 0, 0, w, pal.data(), mode, nullptr);
      flip(b.data(), 3, 1, w + 6, h + 2, w, h, mirrored.data(), 0, 0, w, pal.data(), mode, nullptr);
      if (plain == BlitIndexed && mode == BlitOpaque) {
        // The mirrored copy always keeps index 0 transparent; compare the opaque copy directly.
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            ASSERT_EQ(a.at(3 + x, 1 + y), pal[src[size_t(y) * w + x]]) << x << "," << y;
        continue;
      }
      // AddBlitIndexed draws nothing in opaque mode, so there its pair agrees only if the mirrored
      // member leaves the buffer untouched too.
      ASSERT_EQ(a.px, b.px) << "mode " << mode;
    }
  }
}

}  // namespace

namespace {

// The saturating add as the rule states it, in 32 bits: the reference for random colours.
uint16_t ReferenceAdd(uint32_t d, uint32_t s, bool is565) {
  // m clears the lowest bit of each channel, which frees the bit above the channel below to catch
  // its carry; k selects those carry bits. In 565 red carries into bit 16, hence the 32-bit
  // arithmetic.
  const uint32_t m = is565 ? 0xF7DE : 0x7BDE, k = is565 ? 0x10820 : 0x8420;
  const uint32_t sum = (d & m) + (s & m), q = sum & k;
  // Each carry minus itself shifted by five becomes five ones just below it, filling the channel
  // that overflowed. For 0x001E + 0x001E the sum is 0x3C, the carry 0x20 and the fill 0x1F, giving
  // 0x3F. The carry bit itself stays in the result.
  return static_cast<uint16_t>(sum | (q - (q >> 5)));
}

TEST_P(BlendTest, SaturatingAddMatchesTheRuleForRandomColours) {
  // The fixed seed gives the same colours on every run, so a failure can be repeated.
  uint32_t state = 12345;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so the colour is taken from
    // higher ones.
    return static_cast<uint16_t>(state >> 8);
  };
  const int w = 256;
  for (int round = 0; round < 64; ++round) {
    std::array<uint16_t, 256> pal;
    for (uint16_t& c : pal) c = next();
    std::vector<uint8_t> src(w);
    // Pixel i uses palette entry i, so one row tests 255 independent colour pairs.
    for (int i = 0; i < w; ++i) src[i] = static_cast<uint8_t>(i);
    std::vector<uint16_t> dst(w), before(w);
    for (int i = 0; i < w; ++i) before[i] = dst[i] = next();
    AddBlitIndexed(dst.data(), 0, 0, w, 1, w, 1, src.data(), 0, 0, w, pal.data(), 0, nullptr);
    for (int i = 1; i < w; ++i)
      ASSERT_EQ(dst[i], ReferenceAdd(before[i], pal[i], Is565()))
          << std::hex << before[i] << " " << pal[i];
    EXPECT_EQ(dst[0], before[0]);  // index 0 stays transparent
  }
}

}  // namespace
