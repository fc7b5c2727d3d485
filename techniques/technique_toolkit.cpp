/*
 * Gives the technique effects their shared tools: step changes, two-way colour fades, tints for
 * sprites and map, healing, conditions and the per-id results. Effects request a step through
 * TechniqueState, while TechniqueEffectStep keeps a step and frame count of its own, advanced by
 * its commit. Fades advance once per update call, and their current colour reaches the screen only
 * when a tint is applied. ApplyTechniqueHits handles results for the actor, the party or the
 * chosen member, and ApplyTechniqueHitOnTarget those for one struck target. Both choose by
 * technique id; the record's effect type then selects who is healed or cured.
 */
#include "techniques/technique_toolkit.h"

#include <algorithm>

#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/automap.h"
#include "dungeon/chests_switches.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "party/growth.h"
#include "techniques/technique_machine.h"
#include "world/map_composer.h"

// Starts as a reset leaves it, so the first technique after start-up begins its step 0 too.
TechniqueEffectStepRecord TechniqueEffectStep{-1, -2, 0};
std::array<TechniqueColorFadeRecord, kTechniqueFadeSlots> TechniqueColorFade{};
[[maybe_unused]] const bool kStateListed = ListGameState(TechniqueColorFade, TechniqueEffectStep);

namespace {

constexpr int32_t kFirstAilment = kCondPoison;
constexpr int32_t kAilmentCount = 8;
constexpr int32_t kScreenTintMask = 63;
constexpr uint32_t kFadeBack = 1, kFadeEnd = 128;

struct Rgb {
  uint8_t r, g, b;
};
constexpr std::array<Rgb, 8> kFlashColors = {{{136, 136, 192},
                                              {136, 192, 136},
                                              {192, 136, 136},
                                              {64, 64, 64},
                                              {128, 128, 128},
                                              {128, 128, 128},
                                              {128, 128, 128},
                                              {128, 128, 128}}};

// Slot numbers outside the table are ignored by the fade functions instead of being clamped.
bool FadeSlot(int32_t slot) { return slot >= 0 && slot < kTechniqueFadeSlots; }

const FieldPartyEntry* FieldEntry(int32_t slot) {
  if (slot < 0 || slot >= static_cast<int32_t>(FieldParty.size())) return nullptr;
  const FieldPartyEntry& e = FieldParty[static_cast<size_t>(slot)];
  // Null covers a slot out of range, an unused slot and an invalid member id, so callers need only
  // this one test.
  return e.used && IsMemberId(static_cast<int32_t>(e.member)) ? &e : nullptr;
}

int32_t HitSlot0Unit() { return TechniqueState.hits.slot[0].unit; }

void SetActorCondition(int32_t id, int32_t value, int32_t turns) {
  SetUnitCondition(kSideMember, TechniqueState.actor, id, value, turns);
}
void SetMonsterCondition(int32_t monster, int32_t id, int32_t value, int32_t turns) {
  // An index that is not a monster unit is dropped here, so the per-target cases can pass their
  // target on unchecked.
  if (IsMonsterUnit(monster)) SetUnitCondition(kSideMonster, monster, id, value, turns);
}

void ClearCondition(int32_t member, int32_t id) {
  // A negative id stands for the whole run of eight ailments starting at kCondPoison.
  if (id >= 0) {
    SetUnitCondition(kSideMember, member, id, 0, 0);
    return;
  }
  for (int32_t a = kFirstAilment; a < kFirstAilment + kAilmentCount; ++a)
    SetUnitCondition(kSideMember, member, a, 0, 0);
}

int32_t HealAmount(int32_t max_hp, int32_t percent) {
  // The roll shifts the percentage by -1 to +2 before the division: 20 percent of 500 gives 95,
  // 100, 105 or 110.
  return max_hp * (percent + GameRand() % 4 - 1) / 100;
}

uint8_t Channel(uint8_t start, uint8_t end, int32_t t, int32_t n) {
  // The difference is taken in int so that a channel can fall as well as rise: from 128 to 0 over
  // 4 frames, t = 3 gives 32.
  return static_cast<uint8_t>(start + (static_cast<int32_t>(end) - start) * t / n);
}

}  // namespace

TechniqueColor TechniqueFlashColor(int32_t index) {
  // The index wraps at 8, so 9 gives the second colour; the result is stored blue first.
  const Rgb c = kFlashColors[static_cast<size_t>(index & 7)];
  return {c.b, c.g, c.r, 0};
}

