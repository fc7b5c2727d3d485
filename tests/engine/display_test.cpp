/*
 * Runs the display surfaces on a headless backend in two 16-bit pixel layouts and checks fills,
 * blits, locks and presents by reading single pixels back. DisplayTest selects the backend and
 * brings the display up, and BltTest adds a patterned source and a flat destination on top of
 * that. The tests share global surfaces such as WorkSurface and DrawSurface, so set-up and release
 * run around each test. Within a test the steps build on each other, and some checks read pixels
 * left by an earlier call.
 */
#include <gtest/gtest.h>

#include "engine/display.h"
#include "platform/backend.h"
#include "tests/support/harness.h"

namespace {

using platform::PixelLayout;

// Becomes the suffix of each test's name, which googletest requires to be unique and free of
// punctuation.
std::string LayoutName(const ::testing::TestParamInfo<PixelLayout>& info) {
  return info.param == PixelLayout::Rgb565 ? "rgb565" : "rgb555";
}

class DisplayTest : public testing_support::HeadlessTest,
                    public ::testing::WithParamInterface<PixelLayout> {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    platform::BackendOptions options;
    options.kind = platform::BackendKind::Headless;
    options.layout = GetParam();
    // The layout has to be selected before InitDisplay, since the tests expect PixelFormat and the
    // surfaces to follow it.
    Reselect(options);
    FullScreen = 1;
    ASSERT_NE(InitDisplay(nullptr), 0u);
  }
  void TearDown() override {
    ReleaseDisplay();
    HeadlessTest::TearDown();
  }
  // The row stride is pitch_pixels, counted in pixels and not bytes. There is no range check, so x
  // and y must lie inside the surface.
  static uint16_t At(const Surface* s, int x, int y) {
    return s->pixels[static_cast<size_t>(y) * s->pitch_pixels + x];
  }
};

// The expected values follow from the bit counts. Six green bits give a maximum of 63, a loss of 8
// - 6 = 2 and red starting at bit 5 + 6 = 11; five give 31, 3 and 10.
TEST_P(DisplayTest, PixelFormatOfTheLayout) {
  if (GetParam() == PixelLayout::Rgb565) {
    EXPECT_EQ(PixelFormat.RedMask, 0xF800);
    EXPECT_EQ(PixelFormat.GreenMask, 0x07E0);
    EXPECT_EQ(PixelFormat.GreenMax, 63);
    EXPECT_EQ(PixelFormat.GreenLoss, 2);
    EXPECT_EQ(PixelFormat.RedPos, 11);
  } else {
    EXPECT_EQ(PixelFormat.RedMask, 0x7C00);  // bit 15 is not red
    EXPECT_EQ(PixelFormat.GreenMask, 0x03E0);
    EXPECT_EQ(PixelFormat.GreenMax, 31);
    EXPECT_EQ(PixelFormat.GreenLoss, 3);
    EXPECT_EQ(PixelFormat.RedPos, 10);
  }
  EXPECT_EQ(PixelFormat.BlueMask, 0x001F);
  EXPECT_EQ(PixelFormat.BluePos, 0);
  EXPECT_EQ(PixelFormat.GreenPos, 5);
  EXPECT_EQ(PixelFormat.RedLoss, 3);
}

TEST_P(DisplayTest, FillsConvertAndClip) {
  const bool is565 = GetParam() == PixelLayout::Rgb565;
  // The rectangle spans -5 to 4 on both axes, so only 0 to 4 is visible and (5, 5) keeps its
  // initial 0.
  ASSERT_EQ(FillRectRGB(WorkSurface, -5, -5, 10, 10, 255, 255, 255), 0);
  EXPECT_EQ(At(WorkSurface, 0, 0), is565 ? 0xFFFF : 0x7FFF);
  EXPECT_EQ(At(WorkSurface, 4, 4), is565 ? 0xFFFF : 0x7FFF);
  EXPECT_EQ(At(WorkSurface, 5, 5), 0);
  ASSERT_EQ(FillRectRGB(WorkSurface, 630, 470, 100, 100, 255, 0, 0), 0);
  EXPECT_EQ(At(WorkSurface, 639, 479), is565 ? 0xF800 : 0x7C00);
  EXPECT_EQ(At(WorkSurface, 629, 479), 0);
  ASSERT_EQ(FillRectRGB(WorkSurface, 100, 100, 1, 1, 0, 255, 0), 0);
  EXPECT_EQ(At(WorkSurface, 100, 100), is565 ? 0x07E0 : 0x03E0);
  // The raw fill stores the value as given in either layout. It covers columns 1 to 3 of row 2, so
  // (4, 2) still shows the white of the first fill.
  ASSERT_EQ(FillRectRaw(WorkSurface, 1, 2, 3, 1, 0x1234), 0);
  EXPECT_EQ(At(WorkSurface, 3, 2), 0x1234);
  EXPECT_EQ(At(WorkSurface, 4, 2), is565 ? 0xFFFF : 0x7FFF);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DisplayTest,
                         ::testing::Values(PixelLayout::Rgb565, PixelLayout::Rgb555), LayoutName);

