/*
 * Drives nine spells through two shared step machines, one that flashes a target and one that
 * flies a bolt. Each spell function is called again every tick and rebuilds the same constant
 * description, so progress lives in the script's step and frame and not in this code. The machine
 * reads both, does the work due on that frame and requests the next step. Effects reach a unit
 * through a function pointer in the description: the target machine calls it itself in step 3,
 * while the bolt machine hands it to the flight. Both set up on frame 0 of step 0 and must reach
 * EndSpellScript to finish.
 */
#include "magic/spells_22_30.h"

#include "combat/damage_popups.h"
#include "core/random.h"
#include "engine/sound_channels.h"
#include "magic/effect_runtime.h"
#include "magic/spell_script.h"
#include "magic/spells_05_09.h"
#include "party/conditions.h"

namespace {

// RunCure plays channels 5 to 9, so the list needs all five files. An initializer_list does not
// own its array; at namespace scope the array outlives every description that points to it.
constexpr std::initializer_list<const char*> kCureSounds = {
    "WAV\\105.wav", "WAV\\104.wav", "WAV\\123.wav", "WAV\\064.wav", "WAV\\065b.wav"};

// Has the signature of TargetFlashSpell::act, so the condition to clear arrives as `param`.
// Clearing is setting with value 0.
void ClearCondition(int32_t side, int32_t unit, int32_t condition) {
  SetUnitCondition(side == 0 ? kSideMember : kSideMonster, unit, condition, 0, 0);
}

// A cure: channel 5 loops until the flash at the caster, 6 plays then, 8 at frame 27 of step
// 1, 9 with the target's flash at frame 60 and 7 at frame 24 of step 2. A monster's cure acts
// on the monster its own list names, never on a party record.
void RunCure(const char* anim, uint16_t ray1, uint16_t ray2, const SpellTint& tint,
             int32_t condition) {
  RunTargetFlash({anim, kCureSounds, true, ray1, ray2, tint, 5, 6, 27, 8, 60, 9, 24, 7,
                  ClearCondition, condition, true});
}

// ---- Spells 27-30: the condition bolts ----

constexpr SpellTint kConditionBoltTint = {2, -3, 2, 116, 76, 116, -2, 3, -2};

// The struck unit takes the condition with chance 49 in 100, else the miss mark shows over it.
template <int32_t Condition>
void StrikeWithCondition(int32_t unit) {
  // The miss mark depends on the return value alone, so it shows exactly when the draw fails.
  if (!TryMagicCondition(unit, Condition, 1, 0)) ShowMagicMiss(unit);
}

void RunConditionBolt(const char* anim, void (*strike)(int32_t unit)) {
  RunTintedBolt({anim, PackRayColour(31, 64, 31), PackRayColour(31, 255, 31), kConditionBoltTint,
                 strike});
}

void ActOnTarget(const TargetFlashSpell& spell) {
  int32_t side = 0, unit = -1;
  // Without a target the act is skipped, yet the caller still goes on to the closing step and the
  // spell ends normally.
  if (OwnSideFirstTarget(&side, &unit)) spell.act(side, unit, spell.param);
}

}  // namespace

// The closing start values must match where this ramp ends, or the screen jumps. With an opening
// delta of -3, eight steps lead from 100 to 76, and the closing ramp starts at 76 with +3.
void RampOpeningTint(const SpellTint& t) {
  RampScreenTint(1, 8, 100, 100, 100, t.open_dr, t.open_dg, t.open_db);
}
void RampClosingTint(const SpellTint& t) {
  RampScreenTint(0, 7, t.close_r, t.close_g, t.close_b, t.close_dr, t.close_dg, t.close_db);
}

void RunTargetFlash(const TargetFlashSpell& spell) {
  const CasterPoint c = GetCasterPoint();
  const int32_t f = ScriptFrame();
  SparkleUpTo(8);
  switch (ScriptStep()) {
    case 0:
      if (f == 0)
        BeginSpellScript({{spell.anim}, spell.sounds, spell.ray1, spell.ray2, false,
                          spell.loop_first});
      RampOpeningTint(spell.tint);
      if (f == 24) {
        SetEffectSprite2(0, c.x, c.y, 16, 0, 0);
        SetEffectOnce(0);
        RequestEffectStep(1);
        if (spell.launch_stop >= 0) StopSpellSound(spell.launch_stop);
        PlaySpellSound(spell.launch_sound);
      }
      break;
    case 1:
      // A frame of -1 never matches, which is how a spell leaves this sound out; step 2 does the
      // same.
      if (f == spell.step1_sound_frame) PlaySpellSound(spell.step1_sound);
      if (f >= spell.flash_frame) {
        FlashOwnSideTarget(1, 1);
        RequestEffectStep(2);
        PlaySpellSound(spell.flash_sound);
      }
      break;
    case 2:
      if (f == spell.step2_sound_frame) PlaySpellSound(spell.step2_sound);
      IsEffectSpriteDone(0, 1, 0);
      // No other line requests step 3, so this call has to move the script on when the target's
      // sprite is done; its result is not needed here.
      IsEffectSpriteDone(1, 1 | 2, 3);
      break;
    case 3:
      // The act runs on one side of the clearing only, so it happens once. A cure acts while the
      // sprites are still there.
      if (spell.act_before_clearing) ActOnTarget(spell);
      DeleteEffectSprites(-1);
      if (!spell.act_before_clearing) ActOnTarget(spell);
      RequestEffectStep(4);
      break;
    case 4:
      RampClosingTint(spell.tint);
      // The ramp covers frames 0 to 6, so the tint is back at its normal level before the script
      // ends on frame 8.
      if (f > 7) EndSpellScript();
      break;
    default: break;
  }
}

