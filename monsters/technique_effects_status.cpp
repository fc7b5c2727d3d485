/*
 * Plays the monster techniques built from screen tints, sprites and an attack action, among them
 * the flash, drain, theft, transformation and death countdown. An effect function does one tick of
 * work: it reads the phase and frame in MonsterTechEffect, acts on them, and moves on with
 * SetMonsterTechPhase until it sets kMonsterTechEnded. What must last between ticks sits in one
 * shared state, g, so it has to be clean before another technique starts. The normal endings clear
 * the fields they used, while the forced end also undoes tint, sprites and popup from whatever
 * phase was reached. The remaining functions are helpers that look up the user, its targets and
 * its animations.
 */
#include "monsters/technique_effects_status.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "combat/attack_action.h"
#include "combat/damage_formula.h"
#include "combat/damage_popups.h"
#include "combat/hit_sequencer.h"
#include "core/debug_messages.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/party_walk.h"
#include "engine/sound_front.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_placement.h"
#include "monsters/technique_effects_area.h"
#include "monsters/technique_effects_lines.h"
#include "party/gold.h"
#include "party/items.h"
#include "party/party_member.h"
#include "world/field_state.h"
#include "world/message_window.h"

namespace {

constexpr int32_t kTechSideMonster = 1;  // monster hits member
constexpr int32_t kStealCandidateMax = 32;

// The state the effects keep between their calls; every technique starts from a clean one.
struct EffectState {
  int32_t shown = 0;         // sprite 227 plays the technique's animation
  int32_t bits = 0;          // bit 0 the watched monster sprite ended, bit 1 sprite 227
  // Latched by MonsterTechAttackWait, so an action that finishes during an early phase is still
  // seen as over in the last one.
  int32_t done = 0;          // the attack action is over
  // 0 lets the drain or the theft go through; another value skips it and leaves only the wait for
  // the attack action.
  int32_t mark = 0;          // the target's mark in the attack's target list
  int32_t victim = 0;        // field slot of the countdown's victim
  int32_t sheet_loaded = 0;  // the theft's popup window sheet
  int32_t popup_open = 0;
};
EffectState g;
// The constant is there only to make the call run during static initialisation; its value is not
// read.
[[maybe_unused]] const bool kStateListed = ListGameState(g);

MonsterTechEffectRecord& Tech() { return MonsterTechEffect; }
int32_t Frame() { return MonsterTechEffect.frame; }
const MonsterTechRow* Row() { return GetMonsterTechRow(MonsterTechEffect.technique); }
bool HasGraphic() {
  const MonsterTechRow* row = Row();
  return row && row->graphic != 0;
}
int32_t FirstTargetSlot() { return MonsterTechEffect.targets[0]; }
// The target's mark; a target that is no field member is left alone as a dodger is.
int32_t FirstTargetMark() {
  const int32_t slot = FirstTargetSlot();
  if (MonsterTechSlotMember(slot) < 0) return 1;
  return GetTargetMark(slot);
}
// Goes through MonsterTechUserUnit, so a user that is no longer active is left untouched.
void SetUserIdle() {
  if (MonsterUnitRecord* u = MonsterTechUserUnit()) u->state = 0;
}
void Sound(const char* name) { PlaySoundEffect(name); }
// The green parameter is g_ because a plain g would hide the effect state.
void Tint(int32_t r, int32_t g_, int32_t b) { SetScreenTintPercent(r, g_, b); }
void Next(int32_t phase) { SetMonsterTechPhase(phase); }

// The flash, pulse and status wait: (not shown and some end) or (shown and both ended).
bool FlashWaitOver() { return (!g.shown && g.bits != 0) || (g.shown && g.bits == 3); }
// Bits are only added here, so the two animations may end on different ticks. Bit 1 needs g.shown,
// which is why FlashWaitOver asks for 3 only when sprite 227 was put up.
void WatchEnds(int32_t monster_instance) {
  if (MonsterTechAnimeEnded(monster_instance)) g.bits |= 1;
  if (g.shown && MonsterTechAnimeEnded(kMonsterTechSprite)) g.bits |= 2;
}
void EndFlashLike() {
  Tint(100, 100, 100);
  Next(kMonsterTechEnded);
  // shown must still hold its value here: it decides whether there is a sprite and animation slot
  // to free, and is cleared only afterwards.
  if (g.shown) {
    SPR_FreeSpriteAnime(kMonsterTechSprite);
    SPR_FreeAnime(kMonsterTechAnimeSlot, 1);
  }
  SetUserIdle();
  g.shown = g.bits = 0;
}
// Sprite 227 with the technique's animation over a screen point, when the technique has one.
void ShowTechniqueAnimeAt(int32_t x, int32_t y) {
  if (!HasGraphic()) return;
  // Takes the 0 of a missing animation as well, so the closing wait then depends on the monster
  // sprite alone.
  g.shown = ShowMonsterTechAnime(kMonsterTechSprite, x, y, 0, kMonsterTechAnimeSlot, 0, 1, 255);
}
void SummonedFade(int32_t mode, int32_t bright) {
  const int32_t s = MonsterTechSummoned;
  // Without a summoned monster this does nothing, so the flash can call it for techniques that
  // summon none.
  if (!IsMonsterUnit(s)) return;
  SPR_SetSpriteAnimeMode(kMonsterInstanceFirst + s, mode);
  SPR_SetSpriteAnimeBright(kMonsterInstanceFirst + s, static_cast<uint8_t>(bright));
}
// The member's place on the screen; false for no member.
bool MemberScreenPos(int32_t member, int32_t* x, int32_t* y) {
  if (member < 0) return false;
  GetMemberScreenPos(static_cast<uint32_t>(member), x, y);
  return true;
}

// The flash's first three steps; `transform` shows no animation and watches the user.
void FlashSteps(bool transform) {
  MonsterTechEffectRecord& e = Tech();
  const int32_t target = e.targets[0];
  const int32_t watched = transform ? MonsterTechUserInstance() : kMonsterInstanceFirst + target;
  // Watching starts in phase 2, not in the final wait, so an animation that ends during the
  // tinting is remembered.
  if (e.phase >= 2) WatchEnds(watched);
  const int32_t f = Frame();
  switch (e.phase) {
    case 1: {
      g.shown = g.bits = 0;
      // The start values lie off the screen, so a missing or inactive target takes the same short
      // way as one out of view.
      int32_t x = -1000, y = -1000;
      if (IsMonsterUnit(target) && MonsterUnit[static_cast<size_t>(target)].active)
        GetMonsterScreenPos(target, &x, &y);
      // A 640 by 480 picture with a margin of 32 pixels on each side.
      if (x < -32 || x > 672 || y < -32 || y > 512) {
        ApplyMonsterTechResult();
        // Phase 4 would otherwise wait for an animation nobody sees. With shown at 0, this bit
        // ends that wait on its first tick, and the tinting is skipped.
        g.bits = 1;
        Next(4);
      } else {
        if (!transform) ShowTechniqueAnimeAt(x, y);
        Next(2);
      }
      Sound("105");
      break;
    }
    case 2:
      // Falls from 100 percent at frame 0 to 55 at frame 15.
      if (f <= 15) Tint(100 - 3 * f, 100 - 3 * f, 100 - 3 * f);
      if (f == 16) {
        // The result is applied at the darkest moment, and a summoned monster is set to brightness
        // 0 at once so that it does not pop into view before phase 3 fades it in.
        ApplyMonsterTechResult();
        SummonedFade(0x800, 0);
        Next(3);
      }
      break;
    case 3:
      if (f <= 15) {
        // Brightness climbs from 0 to 120 while the tint climbs from 52 to 97; frame 16 then sets
        // the normal mode and brightness 128.
        SummonedFade(0x800, 8 * f);
        Tint(52 + 3 * f, 52 + 3 * f, 52 + 3 * f);
      }
      if (f == 16) {
        SummonedFade(0, 128);
        MonsterTechSummoned = -1;
        Next(4);
      }
      break;
    default: break;
  }
}

// The user becomes another of the floor's loaded types.
void TransformUser() {
  MonsterUnitRecord* u = MonsterTechUserUnit();
  if (!u) return;
  // n becomes the number of filled type slots before the first empty one, or the whole table when
  // none is empty.
  int32_t n = kMonsterTypeSlotCount;
  for (int32_t s = 0; s < kMonsterTypeSlotCount; ++s) {
    if (GetMonsterTypeId(s) == -1) {
      n = s;
      break;
    }
  }
  if (n < 2) {
    DebugMessage("monster %d has no other type to become\n", MonsterTechEffect.user);
    return;
  }
  // Draws among the n - 1 other types, and the loop steps over the user's own slot. With n = 4 and
  // own slot 1, r = 0, 1, 2 gives slots 0, 2, 3.
  const int32_t r = GameRand() % (n - 1);
  int32_t v = -1;
  for (int32_t k = 0; k <= r; ++k) {
    ++v;
    if (v == static_cast<int32_t>(u->type_slot)) ++v;
  }
  u->type_slot = static_cast<uint32_t>(v);
  // The bank has to follow the type slot, two per type, because MonsterTechUserBankSlot derives
  // the technique's animation slot from it.
  u->bank = static_cast<uint32_t>(2 * v);
  u->state = 0;
}

}  // namespace