class BltTest : public DisplayTest {
 protected:
  // Pattern values run from 1 to 63 * 640 + 640 = 40960, which fits 16 bits and stays below 0xAAAA
  // (43690). A copied pixel therefore can't be mistaken for the untouched destination or for a
  // cleared 0. The pattern repeats every 64 rows.
  void SetUp() override {
    DisplayTest::SetUp();
    // A source whose every pixel tells its own position.
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        SystemBackSurface->pixels[static_cast<size_t>(y) * 640 + x] =
            static_cast<uint16_t>((y % 64) * 640 + x + 1);
    FillRectRaw(DrawSurface, 0, 0, 640, 480, 0xAAAA);
  }
  uint16_t Source(int x, int y) const { return At(SystemBackSurface, x, y); }
};

TEST_P(BltTest, ViewWindowCopiesUnchanged) {
  // The window ends before column 32 + 576 = 608 and row 16 + 448 = 464, so (607, 463) is its last
  // pixel.
  ASSERT_EQ(BltFastClipped(DrawSurface, 32, 16, 576, 448, SystemBackSurface, 32, 16, 0, nullptr), 0);
  EXPECT_EQ(At(DrawSurface, 32, 16), Source(32, 16));
  EXPECT_EQ(At(DrawSurface, 607, 463), Source(607, 463));
  EXPECT_EQ(At(DrawSurface, 31, 16), 0xAAAA);
  EXPECT_EQ(At(DrawSurface, 608, 463), 0xAAAA);
  EXPECT_EQ(At(DrawSurface, 32, 464), 0xAAAA);
}

TEST_P(BltTest, ClipsAtEachEdge) {
  // Starting 10 left of the edge: the source start moves right by 10, the width shrinks.
  ASSERT_EQ(BltFastClipped(DrawSurface, -10, 0, 50, 1, SystemBackSurface, 100, 5, 0, nullptr), 0);
  EXPECT_EQ(At(DrawSurface, 0, 0), Source(110, 5));
  EXPECT_EQ(At(DrawSurface, 39, 0), Source(149, 5));
  EXPECT_EQ(At(DrawSurface, 40, 0), 0xAAAA);
  // Past the right edge: cut at the edge, the source start stays.
  ASSERT_EQ(BltFastClipped(DrawSurface, 630, 10, 50, 1, SystemBackSurface, 0, 3, 0, nullptr), 0);
  EXPECT_EQ(At(DrawSurface, 630, 10), Source(0, 3));
  EXPECT_EQ(At(DrawSurface, 639, 10), Source(9, 3));
  // Above the top: the source row moves down.
  ASSERT_EQ(BltFastClipped(DrawSurface, 200, -3, 1, 5, SystemBackSurface, 7, 20, 0, nullptr), 0);
  // Rows -3 to -1 are dropped, so the source starts at 20 + 3 = 23 and two of the five rows
  // remain.
  EXPECT_EQ(At(DrawSurface, 200, 0), Source(7, 23));
  EXPECT_EQ(At(DrawSurface, 200, 1), Source(7, 24));
  EXPECT_EQ(At(DrawSurface, 200, 2), 0xAAAA);
}

TEST_P(BltTest, NothingOutsideTheClipRectangle) {
  // The last two numbers act as right and bottom edges, not as a size: a blit starting at 201 must
  // draw nothing.
  const Rect clip{100, 100, 200, 200};
  struct Case {
    int x, y;
  };
  for (Case c : {Case{40, 150}, Case{201, 150}, Case{150, 40}, Case{150, 201}}) {
    ASSERT_EQ(BltFastClipped(DrawSurface, c.x, c.y, 50, 50, SystemBackSurface, 0, 0, 0, &clip), 0);
  }
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(At(DrawSurface, x, y), 0xAAAA) << x << "," << y;
  // Ten columns and rows fall outside the clip, so (100, 100) receives source pixel (10, 10).
  ASSERT_EQ(BltFastClipped(DrawSurface, 90, 90, 50, 50, SystemBackSurface, 0, 0, 0, &clip), 0);
  EXPECT_EQ(At(DrawSurface, 99, 120), 0xAAAA);
  EXPECT_EQ(At(DrawSurface, 100, 100), Source(10, 10));
}