void RunSpellScript22() {
  RunCure("mag0230.msa", PackRayColour(0, 64, 31), PackRayColour(0, 255, 31),
          {-4, -4, 2, 68, 68, 116, 4, 4, -2}, kCondPoison);
}
void RunSpellScript23() {
  RunCure("mag0240.msa", PackRayColour(8, 64, 0), PackRayColour(31, 255, 0),
          {2, 2, -4, 116, 116, 68, -2, -2, 4}, kCondParalysis);
}
void RunSpellScript24() {
  RunCure("mag0250.msa", PackRayColour(8, 0, 8), PackRayColour(31, 0, 31),
          {2, -4, 2, 116, 68, 116, -2, 4, -2}, kCondSleep);
}
void RunSpellScript25() {
  RunCure("mag0260.msa", PackRayColour(31, 64, 31), PackRayColour(31, 255, 31),
          {2, -3, 2, 116, 76, 116, -2, 3, -2}, kCondPetrified);
}
void RunSpellScript26() {
  RunCure("mag0270.msa", PackRayColour(8, 0, 16), PackRayColour(24, 0, 31),
          {2, -4, 4, 116, 68, 132, -2, 4, -4}, kCondPossessed);
}

void RunTintedBolt(const TintedBoltSpell& spell) {
  const int32_t f = ScriptFrame();
  SparkleUpTo(8);
  switch (ScriptStep()) {
    case 0:
      if (f == 0)
        BeginSpellScript({{spell.anim}, {"WAV\\104.wav", "WAV\\072-b.wav", "WAV\\041.wav"},
                          spell.ray1, spell.ray2, true, false});
      RampOpeningTint(spell.tint);
      if (f == 24) RequestEffectStep(1);
      break;
    case 1:
      // The launch has a step of its own that is left at once, so one cast sends out one bolt.
      LaunchBolt(1);
      RequestEffectStep(2);
      break;
    case 2: {
      // The struck unit's flash and the wall's burst are the file's animation 2; the burst
      // loops until the end clears it. Channel 6 sounds a strike, 7 a wall.
      BoltCourse course;
      course.strike_anim = 2;
      course.strike_once = true;
      course.wall_anim = 2;
      course.strike_sound = 6;
      course.wall_sound = 7;
      course.strike = spell.strike;
      // Nothing here requests step 3 or 4: the flight picks the ending, 3 after a miss and 4 after
      // a hit, and calls `strike` for the unit it meets.
      RunBoltFlight(course, nullptr);
      break;
    }
    case 3:
      RampClosingTint(spell.tint);
      if (f >= 8) EndSpellScript();
      break;
    case 4:
      // After a strike the end waits for its sound as well.
      RampClosingTint(spell.tint);
      // The frame test is `>=` because the sound may outlast frame 8; the check then repeats each
      // tick until channel 6 falls silent.
      if (f >= 8 && !IsSoundChannelPlaying(6)) EndSpellScript();
      break;
    default: break;
  }
}

// The template argument bakes the condition into a plain function taking only the unit, the form
// the bolt's `strike` pointer requires.
void RunSpellScript27() { RunConditionBolt("mag0280.msa", StrikeWithCondition<kCondSilence>); }
void RunSpellScript28() { RunConditionBolt("mag0290.msa", StrikeWithCondition<kCondAmnesia>); }
void RunSpellScript29() { RunConditionBolt("mag0300.msa", StrikeWithCondition<kCondConfusion>); }
void RunSpellScript30() { RunConditionBolt("mag0310.msa", StrikeWithCondition<kCondSleep>); }

int32_t TryMagicCondition(int32_t target, int32_t id, int32_t value, int32_t sub) {
  int32_t side = 0, unit = -1;
  const bool exists = ConditionUnitOfTarget(target, &side, &unit);
  // Draws 0 to 50 fail and 51 to 99 succeed, so a 50 returns 0 and a 51 sets the condition. The
  // draw is made even when no unit was found; a successful one then returns 1 with nothing set.
  if (GameRand() % 100 <= 100 - 50) return 0;
  if (exists) SetUnitCondition(side == 0 ? kSideMember : kSideMonster, unit, id, value, sub);
  return 1;
}

void ShowMagicMiss(int32_t target) {
  int32_t x = 0, y = 0;
  GetUnitScreenPoint(target, &x, &y);
  ClearDamagePopups();
  AddDamagePopup(x, y, 0, -1);
}
