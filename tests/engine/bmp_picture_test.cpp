// BMP pictures from files and archive members, colour conversion and the rectangle helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/bmp_picture.h"
#include "engine/display.h"
#include "platform/files.h"
#include "tests/support/harness.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/le_bytes.h"
#include "tools/lib/pac_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 4x3 picture whose pixel at (x, y) is y * 4 + x, with a 16-colour palette.
constexpr int32_t kW = 4, kH = 3;
// Sixteen colours that differ in all three channels, so a lookup that is off by one entry or swaps
// channels gives a wrong colour. The values stay within a byte: entry 15 is (247, 15, 135).
std::vector<BmpRgb> Palette16() {
  std::vector<BmpRgb> p;
  for (int i = 0; i < 16; ++i)
    p.push_back({static_cast<uint8_t>(i * 16 + 7), static_cast<uint8_t>(255 - i * 16),
                 static_cast<uint8_t>(i * 9)});
  return p;
}
// The rows in reading order, 0 to 11. No value passes 15, so each pixel has an entry in Palette16.
Bytes Indices() {
  Bytes b;
  for (int i = 0; i < kW * kH; ++i) b.push_back(static_cast<uint8_t>(i));
  return b;
}
Bytes Picture8() { return BuildBmp8(kW, kH, Indices(), Palette16()); }

std::vector<BmpRgb> TrueColours() {
  std::vector<BmpRgb> c;
  for (int i = 0; i < kW * kH; ++i)
    c.push_back({static_cast<uint8_t>(i * 21), static_cast<uint8_t>(250 - i * 13),
                 static_cast<uint8_t>(i * 7 + 100)});
  return c;
}

// Fixture for the tests that touch files, archives or the pixel layout. The layout is shared
// state, which tests looping over kFormats leave at 5-5-5; set-up puts it back to 5-6-5, so a test
// that sets none can compare with kFormats[0].
class BmpPictureTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
  }
  // ASSERT_TRUE returns from this helper only: after a failed write the test body runs on, though
  // gtest has marked it as failed.
  void Put(const std::filesystem::path& path, const Bytes& bytes) {
    ASSERT_TRUE(platform::WriteFileAtomic(path, bytes.data(), bytes.size()));
  }
  void PutArchive(const std::vector<PacMemberSource>& members) {
    Put(data_ / "grpdata.pac", BuildPacArchive(members));
  }
};

// One 16-bit layout with its own packer, so the expected colours do not come from the code under
// test. Tests also pick entries of kFormats by number, so their order matters.
struct FormatCase {
  platform::PixelLayout layout;
  // The expected 16-bit colour of (r, g, b).
  uint16_t (*pack)(uint8_t, uint8_t, uint8_t);
};
const FormatCase kFormats[] = {
    {platform::PixelLayout::Rgb565,
     [](uint8_t r, uint8_t g, uint8_t b) {
       // The low bits are dropped, not rounded: (0x87, 0x4B, 0x1F) becomes 16, 18 and 3, packed as
       // 0x8243.
       return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
     }},
    {platform::PixelLayout::Rgb555,
     [](uint8_t r, uint8_t g, uint8_t b) {
       // Green loses three bits here, and red sits one place lower: the same colour becomes 16, 9
       // and 3, packed as 0x4123.
       return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
     }},
};

