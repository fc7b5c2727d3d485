// Fuzz target: the animation loader with its pictures, which it loads from an archive: a
// fixture archive written once holds pictures of even, odd and one-pixel widths, a damaged
// one and a stored one; the input is an MSAF file (starting 'M') or the makings of one whose
// picture names are taken from the archive's members and a missing one. Every animation is
// then played and drawn for a while.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/sprite_engine.h"
#include "fuzz/fuzz_data_dir.h"
#include "fuzz/msaf_recipe.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/pac_writer.h"

namespace {

const std::vector<std::string> kNames = {"even.bmp", "odd.bmp", "dot.bmp", "broken.bmp",
                                         "kept.bmp", "missing.bmp"};
std::unique_ptr<platform::Surface> g_target;

std::vector<uint8_t> Picture(int width, int height) {
  std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 13);
  std::vector<BmpRgb> palette(256);
  for (int i = 0; i < 256; ++i)
    palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), 40, static_cast<uint8_t>(255 - i)};
  return BuildBmp8(width, height, px, palette);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_data::MakeDataFolder();
  SetPixelFormatFor(platform::PixelLayout::Rgb565);
  std::vector<uint8_t> broken = Picture(32, 32);
  broken.resize(broken.size() / 2);  // rows missing
  broken[18] = 0xFF;                 // and a width that lies
  const bool written = WritePacArchive(fuzz_data::Folder() / "fix.pac",
                                       {{"even.bmp", Picture(64, 48), false},
                                        {"odd.bmp", Picture(13, 7), false},
                                        {"dot.bmp", Picture(1, 1), false},
                                        {"broken.bmp", broken, false},
                                        {"kept.bmp", Picture(20, 30), true}});
  g_target = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  return written ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> recipe;
  std::span<const uint8_t> file(data, size);
  if (size == 0 || data[0] != 'M') {
    recipe = fuzz_recipe::MsafFromRecipe(data, size, kNames);
    file = recipe;
  }
  const int32_t cells = LoadAnimeImage(file, "fix.pac", 0, 0, 1);
  if (cells > 0) {
    const int32_t animes = static_cast<int32_t>(std::min<uint32_t>(Anime[0].AnimeCount, 32));
    for (int32_t i = 0; i < animes; ++i) SPR_SetSpriteAnime(i, 120 + 9 * i, 220, 0, i);
    SPR_SetTargetSurface(g_target.get());
    for (int update = 0; update < 120; ++update) {
      SPR_UpdateSpriteAnime();
      if (update % 40 == 39) SPR_DrawSprites();
    }
  }
  SPR_FreeAnime(0, 1);
  ResetSpriteTables();
  if (platform::MessageBoxLog().size() > 256) platform::ResetHeadless();
  return 0;
}
