// The SDL backend's present: the 16-bit frame widened into the window's own pixels, scaled by
// the largest whole number that fits and centred with black bands, and a later frame that
// differs in a few rows shows them. Runs on the display in DISPLAY (Xvfb included) or on SDL's
// offscreen video driver.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend.h"
#include "platform/events.h"
#include "platform/video.h"
#include "tests/platform/sdl_test_window.h"

namespace {

constexpr uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F;

class SdlPresentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = OpenSdlTestWindow("vostrim present test");
    if (!window_) GTEST_SKIP() << "no SDL video driver";
    frame_ = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
    Fill(kBlue);
  }
  void TearDown() override { CloseSdlTestWindow(); }
  void Fill(uint16_t colour) {
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) Set(x, y, colour);
  }
  void Set(int x, int y, uint16_t colour) {
    frame_->pixels[static_cast<size_t>(y) * frame_->pitch_pixels + x] = colour;
  }
  bool Resize(int w, int h) {
    SDL_SetWindowSize(window_, w, h);
    platform::Event e;
    for (int pass = 0; pass < 1000 && platform::EventPending(); ++pass) platform::PollEvent(e);
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    return s && s->w == w && s->h == h;
  }
  // The window's pixel as 0xRRGGBB; the test needs the usual 32-bit layout of the screen.
  uint32_t At(int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    EXPECT_NE(s, nullptr);
    EXPECT_EQ(s->format->BytesPerPixel, 4);
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                        static_cast<size_t>(y) * s->pitch);
    return row[x] & 0xFFFFFFu;
  }
  SDL_Window* window_ = nullptr;
  std::unique_ptr<platform::Surface> frame_;
};

TEST_F(SdlPresentTest, AWindowOfThePicturesSizeShowsItPixelForPixel) {
  if (!Resize(640, 480)) GTEST_SKIP() << "the video driver keeps its own window size";
  Set(5, 7, kRed);
  ASSERT_EQ(platform::PresentSurface(frame_.get()), platform::kSurfaceOk);
  EXPECT_EQ(At(5, 7), 0xFF0000u);
  EXPECT_EQ(At(6, 7), 0x0000FFu);
  EXPECT_EQ(At(639, 479), 0x0000FFu);
}

TEST_F(SdlPresentTest, ALargerWindowShowsThePictureScaledInItsMiddleAndLaterRowsThatChanged) {
  // 1400 x 960: twice the size fits, 60 pixels of band on each side and none above.
  if (!Resize(1400, 960)) GTEST_SKIP() << "the video driver keeps its own window size";
  Set(5, 7, kRed);
  ASSERT_EQ(platform::PresentSurface(frame_.get()), platform::kSurfaceOk);
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) EXPECT_EQ(At(60 + 10 + dx, 14 + dy), 0xFF0000u);
  EXPECT_EQ(At(72, 14), 0x0000FFu);
  EXPECT_EQ(At(69, 15), 0x0000FFu);
  EXPECT_EQ(At(60, 0), 0x0000FFu);
  EXPECT_EQ(At(1339, 959), 0x0000FFu);
  EXPECT_EQ(At(59, 100), 0u);
  EXPECT_EQ(At(1340, 100), 0u);

  // The next frame differs in one row: that row is shown, the rest stays as it was.
  Set(100, 300, kGreen);
  ASSERT_EQ(platform::PresentSurface(frame_.get()), platform::kSurfaceOk);
  EXPECT_EQ(At(60 + 200, 600), 0x00FF00u);
  EXPECT_EQ(At(60 + 201, 601), 0x00FF00u);
  EXPECT_EQ(At(60 + 200, 598), 0x0000FFu);
  EXPECT_EQ(At(60 + 10, 14), 0xFF0000u);
}

}  // namespace
