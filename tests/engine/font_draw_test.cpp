// Drawing text with the font slots: characters, advance, colours, every drawing mode,
// clipping to the destination and the golden frame of the three game fonts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "core/game_text.h"
#include "engine/display.h"
#include "engine/font_engine.h"
#include "platform/video.h"
#include "shell/frame_state.h"
#include "tests/support/harness.h"
#include "tools/lib/font_writer.h"

namespace {

constexpr uint16_t kBack = 0x0101;
constexpr uint16_t kInk = 0xFFFF;
constexpr uint16_t kShade = 0x0842;

// A 16-pixel buffer with guard words before and after it.
struct Canvas {
  static constexpr int kGuard = 64;
  int width, height;
  std::vector<uint16_t> words;
  Canvas(int w, int h)
      : width(w), height(h), words(static_cast<size_t>(w * h + 2 * kGuard), kBack) {}
  uint16_t* pixels() { return words.data() + kGuard; }
  uint16_t at(int x, int y) const { return words[static_cast<size_t>(kGuard + y * width + x)]; }
  bool GuardsUntouched() const {
    for (int i = 0; i < kGuard; ++i)
      if (words[static_cast<size_t>(i)] != kBack || words[words.size() - 1 - i] != kBack)
        return false;
    return true;
  }
  // Every pixel that is not the background, with its colour.
  std::map<std::pair<int, int>, uint16_t> Marked() const {
    std::map<std::pair<int, int>, uint16_t> m;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (at(x, y) != kBack) m[{x, y}] = at(x, y);
    return m;
  }
};

class FontDrawTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    InitFontFace();
  }
  void TearDown() override {
    FreeFonts();
    HeadlessTest::TearDown();
  }
  // Slot 0 at size 8 with blank glyphs except 0xA1A1 (one ink pixel at (ix, iy)) and 0xA1A2
  // (its whole first row, nine pixels wide when the cell allows).
  void MakeTinyFont(int ix = 2, int iy = 2, uint32_t flags = 0) {
    FontSlot& s = FontSlots[0];
    s.size = 8;
    s.glyph_count = kFontGlyphCount;
    s.glyph_data.assign(static_cast<size_t>(kFontGlyphCount) * 8, 0);
    s.glyph_data[65 * 8 + iy] = static_cast<uint8_t>(0x80 >> ix);
    s.glyph_data[66 * 8 + 0] = 0xFF;
    s.text_colour = kInk;
    s.second_colour = 0;
    s.shadow_colour = kShade;
    s.flags = flags;
  }
};

TEST_F(FontDrawTest, TwoByteUnitsAndAdvance) {
  MakeTinyFont();
  struct Case {
    std::string text;
    std::set<std::pair<int, int>> ink;
  };
  const Case cases[] = {
      {"\xA1\xA1", {{2, 2}}},
      {"ab", {}},                       // one blank character
      {"ab\xA1\xA1", {{10, 2}}},        // ... that advances by the size
      {"\xA1\xA1\xA1", {{2, 2}}},       // three bytes draw one character
      {" \xA1\xA1\xA1", {{10, 2}}},     // a space unit is the blank full-width space
      {"\xC7\x40\xA1\xA1", {{10, 2}}},  // codes outside the set are position 0
      {"\xA1\xA1\xA1\xA1", {{2, 2}, {10, 2}}},
  };
  for (const auto& c : cases) {
    Canvas canvas(32, 12);
    DrawFontString(canvas.pixels(), 0, 0, 32, 12, 0, Big5View::FromBytes(c.text));
    std::set<std::pair<int, int>> ink;
    for (const auto& [p, colour] : canvas.Marked()) {
      EXPECT_EQ(colour, kInk);
      ink.insert(p);
    }
    EXPECT_EQ(ink, c.ink) << c.text;
  }
}

