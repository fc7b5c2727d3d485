// Map composer: the view buffer through the tinted palette into the view window, the border
// strips of a smaller window, the background of a field map used for a battle, the tint and
// the engine's view opening and hand-back.
#include <gtest/gtest.h>

#include <string>

#include "core/game_state.h"
#include "dungeon/dungeon_state.h"
#include "engine/image_buf.h"
#include "engine/raster_indexed.h"
#include "magic/effect_runtime.h"
#include "shell/frame_state.h"
#include "tests/world/map_fixture.h"
#include "world/field_map_loader.h"
#include "world/map_composer.h"
#include "world/map_file.h"
#include "world/map_view.h"

namespace {

using map_test::MapEngineTest;

class MapComposerTest : public MapEngineTest {
 protected:
  void SetUp() override {
    MapEngineTest::SetUp();
    map_test::MakeCurrentMap(60, 40);
    AllocMapViewBuffers();
    // Every buffer byte names its position, so each copied pixel shows where it came from.
    for (int32_t y = 0; y < 480; ++y)
      for (int32_t x = 0; x < 608; ++x)
        MapView.buffer[static_cast<size_t>(y * 608 + x)] = Byte(x, y);
    ApplyMapTint();
    surface_ = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
    std::fill(surface_->pixels.begin(), surface_->pixels.end(), kUntouched);
  }
  static uint8_t Byte(int32_t x, int32_t y) { return static_cast<uint8_t>((x * 3 + y * 7) & 0xFF); }
  uint16_t At(int x, int y) const { return surface_->pixels[static_cast<size_t>(y * 640 + x)]; }
  // How many window pixels differ from the buffer pixel they should show.
  int Mismatches(int32_t bw, int32_t bh) const {
    int bad = 0;
    const int32_t vw = MapView.view_width, vh = MapView.view_height;
    for (int32_t y = 0; y < vh; ++y)
      for (int32_t x = 0; x < vw; ++x) {
        int32_t sx = (MapView.ring_x + bw + 16 + x) % 608, sy = (MapView.ring_y + bh + 16 + y) % 480;
        if (At(32 + bw + x, 16 + bh + y) != MapTintedPalette[Byte(sx, sy)]) ++bad;
      }
    return bad;
  }
  static constexpr uint16_t kUntouched = 0x0821;
  std::unique_ptr<platform::Surface> surface_;
};

TEST_F(MapComposerTest, DefaultWindowCopiesTheRingInsideTheMargin) {
  const struct {
    int32_t ring_x, ring_y;
  } rings[] = {{0, 0}, {32, 0}, {600, 0}, {0, 470}, {333, 121}};
  for (const auto& r : rings) {
    MapView.ring_x = r.ring_x;
    MapView.ring_y = r.ring_y;
    ComposeMapView(surface_.get());
    EXPECT_EQ(Mismatches(0, 0), 0) << r.ring_x << "," << r.ring_y;
  }
  EXPECT_EQ(At(31, 16), kUntouched);
  EXPECT_EQ(At(608, 16), kUntouched);
  EXPECT_EQ(At(32, 15), kUntouched);
  EXPECT_EQ(At(32, 464), kUntouched);
  MapView.ring_x = 0;
  MapView.ring_y = 0;
  ComposeMapView(surface_.get());
  EXPECT_EQ(At(32, 16), MapChipPalette[Byte(16, 16)]);
  EXPECT_EQ(At(607, 463), MapChipPalette[Byte(591, 463)]);
}

TEST_F(MapComposerTest, TheKeptViewShowsTheBufferThroughThePaletteAfterEveryChange) {
  // The kept picture against the view composed through the palette on every frame, on a
  // surface filled alike; a static object stands in every fifth cell, so the edges redrawn by
  // a scroll bring new chips and objects.
  map_test::ObjectSet objects;
  map_test::LoadObjectSet(&objects);
  for (size_t i = 0; i < CurrentTileMap.objects.size(); i += 5) CurrentTileMap.objects[i] = 1;
  auto kept = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  std::fill(kept->pixels.begin(), kept->pixels.end(), kUntouched);
  const auto expect_same = [&](const std::string& after) {
    ComposeMapView(surface_.get());
    ComposeKeptMapView(kept.get());
    int differ = 0;
    for (size_t i = 0; i < kept->pixels.size(); ++i) differ += kept->pixels[i] != surface_->pixels[i];
    EXPECT_EQ(differ, 0) << after;
  };
  RedrawMapView(0, 0);
  expect_same("the first frame");
  expect_same("a frame with nothing changed");
  const struct {
    int32_t dx, dy;
  } walks[] = {{16, 0}, {0, 16}, {16, 16}, {-16, 0}, {0, -16}, {-16, -16}, {16, -16}};
  for (const auto& w : walks)
    for (int step = 0; step < 3; ++step) {
      RequestMapScroll(w.dx, w.dy);
      UpdateMapScroll();
      UpdateMapScroll();  // the request done
      expect_same("a scroll by (" + std::to_string(w.dx) + ", " + std::to_string(w.dy) + ")");
    }
  SetMapTintRaw(64, 128, 255);
  ApplyMapTint();
  expect_same("the tint changed");
  expect_same("the tint kept");
  // One colour of the sheet's palette replaced, as a colour cycle turns it.
  MapChipSheet.palette[map_test::ChipPixel(map_test::TileOf(3, 3), 0, 0)] = 0xF800;
  ApplyMapTint();
  expect_same("one palette entry changed");
  expect_same("the palette kept");
  RedrawMapView(20, 10);
  expect_same("a redraw elsewhere on the map");
  SetMapViewSize(560, 432);
  expect_same("a narrower window");
  ClearMapViewBuffer();
  expect_same("the buffer cleared");
  MapView.ring_x = 48;
  expect_same("the ring moved");
}

TEST_F(MapComposerTest, NarrowWindowIsCentredBetweenBlackStrips) {
  SetMapViewSize(563, 450);
  EXPECT_EQ(MapView.view_width, 560);
  EXPECT_EQ(MapView.view_height, 448);
  ComposeMapView(surface_.get());
  EXPECT_EQ(Mismatches(8, 0), 0);
  for (int y : {16, 200, 463}) {
    EXPECT_EQ(At(32, y), 0);
    EXPECT_EQ(At(39, y), 0);
    EXPECT_EQ(At(600, y), 0);
    EXPECT_EQ(At(607, y), 0);
  }
  EXPECT_EQ(At(608, 100), kUntouched);
}

TEST_F(MapComposerTest, TintAdjustsOnlyTheComposerPalette) {
  ApplyMapTint();
  for (int i = 0; i < 256; ++i) EXPECT_EQ(MapTintedPalette[static_cast<size_t>(i)], MapChipPalette[static_cast<size_t>(i)]);
  SetMapTintRaw(64, 128, 255);
  uint8_t r = 0, g = 0, b = 0;
  GetMapTint(&r, &g, &b);
  EXPECT_EQ(r, 64);
  EXPECT_EQ(b, 255);
  ApplyMapTint();
  std::array<uint16_t, 256> expected{};
  AdjustPaletteRGB(expected.data(), MapChipSheet.palette.data(), 64, 128, 255);
  EXPECT_EQ(MapTintedPalette, expected);
  EXPECT_EQ(MapChipPalette[200], MapChipSheet.palette[200]);
  ComposeMapView(surface_.get());
  EXPECT_EQ(Mismatches(0, 0), 0);
}

TEST_F(MapComposerTest, SetMapTintInFieldModeSetsTheFieldTint) {
  FieldTint = FieldTintRecord{};
  SetGameState(kStateField);
  SetMapTint(10, 20, 30);
  EXPECT_EQ(MapTint.r, 128);
  EXPECT_EQ(FieldTint.red, 10);
  EXPECT_EQ(FieldTint.blue, 30);
  SetGameState(kStateDungeon);
  SetMapTint(40, 50, 60);
  EXPECT_EQ(MapTint.g, 50);
  EXPECT_EQ(FieldTint.green, 20);
  SetGameState(kStateStartUp);
  FieldTint = FieldTintRecord{};
}

TEST_F(MapComposerTest, BackgroundShowsThroughEmptyCellsAndTheBackgroundChip) {
  MapType = 3;
  MapBackChip = 9;
  MapBackPicture.width = 700;
  MapBackPicture.height = 480;
  MapBackPicture.pixels.assign(700 * 480, 77);
  MapBackPicture.palette.assign(256, 0);
  MapBackPicture.palette[77] = 0xF81F;
  // Cell (5, 5) empty, cell (6, 5) the background chip, whose ring pixels are 0 on the left
  // half (showing the background) and chip colours on the right half.
  CurrentTileMap.tiles[static_cast<size_t>(5 * 60 + 5)] = 0;
  CurrentTileMap.tiles[static_cast<size_t>(5 * 60 + 6)] = 9;
  RedrawMapView(0, 0);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 8; ++x)
      MapView.buffer[static_cast<size_t>((16 * 6 + y) * 608 + 16 * 7 + x)] = 0;
  ApplyMapTint();
  ComposeMapView(surface_.get());
  // Ring cell (6, 6) sits at screen (16 * 7, 16 * 6) = (112, 96).
  EXPECT_EQ(At(112 + 3, 96 + 3), 0xF81F);
  EXPECT_EQ(At(128 + 3, 96 + 3), 0xF81F);  // the chip's transparent half
  EXPECT_EQ(At(128 + 12, 96 + 3), MapTintedPalette[MapView.buffer[static_cast<size_t>((96 + 3) * 608 + 112 + 12)]]);
  EXPECT_EQ(At(144 + 3, 96 + 3), MapTintedPalette[MapView.buffer[static_cast<size_t>((96 + 3) * 608 + 128 + 3)]]);
  // The same map as type 1 shows no background.
  MapType = 1;
  ComposeMapView(surface_.get());
  EXPECT_NE(At(128 + 3, 96 + 3), 0xF81F);
}