// Directions run clockwise on the screen, y growing downwards: 0 right, 64 down, 128 left, 192 up.
// Each eighth of the circle is a straight proportion, not an arctangent: dx 10, dy 5 gives 32 * 5
// / 10 = 16. Two equal points give 192.
int32_t GetDirection256(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const int32_t dx = x1 - x0, dy = y1 - y0;
  if (dx == 0) return dy > 0 ? 64 : 192;
  if (dx < 0) {
    const int32_t a = -dx;
    if (dy == 0) return 128;
    if (dy < 0) {
      const int32_t b = -dy;
      if (a == b) return 160;
      return a > b ? 128 + 32 * b / a : 192 - 32 * a / b;
    }
    if (a == dy) return 96;
    return a > dy ? 128 - 32 * dy / a : 64 + 32 * a / dy;
  }
  // Exactly right gives 256, not 0, so the result does not fit a byte or a 256-entry table without
  // wrapping.
  if (dy == 0) return 256;
  if (dy < 0) {
    const int32_t b = -dy;
    if (dx == b) return 224;
    return dx > b ? 256 - 32 * b / dx : 192 + 32 * dx / b;
  }
  if (dx == dy) return 32;
  return dx > dy ? 32 * dy / dx : 64 - 32 * dx / dy;
}

void ResetTechniqueEffectStep() { TechniqueEffectStep = {-1, -2, 0}; }

void CommitTechniqueEffectStep() {
  TechniqueEffectStepRecord& e = TechniqueEffectStep;
  // -1 means no request. Asking for the step already running restarts it, since the frame goes
  // back to 0 either way.
  if (e.requested == -1) return;
  e.step = e.requested;
  e.frame = 0;
  e.requested = -1;
}

int32_t RequestTechniqueStep(uint8_t step) {
  // There is room for one request: a second one before it is taken replaces the first.
  TechniqueState.step_request = 1;
  TechniqueState.requested_step = step;
  return step;
}

TechniqueColor MakeTechniqueColor(TechniqueColor* out, int32_t r, int32_t g, int32_t b) {
  const TechniqueColor c{static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r), 0};
  if (out) *out = c;
  return c;
}

void ToggleTechniqueColorFade(int32_t slot, const TechniqueColor* from, const TechniqueColor* to,
                              int32_t frames) {
  if (!FadeSlot(slot)) return;
  TechniqueColorFadeRecord& f = TechniqueColorFade[static_cast<size_t>(slot)];
  // A call on a running slot stops it and ignores the new colours; a second call is needed to
  // start the new fade. The current colour stays as it was.
  if (f.active & 1) {
    f.active = 0;
    f.flags = 0;
    f.counter = 0;
    return;
  }
  f.active = 1;
  f.frames = frames;
  f.flags = 0;
  f.counter = 0;
  f.from = from ? *from : TechniqueColor{};
  f.to = to ? *to : TechniqueColor{};
  f.current = f.from;
}

void UpdateTechniqueColorFades() {
  for (TechniqueColorFadeRecord& f : TechniqueColorFade) {
    if (!(f.active & 1)) continue;
    // A length of 0 or less counts as one frame, which keeps the division in Channel valid.
    const int32_t t = f.counter, n = std::max(f.frames, 1);
    const bool back = (f.flags & kFadeBack) != 0;
    const TechniqueColor& s = back ? f.to : f.from;
    const TechniqueColor& e = back ? f.from : f.to;
    // The last tick of a leg stops one step short, and the next leg opens on the end colour
    // itself. A channel going from 0 to 128 in 4 frames runs 0, 32, 64, 96, then 128, 96, 64, 32,
    // then 0 again.
    f.current = {Channel(s.b, e.b, t, n), Channel(s.g, e.g, t, n), Channel(s.r, e.r, t, n), 0};
    f.counter = t + 1;
    if (t + 1 >= n) {
      f.counter = 0;
      // The direction flips at each end, so a fade swings back and forth until it is toggled off
      // or all fades are stopped.
      f.flags = back ? kFadeEnd : (kFadeEnd | kFadeBack);
    } else {
      // The end mark lasts until the next update, so with more than one frame per leg a handler
      // polling every tick sees each end once.
      f.flags &= ~kFadeEnd;
    }
  }
}

int32_t GetTechniqueColorFade(int32_t slot, int32_t* r, int32_t* g, int32_t* b) {
  if (!FadeSlot(slot)) return 0;
  const TechniqueColorFadeRecord& f = TechniqueColorFade[static_cast<size_t>(slot)];
  if (r) *r = f.current.r;
  if (g) *g = f.current.g;
  if (b) *b = f.current.b;
  if (!(f.flags & kFadeEnd)) return 0;
  // The flags name the direction now taken: moving back means the target was just reached.
  return (f.flags & kFadeBack) ? 1 : 2;
}

