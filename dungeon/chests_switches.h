// The random floor's treasure chests (opened with the decide button, they give an item or
// gold), its floor switches (a trap that fires once when the leader ends a step on it, with an
// effect drawn at random by the switch's kind) and the damage floors that hurt the members
// standing on them at the end of a step.
#pragma once

#include <array>
#include <cstdint>

#include "world/map_view.h"

// Chest n is shown by sprite-animation instance kChestInstanceFirst + n, floor switch n by
// 419 + n, the trap animation over field slot k by 451 + k.
constexpr int32_t kSwitchInstanceFirst = 419;
constexpr int32_t kTrapInstanceFirst = 451;
constexpr int32_t kChestAnimeDataSlot = 84;
constexpr int32_t kSwitchAnimeDataSlot = 80;
constexpr int32_t kTrapAnimeDataSlot = 82;
constexpr int32_t kTreasureChestCount = 32;
constexpr int32_t kFloorSwitchCount = 16;

// Attribute marks of the 4x4 area a chest or switch at (x, y) covers from (x - 2, y - 3).
constexpr uint8_t kChestAttr = 64;
constexpr uint8_t kSwitchAttr = 128;
// Event-flag bits of the two damage floors.
constexpr uint16_t kDamageFloorA = 1024;
constexpr uint16_t kDamageFloorB = 2048;

struct TreasureChestRecord {
  uint8_t state = 0;       // 0 none, 1 closed, 2 opened
  int16_t x = 0, y = 0;    // cell, on the party's lattice
  int16_t px = 0, py = 0;  // pixel offset
  int16_t item = -1;       // -1 none
  int16_t gold = -1;       // -1 none
};
extern std::array<TreasureChestRecord, kTreasureChestCount> TreasureChest;
struct FloorSwitchRecord {
  uint8_t state = 0;  // 0 none, 1 armed, 2 fired
  int16_t x = 0, y = 0;
  uint8_t kind = 0;   // 0-7, the row of the effect table
};
extern std::array<FloorSwitchRecord, kFloorSwitchCount> FloorSwitch;

// The floating numbers of a switch effect over the field members: records 0-2 for field slots
// 0-2, records 3-5 the MP part of a full recovery of those slots.
constexpr uint8_t kSwitchNumberDamage = 1, kSwitchNumberHP = 2, kSwitchNumberMP = 4;
struct SwitchEffectRecord {
  uint8_t kind = 0;  // 0 idle, 1 damage, 2 HP, 4 MP
  int32_t x = 0, y = 0;
  int32_t bounce = 8;
  int32_t value = 0;  // -1 a miss
  int32_t tick = 0;
};
struct SwitchEffectStateRecord {
  uint32_t step = 0;   // 0 waiting for the switch's animation, 1 resolving
  uint32_t type = 0;   // effect type
  uint32_t grade = 0;  // kept from the previous switch when a draw selects none
  uint32_t row = 0;
  uint32_t state = 0;  // 0 idle, 1 numbers queued, 2 numbers bouncing, 3 members going down
  uint32_t sparks = 0;
  std::array<SwitchEffectRecord, 6> numbers{};
};
extern SwitchEffectStateRecord SwitchEffect;

// Effect types of the switch table.
enum SwitchEffectType : uint32_t {
  kSwitchHpRecovery = 0,
  kSwitchSpRecovery = 4,
  kSwitchConditionRecovery = 7,
  kSwitchFullRecovery = 8,
  kSwitchNeedleFloor = 9,
  kSwitchFloor = 10,
  kSwitchAttributeDamage = 11,
  kSwitchGas = 16,
  kSwitchShowMonsters = 21,
  kSwitchShowMap = 22,
};

// ---- Chests ----
void LoadChests();
void ClearChests();
// The chest (kind 0) or switch (kind 1) whose area holds cell (x, y), counted from 1; 0 none.
int32_t FindMapObjectAt(int32_t kind, int32_t x, int32_t y);
// Moves the closed and opened chests' and the waiting switches' sprites with the view.
void UpdateMapObjectSprites();
// The chest's index, -1 when all 32 are used.
int32_t AddChest(int32_t x, int32_t y, int32_t item, int32_t gold);
int32_t GetChestPos(int32_t index, int32_t* x, int32_t* y);
// index + 1 of the chest whose body covers the cell, 0 none.
int32_t FindChestAt(int32_t x, int32_t y);
// 0 none, 1 opened now, 2 already open.
int32_t OpenChestAt(int32_t x, int32_t y);
// Dungeon phase 19: announce the content, wait for the popup box, take the chest away.
void RunChestEvent();
int32_t GetOpenedChest();
void SetChestSpriteAttr(int32_t index, uint32_t value);

// ---- Floor switches ----
void InitFloorSwitches();
void FreeFloorSwitches();
void AddFloorSwitch(int32_t x, int32_t y, int32_t kind);
// index + 1 of the used switch at (x, y + 1), 0 none.
int32_t FindSwitchAt(int32_t x, int32_t y);
// 0 none, 1 fired now, 2 already fired.
int32_t TriggerSwitchAt(int32_t x, int32_t y);
int32_t GetTriggeredSwitch();
// Draws the effect of the fired switch's kind; the trap animation's name goes to `anime_name`
// (at least 16 bytes).
uint32_t ChooseSwitchEffect(char* anime_name);
// Dungeon phase 20: the trap over the party and its effect.
void RunSwitchEffect();
void UpdateSwitchEffectNumbers();
void SetSwitchSpriteAttr(int32_t index, uint32_t value);

// ---- Damage floors ----
void EnableDamageFloors(uint32_t flag);
// 1 when a member standing on a damage floor was hurt.
int32_t CheckDamageFloors();
// Run on the tick after a step ended: the damage of the step and the one-tick flash.
void UpdateDamageFloorTint();
// Run on every tick before it: ends a pending flash.
void ResetDamageFloorTint();
uint32_t IsDamageFlashPending();

// Brightness of the chest and switch sprites on the screen (technique scenes).
void SetMapObjectsBrightness(uint8_t r, uint8_t g, uint8_t b);
// Makes the map view take the chests' and switches' pieces from this file.
void RegisterChestAndSwitchOverlays();
