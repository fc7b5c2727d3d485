/*
 * Works on the one FacilityState record that the facility screens share. Input routines turn pad
 * and mouse into cursors and list positions, window routines set positions and request states, and
 * most drawing calls then paint into the composition image at window-relative points, but only
 * while the window's state asks for a repaint. The fade routines also settle opening and closing
 * windows, reading the open counter without advancing it. The last routines paint straight onto
 * the 640x480 screen instead. The quantity pad's last code is kept outside the record and has its
 * own reset.
 */
#include "facilities/facility_widgets.h"

#include <algorithm>

#include "core/state_registry.h"
#include "engine/bmp_picture.h"
#include "engine/digits.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"
#include "engine/picture_draw.h"
#include "engine/raster16.h"
#include "engine/raster_lines.h"
#include "engine/raster_rects.h"
#include "engine/sound_front.h"
#include "facilities/home_base.h"
#include "party/gold.h"
#include "party/items.h"
#include "world/field_state.h"
#include "world/message_window.h"

namespace {

constexpr int kScreenW = 640, kScreenH = 480;
constexpr int kMaxStack = 99;
constexpr int kWindowInset = 10;
constexpr int kMouseAndKeys = kKeyModeKeyMouse;

// The quantity pad's code of the previous call.
int32_t LastPadCode = 0;
[[maybe_unused]] const bool kStateListed = ListGameState(LastPadCode);

FacilityStateRecord& F() { return FacilityState; }

bool ValidWindow(int32_t w) { return w >= 0 && w < kFacilityWindowCount; }

// The point of a window-relative drawing in the composition image.
int32_t WindowX(int32_t w, int32_t dx) { return F().windows[w].x + dx + kWindowInset; }
int32_t WindowY(int32_t w, int32_t dy) { return F().windows[w].y + dy + kWindowInset; }

// Both counters must be past 1, so a cursor that changes in the first ticks of a state or a screen
// does so silently.
bool CursorSoundDue() { return F().frames_in_state > 1 && F().frames_on_screen > 1; }

void PlayCursorMoved() { PlaySoundEffect("147"); }

ImageBuf* Composition() { return &F().composition; }

// The 8-bit (r, g, b) in the screen's format.
uint16_t Colour(uint8_t r, uint8_t g, uint8_t b) { return MakeColour16(r, g, b); }

}  // namespace

// The whole record is reset before the new place and size go in, so a state has to be requested
// after this call, not before. Without screen pixels the box is shaded from what the composition
// holds at that moment.
void SetFacilityWindow(int32_t index, int32_t x, int32_t y, int32_t width, int32_t height,
                       const uint16_t* screen_pixels) {
  if (!ValidWindow(index)) return;
  FacilityWindow& w = F().windows[index];
  w = FacilityWindow{};
  w.x = static_cast<int16_t>(x);
  w.y = static_cast<int16_t>(y);
  w.width = static_cast<int16_t>(width);
  w.height = static_cast<int16_t>(height);
  if (!screen_pixels) {
    MakeShadedBox(&w.picture, x, y, width, height, Composition(), 0, &WindowSheet);
    return;
  }
  ImageBuf screen;
  screen.width = kScreenW;
  screen.height = kScreenH;
  // Copies the full screen, so the caller's buffer must hold 640 * 480 pixels whatever the
  // window's size.
  screen.pixels16.assign(screen_pixels, screen_pixels + kScreenW * kScreenH);
  MakeShadedBox(&w.picture, x, y, width, height, &screen, 1, &WindowSheet);
}

void SetWindowStates(int32_t w1, int32_t w3, int32_t w5, int32_t w6, int32_t w7, int32_t screen) {
  const std::array<std::pair<int, int32_t>, 5> requests = {
      {{1, w1}, {3, w3}, {5, w5}, {6, w6}, {7, w7}}};
  // A zero leaves that window's state as it was; windows 0, 2 and 4 cannot be reached from here.
  for (const auto& [window, state] : requests)
    if (state != 0) F().windows[window].state = static_cast<uint8_t>(state);
  F().step = 0;
  F().redraw_all = 1;
  F().screen = static_cast<int16_t>(screen);
}

