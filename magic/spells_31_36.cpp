#include "magic/spells_31_36.h"

#include <algorithm>

#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "engine/sound_channels.h"
#include "magic/casting.h"
#include "magic/effect_runtime.h"
#include "magic/spell_data.h"
#include "magic/spell_script.h"
#include "magic/spells_22_30.h"
#include "monsters/monster_data.h"
#include "party/growth.h"

namespace {

constexpr int32_t kModifierTurns = 10;

void ApplyModifier(int32_t condition, int32_t mode, int32_t side, int32_t unit) {
  if (mode != 0 && mode != 1) return;
  SetUnitCondition(side == 0 ? kSideMember : kSideMonster, unit, condition, mode, kModifierTurns);
}

// ---- Spells 32 and 34: the attack or defence of the cast's target raised ----

constexpr std::initializer_list<const char*> kRaiseSounds = {"WAV\\104.wav", "WAV\\123.wav",
                                                             "WAV\\064.wav"};

void RaiseAttack(int32_t side, int32_t unit, int32_t) { ApplyAttackModifier(0, side, unit); }
void RaiseDefence(int32_t side, int32_t unit, int32_t) { ApplyDefenceModifier(0, side, unit); }

// ---- Spells 31, 33 and 35: the drain and the lowering bolts ----

constexpr SpellTint kDrainTint = {2, -3, 2, 116, 76, 116, -2, 3, -2};
constexpr SpellTint kDefenceTint = {-4, 2, -4, 68, 116, 68, 4, -2, 4};

void DrainStruck(int32_t unit) { DrainMagicPoints(MagicCast.caster, unit); }

// 21 of the 100 draws miss; the others lower the struck unit's attack (defence) for 10 turns.
template <void (*Lower)(int32_t mode, int32_t side, int32_t unit)>
void LowerStruck(int32_t unit) {
  if (GameRand() % 100 < 21) {
    ShowMagicMiss(unit);
    return;
  }
  int32_t side = 0, who = -1;
  if (ConditionUnitOfTarget(unit, &side, &who)) Lower(1, side, who);
}

// ---- Spell 36: the escape ----

constexpr SpellTint kEscapeTint = {-4, -4, 2, 68, 68, 116, 4, 4, -2};

void SetSpellTargetType(int32_t spell, uint32_t type) {
  if (spell >= 0 && spell < MagicCount) MagicData[static_cast<size_t>(spell)].target_type = type;
}

struct EscapeState {
  uint32_t ended = 0;  // bit 0: the flash at the caster; bit 1: the flash of field slot 0
};
EscapeState g_escape;
[[maybe_unused]] const bool kStateListed = ListGameState(g_escape);

// The cast is over at once and the dungeon's escape phase fades the picture out and leaves.
void HandOverToEscape() {
  DeleteEffectSprites(-1);
  SetScreenTintPercent(100, 100, 100);
  RequestMagicPhase(kMagicFinished);
  for (int32_t c = kSpellChannelFirst; c <= kSpellChannelLast; ++c) FreeSoundChannel(c);
  AbortMagicCast();
  SetDungeonPhase(kPhaseEscape);
}

}  // namespace

void AddMagicHitNumber(int32_t side, int32_t unit, int32_t kind, int32_t value) {
  StartMagicHitNumber(side, unit, kind, value);
}

void ApplyAttackModifier(int32_t mode, int32_t side, int32_t unit) {
  ApplyModifier(kCondAttackMod, mode, side, unit);
}
void ApplyDefenceModifier(int32_t mode, int32_t side, int32_t unit) {
  ApplyModifier(kCondDefenceMod, mode, side, unit);
}

