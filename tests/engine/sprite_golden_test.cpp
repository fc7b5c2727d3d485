// A whole frame: animations read from a fixture archive, played a few ticks and drawn by
// SPR_DrawSprites in every draw mode, compared with the reference frame pixel for pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/sprite_test_support.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/pac_writer.h"

namespace {

// A 96x48 picture: a round figure (32x48) on the left, a star (32x32) in the middle, a small
// gem (16x16) on the right; index 0 is the background.
std::vector<uint8_t> FixturePixels() {
  std::vector<uint8_t> px(96 * 48, 0);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 32; ++x) {
      int dx = x - 16, dy = y - 16;
      if (dx * dx + dy * dy < 140) px[y * 96 + x] = static_cast<uint8_t>(1 + (dx * dx + dy * dy) / 10);  // head
      if (y >= 26 && y < 46 && std::abs(dx) < 10 - (y - 26) / 4) px[y * 96 + x] = static_cast<uint8_t>(20 + y - 26);  // body
      if (y >= 44 && (x < 10 || x > 22) && x > 4 && x < 28) px[y * 96 + x] = 45;  // feet
    }
    for (int x = 32; x < 64 && y < 32; ++x) {
      double ax = x - 48 + 0.5, ay = y - 16 + 0.5;
      double r = std::sqrt(ax * ax + ay * ay), a = std::atan2(ay, ax);
      if (r < 9 + 6 * std::cos(5 * a)) px[y * 96 + x] = static_cast<uint8_t>(50 + static_cast<int>(r));
    }
    for (int x = 64; x < 80 && y < 16; ++x) {
      if (std::abs(x - 72) + std::abs(y - 8) < 8) px[y * 96 + x] = static_cast<uint8_t>(70 + (x - 64));
    }
  }
  return px;
}

std::vector<BmpRgb> FixturePalette() {
  std::vector<BmpRgb> pal(256);
  for (int i = 1; i < 20; ++i) pal[i] = BmpRgb{static_cast<uint8_t>(250 - 6 * i), static_cast<uint8_t>(200 - 5 * i), static_cast<uint8_t>(150 - 4 * i)};
  for (int i = 20; i < 46; ++i) pal[i] = BmpRgb{static_cast<uint8_t>(40 + 3 * i), 60, static_cast<uint8_t>(250 - 4 * i)};
  pal[45] = BmpRgb{90, 50, 20};
  for (int i = 50; i < 70; ++i) pal[i] = BmpRgb{255, static_cast<uint8_t>(255 - 8 * (i - 50)), 40};
  for (int i = 70; i < 86; ++i) pal[i] = BmpRgb{static_cast<uint8_t>(20 + 10 * (i - 70)), 230, static_cast<uint8_t>(200 - 8 * (i - 70))};
  return pal;
}

MsafFile FixtureAnime() {
  MsafFile f;
  f.pictures = {"figure.bmp"};
  MsafCell figure{0, 16, 47, 32, 48, 0, 0, 0, 128, 128, 128};
  MsafCell star{0, 16, 16, 32, 32, 32, 0, 0, 128, 128, 128};
  MsafCell gem{0, 8, 8, 16, 16, 64, 0, 0, 128, 128, 128};
  MsafCell gem_blend = gem;
  gem_blend.mode = 0x100;  // the cell itself asks for a 50 % blend
  MsafCell gem_tinted = gem;
  gem_tinted.red = 255;
  gem_tinted.green = 60;
  gem_tinted.blue = 60;
  MsafCell gem_above = gem;
  gem_above.hot_y = 58;
  MsafCell figure_mirror = figure;
  figure_mirror.mode = 0x8;
  MsafCell star_right = star;
  star_right.hot_x = -4;
  f.patterns = {{figure},                       // 0
                {figure, gem_above},            // 1: figure with a gem above its head
                {star},                         // 2
                {star, star_right},             // 3: two stars
                {gem_blend},                    // 4
                {gem_tinted},                   // 5
                {figure_mirror}};               // 6
  // 0: a figure bobbing: loop twice over two poses, then a pose with a gem.
  f.animations.push_back({MsafLoop(2), MsafShow(0, 2, 0, 0), MsafShow(0, 2, 0, -3), MsafLoopEnd(),
                          MsafShow(1, 3, 0, -6, 9)});
  // 1: stars.
  f.animations.push_back({MsafShow(2, 1), MsafShow(3, 20, 2, 0)});
  // 2: the cell-mode gems.
  f.animations.push_back({MsafShow(4, 3), MsafShow(5, 30)});
  // 3: the mirrored figure cell.
  f.animations.push_back({MsafShow(6, 50)});
  return f;
}

class SpriteGoldenTest : public sprite_test::SpriteEngineTest {};

