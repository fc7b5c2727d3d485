// Picture drawing: ImageBuf copies at levels and tints, see-through and scaled forms, cross-fades.
#include <gtest/gtest.h>

#include <array>

#include "engine/picture_draw.h"
#include "engine/raster16.h"
#include "engine/raster_blend.h"
#include "engine/raster_indexed.h"
#include "tests/engine/raster_test_util.h"

namespace {

using raster_test::LayoutTest;
using raster_test::MakeImage16;
using raster_test::MakeIndexed;
using raster_test::Rgb5;
using raster_test::RgbN;

// Checks the drawing calls that take an ImageBuf by working out each result another way: through
// the lower-level blits with a palette prepared by TintColour16 or AdjustPaletteRGB, or through
// arithmetic on single channels. The fixture builds patterned pictures, and destinations filled
// with kBack or 0 show which pixels were left alone. Blending modes are compared on two equal
// copies of a picture, since their result depends on what was there before. The closing test
// compares wide rows with ReferenceScale, which works on two pixels in one 32-bit word.
constexpr uint16_t kBack = 0x2104;

class PictureTest : public LayoutTest {
 protected:
  // An 8-bit picture whose byte (x, y) is 1 + (x + 3 y) mod 200, palette of 5-bit greys and hues.
  ImageBuf Indexed(int w, int h) {
    ImageBuf img = MakeIndexed(w, h);
    // Bytes run from 1 to 200, so index 0, the transparent one, does not occur and a keyed copy
    // draws each visible pixel.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img.pixels[size_t(y) * w + x] = uint8_t(1 + (x + 3 * y) % 200);
    for (int i = 0; i < 256; ++i) img.palette[i] = Rgb5(i % 32, (i / 2) % 32, (i * 7) % 32);
    return img;
  }
  ImageBuf Picture16(int w, int h) {
    ImageBuf img = MakeImage16(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        img.pixels16[size_t(y) * w + x] = Rgb5((x * 5 + y) % 32, (x + y * 3) % 32, (x * y) % 32);
    return img;
  }
  // Counts the pixels in one row that differ from kBack, so a pixel drawn in exactly that colour
  // goes uncounted. img.width serves as the row length.
  static int ChangedColumns(const ImageBuf& img, int row) {
    int n = 0;
    for (int x = 0; x < img.width; ++x) n += img.pixels16[size_t(row) * img.width + x] != kBack;
    return n;
  }
};
RASTER_LAYOUTS(PictureTest);

TEST_P(PictureTest, DrawImage8CutsTheWidthToAMultipleOfFour) {
  ImageBuf src = Indexed(30, 2), dst = MakeImage16(40, 2, kBack);
  EXPECT_EQ(DrawImage8(&dst, 0, 0, &src, 0, 0, 30, 2, 0, 0, 128, 128, 128, nullptr), 1);
  EXPECT_EQ(ChangedColumns(dst, 0), 28);
  EXPECT_EQ(dst.pixels16[27], src.palette[src.pixels[27]]);
}

TEST_P(PictureTest, DrawImage8TintAndModes) {
  ImageBuf src = Indexed(8, 4);
  ImageBuf plain = MakeImage16(8, 4, kBack), nearly = MakeImage16(8, 4, kBack);
  DrawImage8(&plain, 0, 0, &src, 0, 0, 8, 4, 0, 0, 128, 128, 128, nullptr);
  // 129 builds a tinted palette whose red rises by ((31 - r) * 2) >> 7 = 0.
  DrawImage8(&nearly, 0, 0, &src, 0, 0, 8, 4, 0, 0, 129, 128, 128, nullptr);
  EXPECT_EQ(plain.pixels16, nearly.pixels16);
  // Modes 1 and 2 are the 50 percent and additive copies; 3 the pair add at the red level.
  std::array<uint16_t, 256> tinted;
  // DrawImage8 is expected to match a plain blit through a tinted palette, so the comparison
  // builds that palette entry by entry with TintColour16.
  for (int i = 0; i < 256; ++i) TintColour16(&tinted[i], src.palette[i], 64, 200, 128);
  struct Mode {
    int mode;
    decltype(&HalfBlitIndexed) fn;
  } modes[] = {{1, HalfBlitIndexed}, {2, AddBlitIndexed}, {0, BlitIndexed}};
  for (const Mode& m : modes) {
    // Both destinations start from the same picture rather than a flat colour, because modes 1 and
    // 2 mix with what is already there.
    ImageBuf a = Picture16(8, 4), b = Picture16(8, 4);
    DrawImage8(&a, 0, 0, &src, 0, 0, 8, 4, 0, m.mode, 64, 200, 128, nullptr);
    m.fn(b.pixels16.data(), 0, 0, 8, 4, 8, 4, src.pixels.data(), 0, 0, 8, tinted.data(), 0,
         nullptr);
    EXPECT_EQ(a.pixels16, b.pixels16) << m.mode;
  }
  ImageBuf a = Picture16(8, 4), b = Picture16(8, 4);
  DrawImage8(&a, 0, 0, &src, 0, 0, 8, 4, 0, 3, 96, 0, 0, nullptr);
  // Mode 3 takes only the red value, 96, as its level: the palette goes in untinted, and green and
  // blue 0 do not darken the result.
  PairAddBlitIndexed(b.pixels16.data(), 0, 0, 8, 4, 8, 4, src.pixels.data(), 0, 0, 8,
                     src.palette.data(), 96, 0, nullptr);
  EXPECT_EQ(a.pixels16, b.pixels16);
}

TEST_P(PictureTest, DrawImage8NeverLeavesDestinationOrSource) {
  ImageBuf src = Indexed(8, 8), dst = MakeImage16(12, 6, kBack);
  // A clip rectangle larger than the destination is cut to it; a source rectangle reaching
  // past the picture is cut to it.
  Rect clip{-100, -100, 100, 100};
  // From (4, 4) an 8 x 8 source has 4 x 4 pixels left, and those fill columns 6 to 9 and rows 2 to
  // 5, ending exactly at the destination's last row.
  EXPECT_EQ(DrawImage8(&dst, 6, 2, &src, 4, 4, 16, 16, BlitOpaque, 0, 128, 128, 128, &clip), 1);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x) {
      bool drawn = x >= 6 && x < 10 && y >= 2 && y < 6;
      EXPECT_EQ(dst.pixels16[size_t(y) * 12 + x] != kBack, drawn) << x << "," << y;
    }
  // Missing pixels or palette: nothing.
  ImageBuf no_palette = src;
  no_palette.palette.clear();
  EXPECT_EQ(DrawImage8(&dst, 0, 0, &no_palette, 0, 0, 4, 4, 0, 0, 128, 128, 128, nullptr), 0);
  ImageBuf empty;
  EXPECT_EQ(DrawImage8(&empty, 0, 0, &src, 0, 0, 4, 4, 0, 0, 128, 128, 128, nullptr), 0);
}

TEST_P(PictureTest, SeeThroughLevels) {
  ImageBuf src = Indexed(8, 2);
  ImageBuf opaque = Picture16(8, 2), plain = Picture16(8, 2);
  DrawImage8Alpha(&opaque, 0, 0, &src, 0, 0, 8, 2, 0, 0, 128, 128, 128);
  DrawImage8(&plain, 0, 0, &src, 0, 0, 8, 2, 0, 0, 128, 128, 128, nullptr);
  EXPECT_EQ(opaque.pixels16, plain.pixels16);
  ImageBuf none = Picture16(8, 2), original = Picture16(8, 2);
  // The level is the share the destination keeps, in 32nds: 0 equals the opaque copy, and 32 would
  // keep all of it, so nothing is drawn and the result is 0.
  EXPECT_EQ(DrawImage8Alpha(&none, 0, 0, &src, 0, 0, 8, 2, 0, 32, 128, 128, 128), 0);
  EXPECT_EQ(none.pixels16, original.pixels16);
  // Level 16 over white with a black picture: half white, channel by channel.
  ImageBuf black = MakeIndexed(4, 1, 1);
  black.palette[1] = 0;
  const uint16_t white =
      uint16_t(PixelFormat.RedMask | PixelFormat.GreenMask | PixelFormat.BlueMask);
  ImageBuf half = MakeImage16(4, 1, white);
  DrawImage8Alpha(&half, 0, 0, &black, 0, 0, 4, 1, 0, 16, 128, 128, 128);
  EXPECT_EQ(half.pixels16[0], RgbN(15, Is565() ? 31 : 15, 15));
  // Tint 200, 128, 128: the red factor brightens all three channels.
  ImageBuf grey = MakeIndexed(4, 1, 1);
  grey.palette[1] = Rgb5(8, 8, 8);
  ImageBuf lit = MakeImage16(4, 1, 0);
  DrawImage8Alpha(&lit, 0, 0, &grey, 0, 0, 4, 1, 0, 16, 200, 128, 128);
  std::array<uint16_t, 256> adjusted, weighted;
  // The expected table applies the red factor 200 to all channels first, then weights by 64, which
  // is (32 - 16) * 4. Because the destination is 0, the drawn pixel equals the weighted entry
  // alone.
  AdjustPaletteRGB(adjusted.data(), grey.palette.data(), 200, 200, 200);
  AdjustPaletteRGB(weighted.data(), adjusted.data(), 64, 64, 64);
  EXPECT_EQ(lit.pixels16[0], weighted[1]);
  EXPECT_GT(raster_test::BlueOf(lit.pixels16[0]), 4u);  // 8 at half would be 4
}

TEST_P(PictureTest, ScaledSeeThroughAndAdditive) {
  ImageBuf src = Indexed(4, 2);
  ImageBuf opaque = Picture16(8, 4);
  EXPECT_EQ(DrawImage8Scaled(&opaque, 0, 0, 8, 4, &src, 0, 0, 4, 2, 0, 4, 128, 128, 128, nullptr),
            1);
  std::array<uint16_t, 256> adjusted;
  // Factor 128 is still run through AdjustPaletteRGB because in 5-6-5 it drops the lowest green
  // bit; the raw palette would not match the mode 4 result.
  AdjustPaletteRGB(adjusted.data(), src.palette.data(), 128, 128, 128);
  // Pairs: each destination pair shows one source pixel, doubled; every pixel replaced.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(opaque.pixels16[size_t(y) * 8 + x], adjusted[src.pixels[size_t(y / 2) * 4 + x / 2]])
          << x << "," << y;
  ImageBuf unchanged = Picture16(8, 4), original = Picture16(8, 4);
  DrawImage8Scaled(&unchanged, 0, 0, 8, 4, &src, 0, 0, 4, 2, 0, 4, 0, 0, 0, nullptr);
  EXPECT_EQ(unchanged.pixels16, original.pixels16);
  // Additive pairs add the colour with carries; red 0 adds black.
  ImageBuf added = Picture16(8, 4);
  DrawImage8Scaled(&added, 0, 0, 8, 4, &src, 0, 0, 4, 2, 0, 3, 0, 0, 0, nullptr);
  EXPECT_EQ(added.pixels16, original.pixels16);
}

TEST_P(PictureTest, ScaledPicturesStayInsideASmallDestination) {
  ImageBuf src = Indexed(10, 10);
  for (int mode : {0, 1, 3, 4}) {
    // An 11 x 7 picture drawn from column 2: nine columns, so the last pair of the pair modes is
    // cut to its left pixel.
    ImageBuf dst = MakeImage16(11, 7, kBack);
    // The extra 64 pixels sit behind the 77 that width and height describe, so a row drawn below
    // the picture lands in memory the test can inspect.
    std::vector<uint16_t> guard(64, kBack);
    dst.pixels16.insert(dst.pixels16.end(), guard.begin(), guard.end());
    DrawImage8Scaled(&dst, 2, 2, 31, 27, &src, 0, 0, 10, 10, BlitOpaque, mode, 64, 64, 64, nullptr);
    for (size_t i = 77; i < dst.pixels16.size(); ++i) ASSERT_EQ(dst.pixels16[i], kBack) << mode;
    EXPECT_NE(dst.pixels16[size_t(6) * 11 + 10], kBack) << mode;
    EXPECT_EQ(dst.pixels16[size_t(1) * 11 + 10], kBack) << mode;
  }
  // A source rectangle outside the picture is not read: nothing is drawn.
  ImageBuf dst = MakeImage16(8, 8, kBack);
  // Unlike DrawImage8, which cuts such a rectangle, the scaled call draws nothing when the source
  // reaches past the picture: 6 + 8 = 14 against 10.
  EXPECT_EQ(DrawImage8Scaled(&dst, 0, 0, 8, 8, &src, 6, 6, 8, 8, 0, 0, 128, 128, 128, nullptr), 0);
  EXPECT_EQ(ChangedColumns(dst, 0), 0);
}

TEST_P(PictureTest, ScaledPairModesDrawTheLastPairOfAnOddWidthWhereItFits) {
  // Five destination columns from x = 1 in pairs: three pairs, columns 1 to 6. Column 6 lies
  // right of the rectangle; it is drawn unless the clip rectangle or the row ends there.
  ImageBuf src8 = Indexed(4, 2);
  ImageBuf src16 = Picture16(4, 2);
  for (uint16_t& p : src16.pixels16) p |= Rgb5(0, 0, 1);  // no pixel equals the background
  std::array<uint16_t, 256> adjusted;
  AdjustPaletteRGB(adjusted.data(), src8.palette.data(), 128, 128, 128);
  // Per destination column 1..6: the source column shown (8-bit: one pixel doubled per pair;
  // 16-bit: source pairs 0-1, 0-1, 2-3).
  const int from8[] = {0, 0, 1, 1, 3, 3};
  // The 8-bit columns 0, 1, 3 agree with an accumulator that gains 8 per pair and loses 5 per
  // source column: it is below 5 at column 0 (0), column 1 (3) and column 3 (1).
  const int from16[] = {0, 1, 0, 1, 2, 3};
  // A case names the call, the row length and the clip; last_column says whether column 6 should
  // appear. Clip 6 ends before that column, clip 7 includes it, and a width of 6 has no such
  // column.
  struct Case {
    int kind;  // 4, 3: DrawImage8Scaled modes; 16: DrawImage16Scaled mode 3; 0: direct call
    int dst_width;
    int clip_right;  // 0: none
    bool last_column;
  } cases[] = {
      {4, 12, 0, true},  {4, 12, 6, false}, {4, 12, 7, true},  {4, 6, 0, false},
      {3, 12, 0, true},  {3, 12, 6, false}, {16, 12, 0, true}, {16, 12, 6, false},
      {16, 6, 0, false}, {0, 12, 0, true},  {0, 6, 0, false},
  };
  for (const Case& c : cases) {
    // The destination starts at 0, so adding and replacing give the same colours and one
    // expectation serves all the modes. With a width of 6, a pixel written past the row end would
    // show up in column 0 of the next row.
    ImageBuf dst = MakeImage16(c.dst_width, 3, 0);
    Rect clip{0, 0, c.clip_right, 3};
    const Rect* cp = c.clip_right ? &clip : nullptr;
    switch (c.kind) {
      case 4:
      case 3:
        EXPECT_EQ(
            DrawImage8Scaled(&dst, 1, 0, 5, 2, &src8, 0, 0, 4, 2, 0, c.kind, 128, 128, 128, cp), 1);
        break;
      case 16:
        EXPECT_EQ(DrawImage16Scaled(&dst, 1, 0, 5, 2, &src16, 0, 0, 4, 2, 0, 3, 128, cp), 1);
        break;
      default:
        ScaleAddBlitIndexed(dst.pixels16.data(), 1, 0, c.dst_width, 3, 5, 2, src8.pixels.data(), 0,
                            0, 4, 2, 4, adjusted.data(), 0, 0);
        break;
    }
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < c.dst_width; ++x) {
        uint16_t want = 0;
        const bool drawn = y < 2 && x >= 1 && (x <= 5 || (x == 6 && c.last_column));
        if (drawn) {
          want = c.kind == 16 ? src16.pixels16[size_t(y) * 4 + from16[x - 1]]
                              : adjusted[src8.pixels[size_t(y) * 4 + from8[x - 1]]];
          // An expected colour equal to the background would hide a missing pixel, so the test
          // insists on a non-zero one.
          ASSERT_NE(want, 0);
        }
        EXPECT_EQ(dst.pixels16[size_t(y) * c.dst_width + x], want)
            << "kind " << c.kind << " width " << c.dst_width << " clip " << c.clip_right << " at "
            << x << "," << y;
      }
  }
}