int32_t ApplyTechniqueColorFade(int32_t mask, int32_t slot) {
  // A slot out of range leaves these untouched, so the tint then falls back to the neutral 128.
  int32_t r = 128, g = 128, b = 128;
  const int32_t result = GetTechniqueColorFade(slot, &r, &g, &b);
  SetTechniqueTint(mask, r, g, b);
  return result;
}

void StopTechniqueColorFades() {
  for (TechniqueColorFadeRecord& f : TechniqueColorFade) f = TechniqueColorFadeRecord{};
}

void SetTechniqueTint(int32_t mask, int32_t r, int32_t g, int32_t b) {
  // Bit 0x80 restores neutral brightness on the targets named by the other bits. With it set the
  // mask can no longer equal 63, so the whole-screen branch is not taken.
  if (mask & 0x80) r = g = b = 128;
  if (mask == kScreenTintMask) {
    // The screen tint uses red alone, as a percentage with 128 as 100: 64 gives 50 and 192 gives
    // 150.
    const int32_t p = r * 100 / 128;
    SetScreenTintPercent(p, p, p);
    return;
  }
  const auto r8 = static_cast<uint8_t>(std::clamp(r, 0, 255));
  const auto g8 = static_cast<uint8_t>(std::clamp(g, 0, 255));
  const auto b8 = static_cast<uint8_t>(std::clamp(b, 0, 255));
  for (int32_t s = 0; s < kFieldSlots; ++s) {
    if (!(mask & (1 << s))) continue;
    const FieldPartyEntry* e = FieldEntry(s);
    // The acting member is left out, so the actor keeps its brightness while the others are
    // tinted.
    if (e && static_cast<int32_t>(e->member) != TechniqueState.actor)
      SPR_SetSpriteAnimeBright2(s, r8, g8, b8);
  }
  if (mask & 8) {
    for (int32_t m = 0; m < kMonsterUnitCount; ++m) {
      if (!MonsterUnit[static_cast<size_t>(m)].active) continue;
      int32_t x = 0, y = 0;
      GetMonsterScreenPos(m, &x, &y);
      // Only monsters inside this window are changed; one outside it keeps the brightness it had.
      if (x > 0 && x < 656 && y > 0 && y < 544)
        SPR_SetSpriteAnimeBright2(kMonsterInstanceFirst + m, r8, g8, b8);
    }
  }
  if (mask & 16) SetMapTintRaw(r8, g8, b8);
  if (mask & 32) SetMapObjectsBrightness(r8, g8, b8);
}

void HealByTechnique(int32_t effect_type, int32_t percent) {
  const int32_t actor_max = GetMemberMaxHP(TechniqueState.actor);
  switch (effect_type) {
    case 1: {
      const int32_t slot = TechniqueActorFieldSlot();
      // An actor that is not on the field has slot -1 and gets nothing.
      if (slot >= 0) RecoverFieldMemberHP(slot, HealAmount(actor_max, percent));
      break;
    }
    case 3: {
      // The chosen member heals by its own maximum.
      const FieldPartyEntry* e = FieldEntry(HitSlot0Unit());
      if (e) RecoverFieldMemberHP(HitSlot0Unit(), HealAmount(GetMemberMaxHP(static_cast<int32_t>(e->member)), percent));
      break;
    }
    case 4:
      // Goes through the whole roster, not just the field. Each amount comes from the actor's
      // maximum, with a fresh roll per member.
      for (const PartyRosterEntry& e : PartyRoster)
        if (e.used && IsMemberId(static_cast<int32_t>(e.member)))
          RecoverMemberHP(static_cast<int32_t>(e.member), HealAmount(actor_max, percent));
      break;
    default: break;
  }
}

void SetConditionByTechnique(int32_t effect_type, int32_t condition, int32_t turns) {
  if (effect_type == 1) {
    SetActorCondition(condition, 0, turns);
    return;
  }
  if (effect_type != 4 && effect_type != 5) return;
  for (int32_t s = 0; s < kFieldSlots; ++s)
    if (const FieldPartyEntry* e = FieldEntry(s))
      SetUnitCondition(kSideMember, static_cast<int32_t>(e->member), condition, effect_type == 5 ? 1 : 0, turns);
}

// Only type 3 reads field_slot; type 1 cures the actor and type 4 everyone on the field. A
// condition of -1 clears all eight ailments.
void CureByTechnique(int32_t effect_type, int32_t field_slot, int32_t condition) {
  switch (effect_type) {
    case 1: ClearCondition(TechniqueState.actor, condition); break;
    case 3:
      if (const FieldPartyEntry* e = FieldEntry(field_slot)) ClearCondition(static_cast<int32_t>(e->member), condition);
      break;
    case 4:
      for (int32_t s = 0; s < kFieldSlots; ++s)
        if (const FieldPartyEntry* e = FieldEntry(s)) ClearCondition(static_cast<int32_t>(e->member), condition);
      break;
    default: break;
  }
}

