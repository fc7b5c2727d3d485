/*
 * Holds a table of hit rectangles and one record of where the pointer was last seen.
 * UpdateMouseRegions copies the position from engine/input and works out the hovered region of the
 * selected group, the distance and the direction. The position, click, direction and grid queries
 * then answer from that record, so they are as old as the last update, while button state is asked
 * of GetMouseButton at the moment of the query. Input must therefore be read first, then the
 * update run, then the queries.
 */
#include "engine/mouse_regions.h"

#include "core/state_registry.h"
#include "engine/input.h"
#include "platform/events.h"

std::array<std::array<MouseRegion, kMouseRegionCount>, kMouseGroupCount> MouseRegions;
MouseHitStateRecord MouseHitState;
[[maybe_unused]] const bool kStateListed = ListGameState(MouseHitState, MouseRegions);

namespace {

constexpr int32_t kCentreX = 320;
constexpr int32_t kCentreY = 240;

// Unsigned parameters let one upper bound catch negative values too: -1 arrives as 4294967295.
MouseRegion* RegionAt(uint32_t group, uint32_t index) {
  if (group >= static_cast<uint32_t>(kMouseGroupCount) ||
      index >= static_cast<uint32_t>(kMouseRegionCount))
    return nullptr;
  return &MouseRegions[group][index];
}

bool FitsInt16(int64_t v) { return v >= -32768 && v <= 32767; }

}  // namespace

void InitMouseRegions() {
  MouseHitState = MouseHitStateRecord{};
  for (auto& group : MouseRegions)
    for (auto& region : group) region.enabled = 0;
}

// A group of 48 or more leaves the selection unchanged, which keeps the unchecked table lookup in
// UpdateMouseRegions in bounds.
void SelectMouseGroup(uint8_t group) {
  if (group < kMouseGroupCount) MouseHitState.group = group;
}

void SetMouseRegion(uint32_t group, uint32_t index, int32_t x, int32_t y, int32_t w, int32_t h,
                    uint8_t enabled) {
  MouseRegion* region = RegionAt(group, index);
  if (!region) return;
  // Summed in 64 bits so that huge arguments cannot overflow and slip past the limits. With x =
  // 600, w = 39 is stored and w = 40 is refused.
  int64_t right = int64_t{x} + w, bottom = int64_t{y} + h;
  if (x < 0 || y < 0 || right >= 640 || bottom >= 480) return;
  // The record keeps 16-bit fields: a size that would not survive the narrowing is refused too.
  if (!FitsInt16(x) || !FitsInt16(y) || !FitsInt16(w) || !FitsInt16(h)) return;
  region->x = static_cast<int16_t>(x);
  region->y = static_cast<int16_t>(y);
  region->w = static_cast<int16_t>(w);
  region->h = static_cast<int16_t>(h);
  region->enabled = enabled;
}

uint8_t GetMouseRegion(uint32_t group, uint32_t index, int32_t* x, int32_t* y, int32_t* w,
                       int32_t* h) {
  const MouseRegion* region = RegionAt(group, index);
  if (!region) return 0;
  if (x) *x = region->x;
  if (y) *y = region->y;
  if (w) *w = region->w;
  if (h) *h = region->h;
  return region->enabled;
}

uint8_t IsMouseRegionEnabled(uint32_t group, uint32_t index) {
  const MouseRegion* region = RegionAt(group, index);
  return region ? region->enabled : 0;
}

void ClearMouseGroup(uint32_t group) {
  if (group >= static_cast<uint32_t>(kMouseGroupCount)) return;
  for (auto& region : MouseRegions[group]) region.enabled = 0;
}

uint8_t PointerDirection(int32_t dx32, int32_t dy32) {
  // Widened so that doubling or negating an extreme 32-bit value cannot overflow.
  const int64_t dx = dx32, dy = dy32;
  auto half = [](int64_t v) { return v / 2; };  // truncated toward zero
  // Every condition that holds overwrites the result, so on the borders the later (orthogonal)
  // sector wins.
  uint8_t d = 0;
  // Sectors meet on lines of slope 2 and 1/2, with y growing downward: (100, 100) gives 7, (100,
  // 50) gives 6. The centre (0, 0) meets the tests for 0, 2, 4 and 6, so it ends as 6.
  if (dy >= 2 * dx && dy >= -2 * dx) d = 0;
  if (dy < -2 * dx && dy > half(-dx)) d = 1;
  if (dy <= half(-dx) && dy >= half(dx)) d = 2;
  if (dy < half(dx) && dy > 2 * dx) d = 3;
  if (dy <= 2 * dx && dy <= -2 * dx) d = 4;
  if (dy > -2 * dx && dy < half(-dx)) d = 5;
  if (dy >= half(-dx) && dy <= half(dx)) d = 6;
  if (dy > half(dx) && dy < 2 * dx) d = 7;
  return d;
}