TEST_P(PictureTest, DrawImage16LevelsAndTints) {
  ImageBuf src = Picture16(6, 3);
  // Tint 64 in every channel: level 16, a half-bright copy, whatever the mode.
  ImageBuf a = MakeImage16(6, 3, kBack);
  DrawImage16(&a, 0, 0, &src, 0, 0, 6, 3, BlitOpaque, 1, 64, 64, 64, nullptr);
  for (size_t i = 0; i < a.pixels16.size(); ++i) {
    uint16_t s = src.pixels16[i];
    EXPECT_EQ(a.pixels16[i], RgbN(raster_test::RedOf(s) / 2, raster_test::GreenOf(s) / 2,
                                  raster_test::BlueOf(s) / 2))
        << i;
  }
  // Tint 200: level 50, each channel v + floor((max - v) * 18 / 32).
  ImageBuf b = MakeImage16(6, 3, kBack);
  DrawImage16(&b, 0, 0, &src, 0, 0, 6, 3, BlitOpaque, 0, 200, 200, 200, nullptr);
  const uint32_t gmax = Is565() ? 63 : 31;
  for (size_t i = 0; i < b.pixels16.size(); ++i) {
    uint16_t s = src.pixels16[i];
    uint32_t r = raster_test::RedOf(s), g = raster_test::GreenOf(s), bl = raster_test::BlueOf(s);
    // For v = 5 of 31 the rise is 26 * 18 / 32 = 14, giving 19; 18 is the level 50 less the
    // neutral 32.
    EXPECT_EQ(b.pixels16[i],
              RgbN(r + (31 - r) * 18 / 32, g + (gmax - g) * 18 / 32, bl + (31 - bl) * 18 / 32))
        << i;
  }
  // Unequal factors: the tinted copy, equal to tinting the copied rectangle in place.
  ImageBuf c = MakeImage16(6, 3, kBack), d = src;
  DrawImage16(&c, 0, 0, &src, 0, 0, 6, 3, BlitOpaque, 0, 40, 128, 220, nullptr);
  TintRect16(d.pixels16.data(), 0, 0, 6, 3, 6, 3, 40, 128, 220);
  EXPECT_EQ(c.pixels16, d.pixels16);
  // Mode 3 at red 128 adds the whole picture as 32-bit pair sums.
  ImageBuf e = MakeImage16(6, 3, Rgb5(0, 0, 31));
  // The background already has full blue, so adding a blue part carries into green, and a carry
  // out of the left pixel would run into the right one. The expected sum keeps these carries
  // instead of capping channels.
  DrawImage16(&e, 0, 0, &src, 0, 0, 6, 3, BlitOpaque, 3, 128, 0, 0, nullptr);
  for (size_t i = 0; i < e.pixels16.size(); i += 2) {
    uint32_t sum = (Rgb5(0, 0, 31) | uint32_t(Rgb5(0, 0, 31)) << 16) +
                   (src.pixels16[i] | uint32_t(src.pixels16[i + 1]) << 16);
    EXPECT_EQ(e.pixels16[i], uint16_t(sum)) << i;
    EXPECT_EQ(e.pixels16[i + 1], uint16_t(sum >> 16)) << i;
  }
  // Neutral tint: mode 0 copies (the key skipped), 4 draws nothing.
  ImageBuf f = MakeImage16(6, 3, kBack);
  // For 16-bit pictures this argument is a colour key: the colour of pixel 0 is passed, so that
  // pixel keeps kBack.
  EXPECT_EQ(DrawImage16(&f, 0, 0, &src, 0, 0, 6, 3, src.pixels16[0], 0, 128, 128, 128, nullptr), 1);
  EXPECT_EQ(f.pixels16[0], kBack);
  EXPECT_EQ(f.pixels16[1], src.pixels16[1]);
  ImageBuf g = MakeImage16(6, 3, kBack);
  EXPECT_EQ(DrawImage16(&g, 0, 0, &src, 0, 0, 6, 3, 0, 4, 128, 128, 128, nullptr), 0);
  EXPECT_EQ(ChangedColumns(g, 0), 0);
}