void ApplyTechniqueHits() {
  const int32_t id = TechniqueState.id;
  // Without a data record the type is 0, for which the heal, cure and condition helpers do
  // nothing.
  const int32_t type = TechniqueState.data ? TechniqueState.data->effect_type : 0;
  switch (id) {
    case 0: case 1: case 7: case 8: SetActorCondition(id, 1, 0); break;
    case 2: case 3: case 4: case 5: SetActorCondition(id, 0, 10); break;
    case 6: SetActorCondition(6, 0, 15); break;
    // The value of condition 9 is the chosen member's field slot; technique 10 writes the same
    // condition with a fixed 3.
    case 9: SetActorCondition(9, HitSlot0Unit(), 2); break;
    case 10: SetActorCondition(9, 3, 2); break;
    case 11: SetActorCondition(11, 1, 15); break;
    case 12: HealByTechnique(type, 20); break;
    case 13: HealByTechnique(type, 40); break;
    case 14: case 61: HealByTechnique(type, 50); break;
    // Four techniques map onto four neighbouring ailments: 15 clears 202 and 18 clears 205.
    case 15: case 16: case 17: case 18: CureByTechnique(type, HitSlot0Unit(), 202 + (id - 15)); break;
    case 19: case 20: CureByTechnique(type, HitSlot0Unit(), -1); break;
    case 21: case 22: SetActorCondition(50 + (id - 21), 1, 10); break;
    case 24: SetActorCondition(13, 5, 0); break;
    case 25: case 26: SetActorCondition(14 + (id - 25), 8, 0); break;
    // Stored on member 0 whoever acts, as for techniques 88 and 89, so readers must look there and
    // not at the actor.
    case 28: SetUnitCondition(kSideMember, 0, 30, 1, 10); break;
    case 30: SetAutomapFlags(4, 1); break;
    case 31: SetAutomapFlags(2, 1); break;
    case 32: SetAutomapFlags(1, 1); break;
    case 62:
      // The type is fixed at 3 here, so the chosen member is healed and cured whatever the record
      // says.
      HealByTechnique(3, 100);
      CureByTechnique(3, HitSlot0Unit(), -1);
      break;
    case 64: case 65: case 66: SetConditionByTechnique(type, kCondAttackMod + (id - 64), 10); break;
    case 88: SetUnitCondition(kSideMember, 0, kCondPartyMagicHalved, 1, 3); break;
    case 89: SetUnitCondition(kSideMember, 0, kCondPartyAttributesHalved, 1, 10); break;
    default: break;
  }
}

void ApplyTechniqueHitOnTarget(int32_t target) {
  const int32_t id = TechniqueState.id;
  switch (id) {
    case 21: case 22: SetActorCondition(50 + (id - 21), 1, 10); break;
    case 33: SetMonsterCondition(target, 16, 1, 10); break;
    case 34: SetMonsterCondition(target, 201, 1, 5); break;
    case 35: case 36: case 37: SetMonsterCondition(target, 2 + (id - 35), 1, 15); break;
    case 39: case 73: SetMonsterCondition(target, 203, 1, 0); break;
    case 40:
      // Looks at the first hit slot, not at the target passed in.
      if (IsMonsterUnit(HitSlot0Unit())) SetMonsterAllied(HitSlot0Unit(), 1);
      break;
    case 67: case 68: {
      const int32_t ailment = id == 67 ? 203 : 202;
      // These two can strike either side, so the target is a joint number: 0 to 2 are field slots
      // and higher ones monsters shifted by 3, so 5 means monster 2.
      if (target < 3) {
        if (const FieldPartyEntry* e = FieldEntry(target))
          SetUnitCondition(kSideMember, static_cast<int32_t>(e->member), ailment, 1, 0);
      } else {
        SetMonsterCondition(target - 3, ailment, 1, 0);
      }
      break;
    }
    case 72: SetMonsterCondition(target, 202, 1, 0); break;
    case 74: SetMonsterCondition(target, 201, 1, 0); break;
    case 75: SetMonsterCondition(target, 207, 1, 0); break;
    case 76: SetMonsterCondition(target, 204, 1, 0); break;
    case 77: SetMonsterCondition(target, 205, 1, 0); break;
    case 79: {
      static constexpr int32_t kPick[6] = {1, 2, 3, 4, 5, 7};
      // Picks one of 201 to 205 or 207 with equal weight; 206 is never drawn. A remainder of 5
      // gives 207.
      SetMonsterCondition(target, 200 + kPick[GameRand() % 6], 1, 0);
      break;
    }
    default: break;
  }
}