TEST_F(BmpPictureTest, ConvertsColoursInBothLayouts) {
  for (const FormatCase& f : kFormats) {
    SetPixelFormatFor(f.layout);
    // Black, white and the pure channels catch a wrong shift. The last two have low bits that must
    // vanish: (7, 3, 250) becomes 0x001F in both layouts.
    for (BmpRgb c : {BmpRgb{0, 0, 0}, BmpRgb{255, 255, 255}, BmpRgb{255, 0, 0}, BmpRgb{0, 255, 0},
                     BmpRgb{0, 0, 255}, BmpRgb{0x87, 0x4B, 0x1F}, BmpRgb{7, 3, 250}})
      EXPECT_EQ(BmpColourTo16(c.r, c.g, c.b), f.pack(c.r, c.g, c.b))
          << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

TEST_F(BmpPictureTest, ReadsAnEightBitMemberWithASixteenColourPalette) {
  Bytes bmp = Picture8();
  // 16 entries: the rows start at 54 + 64 = 118, bottom row first.
  ASSERT_EQ(bmp[10] | (bmp[11] << 8), 118);
  ASSERT_EQ(bmp[118], 8);  // bottom row, first pixel
  PutArchive({{"pic.bmp", bmp, false}});
  for (const FormatCase& f : kFormats) {
    SetPixelFormatFor(f.layout);
    ImageBuf image;
    // The request is in capitals while the member is in lower case: names match without regard to
    // case.
    ASSERT_EQ(LoadPacImage("grpdata.pac", "PIC.BMP", &image), 1);
    EXPECT_EQ(image.width, kW);
    EXPECT_EQ(image.height, kH);
    EXPECT_EQ(image.pixels, Indices());  // top row first again
    EXPECT_TRUE(image.pixels16.empty());
    ASSERT_EQ(image.palette.size(), 256u);
    const auto colours = Palette16();
    for (int i = 0; i < 256; ++i) {
      const uint16_t want = i < 16 ? f.pack(colours[i].r, colours[i].g, colours[i].b) : 0;
      EXPECT_EQ(image.palette[i], want) << i;
    }
    for (int i = 0; i < 256; ++i) {
      const BmpPaletteEntry& e = LastBmpPalette[i];
      if (i < 16) {
        EXPECT_EQ(e.red, colours[i].r);
        EXPECT_EQ(e.green, colours[i].g);
        EXPECT_EQ(e.blue, colours[i].b);
      } else {
        EXPECT_EQ(e.red | e.green | e.blue | e.reserved, 0) << i;
      }
    }
    uint16_t range[3];
    // Start 14, count 3: two entries from the file and one past them. No source is passed, as the
    // colours come from the last picture read.
    ConvertPaletteRange(range, 14, 3);
    EXPECT_EQ(range[0], image.palette[14]);
    EXPECT_EQ(range[1], image.palette[15]);
    EXPECT_EQ(range[2], 0);
  }
}

TEST_F(BmpPictureTest, CountsPaletteEntriesFromTheDataOffsetRoundedDown) {
  // Two more bytes in the data offset do not make another entry, and the rows are still taken
  // right after the 16 entries.
  Bytes bmp = Picture8();
  // (120 - 54) / 4 is 16 with two bytes over. Rows read from 120 instead of 118 would come out
  // shifted by two pixels and run past the end.
  StoreLe32(bmp, 10, 118 + 2);
  ImageBuf image;
  ASSERT_EQ(DecodeBmp8(bmp, &image), 1);
  EXPECT_EQ(image.pixels, Indices());
  EXPECT_EQ(image.palette[16], 0);
}

TEST_F(BmpPictureTest, MakesSixteenBitPicturesFromMembers) {
  PutArchive({{"idx.bmp", Picture8(), false},
              {"true.bmp", BuildBmp24(kW, kH, TrueColours()), false}});
  for (const FormatCase& f : kFormats) {
    SetPixelFormatFor(f.layout);
    ImageBuf converted;
    ASSERT_EQ(LoadImage16FromPac("grpdata.pac", "idx.bmp", &converted), 1);
    ASSERT_EQ(converted.pixels16.size(), size_t(kW * kH));
    EXPECT_TRUE(converted.pixels.empty());
    const auto colours = Palette16();
    for (int i = 0; i < kW * kH; ++i)
      EXPECT_EQ(converted.pixels16[i], f.pack(colours[i].r, colours[i].g, colours[i].b)) << i;

    ImageBuf hi;
    LoadHiColourImageFromPac("grpdata.pac", "true.bmp", &hi);
    EXPECT_EQ(hi.width, kW);
    EXPECT_EQ(hi.height, kH);
    ASSERT_EQ(hi.pixels16.size(), size_t(kW * kH));
    const auto rgb = TrueColours();
    for (int i = 0; i < kW * kH; ++i)
      EXPECT_EQ(hi.pixels16[i], f.pack(rgb[i].r, rgb[i].g, rgb[i].b)) << i;

    // An 8-bit member through the true-colour reader: black, of the member's size.
    ImageBuf black;
    LoadHiColourImageFromPac("grpdata.pac", "idx.bmp", &black);
    EXPECT_EQ(black.width, kW);
    EXPECT_EQ(black.height, kH);
    EXPECT_EQ(black.pixels16, std::vector<uint16_t>(kW * kH, 0));
  }
}

TEST_F(BmpPictureTest, WrappersFreeTheOldPixelsEvenWhenTheLoadFails) {
  PutArchive({{"pic.bmp", Picture8(), false}});
  ImageBuf image;
  image.width = 9;
  image.height = 9;
  image.pixels.assign(81, 1);
  image.palette.assign(256, 2);
  EXPECT_EQ(LoadImage8FromPac("grpdata.pac", "none.bmp", &image), 0);
  EXPECT_TRUE(image.pixels.empty());
  EXPECT_TRUE(image.palette.empty());

  image.pixels16.assign(81, 3);
  EXPECT_EQ(LoadImage16FromPac("grpdata.pac", "none.bmp", &image), 0);
  EXPECT_TRUE(image.Empty());

  image.pixels16.assign(81, 3);
  LoadHiColourImageFromPac("grpdata.pac", "none.bmp", &image);
  EXPECT_TRUE(image.Empty());
  EXPECT_EQ(image.width, 9);  // the size stays as it was

  // The plain reader leaves a record alone when it fails, and replaces it when it succeeds.
  image.pixels16.assign(81, 3);
  EXPECT_EQ(LoadPacImage("grpdata.pac", "none.bmp", &image), 0);
  EXPECT_EQ(image.pixels16.size(), 81u);
  EXPECT_EQ(LoadImage8FromPac("grpdata.pac", "pic.bmp", &image), 1);
  EXPECT_EQ(image.pixels, Indices());
  EXPECT_TRUE(image.pixels16.empty());

  ImageBuf none;
  FreeImageBuf(&none);
  EXPECT_TRUE(none.Empty());
  EXPECT_TRUE(none.palette.empty());
}

TEST_F(BmpPictureTest, ALoadInTwoStepsGivesTheSizeAndPaletteFirstAndTheRowsWhenUnpacked) {
  // A 640x480 picture as well, whose stream takes the decoder's fast groups: row y holds
  // (x / 3 + y) % 16.
  Bytes big_rows(640 * 480);
  // Runs of three equal bytes: row 1 starts 1, 1, 1, 2, 2, 2. The remainder keeps every index
  // inside the 16-entry palette.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) big_rows[static_cast<size_t>(y * 640 + x)] = (x / 3 + y) % 16;
  PutArchive({{"pic.bmp", Picture8(), false},
              {"stored.bmp", Picture8(), true},
              {"big.bmp", BuildBmp8(640, 480, big_rows, Palette16()), false}});
  const auto colours = Palette16();
  const struct {
    const char* name;
    int32_t w, h;
    Bytes rows;
  } cases[] = {{"pic.bmp", kW, kH, Indices()},
               {"stored.bmp", kW, kH, Indices()},
               {"big.bmp", 640, 480, big_rows}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, because all three pictures share one palette and the colours of the
    // case before would otherwise pass the check below.
    LastBmpPalette = {};
    ImageBuf image;
    image.pixels = {9};
    PackedPicture packed;
    ASSERT_EQ(LoadPackedImage8FromPac("grpdata.pac", c.name, &image, &packed), 1);
    EXPECT_EQ(image.width, c.w);
    EXPECT_EQ(image.height, c.h);
    EXPECT_TRUE(image.pixels.empty());  // not yet
    ASSERT_EQ(image.palette.size(), 256u);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(image.palette[i], kFormats[0].pack(colours[i].r, colours[i].g, colours[i].b)) << i;
      EXPECT_EQ(LastBmpPalette[i].green, colours[i].g) << i;
    }
    EXPECT_EQ(image.palette[16], 0);
    EXPECT_FALSE(packed.member.empty());
    // A change to the palette before the rows are wanted (the title darkens its background
    // on loading it) stays.
    image.palette[3] = 0x1234;
    // Only the rows are written here; converting the palette again would undo the caller's change.
    UnpackPicture(&packed, &image);
    EXPECT_EQ(image.pixels, c.rows);
    EXPECT_EQ(image.palette[3], 0x1234);
    EXPECT_TRUE(packed.member.empty());
    UnpackPicture(&packed, &image);  // nothing waits: nothing changes
    EXPECT_EQ(image.pixels, c.rows);
  }
  // A member that is missing fails as the one-step load does: no pixels, no palette, the size
  // kept.
  ImageBuf image;
  image.width = 9;
  image.pixels = {1};
  image.palette.assign(256, 2);
  PackedPicture packed;
  packed.member = {1, 2, 3};
  EXPECT_EQ(LoadPackedImage8FromPac("grpdata.pac", "none.bmp", &image, &packed), 0);
  EXPECT_TRUE(image.Empty());
  EXPECT_TRUE(image.palette.empty());
  EXPECT_EQ(image.width, 9);
  EXPECT_TRUE(packed.member.empty());
}

// Covers both kinds of record: indexed rows with a palette, and converted 16-bit pixels. Since the
// size stays behind, a non-zero width does not mean that a picture is loaded.
TEST_F(BmpPictureTest, FreeImageBufReleasesTheBuffersAndKeepsTheSize) {
  PutArchive({{"pic.bmp", Picture8(), false}});
  ImageBuf indexed;
  ASSERT_EQ(LoadImage8FromPac("grpdata.pac", "pic.bmp", &indexed), 1);
  ImageBuf converted;
  ASSERT_EQ(LoadImage16FromPac("grpdata.pac", "pic.bmp", &converted), 1);
  for (ImageBuf* image : {&indexed, &converted}) {
    ASSERT_FALSE(image->Empty());
    FreeImageBuf(image);
    EXPECT_TRUE(image->Empty());
    EXPECT_TRUE(image->palette.empty());
    EXPECT_EQ(image->width, kW);
    EXPECT_EQ(image->height, kH);
  }
}

// A patch to one or two header fields of a good picture. Offsets count from the start of the file:
// 10 is the data offset, 18 the width, 22 the height and 28 the bits per pixel.
struct BrokenCase {
  const char* what;
  size_t at;
  uint32_t value;
  // The bits per pixel take two bytes; a 32-bit store there would also overwrite the compression
  // field behind them.
  bool is16;  // a 16-bit field
  size_t at2 = 0;  // a second 32-bit field to set, when not 0
  uint32_t value2 = 0;
};

// Each broken picture goes through the readers for memory, loose files and archive members. All
// must refuse it, and the 8-bit ones must leave LastBmpPalette as it was.
TEST_F(BmpPictureTest, RefusesHeadersWhoseRowsDoNotLieInTheData) {
  const Bytes good8 = Picture8();
  const Bytes good24 = BuildBmp24(kW, kH, TrueColours());
  // These apply to both depths. With a width of 5, rows padded to four bytes need 3 * 8 = 24 bytes
  // where the 8-bit picture has 12, and 3 * 16 = 48 where the 24-bit one has 36.
  const BrokenCase cases[] = {
      {"zero width", 18, 0, false},
      {"negative width", 18, static_cast<uint32_t>(-4), false},
      {"zero height", 22, 0, false},
      {"negative height (top-down rows)", 22, static_cast<uint32_t>(-3), false},
      // 65536 x 65536 is 0 in 32 bits: a product that wraps would find no rows to check.
      {"width x height past 32 bits", 18, 0x10000, false, 22, 0x10000},
      {"rows one byte longer than the data", 18, kW + 1, false},
      {"four bits per pixel", 28, 4, true},
      {"32 bits per pixel", 28, 32, true},
  };
  // Only the 8-bit picture has a palette. Offset 50 would give a negative entry count, and 854
  // means 200 entries in a file of 130 bytes.
  const BrokenCase cases8[] = {
      {"palette offset before the palette", 10, 50, false},
      {"palette pushing the rows out", 10, 54 + 4 * 200, false},
  };
  auto check_all = [&](const Bytes& broken, bool hi_colour_too) {
    std::vector<PacMemberSource> members = {{"b.bmp", broken, false}};
    PutArchive(members);
    Put(data_ / "b.bmp", broken);
    const auto palette_before = LastBmpPalette;
    ImageBuf image;
    // A marker that the next three calls must leave alone. It is checked before
    // LoadImage16FromPac, which empties the record even when it fails.
    image.pixels = {7};
    EXPECT_EQ(DecodeBmp8(broken, &image), 0);
    EXPECT_EQ(LoadPacImage("grpdata.pac", "b.bmp", &image), 0);
    EXPECT_EQ(LoadImageFile("b.bmp", &image), 0);
    EXPECT_EQ(image.pixels, Bytes{7});
    EXPECT_EQ(LoadImage16FromPac("grpdata.pac", "b.bmp", &image), 0);
    PackedPicture packed;
    EXPECT_EQ(LoadPackedImage8FromPac("grpdata.pac", "b.bmp", &image, &packed), 0);
    EXPECT_TRUE(packed.member.empty());
    EXPECT_TRUE(LastBmpPalette == palette_before);
    if (hi_colour_too) {
      image.pixels16 = {7};
      EXPECT_EQ(DecodeBmpHiColour(broken, &image), 0);
      // A sound 8-bit member comes back black from this reader; a broken one must come back empty
      // instead.
      LoadHiColourImageFromPac("grpdata.pac", "b.bmp", &image);
      EXPECT_TRUE(image.Empty());
    }
  };
  // Prime the palette record with another picture first so that a change would show.
  ImageBuf primer;
  ASSERT_EQ(DecodeBmp8(BuildBmp8(1, 1, Bytes{0}, std::vector<BmpRgb>{{1, 2, 3}}), &primer), 1);
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Bytes* good : {&good8, &good24}) {
      Bytes broken = *good;
      if (c.is16) {
        broken[c.at] = static_cast<uint8_t>(c.value);
        broken[c.at + 1] = static_cast<uint8_t>(c.value >> 8);
      } else {
        StoreLe32(broken, c.at, c.value);
      }
      if (c.at2 != 0) StoreLe32(broken, c.at2, c.value2);
      check_all(broken, true);
    }
  }
  for (const BrokenCase& c : cases8) {
    SCOPED_TRACE(c.what);
    Bytes broken = good8;
    StoreLe32(broken, c.at, c.value);
    check_all(broken, true);
  }
  for (const Bytes* good : {&good8, &good24}) {
    SCOPED_TRACE("cut short");
    // First one byte is missing from the last stored row, then the cut is at 40 bytes, inside the
    // 54 bytes of headers.
    check_all(Bytes(good->begin(), good->end() - 1), true);
    check_all(Bytes(good->begin(), good->begin() + 40), true);
  }
  // The same headers taken whole are read.
  ImageBuf image;
  // Guards against readers that refuse everything, which would pass all the cases above.
  EXPECT_EQ(DecodeBmp8(good8, &image), 1);
  EXPECT_EQ(DecodeBmpHiColour(good24, &image), 1);
}