TEST_P(PictureTest, PairOperationsOnAnOddWidthKeepRowsAligned) {
  ImageBuf src = Picture16(5, 3), dst = MakeImage16(7, 3, kBack);
  DrawImage16(&dst, 1, 0, &src, 0, 0, 5, 3, BlitOpaque, 0, 64, 64, 64, nullptr);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(ChangedColumns(dst, y), 4) << y;
    EXPECT_EQ(dst.pixels16[size_t(y) * 7 + 5] != kBack, false);
    // Each row must begin again at source index 5 * y; advancing by pairs alone would use 4 pixels
    // a row and shift the later rows.
    EXPECT_EQ(dst.pixels16[size_t(y) * 7 + 1],
              RgbN(raster_test::RedOf(src.pixels16[size_t(y) * 5]) / 2,
                   raster_test::GreenOf(src.pixels16[size_t(y) * 5]) / 2,
                   raster_test::BlueOf(src.pixels16[size_t(y) * 5]) / 2));
  }
}

TEST_P(PictureTest, CrossFadeEndPoints) {
  ImageBuf a = Picture16(8, 2), b = MakeImage16(8, 2);
  // The mask clears the top bit, which 5-5-5 results do not carry, so at level 32 the output can
  // equal b exactly in that layout too.
  for (size_t i = 0; i < b.pixels16.size(); ++i) b.pixels16[i] = uint16_t(~a.pixels16[i] & 0x7BEF);
  const int32_t levels[] = {0, 16, 32};
  for (int32_t level : levels) {
    std::vector<uint16_t> out(16, kBack);
    CrossFade16(out.data(), 0, 0, 8, 8, 2, a.pixels16.data(), 0, 0, 8, b.pixels16.data(), 0, 0, 8,
                level);
    for (size_t i = 0; i < out.size(); ++i) {
      // Each share is cut to a whole number before the sum, so 31 and 31 at level 16 give 15 + 15
      // = 30, not 31.
      auto mix = [&](uint32_t va, uint32_t vb) { return va * (32 - level) / 32 + vb * level / 32; };
      uint16_t pa = a.pixels16[i], pb = b.pixels16[i];
      EXPECT_EQ(out[i], RgbN(mix(raster_test::RedOf(pa), raster_test::RedOf(pb)),
                             mix(raster_test::GreenOf(pa), raster_test::GreenOf(pb)),
                             mix(raster_test::BlueOf(pa), raster_test::BlueOf(pb))))
          << "level " << level << " pixel " << i;
    }
    if (level == 0) {
      EXPECT_EQ(out, a.pixels16);
    }
    if (level == 32) {
      EXPECT_EQ(out, b.pixels16);
    }
  }
}

