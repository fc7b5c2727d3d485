// Fuzz target: the animation file loader and the command interpreter. The input is loaded as
// an MSAF file into a slot; every animation is played by an instance in a draw mode taken
// from the input for a few hundred updates and drawn now and then, its cells given a picture
// so that the file's cell rectangles reach the drawing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "core/byte_reader.h"
#include "engine/display.h"
#include "engine/sprite_engine.h"
#include "fuzz/msaf_recipe.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/video.h"

namespace {

using fuzz_recipe::MsafFromRecipe;

ImageBuf g_picture;
std::unique_ptr<platform::Surface> g_target;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::BackendOptions options;
  options.kind = platform::BackendKind::Headless;
  platform::SelectBackend(options);
  SetPixelFormatFor(platform::PixelLayout::Rgb565);
  g_picture.width = 64;
  g_picture.height = 48;
  g_picture.pixels.resize(64 * 48);
  for (size_t i = 0; i < g_picture.pixels.size(); ++i) g_picture.pixels[i] = static_cast<uint8_t>(i * 7);
  g_picture.palette.assign(256, 0x7BEF);
  g_target = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int32_t kModes[] = {0x0,   0x1,   0x2,    0xA,    0x8,    0x10,   0x18,  0x20,
                                   0x100, 0x118, 0x800,  0x818,  0x1000, 0x1018, 0x2000, 0x2008};
  // Inputs starting with 'M' are files as they are; all others are recipes.
  std::vector<uint8_t> recipe;
  std::span<const uint8_t> file(data, size);
  if (size == 0 || data[0] != 'M') {
    recipe = MsafFromRecipe(data, size);
    file = recipe;
  }
  const int32_t first_cell = size > 0 ? data[size - 1] * 20 : 0;
  const int32_t cells = LoadAnimeImage(file, "none.pac", 0, first_cell, 0);
  const AnimeSlot& slot = Anime[0];
  if (cells != static_cast<int32_t>(slot.CellCount)) std::abort();
  for (uint32_t k = 0; k < slot.CellCount; ++k) {
    GraphicCell& c = GraphicTable[slot.FirstCell + k];
    c.Pixels = g_picture.pixels.data();
    c.Palette = g_picture.palette.data();
    c.PictureWidth = g_picture.width;
    c.PictureHeight = g_picture.height;
  }
  const int32_t animes = static_cast<int32_t>(std::min<uint32_t>(slot.AnimeCount, 64));
  for (int32_t i = 0; i < animes; ++i) {
    SPR_SetSpriteAnime(i, 100 + 7 * i, 200, 0, i);
    uint8_t pick = size > static_cast<size_t>(i) ? data[i] : 0;
    SPR_SetSpriteAnimeMode(i, kModes[pick % 16]);
    if (kModes[pick % 16] == 0x2) SPR_SetSpriteAnimeScale(i, 64 + pick, 300 - pick);
    if (pick & 0x40) SPR_SetSpriteAnimeFlags(i, static_cast<uint16_t>(pick & 0x1F));
    (void)SPR_GetAnimeFrames(0, i);
  }
  SPR_SetTargetSurface(g_target.get());
  for (int update = 0; update < 300; ++update) {
    SPR_UpdateSpriteAnime();
    if (update % 60 == 59) SPR_DrawSprites();
    for (int32_t i = 0; i < animes; ++i) {
      (void)SPR_GetSpriteAnimeUserCode(i);
      (void)SPR_GetSpriteAnimeCellCount(i);
    }
  }
  for (int32_t i = 0; i < animes; ++i) {
    int32_t n = SPR_GetAnimeLength(0, i);
    for (int32_t step = 0; step < n && step < 8; ++step) {
      GraphicCell g;
      SPR_GetAnimeStepGraphic(&g, 0, i, step);
      (void)SPR_GetAnimeCellIndex(0, i, step, 0);
    }
  }
  SPR_FreeAnime(0, 1);
  ResetSpriteTables();
  if (platform::MessageBoxLog().size() > 256) platform::ResetHeadless();
  return 0;
}
