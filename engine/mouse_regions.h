// Numbered hit rectangles for the mouse: 48 groups of 64 regions, one group tested a tick, the
// pointer's direction and distance from the screen centre, clicks, grid picking and moving the
// pointer onto a region. Groups, regions and indices outside their ranges are ignored (reads
// give 0 or -1).
#pragma once

#include <array>
#include <cstdint>

constexpr int kMouseGroupCount = 48;
constexpr int kMouseRegionCount = 64;

struct MouseRegion {
  uint8_t enabled = 0;  // non-zero: takes part in hit tests
  int16_t x = 0;        // top-left corner in game pixels
  int16_t y = 0;
  int16_t w = 0;
  int16_t h = 0;
};

struct MouseHitStateRecord {
  uint16_t x = 0;  // the pointer at the last UpdateMouseRegions
  uint16_t y = 0;
  int16_t hovered = 0;           // region under the pointer in the selected group, -1 none
  uint32_t centre_distance = 0;  // (x - 320)^2 + (y - 240)^2
  uint8_t direction = 0;         // direction code 0-7 of the pointer seen from (320, 240)
  uint8_t group = 0;             // the selected group
};

extern std::array<std::array<MouseRegion, kMouseRegionCount>, kMouseGroupCount> MouseRegions;
extern MouseHitStateRecord MouseHitState;

void InitMouseRegions();
void SelectMouseGroup(uint8_t group);
// Stored only when the rectangle lies inside the screen (x >= 0, y >= 0, x + w < 640,
// y + h < 480); otherwise ignored and the region keeps its old content.
void SetMouseRegion(uint32_t group, uint32_t index, int32_t x, int32_t y, int32_t w, int32_t h,
                    uint8_t enabled);
uint8_t GetMouseRegion(uint32_t group, uint32_t index, int32_t* x, int32_t* y, int32_t* w,
                       int32_t* h);
uint8_t IsMouseRegionEnabled(uint32_t group, uint32_t index);
// Disables all 64 regions of the group; the rectangles stay.
void ClearMouseGroup(uint32_t group);
void UpdateMouseRegions();

// GetMouseButton(index) when the stored pointer lies inside 640x480, else 0.
int32_t IsMouseButtonOnScreen(uint16_t index);
// index -1: the hovered region; otherwise the hovered region when that button went down on the
// screen, else -1.
int32_t GetClickedRegion(int32_t index);
// The same with the direction code.
int32_t GetClickedDirection(int32_t index);
void GetMouseScreenPos(uint16_t* x, uint16_t* y);
int32_t GetMouseCentreDistance();
// The cell of a grid under the pointer: 1 with col and row set, 0 outside the grid or in a gap
// (col and row are 65535 unless set).
int32_t GridCellAtWithGaps(uint16_t* col, uint16_t* row, int32_t x0, int32_t y0, int32_t cell_w,
                           int32_t cell_h, int32_t gap_x, int32_t gap_y, int32_t cols,
                           int32_t rows);

// The direction code 0-7 (clockwise from down) of a point seen from the screen centre.
uint8_t PointerDirection(int32_t dx, int32_t dy);

// Moves the pointer to a point of the game picture.
void WarpCursor(int32_t x, int32_t y);
// Onto the bottom-left pixel of an enabled region; nothing for index < 0 or a disabled region.
void WarpCursorToRegion(uint32_t group, int32_t index);
