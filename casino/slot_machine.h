// The casino's slot machine: three reels of 32 symbols, one to five pay lines bought with coins,
// a reach announcement when the first two reels line up, and a bonus game that doubles the
// payout multiplier. A modal screen of its own over the field, ticked 60 times a second by the
// script's slot machine command.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/image_buf.h"

constexpr int32_t kSlotReelCount = 3;
constexpr int32_t kSlotStripLength = 32;
constexpr int32_t kSlotSymbolHeight = 72;
// A full turn of a reel in position units (72 a symbol).
constexpr int32_t kSlotTurn = kSlotStripLength * kSlotSymbolHeight;
constexpr int32_t kSlotSymbolCount = 7;
constexpr int32_t kSlotLineCount = 5;
// The bonus symbol.
constexpr int32_t kSlotBonusSymbol = 0;

// The screen states.
enum SlotScreenState : int16_t {
  kSlotLoad = 0,
  kSlotPrepare = 1,
  kSlotFadeIn = 2,
  kSlotPlay = 3,
  kSlotLeave = 4,
  kSlotFadeOut = 5,
  kSlotFree = 6,
};

// Panel states.
enum SlotPanelState : uint8_t {
  kPanelClosed = 0,
  kPanelOpening = 1,
  kPanelClosing = 2,
  kPanelShown = 3,
  kPanelRedraw = 4,
};

// The message panel under the reels.
struct SlotPanelRecord {
  uint8_t state = kPanelClosed;
  uint8_t no_coins = 0;
  int16_t open_counter = 0;  // 0-8
  int16_t game_step = 0;     // 0-12
  int16_t x = 48, y = 368;
  ImageBuf frame;
};

// A picture drawn over the reels, erased on the next frame from the background.
struct SlotOverlay {
  uint8_t state = 0;  // 0 free, 1 drawn this frame
  int16_t x = 0, y = 0, width = 0, height = 0;  // background pixels
  int16_t source_x = 0, source_y = 0;           // in the parts picture
  uint8_t blended = 0;  // 0 see-through at a brightness, 1 blended at a level of 32
  int16_t level = 128;
};
constexpr int32_t kSlotOverlayCount = 32;

struct SlotMachineStateRecord {
  int32_t machine = 0;     // 0-2: which reel strips
  int32_t coin_value = 0;  // 1-255: coins per inserted coin, and every payout's multiplier
  int32_t active = 0;
  int16_t screen_state = kSlotLoad;
  int16_t fade_counter = 0;
  int16_t coins_inserted = 0;  // 1-5: the active pay lines
  int16_t showing = 0;         // a reach or a win is being shown
  int16_t show_timer = 0;      // up to 20
  int16_t reach_symbol = -1;
  int16_t reach_line = -1;
  int16_t multiplier = 1;      // 1, 2, 4 or 8
  int16_t bonus_counter = 0;   // the bonus banners' animation
  int16_t bonus_end = 0;       // 32 down to 0; at 0 the multiplier is 1 again
  SlotPanelRecord panel;
  // Per symbol, 72 darkened copies of its palette (the shaded reel rows).
  std::vector<uint16_t> shaded_palettes;
  ImageBuf background;  // "slot00.bmp", 16-bit
  ImageBuf parts;       // "slot01.bmp"
  std::array<ImageBuf, kSlotSymbolCount> symbols;  // "reel_%02d.bmp"
  std::array<SlotOverlay, kSlotOverlayCount> overlays{};
};
extern SlotMachineStateRecord SlotMachineState;

// Reel states: 0 stopped, 2-4 speeding up, 1 full speed, 5-9 stopping.
struct SlotReel {
  uint8_t state = 0;
  uint16_t position = 0;  // 0-2303
  uint16_t alignment = 0;
  std::array<uint8_t, kSlotStripLength> strip{};
};
extern std::array<SlotReel, kSlotReelCount> SlotReels;
// Ticks since the reels were started; the first reel can be stopped only past 15.
extern int16_t SlotStopDelay;

// The symbols of each machine's reels, and the coins a winning line pays before the multipliers.
extern const std::array<std::array<std::array<uint8_t, kSlotStripLength>, kSlotReelCount>, 3>
    SlotReelStrip;
extern const std::array<int32_t, kSlotSymbolCount> SlotPayTable;
// The pay lines as row offsets (1 top, 2 middle, 3 bottom) of reels 0, 1, 2.
extern const std::array<std::array<uint8_t, kSlotReelCount>, kSlotLineCount> SlotLines;

// Machine 0-2 and a coin value of 1-255; other values are replaced (0, and a value clamped to
// 1-255) with a debug message. Clears the record and puts the field in slot-machine mode.
void StartSlotMachine(int32_t machine, int32_t coin_value);
// One tick; 1 when the machine is not (or no longer) running, else 0.
int32_t UpdateSlotMachine();
// One tick of the game; the next screen state.
int16_t PlaySlotGame(int16_t screen_state);
// Moves the three reels one tick.
void SpinSlotReels();
// The symbol a stopped reel shows at a row offset (1 top, 2 middle, 3 bottom).
int32_t SlotSymbolAt(int32_t reel, int32_t row_offset);
// The first active line that wins (reels 0 and 1 alike with reach_only, else all three): its
// symbol, and its index in *line; -1 and -1 when none does.
int32_t CheckSlotLines(int32_t reach_only, int32_t* line);
