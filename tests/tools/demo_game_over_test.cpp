// The demo's game-over plate "gameover.bmp": game over draws it opaque with its top-left corner
// at (160, 216), so a 320x48 plate stands centred on the 640x480 screen; it is framed and
// carries its words.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/bmp_picture.h"
#include "engine/display.h"
#include "tests/support/harness.h"
#include "tools/lib/demo_battle_pictures.h"

namespace {

using DemoGameOverTest = testing_support::HeadlessTest;

TEST_F(DemoGameOverTest, ThePlateIsCentredFramedAndWritten) {
  SetPixelFormatFor(platform::PixelLayout::Rgb565);
  const std::vector<PacMemberSource> members = tools::DemoBattlePictures();
  const auto it = std::find_if(members.begin(), members.end(),
                               [](const PacMemberSource& m) { return m.name == "gameover.bmp"; });
  ASSERT_NE(it, members.end());
  ImageBuf plate;
  ASSERT_EQ(DecodeBmp8(it->data, &plate), 1);
  ASSERT_EQ(plate.width, 640 - 2 * 160);
  ASSERT_EQ(plate.height, 480 - 2 * 216);
  const auto at = [&](int x, int y) { return plate.pixels[static_cast<size_t>(y * plate.width + x)]; };
  // The frame: one colour all round, another inside.
  const uint8_t frame = at(0, 0);
  for (int x = 0; x < plate.width; ++x) {
    EXPECT_EQ(at(x, 0), frame);
    EXPECT_EQ(at(x, plate.height - 1), frame);
  }
  for (int y = 0; y < plate.height; ++y) {
    EXPECT_EQ(at(0, y), frame);
    EXPECT_EQ(at(plate.width - 1, y), frame);
  }
  EXPECT_NE(at(1, 1), frame);
  // The words: white ink in the band's upper line (rows 4-27) and its lower one (32-43).
  constexpr uint16_t white = 0xFFFF;  // 255, 255, 255 in the 5-6-5 layout
  int upper = 0, lower = 0;
  for (int y = 1; y < plate.height - 1; ++y)
    for (int x = 1; x < plate.width - 1; ++x)
      if (plate.palette[at(x, y)] == white) (y < 30 ? upper : lower) += 1;
  EXPECT_GT(upper, 100);
  EXPECT_GT(lower, 30);
  FreeImageBuf(&plate);
}

}  // namespace
