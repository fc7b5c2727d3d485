// The stage's picture drawers on its canvas: strips, brightness, blend modes, zoom and clearing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/display.h"
#include "frontend/frontend_stage.h"
#include "tests/support/harness.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/pac_writer.h"

namespace {

class StageDrawTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    ResetFrontEndStage();
    std::fill_n(StagePixels(), 640 * 480, kGround);
  }
  void TearDown() override {
    ResetFrontEndStage();
    HeadlessTest::TearDown();
  }
  // An 8-bit picture in slot 5 whose pixel value is its band: rows of band_height, band k
  // in palette colour k (index 0 stays see-through).
  void BandPicture(int32_t width, int32_t bands, int32_t band_height) {
    ImageBuf& p = SequenceState.pictures[5];
    p.width = width;
    p.height = bands * band_height;
    p.pixels.assign(static_cast<size_t>(p.width) * p.height, 0);
    for (int32_t y = 0; y < p.height; ++y)
      for (int32_t x = 0; x < width; ++x)
        p.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(1 + y / band_height);
    p.palette.assign(256, 0);
    for (int32_t k = 1; k < 256; ++k) p.palette[static_cast<size_t>(k)] = Colour(k);
  }
  static uint16_t Colour(int32_t k) { return static_cast<uint16_t>(0x0841 * (k % 31 + 1)); }
  uint16_t At(int32_t x, int32_t y) const { return StagePixels()[y * 640 + x]; }

  static constexpr uint16_t kGround = 0x1234;
};

TEST_F(StageDrawTest, ALoadedPictureGetsItsRowsWhenFirstDrawnAndAFreedOneNever) {
  // A 32x8 member whose rows y hold index 1 + y / 4 (colours 10 and 20 of its palette).
  std::vector<uint8_t> rows(32 * 8);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(1 + i / (32 * 4));
  const std::vector<BmpRgb> palette = {{0, 0, 0}, {80, 0, 0}, {0, 160, 0}};
  ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac",
                              {{"band.bmp", BuildBmp8(32, 8, rows, palette)}}));
  LoadPicture("band.bmp", 5);
  const ImageBuf& p = SequenceState.pictures[5];
  EXPECT_EQ(p.width, 32);
  EXPECT_EQ(p.palette.size(), 256u);
  EXPECT_TRUE(p.pixels.empty());  // waiting for its first draw
  DrawPicture(100, 40, 5, 1, 0, 128);
  EXPECT_EQ(p.pixels.size(), 32u * 8u);
  EXPECT_EQ(At(100, 40), MakeColour16(80, 0, 0));
  EXPECT_EQ(At(131, 43), MakeColour16(80, 0, 0));
  EXPECT_EQ(At(100, 44), MakeColour16(0, 160, 0));
  EXPECT_EQ(At(132, 44), kGround);
  EXPECT_EQ(At(100, 48), kGround);
  // Freed before its first draw: nothing is drawn, now or later.
  LoadPicture("band.bmp", 6);
  FreePicture(6);
  DrawPicture(300, 300, 6, 1, 0, 128);
  EXPECT_EQ(At(300, 300), kGround);
  EXPECT_TRUE(SequenceState.pictures[6].pixels.empty());
}

TEST_F(StageDrawTest, AFrameOfAVerticalStripComesFromFrameTimesItsHeight) {
  BandPicture(240, 8, 24);  // eight 240x24 frames stacked
  SetPictureFrames(5, 1, 240, 24);
  DrawPictureFrame(100, 50, 5, 1, 0, 128, 3);
  // Frame 3 is source rows 72-95: band 4 (value 1 + 72 / 24).
  EXPECT_EQ(At(100, 50), Colour(4));
  EXPECT_EQ(At(339, 73), Colour(4));
  EXPECT_EQ(At(340, 50), kGround);  // 240 wide
  EXPECT_EQ(At(100, 74), kGround);  // 24 high
  EXPECT_EQ(At(100, 49), kGround);
}