// Null when the user is no monster unit or is inactive. The user can vanish while its technique
// runs, so callers test this on each use instead of keeping the pointer.
MonsterUnitRecord* MonsterTechUserUnit() {
  const int32_t u = MonsterTechEffect.user;
  return IsMonsterUnit(u) && MonsterUnit[static_cast<size_t>(u)].active
             ? &MonsterUnit[static_cast<size_t>(u)]
             : nullptr;
}
int32_t MonsterTechUserInstance() { return kMonsterInstanceFirst + MonsterTechEffect.user; }
int32_t MonsterTechUserBankSlot() {
  const MonsterUnitRecord* u = MonsterTechUserUnit();
  // The -1 for a missing user is refused by ShowMonsterTechAnime as an invalid slot, so callers
  // can pass it straight on.
  return u ? static_cast<int32_t>(u->bank) + 7 : -1;
}
bool MonsterTechUserScreenPos(int32_t* x, int32_t* y) {
  // On false, x and y keep what the caller put in them.
  if (!MonsterTechUserUnit()) return false;
  GetMonsterScreenPos(MonsterTechEffect.user, x, y);
  return true;
}
void SetMonsterTechUserFlags(uint16_t flags) {
  if (MonsterTechUserUnit()) SPR_SetSpriteAnimeFlags(MonsterTechUserInstance(), flags);
}
// Turns a field slot into a party member index, or -1 when the slot is out of range or empty, or
// its member record is invalid or unused.
int32_t MonsterTechSlotMember(int32_t slot) {
  if (slot < 0 || slot >= kFieldSlots) return -1;
  const FieldPartyEntry& f = FieldParty[static_cast<size_t>(slot)];
  if (!f.used || f.member >= static_cast<uint32_t>(kPartyMemberCount)) return -1;
  return PartyMember[f.member].used ? static_cast<int32_t>(f.member) : -1;
}