void DrainMagicPoints(int32_t caster, int32_t unit) {
  int32_t r = GameRand() % 9;
  const int32_t side = MagicCast.side;
  int32_t caster_number = -1, struck_number = -1;  // the units the two numbers follow
  if (IsCastOnParty()) {
    // A member struck: it loses what it has, at most r.
    const int32_t member = FieldSlotMemberId(unit);
    if (member < 0) return;
    r = std::min<int32_t>(r, PartyMember[static_cast<size_t>(member)].stats.mp);
    UseRosterMemberMP(static_cast<int32_t>(FieldParty[static_cast<size_t>(unit)].roster_slot), r);
    struck_number = member;
  } else {
    if (!IsMonsterUnit(unit)) return;
    UnitStats& s = MonsterUnit[static_cast<size_t>(unit)].stats;
    r = std::min<int32_t>(r, s.mp);
    s.mp = static_cast<uint16_t>(s.mp - r);
    struck_number = unit;
  }
  if (IsMonsterCastSide(side)) {
    if (IsMonsterUnit(caster)) {
      UnitStats& s = MonsterUnit[static_cast<size_t>(caster)].stats;
      s.mp = static_cast<uint16_t>(std::min<int32_t>(s.mp + r, std::max(s.mp, s.max_mp_base)));
    }
    caster_number = caster;
  } else {
    if (caster >= 0 && caster < static_cast<int32_t>(PartyRoster.size()))
      RecoverFieldMemberMP(PartyRoster[static_cast<size_t>(caster)].field_slot, r);
    caster_number = GetCasterMemberId();
  }
  AddMagicHitNumber(side, caster_number, 3, r);
  AddMagicHitNumber(side, struck_number, 2, r);
}

void RunSpellScript31() {
  RunTintedBolt({"mag0320.msa", PackRayColour(31, 64, 31), PackRayColour(31, 255, 31), kDrainTint,
                 DrainStruck});
}

void RunSpellScript33() {
  RunTintedBolt({"mag0340.msa", PackRayColour(31, 64, 31), PackRayColour(31, 255, 31), kDrainTint,
                 LowerStruck<ApplyAttackModifier>});
}

void RunSpellScript35() {
  RunTintedBolt({"mag0360.msa", PackRayColour(0, 64, 0), PackRayColour(8, 255, 8), kDefenceTint,
                 LowerStruck<ApplyDefenceModifier>});
}

// Channel 7 plays with the flash at the caster, 6 with the target's at frame 30 of step 1.
void RunSpellScript32() {
  RunTargetFlash({"mag0330.msa", kRaiseSounds, false, PackRayColour(8, 0, 0),
                  PackRayColour(31, 64, 8), {2, -4, -4, 116, 68, 68, -2, 4, 4}, -1, 7, -1, -1, 30,
                  6, -1, -1, RaiseAttack, 0, false});
}

void RunSpellScript34() {
  RunTargetFlash({"mag0350.msa", kRaiseSounds, false, PackRayColour(0, 64, 0),
                  PackRayColour(8, 255, 8), {-4, 2, -4, 68, 116, 68, 4, -2, 4}, -1, 7, -1, -1, 30,
                  6, -1, -1, RaiseDefence, 0, true});
}

void RunSpellScript36() {
  const CasterPoint c = GetCasterPoint();
  const int32_t f = ScriptFrame();
  SparkleUpTo(8);
  switch (ScriptStep()) {
    case 0:
      if (f == 0) {
        BeginSpellScript({{"mag0370.msa"}, {"WAV\\104.wav", "WAV\\064.wav"},
                          PackRayColour(0, 0, 8), PackRayColour(8, 64, 31), false, false});
        g_escape = EscapeState{};
      }
      RampOpeningTint(kEscapeTint);
      if (f == 8) {
        SetEffectSprite2(0, c.x, c.y, 16, 0, 0);
        SetEffectOnce(0);
        RequestEffectStep(1);
      }
      break;
    case 1:
      if (f == 4) {
        // The flashes go to the party: for this tick the spell aims at one member.
        SetSpellTargetType(MagicCast.spell, 5);
        for (int32_t k = 0; k < static_cast<int32_t>(FieldParty.size()); ++k) {
          if (!FieldParty[static_cast<size_t>(k)].used) continue;
          FlashMagicTarget(k + 1, k, 8, 0, 1);
          SetEffectOnce(k + 1);
        }
        // From now on the escape starts at once, without a target choice.
        SetSpellTargetType(MagicCast.spell, 8);
        PlaySpellSound(6);
        RequestEffectStep(2);
      }
      break;
    case 2:
      if (IsEffectSpriteDone(0, 1, 0)) g_escape.ended |= 1;
      if (IsEffectSpriteDone(1, 1, 0)) g_escape.ended |= 2;
      if (g_escape.ended == 3) RequestEffectStep(3);
      break;
    case 3:
      RampClosingTint(kEscapeTint);
      if (f > 7) HandOverToEscape();
      break;
    default: break;
  }
}
