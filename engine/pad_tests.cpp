/*
 * Answers the input questions of a tick from PadPressed and the mouse click reads, and turns held
 * inputs into repeats. The questions keep no state, and the cancel test asks the decide test
 * first, so one tick cannot answer yes to both. UpdateKeyRepeat walks PadLevel, counts each hold
 * in KeyRepeatCount and writes PadRepeat, with one index order for fields and counters.
 */
#include "engine/pad_tests.h"

#include "core/game_state.h"
#include "core/state_registry.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"

std::array<uint32_t, 14> KeyRepeatCount{};
[[maybe_unused]] const bool kStateListed = ListProgramState(KeyRepeatCount);

namespace {

// Mouse button indices of GetMouseButton: a button that went down at the last read.
constexpr uint16_t kRightPressed = 2;
constexpr uint16_t kLeftPressed = 3;

// n runs from 1 to 10; 0 would wrap to a huge index.
bool Button(int n) { return PadPressed.button[static_cast<size_t>(n - 1)] != 0; }
bool LeftClick() { return IsMouseButtonOnScreen(kLeftPressed) != 0; }
bool RightClick() { return IsMouseButtonOnScreen(kRightPressed) != 0; }
bool OnTitle() { return GetGameState() == kStateTitle; }
bool ClicksCount() { return OnTitle() || KeyModeInForce() == kKeyModeKeyMouse; }

int32_t* RepeatField(PadState& pad, size_t i) {
  switch (i) {
    case 0: return &pad.up;
    case 1: return &pad.down;
    case 2: return &pad.left;
    case 3: return &pad.right;
    default: return &pad.button[i - 4];
  }
}

}  // namespace

int32_t IsDecidePressed() {
  if (Button(1) || Button(3)) return 1;
  return (ClicksCount() && LeftClick()) ? 1 : 0;
}

int32_t IsCancelPressed() {
  if (IsDecidePressed()) return 0;
  if (Button(2)) return 1;
  return (ClicksCount() && RightClick()) ? 1 : 0;
}

int32_t IsMenuKeyPressed() {
  if (Button(6)) return 1;
  return (KeyModeInForce() == kKeyModeKeyMouse && RightClick()) ? 1 : 0;
}

int32_t IsAnyButtonPressed() {
  if (!ClicksCount()) return 0;
  return (Button(1) || Button(3) || Button(2)) ? 1 : 0;
}

void UpdateKeyRepeat() {
  uint32_t wait = GameSettings.KeyWait == 0 ? 2 : GameSettings.KeyWait == 1 ? 4 : 6;
  // With KeyWait 0, wait is 2: a hold meets counts 0, 1, 2, 3 on its first four ticks and yields
  // 1, 0, 0, 1.
  for (size_t i = 0; i < KeyRepeatCount.size(); ++i) {
    int32_t* level = RepeatField(PadLevel, i);
    int32_t* repeat = RepeatField(PadRepeat, i);
    uint32_t& count = KeyRepeatCount[i];
    if (*level) {
      *repeat = (count == 0 || count > wait) ? 1 : 0;
      if (count < UINT32_MAX) ++count;  // a key held for years keeps repeating
    } else {
      *repeat = 0;
      count = 0;
    }
  }
}

void ResetKeyRepeat() { KeyRepeatCount = {}; }
