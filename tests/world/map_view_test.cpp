// Map view: conversions, full and scrolled redraws of the ring, static and animated objects,
// overlay pieces, cell queries and the weather.
#include <gtest/gtest.h>

#include "core/random.h"
#include "tests/world/map_fixture.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/pac_writer.h"
#include "party/party_member.h"

namespace {

using map_test::ChipPixel;
using map_test::MapEngineTest;
using map_test::TileOf;

class MapViewTest : public MapEngineTest {
 protected:
  void SetUp() override {
    MapEngineTest::SetUp();
    map_test::MakeCurrentMap(100, 80);
    AllocMapViewBuffers();
  }
};

TEST_F(MapViewTest, ConversionsBetweenCellsAndScreen) {
  RedrawMapView(10, 20);
  int32_t cx = 0, cy = 0, x = 0, y = 0;
  ScreenToMapTile(31, 15, &cx, &cy);
  EXPECT_EQ(cx, 9);
  EXPECT_EQ(cy, 19);
  ScreenToMapTile(32 + 16 * 3 + 15, 16 + 16 * 2, &cx, &cy);
  EXPECT_EQ(cx, 13);
  EXPECT_EQ(cy, 22);
  MapTileToScreen(13, 22, &x, &y);
  EXPECT_EQ(x, 32 + 48);
  EXPECT_EQ(y, 16 + 32);
}

TEST_F(MapViewTest, FullRedrawClampsTheOriginAtTheFarEdgesOnly) {
  RedrawMapView(1000, 1000);
  EXPECT_EQ(MapView.origin_x, 64);
  EXPECT_EQ(MapView.origin_y, 52);
  EXPECT_EQ(MapView.ring_x, 0);
  EXPECT_EQ(RingMismatches(), 0);
  MapView.buffer.assign(MapView.buffer.size(), 0);
  RedrawMapView(-5, 0);
  EXPECT_EQ(MapView.origin_x, -5);
  EXPECT_EQ(RingMismatches(), 0);
  // Ring columns 0-5 show map columns -6..-1: left as they were.
  EXPECT_EQ(ViewPixel(16 * 5 + 3, 40), 0);
  EXPECT_EQ(ViewPixel(16 * 6 + 3, 40), ChipPixel(TileOf(0, 1), 3, 8));
}

TEST_F(MapViewTest, ChipsOutsideTheSheetAreNotDrawn) {
  CurrentTileMap.tiles[0] = 64;  // one past the last chip of the 8x8 sheet
  CurrentTileMap.tiles[1] = 0xFFFF;
  RedrawMapView(0, 0);
  EXPECT_EQ(ViewPixel(16 + 4, 16 + 4), 0);
  EXPECT_EQ(ViewPixel(32 + 4, 16 + 4), 0);
  EXPECT_EQ(ViewPixel(48 + 4, 16 + 4), ChipPixel(TileOf(2, 0), 4, 4));
  // A sheet narrower than one chip has no chips at all.
  MapView.buffer.assign(MapView.buffer.size(), 0);
  MapChipSheet.width = 8;
  RedrawMapView(0, 0);
  EXPECT_EQ(std::count(MapView.buffer.begin(), MapView.buffer.end(), 0),
            static_cast<ptrdiff_t>(MapView.buffer.size()));
}

TEST_F(MapViewTest, ScrollRequestStepsSixteenPixelsAndRedrawsTheExposedEdges) {
  RedrawMapView(20, 20);
  RequestMapScroll(48, -32);
  RequestMapScroll(16, 16);  // ignored while one is pending
  EXPECT_EQ(IsMapScrolling(), 1u);
  const struct {
    int32_t origin_x, origin_y;
    uint32_t dirs;
  } ticks[] = {{21, 19, 1 | 8}, {22, 18, 1 | 8}, {23, 18, 1}};
  for (const auto& t : ticks) {
    UpdateMapScroll();
    EXPECT_EQ(MapView.origin_x, t.origin_x);
    EXPECT_EQ(MapView.origin_y, t.origin_y);
    EXPECT_EQ(MapView.scroll_dirs, t.dirs);
    EXPECT_EQ(MapView.sub_x, 0);
    EXPECT_EQ(RingMismatches(), 0);
  }
  EXPECT_EQ(MapView.ring_x, 48);
  EXPECT_EQ(MapView.ring_y, 480 - 32);
  UpdateMapScroll();
  EXPECT_EQ(IsMapScrolling(), 0u);
  // A long walk left and down wraps the ring the other way.
  for (int i = 0; i < 45; ++i) {
    RequestMapScroll(-16, 16);
    UpdateMapScroll();
    UpdateMapScroll();
  }
  EXPECT_EQ(MapView.origin_x, 23 - 45);
  EXPECT_EQ(MapView.origin_y, 18 + 45);
  EXPECT_EQ(RingMismatches(), 0);
}

TEST_F(MapViewTest, RequestsRoundDownToEightPixels) {
  RequestMapScroll(-20, 13);
  EXPECT_EQ(MapView.scroll_left_x, -24);
  EXPECT_EQ(MapView.scroll_left_y, 8);
}

TEST_F(MapViewTest, StaticObjectsAreDrawnIntoTheBufferAndKeptOverScrolling) {
  map_test::ObjectSet set;
  map_test::LoadObjectSet(&set);
  CurrentTileMap.objects[static_cast<size_t>(25 * 100 + 30)] = 1;  // static, at cell (30, 25)
  RedrawMapView(20, 20);
  // Hot spot (8, 32) on the cell's corner: the piece covers view x (11*16-8).., y (6*16-32)..
  int32_t vx = (30 - 20 + 1) * 16 - 8, vy = (25 - 20 + 1) * 16 - 32;
  EXPECT_EQ(ViewPixel(vx, vy), 200);
  EXPECT_EQ(ViewPixel(vx + 31, vy + 47), 200);
  EXPECT_NE(ViewPixel(vx - 1, vy), 200);
  // Scroll until the object left the view, then back: the edge redraws put it back.
  for (int i = 0; i < 30; ++i) {
    RequestMapScroll(16, 0);
    UpdateMapScroll();
    UpdateMapScroll();
  }
  for (int i = 0; i < 30; ++i) {
    RequestMapScroll(-16, 0);
    UpdateMapScroll();
    UpdateMapScroll();
  }
  EXPECT_EQ(MapView.origin_x, 20);
  EXPECT_EQ(ViewPixel(vx, vy), 200);
  EXPECT_EQ(ViewPixel(vx + 31, vy + 47), 200);
  EXPECT_EQ(ViewPixel(vx + 32, vy + 47), ChipPixel(TileOf(31, 25), 8, 15));
}

TEST_F(MapViewTest, AnimatedObjectsTakeTheFirstSixtyFourCellsInRowOrder) {
  map_test::ObjectSet set;
  map_test::LoadObjectSet(&set);
  for (int32_t i = 0; i < 70; ++i) CurrentTileMap.objects[static_cast<size_t>(i * 3)] = 2;
  RedrawMapView(0, 0);
  int used = 0;
  for (const MapAnimSlotRecord& s : MapAnimSlot) used += s.used ? 1 : 0;
  EXPECT_EQ(used, 64);
  EXPECT_EQ(MapAnimSlot[63].cell_x, (63 * 3) % 100);
  EXPECT_EQ(MapAnimSlot[63].cell_y, (63 * 3) / 100);
  EXPECT_EQ(MapAnimSlot[0].anime, 1);
  int32_t x = 0, y = 0, anime = 0;
  SPR_GetSpriteAnimePos(kMapAnimInstanceFirst + 1, &x, &y, &anime);
  EXPECT_EQ(x, 32 + 3 * 16);
  EXPECT_EQ(y, 16);
  // Scrolling moves the sprites against the view.
  ScrollMapView(8, -8);
  SPR_GetSpriteAnimePos(kMapAnimInstanceFirst + 1, &x, &y, &anime);
  EXPECT_EQ(x, 32 + 3 * 16 - 8);
  EXPECT_EQ(y, 16 + 8);
  EXPECT_EQ(MapView.sub_x, 8);
  EXPECT_EQ(MapView.sub_y, -8);
  ReleaseMapAnimSlots();
  EXPECT_EQ(SprAnime[kMapAnimInstanceFirst].Used, 0);
}

TEST_F(MapViewTest, OverlayPiecesCoverTheSpriteBehindAStaticObject) {
  map_test::ObjectSet set;
  map_test::LoadObjectSet(&set);
  CurrentTileMap.objects[static_cast<size_t>(12 * 100 + 10)] = 1;  // tree at cell (10, 12)
  RedrawMapView(0, 0);
  ApplyMapTint();
  // A 16x16 character at cell (10, 10): its box is x 192..208, y 176..192; the tree's piece
  // spans x 184..216, y 176..224.
  GraphicCell& c = GraphicTable[100];
  c.Width = 16;
  c.Height = 16;
  c.Pixels = set.picture.data();
  c.PictureWidth = 64;
  c.PictureHeight = 64;
  SPR_SetSprite(5, 32 + 160, 16 + 160, 100, 1);
  uint32_t n = AddForegroundOverlay(5, 0, 10, 10, 0, 0);
  ASSERT_EQ(n, 1u);
  GraphicCell piece;
  SPR_GetGraphic(&piece, kOverlayCellFirst);
  EXPECT_EQ(piece.Width, 16);
  EXPECT_EQ(piece.Height, 16);
  EXPECT_EQ(piece.HotX, 0);   // 8 cut at the left
  EXPECT_EQ(piece.HotY, 32);  // nothing cut at the top
  EXPECT_EQ(piece.SourceX, 8);
  EXPECT_EQ(piece.Palette, MapChipPalette.data());
  SpriteRecord s;
  SPR_GetSpriteRecord(kOverlaySpriteFirst, &s);
  EXPECT_EQ(s.Used, 1);
  EXPECT_EQ(s.X, 32 + 160);
  EXPECT_EQ(s.Y, 16 + 192);
  EXPECT_EQ(s.Layer, kOverlayLayer);
  // A character standing clear of the tree gets nothing; the scaled box reaches further.
  SPR_SetSprite(6, 32 + 160, 16 + 100, 100, 1);
  // Its box ends at y 128 + py; the tree's piece starts at y 176.
  EXPECT_EQ(AddForegroundOverlay(6, n, 10, 6, 0, 8), n);
  EXPECT_EQ(AddForegroundOverlay(6, n, 10, 6, 0, 48), n);
  EXPECT_EQ(AddForegroundOverlayScaled(6, n, 10, 6, 0, 48), n + 1);
  EXPECT_EQ(AddForegroundOverlay(7, n, 10, 10, 0, 0), n);  // a free sprite adds nothing
  OverlayCount = n + 1;
  FreeOverlaySprites();
  EXPECT_EQ(OverlayCount, 0u);
  EXPECT_EQ(Sprite[kOverlaySpriteFirst].Used, 0);
}

TEST_F(MapViewTest, OverlayPassVisitsChestsInsideTheMargin) {
  map_test::ObjectSet set;
  map_test::LoadObjectSet(&set);
  CurrentTileMap.objects[static_cast<size_t>(12 * 100 + 10)] = 1;
  RedrawMapView(0, 0);
  GraphicCell& c = GraphicTable[100];
  c.Width = 16;
  c.Height = 16;
  TreasureChest[3] = TreasureChestRecord{1, 10, 10, 0, 0};
  SPR_SetSprite(16 * (kChestInstanceFirst + 3), 32 + 160, 16 + 160, 100, 1);
  UpdateForegroundOverlays();
  EXPECT_EQ(OverlayCount, 1u);
  TreasureChest[3].state = 0;
  UpdateForegroundOverlays();
  EXPECT_EQ(OverlayCount, 0u);
  EXPECT_EQ(Sprite[kOverlaySpriteFirst].Used, 0);
}

TEST_F(MapViewTest, AttributeAndFlagQueries) {
  const struct {
    uint8_t attr;
    uint8_t obstacle;
  } cases[] = {{64, 0}, {65, 65}, {3, 0}, {128, 0}, {8, 0}, {1, 1}, {16, 16}, {0, 0}};
  for (const auto& c : cases) {
    CurrentTileMap.attrs[static_cast<size_t>(7 * 100 + 4)] = c.attr;
    EXPECT_EQ(GetMapAttr(4, 7), c.attr);
    EXPECT_EQ(GetMapObstacleAttr(4, 7), c.obstacle) << int(c.attr);
  }
  CurrentTileMap.attrs[static_cast<size_t>(7 * 100 + 4)] = 0x30;
  EXPECT_TRUE(TestMapAttrAll(0x10, 4, 7));
  EXPECT_FALSE(TestMapAttrAll(0x11, 4, 7));
  EXPECT_TRUE(TestMapAttrAny(0x11, 4, 7));
  EXPECT_FALSE(TestMapAttrAny(0x0F, 4, 7));
  CurrentTileMap.flags[static_cast<size_t>(2 * 100 + 99)] = 1024 | 1;
  EXPECT_EQ(GetMapFlags(99, 2), 1025);
  EXPECT_TRUE(TestMapFlagsAny(2048 | 1024, 99, 2));
  EXPECT_FALSE(TestMapFlagsAll(2048 | 1024, 99, 2));
  // Cells outside the map read as nothing rather than a neighbouring row.
  EXPECT_EQ(GetMapFlags(100, 1), 0);
  EXPECT_EQ(GetMapAttr(-1, 0), 0);
  EXPECT_EQ(GetMapAttr(0, 80), 0);
}

TEST_F(MapViewTest, FindMapObjectAtUsesTheBodyBox) {
  TreasureChest[0] = TreasureChestRecord{0, 10, 6, 0, 0};  // free: never found
  TreasureChest[4] = TreasureChestRecord{2, 9, 8, 0, 0};
  FloorSwitch[2] = FloorSwitchRecord{1, 30, 30};
  const struct {
    int32_t kind, x, y, found;
  } cases[] = {{0, 10, 6, 5}, {0, 7, 4, 5}, {0, 6, 8, 0}, {0, 11, 8, 0}, {0, 9, 9, 0},
               {0, 9, 3, 0},  {1, 28, 26, 3}, {1, 31, 30, 3}, {1, 9, 8, 0}, {2, 9, 8, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(FindMapObjectAt(c.kind, c.x, c.y), c.found) << c.kind << " " << c.x << "," << c.y;
}

TEST_F(MapViewTest, WeatherSpawnsMovesAndRestarts) {
  GameSrand(11);
  StartWeather(2);
  EXPECT_EQ(WeatherState.active, 1u);
  for (int i = 0; i < 5; ++i) UpdateWeather();
  EXPECT_EQ(WeatherState.count, 5);  // one snow flake a tick
  for (const WeatherParticle& p : WeatherState.particles)
    if (p.used) {
      EXPECT_EQ(p.kind, 2u);
      EXPECT_GE(p.dy, 3);
      EXPECT_LE(p.dy, 5);
    }
  StartWeather(1);
  EXPECT_EQ(WeatherState.count, 0);
  for (const WeatherParticle& p : WeatherState.particles) EXPECT_EQ(p.used, 0u);
  UpdateWeather();
  EXPECT_EQ(WeatherState.count, 2);  // two rain drops a tick
  // A drop falls 48 pixels a tick for ten ticks, then splashes and is gone after age 18.
  const WeatherParticle first = WeatherState.particles[0];
  for (int i = 0; i < 10; ++i) UpdateWeather();
  EXPECT_EQ(WeatherState.particles[0].y, first.y + 48 * 10);
  for (int i = 0; i < 8; ++i) UpdateWeather();
  EXPECT_EQ(WeatherState.particles[0].age, 18);
  UpdateWeather();
  EXPECT_NE(WeatherState.particles[0].y, first.y + 48 * 10);  // freed and spawned anew
  StartWeather(0);
  EXPECT_EQ(WeatherState.active, 0u);
  EXPECT_EQ(WeatherState.count, 0);
}

TEST_F(MapViewTest, WeatherDriftCycle) {
  StartWeather(0);
  std::vector<int32_t> drift;
  for (int i = 0; i < 518; ++i) {
    UpdateWeather();
    drift.push_back(WeatherState.drift);
  }
  EXPECT_EQ(WeatherState.frame, 0);
  EXPECT_EQ(drift[255], 0);     // frame 256
  EXPECT_EQ(drift[256], 1);     // frame 257
  EXPECT_EQ(drift[261], 5);     // frame 262
  EXPECT_EQ(drift[511], 5);     // frame 512
  EXPECT_EQ(drift[516], 0);     // frame 517
  EXPECT_EQ(drift[517], 0);
}

TEST_F(MapViewTest, SnowDrawsSheetPiecesAndRainDrawsLines) {
  // A 128x64 sheet: the snow piece at (0, 0) is colour 0x1234 in its 4x4 corner.
  WeatherState.sheet_width = 128;
  WeatherState.sheet_height = 64;
  WeatherState.sheet.assign(128 * 64, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) WeatherState.sheet[static_cast<size_t>(y * 128 + x)] = 0x1234;
  WeatherState.active = 1;
  WeatherState.kind = 2;
  WeatherState.count = 2;
  WeatherState.particles[0] = WeatherParticle{1, 2, 100, 50, 2, 3, 0};
  WeatherState.particles[1] = WeatherParticle{1, 1, 300, 10, 0, 48, 0};
  auto surface = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  DrawWeather(surface.get());
  auto at = [&](int x, int y) { return surface->pixels[static_cast<size_t>(y * 640 + x)]; };
  EXPECT_EQ(at(100, 50), 0x1234);
  EXPECT_EQ(at(103, 53), 0x1234);
  EXPECT_EQ(at(104, 53), 0);
  const uint16_t rain = static_cast<uint16_t>((20 << 11) | (40 << 5) | 20);
  // The line runs from its far end toward (x, y), which the line drawer leaves out.
  EXPECT_EQ(at(300, 10), 0);
  EXPECT_EQ(at(300, 11), rain);
  EXPECT_EQ(at(300, 130), rain);
  EXPECT_EQ(at(300, 131), 0);
}

TEST_F(MapViewTest, WeatherSheetIsLoadedWithIndexZeroTransparent) {
  // An 8x4 picture: index 0 (a bright colour in its palette) on the left, index 1 on the right.
  std::vector<uint8_t> pixels(8 * 4, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 4; x < 8; ++x) pixels[static_cast<size_t>(y * 8 + x)] = 1;
  std::vector<BmpRgb> palette(256);
  palette[0] = {255, 255, 255};
  palette[1] = {0, 0, 255};
  ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac",
                              {{"grp005.bmp", BuildBmp8(8, 4, pixels, palette)}}));
  StartWeather(3);
  ASSERT_EQ(WeatherState.sheet_width, 8);
  ASSERT_EQ(WeatherState.sheet_height, 4);
  EXPECT_EQ(WeatherState.sheet[0], 0);
  EXPECT_EQ(WeatherState.sheet[5], MakeColour16(0, 0, 255));
  EXPECT_EQ(WeatherState.kind, 3u);
  // Stopping keeps the sheet; the engine's release frees it.
  StartWeather(0);
  EXPECT_EQ(WeatherState.sheet_width, 8);
  StopWeather();
  EXPECT_TRUE(WeatherState.sheet.empty());
}

TEST_F(MapViewTest, FiredSwitchAlsoCoversThePartyStandingOnIt) {
  map_test::ObjectSet set;
  map_test::LoadObjectSet(&set);
  CurrentTileMap.objects[static_cast<size_t>(12 * 100 + 10)] = 1;
  RedrawMapView(0, 0);
  GraphicCell& c = GraphicTable[100];
  c.Width = 16;
  c.Height = 16;
  FloorSwitch[1] = FloorSwitchRecord{2, 10, 14};  // overlays at (10, 10)
  FieldParty[0].used = 1;
  FieldParty[2].used = 1;
  SPR_SetSprite(16 * (kSwitchInstanceFirst + 1), 32 + 160, 16 + 160, 100, 1);
  SPR_SetSprite(16 * 451, 32 + 160, 16 + 160, 100, 1);
  SPR_SetSprite(16 * 452, 32 + 160, 16 + 160, 100, 1);  // slot 1 is not in the party
  SPR_SetSprite(16 * 453, 32 + 160, 16 + 160, 100, 1);
  UpdateForegroundOverlays();
  EXPECT_EQ(OverlayCount, 3u);
  FloorSwitch[1].state = 1;
  UpdateForegroundOverlays();
  EXPECT_EQ(OverlayCount, 1u);
  FieldParty.fill(FieldPartyEntry{});
}

}  // namespace
