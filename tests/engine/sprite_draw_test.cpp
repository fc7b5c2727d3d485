// Sprite drawing: which blitter each draw-mode key picks, the palette a sprite is drawn with,
// and the painter's order of SPR_DrawSprites.
#include <gtest/gtest.h>

#include "engine/raster_blend.h"
#include "engine/raster_indexed.h"
#include "engine/sprite_sort.h"
#include "tests/engine/sprite_test_support.h"

namespace {

using sprite_test::At;
using sprite_test::MakeTarget;
using sprite_test::SetUserCell;
using sprite_test::TestPicture;

// Cell index the tests fill with their own picture. PaintersOrder also uses kCell + 1, and the
// test of cells outside their picture goes up to kCell + 2, so keep the indices just above it
// free.
constexpr int kCell = 5632;

// Pixel (x, y) holds index (x * 3 + y * 5) % 7, so (1, 0) is 3 and (0, 1) is 5. At the default
// size the pattern reads differently from the right or from below, so a missing or wrong flip
// changes the result.
TestPicture Picture(int w = 12, int h = 10) {
  TestPicture p;
  p.width = w;
  p.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.pixels.push_back(static_cast<uint8_t>((x * 3 + y * 5) % 7));
  // The casts wrap modulo 256 from entry 7 on (40 * 7 = 280 becomes 24). The pixels above use only
  // indices 0 to 6, where no channel wraps: entry 6 is (240, 75, 210).
  for (int i = 0; i < 256; ++i)
    p.palette[i] = MakeColour16(static_cast<uint8_t>(40 * i), static_cast<uint8_t>(255 - 30 * i),
                                static_cast<uint8_t>(90 + 20 * i));
  return p;
}

class SpriteDrawTest : public sprite_test::SpriteEngineTest {
 protected:
  // The base SetUp runs first, then the engine is pointed at a fresh 64x48 surface with a clip
  // rectangle that covers all of it.
  void SetUp() override {
    SpriteEngineTest::SetUp();
    target_ = MakeTarget(64, 48, 0);
    // Fills the background with scattered 16-bit values (pixel 0 is 0, pixel 1 is 0x6EF3). On a
    // flat background, a blend at the wrong place or a stray write could go unnoticed.
    for (size_t i = 0; i < target_->pixels.size(); ++i)
      target_->pixels[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
    SPR_SetTargetSurface(target_.get());
    SPR_SetClipRect(0, 0, 64, 48);
  }
  // Owned here, while the engine gets only the raw pointer, so it has to stay alive for as long as
  // a test draws.
  std::unique_ptr<platform::Surface> target_;
};

using IndexedBlit = int32_t (*)(uint16_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                const uint8_t*, int32_t, int32_t, int32_t, const uint16_t*,
                                uint32_t, const Rect*);
using ColourBlit = int32_t (*)(uint16_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                               const uint8_t*, int32_t, int32_t, int32_t, uint16_t, const Rect*);

// Every one of the 22 keys, as a sprite mode and as cell mode bits, draws exactly what its
// blitter draws; the combinations outside the table draw nothing.
TEST_F(SpriteDrawTest, EachKeyDrawsWithItsBlitter) {
  // A row sets exactly one of blit and colour_blit; the loop takes the one that is not null.
  // blit_mode is passed on only with blit.
  struct Case {
    uint32_t sprite_mode;
    uint16_t cell_mode;
    IndexedBlit blit;
    ColourBlit colour_blit;
    uint32_t blit_mode;
  };
  // The scaled keys 0x2 and 0xA are missing because ScaleBlitIndexed has a different signature;
  // ScaledKeysDrawScaledAndUnmirrored covers them. In the last row, 0x2819 is 0x2000 with 0x800,
  // 0x10, 0x8 and 0x1; the shadow keeps only the 0x8 mirror bit, which gives key 0x2008.
  const Case cases[] = {
      {0x0, 0, BlitIndexed, nullptr, 0},
      {0x1, 0, BlitIndexed, nullptr, BlitOpaque},
      {0x8, 0, BlitIndexedFlipH, nullptr, 0},
      {0x10, 0, BlitIndexedFlipV, nullptr, 0},
      {0x18, 0, BlitIndexedFlipHV, nullptr, 0},
      {0x0, 0x18, BlitIndexedFlipHV, nullptr, 0},
      {0x100, 0, HalfBlitIndexed, nullptr, 0},
      {0x8, 0x100, HalfBlitIndexedFlipH, nullptr, 0},  // key 0x108 from sprite and cell
      {0x110, 0, HalfBlitIndexedFlipV, nullptr, 0},
      {0x118, 0, HalfBlitIndexedFlipHV, nullptr, 0},
      {0x800, 0, AddBlitIndexed, nullptr, 0},
      {0x808, 0, AddBlitIndexedFlipH, nullptr, 0},
      {0x810, 0, AddBlitIndexedFlipV, nullptr, 0},
      {0x818, 0, AddBlitIndexedFlipHV, nullptr, 0},
      {0x1000, 0, SubBlitIndexed, nullptr, 0},
      {0x1008, 0, SubBlitIndexedFlipH, nullptr, 0},
      {0x1010, 0, SubBlitIndexedFlipV, nullptr, 0},
      {0x1018, 0, SubBlitIndexedFlipHV, nullptr, 0},
      {0x20, 0, nullptr, SilhouetteBlitIndexed, 0},
      {0x2000, 0, nullptr, ShadowBlitIndexed, 0},
      {0x2008, 0, nullptr, ShadowBlitIndexedFlipH, 0},
      {0x2000, 0x131, nullptr, ShadowBlitIndexed, 0},  // shadow drops the other bits
      {0x2819, 0, nullptr, ShadowBlitIndexedFlipH, 0},
  };
  TestPicture p = Picture();
  for (const Case& c : cases) {
    // Starts each case without the sprite and cell of the one before, so target and clip are set
    // again afterwards.
    sprite_test::ResetSpriteWorld();
    SPR_SetTargetSurface(target_.get());
    SPR_SetClipRect(0, 0, 64, 48);
    SetUserCell(kCell, p, 2, 3, c.cell_mode);
    // The surface is not repainted between cases, so the copy has to be taken here, just before
    // drawing. The blitter then draws on the copy what the sprite engine should draw on the
    // target.
    auto expected = *target_;
    // The hot spot (2, 3) is subtracted from the position (-3, 9), which gives the (-5, 6) of the
    // direct calls below. Five of the twelve columns fall outside the clip, so flipped blitters
    // must also skip the right source columns.
    SPR_SetSprite(16384, -3, 9, kCell, 1);  // cut at the left edge
    SPR_SetSpriteDraw(16384, c.sprite_mode, 0, 0, 0x1234);
    SPR_DrawSprites();
    Rect clip{0, 0, 64, 48};
    if (c.blit)
      c.blit(expected.pixels.data(), -5, 6, 64, 48, p.width, p.height, p.pixels.data(), 0, 0,
             p.width, p.palette.data(), c.blit_mode, &clip);
    else {
      // Silhouettes take the colour word as it is, shadows tinted (here neutrally, which in
      // 5-6-5 drops the lowest green bit).
      uint16_t colour = 0x1234;
      // Looks at sprite_mode alone, which is enough while no row has 0x2000 in cell_mode. A row
      // that takes its shadow bit from the cell would need both tested here.
      if (c.sprite_mode & 0x2000) TintColour16(&colour, 0x1234, 128, 128, 128);
      c.colour_blit(expected.pixels.data(), -5, 6, 64, 48, p.width, p.height, p.pixels.data(), 0,
                    0, p.width, colour, &clip);
    }
    // Compares the whole surface, so a pixel written outside the sprite fails too.
    EXPECT_EQ(target_->pixels, expected.pixels)
        << std::hex << "sprite mode 0x" << c.sprite_mode << " cell mode 0x" << c.cell_mode;
  }
}

// Checks the key alone, without drawing. The two modes are combined with OR, a shadow is cut down
// to 0x2000 and 0x8, and a combination with no blitter becomes kNoDrawKey.
TEST_F(SpriteDrawTest, KeyIsTheSpriteModeWithTheCellModeBits) {
  struct Case {
    uint32_t sprite_mode;
    uint16_t cell_mode;
    uint32_t key;
  };
  // Modes that are valid alone can fail together: 0x800 with a cell's 0x100 asks for two kinds of
  // blending and gets no key. 0x2 with a cell's 0x8 gives 0xA, which is a scaled key.
  const Case cases[] = {{0x8, 0x100, 0x108},   {0x9, 0, kNoDrawKey},      {0x3, 0, kNoDrawKey},
                        {0x2, 0x8, 0xA},       {0x2001, 0x800, 0x2000},   {0x2000, 0x8, 0x2008},
                        {0x0, 0x1018, 0x1018}, {0x20, 0x1, kNoDrawKey},   {0x800, 0x100, kNoDrawKey}};
  TestPicture p = Picture();
  for (const Case& c : cases) {
    SetUserCell(kCell, p, 0, 0, c.cell_mode);
    SPR_SetSprite(16384, 0, 0, kCell, 1);
    SPR_SetSpriteDraw(16384, c.sprite_mode, 0, 0, 0);
    EXPECT_EQ(PlanSpriteDraw(Sprite[16384], GraphicTable[kCell]).key, c.key)
        << std::hex << c.sprite_mode << " " << c.cell_mode;
  }
}

TEST_F(SpriteDrawTest, ScaledKeysDrawScaledAndUnmirrored) {
  TestPicture p = Picture();
  // Both modes are compared with the same unmirrored call, so the 0x8 in 0xA must have no effect.
  for (uint32_t mode : {0x2u, 0xAu}) {
    sprite_test::ResetSpriteWorld();
    SPR_SetTargetSurface(target_.get());
    SPR_SetClipRect(0, 0, 64, 48);
    SetUserCell(kCell, p, 0, 0);
    auto expected = *target_;
    SPR_SetSprite(16384, 5, 4, kCell, 1);
    // Here the two numbers after the mode are the drawn size: the 12x10 picture is stretched to
    // 30x17.
    SPR_SetSpriteDraw(16384, mode, 30, 17, 0);
    SPR_DrawSprites();
    // No clip is needed for the expected picture: from (5, 4) it ends at column 34 and row 20,
    // inside the 64x48 surface.
    ScaleBlitIndexed(expected.pixels.data(), 5, 4, 64, 48, 30, 17, p.pixels.data(), 0, 0,
                     p.width, p.height, p.width, p.palette.data(), 0, nullptr);
    EXPECT_EQ(target_->pixels, expected.pixels) << mode;
  }
}

TEST_F(SpriteDrawTest, KeysOutsideTheTableDrawNothing) {
  TestPicture p = Picture();
  SetUserCell(kCell, p);
  for (uint32_t mode : {0x9u, 0x3u, 0x4u, 0x21u, 0x900u, 0x1800u, 0x101u, 0x40u, 0x12u}) {
    auto before = target_->pixels;
    SPR_SetSprite(16384, 10, 10, kCell, 1);
    // A usable size and a non-zero colour are given, so a mode wrongly taken as scaled, silhouette
    // or shadow would have something to draw with.
    SPR_SetSpriteDraw(16384, mode, 12, 10, 0xFFFF);
    SPR_DrawSprites();
    EXPECT_EQ(target_->pixels, before) << std::hex << mode;
    // Ties the unchanged surface to the rejected key, not to clipping or an empty cell.
    EXPECT_EQ(PlanSpriteDraw(Sprite[16384], GraphicTable[kCell]).key, kNoDrawKey);
  }
}

// Which three factors a sprite is drawn with.
TEST_F(SpriteDrawTest, PaletteFactors) {
  // Factors are per channel and 128 is neutral. cell_palette expects the cell's own palette to be
  // used without an adjusted copy.
  struct Case {
    const char* what;
    SpriteBrightRecord global;
    uint8_t layer;
    uint8_t sprite[3];
    uint8_t cell[3];
    uint32_t mode;
    uint8_t factors[3];
    bool cell_palette;
  };
  // Global and sprite factors multiply as a * b / 128 and stop at 255: 200 with 200 gives 312, so
  // 255, while 64 with 128 stays 64. Layers 200 and 210 escape the global factor. Neutral factors
  // alone do not select the cell's palette: the layer 210 row and the first add row both end at
  // 128 and still expect false.
  const Case cases[] = {
      {"global 64, layer 100", {64, 64, 64}, 100, {128, 128, 128}, {128, 128, 128}, 0, {64, 64, 64}, false},
      {"global 64, layer 210", {64, 64, 64}, 210, {128, 128, 128}, {128, 128, 128}, 0, {128, 128, 128}, false},
      {"global 64, layer 200 keeps sprite", {64, 64, 64}, 200, {90, 10, 250}, {128, 128, 128}, 0, {90, 10, 250}, false},
      {"global times sprite", {200, 64, 255}, 128, {200, 128, 255}, {1, 1, 1}, 0, {255, 64, 255}, false},
      {"sprite over cell", {128, 128, 128}, 128, {100, 110, 120}, {1, 2, 3}, 0, {100, 110, 120}, false},
      {"cell when sprite neutral", {128, 128, 128}, 128, {128, 128, 128}, {1, 2, 3}, 0, {1, 2, 3}, false},
      {"all neutral: the cell's palette", {128, 128, 128}, 128, {128, 128, 128}, {128, 128, 128}, 0, {128, 128, 128}, true},
      {"add lowers brightening", {128, 128, 128}, 128, {200, 200, 200}, {128, 128, 128}, 0x800, {128, 128, 128}, false},
      {"add keeps darkening", {128, 128, 128}, 128, {200, 60, 128}, {128, 128, 128}, 0x800, {128, 60, 128}, false},
  };
  TestPicture p = Picture();
  for (const Case& c : cases) {
    SpriteBright = c.global;
    SetUserCell(kCell, p, 0, 0, 0, c.cell[0], c.cell[1], c.cell[2]);
    SPR_SetSprite(16384, 20, 20, kCell, 1);
    SPR_SetSpriteLayer(16384, c.layer);
    SPR_SetSpriteBright2(16384, c.sprite[0], c.sprite[1], c.sprite[2]);
    SPR_SetSpriteDraw(16384, c.mode, 0, 0, 0);
    // Has to come before PlanSpriteDraw, which would otherwise work with the switch left by the
    // previous case.
    SPR_DrawSprites();  // sets the global-brightness switch
    SpriteDrawPlan plan = PlanSpriteDraw(Sprite[16384], GraphicTable[kCell]);
    EXPECT_EQ(plan.factors[0], c.factors[0]) << c.what;
    EXPECT_EQ(plan.factors[1], c.factors[1]) << c.what;
    EXPECT_EQ(plan.factors[2], c.factors[2]) << c.what;
    EXPECT_EQ(plan.use_cell_palette, c.cell_palette) << c.what;
  }
}

TEST_F(SpriteDrawTest, GlobalBrightnessDarkensLowLayersOnly) {
  TestPicture p = Picture(4, 4);
  // One index everywhere makes any pixel inside the sprite show palette entry 3, so a single
  // sample per sprite is enough.
  for (auto& px : p.pixels) px = 3;
  SetUserCell(kCell, p);
  SPR_SetBright2(64, 64, 64);
  SPR_SetSprite(16384, 0, 0, kCell, 1);
  SPR_SetSpriteLayer(16384, 100);
  // Ten columns to the right of a picture four wide, so the sprites do not overlap and their order
  // cannot affect the samples.
  SPR_SetSprite(16385, 10, 0, kCell, 1);
  SPR_SetSpriteLayer(16385, 210);
  SPR_DrawSprites();
  uint16_t dark[256], same[256];
  AdjustPaletteRGB(dark, p.palette.data(), 64, 64, 64);
  // The bright sprite is also compared with an adjusted palette, not the raw one: under a global
  // brightness the plan does not use the cell's own palette, even with neutral factors.
  AdjustPaletteRGB(same, p.palette.data(), 128, 128, 128);
  EXPECT_EQ(At(*target_, 1, 1), dark[3]);
  EXPECT_EQ(At(*target_, 11, 1), same[3]);
  // Without this, the test could pass with a brightness that changes nothing.
  EXPECT_NE(dark[3], same[3]);
}

TEST_F(SpriteDrawTest, ShadowColourIsTintedAndBlackByDefault) {
  TestPicture p = Picture(8, 8);
  for (auto& px : p.pixels) px = 2;
  SetUserCell(kCell, p);
  SPR_SetSprite(16384, 10, 10, kCell, 1);
  SPR_SetSpriteDraw(16384, 0x2000, 0, 0, 0);
  SPR_DrawSprites();
  EXPECT_EQ(At(*target_, 11, 17), 0);
  // A colour under a global brightness is tinted by it, whatever the layer.
  SPR_SetSpriteDraw(16384, 0x2000, 0, 0, 0xFFFF);
  // Layer 250 would escape the global brightness if this were a palette sprite, so the tint shows
  // that shadows ignore that limit.
  SPR_SetSpriteLayer(16384, 250);
  SPR_SetBright2(64, 128, 128);
  // Drawn for its effect on the brightness switch; the check below reads the plan's colour, not a
  // pixel.
  SPR_DrawSprites();
  uint16_t tinted;
  TintColour16(&tinted, 0xFFFF, 64, 128, 128);
  EXPECT_EQ(PlanSpriteDraw(Sprite[16384], GraphicTable[kCell]).colour, tinted);
}

// A cell that reaches past its picture is refused whole, not trimmed to the part that exists. All
// the sprites stand at (5, 5), well inside the clip, so clipping cannot be why nothing appears.
TEST_F(SpriteDrawTest, CellsWithoutPixelsOrOutsideTheirPictureDrawNothing) {
  TestPicture p = Picture(8, 8);
  auto before = target_->pixels;
  SPR_SetUserGraphic(kCell, 0, 0, 8, 8, 0, 0, nullptr, p.palette.data(), 8, 8, 1, 128, 128, 128);
  SPR_SetUserGraphic(kCell + 1, 0, 0, 8, 8, 4, 0, p.pixels.data(), p.palette.data(), 8, 8, 1, 128,
                     128, 128);  // runs 4 columns past the picture
  SPR_SetUserGraphic(kCell + 2, 0, 0, 8, 9, 0, 0, p.pixels.data(), p.palette.data(), 8, 8, 1, 128,
                     128, 128);  // one row past it
  SPR_SetSprite(16384, 5, 5, kCell, 1);
  SPR_SetSprite(16385, 5, 5, kCell + 1, 1);
  SPR_SetSprite(16386, 5, 5, kCell + 2, 1);
  SPR_SetSprite(16387, 5, 5, 9000, 1);  // no such cell
  SPR_DrawSprites();
  EXPECT_EQ(target_->pixels, before);
}

// Checks the sort keys in order of weight: layer, then y, then z, then cell. What sorts later is
// drawn later and covers the rest.
TEST_F(SpriteDrawTest, PaintersOrder) {
  TestPicture red = Picture(8, 8), blue = Picture(8, 8);
  // The two names are only labels: both pictures share one palette and differ in the index they
  // are filled with.
  for (auto& px : red.pixels) px = 1;
  for (auto& px : blue.pixels) px = 2;
  SetUserCell(kCell, red);
  SetUserCell(kCell + 1, blue);
  const uint16_t r = red.palette[1], b = blue.palette[2];
  struct Case {
    const char* what;
    // red_z and blue_z are added to the z that brings a sprite to row 20, and each unit lifts it
    // one row. With red_z 5, red covers rows 15 to 22 and just reaches the sampled row 22; a
    // larger value would miss it.
    int red_y, red_z, red_layer, blue_y, blue_z, blue_layer;
    uint16_t on_top;
  };
  const Case cases[] = {
      {"greater y on top", 20, 0, 128, 0, 0, 128, r},
      {"greater y on top (other way)", 0, 0, 128, 20, 0, 128, b},
      {"equal y: greater z on top", 10, 5, 128, 10, 0, 128, r},
      {"higher layer whatever y", -50, 0, 129, 40, 0, 128, r},
      {"equal keys but cell: greater cell on top", 10, 0, 128, 10, 0, 128, b},
  };
  for (const Case& c : cases) {
    sprite_test::ResetSpriteWorld();
    SPR_SetTargetSurface(target_.get());
    SPR_SetClipRect(0, 0, 64, 48);
    SetUserCell(kCell, red);
    SetUserCell(kCell + 1, blue);
    // The sprites' y differs; their pictures are placed to overlap at (30, 20) through z.
    SPR_SetSprite2(16390, 30, c.red_y, c.red_y - 20 + c.red_z, kCell, 1);
    SPR_SetSpriteLayer(16390, static_cast<uint8_t>(c.red_layer));
    SPR_SetSprite2(16391, 30, c.blue_y, c.blue_y - 20 + c.blue_z, kCell + 1, 1);
    SPR_SetSpriteLayer(16391, static_cast<uint8_t>(c.blue_layer));
    SPR_DrawSprites();
    EXPECT_EQ(At(*target_, 32, 22), c.on_top) << c.what;
  }
  // A used sprite with show 0 is sorted and not drawn.
  SPR_ShowSprite(16391, 0);
  SPR_ShowSprite(16390, 0);
  // The sprites of the last case are still set and their picture is still on the surface, so the
  // test is that hidden sprites leave it as it is.
  auto before = target_->pixels;
  SPR_DrawSprites();
  EXPECT_EQ(target_->pixels, before);
}

TEST_F(SpriteDrawTest, InitEmptiesTheDrawList) {
  TestPicture p = Picture();
  SetUserCell(kCell, p);
  SPR_SetSprite(16384, 10, 10, kCell, 1);
  // The sprite set above is never drawn before this call, so anything drawn afterwards would come
  // from a list that survived initialisation.
  SPR_Init(1, "none.pac", target_.get());
  EXPECT_EQ(SpriteDrawListCount(), 0);
  auto before = target_->pixels;
  SPR_DrawSprites();
  EXPECT_EQ(target_->pixels, before);
}

TEST_F(SpriteDrawTest, DrawSpriteAnimeDrawsTheInstancePartsAtOnce) {
  TestPicture p = Picture(8, 8);
  MsafFile f = sprite_test::SimpleFile(0, {{MsafShow(0, 5)}});
  // One pattern of two 8x8 parts. The second has hot spot x -10, which moves it right: at x 4 it
  // is drawn from 4 + 10 = 14.
  f.patterns = {{MsafCell{0, 0, 0, 8, 8}, MsafCell{0, -10, 0, 8, 8}}};
  // Two cells are loaded from index 50 on. The test stops here on any other count, because the
  // loop below writes to entries 50 and 51.
  ASSERT_EQ(sprite_test::LoadTestAnime(3, 50, f), 2);
  for (int k = 0; k < 2; ++k) {
    // The cells are pointed straight at the local picture's buffers, so p has to outlive the
    // drawing below.
    GraphicTable[50 + k].Pixels = p.pixels.data();
    GraphicTable[50 + k].Palette = p.palette.data();
    GraphicTable[50 + k].PictureWidth = 8;
    GraphicTable[50 + k].PictureHeight = 8;
  }
  SPR_SetSpriteAnime(0, 4, 4, 3, 0);
  SPR_UpdateSpriteAnime();
  auto expected = *target_;
  // The parts cover columns 4 to 11 and 14 to 21, so the order of these two calls does not matter.
  BlitIndexed(expected.pixels.data(), 4, 4, 64, 48, 8, 8, p.pixels.data(), 0, 0, 8,
              p.palette.data(), 0, &SpriteClipRect);
  BlitIndexed(expected.pixels.data(), 14, 4, 64, 48, 8, 8, p.pixels.data(), 0, 0, 8,
              p.palette.data(), 0, &SpriteClipRect);
  // Draws the instance without a call to SPR_DrawSprites, so the comparison sees only what this
  // function puts on the surface.
  SPR_DrawSpriteAnime(0);
  EXPECT_EQ(target_->pixels, expected.pixels);
  // A surface that cannot be locked gets nothing.
  auto before = target_->pixels;
  target_->forced_error = platform::kSurfaceFailed;
  SPR_DrawSprites();
  target_->forced_error = platform::kSurfaceOk;
  EXPECT_EQ(target_->pixels, before);
}

}  // namespace
