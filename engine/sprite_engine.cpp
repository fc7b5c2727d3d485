/*
 * Brings the sprite engine up from empty tables and takes it down again, freeing the font, then
 * the instances, then the slots. SPR_Init sets the target surface before the font loads, so it
 * stays set if loading fails.
 */
#include "engine/sprite_engine.h"

#include "core/state_registry.h"
#include "engine/bmp_picture.h"

ImageBuf DebugFontImage;
[[maybe_unused]] const bool kStateListed = ListGameState(DebugFontImage);

namespace {

int32_t LoadDebugFont(int32_t from_archive, const char* archive) {
  if (from_archive) return LoadPacImage(archive ? archive : "", "dmoji.bmp", &DebugFontImage);
  return LoadImageFile("grp\\dmoji.bmp", &DebugFontImage);
}

}  // namespace

int32_t SPR_Init(int32_t from_archive, const char* archive, Surface* target) {
  ResetSpriteTables();
  SpriteTargetSurface = target;
  // Lets SPR_Init be called again without keeping the earlier font.
  FreeImageBuf(&DebugFontImage);
  return LoadDebugFont(from_archive, archive);
}

void SPR_Release() {
  FreeImageBuf(&DebugFontImage);
  for (int32_t i = 0; i < kSprAnimeCount; ++i) SPR_FreeSpriteAnime(i);
  for (int32_t slot = 0; slot < kAnimeSlotCount; ++slot) SPR_FreeAnime(slot, 0);
}
