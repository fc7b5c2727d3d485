/*
 * Rotates ranges of colours inside live 16-bit palettes. A slot is filled in two halves: the range
 * with its saved colours, and the delay, mode and target palette. UpdateColorCycles writes only
 * for slots that have both. SetColorCycleRange takes its colours from the last 8-bit picture
 * loaded, so it has to run before another such load replaces them.
 */
#include "engine/color_cycle.h"

#include "core/debug_messages.h"
#include "core/state_registry.h"
#include "engine/bmp_picture.h"

std::array<ColorCycleSlotRecord, kColorCycleSlotCount> ColorCycleSlot;
[[maybe_unused]] const bool kStateListed = ListGameState(ColorCycleSlot);

namespace {

bool SlotInRange(int32_t slot) { return slot >= 0 && slot < kColorCycleSlotCount; }

// The range may end exactly at entry 255: 250+6 fits, 250+7 does not.
bool RangeFits(int32_t first, int32_t count) {
  return first >= 0 && count >= 1 && first + count <= 256;
}

// The palette of the most recently loaded 8-bit picture, entries first.. in the screen's format.
void CaptureLoadedColours(uint16_t* out, int32_t first, int32_t count) {
  ConvertPaletteRange(out, first, count);
}

}  // namespace

// Target and range fields stay, but with no saved colours a slot writes nothing until it gets a
// new range.
void ResetColorCycles() {
  for (auto& s : ColorCycleSlot) {
    s.Mode = 0;
    s.Saved.clear();
    s.Saved.shrink_to_fit();
  }
}

void SetColorCycleRange(int32_t slot, int32_t first, int32_t count) {
  if (!SlotInRange(slot) || !RangeFits(first, count)) {
    DebugPrint("SetColorCycleRange: slot %d range %d+%d refused\n", slot, first, count);
    return;
  }
  std::vector<uint16_t> colours(static_cast<size_t>(count));
  CaptureLoadedColours(colours.data(), first, count);
  SetColorCycleColours(slot, first, colours.data(), count);
}

void SetColorCycleColours(int32_t slot, int32_t first, const uint16_t* colours, int32_t count) {
  if (!SlotInRange(slot) || !RangeFits(first, count) || !colours) {
    DebugPrint("SetColorCycleRange: slot %d range %d+%d refused\n", slot, first, count);
    return;
  }
  ColorCycleSlotRecord& s = ColorCycleSlot[slot];
  s.FirstIndex = static_cast<uint32_t>(first);
  s.Count = static_cast<uint32_t>(count);
  s.Saved.assign(colours, colours + count);
}

// The slot keeps only the pointer, so the palette must outlive its use here. The saved range is
// not touched.
void SetColorCycle(int32_t slot, int32_t delay, int32_t mode, uint16_t* target) {
  if (!SlotInRange(slot)) return;
  ColorCycleSlotRecord& s = ColorCycleSlot[slot];
  s.Delay = static_cast<uint32_t>(delay);
  s.Mode = static_cast<uint32_t>(mode);
  s.Target = target;
  s.Phase = 0;
  s.FrameCounter = 0;
}

// Phase and counter are kept, so a slot switched off and on again goes on from where it stopped.
int32_t SetColorCycleMode(int32_t slot, int32_t mode) {
  if (!SlotInRange(slot)) return 0;
  int32_t old = static_cast<int32_t>(ColorCycleSlot[slot].Mode);
  ColorCycleSlot[slot].Mode = static_cast<uint32_t>(mode);
  return old;
}

void UpdateColorCycles() {
  for (auto& s : ColorCycleSlot) {
    if (s.Mode == 0) continue;
    // With a delay of 3, two updates only count and the third makes the step.
    if (static_cast<uint32_t>(s.FrameCounter) + 1 < s.Delay) {
      ++s.FrameCounter;
      continue;
    }
    if (s.Mode != 1 && s.Mode != 2) continue;
    // A slot that was never given a valid range or a palette has nothing to write.
    const uint32_t n = s.Count;
    if (!s.Target || n == 0 || s.Saved.size() != n || s.FirstIndex + n > 256) continue;
    // Saved is read from its end and the place wraps within the range. For saved colours A, B, C,
    // phase 0 writes C, B, A and phase 1 writes A, C, B.
    for (uint32_t k = 0; k < n; ++k)
      s.Target[s.FirstIndex + (s.Phase + k) % n] = s.Saved[n - 1 - k];
    // With n at most 256, the new phase fits in its byte; mode 2 goes from 0 to n - 1.
    if (s.Mode == 1)
      s.Phase = static_cast<uint8_t>((s.Phase + 1) % n);
    else
      s.Phase = static_cast<uint8_t>(s.Phase == 0 ? n - 1 : s.Phase - 1);
    s.FrameCounter = 0;
  }
}