TEST_P(BltTest, ColourKeySkipsKeyedPixels) {
  // The key is a pixel value, here 5 + 1 = 6, which occurs once in the copied row. The 1 passed
  // before the clip pointer turns keying on; the other blits pass 0.
  SetColorKey(SystemBackSurface, Source(5, 0));
  ASSERT_EQ(BltFastClipped(DrawSurface, 0, 0, 10, 1, SystemBackSurface, 0, 0, 1, nullptr), 0);
  EXPECT_EQ(At(DrawSurface, 4, 0), Source(4, 0));
  EXPECT_EQ(At(DrawSurface, 5, 0), 0xAAAA);
}

TEST_P(BltTest, LostSurfacesAreRestoredByTheNextLockAndSkippedByABlit) {
  for (Surface* s : {PrimarySurface, DrawSurface, VideoBackSurface, SystemBackSurface, WorkSurface})
    s->lost = true;
  // The blit meets the lost surface, restores them all and draws nothing.
  ASSERT_EQ(BltFastClipped(DrawSurface, 0, 0, 10, 10, SystemBackSurface, 0, 0, 0, nullptr), 0);
  for (Surface* s : {PrimarySurface, DrawSurface, VideoBackSurface, SystemBackSurface, WorkSurface})
    EXPECT_FALSE(s->lost);
  EXPECT_EQ(At(DrawSurface, 0, 0), 0);  // restored contents are lost, nothing was copied
  for (Surface* s : {PrimarySurface, DrawSurface, VideoBackSurface, SystemBackSurface, WorkSurface})
    s->lost = true;
  SurfaceDesc desc;
  // Unlike the blit, the lock still succeeds after restoring, and locking one surface brings back
  // all five. The pitch in the descriptor is in bytes, two per pixel.
  ASSERT_EQ(LockSurface(WorkSurface, &desc), 0);
  EXPECT_EQ(desc.pitch, 640 * 2);
  EXPECT_EQ(desc.pixels, WorkSurface->pixels.data());
  for (Surface* s : {PrimarySurface, DrawSurface, VideoBackSurface, SystemBackSurface, WorkSurface})
    EXPECT_FALSE(s->lost);
  EXPECT_EQ(UnlockSurface(WorkSurface), 0);
}

TEST_P(BltTest, PersistentErrorsAreReturnedAfterBoundedRetries) {
  WorkSurface->still_drawing_count = 3;
  SurfaceDesc desc;
  EXPECT_EQ(LockSurface(WorkSurface, &desc), 0);  // a passing busy state is waited out
  UnlockSurface(WorkSurface);
  // A forced error stays set until the test clears it, so the lock and the fill below both meet
  // it.
  WorkSurface->forced_error = platform::kSurfaceFailed;
  EXPECT_EQ(LockSurface(WorkSurface, &desc), platform::kSurfaceFailed);
  EXPECT_EQ(FillRectRGB(WorkSurface, 0, 0, 4, 4, 1, 2, 3), platform::kSurfaceFailed);
  DrawSurface->forced_error = platform::kSurfaceFailed;
  EXPECT_EQ(PresentFrame(nullptr, DrawSurface), platform::kSurfaceFailed);
  // A restore that cannot succeed is handed back by the lock that met the lost surface.
  WorkSurface->forced_error = platform::kSurfaceOk;
  DrawSurface->forced_error = platform::kSurfaceOk;
  WorkSurface->lost = true;
  // WorkSurface has no error of its own by now, so the failure can only come from restoring
  // PrimarySurface along with it.
  PrimarySurface->forced_error = platform::kSurfaceFailed;
  EXPECT_EQ(LockSurface(WorkSurface, &desc), platform::kSurfaceFailed);
  PrimarySurface->forced_error = platform::kSurfaceOk;
  EXPECT_EQ(LockSurface(nullptr, &desc), platform::kSurfaceMissing);
  EXPECT_EQ(BltFastClipped(nullptr, 0, 0, 1, 1, WorkSurface, 0, 0, 0, nullptr),
            platform::kSurfaceMissing);
}

TEST_P(BltTest, PresentShowsTheDrawSurface) {
  FillRectRaw(DrawSurface, 0, 0, 640, 480, 0x0123);
  const uint64_t before = platform::PresentedFrameCount();
  ASSERT_EQ(PresentFrame(nullptr, SystemBackSurface), 0);  // full screen flips the back buffer
  EXPECT_EQ(platform::PresentedFrameCount(), before + 1);
  // Pixel 1000 is row 1, column 360, where the SystemBackSurface pattern holds 1001. Finding
  // 0x0123 proves that DrawSurface was shown although another surface was passed.
  EXPECT_EQ(platform::LastPresentedFrame().pixels[1000], 0x0123);
}

// A derived fixture doesn't inherit the instantiation of DisplayTest, so these tests need their
// own to run in both layouts.
INSTANTIATE_TEST_SUITE_P(Layouts, BltTest,
                         ::testing::Values(PixelLayout::Rgb565, PixelLayout::Rgb555), LayoutName);

}  // namespace
