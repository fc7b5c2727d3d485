// The drawing of the item and equipment shops: what each trading screen shows
// in the nine windows, the shopkeepers' messages, the item rows with their
// marks and prices, the quantity pad, the held and equipped counts and, in the
// equipment shops, the party's portraits with the change each member's attack,
// defence and magic would see.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/image_buf.h"
#include "party/items.h"

void DrawItemShop();
void DrawEquipmentShop();

void DrawShopMenuLabels();
void DrawItemDescription(int32_t list);
// The description with each run of full-width spaces turned into one line
// break.
std::string FormatDescription(const char* text, size_t size);
void DrawBuyList();
// The four scroll buttons of window 5, bright where the list view can scroll.
void DrawScrollButtons(int32_t list);
void DrawSellList();
void DrawBuyQuantityPanel(int32_t active);
void DrawSellQuantityPanel(int32_t active);
void DrawHoldingsPanel(int32_t list);
void DrawEquipComparison();
void DrawMemberPortrait(int32_t window, int32_t x, int32_t y, int32_t member, int32_t phase,
                        int32_t brightness);
void DrawStatChange(int32_t window, int32_t x, int32_t y, int32_t row, int32_t now, int32_t next);
void GetMemberGridRect(int32_t window, int32_t cursor_index, int32_t* x, int32_t* y, int32_t* w,
                       int32_t* h);

// Pieces every facility screen shares with the shops.
// A rectangle of a picture at a window point, index 0 see-through; nothing when
// the window is not being repainted.
void DrawWindowPiece(int32_t window, int32_t dx, int32_t dy, const ImageBuf& picture, int32_t sx,
                     int32_t sy, int32_t w, int32_t h, int32_t brightness);
// Every drawable window's back.
void DrawFacilityWindowBacks();
// The start of a screen's frame: false after drawing the window fades while
// windows move (the shop kinds fade against their own backdrop); else the
// window backs and the gold (window 2) are drawn, the number format and the
// text colour reset.
bool BeginFacilityDraw();
// The animated selection border on a composition rectangle (nothing for w 0).
void DrawCursorBorder(int32_t x, int32_t y, int32_t w, int32_t h);
// Menu rows in window 3, 24 pixels apart, colour 0 (null rows are skipped).
void DrawMenuRows(std::initializer_list<const char*> utf8_rows);
// The end of a screen's frame: colour 0, repainted windows back to open,
// redraw all cleared.
void FinishFacilityDraw();
// The item's name as the record holds it.
const char* ItemName(const ItemData& item);