TEST_F(MapComposerTest, OpenMapViewSetsUpTheViewAndTheTints) {
  // The screen tint's base from before: (100, 110, 120).
  SetMapTintRaw(100, 110, 120);
  SPR_SetBright2(100, 110, 120);
  CaptureScreenTint();
  FieldTint = FieldTintRecord{};
  FieldTint.red = 64;
  FieldTint.green = 96;
  FieldTint.blue = 128;
  MapView.buffer.clear();
  // In a battle on the field map the field tint becomes the map tint and the new base.
  SetFieldBattle(1);
  OpenMapView(10, 10);
  EXPECT_EQ(MapView.buffer.size(), 608u * 480u);
  EXPECT_EQ(MapBlockGrid.size(), 60u * 40u / 16u);
  EXPECT_EQ(MapView.origin_x, 10);
  EXPECT_EQ(IsMapScrolling(), 0u);
  EXPECT_EQ(RingMismatches(), 0);
  EXPECT_EQ(MapTint.r, 64);
  EXPECT_EQ(MapTint.g, 96);
  EXPECT_EQ(SpriteBright.Red, 64);
  SetScreenTintPercent(50, 50, 50);
  ApplyScreenTint();
  EXPECT_EQ(MapTint.r, 32);
  EXPECT_EQ(SpriteBright.Green, 48);
  // Otherwise the base held until now is applied at 100 percent, captured and applied again.
  SetFieldBattle(0);
  SetMapTintRaw(100, 110, 120);
  SPR_SetBright2(100, 110, 120);
  CaptureScreenTint();
  OpenMapView(10, 10);
  EXPECT_EQ(MapTint.r, 100);
  EXPECT_EQ(MapTint.b, 120);
  EXPECT_EQ(SpriteBright.Green, 110);
  FieldTint = FieldTintRecord{};
}

