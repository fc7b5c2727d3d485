// The widening of a 16-bit frame to the 32-bit pixels the SDL window uploads: every channel's
// bits repeated from the top (5 bits v -> v << 3 | v >> 2, 6 bits v -> v << 2 | v >> 4), alpha
// full, in both pixel layouts, and nothing written past a row's 640 pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/video.h"

namespace {

struct Case {
  platform::PixelLayout layout;
  uint16_t in;
  uint32_t out;
};

TEST(FrameUpload, EveryChannelIsWidenedByRepeatingItsTopBits) {
  const Case cases[] = {
      // 5-6-5: white, black, each channel full, the lowest step of each (1 -> 8, green 1 -> 4),
      // and a middle value (red 16 -> 132, green 32 -> 130, blue 4 -> 33).
      {platform::PixelLayout::Rgb565, 0xFFFF, 0xFFFFFFFF},
      {platform::PixelLayout::Rgb565, 0x0000, 0xFF000000},
      {platform::PixelLayout::Rgb565, 0xF800, 0xFFFF0000},
      {platform::PixelLayout::Rgb565, 0x07E0, 0xFF00FF00},
      {platform::PixelLayout::Rgb565, 0x001F, 0xFF0000FF},
      {platform::PixelLayout::Rgb565, 0x0821, 0xFF080408},
      {platform::PixelLayout::Rgb565, 0x8404, 0xFF848221},
      // 5-5-5: the top bit is not a channel; green has five bits like the others.
      {platform::PixelLayout::Rgb555, 0x7FFF, 0xFFFFFFFF},
      {platform::PixelLayout::Rgb555, 0x8000, 0xFF000000},
      {platform::PixelLayout::Rgb555, 0x7C00, 0xFFFF0000},
      {platform::PixelLayout::Rgb555, 0x03E0, 0xFF00FF00},
      {platform::PixelLayout::Rgb555, 0x0421, 0xFF080808},
  };
  for (const Case& c : cases) {
    auto frame = platform::CreateSurface(640, 480, c.layout);
    frame->pixels[static_cast<size_t>(479) * frame->pitch_pixels + 639] = c.in;
    frame->pixels[0] = c.in;
    // A texture row longer than the frame's: the pixels past 640 are left alone.
    constexpr int kPitch = 650;
    std::vector<uint32_t> out(static_cast<size_t>(kPitch) * 480, 0x12345678u);
    platform::ConvertFrameToArgb8888(*frame, out.data(), kPitch);
    EXPECT_EQ(out[0], c.out) << std::hex << c.in;
    EXPECT_EQ(out[static_cast<size_t>(479) * kPitch + 639], c.out) << std::hex << c.in;
    EXPECT_EQ(out[640], 0x12345678u);
    EXPECT_EQ(out[static_cast<size_t>(479) * kPitch + 640], 0x12345678u);
  }
}

// A band of rows: only rows [first, end) are written, at their own place in the output; a band
// reaching past the frame stops at its last row.
TEST(FrameUpload, ABandOfRowsWritesOnlyThoseRows) {
  auto frame = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  for (uint16_t& p : frame->pixels) p = 0xF800;
  std::vector<uint32_t> out(static_cast<size_t>(640) * 480, 0);
  platform::ConvertFrameRowsToArgb8888(*frame, 2, 4, out.data(), 640);
  EXPECT_EQ(out[static_cast<size_t>(1) * 640 + 639], 0u);
  EXPECT_EQ(out[static_cast<size_t>(2) * 640], 0xFFFF0000u);
  EXPECT_EQ(out[static_cast<size_t>(3) * 640 + 639], 0xFFFF0000u);
  EXPECT_EQ(out[static_cast<size_t>(4) * 640], 0u);
  platform::ConvertFrameRowsToArgb8888(*frame, 478, 900, out.data(), 640);
  EXPECT_EQ(out[static_cast<size_t>(477) * 640], 0u);
  EXPECT_EQ(out[static_cast<size_t>(479) * 640 + 639], 0xFFFF0000u);
}

}  // namespace
