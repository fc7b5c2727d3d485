// Palette cycling: 32 slots that each rotate a captured range of colours inside a live 16-bit
// palette, one step every few ticks.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

constexpr int32_t kColorCycleSlotCount = 32;

struct ColorCycleSlotRecord {
  uint32_t Mode = 0;  // 0 off, 1 rotate up, 2 rotate down, anything else idle
  uint32_t FirstIndex = 0;
  uint32_t Count = 0;
  uint32_t Delay = 0;  // updates between two steps (1 or less: every update)
  uint8_t Phase = 0;
  uint8_t FrameCounter = 0;
  uint16_t* Target = nullptr;   // borrowed: the live 256-entry palette that is rewritten
  std::vector<uint16_t> Saved;  // the range's colours as loaded, in palette order
};
extern std::array<ColorCycleSlotRecord, kColorCycleSlotCount> ColorCycleSlot;

// Every slot off, every saved range released.
void ResetColorCycles();
// Captures entries first..first+count-1 of the most recently loaded 8-bit picture's palette.
// A slot outside 0-31, a count of 0 or a range past entry 255 is refused (the slot unchanged).
void SetColorCycleRange(int32_t slot, int32_t first, int32_t count);
// The same with the colours given (count = colours.size()).
void SetColorCycleColours(int32_t slot, int32_t first, const uint16_t* colours, int32_t count);
// Sets delay, mode and the palette to rewrite, and starts from phase 0.
void SetColorCycle(int32_t slot, int32_t delay, int32_t mode, uint16_t* target);
// Replaces the mode and returns the previous one (0 for a slot outside 0-31).
int32_t SetColorCycleMode(int32_t slot, int32_t mode);
// One update of all 32 slots.
void UpdateColorCycles();