void ResetMonsterTechEffectState() {
  g = EffectState{};
  ResetMonsterTechAreaState();
}

void ForceEndMonsterTechEffect() {
  Tint(100, 100, 100);
  // Frees the whole run of eight instances without asking which of them the current technique has
  // used.
  for (int32_t i = kMonsterTechSprite; i < kMonsterTechSprite + 8; ++i) SPR_FreeSpriteAnime(i);
  SPR_FreeAnime(kMonsterTechAnimeSlot, 1);
  ClearMonsterTechLines(-1);
  // The popup flags are read here, so the state reset has to stay at the end of the function.
  if (g.popup_open) HidePopupBox();
  if (g.sheet_loaded) FreeWindowSheet();
  // Must come before MonsterTechSummoned is cleared, or a monster caught halfway through its fade
  // would stay dim.
  SummonedFade(0, 128);
  MonsterTechSummoned = -1;
  ForceEndMonsterTechAreaEffect();
  SetUserIdle();
  ResetMonsterTechEffectState();
}

// Whatever cannot play on counts as ended: an index out of range, an unused or halted sprite, or
// an animation with no commands. Waits on such a sprite therefore do not hang.
int32_t MonsterTechAnimeEnded(int32_t instance) {
  if (instance < 0 || instance >= kSprAnimeCount) return 1;
  const SprAnimeRecord& a = SprAnime[static_cast<size_t>(instance)];
  if (!a.Used || a.Halted || (a.Flags & kAnimeReachedEnd)) return 1;
  int32_t count = 0;
  return AnimeCommandsOf(a.DataSlot, a.AnimeNo, &count) && count > 0 ? 0 : 1;
}

