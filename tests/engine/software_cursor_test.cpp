// The software cursor: shapes cut from a cursor picture in an archive, drawn at the pointer,
// animated per drawn frame, clipped.
#include "engine/software_cursor.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/events.h"
#include "platform/files.h"
#include "platform/video.h"
#include "tests/support/harness.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/pac_writer.h"

namespace {

constexpr int kSheetW = 32, kSheetH = 8;

// A 32x8 sheet of four 8x8 frames: frame k is filled with index k + 1, except its top-left
// pixel, which is index 0 (transparent).
std::vector<uint8_t> SheetPixels() {
  std::vector<uint8_t> p(kSheetW * kSheetH);
  for (int y = 0; y < kSheetH; ++y)
    for (int x = 0; x < kSheetW; ++x)
      p[static_cast<size_t>(y * kSheetW + x)] =
          (x % 8 == 0 && y == 0) ? 0 : static_cast<uint8_t>(x / 8 + 1);
  return p;
}

std::vector<CursorFrame> FourFrames() {
  return {{0, 0, 8, 8}, {8, 0, 8, 8}, {16, 0, 8, 8}, {24, 0, 8, 8}};
}

constexpr uint16_t kBackground = 0x1234;

class SoftwareCursorTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    ResetCursorState();
    std::vector<BmpRgb> palette(8);
    for (size_t i = 0; i < palette.size(); ++i)
      palette[i] = {static_cast<uint8_t>(i * 30), static_cast<uint8_t>(200 - i * 20),
                    static_cast<uint8_t>(i * 9)};
    auto bmp = BuildBmp8(kSheetW, kSheetH, SheetPixels(), palette);
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", {{"point.bmp", bmp, false}}));
    surface_ = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
    Clear();
  }
  void TearDown() override {
    ResetCursorState();
    HeadlessTest::TearDown();
  }
  void Clear() { std::fill(surface_->pixels.begin(), surface_->pixels.end(), kBackground); }
  uint16_t At(int x, int y) const {
    return surface_->pixels[static_cast<size_t>(y * surface_->pitch_pixels + x)];
  }
  // Which frame (0-3) the 8x8 cursor drawn with its top-left at (x, y) shows; -1 for none.
  int FrameShownAt(int x, int y) const {
    for (int k = 0; k < 4; ++k)
      if (At(x + 1, y) == CursorImage.palette[static_cast<size_t>(k + 1)]) return k;
    return -1;
  }
  std::unique_ptr<platform::Surface> surface_;
};

TEST_F(SoftwareCursorTest, DrawsTheCurrentFrameAtThePointerWithIndexZeroClear) {
  ASSERT_EQ(LoadCursorImagePac("grpdata.pac", "point.bmp"), 1);
  ASSERT_EQ(CursorImage.width, kSheetW);
  auto frames = FourFrames();
  DefineCursor(17, 4, 4, 4, frames.data(), 4);
  ASSERT_EQ(SelectCursor(17), 1);
  platform::SetMousePosition(100, 50);
  DrawCursor(surface_.get());
  // The hot spot (4, 4) sits on the pointer: the frame covers 96-103 x 46-53.
  uint16_t colour = CursorImage.palette[1];
  EXPECT_EQ(At(96, 46), kBackground);  // index 0 of the frame
  EXPECT_EQ(At(97, 46), colour);
  EXPECT_EQ(At(103, 53), colour);
  EXPECT_EQ(At(104, 53), kBackground);
  EXPECT_EQ(At(95, 50), kBackground);
  EXPECT_EQ(At(100, 54), kBackground);
  int drawn = 0;
  for (uint16_t p : surface_->pixels) drawn += p != kBackground;
  EXPECT_EQ(drawn, 63);
}

TEST_F(SoftwareCursorTest, EachFrameShowsForItsTicks) {
  ASSERT_EQ(LoadCursorImagePac("grpdata.pac", "point.bmp"), 1);
  auto frames = FourFrames();
  DefineCursor(17, 0, 0, 4, frames.data(), 4);
  SelectCursor(17);
  platform::SetMousePosition(10, 10);
  std::vector<int> shown;
  for (int i = 0; i < 18; ++i) {
    Clear();
    DrawCursor(surface_.get());
    shown.push_back(FrameShownAt(10, 10));
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 0, 0}));
  // Hidden, nothing is drawn and the animation stands still.
  ShowCursorSprite(0);
  Clear();
  DrawCursor(surface_.get());
  EXPECT_EQ(FrameShownAt(10, 10), -1);
  ShowCursorSprite(1);
  DrawCursor(surface_.get());
  DrawCursor(surface_.get());
  EXPECT_EQ(CursorShape[17].current_frame, 1);
}

