#include "dungeon/chests_switches.h"

#include "engine/sprite_tables.h"

std::array<TreasureChestRecord, 32> TreasureChest{};
std::array<FloorSwitchRecord, 16> FloorSwitch{};
SwitchEffectNumbersRecord SwitchEffectNumbers;

void ClearChests() {
  for (size_t n = 0; n < TreasureChest.size(); ++n) {
    if (TreasureChest[n].state) SPR_FreeSpriteAnime(kChestInstanceFirst + static_cast<int32_t>(n));
    TreasureChest[n] = TreasureChestRecord{};
  }
}
void InitFloorSwitches() { FreeFloorSwitches(); }
void FreeFloorSwitches() {
  for (size_t n = 0; n < FloorSwitch.size(); ++n) {
    if (FloorSwitch[n].state) SPR_FreeSpriteAnime(kSwitchInstanceFirst + static_cast<int32_t>(n));
    FloorSwitch[n] = FloorSwitchRecord{};
  }
}
