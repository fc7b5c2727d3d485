// The effect scripts of spells 22-30: five cures (22-26), each clearing one condition of the
// cast's target, and four condition bolts (27-30) that fly the caster's way and may put a
// condition on the first unit they meet. The condition bolt's framing also serves the drain
// and lowering bolts 31, 33 and 35.
#pragma once

#include <cstdint>
#include <initializer_list>

void RunSpellScript22();
void RunSpellScript23();
void RunSpellScript24();
void RunSpellScript25();
void RunSpellScript26();
void RunSpellScript27();
void RunSpellScript28();
void RunSpellScript29();
void RunSpellScript30();

// One draw: the condition is set on the struck unit (a monster index for casts on monsters, a
// field slot for casts on the party) when rand() % 100 is above 50. 1 when it was set.
int32_t TryMagicCondition(int32_t target, int32_t id, int32_t value, int32_t sub);
// The miss mark over a struck unit (the other damage popups cleared first).
void ShowMagicMiss(int32_t target);

// The tint of these spells: a ramp from 100 % by the opening deltas over frames 1-7 of step 0,
// and a closing ramp from its start by its deltas over frames 0-6 of the last step.
struct SpellTint {
  int32_t open_dr, open_dg, open_db;
  int32_t close_r, close_g, close_b, close_dr, close_dg, close_db;
};
void RampOpeningTint(const SpellTint& tint);
void RampClosingTint(const SpellTint& tint);

// A spell that flashes at the caster and then on the cast's first target on the caster's own
// side, and acts on that target once the flash has played out (the cures, the raises): the
// flash at the caster at frame 24 of step 0, the target's flash at frame `flash_frame` of step
// 1, the act on step 3, the closing tint on step 4 and the common end at its frame 8.
struct TargetFlashSpell {
  const char* anim;
  std::initializer_list<const char*> sounds;
  bool loop_first;
  uint16_t ray1, ray2;
  SpellTint tint;
  int32_t launch_stop, launch_sound;  // channels stopped and played at frame 24; -1 none
  int32_t step1_sound_frame, step1_sound;
  int32_t flash_frame, flash_sound;
  int32_t step2_sound_frame, step2_sound;
  // What the target (side 0 a member record, 1 a monster index) takes, with `param`; before or
  // after the effect sprites are cleared.
  void (*act)(int32_t side, int32_t unit, int32_t param);
  int32_t param;
  bool act_before_clearing;
};
void RunTargetFlash(const TargetFlashSpell& spell);

// A bolt of the capturing, tinted kind: its file, its ray colours, its tint and what the unit
// it meets takes.
struct TintedBoltSpell {
  const char* anim;
  uint16_t ray1, ray2;
  SpellTint tint;
  void (*strike)(int32_t unit);
};
// One tick of such a bolt: launched at frame 24 of step 0, flown by the bolt course, ended 8
// frames after a miss, or 8 frames after a strike or a wall once the strike sound is over.
void RunTintedBolt(const TintedBoltSpell& spell);
