// Building a font file from the installed Traditional Chinese face. These tests need the face
// ("AR PL UMing TW" of fonts-arphic-uming) and skip, saying so, where it is not installed.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/display.h"
#include "engine/font_engine.h"
#include "platform/files.h"
#include "platform/glyph_raster.h"
#include "shell/frame_state.h"
#include "tests/support/harness.h"
#include "tools/lib/font_writer.h"

namespace {

constexpr const char* kFace = "AR PL UMing TW";

class FontBuildTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    EmptyFontCache();
    if (!platform::FindFontFace(kFace))
      GTEST_SKIP() << "the face \"" << kFace << "\" is not installed (Debian: fonts-arphic-uming)";
    FullScreen = 1;
    ASSERT_NE(InitDisplay(nullptr), 0u);
    InitFontFace();
  }
  void TearDown() override {
    FreeFonts();
    ReleaseDisplay();
    HeadlessTest::TearDown();
  }
  static const uint8_t* Glyph(const FontSlot& s, uint32_t code) {
    size_t bytes = static_cast<size_t>(s.size) * GetGlyphRowBytes(s.size);
    return s.glyph_data.data() + static_cast<size_t>(GetGlyphPosition(code)) * bytes;
  }
  static int Ink(const FontSlot& s, uint32_t code) {
    size_t bytes = static_cast<size_t>(s.size) * GetGlyphRowBytes(s.size);
    int n = 0;
    for (size_t i = 0; i < bytes; ++i) n += __builtin_popcount(Glyph(s, code)[i]);
    return n;
  }
};

TEST(GlyphRaster, Big5CodesBecomeTheirCharacters) {
  EXPECT_EQ(platform::Big5ToUnicode(0xA4, 0x40), U'一');
  EXPECT_EQ(platform::Big5ToUnicode(0xA1, 0x40), U'\u3000');
  EXPECT_EQ(platform::Big5ToUnicode(0xAC, 0x50), U'星');
  EXPECT_EQ(platform::Big5ToUnicode(0xA1, 0x30), 0u);  // no such trail byte
  EXPECT_FALSE(platform::FindFontFace("No Such Face Anywhere"));
}

TEST_F(FontBuildTest, BuildsWritesAndReadsBackTheSameGlyphs) {
  LoadFont(1, 12);  // no file anywhere: built now
  const FontSlot& s = FontSlots[1];
  ASSERT_EQ(s.size, 12);
  EXPECT_EQ(s.glyph_count, kFontGlyphCount);
  EXPECT_STREQ(FontTemplate.face_name.data(), kFace);
  EXPECT_EQ(Ink(s, 0xA140), 0);   // the full-width space
  EXPECT_EQ(Ink(s, 0xF9FF), 0);   // the last position is never rendered
  EXPECT_GT(Ink(s, 0xA440), 3);   // 一
  EXPECT_GT(Ink(s, 0xAC50), 20);  // 星
  // Ink stays inside the size + 3 by size cell: column 15 of the 16-pixel rows stays clear.
  for (uint32_t code : {0xA440u, 0xAC50u, 0xA2AFu, 0xA1BCu, 0xF9FEu}) {
    const uint8_t* g = Glyph(s, code);
    for (int row = 0; row < 12; ++row)
      EXPECT_EQ(g[row * 2 + 1] & 0x01, 0) << std::hex << code << " row " << row;
  }
  // The horizontal stroke of 一 lies on one or two rows in the middle of the cell.
  int first_row = -1, last_row = -1;
  const uint8_t* one = Glyph(s, 0xA440);
  for (int row = 0; row < 12; ++row)
    if (one[row * 2] | one[row * 2 + 1]) (first_row < 0 ? first_row : last_row) = row;
  EXPECT_GE(first_row, 3);
  EXPECT_LE(std::max(first_row, last_row), 8);

  auto path = platform::CacheDir() / "font12.dat";
  auto bytes = platform::ReadFileBytes(path);
  ASSERT_TRUE(bytes);
  FontFileContent content;
  ASSERT_EQ(ReadFontFile(*bytes, &content), FontFileResult::kOk);
  EXPECT_EQ(content.glyph_data, s.glyph_data);
  EXPECT_STREQ(content.face_name.data(), kFace);

  // The next start reads the file instead of building.
  auto built = s.glyph_data;
  FreeFonts();
  InitFontFace();
  WorkSurface->forced_error = platform::kSurfaceFailed;  // a build would fail now
  LoadFont(1, 12);
  WorkSurface->forced_error = platform::kSurfaceOk;
  EXPECT_EQ(FontSlots[1].size, 12);
  EXPECT_EQ(FontSlots[1].glyph_data, built);
}

TEST_F(FontBuildTest, ALockFailureStopsTheBuildWithoutAFile) {
  WorkSurface->forced_error = platform::kSurfaceFailed;
  BuildFontFile(2, 16, kFace);
  WorkSurface->forced_error = platform::kSurfaceOk;
  EXPECT_EQ(FontSlots[2].size, 0);
  EXPECT_FALSE(std::filesystem::exists(platform::CacheDir() / "font16.dat"));
}

