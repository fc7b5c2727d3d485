// What every technique effect handler shares: the two step mechanisms of their scripts, the
// colour fades that give techniques their flashes and the brightness control they drive, the
// direction function, and the tables that turn a technique's hit moment into conditions, heals,
// cures, map reveals and charm. Damage never passes through here.
#pragma once

#include <array>
#include <cstdint>

// The handlers' own script step: committed at the top of each handler tick.
struct TechniqueEffectStepRecord {
  int32_t step = -1;
  int32_t frame = 0;
  int32_t requested = -1;
};
extern TechniqueEffectStepRecord TechniqueEffectStep;

// A colour: blue, green, red and a fourth byte 0; 128 is unchanged brightness.
struct TechniqueColor {
  uint8_t b = 0, g = 0, r = 0, a = 0;
};
struct TechniqueColorFadeRecord {
  uint32_t active = 0;  // bit 0: the slot runs
  TechniqueColor from, to, current;
  int32_t frames = 0;   // ticks for one direction
  uint32_t flags = 0;   // bit 0 moving back; bit 7 an end was reached at the last step
  int32_t counter = 0;
};
constexpr int32_t kTechniqueFadeSlots = 10;
extern std::array<TechniqueColorFadeRecord, kTechniqueFadeSlots> TechniqueColorFade;

// The flash colours of the technique records' flash index 0-7.
TechniqueColor TechniqueFlashColor(int32_t index);

// Angle 0-256 from (x0, y0) to (x1, y1), screen y downward: 256 right, 64 down, 128 left,
// 192 up (also for two equal points), 32 steps an octant.
int32_t GetDirection256(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

void ResetTechniqueEffectStep();
void CommitTechniqueEffectStep();
// Asks the technique state for step `step` at the start of the next tick.
int32_t RequestTechniqueStep(uint8_t step);

TechniqueColor MakeTechniqueColor(TechniqueColor* out, int32_t r, int32_t g, int32_t b);
// An idle slot starts from `from` toward `to`; a running one stops.
void ToggleTechniqueColorFade(int32_t slot, const TechniqueColor* from, const TechniqueColor* to,
                              int32_t frames);
void UpdateTechniqueColorFades();
// The current colour; 1 when the last step reached the target, 2 back at the start, else 0.
int32_t GetTechniqueColorFade(int32_t slot, int32_t* r, int32_t* g, int32_t* b);
int32_t ApplyTechniqueColorFade(int32_t mask, int32_t slot);
// Every fade slot off (start-up, reload of the shared set, game over).
void StopTechniqueColorFades();

// Mask bits 0-2 the field members (never the actor), 3 the monsters in view, 4 the map tint,
// 5 the chests and switches, 7 forces 128; mask 63 exactly sets the screen tint instead.
void SetTechniqueTint(int32_t mask, int32_t r, int32_t g, int32_t b);

// The running technique's hit moment as a whole, and on one target.
void ApplyTechniqueHits();
void ApplyTechniqueHitOnTarget(int32_t target);
void HealByTechnique(int32_t effect_type, int32_t percent);
void SetConditionByTechnique(int32_t effect_type, int32_t condition, int32_t turns);
// Condition -1 clears the eight ailments 200-207.
void CureByTechnique(int32_t effect_type, int32_t field_slot, int32_t condition);
