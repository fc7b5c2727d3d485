// The small routines every facility screen shares over FacilityState: windows
// and their state requests, the list, grid and quantity-pad cursors with their
// mouse handling and sounds, list views of nine rows a page, the trade limit,
// and the drawing of labels, numbers, texts, item marks, bars, panels, cursor
// rectangles and window fades.
#pragma once

#include <cstdint>

#include "core/game_text.h"
#include "facilities/facility_framework.h"

// Windows and states.
void SetFacilityWindow(int32_t index, int32_t x, int32_t y, int32_t width, int32_t height,
                       const uint16_t* screen_pixels);
// Each non-zero state is given to window 1, 3, 5, 6 or 7; step 0, everything
// repainted, the screen number set.
void SetWindowStates(int32_t w1, int32_t w3, int32_t w5, int32_t w6, int32_t w7, int32_t screen);
// Every window that is not closed starts closing; screen 0.
void CloseFacilityWindows();
// The level of the last base room holding the facility, 0 when none does.
int16_t GetFacilityLevel(int32_t facility_id);

// Cursors: each returns 1 when the cursor changed.
int32_t ListCursor(int32_t group, int16_t* cursor, int32_t min, int32_t max, int32_t* scroll);
int32_t YesNoCursor(int32_t group, int16_t* cursor, int32_t columns, int32_t rows);
// The seven-button pad: code 1 +1, 2 -1, 3 +10, 4 -10, 5 maximum, 6 back to 1,
// 7 confirm (0 none); returns whether a button was pressed.
int32_t ReadQuantityPad(int32_t group, int32_t* code);
// Forgets the code the pad remembered (a new screen).
void ResetQuantityPad();

// List views: 0 the item list, 1 the bag.
int16_t GetListCursor(int32_t list);
void SetListCursor(int32_t list, int32_t row);
void ScrollList(int32_t list, int32_t delta);
// Why a trade is refused.
enum TradeRefusal : int32_t {
  kTradeAllowed = 0,
  kTradeNoGold = 1,
  kTradeNoRoom = 2,
  kTradeNotBought = 3,
};
// The largest quantity of the entry (a bag slot when selling, an item-list
// entry when buying).
int32_t GetTradeLimit(int32_t index, int32_t sell, int32_t* reason);

// Drawing into the composition image, relative to a window, only while the
// window is drawable.
bool IsFacilityWindowDrawable(int32_t window);
void DrawFacilityText(int32_t window, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w,
                      int32_t h, int32_t brightness);
void DrawFacilityTitle(int32_t row);
void DrawFacilityNumber(int32_t window, int32_t dx, int32_t dy, int32_t value, int32_t style);
void FacilityMessage(int32_t window, int32_t dx, int32_t dy, Big5View text, int32_t columns,
                     int32_t colour);
void DrawItemMark(int32_t window, int32_t dx, int32_t dy, int32_t mark, int32_t brightness);
// The slanted bar at a point of the composition image, whatever the windows.
void DrawSlantBar(int32_t x, int32_t y, int32_t width, int32_t height);
void DrawWindowSlantBar(int32_t window, int32_t dx, int32_t dy, int32_t width, int32_t height);
void DrawWindowBack(int32_t window);
void DrawBankBalancePanel();
void DrawShopMessage(int32_t label, Big5View text);
void DrawInnMessage(int32_t label, Big5View text);

// Cursor rectangles: w = 0 when the cursor is -1.
void GetMenuCursorRect(int32_t window, int32_t cursor_index, int32_t* x, int32_t dx, int32_t* y,
                       int32_t dy, int32_t* w, int32_t dw, int32_t* h, int32_t dh);
void GetListCursorRect(int32_t window, int32_t list, int32_t* x, int32_t dx, int32_t* y, int32_t dy,
                       int32_t* w, int32_t dw, int32_t* h, int32_t dh);

// Window fades while windows open or close: against the clean backdrop (kinds 3
// and 6-11) or the shop's own 8-bit backdrop (kinds 0-2).
void DrawWindowFades();
void DrawShopWindowFades();

// Drawing on the 640x480 screen.
void DrawScreenPanel(uint16_t* pixels, int32_t x, int32_t y, int32_t w, int32_t h);
void DrawYesNoBox(uint16_t* pixels);
void DrawFacilityPicture(uint16_t* pixels, int32_t picture, int32_t x, int32_t y, int32_t sx,
                         int32_t sy, int32_t w, int32_t h, int32_t see_through, int32_t brightness,
                         int32_t mode, int32_t grow);
// The same for any 8-bit picture at a screen point.
void DrawFacilityImage(uint16_t* pixels, const ImageBuf& picture, int32_t x, int32_t y, int32_t sx,
                       int32_t sy, int32_t w, int32_t h, int32_t see_through, int32_t brightness,
                       int32_t mode, int32_t grow);
