// Glyph positions, row bytes, the run packing and the font file reader and loader.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/font_engine.h"
#include "platform/files.h"
#include "tests/support/harness.h"
#include "tools/lib/font_writer.h"

namespace {

// A row takes one bit per pixel rounded up to whole bytes, so 20 pixels need 3 bytes. Sizes
// outside 1 to 32 give 0, which the loader tests below rely on as the sign of a size without
// glyphs.
TEST(FontGlyphs, RowBytesBySize) {
  const std::pair<int32_t, int32_t> cases[] = {{1, 1},  {8, 1},  {9, 2}, {16, 2}, {20, 3},
                                               {32, 4}, {33, 0}, {0, 0}, {-4, 0}, {64, 0}};
  for (auto [size, bytes] : cases) EXPECT_EQ(GetGlyphRowBytes(size), bytes) << "size " << size;
}

// Each lead byte owns 160 positions: trail bytes 0x40-0x7F give 0-63 and 0xA0-0xFF give 64-159.
// Leads 0xA1-0xC6 fill 38 rows, and 0xC9 follows directly at 38 * 160 = 6080, because 0xC7 and
// 0xC8 have no glyphs. 0xF9FE is therefore 6080 + 48 * 160 + 158 = 13918.
TEST(FontGlyphs, PositionsOfCodes) {
  const std::pair<uint32_t, int32_t> cases[] = {
      {0xA140, 0},    {0xA1A1, 65},   {0xC940, 6080}, {0xF9FE, 13918}, {0xF9FF, 13919},
      {0xC6FE, 6078}, {0xC6FF, 6079}, {0xA17F, 63},   {0xA1A0, 64},    {0xC740, 0},
      {0xC8FE, 0},    {0xA180, 0},    {0xA19F, 0},    {0xA13F, 0},     {0xA040, 0},
      {0xFA40, 0},    {0x6162, 0},    {0x1A140, 0}};
  for (auto [code, position] : cases)
    EXPECT_EQ(GetGlyphPosition(code), position) << std::hex << code;
}

// Two equal bytes announce a run, and the byte after them holds the run length less one. Three
// fives become 5, 5, 2, and even a bare pair costs a third byte.
TEST(FontPacking, ExamplesAndRoundTrips) {
  struct Case {
    std::vector<uint8_t> data, packed;
  };
  std::vector<Case> cases = {
      {{5, 5, 5, 7}, {5, 5, 2, 7}},
      {std::vector<uint8_t>(300, 0), {0, 0, 255, 0, 0, 43}},
      {{9}, {9}},
      {{}, {}},
      {{1, 2, 3}, {1, 2, 3}},
      {{4, 4}, {4, 4, 1}},
  };
  // One byte more than the longest run: the leftover 3 must be written as a literal, and the
  // reader must not pair it with the run before it.
  std::vector<uint8_t> run257(257, 3);
  run257.push_back(8);
  cases.push_back({run257, {3, 3, 255, 3, 8}});
  for (const auto& c : cases) {
    EXPECT_EQ(PackFontData(c.data), c.packed);
    // The 0xEE filler occurs in none of the cases, so a byte that unpacking failed to write shows
    // up in the comparison.
    std::vector<uint8_t> out(c.data.size(), 0xEE);
    EXPECT_TRUE(UnpackFontData(c.packed, out));
    EXPECT_EQ(out, c.data);
  }
}

TEST(FontPacking, UnpackingStopsAtTheEndOfTheOutput) {
  std::vector<uint8_t> out(10, 0xEE);
  // A run of 256 into ten bytes, a literal past the end, a run whose count is missing.
  EXPECT_FALSE(UnpackFontData(std::vector<uint8_t>{1, 1, 255}, out));
  // A refused unpack still leaves what fitted: the ten bytes are filled before the call reports
  // failure.
  EXPECT_EQ(out, std::vector<uint8_t>(10, 1));
  std::vector<uint8_t> two(2, 0);
  EXPECT_FALSE(UnpackFontData(std::vector<uint8_t>{1, 2, 3}, two));
  EXPECT_EQ(two, (std::vector<uint8_t>{1, 2}));
  EXPECT_FALSE(UnpackFontData(std::vector<uint8_t>{6, 7, 7}, out));
}

class FontFileTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    EmptyFontCache();
    InitFontFace();
  }
  void TearDown() override {
    FreeFonts();
    HeadlessTest::TearDown();
  }
  // The folder is made first because a file stream does not create one. The stream is a temporary,
  // so the file is closed when the statement ends and can be loaded straight away; writing the
  // same path again replaces the old content.
  void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
};

TEST_F(FontFileTest, ReadsWhatTheWriterWrote) {
  for (int32_t size : {8, 12, 16, 20, 32}) {
    auto glyphs = tools::MakeTestGlyphs(size);
    auto file = tools::MakeFontFile(size, "some face", glyphs);
    FontFileContent content;
    ASSERT_EQ(ReadFontFile(file, &content), FontFileResult::kOk) << size;
    EXPECT_EQ(content.glyph_count, kFontGlyphCount);
    EXPECT_EQ(content.size, size);
    EXPECT_STREQ(content.face_name.data(), "some face");
    EXPECT_EQ(content.glyph_data, glyphs);
  }
}