TEST_F(SoftwareCursorTest, ClipRectangleAndPictureEdgesBoundTheDrawing) {
  ASSERT_EQ(LoadCursorImagePac("grpdata.pac", "point.bmp"), 1);
  auto frames = FourFrames();
  DefineCursor(3, 0, 0, 1, frames.data(), 0);
  SelectCursor(3);
  SetCursorClip(0, 0, 104, 102);
  platform::SetMousePosition(100, 100);
  DrawCursor(surface_.get());
  int drawn = 0;
  for (uint16_t p : surface_->pixels) drawn += p != kBackground;
  EXPECT_EQ(drawn, 4 * 2 - 1);  // 4 columns by 2 rows, less the clear pixel
  // A frame that reaches past the picture is cut at the picture's edge.
  SetCursorClip(0, 0, 640, 480);
  CursorFrame past = {28, 4, 8, 8};
  DefineCursor(4, 0, 0, 1, &past, 0);
  SelectCursor(4);
  Clear();
  DrawCursor(surface_.get());
  drawn = 0;
  for (uint16_t p : surface_->pixels) drawn += p != kBackground;
  EXPECT_EQ(drawn, 4 * 4);
  EXPECT_EQ(At(103, 103), CursorImage.palette[4]);
  EXPECT_EQ(At(104, 100), kBackground);
  // Pointer off the top-left corner of the screen: only what lies on the surface is drawn.
  platform::SetMousePosition(-6, -6);
  SelectCursor(3);
  Clear();
  DrawCursor(surface_.get());
  EXPECT_EQ(At(0, 0), CursorImage.palette[1]);
  EXPECT_EQ(At(2, 2), kBackground);
}

TEST_F(SoftwareCursorTest, ShapeDefinitionsAndSelection) {
  auto frames = FourFrames();
  DefineCursor(5, 1, 2, 2, frames.data(), 3);
  DefineCursor(5, 9, 9, 4, frames.data(), 9);  // in use: left alone
  EXPECT_EQ(CursorShape[5].hot_x, 1);
  EXPECT_EQ(CursorShape[5].frame_count, 2);
  EXPECT_EQ(CursorShape[5].ticks_per_frame, 3);
  EXPECT_EQ(SelectCursor(5), 1);
  EXPECT_EQ(SelectCursor(6), 0);
  EXPECT_EQ(SelectCursor(32), 0);
  EXPECT_EQ(CurrentCursor, 5u);

  // Frame counts are kept within 1-8.
  struct Case {
    int32_t asked, kept;
  };
  std::vector<CursorFrame> many(8, CursorFrame{0, 0, 8, 8});
  for (const Case& c : {Case{0, 1}, Case{-3, 1}, Case{9, 8}, Case{1000, 8}, Case{8, 8}}) {
    ClearCursorShape(7);
    DefineCursor(7, 0, 0, c.asked, many.data(), 1);
    EXPECT_EQ(CursorShape[7].frame_count, c.kept) << c.asked;
  }

  // Clearing all frees every id; a shape defined again goes on from its old frame.
  CursorShape[5].current_frame = 1;
  CursorShape[5].tick_counter = 2;
  ClearCursorShape(-1);
  for (const CursorShapeRecord& s : CursorShape) EXPECT_EQ(s.used, 0u);
  EXPECT_EQ(SelectCursor(5), 0);
  DefineCursor(5, 0, 0, 2, frames.data(), 3);
  EXPECT_EQ(CursorShape[5].current_frame, 1);
  EXPECT_EQ(CursorShape[5].tick_counter, 2);
  // ...within the frames it now has.
  ClearCursorShape(5);
  DefineCursor(5, 0, 0, 1, frames.data(), 3);
  EXPECT_EQ(CursorShape[5].current_frame, 0);
  DefineCursor(40, 0, 0, 1, frames.data(), 3);  // no such id
  ClearCursorShape(40);
}

TEST_F(SoftwareCursorTest, FailedLoadLeavesThePictureEmptyAndTheShapes) {
  ASSERT_EQ(LoadCursorImagePac("grpdata.pac", "point.bmp"), 1);
  auto frames = FourFrames();
  DefineCursor(0, 0, 0, 1, frames.data(), 0);
  EXPECT_EQ(LoadCursorImagePac("grpdata.pac", "nothing.bmp"), 0);
  EXPECT_TRUE(CursorImage.Empty());
  EXPECT_EQ(CursorShape[0].used, 1u);
  DrawCursor(surface_.get());  // nothing to draw with
  for (uint16_t p : surface_->pixels) ASSERT_EQ(p, kBackground);
}

}  // namespace
