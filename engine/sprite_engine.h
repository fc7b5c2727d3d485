// The sprite engine's life: start-up on an archive and a target surface, and release. The
// tables and the SPR_ interface are in sprite_tables.h, animation files in
// sprite_anime_file.h, drawing in sprite_draw.h.
#pragma once

#include <cstdint>

#include "engine/display.h"
#include "engine/image_buf.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_draw.h"
#include "engine/sprite_tables.h"

// The 8x8 debug font, loaded by SPR_Init.
extern ImageBuf DebugFontImage;

// Clears every instance and sprite, empties the draw list, sets the target surface and loads
// the debug font ("dmoji.bmp" from the archive when from_archive is non-zero, else the file
// "grp\dmoji.bmp"). Returns the font loader's result.
int32_t SPR_Init(int32_t from_archive, const char* archive, Surface* target);
// Frees the debug font, every instance and every slot.
void SPR_Release();
