#include "dungeon/chests_switches.h"

#include "dungeon/dungeon_mode.h"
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

int32_t OpenChestAt(int32_t, int32_t) { return 0; }
void RunChestEvent() { SetDungeonPhase(0); }
int32_t TriggerSwitchAt(int32_t, int32_t) { return 0; }
int32_t GetTriggeredSwitch() { return -1; }
void RunSwitchEffect() { SetDungeonPhase(0); }
int32_t CheckDamageFloors() { return 0; }
void UpdateDamageFloorTint() {}
void ResetDamageFloorTint() {}
