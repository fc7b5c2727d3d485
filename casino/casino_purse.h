// The casino's coin purse, saved with the game, and the coin exchange (facility kind 9): gold
// buys coins at 10 G a coin and coins buy the prizes of a fixed list.
#pragma once

#include <array>
#include <cstdint>
#include <span>

constexpr int32_t kCasinoPurseMax = 999999;
// What one coin costs at the exchange.
constexpr int32_t kGoldPerCoin = 10;

// The count starts at the maximum when the program starts; a new game and a loaded save set it.
int32_t GetCasinoPurse();
// Sets the count, held within 0 and the maximum; the coins-changed flag is left alone.
void SetCasinoPurse(int32_t coins);
// The count plus n, at most the maximum (and never below 0); sets the coins-changed flag and
// returns the new count.
int32_t AddCasinoPurse(int32_t coins);
// The count minus n, at least 0 (and never above the maximum); sets the coins-changed flag and
// returns the new count.
int32_t SubCasinoPurse(int32_t coins);
// Set by every add and subtract; the slot machine's coin counter reads and clears it.
extern int32_t CasinoCoinsChanged;

// The exchange's prizes in the order they are listed.
struct CasinoPrizeRow {
  uint16_t item;
  int32_t coins;
};
extern const std::array<CasinoPrizeRow, 12> CasinoPrize;
// Prizes that count as sold out while the bag holds one.
constexpr int32_t kPrizeOnceOnlyA = 449, kPrizeOnceOnlyB = 456;

// The run step of kind 9: the framework's next state (5 stay, 4 after a change of windows).
int16_t UpdateCasinoExchange();
// The kind's window drawing, once a frame.
void DrawCasinoExchange();

// Small pieces the casino's facility screens share.
// The number format of the coin and gold counters and their drawing.
void DrawCasinoCounter(int32_t window, int32_t dx, int32_t dy, int32_t value, int32_t digits,
                       int32_t colour_row, int32_t style);
// A text of the game (written readably, shown in Big5) in a window.
void DrawCasinoText(int32_t window, int32_t dx, int32_t dy, const char* utf8, int32_t colour);
// The animated selection border over a facility window's cursor rectangle (w = 0: none).
void DrawCasinoBorder(int32_t x, int32_t y, int32_t w, int32_t h);
// Paints the backs of the windows that are to be repainted this frame.
void DrawCasinoWindowBacks();
// Windows marked changed become open again; redraw all is cleared.
void SettleCasinoWindows();
// An open window whose contents change this frame is marked to be repainted.
void MarkCasinoWindowChanged(int32_t window);
// A quantity pad button: its pad code, place in the window and part of the label sheet.
struct CasinoPadButton {
  int16_t code, x, y, sx, sy, w, h;
};
// The buttons of a pad, the pressed one 2 left and 2 down (a tall button only down); the
// pressed code is cleared once drawn.
void DrawCasinoPad(int32_t window, std::span<const CasinoPadButton> buttons);