TEST_F(StageDrawTest, AHorizontalStripTakesItsFrameFromTheLeft) {
  ImageBuf& p = SequenceState.pictures[5];
  BandPicture(64, 1, 16);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 64; ++x) p.pixels[static_cast<size_t>(y) * 64 + x] = static_cast<uint8_t>(1 + x / 16);
  SetPictureFrames(5, 0, 16, 16);
  DrawPictureFrame(0, 0, 5, 1, 0, 128, 2);
  EXPECT_EQ(At(0, 0), Colour(3));
  EXPECT_EQ(At(15, 15), Colour(3));
  EXPECT_EQ(At(16, 0), kGround);
}

TEST_F(StageDrawTest, TheGlobalBrightnessScalesEveryDrawAndMode4BlendsByIt) {
  BandPicture(16, 1, 16);
  SequenceState.brightness = 64;
  EXPECT_EQ(StageBrightness(64), 32);
  EXPECT_EQ(StageBrightness(128), 64);
  // Brightness 0 in mode 4 is invisible; 128 with the global 128 is solid.
  SequenceState.brightness = 128;
  DrawPicture(0, 0, 5, 1, 4, 0);
  EXPECT_EQ(At(0, 0), kGround);
  DrawPicture(0, 0, 5, 1, 4, 128);
  EXPECT_EQ(At(0, 0), Colour(1));
  EXPECT_EQ(At(15, 15), Colour(1));
}

TEST_F(StageDrawTest, IndexZeroIsSeeThroughUnlessOpaque) {
  BandPicture(16, 1, 16);
  SequenceState.pictures[5].pixels[0] = 0;
  DrawPicture(10, 10, 5, 0, 0, 128);
  EXPECT_EQ(At(10, 10), kGround);
  EXPECT_EQ(At(11, 10), Colour(1));
  DrawPicture(10, 10, 5, 1, 0, 128);
  EXPECT_EQ(At(10, 10), SequenceState.pictures[5].palette[0]);
}

TEST_F(StageDrawTest, AScaledDrawCoversTheRectangleScaledAboutTheCentre) {
  BandPicture(100, 1, 100);
  // (100, 100, 100, 100) scaled by 200 % about (100, 100): (100, 100, 200, 200).
  DrawPictureScaled(100, 100, 100, 100, 5, 1, 0, 128, 200);
  EXPECT_EQ(At(100, 100), Colour(1));
  EXPECT_EQ(At(298, 298), Colour(1));
  EXPECT_EQ(At(301, 150), kGround);
  EXPECT_EQ(At(150, 301), kGround);
  EXPECT_EQ(At(99, 150), kGround);
}

TEST_F(StageDrawTest, ClearingAndFillingStayOnTheScreen) {
  ClearScreenRect(630, 470, 50, 50);  // reaches past the corner: only the screen part
  EXPECT_EQ(At(639, 479), 0);
  EXPECT_EQ(At(629, 479), kGround);
  ClearScreenRect(0, 0, -1, 10);  // a negative size clears nothing
  EXPECT_EQ(At(0, 0), kGround);
  FillScreenRect(-10, -10, 20, 20, 0, 255, 255, 255);
  EXPECT_EQ(At(0, 0), 0xFFFF);
  EXPECT_EQ(At(9, 9), 0xFFFF);
  EXPECT_EQ(At(10, 10), kGround);
}

TEST_F(StageDrawTest, AnEmptySlotOrOneOutsideTheSlotsDrawsNothing) {
  DrawPicture(0, 0, 7, 1, 0, 128);
  DrawPicture(0, 0, 65, 1, 0, 128);
  DrawPicture(0, 0, -1, 1, 0, 128);
  DrawPictureFrame(0, 0, 70, 1, 0, 128, 1);
  EXPECT_EQ(At(0, 0), kGround);
  LoadPicture("missing.bmp", 5);  // a picture that failed to load stays empty
  DrawPicture(0, 0, 5, 1, 0, 128);
  EXPECT_EQ(At(0, 0), kGround);
}

}  // namespace