void CloseFacilityWindows() {
  for (FacilityWindow& w : F().windows)
    if (w.state != kWindowClosed) w.state = kWindowClosing;
  F().screen = 0;
}

int16_t GetFacilityLevel(int32_t facility_id) {
  int16_t level = 0;
  // The loop does not stop at the first match, so a later room overrides an earlier one.
  for (const BaseRoomEntry& room : BaseRoom)
    if (room.facility_id == facility_id) level = room.level;
  return level;
}

// In key-and-mouse mode the row under the pointer replaces the old cursor, and -1 means that it is
// on no row; pad steps are then applied on top. The cursor stays on the page: a step past min or
// max leaves it there and asks for a scroll instead. Such a call can return 0 with a scroll set,
// so callers have to look at both.
int32_t ListCursor(int32_t group, int16_t* cursor, int32_t min, int32_t max, int32_t* scroll) {
  if (scroll) *scroll = 0;
  int32_t c = *cursor;
  const int32_t before = c;
  if (KeyModeInForce() == kMouseAndKeys) {
    SelectMouseGroup(static_cast<uint8_t>(group));
    UpdateMouseRegions();
    const int32_t r = GetClickedRegion(-1);
    if (r >= min && r <= max) {
      c = r;
    } else {
      c = -1;
      // Regions 9 to 12 are the scroll buttons: 9 gives -9, 10 gives -1, 11 gives 1 and 12 gives
      // 9. They are reached only if max lies below 9, as a region within min..max is taken for a
      // row first.
      if (r >= 9 && r <= 12 && IsMouseButtonOnScreen(3) && scroll) {
        static constexpr std::array<int32_t, 4> kSteps = {-9, -1, 1, 9};
        *scroll = kSteps[r - 9];
      }
    }
  }
  bool moved = false;
  if (PadRepeat.up) {
    // Covers -1 as well: with min 0, pressing up while no row is chosen selects row 0 and also
    // asks for a scroll of -1.
    if (c <= min) {
      c = min;
      if (scroll) *scroll = -1;
    } else {
      --c;
    }
    moved = true;
  }
  if (PadRepeat.down) {
    if (c >= max) {
      c = max;
      if (scroll) *scroll = 1;
    } else {
      ++c;
    }
    moved = true;
  }
  // A page step replaces a single-row step set above, and right wins if both are held.
  if (PadRepeat.left && scroll) *scroll = -9;
  if (PadRepeat.right && scroll) *scroll = 9;
  if (moved) {
    c = std::max(c, 0);
    // The pointer follows the pad; otherwise the next call in key-and-mouse mode would read the
    // old region and undo the move.
    WarpCursorToRegion(group, c);
  }
  const bool changed = c != before;
  if (changed && CursorSoundDue()) PlayCursorMoved();
  *cursor = static_cast<int16_t>(c);
  return changed ? 1 : 0;
}

// Moves over a grid numbered down each column, so index = column * rows + row. With 2 columns of 3
// rows, index 4 is column 1, row 1. Moves past an edge are ignored, without wrapping.
int32_t YesNoCursor(int32_t group, int16_t* cursor, int32_t columns, int32_t rows) {
  if (rows < 1 || columns < 1) return 0;
  int32_t c = *cursor;
  const int32_t before = c;
  if (KeyModeInForce() == kMouseAndKeys) {
    SelectMouseGroup(static_cast<uint8_t>(group));
    UpdateMouseRegions();
    c = GetClickedRegion(-1);
  }
  bool moved = false;
  if (PadRepeat.up) {
    if (c % rows != 0) c -= 1;
    moved = true;
  }
  if (PadRepeat.down) {
    // The last row of a column is where c + 1 divides by rows: with 3 rows, 1 goes on to 2, but 2
    // stays because 3 % 3 is 0.
    if ((c + 1) % rows != 0) c += 1;
    moved = true;
  }
  if (PadRepeat.left) {
    if (c / rows != 0) c -= rows;
    moved = true;
  }
  if (PadRepeat.right) {
    // One column over is a jump of rows: with 3 rows and 2 columns, 1 becomes 4, and 4 stays
    // because 4 / 3 is already the last column.
    if (c / rows < columns - 1) c += rows;
    moved = true;
  }
  if (moved) {
    // A pad move starting from -1 could still be negative here, and there is no such region to
    // warp to.
    c = std::max(c, 0);
    WarpCursorToRegion(group, c);
  }
  const bool changed = c != before;
  if (changed && CursorSoundDue()) PlayCursorMoved();
  *cursor = static_cast<int16_t>(c);
  return changed ? 1 : 0;
}

