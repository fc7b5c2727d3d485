// The target choice on a whole frame: the range markers on the open squares round the actor and
// the cursor on the square under the pointer.
#include <gtest/gtest.h>

#include "engine/display.h"
#include "engine/sprite_draw.h"
#include "engine/sprite_anime_file.h"
#include "platform/video.h"
#include "tests/techniques/technique_fixture.h"

namespace {

using technique_test::kActorX;
using technique_test::kActorY;
using technique_test::TechniqueTest;

constexpr uint16_t kField = (4 << 11) | (12 << 5) | 4;
// Palette entry i is (255, i, 0): the marker's index 9 and the cursor's index 200 in 5-6-5.
constexpr uint16_t kMarker = (31 << 11) | ((9 >> 2) << 5);
constexpr uint16_t kCursor = (31 << 11) | ((200 >> 2) << 5);

TEST_F(TechniqueTest, TheTargetChoiceShowsMarkersOnOpenSquaresAndTheCursorUnderThePointer) {
  SetPixelFormatFor(platform::PixelLayout::Rgb565);
  WriteArchive();
  LoadTechniqueCommonAnime();
  TechniqueDataRecord& t = Tech(50, 2);
  t.area_radius = 1;
  Wall(kActorX + 4, kActorY);  // the square right of the actor is closed
  ASSERT_EQ(StartTechnique(0, 50), 1);
  Mouse(256, 176);  // the square up and left
  UpdateTechnique();
  auto frame = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  std::fill(frame->pixels.begin(), frame->pixels.end(), kField);
  SPR_SetTargetSurface(frame.get());
  SPR_UpdateSpriteAnime();
  SPR_DrawSprites();
  SPR_SetTargetSurface(nullptr);
  auto at = [&](int32_t x, int32_t y) { return frame->pixels[static_cast<size_t>(y * 640 + x)]; };
  // Each marker is a 16 x 16 piece with its hot spot at the square's centre (320 + 64dx, ...).
  for (int32_t dy = -1; dy <= 1; ++dy)
    for (int32_t dx = -1; dx <= 1; ++dx) {
      const int32_t x = 320 + 64 * dx, y = 240 + 64 * dy;
      const uint16_t want = dx == 1 && dy == 0 ? kField : dx == -1 && dy == -1 ? kCursor : kMarker;
      EXPECT_EQ(at(x - 8, y - 8), want) << dx << "," << dy;
      EXPECT_EQ(at(x + 7, y + 7), want) << dx << "," << dy;
      EXPECT_EQ(at(x - 9, y - 9), kField) << dx << "," << dy;
      EXPECT_EQ(at(x + 8, y + 8), kField) << dx << "," << dy;
    }
  EXPECT_EQ(at(320 + 128, 240), kField);  // outside the range
  EXPECT_TRUE(testing_support::MatchesGolden(*frame, "technique_target_choice"));
}

}  // namespace