// A data folder's font file with another glyph count, or one cut short, is built again from
// the face; the built file goes to the cache and the data folder's file is left as it is.
TEST_F(FontBuildTest, AFileThatIsNotTheFontAskedForIsBuiltAgain) {
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"cut short", [] {
         auto f = tools::MakeFontFile(12, "wrong", tools::MakeTestGlyphs(12));
         f.resize(f.size() - 100);
         return f;
       }()},
      {"13000 glyphs", [] {
         auto f = tools::MakeFontFile(12, "wrong", tools::MakeTestGlyphs(12));
         f[0] = 13000 & 0xFF;
         f[1] = 13000 >> 8;
         return f;
       }()}};
  for (const auto& [what, bytes] : cases) {
    auto bad = data_ / "dat" / "font12.dat";
    std::filesystem::create_directories(bad.parent_path());
    std::ofstream(bad, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    std::filesystem::remove(platform::CacheDir() / "font12.dat");
    LoadFont(1, 12);
    EXPECT_EQ(FontSlots[1].size, 12) << what;
    EXPECT_STREQ(FontTemplate.face_name.data(), kFace) << what;
    EXPECT_GT(Ink(FontSlots[1], 0xAC50), 20) << what;
    EXPECT_TRUE(std::filesystem::exists(platform::CacheDir() / "font12.dat")) << what;
    EXPECT_EQ(std::filesystem::file_size(bad), bytes.size()) << what;
    // The next start passes over the bad file to the built one without building again.
    FreeFonts();
    WorkSurface->forced_error = platform::kSurfaceFailed;
    LoadFont(1, 12);
    WorkSurface->forced_error = platform::kSurfaceOk;
    EXPECT_EQ(FontSlots[1].size, 12) << what;
  }
}

// The build shares the glyphs out among threads: one thread and several write the same file.
TEST_F(FontBuildTest, ABuildOnSeveralThreadsWritesTheFileOneThreadWrites) {
  auto built_with = [&](int32_t threads) {
    const int32_t was = SetFontBuildThreads(threads);
    std::filesystem::remove(platform::CacheDir() / "font16.dat");
    BuildFontFile(2, 16, kFace);
    SetFontBuildThreads(was);
    auto bytes = platform::ReadFileBytes(platform::CacheDir() / "font16.dat");
    return bytes ? *bytes : std::vector<uint8_t>{};
  };
  const std::vector<uint8_t> one = built_with(1);
  ASSERT_GT(one.size(), size_t{kFontFileHeaderBytes});
  for (int32_t threads : {2, 3, 8}) EXPECT_EQ(built_with(threads), one) << threads << " threads";
  EXPECT_GT(Ink(FontSlots[2], 0xAC50), 20);
}

// Start-up with no font files anywhere builds all three into the cache and sets them up.
TEST_F(FontBuildTest, StartUpBuildsTheThreeGameFonts) {
  BuildGameFonts();
  const std::pair<int, int> slots[] = {{0, 20}, {1, 12}, {2, 16}};
  for (auto [slot, size] : slots) {
    const FontSlot& s = FontSlots[static_cast<size_t>(slot)];
    EXPECT_EQ(s.size, size);
    EXPECT_EQ(s.flags, 6u);
    EXPECT_GT(Ink(s, 0xAC50), 20) << size;
    char name[32];
    std::snprintf(name, sizeof name, "font%02d.dat", size);
    EXPECT_TRUE(std::filesystem::exists(platform::CacheDir() / name)) << name;
  }
}

// Where the built file cannot be written the glyphs still serve this run, but the slot keeps
// no size until the set-up gives it one.
TEST_F(FontBuildTest, AFileThatCannotBeWrittenKeepsTheGlyphsForThisRun) {
  auto blocker = root_ / "not-a-folder";
  std::ofstream(blocker) << "x";
  ::setenv("XDG_CACHE_HOME", blocker.c_str(), 1);
  BuildFontFile(0, 16, kFace);
  EXPECT_EQ(FontSlots[0].size, 0);
  EXPECT_EQ(FontSlots[0].glyph_data.size(), 13920u * 16 * 2);
  FontSlots[0].size = 16;  // what SetupFont does next at start-up
  EXPECT_GT(Ink(FontSlots[0], 0xAC50), 20);
}

// Without a writable cache each size is built once a run: the message window's second load of
// the largest size takes the glyphs built at start-up. The face is gone by then, so a second
// build would leave every glyph blank. A new start-up (InitFontFace) builds anew.
TEST_F(FontBuildTest, WithoutAWritableCacheEachSizeIsBuiltOnceARun) {
  auto blocker = root_ / "not-a-folder";
  std::ofstream(blocker) << "x";
  ::setenv("XDG_CACHE_HOME", blocker.c_str(), 1);
  BuildGameFonts();
  ::setenv("VOSTRIM_FONT_FACE", "No Such Face For vostrim", 1);
  LoadFont(0, 20);
  EXPECT_EQ(FontSlots[0].glyph_data.size(), 13920u * 20 * 3);
  EXPECT_GT(Ink(FontSlots[0], 0xAC50), 20);
  LoadFont(2, 12);  // another slot, a size built for slot 1
  FontSlots[2].size = 12;
  EXPECT_GT(Ink(FontSlots[2], 0xAC50), 20);

  InitFontFace();
  LoadFont(0, 20);
  FontSlots[0].size = 20;
  EXPECT_EQ(Ink(FontSlots[0], 0xAC50), 0);
  ::unsetenv("VOSTRIM_FONT_FACE");
}

}  // namespace
