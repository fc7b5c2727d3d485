// Whole dungeon pictures on the headless backend: a floor with the party standing on it, and the
// same floor halfway through the fade before a floor change.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/sprite_anime_file.h"
#include "engine/sprite_draw.h"
#include "modes/dungeon_mode.h"
#include "platform/video.h"
#include "tests/dungeon/dungeon_mode_fixture.h"
#include "tests/world/map_fixture.h"
#include "tools/lib/msaf_writer.h"

namespace {

using dungeon_testing::DungeonTest;

// A member's picture: one 16 x 32 piece with its hot spot at its foot (8, 28), for every
// animation the member can show, in one flat colour index per member.
constexpr int32_t kPieceW = 16, kPieceH = 32, kHotX = 8, kHotY = 28;

class DungeonFrameTest : public DungeonTest {
 protected:
  void SetUp() override {
    DungeonTest::SetUp();
    map_test::BuildChipSheet();
    map_test::MakeCurrentMap(64, 56);
    for (int32_t slot = 0; slot < 3; ++slot) LoadMemberSet(slot);
    CentreViewOn(PlaceMember(0, 0, 20, 17));
    PlaceMember(1, 1, 20, 13);
    PlaceMember(2, 2, 24, 13);
    OpenMapView(MapView.origin_x, MapView.origin_y);
    for (int32_t slot = 0; slot < 3; ++slot) SPR_SetSpriteAnime(slot, 0, 0, 2 * slot, 0);
    surface_ = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
    DungeonWorkSurface = surface_.get();
    SPR_SetTargetSurface(surface_.get());
    SetDungeonSubMode(kSubModePlay);
  }
  void TearDown() override {
    DungeonWorkSurface = nullptr;
    SPR_SetTargetSurface(nullptr);
    DungeonTest::TearDown();
  }
  // Data slot 2 x slot: 24 animations (idle, walk, battle by facing) of one piece, pixel index
  // 240 + slot throughout.
  void LoadMemberSet(int32_t slot) {
    MsafFile f;
    f.pictures = {"member.bmp"};
    MsafCell piece;
    piece.hot_x = kHotX;
    piece.hot_y = kHotY;
    piece.width = kPieceW;
    piece.height = kPieceH;
    f.patterns = {{piece}};
    for (int a = 0; a < 24; ++a) f.animations.push_back({MsafShow(0, 8), MsafShow(0, 8)});
    const std::vector<uint8_t> bytes = BuildMsaf(f);
    const int32_t first_cell = 16 * slot;
    ASSERT_NE(LoadAnimeImage(bytes, "grpdata.pac", 2 * slot, first_cell, 0), 0);
    pictures_[static_cast<size_t>(slot)].assign(kPieceW * kPieceH, static_cast<uint8_t>(240 + slot));
    GraphicCell& g = GraphicTable[static_cast<size_t>(first_cell)];
    g.Pixels = pictures_[static_cast<size_t>(slot)].data();
    g.Palette = MapChipSheet.palette.data();
    g.PictureWidth = kPieceW;
    g.PictureHeight = kPieceH;
  }
  // One dungeon tick's updates and its picture, as the play sub-mode composes it.
  void Compose() {
    UpdateDungeonFrame();
    ComposeDungeonScene();
  }
  uint16_t At(int32_t x, int32_t y) const {
    return surface_->pixels[static_cast<size_t>(y * 640 + x)];
  }
  // The untinted screen colour of map cell (cx, cy)'s pixel (px, py).
  static uint16_t MapColour(int32_t cx, int32_t cy, int32_t px, int32_t py) {
    return MapChipSheet.palette[map_test::ChipPixel(map_test::TileOf(cx, cy), px, py)];
  }
  std::array<std::vector<uint8_t>, 3> pictures_;
  std::unique_ptr<platform::Surface> surface_;
};

TEST_F(DungeonFrameTest, AFloorWithThePartyStandingOnItsBlocks) {
  Compose();
  // The leader's foot is at its screen point: cell (20, 17) with the view at (2, 3) is
  // (18 x 16 + 32, 14 x 16 + 16) = (320, 240); the piece covers (312, 212)-(327, 243).
  const uint16_t leader = MapChipSheet.palette[240];
  EXPECT_EQ(At(312, 212), leader);
  EXPECT_EQ(At(327, 243), leader);
  EXPECT_EQ(At(311, 230), MapColour(2 + (311 - 32) / 16, 3 + (230 - 16) / 16, (311 - 32) % 16,
                                    (230 - 16) % 16));
  EXPECT_EQ(At(328, 230), MapColour(20, 16, 8, 6));
  // Follower 2 at cell (24, 13): foot at (384, 176), piece from (376, 148).
  EXPECT_EQ(At(376, 148), MapChipSheet.palette[242]);
  // The map outside the view window is not drawn; inside it every cell shows its chip.
  EXPECT_EQ(At(32, 16), MapColour(2, 3, 0, 0));
  EXPECT_EQ(At(607, 463), MapColour(2 + 35, 3 + 27, 15, 15));
  EXPECT_EQ(At(31, 100), 0);
  EXPECT_TRUE(testing_support::MatchesGolden(*surface_, "dungeon_floor_party"));
}

TEST_F(DungeonFrameTest, AFloorHalfwayThroughTheFadeBeforeAFloorChange) {
  Compose();
  CaptureScreenTint();
  SetStairsTaken(kStairsDown);
  SetDungeonPhase(kPhaseFadeOut);
  for (int tick = 0; tick < 6; ++tick) RunDungeonPhase();  // 100 - 6 x 8 = 52 percent
  int32_t r = 0, g = 0, b = 0;
  GetScreenTintPercent(&r, &g, &b);
  ASSERT_EQ(r, 52);
  ComposeDungeonScene();
  // Every map and sprite pixel is darker than untinted, none is black yet.
  const auto darker = [](uint16_t tinted, uint16_t plain) {
    return (tinted >> 11) <= (plain >> 11) && ((tinted >> 5) & 63) <= ((plain >> 5) & 63) &&
           (tinted & 31) <= (plain & 31) && tinted != plain;
  };
  EXPECT_TRUE(darker(At(32, 16), MapColour(2, 3, 0, 0)));
  EXPECT_TRUE(darker(At(320, 230), MapChipSheet.palette[240]));
  EXPECT_NE(At(320, 230), 0);
  EXPECT_EQ(GetDungeonPhase(), kPhaseFadeOut);
  EXPECT_TRUE(testing_support::MatchesGolden(*surface_, "dungeon_floor_fade_midway"));
}

}  // namespace
