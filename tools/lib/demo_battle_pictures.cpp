#include "tools/lib/demo_battle_pictures.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/lib/bmp_writer.h"
#include "tools/lib/demo_text.h"
#include "tools/lib/msaf_writer.h"

namespace tools {
namespace {

constexpr int32_t kIconWidth = 80, kIconHeight = 48;
constexpr int32_t kGameOverWidth = 320, kGameOverHeight = 48;

// A plate of `fill` with a one-pixel frame of `frame` (palette entries).
void Plate(std::vector<uint8_t>& px, int32_t width, int32_t x0, int32_t y0, int32_t w, int32_t h,
           uint8_t fill, uint8_t frame) {
  for (int32_t y = y0; y < y0 + h; ++y)
    for (int32_t x = x0; x < x0 + w; ++x) {
      const bool edge = x == x0 || y == y0 || x == x0 + w - 1 || y == y0 + h - 1;
      px[static_cast<size_t>(y * width + x)] = edge ? frame : fill;
    }
}

std::vector<uint8_t> IconPicture() {
  std::vector<uint8_t> px(static_cast<size_t>(kIconWidth) * kIconHeight, 0);
  Plate(px, kIconWidth, 0, 0, 48, 16, 2, 1);    // level up: yellow
  Plate(px, kIconWidth, 48, 0, 16, 16, 3, 1);   // experience: blue
  Plate(px, kIconWidth, 64, 0, 16, 16, 4, 1);   // gold
  Plate(px, kIconWidth, 0, 16, 36, 16, 5, 1);   // damage: red
  Plate(px, kIconWidth, 48, 16, 32, 16, 6, 1);  // miss: grey
  Plate(px, kIconWidth, 0, 32, 60, 16, 7, 1);   // death blow: purple
  std::array<BmpRgb, 256> pal{};
  pal[1] = {255, 255, 255};
  pal[2] = {240, 220, 40};
  pal[3] = {60, 120, 240};
  pal[4] = {230, 170, 30};
  pal[5] = {200, 40, 40};
  pal[6] = {130, 130, 130};
  pal[7] = {150, 40, 170};
  return BuildBmp8(kIconWidth, kIconHeight, px, pal);
}

// Four 16 x 16 steps of a burst, each ring wider, side by side; spark colour c uses palette
// row 16 c + 1 .. 16 c + 2 (bright core, darker ring).
constexpr int32_t kSparkCells = 4, kSparkSize = 16;
std::vector<uint8_t> SparkSheet() {
  constexpr int32_t kWidth = kSparkCells * kSparkSize;
  std::vector<uint8_t> px(static_cast<size_t>(kWidth) * kSparkSize, 0);
  for (int32_t step = 0; step < kSparkCells; ++step) {
    const int32_t r = 2 + 2 * step;
    for (int32_t y = 0; y < kSparkSize; ++y)
      for (int32_t x = 0; x < kSparkSize; ++x) {
        const int32_t dx = x - 8, dy = y - 8;
        const int32_t d2 = dx * dx + dy * dy;
        const bool cross = (dx == 0 || dy == 0 || dx == dy || dx == -dy) && d2 <= r * r;
        if (d2 <= (r / 2) * (r / 2))
          px[static_cast<size_t>(y * kWidth + step * kSparkSize + x)] = 1;
        else if (cross)
          px[static_cast<size_t>(y * kWidth + step * kSparkSize + x)] = 2;
      }
  }
  std::array<BmpRgb, 256> pal{};
  pal[1] = {255, 255, 220};
  pal[2] = {255, 180, 60};
  return BuildBmp8(kWidth, kSparkSize, px, pal);
}

std::vector<uint8_t> HitAnimation(int32_t i) {
  MsafFile f;
  f.pictures = {"bhitfx.bmp"};
  for (int32_t step = 0; step < kSparkCells; ++step) {
    MsafCell cell{0, 8, 8, kSparkSize, kSparkSize, static_cast<int16_t>(step * kSparkSize), 0};
    // Each spark its own tint.
    cell.red = static_cast<uint8_t>(96 + (i * 37) % 96);
    cell.green = static_cast<uint8_t>(96 + (i * 53) % 96);
    cell.blue = static_cast<uint8_t>(96 + (i * 71) % 96);
    f.patterns.push_back({cell});
  }
  std::vector<MsafCommand> anime;
  for (int32_t step = 0; step < kSparkCells; ++step)
    anime.push_back(MsafShow(static_cast<uint16_t>(step), 2));
  anime.push_back(MsafEnd());
  f.animations = {anime};
  return BuildMsaf(f);
}

// The game-over plate, drawn opaque at (160, 216) once the party has fallen: a dark red band in
// a gold frame with the words, and below them what the next press does.
std::vector<uint8_t> GameOverPicture() {
  std::vector<uint8_t> px(static_cast<size_t>(kGameOverWidth) * kGameOverHeight, 0);
  for (int32_t y = 0; y < kGameOverHeight; ++y)
    for (int32_t x = 0; x < kGameOverWidth; ++x) {
      const bool edge = x == 0 || y == 0 || x == kGameOverWidth - 1 || y == kGameOverHeight - 1;
      px[static_cast<size_t>(y * kGameOverWidth + x)] =
          edge ? 1 : static_cast<uint8_t>(4 + y * 8 / kGameOverHeight);
    }
  const IndexedCanvas canvas{px, kGameOverWidth, kGameOverHeight};
  const auto centred = [&](const char* text, int32_t y, int32_t cell) {
    DrawDemoText(canvas, (kGameOverWidth - DemoTextWidth(text, cell)) / 2, y, text, cell, 2, 3);
  };
  centred("全員倒下了", 4, 24);
  centred("按決定鍵回到標題畫面", 32, 12);
  std::array<BmpRgb, 256> pal{};
  pal[1] = {230, 190, 80};   // the frame
  pal[2] = {255, 255, 255};  // the words
  pal[3] = {40, 0, 0};       // their edge
  for (int32_t k = 0; k < 8; ++k)
    pal[static_cast<size_t>(4 + k)] = {static_cast<uint8_t>(120 - 10 * k), 10, 16};
  return BuildBmp8(kGameOverWidth, kGameOverHeight, px, pal);
}

}  // namespace

std::vector<PacMemberSource> DemoBattlePictures() {
  std::vector<PacMemberSource> out = {{"btlicn.BMP", IconPicture(), false},
                                      {"bhitfx.bmp", SparkSheet(), false},
                                      {"gameover.bmp", GameOverPicture(), false}};
  for (int32_t i = 0; i < 12; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "bhit%02d.msa", i);
    out.push_back({name, HitAnimation(i), false});
  }
  return out;
}

}  // namespace tools
