// Where a figure is drawn on the field: a unit at (x, y) (8-pixel units) has its sprite point at
// field pixel (8x + 16, 8y + 16), which the view shows at screen (8x - 8 camX - remX + 32,
// 8y - 8 camY - remY + 16); its body box, 8 x 4 units for the leader, is centred there, so
// that is where the figure's feet must stand. The demo's hero at the field start, standing
// still: her picture is found by hiding her for a few frames and comparing the two frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "party/party_member.h"
#include "party/roster.h"
#include "platform/headless.h"
#include "platform/png_file.h"
#include "platform/video.h"
#include "shell/program.h"
#include "tests/support/demo_run.h"
#include "tests/support/harness.h"
#include "world/field_objects.h"

namespace {

constexpr uint32_t kLookMs = 2000;  // the hero has stood still since the start

uint32_t Pixel(const platform::RgbImage& p, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 3;
  return (uint32_t{p.rgb[i]} << 16) | (uint32_t{p.rgb[i + 1]} << 8) | p.rgb[i + 2];
}

using FigureOnCellTest = testing_support::DemoRunTest;

TEST_F(FigureOnCellTest, TheHerosFeetStandOnHerSpritePoint) {
  platform::RgbImage with, without;
  int32_t x = -1, y = -1;
  FieldCameraRecord camera;
  platform::ScheduleShot(kLookMs, [&] {
    with = platform::SurfaceToRgb(platform::LastPresentedFrame());
    const PartyMemberRecord& hero = PartyMember[FieldParty[0].member];
    x = hero.x;
    y = hero.y;
    camera = FieldCamera;
    PartyMember[FieldParty[0].member].used = 0;  // not shown: the field hides her sprite
  });
  platform::ScheduleShot(kLookMs + 100, [&] {
    without = platform::SurfaceToRgb(platform::LastPresentedFrame());
    PartyMember[FieldParty[0].member].used = 1;
  });
  platform::ScheduleCloseAt(kLookMs + 200);
  RequestDebugStart(testing_support::DemoFieldStart(data_));
  EXPECT_EQ(GameMain(), 0);
  ASSERT_EQ(with.width, 640);
  ASSERT_EQ(without.width, 640);

  // The field start puts her on the village road at (60, 50), the camera 36 and 30 units
  // short of her (she walks at the centre of the view): her point is screen (320, 256).
  EXPECT_EQ(x, 60);
  EXPECT_EQ(y, 50);
  const int ax = 8 * x - 8 * camera.camX - camera.remX + 32;
  const int ay = 8 * y - 8 * camera.camY - camera.remY + 16;
  EXPECT_EQ(ax, 320);
  EXPECT_EQ(ay, 256);
  EXPECT_TRUE(testing_support::MatchesGoldenPicture(with, "figure_on_cell/village_start"));

  // Her picture: what changed when she was hidden, near her point. A picture pixel is one
  // that changed; a solid run three picture pixels side by side (the dithered shadow the art
  // draws under her has gaps every other pixel).
  const auto changed = [&](int px, int py) { return Pixel(with, px, py) != Pixel(without, px, py); };
  const auto solid = [&](int px, int py) {
    return changed(px - 1, py) && changed(px, py) && changed(px + 1, py);
  };
  int lowest = -1;
  for (int py = ay - 110; py <= ay + 30; ++py)
    for (int px = ax - 30; px <= ax + 30; ++px)
      if (solid(px, py)) lowest = py;
  // She faces down: the art's frame DS-W2-01 (56 x 97), whose foot point the package gives as
  // (37, 69) ("ds-w2- 72 43 37 69" in Dink.ini), between her boots. The frame's lowest run of
  // three is its row 73, columns 33-35 (the left boot's tip, two rows of boot below the foot
  // point's row 71-72 and the tip): on the screen row ay + 73 - 69, columns ax + 33 - 37 to
  // ax + 35 - 37, centred on ax - 3.
  EXPECT_EQ(lowest, ay + 4);
  for (int px = ax - 30; px <= ax + 30; ++px)
    EXPECT_EQ(solid(px, ay + 4), px == ax - 3) << px;
  // Her frame's row 72 holds the boot's run at columns 32-36: run centres ax - 4 to ax - 2.
  for (int px = ax - 8; px <= ax; ++px)
    EXPECT_EQ(solid(px, ay + 3), px >= ax - 4 && px <= ax - 2) << px;
  // Her body stands above her point: at her point's column, 40 px up, she is there.
  EXPECT_TRUE(solid(ax, ay - 40));
}

}  // namespace
