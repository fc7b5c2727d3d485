// A headless machine with an item table and a party bag for the facility
// screens.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "engine/display.h"
#include "engine/input.h"
#include "facilities/facility_framework.h"
#include "facilities/home_base.h"
#include "party/gold.h"
#include "party/items.h"
#include "tests/support/harness.h"
#include "tools/lib/item_writer.h"
#include "world/field_map_loader.h"
#include "world/field_state.h"
#include "world/game_variables.h"

namespace facility_testing {

// Driving a facility screen with the pad, tick by tick.
struct FacilityInput {
  // Called after every tick (a whole-frame test draws there).
  static inline void (*after_tick)() = nullptr;
  static uint32_t Step() {
    const uint32_t closed = UpdateFacility();
    if (after_tick) after_tick();
    return closed;
  }
  // Opens a screen with its effects skipped and ticks until it runs.
  static void OpenRunning(int kind, int sub_kind) {
    GameSettings.EffectSkip = 1;
    StartFacility(kind, sub_kind);
    for (int t = 0; t < 40 && FacilityState.state != kFacilityRun; ++t) Step();
    ASSERT_EQ(FacilityState.state, kFacilityRun);
    FacilityState.frames_in_state = FacilityState.frames_on_screen = 5;
  }
  // Ticks until the windows have settled and the screen runs again.
  static void Settle() {
    for (int t = 0; t < 40 && FacilityState.state != kFacilityRun && FacilityState.active; ++t)
      Step();
  }
  // One tick with a button (1-10) gone down, then the windows settle.
  static void Press(int button) {
    PadPressed.button[static_cast<size_t>(button - 1)] = 1;
    PadRepeat.button[static_cast<size_t>(button - 1)] = 1;
    Step();
    PadPressed = PadRepeat = PadState{};
    Settle();
  }
  static void Decide() { Press(1); }
  static void Cancel() { Press(2); }
  enum Direction { kUp, kDown, kLeft, kRight };
  static void Move(Direction d) {
    int32_t* fields[] = {&PadRepeat.up, &PadRepeat.down, &PadRepeat.left, &PadRepeat.right};
    *fields[d] = 1;
    Step();
    PadPressed = PadRepeat = PadState{};
    Settle();
  }
  static void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) Step();
  }
  static void SetGold(int32_t gold) {
    SetMoney(1);
    SubtractMoney(1, 1);
    if (gold > 0) SetMoney(gold);
  }
};

class FacilityTest : public testing_support::HeadlessTest, public FacilityInput {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    ClearFacilityState();
    ClearGameVariables();
    ClearPartyBag();
    InitFacilityState(1);
    SetMoney(1);
    SetBankBalance(0);
    GameSettings.EffectSkip = 0;
    KeyMode = kKeyModeKeyboard;
    PadLevel = PadPressed = PadRepeat = PadState{};
    SetFieldSubMode(kFieldPlay);
    FieldTint = FieldTintRecord{};
  }
  void TearDown() override {
    ClearFacilityState();
    ClearPartyBag();
    GameSettings.EffectSkip = 0;
    PadLevel = PadPressed = PadRepeat = PadState{};
    SetFieldSubMode(kFieldPlay);
    HeadlessTest::TearDown();
  }
  // Items from the item writer's source.
  static void LoadItems(const std::string& source) {
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(BuildItemFile(source, &file, &error)) << error;
    ASSERT_TRUE(ParseItemTable(file));
  }
  static std::vector<int> StockIds() {
    std::vector<int> ids;
    for (int i = 0; i < FacilityState.list[0].count; ++i) ids.push_back(FacilityState.stock[i].id);
    return ids;
  }
};

}  // namespace facility_testing