// Mouse regions 0 to 6 become codes 1 to 7. The code follows the pointer even without a click, so
// callers act on it only when the return value is 1. Pad keys are read after the mouse and replace
// its code.
int32_t ReadQuantityPad(int32_t group, int32_t* code) {
  int32_t c = 0, pressed = 0;
  if (KeyModeInForce() == kMouseAndKeys) {
    SelectMouseGroup(static_cast<uint8_t>(group));
    UpdateMouseRegions();
    c = GetClickedRegion(-1) + 1;
    if (c < 0) c = 0;
    pressed = IsMouseButtonOnScreen(3) ? 1 : 0;
    // Compared with the code of the previous call, so resting on one button sounds once, not on
    // every tick.
    if (c != LastPadCode && CursorSoundDue()) PlayCursorMoved();
  }
  const auto key = [&](int32_t held, int32_t value) {
    if (!held) return;
    c = value;
    pressed = 1;
  };
  // With several keys held the last line that applies wins, so confirm outranks every quantity
  // change.
  key(PadRepeat.left, 1);
  key(PadRepeat.right, 2);
  key(PadRepeat.up, 3);
  key(PadRepeat.down, 4);
  key(PadRepeat.button[6], 5);
  // Code 6 belongs to region 5; while that region is disabled the pad button is ignored as well.
  key(PadRepeat.button[7] && IsMouseRegionEnabled(group, 5), 6);
  // Confirm is taken from PadPressed, unlike the quantity keys above, which use PadRepeat.
  key(PadPressed.button[0] || PadPressed.button[2], 7);
  LastPadCode = c;
  *code = c;
  return pressed;
}

void ResetQuantityPad() { LastPadCode = 0; }

int16_t GetListCursor(int32_t list) {
  if (list < 0 || list > 1) return -1;
  return F().list[list].cursor;
}

// The row counts from the top of the page, not from the start of the list. A row that exists on
// the page is taken as it is.
void SetListCursor(int32_t list, int32_t row) {
  if (list < 0 || list > 1) return;
  ListView& v = F().list[list];
  if (v.count > v.top + row) {
    if (row >= kListPageRows) {
      v.top = static_cast<int16_t>(v.count - 8);
      v.cursor = 8;
    } else {
      v.cursor = static_cast<int16_t>(row);
    }
    return;
  }
  // A list shorter than a page goes to its last entry: 5 entries and row 7 give cursor 4, and an
  // empty list gives -1.
  if (v.count < kListPageRows) {
    v.top = 0;
    v.cursor = static_cast<int16_t>(v.count - 1);
  } else {
    v.top = static_cast<int16_t>(v.count - 8);
    v.cursor = 8;
  }
}

// Takes the scroll amounts that ListCursor gives out and leaves the cursor row alone. A delta of 0
// just brings the top back into range and refreshes the two arrow flags.
void ScrollList(int32_t list, int32_t delta) {
  if (list < 0 || list > 1) return;
  ListView& v = F().list[list];
  // The last page stays full: with nine rows a page, 20 entries allow a top of at most 11, so top
  // 5 scrolled by 9 stops at 11. A list that fits on one page stays at 0.
  const int32_t max_top = std::max(v.count - kListPageRows, 0);
  v.top = static_cast<int16_t>(std::clamp<int32_t>(v.top + delta, 0, max_top));
  v.can_scroll_up = v.top != 0 ? 1 : 0;
  v.can_scroll_down = v.top != max_top ? 1 : 0;
}