// Falls back to animation 0 when the monster or its attack slot is out of range.
int32_t MonsterTechHitAnime(int32_t monster) {
  if (!IsMonsterUnit(monster)) return 0;
  const uint32_t slot = MonsterUnit[static_cast<size_t>(monster)].attack_slot;
  if (slot >= static_cast<uint32_t>(kMonsterAttackSlots)) return 0;
  return MonsterRecordOf(monster).hit_anime[slot];
}

int32_t ShowMonsterTechAnime(int32_t instance, int32_t x, int32_t y, int32_t z, int32_t slot,
                             int32_t anime, uint16_t flags, int32_t layer) {
  // A missing animation leaves the instance as it was and returns 0. The sign of anime is tested
  // first because the cast would turn a negative number into a huge one.
  if (slot < 0 || slot >= kAnimeSlotCount || anime < 0 ||
      static_cast<uint32_t>(anime) >= SPR_GetAnimeCount(slot)) {
    DebugMessage("monster technique %d: no animation %d in slot %d\n", MonsterTechEffect.technique,
                 anime, slot);
    return 0;
  }
  SPR_SetSpriteAnime2(instance, x, y, z, slot, anime);
  SPR_SetSpriteAnimeFlags(instance, flags);
  // A negative layer keeps the layer the sprite already has.
  if (layer >= 0) SPR_SetSpriteAnimeLayer(instance, static_cast<uint8_t>(layer));
  return 1;
}

int32_t MonsterTechAttackWait() {
  if (g.done) return 1;
  // With no attack action begun (or one already collected) there is nothing to wait for.
  const bool idle = !AttackState.active && !AttackFlags.phase_done;
  // UpdateAttackAction stands first so that it runs even when idle is true, and idle was sampled
  // before it because the update may change those flags.
  if (UpdateAttackAction() || idle) g.done = 1;
  return g.done;
}

int32_t MonsterTechAttackDone() { return g.done; }

// The shared ending for effects that use only the first sprite and the technique's animation slot.
// Clearing done keeps the next technique from finding its attack already over.
void MonsterTechCommonEnd() {
  ApplyMonsterTechResult();
  Tint(100, 100, 100);
  Next(kMonsterTechEnded);
  SPR_FreeSpriteAnime(kMonsterTechSprite);
  SPR_FreeAnime(kMonsterTechAnimeSlot, 1);
  g.done = 0;
}

void MonsterTechDarken(int32_t frame) {
  // Goes from 100 percent at frame 0 to 44 at frame 7; later frames leave the tint at 44.
  if (frame <= 7) Tint(100 - 8 * frame, 100 - 8 * frame, 100 - 8 * frame);
}

void MonsterTechUndarken(int32_t frame, int32_t next) {
  // The mirror of MonsterTechDarken: 44 percent at frame 0, back to 100 at frame 7, and the phase
  // changes one frame later.
  if (frame <= 7) Tint(100 - 8 * (7 - frame), 100 - 8 * (7 - frame), 100 - 8 * (7 - frame));
  if (frame == 8) Next(next);
}

// ---- The effects ----

void MonsterTechAttackEffect() {
  // The whole technique is the attack action itself, so the result waits until that is over.
  if (!MonsterTechAttackWait()) return;
  ApplyMonsterTechResult();
  Tint(100, 100, 100);
  Next(kMonsterTechEnded);
  g.done = 0;
}

void MonsterTechFlashEffect() {
  if (Tech().phase == 4) {
    WatchEnds(kMonsterInstanceFirst + Tech().targets[0]);
    // The frame limit ends the phase even if an animation loops and never reports its end.
    if (FlashWaitOver() || Frame() >= kMonsterTechWaitFrames) EndFlashLike();
    return;
  }
  FlashSteps(false);
}