// The expected size shows how far reading got. A wrong glyph count is refused before the size is
// stored, while a bad length or bad packed data is found after it, so those cases still report 12.
TEST_F(FontFileTest, RefusesFilesThatAreNotWholeFontFiles) {
  const int32_t size = 12;
  auto good = tools::MakeFontFile(size, "f", tools::MakeTestGlyphs(size));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    FontFileResult expected;
    int32_t size;  // the size read, when the header is read
  };
  std::vector<Case> cases;
  cases.push_back({"whole", good, FontFileResult::kOk, 12});
  // The packed length occupies bytes 35 to 38, so 38 bytes stop one short of a full header.
  cases.push_back({"short header", std::vector<uint8_t>(good.begin(), good.begin() + 38),
                   FontFileResult::kBroken, 0});
  auto other_count = good;
  // The count is stored low byte first: 13920 is 0x3660, and 0x5F in byte 0 makes it 0x365F.
  other_count[0] = 0x5F;  // 13919 glyphs
  cases.push_back({"glyph count", other_count, FontFileResult::kBroken, 0});
  // A size byte without glyphs (rows of 0 bytes): the header is read, no glyphs.
  auto size_zero = good;
  size_zero[2] = 0;
  cases.push_back({"size 0", size_zero, FontFileResult::kSizeError, 0});
  auto size_big = good;
  size_big[2] = 40;
  cases.push_back({"size 40", size_big, FontFileResult::kSizeError, 40});
  auto long_length = good;
  long_length[35] = static_cast<uint8_t>(long_length[35] + 1);
  // Byte 38 is the highest byte of the length, so the header now claims over two thousand million
  // bytes.
  long_length[38] = 0x7F;
  cases.push_back({"length past the end", long_length, FontFileResult::kBroken, 12});
  auto cut = good;
  cut.resize(cut.size() - 100);
  cases.push_back({"cut short", cut, FontFileResult::kBroken, 12});
  // Packed data that unpacks to more than the glyphs of the set.
  std::vector<uint8_t> huge(std::begin(good), std::begin(good) + kFontFileHeaderBytes);
  // A 12-pixel glyph has 12 rows of 2 bytes, so the set takes 13920 * 24 = 334080 bytes, exactly
  // 1305 runs of 256. The two extra runs overshoot it by 512 bytes.
  size_t runs = 13920u * 24 / 256 + 2;
  for (size_t i = 0; i < runs; ++i) huge.insert(huge.end(), {0, 0, 255});
  uint32_t length = static_cast<uint32_t>(huge.size() - kFontFileHeaderBytes);
  // The length is set to match the new data, so the refusal has to come from unpacking and not
  // from the length check.
  for (int i = 0; i < 4; ++i) huge[35 + i] = static_cast<uint8_t>(length >> (8 * i));
  cases.push_back({"unpacks too much", huge, FontFileResult::kBroken, 12});
  for (const auto& c : cases) {
    FontFileContent content;
    EXPECT_EQ(ReadFontFile(c.bytes, &content), c.expected) << c.what;
    EXPECT_EQ(content.size, c.size) << c.what;
    if (c.expected == FontFileResult::kSizeError) {
      EXPECT_TRUE(content.glyph_data.empty()) << c.what;
    }
  }
}

TEST_F(FontFileTest, LoadsTheDataFolderFontFirstThenTheCache) {
  // Both files hold the same glyphs, so only the face name tells which one was loaded.
  ASSERT_TRUE(tools::WriteTestFontFile(data_ / "DAT" / "FONT12.DAT", 12, "data face"));
  ASSERT_TRUE(tools::WriteTestFontFile(platform::CacheDir() / "font12.dat", 12, "cache face"));
  LoadFont(1, 12);
  EXPECT_EQ(FontSlots[1].size, 12);
  EXPECT_EQ(FontSlots[1].glyph_count, kFontGlyphCount);
  EXPECT_STREQ(FontTemplate.face_name.data(), "data face");
  EXPECT_EQ(FontSlots[1].glyph_data, tools::MakeTestGlyphs(12));
  std::filesystem::remove(data_ / "DAT" / "FONT12.DAT");
  // A different slot is used so that glyphs left by the first load cannot satisfy the check.
  LoadFont(2, 12);
  EXPECT_STREQ(FontTemplate.face_name.data(), "cache face");
  EXPECT_EQ(FontSlots[2].glyph_data, tools::MakeTestGlyphs(12));
}