TEST_F(FontDrawTest, EachDrawingMode) {
  using Pixels = std::map<std::pair<int, int>, uint16_t>;
  struct Case {
    uint32_t flags;
    Pixels expected;
  };
  // The ink pixel sits at (4, 4): glyph pixel (2, 2) drawn at (2, 2).
  const Case cases[] = {
      {0, {{{4, 4}, kInk}}},
      {kFontShadow, {{{4, 4}, kInk}, {{5, 5}, kShade}}},
      {kFontOutline,
       {{{4, 4}, kInk}, {{3, 4}, kShade}, {{5, 4}, kShade}, {{4, 3}, kShade}, {{4, 5}, kShade}}},
      {kFontOutline | kFontShadow,
       {{{4, 4}, kInk},
        {{3, 4}, kShade},
        {{5, 4}, kShade},
        {{4, 3}, kShade},
        {{4, 5}, kShade},
        {{5, 6}, kShade}}},
      {kFontDoubleSize, {{{6, 6}, kInk}, {{7, 6}, kInk}, {{6, 7}, kInk}, {{7, 7}, kInk}}},
      {kFontDoubleSize | kFontShadow,
       {{{6, 6}, kInk},
        {{7, 6}, kInk},
        {{6, 7}, kInk},
        {{7, 7}, kInk},
        {{8, 8}, kShade},
        {{9, 8}, kShade},
        {{8, 9}, kShade},
        {{9, 9}, kShade}}},
      // Bits without a meaning of their own: with double size it is still double size.
      {kFontDoubleSize | 0x10, {{{6, 6}, kInk}, {{7, 6}, kInk}, {{6, 7}, kInk}, {{7, 7}, kInk}}},
      {kFontDoubleSize | kFontShadow | 0x40,
       {{{6, 6}, kInk},
        {{7, 6}, kInk},
        {{6, 7}, kInk},
        {{7, 7}, kInk},
        {{8, 8}, kShade},
        {{9, 8}, kShade},
        {{8, 9}, kShade},
        {{9, 9}, kShade}}},
      {0x10, {}},
      {kFontOutline | 0x20, {}},
      {kFontShadow | 0x80, {}},
  };
  for (const auto& c : cases) {
    MakeTinyFont(2, 2, c.flags);
    Canvas canvas(24, 24);
    DrawFontString(canvas.pixels(), 2, 2, 24, 24, 0, Big5View::FromBytes("\xA1\xA1"));
    EXPECT_EQ(canvas.Marked(), c.expected) << "flags " << c.flags;
  }
}

TEST_F(FontDrawTest, DoubleSizeOutline) {
  MakeTinyFont(0, 0, kFontDoubleSize | kFontOutline);
  Canvas canvas(16, 16);
  DrawFontString(canvas.pixels(), 4, 4, 16, 16, 0, Big5View::FromBytes("\xA1\xA1"));
  auto marked = canvas.Marked();
  EXPECT_EQ(marked.size(), 4u * 5);  // the ink block and four shadow blocks
  for (auto [dx, dy] : {std::pair{0, 0}, {-2, 0}, {2, 0}, {0, -2}, {0, 2}})
    for (int by = 0; by < 2; ++by)
      for (int bx = 0; bx < 2; ++bx)
        EXPECT_EQ(canvas.at(4 + dx + bx, 4 + dy + by), dx == 0 && dy == 0 ? kInk : kShade);
}

TEST_F(FontDrawTest, DoubleSizeWithOutlineClearsTheShadowFlagForGood) {
  MakeTinyFont(0, 0, kFontDoubleSize | kFontOutline);
  EXPECT_EQ(SetFontShadowColor(0, kShade), -1);
  EXPECT_EQ(FontSlots[0].flags, 0xDu);
  Canvas canvas(16, 16);
  DrawFontString(canvas.pixels(), 4, 4, 16, 16, 0, Big5View::FromBytes("\xA1\xA1"));
  EXPECT_EQ(FontSlots[0].flags, 0xCu);
  EXPECT_EQ(canvas.at(6, 4), kShade);  // drawn as the outline
  EXPECT_EQ(canvas.at(6, 6), kBack);   // not as the drop shadow
}