void MonsterTechTransformEffect() {
  if (Tech().phase == 4) {
    WatchEnds(MonsterTechUserInstance());
    // Only bit 0 matters, since the transformation puts up no sprite 227.
    if ((g.bits & 1) || Frame() >= kMonsterTechWaitFrames) {
      Tint(100, 100, 100);
      Next(kMonsterTechEnded);
      // The type changes only after the wait on the user's own animation, so the new look does not
      // cut it short.
      TransformUser();
      g.shown = g.bits = 0;
    }
    return;
  }
  FlashSteps(true);
}

void MonsterTechPulseEffect() {
  MonsterTechEffectRecord& e = Tech();
  // Unlike the flash, the pulse watches the user's sprite, not the target's.
  if (e.phase >= 2) WatchEnds(MonsterTechUserInstance());
  const int32_t f = Frame();
  switch (e.phase) {
    case 1: {
      g.shown = g.bits = 0;
      const int32_t target = e.targets[0];
      if (IsMonsterUnit(target) && MonsterUnit[static_cast<size_t>(target)].active) {
        int32_t x = 0, y = 0;
        GetMonsterScreenPos(target, &x, &y);
        ShowTechniqueAnimeAt(x, y);
      }
      Next(2);
      Sound("123");
      break;
    }
    case 2:
      // Green alone rises from 100 to 160 percent. The result lands at the peak, then phase 3
      // brings green down from 164 to 104 and EndFlashLike sets it to 100.
      if (f <= 15) Tint(100, 100 + 4 * f, 100);
      if (f == 16) {
        ApplyMonsterTechResult();
        Next(3);
      }
      break;
    case 3:
      if (f <= 15) Tint(100, 164 - 4 * f, 100);
      if (f == 16) Next(4);
      break;
    default:
      if (FlashWaitOver() || f >= kMonsterTechWaitFrames) EndFlashLike();
      break;
  }
}

void MonsterTechStatusEffect() {
  MonsterTechEffectRecord& e = Tech();
  if (e.phase == 1) {
    g.shown = g.bits = 0;
    int32_t x = 0, y = 0;
    if (e.target_count > 0 && MemberScreenPos(MonsterTechSlotMember(FirstTargetSlot()), &x, &y))
      ShowTechniqueAnimeAt(x, y);
    Next(2);
    switch (e.technique) {
      case 40: Sound("028"); break;
      case 41:
      case 42: Sound("041"); break;
      case 53: Sound("105"); break;
      default: break;
    }
    return;
  }
  WatchEnds(MonsterTechUserInstance());
  if (FlashWaitOver() || Frame() >= kMonsterTechWaitFrames) {
    // Here the result comes after the animation, not in the middle of it as in the flash and the
    // pulse.
    ApplyMonsterTechResult();
    EndFlashLike();
  }
}

