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
#include "world/field_mode.h"
#include "world/game_variables.h"

namespace facility_testing {

class FacilityTest : public testing_support::HeadlessTest {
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