// Callers should test the limit as well as the reason: an index outside the stock, or an entry
// with id 0, gives limit 0 while the reason stays kTradeAllowed.
int32_t GetTradeLimit(int32_t index, int32_t sell, int32_t* reason) {
  int32_t why = kTradeAllowed;
  int32_t limit = 0;
  ItemData item;
  if (sell) {
    GetBagItemData(0, index, &item);
    // A price of 0 (or a damaged negative one) is not bought back.
    if (item.price <= 0) {
      why = kTradeNotBought;
    } else {
      limit = GetBagSlotCount(0, index);
      if (limit == 0) why = kTradeNotBought;
    }
  } else if (index >= 0 && index < kStockEntryCount && F().stock[index].id != 0) {
    const int32_t id = F().stock[index].id;
    GetItemData(id, &item);
    // A price of 0 keeps the cap at 99, so a free item is limited by bag room alone and the
    // division below is skipped.
    int32_t cap = kMaxStack;
    // A negative price is a damaged record: nothing is sold at it.
    if (item.price < 0) cap = 0;
    // With 1000 gold and a price of 300 the cap is 3; if the bag already holds 98 of the item, the
    // room of 1 becomes the limit.
    if (item.price > 0) cap = std::min(GetMoney() / item.price, kMaxStack);
    if (cap <= 0) {
      cap = 0;
      why = kTradeNoGold;
    }
    const int32_t room = std::max(kMaxStack - CountItemInBag(0, id), 0);
    // Tested after the gold, so a full stack is the reason reported when both apply.
    if (room == 0) why = kTradeNoRoom;
    limit = std::min(room, cap);
  }
  if (reason) *reason = why;
  return limit;
}

// A changed window always draws, and a settled open one only during a full repaint. Windows that
// are closed, dimming or fading refuse, which keeps new contents out of them.
bool IsFacilityWindowDrawable(int32_t window) {
  if (!ValidWindow(window)) return false;
  const uint8_t s = F().windows[window].state;
  return s == kWindowChanged || (s == kWindowOpen && F().redraw_all);
}

void DrawFacilityText(int32_t window, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w,
                      int32_t h, int32_t brightness) {
  if (!IsFacilityWindowDrawable(window)) return;
  DrawImage8ToImage(Composition(), WindowX(window, dx), WindowY(window, dy), &F().label_sheet, sx,
                    sy, w, h, 0, 0, brightness, nullptr);
}

void DrawFacilityTitle(int32_t row) { DrawFacilityText(0, 0, 0, 0, 24 * row, 108, 24, 128); }

void DrawFacilityNumber(int32_t window, int32_t dx, int32_t dy, int32_t value, int32_t style) {
  if (!IsFacilityWindowDrawable(window)) return;
  ImageBuf* c = Composition();
  // The composition may have no pixels allocated, and then there is no target to hand over.
  if (c->pixels16.empty()) return;
  DrawNumber(PixelTarget{c->width, c->height, c->pixels16.data()}, WindowX(window, dx),
             WindowY(window, dy), value, style);
}

// The caller's text colour is put back even if nothing was drawn. Column count 0 selects the plain
// tag-text call, which takes no width.
void FacilityMessage(int32_t window, int32_t dx, int32_t dy, Big5View text, int32_t columns,
                     int32_t colour) {
  const int32_t kept = GetTextColor();
  SetTextColor(colour);
  ImageBuf* c = Composition();
  if (IsFacilityWindowDrawable(window) && !c->pixels16.empty()) {
    const int32_t x = WindowX(window, dx);
    // Text in window 4 sits two pixels higher than in the other windows.
    const int32_t y = WindowY(window, dy) - (window == 4 ? 2 : 0);
    if (columns == 0)
      DrawTagText(c->pixels16.data(), x, y, c->width, c->height, text);
    else
      DrawTagTextEx(c->pixels16.data(), x, y, c->width, c->height, text, columns);
  }
  SetTextColor(kept);
}

void DrawItemMark(int32_t window, int32_t dx, int32_t dy, int32_t mark, int32_t brightness) {
  // Marks count from 1 in a strip of 20-pixel cells, so mark 3 is cut from x 40; 0 and below mean
  // no mark.
  if (!IsFacilityWindowDrawable(window) || mark < 1) return;
  DrawImage8ToImage(Composition(), WindowX(window, dx), WindowY(window, dy), &FacilityItemMarks,
                    (mark - 1) * 20, 0, 20, 20, 0, 0, brightness, nullptr);
}