TEST_F(MapComposerTest, ExportHandsThePicturesBack) {
  MapType = 3;
  MapBackMode = 2;
  MapBackChip = 5;
  MapBackPicture.width = 4;
  MapBackPicture.height = 4;
  MapBackPicture.pixels.assign(16, 1);
  ImageBuf sheet, objects, back;
  int32_t has_back = 0;
  uint16_t mode = 0, chip = 0;
  ExportMapState(&sheet, &objects, &back, &has_back, &mode, &chip);
  EXPECT_EQ(sheet.width, 128);
  EXPECT_EQ(sheet.pixels.size(), 128u * 128u);
  EXPECT_EQ(back.pixels.size(), 16u);
  EXPECT_EQ(has_back, 1);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(chip, 5);
  EXPECT_TRUE(MapChipSheet.pixels.empty());
  EXPECT_TRUE(MapBackPicture.pixels.empty());
  MapType = 1;
  ExportMapState(&sheet, &objects, &back, &has_back, &mode, &chip);
  EXPECT_EQ(has_back, 0);
}

TEST_F(MapComposerTest, ChestAndSwitchSpritesFollowTheView) {
  MapView.origin_x = 4;
  MapView.origin_y = 2;
  MapView.sub_x = 8;
  SPR_SetSpriteAnime(kChestInstanceFirst + 1, 0, 0, 0, 0);
  SPR_SetSpriteAnime(kSwitchInstanceFirst + 2, 0, 0, 0, 0);
  TreasureChest[1] = TreasureChestRecord{2, 10, 12, 3, 5};
  FloorSwitch[2] = FloorSwitchRecord{1, 6, 9};
  UpdateMapObjectSprites();
  int32_t x = 0, y = 0, z = 0, anime = 0;
  SPR_GetSpriteAnimePos2(kChestInstanceFirst + 1, &x, &y, &z, &anime);
  EXPECT_EQ(x, (10 - 4) * 16 + 3 - 8 + 32);
  EXPECT_EQ(y, (12 - 2) * 16 + 5);
  SPR_GetSpriteAnimePos2(kSwitchInstanceFirst + 2, &x, &y, &z, &anime);
  EXPECT_EQ(x, (6 - 4) * 16 - 8 + 32);
  EXPECT_EQ(y, (9 - 2) * 16 - 48);
}

TEST_F(MapComposerTest, FreeMapEngineReleasesEverything) {
  StartWeather(1);
  UpdateWeather();
  TreasureChest[0].state = 1;
  FreeMapEngine();
  EXPECT_TRUE(MapView.buffer.empty());
  EXPECT_TRUE(CurrentTileMap.tiles.empty());
  EXPECT_TRUE(MapChipSheet.pixels.empty());
  EXPECT_EQ(WeatherState.active, 0u);
  EXPECT_EQ(WeatherState.count, 0);
  EXPECT_EQ(TreasureChest[0].state, 0);
  // Composing without a view buffer draws nothing.
  ComposeMapView(surface_.get());
  EXPECT_EQ(At(100, 100), kUntouched);
  InitMapEngine();
  EXPECT_EQ(SpriteClipRect.left, 32);
  EXPECT_EQ(SpriteClipRect.bottom, 464);
}

}  // namespace