// Plays the user's hit animation over the member and, if the mark is 0, again over the user, who
// is then healed. The attack action is advanced alongside in every phase.
void MonsterTechDrainEffect() {
  MonsterTechEffectRecord& e = Tech();
  const int32_t slot = FirstTargetSlot();
  const int32_t member = MonsterTechSlotMember(slot);
  const int32_t anime = MonsterTechHitAnime(e.user);
  const int32_t f = Frame();
  switch (e.phase) {
    case 1: {
      BeginMonsterHitSequence(kTechSideMonster, e.user);
      ResetEffectPopups();
      SetMonsterTechUserFlags(2);
      int32_t x = 0, y = 0;
      if (MemberScreenPos(member, &x, &y))
        ShowMonsterTechAnime(kMonsterTechSprite, x, y, 0, MonsterTechUserBankSlot(), anime, 1, -1);
      Next(2);
      break;
    }
    case 2:
      if (f == 10) Sound("105");
      if (MonsterTechAnimeEnded(kMonsterTechSprite) || f >= kMonsterTechWaitFrames) {
        // Read once the first animation is over and kept in g, since phase 3 on later ticks
        // depends on it. A target that is no member yields 1 and goes straight to phase 4.
        g.mark = FirstTargetMark();
        if (g.mark == 0) {
          SpawnHitEffect(0x1003, member);
          int32_t x = 0, y = 0;
          if (MonsterTechUserScreenPos(&x, &y))
            ShowMonsterTechAnime(kMonsterTechSprite2, x, y, 0, MonsterTechUserBankSlot(), anime, 1, -1);
          Next(3);
        } else {
          Next(4);
        }
      }
      break;
    case 3:
      if (f == 10) Sound("123");
      if (g.mark != 0) {
        Next(4);
      } else if (MonsterTechAnimeEnded(kMonsterTechSprite2) || f >= kMonsterTechWaitFrames) {
        // The user regains the amount the damage formula gives for its attack on this member.
        const int32_t heal = CalcAttackDamage(kTechSideMonster, e.user, member, 0);
        if ((MonsterTechUserUnit() != nullptr)) ApplyEffectToMonster(e.user, -1, -1, 1, -1, heal);
        SetEffectKillEnabled(1);
        Next(4);
      }
      NextHitFrame();
      break;
    default:
      NextHitFrame();
      if (g.done) {
        ApplyMonsterTechResult();
        Tint(100, 100, 100);
        Next(kMonsterTechEnded);
        // Both sprites drew from the user's own bank, so there is no technique animation slot to
        // free, unlike in MonsterTechCommonEnd.
        SPR_FreeSpriteAnime(kMonsterTechSprite);
        SPR_FreeSpriteAnime(kMonsterTechSprite2);
        g.done = 0;
        // Leaving here is needed: done was just cleared, and the wait below could set it again for
        // the next technique.
        return;
      }
      break;
  }
  MonsterTechAttackWait();
}

void MonsterTechStealEffect() {
  MonsterTechEffectRecord& e = Tech();
  const int32_t f = Frame();
  switch (e.phase) {
    case 1:
      SetMonsterTechUserFlags(2);
      Next(2);
      break;
    case 2:
      // The theft waits for the user's own attack animation to finish.
      if (MonsterTechAnimeEnded(MonsterTechUserInstance()) || f >= kMonsterTechWaitFrames) {
        g.mark = FirstTargetMark();
        if (g.mark == 0) {
          const char* text = StealFromParty();
          int32_t x = 0, y = 0;
          // If the user is gone, the popup's origin stays at 0, 0.
          MonsterTechUserScreenPos(&x, &y);
          OpenPopupBox(0, 160, 200, 320, 40, x, y, 1, Big5View::FromBytes(text));
          LoadWindowSheet();
          // Recorded so that a forced end knows to hide the box and free the sheet.
          g.popup_open = g.sheet_loaded = 1;
        }
        Next(3);
      }
      break;
    case 3:
      if (g.mark == 0) {
        // The box stays for at least 16 frames even if it settles sooner, and the frame limit
        // closes it if it never settles.
        if ((IsPopupBoxSettled() && f >= 16) || f >= kMonsterTechWaitFrames) {
          HidePopupBox();
          g.popup_open = 0;
          Next(4);
        }
      } else if (f >= 16) {
        Next(4);
      }
      break;
    default:
      if (g.done) {
        // The sheet is kept until the attack is over, well after the box using it was hidden in
        // phase 3.
        if (g.sheet_loaded) FreeWindowSheet();
        g.sheet_loaded = 0;
        MonsterTechCommonEnd();
        return;
      }
      break;
  }
  MonsterTechAttackWait();
}