void DrawSlantBar(int32_t X, int32_t Y, int32_t width, int32_t height) {
  ImageBuf* c = Composition();
  if (c->pixels16.empty()) return;
  uint16_t* px = c->pixels16.data();
  // Each row starts one pixel further right than the row above, which gives the slant: in a bar 8
  // high the last row is shifted by 7.
  for (int32_t i = 0; i < height; ++i)
    DrawGradientLine(px, X + i, Y + i, X + i + width, Y + i, c->width, c->height, 0, 0, 255, 0, 255,
                     255);
  const uint16_t black = Colour(0, 0, 0);
  // The black shadow is a two-pixel strip along the right end from the third row on, followed by
  // two full rows below the bar.
  for (int32_t i = 2; i < height; ++i)
    DrawLine16(px, X + i + width, Y + i, X + i + width + 2, Y + i, c->width, c->height, black, 0);
  for (int32_t i = height; i < height + 2; ++i)
    DrawLine16(px, X + i + 2, Y + i, X + i + width + 2, Y + i, c->width, c->height, black, 0);
}

void DrawWindowSlantBar(int32_t window, int32_t dx, int32_t dy, int32_t width, int32_t height) {
  if (!IsFacilityWindowDrawable(window)) return;
  DrawSlantBar(WindowX(window, dx), WindowY(window, dy), width, height);
}

// Has no drawable test, so the background is laid down whatever the window's state; contents have
// to be drawn after it.
void DrawWindowBack(int32_t window) {
  if (!ValidWindow(window)) return;
  const FacilityWindow& w = F().windows[window];
  DrawImage16ToImage(Composition(), w.x, w.y, &w.picture, 0, 0, w.picture.width, w.picture.height,
                     BlitOpaque, 0, 128, nullptr);
}

void DrawBankBalancePanel() {
  // The bar goes first, so that the label and the number lie on top of it.
  DrawWindowSlantBar(6, 0, 15, 196, 8);
  DrawFacilityText(6, 4, 0, 168, 24, 72, 24, 128);
  // DrawFacilityNumber takes no format of its own, so this has to come before it.
  SetNumberFormat(12, 8, 0, 11);
  DrawFacilityNumber(6, 74, 2, GetBankBalance(), 4);
}

void DrawShopMessage(int32_t label, Big5View text) {
  // Labels are 24-pixel strips starting with number 3: label 3 is cut from y 0 and label 5 from y
  // 48. Label 0 draws the message alone.
  if (label != 0) DrawFacilityText(1, 0, 0, 312, (label - 3) * 24, 108, 24, 128);
  FacilityMessage(4, 0, 0, text, 19, 0);
}

void DrawInnMessage(int32_t label, Big5View text) {
  if (label != 0) DrawFacilityText(1, 0, 0, 312, (label - 3) * 24, 108, 24, 128);
  FacilityMessage(4, 0, 0, text, 25, 0);
}

namespace {

// The rectangle of row k of a window; w = 0 for no row (-1).
void RowRect(int32_t window, int32_t k, int32_t* x, int32_t dx, int32_t* y, int32_t dy, int32_t* w,
             int32_t dw, int32_t* h, int32_t dh) {
  *w = 0;
  // The other outputs stay untouched without a row, so a caller has to set them beforehand or test
  // w first.
  if (k == -1) return;
  // Row 2 of a window at y 60 with dy 4 lands at 48 + 4 + 60 + 8 = 120, with a height of 24 + dh.
  const FacilityWindow& win = F().windows[window];
  *w = win.picture.width + dw - 20;
  *h = dh + 24;
  *x = win.x + dx + 8;
  *y = 24 * k + dy + win.y + 8;
}

}  // namespace

void GetMenuCursorRect(int32_t window, int32_t cursor_index, int32_t* x, int32_t dx, int32_t* y,
                       int32_t dy, int32_t* w, int32_t dw, int32_t* h, int32_t dh) {
  *w = 0;
  if (!ValidWindow(window) || cursor_index < 0 || cursor_index >= kFacilityCursorCount) return;
  RowRect(window, F().cursor[cursor_index], x, dx, y, dy, w, dw, h, dh);
}

