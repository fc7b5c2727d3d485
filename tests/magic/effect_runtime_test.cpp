// The effect runtime: effect sprites by slot, the ray lines' flight and drawing, and the screen
// tint over its captured base.
#include <gtest/gtest.h>

#include "tests/magic/magic_fixture.h"

namespace magic_testing {
namespace {

class EffectRuntimeTest : public MagicTest {
 protected:
  void SetUp() override {
    MagicTest::SetUp();
    surface_ = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
    LoadEffectAnime(0, "mag%04d.msa", 10);
  }
  int32_t ActiveRays() const {
    int32_t n = 0;
    for (const RayLineRecord& r : RayLine) n += r.active ? 1 : 0;
    return n;
  }
  uint16_t Pixel(int32_t x, int32_t y) const {
    return surface_->pixels[static_cast<size_t>(y * surface_->pitch_pixels + x)];
  }
  std::unique_ptr<platform::Surface> surface_;
};

TEST_F(EffectRuntimeTest, ADotRayIsDrawnSeventeenTimesAndFreedOnTheEighteenth) {
  AddRayLine(320, 240, 128, 3, 0, 0);
  // Distances 128, 120, ..., 0: seventeen frames drawn; the eighteenth finds -8 and frees it.
  for (int32_t frame = 0; frame < 17; ++frame) {
    DrawRayLines(surface_.get());
    EXPECT_EQ(ActiveRays(), 1) << frame;
    EXPECT_EQ(RayLine[0].age, static_cast<uint32_t>(frame + 1));
  }
  DrawRayLines(surface_.get());
  EXPECT_EQ(ActiveRays(), 0);
}

TEST_F(EffectRuntimeTest, ALineRayAcceleratesTowardItsPoint) {
  const uint16_t colour = PackRayColour(31, 255, 0);
  SetRayLineColors(colour, 0);
  // Angle 0 points right: the head is at x + d on the ray's row, the tail d - 10 behind it
  // (the line is drawn from the head, whose own pixel the line routine leaves out).
  // d = start - age x (age x 10 / 15): 100, 100, 98, 94, 92, 85, 76.
  const int32_t expected[] = {100, 100, 98, 94, 92, 85, 76};
  AddRayLine(200, 100, 100, 10, 0, 0);
  for (int32_t d : expected) {
    platform::SurfaceFill(surface_.get(), 0, 0, 640, 480, 0);
    DrawRayLines(surface_.get());
    EXPECT_EQ(Pixel(200 + d - 1, 100), colour) << d;
    EXPECT_EQ(Pixel(200 + d - 10, 100), colour) << d;
    EXPECT_EQ(Pixel(200 + d + 1, 100), 0) << d;
    EXPECT_EQ(Pixel(200 + d - 11, 100), 0) << d;
    // The second line, one pixel right and down.
    EXPECT_EQ(Pixel(200 + d, 101), colour) << d;
    EXPECT_EQ(Pixel(200 + d + 2, 101), 0) << d;
  }
}

TEST_F(EffectRuntimeTest, ALineRaysTailStopsAtThePoint) {
  SetRayLineColors(PackRayColour(31, 255, 31), 0);
  AddRayLine(300, 200, 40, 100, 0, 0);  // the trail is longer than the distance
  platform::SurfaceFill(surface_.get(), 0, 0, 640, 480, 0);
  DrawRayLines(surface_.get());
  EXPECT_NE(Pixel(300, 200), 0);  // the tail sits on the point itself
  EXPECT_EQ(Pixel(299, 200), 0);  // and never passes it
}

TEST_F(EffectRuntimeTest, EffectSpritesMoveOnTheirFramesAndReportTheirSlots) {
  SetEffectSprite2(3, 100, 50, 16, 0, 1);
  int32_t x = 0, y = 0;
  GetEffectPos(3, &x, &y);
  EXPECT_EQ(x, 100 * 256);
  EXPECT_EQ(y, 50 * 256);
  EXPECT_EQ(EffectSpriteExists(3), 1);
  // Moves on frames 0-24, both ends included: 25 moves.
  for (uint32_t f = 0; f < 40; ++f) {
    MagicCast.frame = f;
    SetEffectMoveDuring(0, 24, 3, 2, -1);
  }
  GetEffectPos(3, &x, &y);
  EXPECT_EQ(x, (100 + 50) * 256);
  EXPECT_EQ(y, (50 - 25) * 256);
  SyncEffectSprites();
  int32_t sx = 0, sy = 0, sz = 0, anime = 0;
  SPR_GetSpriteAnimePos2(EffectInstance(3), &sx, &sy, &sz, &anime);
  EXPECT_EQ(sx, 150);
  EXPECT_EQ(sy, 25);
  EXPECT_EQ(sz, 16);
  // A second registration of a used slot changes nothing.
  SetEffectSprite2(3, 0, 0, 0, 0, 2);
  GetEffectPos(3, &x, &y);
  EXPECT_EQ(x, 150 * 256);
  // A free slot's outputs are left alone.
  int32_t untouched = 7;
  GetEffectPos(4, &untouched, nullptr);
  EXPECT_EQ(untouched, 7);
}

TEST_F(EffectRuntimeTest, DeletingAllFreesInstancesTheSlotTableDoesNotKnow) {
  // A technique makes instance 227 + 5 directly.
  SPR_SetSpriteAnime(EffectInstance(5), 10, 10, kEffectSetFirst, 0);
  EXPECT_EQ(EffectSpriteExists(5), 1);
  EXPECT_EQ(HasEffectSprite(5), 1);
  EXPECT_EQ(EffectSprite[5].active, 0u);
  DeleteEffectSprites(-1);
  EXPECT_EQ(EffectSpriteExists(5), 0);
}

TEST_F(EffectRuntimeTest, AWaitOnAMissingAnimationEndsAtOnce) {
  // Set 3 was never loaded: the instance exists but can never reach an end.
  SetEffectSprite2(0, 100, 100, 0, 3, 0);
  ASSERT_EQ(EffectSpriteExists(0), 1);
  EXPECT_EQ(IsEffectSpriteDone(0, 1, 0), 1);
  EXPECT_EQ(EffectSprite[0].active, 0u);
  // A free slot has ended too, and the step it names is requested.
  MagicCast.step_requested = 0;
  EXPECT_EQ(IsEffectSpriteDone(9, 2, 7), 1);
  EXPECT_EQ(MagicCast.step_requested, 1u);
  EXPECT_EQ(MagicCast.requested_step, 7);
  // A playing animation has not.
  SetEffectSprite2(1, 100, 100, 0, 0, 0);
  EXPECT_EQ(IsEffectSpriteDone(1, 1, 0), 0);
  EXPECT_EQ(EffectSprite[1].active, 1u);
}

TEST_F(EffectRuntimeTest, TheTintScalesItsBaseAndStaysInAByte) {
  SetMapTint(128, 128, 200);
  SPR_SetBright2(128, 64, 128);
  CaptureScreenTint();
  struct Case {
    int32_t percent;
    uint8_t map_blue, sprite_green;
  };
  // base x percent / 100, kept within 0-255: 200 x 150 / 100 = 300 becomes 255.
  for (const Case& c : {Case{100, 200, 64}, Case{50, 100, 32}, Case{150, 255, 96}, Case{0, 0, 0}}) {
    SetScreenTintPercent(c.percent, c.percent, c.percent);
    ApplyScreenTint();
    uint8_t r = 0, g = 0, b = 0;
    GetMapTint(&r, &g, &b);
    EXPECT_EQ(b, c.map_blue) << c.percent;
    SPR_GetBright2(&r, &g, &b);
    EXPECT_EQ(g, c.sprite_green) << c.percent;
  }
  RestoreScreenTint();
  uint8_t r = 0, g = 0, b = 0;
  GetMapTint(&r, &g, &b);
  EXPECT_EQ(b, 200);
}

TEST_F(EffectRuntimeTest, ARampChangesOnItsFramesWithTheEndLeftOut) {
  CaptureScreenTint();
  SetScreenTintPercent(100, 100, 100);
  int32_t changes = 0, last = 100;
  for (uint32_t f = 0; f < 40; ++f) {
    MagicCast.frame = f;
    RampScreenTint(0, 24, 100, 100, 100, -2, 1, 0);
    int32_t r = 0, g = 0, b = 0;
    GetScreenTintPercent(&r, &g, &b);
    if (r != last) ++changes;
    last = r;
  }
  // Frames 1-23 lower red by 2 each (frame 0 sets the start itself): 100 - 2 x 23.
  EXPECT_EQ(changes, 23);
  EXPECT_EQ(last, 54);
}

}  // namespace
}  // namespace magic_testing