TEST_P(PictureTest, ScaledSixteenBitModes) {
  ImageBuf src = Picture16(4, 2);
  ImageBuf dst = MakeImage16(8, 4, kBack);
  EXPECT_EQ(DrawImage16Scaled(&dst, 0, 0, 8, 4, &src, 0, 0, 4, 2, BlitOpaque, 0, 128, nullptr), 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(dst.pixels16[size_t(y) * 8 + x], src.pixels16[size_t(y / 2) * 4 + x / 2]);
  // Mode 3: each source pair added to successive destination pairs at level / 4.
  ImageBuf add = MakeImage16(8, 2, 0);
  // Mode 3 repeats pairs, not single pixels: destination pixels 0-1 and 2-3 both show source 0-1,
  // and pixel 4 starts source pair 2-3. Over a 0 background the sum is the source colour itself.
  DrawImage16Scaled(&add, 0, 0, 8, 2, &src, 0, 0, 4, 2, 0, 3, 128, nullptr);
  EXPECT_EQ(add.pixels16[0], src.pixels16[0]);
  EXPECT_EQ(add.pixels16[1], src.pixels16[1]);
  EXPECT_EQ(add.pixels16[2], src.pixels16[0]);
  EXPECT_EQ(add.pixels16[4], src.pixels16[2]);
  ImageBuf none = MakeImage16(8, 2, kBack);
  EXPECT_EQ(DrawImage16Scaled(&none, 0, 0, 8, 2, &src, 0, 0, 4, 2, 0, 1, 128, nullptr), 0);
}

TEST_P(PictureTest, ScreenWrappersAndScreenCopy) {
  std::vector<uint16_t> screen(size_t(640) * 480, kBack);
  ImageBuf src = Indexed(8, 8);
  // Only 4 x 4 of the 8 x 8 picture fits at (636, 476), so the screen's last pixel shows source
  // pixel (3, 3).
  EXPECT_EQ(DrawImage8ToScreen(screen.data(), 636, 476, &src, 0, 0, 8, 8, 0, 0, 128, nullptr), 1);
  EXPECT_EQ(screen[size_t(479) * 640 + 639], src.palette[src.pixels[size_t(3) * 8 + 3]]);
  ImageBuf img = MakeImage16(4, 4, kBack);
  EXPECT_EQ(
      CopyScreenToImage(&img, 0, 0, screen.data(), 636, 476, 4, 4, BlitOpaque, 0, 128, nullptr), 1);
  EXPECT_EQ(img.pixels16[15], screen[size_t(479) * 640 + 639]);
  ImageBuf pic = Picture16(4, 4);
  EXPECT_EQ(DrawImage16ToScreen(screen.data(), 0, 0, &pic, 0, 0, 4, 4, BlitOpaque, 0, 128, nullptr),
            1);
  EXPECT_EQ(screen[641], pic.pixels16[5]);
  EXPECT_EQ(DrawImage16ScaledToScreen(screen.data(), 10, 10, 8, 8, &pic, 0, 0, 4, 4, BlitOpaque, 0,
                                      128, nullptr),
            1);
  EXPECT_EQ(screen[size_t(11) * 640 + 11], pic.pixels16[0]);
}

}  // namespace