TEST_F(SpriteGoldenTest, EveryDrawModeFromAFixtureArchive) {
  std::vector<uint8_t> bmp = BuildBmp8(96, 48, FixturePixels(), FixturePalette());
  ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac",
                              {{"figure.bmp", bmp, false}, {"walk.saf", BuildMsaf(FixtureAnime()), false}}));
  ASSERT_EQ(SPR_LoadAnime("grpdata.pac", "walk.saf", 3, 200), 9);
  ASSERT_NE(GraphicTable[200].Pixels, nullptr);
  EXPECT_TRUE(platform::MessageBoxLog().empty());

  auto frame = sprite_test::MakeTarget(640, 480);
  // A background with every channel in play, so blends, adds and subtracts show.
  auto background = [&] {
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        frame->pixels[y * 640 + x] = MakeColour16(
            static_cast<uint8_t>(x * 255 / 639), static_cast<uint8_t>(y * 255 / 479),
            static_cast<uint8_t>(((x / 40 + y / 40) % 2) * 160 + 40));
  };
  background();
  SPR_SetTargetSurface(frame.get());
  SPR_SetClipRect(8, 8, 632, 472);

  const int modes[] = {0x0,    0x1,    0x2,    0xA,    0x8,    0x10,   0x18,   0x20,
                       0x100,  0x108,  0x110,  0x118,  0x800,  0x808,  0x810,  0x818,
                       0x1000, 0x1008, 0x1010, 0x1018, 0x2000, 0x2008, 0x9,    0x3};
  int i = 0;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 6; ++col, ++i) {
      int x = 50 + col * 105, y = 75 + row * 110;
      int mode = modes[i];
      // Key 0xA comes from a scaled instance showing a cell whose mode bits mirror: it is
      // drawn scaled, not mirrored.
      SPR_SetSpriteAnime(i, x, y, 3, mode == 0xA ? 3 : 0);
      SPR_SetSpriteAnimeMode(i, mode);
      if (mode == 0x2) SPR_SetSpriteAnimeScale(i, 384, 320);
      if (mode == 0xA) SPR_SetSpriteAnimeScale(i, 200, 320);
      // Stars behind each figure, higher layer gems in front.
      SPR_SetSpriteAnime(100 + i, x + 22, y - 20, 3, 1);
      SPR_SetSpriteAnimeMode(100 + i, mode);
      SPR_SetSpriteAnimeLayer(100 + i, 127);
    }
  }
  // A shadow under a figure, drawn first on a lower layer; brightness and cell-mode gems.
  SPR_SetSpriteAnime(50, 60, 470, 3, 0);
  SPR_SetSpriteAnimeMode(50, 0x2000);
  SPR_SetSpriteAnimeLayer(50, 100);
  SPR_SetSpriteAnime(51, 60, 470, 3, 0);
  SPR_SetSpriteAnime(52, 120, 470, 3, 0);
  SPR_SetSpriteAnimeBright2(52, 60, 200, 255);
  SPR_SetSpriteAnime(53, 180, 470, 3, 2);
  SPR_SetSpriteAnime(54, 220, 470, 3, 2);
  SPR_SetSpriteAnimeMode(54, 0x8);  // mirrored and blended by the cell: key 0x108
  SPR_SetSpriteAnimeLayer(54, 210);
  // Sprites cut by the clip rectangle on every side.
  SPR_SetSpriteAnime(55, 4, 240, 3, 0);
  SPR_SetSpriteAnime(56, 636, 240, 3, 0);
  SPR_SetSpriteAnimeMode(56, 0x8);
  SPR_SetSpriteAnime(57, 320, 20, 3, 0);
  SPR_SetSpriteAnimeMode(57, 0x2000);
  SPR_SetSpriteAnime(58, 400, 500, 3, 1);

  for (int tick = 0; tick < 6; ++tick) SPR_UpdateSpriteAnime();
  SPR_SetBright2(150, 128, 110);  // a warm global brightness; layer 210 keeps its own
  SPR_DrawSprites();
  EXPECT_EQ(SPR_GetSpriteAnimeUserCode(0), 0);
  EXPECT_TRUE(testing_support::MatchesGolden(*frame, "sprites_all_modes"));
  // Beside the golden frame, edges from the geometry: nothing is drawn outside the clip
  // rectangle (8, 8)-(632, 472), though sprites 55 (x 4) and 56 (x 636) reach past it, and the
  // first figure's 32x48 cell on its hot spot (16, 47) at (50, 75) keeps to columns 34-65.
  auto ground = [](int x, int y) {
    return MakeColour16(static_cast<uint8_t>(x * 255 / 639), static_cast<uint8_t>(y * 255 / 479),
                        static_cast<uint8_t>(((x / 40 + y / 40) % 2) * 160 + 40));
  };
  auto at = [&](int x, int y) { return frame->pixels[static_cast<size_t>(y * 640 + x)]; };
  int inside_left = 0, inside_right = 0;
  for (int y = 190; y < 245; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(at(x, y), ground(x, y)) << x << "," << y;
    for (int x = 632; x < 640; ++x) EXPECT_EQ(at(x, y), ground(x, y)) << x << "," << y;
    inside_left += at(8, y) != ground(8, y);
    inside_right += at(631, y) != ground(631, y);
  }
  // Left of the figure's cell, and right of it below the star behind it (star cell 32x32 on its
  // hot spot (16, 16) at (72, 55): rows 39-70).
  for (int y = 20; y < 90; ++y) EXPECT_EQ(at(33, y), ground(33, y)) << y;
  for (int y = 71; y < 90; ++y) EXPECT_EQ(at(66, y), ground(66, y)) << y;
  int figure = 0;
  for (int y = 50; y < 70; ++y) figure += at(50, y) != ground(50, y);  // its body, cell rows 26-45
  EXPECT_GT(figure, 0);
  EXPECT_GT(inside_left, 0);   // sprite 55 is drawn up to the clip's left edge
  EXPECT_GT(inside_right, 0);  // and sprite 56 up to its right edge

  // Four more ticks: the figures reach the gem pose, the stars their second pattern.
  for (int tick = 0; tick < 4; ++tick) SPR_UpdateSpriteAnime();
  EXPECT_EQ(SPR_GetSpriteAnimeUserCode(0), 9);
  SPR_SetBright2(128, 128, 128);
  background();
  SPR_DrawSprites();
  EXPECT_TRUE(testing_support::MatchesGolden(*frame, "sprites_all_modes_later"));
}

}  // namespace
