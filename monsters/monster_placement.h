// Monster units brought into being and taken away: the random population of a dungeon floor,
// event monsters and battle NPCs, the party's summoned allies, multi-part bodies with their
// orbiting parts, hurting, healing and removal; and what the rest of the fight asks of a
// monster's place and picture: cells and blocks, who stands where, screen positions, the
// per-frame sprite update, overlay pieces, visibility, brightness and the developer's panel.
#pragma once

#include <array>
#include <cstdint>

namespace platform {
struct Surface;
}

// Part k of a multi-part body is sprite-animation instance 171 + k.
constexpr int32_t kMonsterPartInstanceFirst = 171;
constexpr int32_t kMonsterPartCount = 32;
constexpr int32_t kMonsterShadowFirst = 11;
constexpr int32_t kMonsterConditionIconFirst = 489;
// The draw mode of fading and summoned bodies (saturating add).
constexpr int32_t kMonsterAddMode = 2048;

struct MonsterPartRecord {
  uint32_t used = 0;
  uint32_t type_slot = 0;
  uint32_t owner = 0;
  int32_t x = 0, y = 0;   // the owner's cell when the part was made
  int32_t z = 0;
  uint32_t bank = 0;
  uint32_t angle = 0;     // 0-255 a turn
  uint32_t ordinal = 0;
};
extern std::array<MonsterPartRecord, kMonsterPartCount> MonsterPart;
extern int32_t MonsterPartBudget;
// Parts per body by type slot (a body of class 15 gets max(1, entry - 1)).
extern const std::array<int32_t, 5> MonsterPartsPerSlot;

void ClearMonsterParts();
void ResetMonsterPartBudget();

int32_t RegisterMonster(int32_t type_slot, int32_t level, int32_t x, int32_t y);
void RegisterMonsterParts(int32_t monster);
int32_t RegisterEventMonster(int32_t type_slot, int32_t level, int32_t x, int32_t y,
                             int32_t facing);
int32_t SummonAllyMonster(int32_t type_slot, int32_t member);

void LoadFloorMonsters(int32_t dungeon, int32_t floor);
int32_t PlaceFloorMonsters(int32_t n);
// 1 when a monster was registered, 0 when the bounded search found no place or no type.
int32_t PlaceRandomMonster(int32_t grid_width, int32_t grid_height,
                           const std::array<int16_t, 5>& levels);
int32_t GetCellOccupancy(int32_t x, int32_t y);

void RemoveMonster(int32_t monster);
void FreeMonsterParts(int32_t monster);
int32_t HitMonster(int32_t monster, int32_t damage);
int32_t DamageMonster(int32_t monster, int32_t damage, int32_t direction);
int32_t HealMonster(int32_t monster, int32_t amount);

int32_t GetMonsterCell(int32_t monster, int32_t* x, int32_t* y);
// The monster's cell; 0 when it is not active.
int32_t GetMonsterPosition(int32_t monster, int32_t* x, int32_t* y);
int32_t GetMonsterSquare(int32_t monster, int32_t* x, int32_t* y);
int32_t FindMonsterAtTile(int32_t except, int32_t x, int32_t y);
int32_t FindMonsterNearTile(int32_t x, int32_t y);
int32_t FindMonsterAfterMoves(int32_t except, int32_t x, int32_t y);
int32_t FindMonsterAfterEarlierMoves(int32_t except, int32_t x, int32_t y);
void GetMonsterScreenPos(int32_t monster, int32_t* sx, int32_t* sy);

void UpdateMonsters();
// Overlay pieces of the active monsters on the map (count in and out).
void AddMonsterOverlays(uint32_t* count);
// Makes the map view take the monsters' pieces from AddMonsterOverlays.
void RegisterMonsterOverlays();
// The party's conditions and shadows reach the monsters' units through the party's link.
void RegisterMonsterUnitLink();
void SetMonsterSpriteAttr(int32_t monster, int32_t shown);
void SetMonsterBrightness(int32_t monster, int32_t brightness);
void DrawMonsterInfoPanel(platform::Surface* surface, int32_t panel);