void UpdateMouseRegions() {
  int16_t x = 0, y = 0;
  GetMousePos(&x, &y);
  // A negative coordinate wraps to a large value, -1 to 65535, so IsMouseButtonOnScreen needs only
  // upper limits.
  MouseHitState.x = static_cast<uint16_t>(x);
  MouseHitState.y = static_cast<uint16_t>(y);
  int32_t dx = x - kCentreX, dy = y - kCentreY;
  int64_t distance = int64_t{dx} * dx + int64_t{dy} * dy;
  MouseHitState.centre_distance = static_cast<uint32_t>(distance);

  MouseHitState.hovered = -1;
  const auto& group = MouseRegions[MouseHitState.group];
  for (int i = 0; i < kMouseRegionCount; ++i) {
    const MouseRegion& r = group[static_cast<size_t>(i)];
    if (!r.enabled) continue;
    // The right and bottom edges are exclusive: x = 10, w = 20 covers 10 to 29. Where regions
    // overlap, the lowest index wins.
    if (r.x <= x && r.y <= y && r.x + r.w > x && r.y + r.h > y) {
      MouseHitState.hovered = static_cast<int16_t>(i);
      break;
    }
  }
  MouseHitState.direction = PointerDirection(dx, dy);
}

int32_t IsMouseButtonOnScreen(uint16_t index) {
  if (MouseHitState.x > 639 || MouseHitState.y > 479) return 0;
  return GetMouseButton(static_cast<int16_t>(index));
}

int32_t GetClickedRegion(int32_t index) {
  if (index == -1) return MouseHitState.hovered;
  // Without this check 65536 would narrow to 0 and ask about a different button.
  if (index < 0 || index > 0xFFFF) return -1;
  return IsMouseButtonOnScreen(static_cast<uint16_t>(index)) ? MouseHitState.hovered : -1;
}

// Needs no region under the pointer, unlike GetClickedRegion.
int32_t GetClickedDirection(int32_t index) {
  if (index == -1) return MouseHitState.direction;
  if (index < 0 || index > 0xFFFF) return -1;
  return IsMouseButtonOnScreen(static_cast<uint16_t>(index)) ? MouseHitState.direction : -1;
}

void GetMouseScreenPos(uint16_t* x, uint16_t* y) {
  if (x) *x = MouseHitState.x;
  if (y) *y = MouseHitState.y;
}

// The value is squared: compare it with 2500 for a radius of 50 pixels.
int32_t GetMouseCentreDistance() { return static_cast<int32_t>(MouseHitState.centre_distance); }

int32_t GridCellAtWithGaps(uint16_t* col, uint16_t* row, int32_t x0, int32_t y0, int32_t cell_w,
                           int32_t cell_h, int32_t gap_x, int32_t gap_y, int32_t cols,
                           int32_t rows) {
  uint16_t c = 65535, r = 65535;
  if (col) *col = c;
  if (row) *row = r;
  int64_t px = int64_t{MouseHitState.x} - x0, py = int64_t{MouseHitState.y} - y0;
  int64_t pitch_x = int64_t{cell_w} + gap_x, pitch_y = int64_t{cell_h} + gap_y;
  // A grid without a positive pitch has no cells to find (and would divide by zero).
  if (pitch_x <= 0 || pitch_y <= 0) return 0;
  // The gap after the last cell is outside the grid: 3 columns of 20 with gap 4 span 68 pixels,
  // not 72. Negative offsets must go here, since their remainder would pass as inside a cell.
  if (px < 0 || py < 0 || px >= pitch_x * cols - gap_x || py >= pitch_y * rows - gap_y) return 0;
  bool have_col = px % pitch_x < cell_w, have_row = py % pitch_y < cell_h;
  // Column and row are set independently, so a pointer in a column gap still reports its row
  // although the result is 0.
  if (have_col) c = static_cast<uint16_t>(px / pitch_x);
  if (have_row) r = static_cast<uint16_t>(py / pitch_y);
  if (col) *col = c;
  if (row) *row = r;
  return (have_col && have_row) ? 1 : 0;
}

void WarpCursor(int32_t x, int32_t y) { platform::WarpMouse(x, y); }

void WarpCursorToRegion(uint32_t group, int32_t index) {
  if (index < 0) return;
  const MouseRegion* region = RegionAt(group, static_cast<uint32_t>(index));
  if (!region || !region->enabled) return;
  // The last row the hit test accepts: y = 100, h = 20 gives 119. The hovered region changes only
  // at the next UpdateMouseRegions.
  WarpCursor(region->x, region->y + region->h - 1);
}
