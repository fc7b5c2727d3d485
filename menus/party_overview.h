// The party overview, window 2 (least version until its screen is built: it
// opens at once, shows nothing and closes on cancel).
#pragma once

#include <cstdint>

#include "engine/pad_state.h"

int32_t TogglePartyOverview();
void PartyOverviewInput(const PadState &held, const PadState &pressed);

// The 8x8 frame tiles of the panel picture around (x, y, width, height) of a 16-bit buffer of
// dst_width x dst_height pixels, at brightness 0-255 (128 unchanged); the inside is not touched.
void DrawPanelBorder(uint16_t *dst, int32_t x, int32_t y, int32_t dst_width, int32_t dst_height,
                     int32_t width, int32_t height, int32_t brightness);