void MonsterTechCountdownEffect() {
  MonsterTechEffectRecord& e = Tech();
  // A local copy, because phase 1 runs on into phase 2 within one call. Frame() is read only after
  // that change.
  int32_t phase = e.phase;
  if (phase == 1) {
    BeginMonsterHitSequence(kTechSideMonster, e.user);
    std::array<int32_t, kFieldSlots> used{};
    int32_t n = 0;
    for (int32_t s = 0; s < kFieldSlots; ++s)
      if (FieldParty[static_cast<size_t>(s)].used) used[static_cast<size_t>(n++)] = s;
    // The victim is drawn from the occupied field slots, not from the technique's targets. With
    // slots 0, 2 and 3 used, a draw of 1 picks slot 2. With none used, slot 0 is stored and
    // MonsterTechSlotMember later gives -1 for it.
    g.victim = n > 0 ? used[static_cast<size_t>(GameRand() % n)] : 0;
    Next(2);
    phase = 2;  // the darkening starts in this very call
  }
  const int32_t f = Frame();
  switch (phase) {
    case 2:
      MonsterTechDarken(f);
      // The first frame after the darkening. Without a valid member no condition is set and no
      // sprite shown, but the phases still run to their end.
      if (f == 8) {
        const int32_t member = MonsterTechSlotMember(g.victim);
        if (member >= 0) SetUnitCondition(kSideMember, member, kCondDeathCountdown, 1, 2);
        int32_t x = 0, y = 0;
        if (MemberScreenPos(member, &x, &y))
          ShowMonsterTechAnime(kMonsterTechSprite, x, y, 0, MonsterTechUserBankSlot(), 2, 2, 255);
        Next(3);
        Sound("018");
      }
      break;
    case 3:
      if (MonsterTechAnimeEnded(kMonsterTechSprite) || f >= kMonsterTechWaitFrames) Next(5);
      break;
    case 5: MonsterTechUndarken(f, 6); break;
    default:
      if (g.done) {
        MonsterTechCommonEnd();
        return;
      }
      break;
  }
  MonsterTechAttackWait();
}

// ---- The theft ----

const char* StealFromParty() {
  // Static so that the returned pointer outlives the call; the next theft overwrites the text.
  static std::array<char, 64> text{};
  auto steal_gold = [] {
    const int64_t gold = GetMoney();
    // Two percent plus up to 0.99 percent more: 10000 gold with a draw of 50 loses 200 + 50 = 250.
    // Below 50 gold both parts round down to 0. The product needs 64 bits, as it can pass the
    // 32-bit range above about 21 million gold.
    const int64_t amount = gold / 50 + gold * (GameRand() % 100) / 10000;
    SubtractMoney(static_cast<int32_t>(amount), 0);
    // "<c3<d%d>G>被偷走！": the amount in digit sprites, coloured.
    std::snprintf(text.data(), text.size(), "<c3<d%d>\xa2\xd5>\xb3Q\xb0\xbd\xa8\xab\xa1I",
                  static_cast<int32_t>(amount));
  };
  // Five of the ten values take gold; the others try for an item first.
  if (GameRand() % 10 >= 5) {
    steal_gold();
    return text.data();
  }
  std::array<int32_t, kStealCandidateMax> candidates{};
  int32_t n = 0;
  const int32_t used = std::min(GetBagUsedSlots(0), kBagSlotCount);
  for (int32_t i = 0; i < used; ++i) {
    if (GetBagSlotCount(0, i) == 0) continue;
    ItemData item;
    GetBagItemData(0, i, &item);
    if (item.kind != 1 || item.price == 0) continue;
    // Counting goes on past the end of the array without writing, so the test after the loop can
    // tell that there were too many.
    if (n < kStealCandidateMax) candidates[static_cast<size_t>(n)] = i;
    ++n;
  }
  // Gold is also taken with 32 or more candidates, so an item is drawn from at most 31.
  if (n == 0 || n >= kStealCandidateMax) {
    steal_gold();
    return text.data();
  }
  // Each bag slot has one entry, so a stack is no likelier to be hit than a single item, and only
  // one piece of it is removed.
  const int32_t slot = candidates[static_cast<size_t>(GameRand() % n)];
  const int32_t id = static_cast<int32_t>(PartyBag.slots[static_cast<size_t>(slot)].item);
  ItemData item;
  GetItemData(id, &item);
  RemoveItemFromBag(0, id, 1, 0);
  // One byte longer than the name field and zeroed, so a name that fills the field still ends in a
  // zero for the %s.
  char name[sizeof item.name + 1] = {};
  std::memcpy(name, item.name.data(), sizeof item.name);
  // "<c3%s>被偷走！"
  std::snprintf(text.data(), text.size(), "<c3%s>\xb3Q\xb0\xbd\xa8\xab\xa1I", name);
  return text.data();
}