TEST_F(FontDrawTest, GradientRows) {
  MakeTinyFont(0, 0, kFontGradient);
  FontSlot& s = FontSlots[0];
  s.text_colour = MakeColour16(255, 255, 255);  // 31, 63, 31
  s.second_colour = MakeColour16(255, 0, 0);    // 31, 0, 0
  Canvas canvas(16, 16);
  DrawFontString(canvas.pixels(), 0, 0, 16, 16, 0, Big5View::FromBytes("\xA1\xA1"));
  EXPECT_EQ(s.row_colours[0], s.text_colour);
  for (int r = 0; r < 8; ++r) {
    int green = 63 + (0 - 63) * r / 8, blue = 31 + (0 - 31) * r / 8;
    EXPECT_EQ(s.row_colours[static_cast<size_t>(r)], (31 << 11) | (green << 5) | blue) << r;
  }
  EXPECT_EQ(canvas.at(0, 0), s.text_colour);
  // Without the flag every row has the text colour again.
  ClearFontFlags(0, kFontGradient);
  DrawFontString(canvas.pixels(), 0, 0, 16, 16, 0, Big5View::FromBytes("\xA1\xA1"));
  EXPECT_EQ(s.row_colours[7], s.text_colour);
}

// Outline and shadow reach one pixel outside the glyph cells: at the buffer's edges those
// pixels are left out instead of landing before the buffer or on the row above.
TEST_F(FontDrawTest, ClipsEveryPixelToTheDestination) {
  for (uint32_t flags : {kFontOutline | kFontShadow, kFontDoubleSize | kFontOutline,
                         kFontDoubleSize | kFontShadow, uint32_t{kFontShadow}}) {
    MakeTinyFont(0, 0, flags);
    FontSlots[0].glyph_data[65 * 8 + 7] = 0x81;  // ink in the bottom corners too
    Canvas canvas(12, 20);
    DrawFontString(canvas.pixels(), 0, 0, 12, 20, 0, Big5View::FromBytes("\xA1\xA1"));
    EXPECT_TRUE(canvas.GuardsUntouched()) << flags;
    EXPECT_EQ(canvas.at(0, 0), kInk);
    // Nothing wrapped from left of the edge into the last columns of the row above.
    for (int y = 0; y < 20; ++y)
      for (int x : {10, 11}) EXPECT_EQ(canvas.at(x, y), kBack) << flags << " at " << x << "," << y;
    Canvas far(10, 8);
    DrawFontString(far.pixels(), -30, 40, 10, 8, 0, Big5View::FromBytes("\xA1\xA1"));
    DrawFontString(far.pixels(), 9, 7, 10, 8, 0, Big5View::FromBytes("\xA1\xA2\xA1\xA1"));
    EXPECT_TRUE(far.GuardsUntouched()) << flags;
  }
}

TEST_F(FontDrawTest, NothingIsDrawnWithoutGlyphs) {
  MakeTinyFont();
  Canvas canvas(16, 16);
  FontSlots[0].glyph_data.clear();
  DrawFontString(canvas.pixels(), 0, 0, 16, 16, 0, Big5View::FromBytes("\xA1\xA1"));
  // A size that does not fit the glyph data reads none of it past its end.
  MakeTinyFont();
  FontSlots[0].glyph_data.resize(65 * 8 + 4);
  DrawFontString(canvas.pixels(), 0, 0, 16, 16, 0, Big5View::FromBytes("\xA1\xA1"));
  MakeTinyFont();
  FontSlots[0].size = 40;
  DrawFontString(canvas.pixels(), 0, 0, 16, 16, 0, Big5View::FromBytes("\xA1\xA1"));
  DrawFontString(canvas.pixels(), 0, 0, 16, 16, 5, Big5View::FromBytes("\xA1\xA1"));
  DrawFontString(nullptr, 0, 0, 16, 16, 1, Big5View::FromBytes("\xA1\xA1"));
  EXPECT_TRUE(canvas.Marked().empty());
}