void GetListCursorRect(int32_t window, int32_t list, int32_t* x, int32_t dx, int32_t* y, int32_t dy,
                       int32_t* w, int32_t dw, int32_t* h, int32_t dh) {
  *w = 0;
  if (!ValidWindow(window) || list < 0 || list > 1) return;
  RowRect(window, F().list[list].cursor, x, dx, y, dy, w, dw, h, dh);
}

namespace {

// A closing window at 0 becomes closed, an opening one at 8 open; false for an
// opening window that has not begun (nothing to draw yet).
bool SettleFadingWindow(FacilityWindow& w) {
  // The state settles on the draw call that finds the counter at its end. That call still returns
  // true, so the final step of the fade is painted once before the window counts as closed or
  // open.
  if (w.state == kWindowClosing && w.open_counter == 0) w.state = kWindowClosed;
  if (w.state == kWindowOpening && w.open_counter == kFacilityFadeSteps) w.state = kWindowOpen;
  return !(w.state == kWindowOpening && w.open_counter == 0);
}

// A dimming window darkens in place a little each tick (at once with
// EffectSkip).
void DimWindow(const FacilityWindow& w) {
  ImageBuf* c = Composition();
  if (c->pixels16.empty()) return;
  const uint8_t level = GameSettings.EffectSkip ? 64 : 124;
  int32_t x = w.x, y = w.y, width = w.width, height = w.height;
  // The corner is clamped first because the size is then cut to what remains: at x 600 in a
  // picture 640 wide, a width of 100 becomes 40. Each call tints the already tinted pixels, so the
  // darkening adds up.
  x = std::clamp(x, 0, c->width);
  y = std::clamp(y, 0, c->height);
  width = std::min(width, c->width - x);
  height = std::min(height, c->height - y);
  if (width <= 0 || height <= 0) return;
  TintRect16(c->pixels16.data(), x, y, c->width, c->height, width, height, level, level, level);
}

template <typename DrawFade>
void ForEachFadingWindow(DrawFade draw) {
  // Runs in index order, so where windows overlap the higher index ends on top. Dimming windows
  // need no picture and do not go through the caller's draw function.
  for (FacilityWindow& w : F().windows) {
    if (w.state == kWindowOpening || w.state == kWindowClosing) {
      if (SettleFadingWindow(w) && !w.picture.Empty()) draw(w);
    } else if (w.state == kWindowDimming) {
      DimWindow(w);
    }
  }
}

}  // namespace

void DrawWindowFades() {
  ImageBuf* c = Composition();
  const ImageBuf& clean = F().clean_backdrop;
  // The blend reads from both images, so a missing one cancels the whole pass, including the
  // settling of states.
  if (c->pixels16.empty() || clean.pixels16.empty()) return;
  ForEachFadingWindow([&](const FacilityWindow& w) {
    // The part of the window inside both pictures.
    const int32_t width = std::min<int32_t>(w.picture.width, c->width - w.x);
    // Only the right and lower sides are trimmed; a window starting left of or above the image is
    // skipped, because the blend reads its picture from (0, 0).
    const int32_t height = std::min<int32_t>(w.picture.height, c->height - w.y);
    if (w.x < 0 || w.y < 0 || width <= 0 || height <= 0) return;
    CrossFade16(c->pixels16.data(), w.x, w.y, c->width, width, height, clean.pixels16.data(), w.x,
                w.y, clean.width, w.picture.pixels16.data(), 0, 0, w.picture.width,
                w.open_counter * 4);
  });
}

void DrawShopWindowFades() {
  // Works the other way round from DrawWindowFades: the window goes down solid and the backdrop is
  // laid over it, more see-through as the counter grows. Counter 0 gives 0, 4 gives 15 and 8 gives
  // 31, when the window shows almost fully.
  ForEachFadingWindow([&](const FacilityWindow& w) {
    DrawImage16ToImage(Composition(), w.x, w.y, &w.picture, 0, 0, w.picture.width, w.picture.height,
                       BlitOpaque, 0, 128, nullptr);
    DrawImage8AlphaToImage(Composition(), w.x, w.y, &F().backdrop8, w.x, w.y, w.picture.width,
                           w.picture.height, BlitOpaque, w.open_counter * 31 / 8);
  });
}

