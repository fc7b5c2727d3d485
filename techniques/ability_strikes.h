// The abilities that play as a strike scene of their own: the actor lines up against all its
// targets in a formation, the two sides swing round each other, the ability's own scene
// (a rising leap, a cross slash, a triple shot, a bolt barrage, waves, a volley, a piercing
// bolt) throws trailing sprites at the targets, and everybody walks back to their places.
#pragma once

#include <array>
#include <cstdint>

#include "techniques/ability_toolkit.h"

struct PartyMemberRecord;

// One tick of the scene; the sound request for the next tick (0 none, 1 "162", 2 the voice).
int32_t RunAbilityStrikeScene();

// The abilities' own scenes, one tick each while the strike step runs.
void RunRisingAbilityScene();  // 94
void RunCrossSlashScene();     // 95
void RunTripleShotScene();     // 96
void RunBoltBarrageScene();    // 97
void RunWaveScene();           // 98
void RunVolleyScene();         // 105
void RunPiercingBoltScene();   // 110

// A flying sprite of a scene: a bolt or shot (with its target in the hit list) or a wave.
struct AbilityBolt {
  uint8_t active = 0;
  int16_t x = 0, y = 0;
  uint8_t heading = 0;  // 256 steps a turn, 0 right, 64 down
  uint8_t target = 0;   // index into the hit list
  uint8_t hit = 0;
  int32_t instance = -1;  // its sprite instance
  int32_t trail = -1;     // its afterimage trail, -1 none
};
constexpr int32_t kAbilityBoltCount = 20;
constexpr int32_t kAbilityWaveCount = 3;
extern std::array<AbilityBolt, kAbilityBoltCount> AbilityBolts;
extern std::array<AbilityBolt, kAbilityWaveCount> AbilityWaves;

// What the scene frame and the abilities' own scenes share.
namespace strike_stage {
struct Point {
  int32_t x = 0, y = 0;
};
bool Giant();
// The sine table's cosine and sine of a 256-step angle, out of 4096.
int32_t Cos(uint8_t a);
int32_t Sin(uint8_t a);
int32_t ActorSlot();
int32_t ActorTechniqueSet();
PartyMemberRecord& Actor();
// The targets of the hit list that have a row on the stage.
int32_t TargetCount();
AbilityTargetStageRow& Row(int32_t i);
int32_t TargetMonster(int32_t i);
// The monster is a unit that still stands.
bool Stands(int32_t m);
// The actor's stage position.
Point Stage();
// The layer of every target's sprite (of the boss's alone on the giant's floor).
void SetTargetLayers(uint8_t layer);
}  // namespace strike_stage
