// The sprite scene the benchmarks share: figure-like 32x48 sprites in mixed draw modes (mostly
// plain, with mirrored, flipped, blended, added, subtracted and opaque ones, some tinted) at
// spread-out positions on a 640x480 surface.
#pragma once

#include <memory>
#include <random>
#include <vector>

#include "engine/display.h"
#include "engine/image_buf.h"
#include "engine/sprite_engine.h"
#include "engine/sprite_tables.h"
#include "modes/mode_links.h"
#include "platform/backend.h"
#include "platform/video.h"
#include "tools/lib/msaf_writer.h"

namespace bench_scene {

// Selects the headless backend in 5-6-5 and makes a 640x480 surface to draw on.
inline std::unique_ptr<platform::Surface> HeadlessTarget() {
  platform::BackendOptions options;
  options.kind = platform::BackendKind::Headless;
  platform::SelectBackend(options);
  LinkSubsystems();
  SetPixelFormatFor(platform::PixelLayout::Rgb565);
  return platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
}

struct Scene {
  ImageBuf picture;
  std::unique_ptr<platform::Surface> target;
};

inline Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    s.target = HeadlessTarget();
    // A figure-like 32x48 picture: about 70 % of its pixels are drawn.
    s.picture.width = 32;
    s.picture.height = 48;
    s.picture.pixels.resize(32 * 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 32; ++x) {
        int dx = x - 16;
        bool inside = (y < 20 && dx * dx + (y - 10) * (y - 10) < 100) ||
                      (y >= 20 && dx * dx < (48 - y) * 12);
        s.picture.pixels[y * 32 + x] = inside ? static_cast<uint8_t>(1 + (x + y) % 200) : 0;
      }
    s.picture.palette.resize(256);
    for (int i = 0; i < 256; ++i) s.picture.palette[i] = MakeColour16(i, 255 - i, (i * 5) & 255);
    return s;
  }();
  return scene;
}

// Sets up n sprites: instances whose patterns hold n / 1024 cells (rounded up), and direct
// sprites for the rest beyond 16384.
inline void BuildScene(int n) {
  Scene& scene = TheScene();
  SPR_Release();
  ResetSpriteTables();
  const int per_pattern = n <= 1024 ? 1 : n <= 16384 ? (n + 1023) / 1024 : 16;
  const int instances = std::min(1024, n / per_pattern);
  MsafFile f;
  f.pictures = {"fig.bmp"};
  for (int p = 0; p < 2; ++p) {
    std::vector<MsafCell> cells;
    for (int k = 0; k < per_pattern; ++k)
      cells.push_back(MsafCell{0, static_cast<int16_t>(16 - 12 * k), 47, 32, 48, 0, 0, 0, 128, 128, 128});
    f.patterns.push_back(cells);
  }
  f.animations = {{MsafShow(0, 3, 1, 0), MsafShow(1, 3, -1, 0)}};
  std::vector<uint8_t> bytes = BuildMsaf(f);
  LoadAnimeImage(bytes, "none.pac", 0, 0, 0);
  for (uint32_t k = 0; k < Anime[0].CellCount; ++k) {
    GraphicTable[k].Pixels = scene.picture.pixels.data();
    GraphicTable[k].Palette = scene.picture.palette.data();
    GraphicTable[k].PictureWidth = 32;
    GraphicTable[k].PictureHeight = 48;
  }
  SPR_SetUserGraphic(5632, 16, 47, 32, 48, 0, 0, scene.picture.pixels.data(),
                     scene.picture.palette.data(), 32, 48, 0, 128, 128, 128);
  // Mostly plain sprites, with mirrored, flipped, blended, added, subtracted and opaque ones.
  static const int kModes[] = {0, 0, 0, 0x8, 0, 0x100, 0x800, 0, 0x1000, 0x10, 0x8, 0x1};
  std::mt19937 rng(7);
  for (int i = 0; i < instances; ++i) {
    // Rows on an 8-pixel grid, so that many sprites tie on y.
    SPR_SetSpriteAnime(i, static_cast<int>(rng() % 640), 48 + 8 * static_cast<int>(rng() % 54), 0, 0);
    SPR_SetSpriteAnimeMode(i, kModes[i % 12]);
    if (i % 10 == 3) SPR_SetSpriteAnimeBright2(i, 160, 140, 120);
  }
  for (int s = 0; s < n - instances * per_pattern && s < 512; ++s) {
    SPR_SetSprite(16384 + s, static_cast<int>(rng() % 640), 48 + 8 * static_cast<int>(rng() % 54), 5632, 1);
    SPR_SetSpriteDraw(16384 + s, static_cast<uint32_t>(kModes[s % 12]), 0, 0, 0);
  }
  SPR_UpdateSpriteAnime();
  SPR_SetTargetSurface(scene.target.get());
  SPR_SetClipRect(0, 0, 640, 480);
}

}  // namespace bench_scene