namespace {

// The pair arithmetic as written for two pixels in one 32-bit word, kept here as the reference
// the per-pixel vector code must agree with.
uint32_t ReferenceScale(uint32_t p, uint32_t level) {
  uint32_t rb = PixelFormat.RedMask | PixelFormat.BlueMask, g = PixelFormat.GreenMask;
  // m1 selects red and blue of the upper pixel with green of the lower one, and m2 the rest. That
  // leaves at least 5 free bits above each field inside the word, room for a product with a level
  // up to 32.
  uint32_t m1 = (rb << 16) | g, m2 = (g << 16) | rb;
  // The m1 fields are shifted down before the multiplication because red of the upper pixel would
  // otherwise leave the 32-bit word; the m2 fields have room to be multiplied first. level must be
  // 0 to 32: a 5-bit 31 gives 15 at 16 and comes back as 31 at 32.
  return ((((p & m1) >> 5) * level) & m1) | ((((p & m2) * level) >> 5) & m2);
}

TEST_P(PictureTest, WideSeeThroughAndCrossFadeAgreeWithThePairArithmetic) {
  const int w = 96;
  ImageBuf src = MakeIndexed(w, 1);
  // Zeros fall at x = 3, 10, 17 and so on, alternating between the right and left pixel of a pair,
  // so skipping is checked in both halves.
  for (int x = 0; x < w; ++x) src.pixels[x] = x % 7 == 3 ? 0 : uint8_t(x * 29 + 5);
  for (int i = 0; i < 256; ++i) src.palette[i] = uint16_t(i * 2654435761u >> 9);
  // Levels 0 and 32 are left out: they mean a plain copy and no drawing, which SeeThroughLevels
  // covers.
  for (int level = 1; level < 32; ++level) {
    ImageBuf dst = MakeImage16(w, 1);
    for (int x = 0; x < w; ++x) dst.pixels16[x] = uint16_t(x * 40503u + level);
    const auto before = dst.pixels16;
    DrawImage8Alpha(&dst, 0, 0, &src, 0, 0, w, 1, 0, level, 128, 128, 128);
    std::array<uint16_t, 256> weighted;
    // f turns the source's share into an AdjustPaletteRGB factor with 128 as neutral: level 16
    // gives 64, level 31 gives 4.
    const uint8_t f = uint8_t((32 - level) * 4);
    AdjustPaletteRGB(weighted.data(), src.palette.data(), f, f, f);
    for (int x = 0; x < w; x += 2) {
      uint32_t p = before[x] | (uint32_t(before[x + 1]) << 16);
      uint32_t v = ReferenceScale(p, uint32_t(level)) +
                   (weighted[src.pixels[x]] | (uint32_t(weighted[src.pixels[x + 1]]) << 16));
      // The sum is formed for both pixels, and a zero index then picks the old destination pixel
      // for its half only.
      uint16_t left = src.pixels[x] ? uint16_t(v) : before[x];
      uint16_t right = src.pixels[x + 1] ? uint16_t(v >> 16) : before[x + 1];
      ASSERT_EQ(dst.pixels16[x], left) << "level " << level << " x " << x;
      ASSERT_EQ(dst.pixels16[x + 1], right) << "level " << level << " x " << x;
    }
  }
  std::vector<uint16_t> a(w), b(w);
  for (int x = 0; x < w; ++x) {
    a[x] = uint16_t(x * 2654435761u >> 11);
    b[x] = uint16_t(x * 40503u);
  }
  // Both ends are included here. The two shares add up to 32, so no channel sum exceeds its
  // maximum or carries into the next field.
  for (int level = 0; level <= 32; ++level) {
    std::vector<uint16_t> out(w);
    CrossFade16(out.data(), 0, 0, w, w, 1, a.data(), 0, 0, w, b.data(), 0, 0, w, level);
    for (int x = 0; x < w; x += 2) {
      uint32_t v = ReferenceScale(a[x] | (uint32_t(a[x + 1]) << 16), uint32_t(32 - level)) +
                   ReferenceScale(b[x] | (uint32_t(b[x + 1]) << 16), uint32_t(level));
      ASSERT_EQ(out[x], uint16_t(v)) << level << " " << x;
      ASSERT_EQ(out[x + 1], uint16_t(v >> 16)) << level << " " << x;
    }
  }
}

}  // namespace