void DrawScreenPanel(uint16_t* pixels, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (w == 0 || h == 0) return;
  // Laid on a copy of the screen's rectangle, then put back.
  ImageBuf box;
  // The copy is four pixels larger each way than the panel, leaving space for shading past its
  // right and lower edges.
  AllocImage16(w + 4, h + 4, &box);
  const auto inside = [](int32_t px, int32_t py) {
    return px >= 0 && py >= 0 && px < kScreenW && py < kScreenH;
  };
  // Points off the screen are skipped here and when copying back, so a panel may hang over an edge
  // without touching memory outside the buffer.
  for (int32_t r = 0; r < box.height; ++r)
    for (int32_t col = 0; col < box.width; ++col)
      if (inside(x + col, y + r))
        box.pixels16[r * box.width + col] = pixels[(y + r) * kScreenW + x + col];
  DrawShadedMask(&box, 0, 0, w, h, &WindowSheet, 0, 0, 255, 255, 255, 255, kRectBlend);
  for (int32_t r = 0; r < box.height; ++r)
    for (int32_t col = 0; col < box.width; ++col)
      if (inside(x + col, y + r))
        pixels[(y + r) * kScreenW + x + col] = box.pixels16[r * box.width + col];
}

void DrawYesNoBox(uint16_t* pixels) {
  DrawScreenPanel(pixels, 248, 240, 144, 40);
  const ImageBuf& labels = F().label_sheet;
  DrawImage8ToScreen(pixels, 256, 248, &labels, 0, 0, 64, 24, 0, 0, 128, nullptr);
  DrawImage8ToScreen(pixels, 320, 248, &labels, 0, 24, 64, 24, 0, 0, 128, nullptr);
  // The prompt kind is also the index of the cursor that holds the answer. Other kinds show the
  // box without a highlight.
  const int32_t kind = F().prompt_kind;
  if (kind < 1 || kind > 3) return;
  const int32_t cursor = F().cursor[kind];
  if (cursor == -1) return;
  // The two answers are 64 pixels apart: cursor 0 frames the label at x 256 and cursor 1 the one
  // at x 320.
  DrawRainbowBox(pixels, 256 + 64 * cursor, 246, 64, 28, FieldTickCount, 2);
}

void DrawFacilityPicture(uint16_t* pixels, int32_t picture, int32_t x, int32_t y, int32_t sx,
                         int32_t sy, int32_t w, int32_t h, int32_t see_through, int32_t brightness,
                         int32_t mode, int32_t grow) {
  // Positions are relative to the facility origin here, while DrawFacilityImage takes screen
  // points.
  if (picture < 0 || picture >= kExtraPictureCount) return;
  DrawFacilityImage(pixels, F().extra[static_cast<size_t>(picture)], x + kFacilityOriginX,
                    y + kFacilityOriginY, sx, sy, w, h, see_through, brightness, mode, grow);
}

void DrawFacilityImage(uint16_t* pixels, const ImageBuf& pic, int32_t x, int32_t y, int32_t sx,
                       int32_t sy, int32_t w, int32_t h, int32_t see_through, int32_t brightness,
                       int32_t mode, int32_t grow) {
  if (pic.Empty()) return;
  // Mode 4 blends: the higher see_through is, the fainter the picture, and from 32 on nothing is
  // drawn. This path ignores grow, and the other modes ignore see_through. Mode 4 with 0 falls
  // through to a solid draw as mode 0.
  if (mode == 4 && see_through != 0) {
    if (see_through >= 32) return;
    DrawImage8AlphaToScreenRgb(pixels, x, y, &pic, sx, sy, w, h, 0, see_through, brightness,
                               brightness, brightness);
    return;
  }
  // Growth is added on every side around the same centre: grow 2 turns a 64x20 picture at (100,
  // 50) into 68x24 at (98, 48).
  DrawImage8ScaledToScreen(pixels, x - grow, y - grow, w + 2 * grow, h + 2 * grow, &pic, sx, sy, w,
                           h, 0, mode == 4 ? 0 : mode, brightness, nullptr);
}
