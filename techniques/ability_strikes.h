// The abilities that play as a strike scene of their own: the actor lines up against all its
// targets in a formation, the two sides swing round each other, the ability's own scene
// (a rising leap, a cross slash, a triple shot, a bolt barrage, waves, a volley, a piercing
// bolt) throws trailing sprites at the targets, and everybody walks back to their places.
#pragma once

#include <array>
#include <cstdint>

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
