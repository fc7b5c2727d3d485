// Painter's order of the sprites: by layer, y, z, priority and cell, lowest first.
#pragma once

#include <cstdint>

#include "engine/sprite_tables.h"

// The five sort keys packed so that unsigned comparison orders them: layer (unsigned), y, z
// (signed), priority (unsigned), cell (signed).
uint64_t SpriteSortKey(const SpriteRecord& s);

// Sorts sprite numbers into the order that the classic exchange sort gives (for each i, for
// each j > i, swap when entry i comes after entry j), including the order in which it leaves
// sprites whose five keys are all equal; in O(n log n).
void SortSpritesForDrawing(uint16_t* list, int32_t count);

// The same order from the keys alone: order receives the permutation of 0..count-1.
void SortKeysLikeExchangeSort(const uint64_t* keys, int32_t count, uint32_t* order);
