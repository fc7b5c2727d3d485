// The demo's number pictures drawn through the game's own routines: the digit sheet's glyphs
// besides the digits (the colon, the dash, the play-time label, the slash, the level mark, the
// gold mark) and the 8x8 debug font of the life bar and the party overview.
#include <gtest/gtest.h>

#include <vector>

#include "engine/bmp_picture.h"
#include "engine/digits.h"
#include "engine/display.h"
#include "engine/sprite_engine.h"
#include "tests/support/harness.h"
#include "tools/lib/demo_pictures.h"
#include "tools/lib/pac_writer.h"

namespace {

constexpr int kW = 640, kH = 40;

class DemoNumberPicturesTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", tools::DemoScreenPictures()));
    ASSERT_EQ(LoadDigitSheet(), 1);
    ASSERT_EQ(LoadPacImage("grpdata.pac", "dmoji.bmp", &DebugFontImage), 1);
    target_.assign(kW * kH, 0);
  }
  void TearDown() override {
    FreeDigitSheet();
    FreeImageBuf(&DebugFontImage);
    HeadlessTest::TearDown();
  }
  PixelTarget Target() { return PixelTarget{kW, kH, target_.data()}; }
  bool Inked(int x, int y) const { return target_[static_cast<size_t>(y * kW + x)] != 0; }
  // Inked pixels in the box [x0, x1) x [y0, y1).
  int InkIn(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Inked(x, y);
    return n;
  }
  std::vector<uint16_t> target_;
};

// The empty play-time field of the load screen: dash, colon, dash, colon, dash, as the screen
// places them (x 494, 518, 530, 554, 566). Each figure of the large row is five rows of dots
// three pixels square from the cell's row 2 on, the row of figures centred across its cell:
// the colon (one dot wide, 3 pixels) stands at columns 4-6 of its 12-wide cell, its dots on
// rows 3 and 4 of the figure's second and fourth rows (y 5-7 and 11-13); a dash cell holds
// two dashes of three dots with one blank dot between (21 pixels from column 1), on the middle
// row (y 8-10).
TEST_F(DemoNumberPicturesTest, TheEmptyPlayTimeShowsDashesAndColons) {
  SetNumberFormat(12, 2, 0, 0);
  for (int x : {494, 530, 566}) DrawNumber(Target(), x, 0, 0, -7);
  for (int x : {518, 554}) DrawNumber(Target(), x, 0, 0, -2);
  for (int x : {518, 554}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(InkIn(x + 4, 5, x + 7, 8), 9) << "the colon's upper dot";
    EXPECT_EQ(InkIn(x + 4, 11, x + 7, 14), 9) << "the colon's lower dot";
    EXPECT_EQ(InkIn(x, 0, x + 12, 20), 18) << "nothing else in the colon's cell";
  }
  for (int x : {494, 530, 566}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(InkIn(x + 1, 8, x + 10, 11), 27) << "the first dash";
    EXPECT_EQ(InkIn(x + 13, 8, x + 22, 11), 27) << "the second dash";
    EXPECT_EQ(InkIn(x + 10, 8, x + 13, 11), 0) << "the gap between them";
    EXPECT_EQ(InkIn(x, 0, x + 24, 8) + InkIn(x, 11, x + 24, 20), 0) << "only the middle row";
  }
}

// The play-time label (style -3, 48x20 at (192, 0)) and the gold mark (style 1 after a sum)
// are inked, each within its own cell; the level mark of the member panels (style -11, 20x12
// at (110, 20)) and the slash between a value and its maximum (style -10, 10x12 at (100, 20))
// too. The small row's figures are five rows of dots two pixels square from the cell's row 1
// on; the slash's is three dots wide (6 pixels, from column 2 of its cell): its top dot at the
// right (x + 6, y 1-2), its bottom dot at the left (x + 2, y 9-10).
TEST_F(DemoNumberPicturesTest, TheLabelsTheGoldMarkAndTheSlashAreDrawn) {
  SetNumberFormat(12, 3, 0, 0);
  DrawNumber(Target(), 0, 0, 0, -3);
  EXPECT_GT(InkIn(0, 0, 48, 20), 100) << "TIME";
  DrawNumber(Target(), 60, 0, 5, 1);  // "  5" and the mark at 60 + 3 x 12
  EXPECT_GT(InkIn(96, 0, 120, 20), 20) << "the gold mark";
  EXPECT_EQ(InkIn(60, 0, 84, 20), 0) << "the blank leading places";
  SetNumberFormat(10, 2, 0, 12);
  DrawNumber(Target(), 200, 0, 0, -11);
  EXPECT_GT(InkIn(200, 0, 220, 12), 20) << "the level mark";
  DrawNumber(Target(), 240, 0, 0, -10);
  EXPECT_EQ(InkIn(246, 1, 248, 3), 4) << "the slash's top dot";
  EXPECT_EQ(InkIn(242, 9, 244, 11), 4) << "the slash's bottom dot";
  EXPECT_EQ(InkIn(242, 1, 244, 3), 0);
  EXPECT_EQ(InkIn(246, 9, 248, 11), 0);
  EXPECT_EQ(InkIn(240, 0, 250, 12), 5 * 4) << "one dot on each row";
}

// "066/066" as the life bar writes it: characters 6 pixels apart, each glyph five dots wide at
// its cell's left. The "0" (0x0E on its top row) is inked at columns 1-3 of its top row, not at
// 0 or 4; the "/" has one dot a row, from column 4 on its second row down to column 0 on its
// sixth, and nothing on its first and last rows.
TEST_F(DemoNumberPicturesTest, TheDebugFontWritesHitPointsWithASlash) {
  DrawDebugText(target_.data(), 0, 0, kW, kH, "%03d/%03d", 66, 66);
  EXPECT_FALSE(Inked(0, 0));
  EXPECT_TRUE(Inked(1, 0));
  EXPECT_TRUE(Inked(3, 0));
  EXPECT_FALSE(Inked(4, 0));
  const int slash = 3 * 6;
  EXPECT_TRUE(Inked(slash + 4, 1));
  EXPECT_TRUE(Inked(slash + 2, 3));
  EXPECT_TRUE(Inked(slash + 0, 5));
  EXPECT_EQ(InkIn(slash, 0, slash + 6, 1) + InkIn(slash, 6, slash + 6, 8), 0);
  EXPECT_EQ(InkIn(slash, 0, slash + 6, 8), 5) << "one dot on each of the five middle rows";
  EXPECT_EQ(InkIn(0, 8, kW, kH), 0) << "nothing below the glyphs' eight rows";
}

}  // namespace
