// The tag language drawn at once: colours and their restoring, numbers in cells, new lines,
// hanging punctuation, the edge of the buffer, the colour table and the measuring of texts.
#include "engine/digits.h"
#include "engine/display.h"
#include "tests/world/message_fixture.h"

namespace {

using message_testing::MessageTest;

constexpr int32_t kW = 640, kH = 120;

struct Buffer {
  std::vector<uint16_t> px = std::vector<uint16_t>(static_cast<size_t>(kW * kH), 0x0841);
  uint16_t* data() { return px.data(); }
};

// One Big5 character drawn in font slot 0 at a cell of a buffer at (8, 4).
void Cell(Buffer* b, const std::string& ch, int32_t column, int32_t row) {
  DrawFontString(b->data(), 8 + 20 * column, 4 + 24 * row, kW, kH, 0, Big5View::FromBytes(ch));
}

class TagTextTest : public MessageTest {};

TEST_F(TagTextTest, LayoutOfCharactersTagsAndLines) {
  const std::string a = B5("星"), b = B5("砂"), stop = B5("。"), comma = B5("、");
  std::string full_line;
  for (int i = 0; i < 16; ++i) full_line += a;
  struct Case {
    std::string text;
    int32_t columns;
    std::vector<std::tuple<std::string, int32_t, int32_t>> cells;  // character, column, row
  };
  const std::vector<Case> cases = {
      // Letters, digits and blanks outside tags take no cell.
      {"ab 1" + a + "x" + b, 16, {{a, 0, 0}, {b, 1, 0}}},
      {a + "\n" + b + "\\n" + a, 16, {{a, 0, 0}, {b, 0, 1}, {a, 0, 2}}},
      // A number of four digits takes three cells (no digit sheet is loaded, so it draws nothing).
      {"<d1234>" + a, 16, {{a, 3, 0}}},
      {"<d7>" + a, 16, {{a, 1, 0}}},
      // Speed, shake and double size do nothing here; an unknown tag neither.
      {"<w0<g<z<q" + a + ">>>>" + b, 16, {{a, 0, 0}, {b, 1, 0}}},
      // A full line keeps its hanging full stop; any other character goes on the next line.
      {full_line + stop + comma + a, 16, {}},
      {full_line + a, 16, {}},
      {a + b + a, 2, {{a, 0, 0}, {b, 1, 0}, {a, 0, 1}}},
  };
  for (size_t n = 0; n < cases.size(); ++n) {
    Case c = cases[n];
    if (n == 5) {
      for (int i = 0; i < 16; ++i) c.cells.push_back({a, i, 0});
      c.cells.push_back({stop, 16, 0});
      c.cells.push_back({comma, 17, 0});
      c.cells.push_back({a, 0, 1});
    }
    if (n == 6) {
      for (int i = 0; i < 16; ++i) c.cells.push_back({a, i, 0});
      c.cells.push_back({a, 0, 1});
    }
    Buffer got, want;
    SetTextColor(0);
    DrawTagTextEx(got.data(), 8, 4, kW, kH, Big5View::FromBytes(c.text), c.columns);
    SetTextColor(0);
    for (const auto& [ch, col, row] : c.cells) Cell(&want, ch, col, row);
    EXPECT_TRUE(got.px == want.px) << "case " << n;
    EXPECT_EQ(GetTextColor(), 0) << "case " << n;
  }
}

TEST_F(TagTextTest, ColourTagsSelectAndRestore) {
  const std::string a = B5("星"), b = B5("砂");
  Buffer got, want;
  SetTextColor(5);
  DrawTagTextEx(got.data(), 8, 4, kW, kH,
                Big5View::FromBytes(("<c3" + a + "<C12" + b + ">" + a + ">" + b)), 16);
  EXPECT_EQ(GetTextColor(), 5);
  SetTextColor(3);
  Cell(&want, a, 0, 0);
  SetTextColor(12);
  Cell(&want, b, 1, 0);
  SetTextColor(3);
  Cell(&want, a, 2, 0);
  SetTextColor(5);
  Cell(&want, b, 3, 0);
  EXPECT_TRUE(got.px == want.px);
  // Colour 14 is not a colour: the tag keeps the colour in force.
  SetTextColor(2);
  DrawTagTextEx(got.data(), 8, 4, kW, kH, Big5View::FromBytes("<c14>"), 16);
  EXPECT_EQ(GetTextColor(), 2);
}

TEST_F(TagTextTest, StopsForGoodAtTheEdgeAndWithoutColumns) {
  const std::string a = B5("星");
  Buffer got, want;
  // Cells at x = 8, 28, 48: the third would end at 68 > 60.
  std::vector<uint16_t> narrow(60 * 40, 0x0841), expect(60 * 40, 0x0841);
  DrawTagTextEx(narrow.data(), 8, 4, 60, 40, Big5View::FromBytes((a + a + a + "\n" + a)), 16);
  DrawFontString(expect.data(), 8, 4, 60, 40, 0, Big5View::FromBytes(a));
  DrawFontString(expect.data(), 28, 4, 60, 40, 0, Big5View::FromBytes(a));
  EXPECT_TRUE(narrow == expect);
  DrawTagTextEx(got.data(), 8, 4, kW, kH, Big5View::FromBytes(a), 0);
  EXPECT_TRUE(got.px == want.px);
  // DrawTagText takes width / 20 columns: 3 here.
  std::vector<uint16_t> three(70 * 80, 0x0841), three_want(70 * 80, 0x0841);
  DrawTagText(three.data(), 0, 0, 70, 80, Big5View::FromBytes((a + a + a + a)));
  for (int i = 0; i < 3; ++i)
    DrawFontString(three_want.data(), 20 * i, 0, 70, 80, 0, Big5View::FromBytes(a));
  DrawFontString(three_want.data(), 0, 24, 70, 80, 0, Big5View::FromBytes(a));
  EXPECT_TRUE(three == three_want);
}

TEST_F(TagTextTest, ColourTableEntriesInTheScreenFormat) {
  for (auto layout : {platform::PixelLayout::Rgb565, platform::PixelLayout::Rgb555}) {
    SetPixelFormatFor(layout);
    SetTextColor(2);
    // Green's five bits fill the top of its field: white is 0xFFDF in 5-6-5, 0x7FFF in 5-5-5.
    const bool wide = layout == platform::PixelLayout::Rgb565;
    EXPECT_EQ(FontSlots[0].text_colour, wide ? 0xFFDF : 0x7FFF);
    EXPECT_EQ(FontSlots[0].second_colour, PixelFormat.RedMask);
    EXPECT_EQ(FontSlots[0].shadow_colour, 0);
    SetTextColor(8);  // edge 31, 16, 0: green 16 fills the top five bits of its field
    const uint16_t green16 = wide ? (32 << 5) : (16 << 5);
    EXPECT_EQ(FontSlots[0].second_colour, PixelFormat.RedMask | green16);
    EXPECT_EQ(GetTextColor(), 8);
    SetTextColor(14);  // refused
    EXPECT_EQ(GetTextColor(), 8);
  }
  SetCustomTextColor(255, 128, 7, 8, 0, 300);
  const TextColourEntry e = TextColorTable[7];
  EXPECT_EQ((std::vector<int>{e.text_r, e.text_g, e.text_b, e.edge_r, e.edge_g, e.edge_b}),
            (std::vector<int>{31, 16, 0, 1, 0, 5}));
}

TEST_F(TagTextTest, NumberColoursSetTheDigitGradientAndTextColourSeven) {
  DigitSheet.Picture.palette.assign(256, 0);
  SetNumberColours(0, 255, 0, 0, 255, 0);
  EXPECT_EQ(DigitSheet.Picture.palette[144], MakeColour16(0, 255, 0));
  EXPECT_EQ(DigitSheet.Picture.palette[159], MakeColour16(0, 255, 0));
  const TextColourEntry e = TextColorTable[7];
  EXPECT_EQ((std::vector<int>{e.text_r, e.text_g, e.text_b, e.edge_r, e.edge_g, e.edge_b}),
            (std::vector<int>{0, 31, 0, 0, 31, 0}));
  DigitSheet = DigitSheetRecord{};
  ResetTextColors();
}

TEST_F(TagTextTest, MeasureCountsCharactersAndLinePairsOnly) {
  struct Case {
    std::string text;
    int32_t widest, lines;
  };
  const std::string a = B5("星");
  const Case cases[] = {
      {"", 0, 1},
      {a + "<c3" + a + a + ">" + "\\n" + a + "\\n", 3, 3},
      {"abc\n12" + a, 1, 1},  // byte 10, letters and digits count nothing
      {a + "\\n" + a + a + a + a + "\\n" + a, 4, 3},
  };
  for (const auto& c : cases) {
    int32_t w = -1, n = -1;
    MeasureTagText(Big5View::FromBytes(c.text), &w, &n);
    EXPECT_EQ(w, c.widest) << c.text;
    EXPECT_EQ(n, c.lines) << c.text;
  }
}

TEST_F(TagTextTest, ALeadByteCutOffByTheEndReadsNothingBeyond) {
  // The string ends right after a lead byte; nothing past its NUL is read or drawn.
  const char text[] = {'<', 'c', '\0', 'X'};
  const char cut[] = {static_cast<char>(0xA4), '\0', static_cast<char>(0xA4), 0x40, '\0'};
  Buffer got, want;
  DrawTagTextEx(got.data(), 8, 4, kW, kH, Big5View::FromBytes(text), 16);
  DrawTagTextEx(got.data(), 8, 4, kW, kH, Big5View::FromBytes(cut), 16);
  EXPECT_TRUE(got.px == want.px);
  int32_t w = -1, n = -1;
  MeasureTagText(Big5View::FromBytes(cut), &w, &n);
  EXPECT_EQ(w, 0);
}

}  // namespace