TEST_F(BmpPictureTest, ReadsFilesFromTheDataFolderAndOneFolderAbove) {
  Put(data_ / "Here.BMP", Picture8());
  Put(root_ / "above.bmp", BuildBmp8(2, 2, Bytes{1, 2, 3, 4}, Palette16()));
  std::filesystem::create_directories(root_ / "sub");
  Put(root_ / "sub" / "deep.bmp", Picture8());
  // This lies above root_, so the test removes it itself at the end.
  Put(root_.parent_path() / "twoup-vostrim-test.bmp", Picture8());
  ImageBuf image;
  ASSERT_EQ(LoadImageFile("here.bmp", &image), 1);
  EXPECT_EQ(image.pixels, Indices());
  ASSERT_EQ(LoadImageFile("ABOVE.bmp", &image), 1);
  EXPECT_EQ(image.pixels, (Bytes{1, 2, 3, 4}));
  // The retry is one plain name one step up, no further and nowhere else.
  EXPECT_EQ(LoadImageFile("sub\\deep.bmp", &image), 0);
  EXPECT_EQ(LoadImageFile("..\\above.bmp", &image), 0);
  EXPECT_EQ(LoadImageFile("../above.bmp", &image), 0);
  EXPECT_EQ(LoadImageFile("twoup-vostrim-test.bmp", &image), 0);
  EXPECT_EQ(LoadImageFile("missing.bmp", &image), 0);
  std::filesystem::remove(root_.parent_path() / "twoup-vostrim-test.bmp");
}