// The file's size byte replaces the size asked for: "font12.dat" holding a 16-pixel font
// loads as size 16, with nothing built.
TEST_F(FontFileTest, AFileOfAnotherSizeIsTakenAtItsOwnSize) {
  ::setenv("VOSTRIM_FONT_FACE", "No Such Face Anywhere", 1);
  // The face variable stays set until the unsetenv below. EXPECT checks carry on after a failure,
  // but a failing ASSERT in between would return early and leave it set for later tests.
  auto other = tools::MakeFontFile(16, "sixteen", tools::MakeTestGlyphs(16));
  WriteBytes(data_ / "dat" / "font12.dat", other);
  LoadFont(1, 12);
  EXPECT_EQ(FontSlots[1].size, 16);
  EXPECT_EQ(FontSlots[1].glyph_count, kFontGlyphCount);
  EXPECT_STREQ(FontTemplate.face_name.data(), "sixteen");
  EXPECT_EQ(FontSlots[1].glyph_data, tools::MakeTestGlyphs(16));
  EXPECT_FALSE(std::filesystem::exists(platform::CacheDir() / "font12.dat"));

  // A size byte without glyphs (40) stops the load: the slot takes the size, keeps the glyphs
  // it had, and nothing is built.
  auto forty = other;
  forty[2] = 40;
  WriteBytes(data_ / "dat" / "font12.dat", forty);
  LoadFont(1, 12);
  EXPECT_EQ(FontSlots[1].size, 40);
  EXPECT_EQ(FontSlots[1].glyph_data, tools::MakeTestGlyphs(16));
  EXPECT_FALSE(std::filesystem::exists(platform::CacheDir() / "font12.dat"));

  // A file with another glyph count is built again (here without a face, so the slot stays
  // without a size and nothing is written in the cache).
  auto count = tools::MakeFontFile(12, "f", tools::MakeTestGlyphs(12));
  count[0] = 13000 & 0xFF;
  count[1] = 13000 >> 8;
  WriteBytes(data_ / "dat" / "font12.dat", count);
  LoadFont(2, 12);
  ::unsetenv("VOSTRIM_FONT_FACE");
  EXPECT_EQ(FontSlots[2].size, 0);
  EXPECT_EQ(FontSlots[2].glyph_data.size(), 13920u * 12 * 2);  // blank glyphs of the size asked
  EXPECT_FALSE(std::filesystem::exists(platform::CacheDir() / "font12.dat"));
}

TEST_F(FontFileTest, SizesWithoutGlyphsLoadNothing) {
  LoadFont(0, 33);
  LoadFont(0, 0);
  BuildFontFile(0, 40, "x");
  EXPECT_EQ(FontSlots[0].size, 0);
  EXPECT_TRUE(FontSlots[0].glyph_data.empty());
  // Nothing is compared after these two calls; they only have to return without touching memory
  // outside the slots.
  LoadFont(3, 12);  // no such slot
  LoadFont(-1, 12);
}

// The range here is wider than the 1 to 32 that have glyph rows. A record with a bad size is
// refused whole, which is why the loop also changes the flags.
TEST_F(FontFileTest, SetupTakesSizesOneToSixtyFourOnly) {
  FontSlot record;
  record.size = 16;
  record.text_colour = 0x1234;
  record.second_colour = 0x2345;
  record.shadow_colour = 0x3456;
  record.flags = 6;
  SetupFont(2, record);
  EXPECT_EQ(FontSlots[2].size, 16);
  EXPECT_EQ(FontSlots[2].flags, 6u);
  EXPECT_EQ(FontSlots[2].second_colour, 0x2345);
  for (int32_t bad : {0, 65, -1}) {
    FontSlot other = record;
    other.size = bad;
    other.flags = 1;
    SetupFont(2, other);
    EXPECT_EQ(FontSlots[2].size, 16);
    EXPECT_EQ(FontSlots[2].flags, 6u);
  }
}

// Bit 1 marks a shadow, bit 2 an edge and bit 8 double size. The shadow and edge setters return -1
// while their bit is clear, even though the field already holds 7 or 9, and they set the bit
// themselves.
TEST_F(FontFileTest, ColourSettersReportThePreviousColour) {
  FontSlots[0].flags = 0;
  FontSlots[0].shadow_colour = 7;
  FontSlots[0].second_colour = 9;
  EXPECT_EQ(SetFontShadowColor(0, 11), -1);  // the shadow flag was not set
  EXPECT_EQ(FontSlots[0].flags, 1u);
  EXPECT_EQ(SetFontShadowColor(0, 12), 11);
  EXPECT_EQ(SetFontEdgeColor(0, 13), -1);
  EXPECT_EQ(FontSlots[0].flags, 3u);
  EXPECT_EQ(SetFontEdgeColor(0, 14), 13);
  FontSlots[0].text_colour = 5;
  EXPECT_EQ(SetFontColor(0, 6), 5);
  SetFontDoubleSize(0);
  EXPECT_EQ(FontSlots[0].flags, 11u);
  // Of the flags 1 + 2 + 8 = 11, clearing 8 and 2 leaves the shadow bit alone.
  ClearFontFlags(0, 8 | 2);
  EXPECT_EQ(FontSlots[0].flags, 1u);
  FontSlot colours;
  colours.text_colour = 100;
  colours.second_colour = 200;
  colours.shadow_colour = 300;
  // The size is filled in to show that only colours are copied from the record.
  colours.size = 3;
  SetFontColors(0, colours);
  EXPECT_EQ(FontSlots[0].text_colour, 100);
  EXPECT_EQ(FontSlots[0].shadow_colour, 300);
  EXPECT_NE(FontSlots[0].size, 3);
}

}  // namespace
