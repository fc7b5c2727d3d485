// The party overview, window 2: the eight roster places as member panels in two columns and
// four rows, sliding in row by row. The cursor opens a member's character screen; a member can
// be moved to another roster place (which reorders the field party) and put onto the map or
// taken off it.
#pragma once

#include <cstdint>

#include "engine/pad_state.h"
#include "engine/raster16.h"

namespace platform {
struct Surface;
}

// Window 2's steps.
constexpr int32_t kOverviewBrowsing = 0;
constexpr int32_t kOverviewMoving = 1;

constexpr int32_t kPanelWidth = 276, kPanelHeight = 100;

struct PartyOverviewStateRecord {
  uint32_t drag_by_mouse = 0;  // 1: the move was started with the right mouse button
  int32_t drop_slot = -1;
  uint32_t life_bar_returned = 0;
};
extern PartyOverviewStateRecord PartyOverviewState;
// The background every panel shares, blended 50 % under it.
extern Canvas16 PanelTemplate;

int32_t TogglePartyOverview();
void UpdatePartyOverview();
void DrawPartyOverview(platform::Surface *surface);
void PartyOverviewInput(const PadState &held, const PadState &pressed);
// Composes the member panels and the template; with to_screen also puts the window onto
// MenuScreen.
void DrawPartyPanels(int32_t to_screen);
void DrawPanelBorder(uint16_t *dst, int32_t x, int32_t y, int32_t dst_w, int32_t dst_h,
                     int32_t width, int32_t height, int32_t brightness);
// 1 when the two roster places were exchanged (the field party renumbered in roster order),
// 0 when one of them is empty.
int32_t SwapRosterSlots(int32_t a, int32_t b);
// Direction code + 1 of a free cell beside the last member on the map, with its position; 0
// when there is none.
int32_t FindJoinCell(int32_t roster_slot, int32_t *out_x, int32_t *out_y);
// Puts the member of a roster place onto the map or takes it off.
void ToggleMemberOnMap(int32_t roster_slot);
// The roster place under the overview's cursor.
int32_t OverviewCursorSlot();