TEST_F(BmpPictureTest, FileLoadsTakeTheLayoutOfTheOpenDisplay) {
  platform::BackendOptions options;
  options.kind = platform::BackendKind::Headless;
  options.layout = platform::PixelLayout::Rgb555;
  Reselect(options);
  ASSERT_EQ(InitDisplay(nullptr), 1u);
  SetPixelFormatFor(platform::PixelLayout::Rgb565);  // stale: the screen is 5-5-5
  Put(data_ / "pic.bmp", Picture8());
  ImageBuf image;
  ASSERT_EQ(LoadImageFile("pic.bmp", &image), 1);
  // Entry 5 is (87, 175, 45): 0x2AA5 in 5-5-5 but 0x5565 in 5-6-5, so use of the stale layout
  // would show.
  const BmpRgb c = Palette16()[5];
  EXPECT_EQ(image.palette[5], kFormats[1].pack(c.r, c.g, c.b));
  ReleaseDisplay();
}

struct ClipCase {
  const char* what;
  int32_t in[6];   // x, y, w, h, sx, sy
  int32_t out[6];
};

TEST(RectHelpers, ClipBlitRect) {
  // Cutting the left or top edge moves the source by the same amount: y = -7 becomes 0, sy becomes
  // 7, and the height goes from 500 to 493 and then to 480. A size that would be negative becomes
  // 0: at x = 700 the width would be 640 - 700 = -60.
  const ClipCase cases[] = {
      {"inside", {10, 10, 20, 20, 0, 0}, {10, 10, 20, 20, 0, 0}},
      {"5 left of the window", {-5, 10, 20, 20, 3, 4}, {0, 10, 15, 20, 8, 4}},
      {"above and below", {10, -7, 20, 500, 0, 0}, {10, 0, 20, 480, 0, 7}},
      {"wholly to the right", {700, 10, 20, 20, 0, 0}, {700, 10, 0, 20, 0, 0}},
      {"wholly above", {10, -50, 20, 20, 0, 0}, {10, 0, 20, 0, 0, 50}},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t v[6];
    std::copy(c.in, c.in + 6, v);
    ClipBlitRect(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], 0, 0, 640, 480);
    EXPECT_EQ(std::vector<int32_t>(v, v + 6), std::vector<int32_t>(c.out, c.out + 6));
  }
}

