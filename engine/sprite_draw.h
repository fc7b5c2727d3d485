// Drawing the sprites: the draw-mode keys and the blitter each one picks, the palette a sprite
// is drawn with (its own, the cell's or the global brightness), and the per-frame sorted pass.
#pragma once

#include <cstdint>

#include "engine/sprite_tables.h"

// SpriteDrawMode bits.
constexpr uint32_t kDrawOpaque = 0x1;
constexpr uint32_t kDrawScaled = 0x2;
constexpr uint32_t kDrawMirror = 0x8;
constexpr uint32_t kDrawFlip = 0x10;
constexpr uint32_t kDrawSilhouette = 0x20;
constexpr uint32_t kDrawHalf = 0x100;
constexpr uint32_t kDrawAdd = 0x800;
constexpr uint32_t kDrawSub = 0x1000;
constexpr uint32_t kDrawShadow = 0x2000;

// Sorts the draw list and draws every used, shown sprite on SpriteTargetSurface.
void SPR_DrawSprites();
// Draws one sprite with one cell.
void SPR_DrawSprite(SpriteRecord sprite, GraphicCell cell);
// Draws the used, shown sprites of one instance in part order, without sorting.
void SPR_DrawSpriteAnime(int32_t i);

// What SPR_DrawSprite would do, for tests and tools: the reduced key (0xFFFFFFFF when the
// combination draws nothing) and the three palette factors (all 128 with use_cell_palette set
// when the cell's own palette is used as it is).
struct SpriteDrawPlan {
  uint32_t key;
  uint8_t factors[3];
  bool use_cell_palette;
  uint16_t colour;  // silhouette or shadow colour
};
SpriteDrawPlan PlanSpriteDraw(const SpriteRecord& sprite, const GraphicCell& cell);
constexpr uint32_t kNoDrawKey = 0xFFFFFFFF;