TEST_F(FontDrawTest, FormattedTextIsBoundedAndNeverFormattedTwice) {
  MakeTinyFont();
  std::string many;
  for (int i = 0; i < 150; ++i) many += "\xA1\xA2";
  Canvas wide(1100, 8);
  DrawFontText(wide.pixels(), 0, 0, 1100, 8, 0, "%s", many.c_str());
  EXPECT_EQ(wide.at(126 * 8, 0), kInk);  // 255 bytes: 127 characters
  EXPECT_EQ(wide.at(127 * 8, 0), kBack);
  EXPECT_TRUE(wide.GuardsUntouched());

  auto surface = platform::CreateSurface(32, 8, platform::PixelLayout::Rgb565);
  std::fill(surface->pixels.begin(), surface->pixels.end(), kBack);
  // "%%" left in the result stays two bytes: the glyph after it is the second character.
  DrawFontTextOnSurface(surface.get(), 0, 0, 0, "%s", "%%\xA1\xA1");
  EXPECT_EQ(surface->pixels[static_cast<size_t>(2 * surface->pitch_pixels + 8 + 2)], kInk);
  DrawFontTextOnSurface(surface.get(), 0, 0, 0, "%d%s", 12, "\xA1\xA1");
  EXPECT_EQ(surface->pixels[static_cast<size_t>(2 * surface->pitch_pixels + 8 + 2)], kInk);
  // A surface that cannot be locked is left alone.
  auto locked = platform::CreateSurface(32, 8, platform::PixelLayout::Rgb565);
  locked->forced_error = platform::kSurfaceFailed;
  std::fill(locked->pixels.begin(), locked->pixels.end(), kBack);
  DrawFontTextOnSurface(locked.get(), 0, 0, 0, "\xA1\xA1");
  EXPECT_EQ(locked->pixels[static_cast<size_t>(2 * locked->pitch_pixels + 2)], kBack);
}

// The three game fonts as start-up sets them up, from test font files in the data folder.
TEST_F(FontDrawTest, GoldenFrameOfTheThreeGameFonts) {
  for (int size : {20, 12, 16}) {
    char name[32];
    std::snprintf(name, sizeof name, "font%02d.dat", size);
    ASSERT_TRUE(tools::WriteTestFontFile(data_ / "dat" / name, size));
  }
  BuildGameFonts();
  EXPECT_EQ(FontSlots[0].size, 20);
  EXPECT_EQ(FontSlots[1].size, 12);
  EXPECT_EQ(FontSlots[2].size, 16);
  EXPECT_EQ(FontSlots[0].flags, 6u);
  EXPECT_EQ(FontSlots[1].second_colour, 0xF800);
  auto surface = platform::CreateSurface(320, 96, platform::PixelLayout::Rgb565);
  std::fill(surface->pixels.begin(), surface->pixels.end(), MakeColour16(0, 0, 96));
  const std::string& line = ToBig5("星砂守望者　起動設定").bytes();
  DrawFontTextOnSurface(surface.get(), 4, 4, 0, "%s", line.c_str());
  DrawFontTextOnSurface(surface.get(), 4, 36, 1, "%s", line.c_str());
  SetFontShadowColor(2, MakeColour16(0, 0, 0));
  ClearFontFlags(2, kFontOutline | kFontGradient);
  DrawFontTextOnSurface(surface.get(), 4, 56, 2, "%s", line.c_str());
  SetFontDoubleSize(1);
  DrawFontTextOnSurface(surface.get(), 4, 72, 1, "%s", ToBig5("星砂").c_str());
  EXPECT_TRUE(testing_support::MatchesGolden(*surface, "font_three_slots"));
  // Each test glyph is a box from its cell's top-left corner; cells are the font size apart,
  // twice that at double size. The full-width space (position 0) is blank.
  auto at = [&](int32_t x, int32_t y) {
    return surface->pixels[static_cast<size_t>(y * surface->pitch_pixels + x)];
  };
  const uint16_t ground = MakeColour16(0, 0, 96);
  for (int32_t k : {0, 1, 2, 3, 4, 6, 7, 8, 9}) {
    EXPECT_NE(at(4 + 20 * k, 4), ground) << k;  // slot 0, 20 pixels
    EXPECT_NE(at(4 + 12 * k, 36), ground) << k;  // slot 1, 12 pixels
    EXPECT_EQ(at(4 + 16 * k, 56), 0xFFFF) << k;  // slot 2, 16 pixels, plain white
  }
  EXPECT_EQ(at(4 + 16 * 5, 56), ground);
  EXPECT_NE(at(4, 72), ground);       // double size: 24-pixel cells
  EXPECT_NE(at(4 + 24, 72), ground);
  EXPECT_EQ(at(3, 56), ground);
}

}  // namespace