TEST(RectHelpers, ClipBlitRect2CutsTheSourceToo) {
  // The source window (100, 100, 50, 50): a source at 90 loses 10 and moves the destination.
  int32_t x = 10, y = 20, w = 80, h = 30, sx = 90, sy = 130;
  // After losing 10, the width of 70 is cut to 50, as the source window ends at 150. The height
  // drops from 30 to 20 for the same reason: 130 + 30 = 160.
  ClipBlitRect2(&x, &y, &w, &h, &sx, &sy, 0, 0, 640, 480, 100, 100, 50, 50);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(sx, 100);
  EXPECT_EQ(w, 50);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(sy, 130);
  EXPECT_EQ(h, 20);
}

TEST(RectHelpers, ScaleRectPercent) {
  int32_t x = 100, y = 50, w = 40, h = 20;
  // The corner's distance from the centre is scaled like the size: 120 + (100 - 120) * 50 / 100 =
  // 110.
  ScaleRectPercent(120, 60, &x, &y, &w, &h, 50);  // about its own centre
  EXPECT_EQ(x, 110);
  EXPECT_EQ(y, 55);
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 10);
  // -7 * 50 / 100 is -3.5 and becomes -3, where rounding down would give -4; 3 * 50 / 100 is 1.5
  // and becomes 1.
  x = -7, y = 0, w = 3, h = 3;
  ScaleRectPercent(0, 0, &x, &y, &w, &h, 50);  // truncation toward zero
  EXPECT_EQ(x, -3);
  EXPECT_EQ(w, 1);
}

TEST(RectHelpers, ClipScaledBlitRect) {
  // The source is cut in proportion to the destination: in the first case 20 of 200 columns go, so
  // 20 * 100 / 200 = 10 source columns go. A rectangle wholly outside stays as it was, unlike in
  // ClipBlitRect, and a destination width of 0 leaves no scale to work with.
  struct Case {
    const char* what;
    int32_t in[8];  // dx, dy, dw, dh, sx, sy, sw, sh
    int32_t out[8];
  } cases[] = {
      {"200 wide from 100, 20 left of the window",
       {-20, 0, 200, 100, 0, 0, 100, 50},
       {0, 0, 180, 100, 10, 0, 90, 50}},
      {"cut at the right and bottom",
       {600, 460, 80, 40, 0, 0, 40, 20},
       {600, 460, 40, 20, 0, 0, 20, 10}},
      {"wholly outside: unchanged", {700, 0, 10, 10, 1, 2, 3, 4}, {700, 0, 10, 10, 1, 2, 3, 4}},
      {"no size: unchanged", {-10, 0, 0, 10, 1, 2, 3, 4}, {-10, 0, 0, 10, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t v[8];
    std::copy(c.in, c.in + 8, v);
    ClipScaledBlitRect(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], 0, 0, 640, 480);
    EXPECT_EQ(std::vector<int32_t>(v, v + 8), std::vector<int32_t>(c.out, c.out + 8));
  }
}

TEST(RectHelpers, AllocImage16) {
  ImageBuf image;
  image.pixels = {1, 2};
  AllocImage16(3, 2, &image);
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.pixels16, std::vector<uint16_t>(6, 0));
  EXPECT_TRUE(image.pixels.empty());
  // A negative width gives an empty record, and the six pixels of the first call are released.
  AllocImage16(-3, 2, &image);
  EXPECT_TRUE(image.Empty());
}

}  // namespace
