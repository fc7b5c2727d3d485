/*
 * Applies spell and effect hits at once and plays out their results over the following ticks. The
 * ApplyEffect functions change HP, queue a popup, show a spark and open a kill record for a unit
 * that dies; UpdateDamagePopups moves the popups, and a kill driver steps the records, which queue
 * reward popups of their own. EffectFlags ties this together: popups_active gates moving and
 * drawing, while kills_pending and kills_enabled gate both drivers. ResetEffectPopups leaves kills
 * held, so SetEffectKillEnabled must be called before a record advances.
 */
#include "combat/damage_popups.h"

#include <cstdlib>

#include "combat/battle_numbers.h"
#include "combat/hit_sequencer.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/field_battle.h"
#include "dungeon/party_walk.h"
#include "engine/sprite_tables.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "party/gold.h"
#include "party/growth.h"
#include "party/party_sprites.h"

std::array<DamagePopupRecord, kDamagePopupCount> DamagePopup{};
std::array<EffectKillRecordData, kEffectKillCount> EffectKillRecord{};
EffectFlagsRecord EffectFlags;
// The bool exists only so that ListGameState runs during static initialisation, after the three
// objects above it.
[[maybe_unused]] const bool kStateListed =
    ListGameState(DamagePopup, EffectFlags, EffectKillRecord);

namespace {

// Effect kinds are handed to AddDamagePopup unchanged, so they must match the number kinds: 0
// draws white, 1 green and 4 the death blow.
constexpr int32_t kEffectKindDamage = 0;
constexpr int32_t kEffectKindHeal = 1;
constexpr int32_t kEffectKindInstantKill = 4;
// Every monster an effect kills gives this much class experience.
constexpr int32_t kEffectKillClassExp = 200;

// One tick of a popup's motion; false when it has run its course.
bool StepPopup(DamagePopupRecord& p) {
  // Positions are stored unsigned; the casts restore negative ones before the arithmetic.
  const auto x = static_cast<int32_t>(p.x), y = static_cast<int32_t>(p.y);
  const auto s = static_cast<int32_t>(p.step);
  if (p.kind < kPopupStill) {
    // A 16-step jump from amplitude 8, a smaller bounce to step 24, then gone.
    const auto a = static_cast<int32_t>(p.amplitude);
    if (a < 5) return false;
    // A parabola: with amplitude 8 the height offset runs from 0 at step 0 to -64 at step 8 and
    // back. The step is not reset between bounces, so the second arc, amplitude 6, starts at 16 %
    // 12 = 4, already 32 pixels up.
    const int32_t h = std::abs(a - s % (2 * a));
    p.draw_x = p.bounce_right ? x + 2 * s - 32 : x - 2 * s - 32;
    p.draw_y = y + (h * h - a * a) - 24;
    ++p.step;
    // The amplitude falls to 6 at step 16 and to 4 at step 24, which is below 5 and ends the
    // popup.
    if (p.step % static_cast<uint32_t>(2 * a) == 0) p.amplitude -= 2;
    return p.amplitude >= 5;
  }
  // Does not end by itself: it keeps its slot and popups_active until ClearDamagePopups, and
  // EffectKillsIdle stays 0 as long.
  if (p.kind == kPopupStill) {
    p.draw_x = x;
    p.draw_y = y;
    return true;
  }
  // Climbs 2 pixels a tick; the seventeenth call returns false and frees the slot.
  p.draw_x = x;
  p.draw_y = y - 2 * s;
  ++p.step;
  return p.step <= 16;
}

void ShowEffectSpark(int32_t x, int32_t y, int32_t spark) {
  ShowEffectHitSpark(static_cast<int32_t>(EffectFlags.spark_count), x, y, 0, spark);
  EffectFlags.spark_count = (EffectFlags.spark_count + 1) % 16;
}

// r is the record index and unit the unit's own id: equal for monsters, 32 apart for members. The
// position is saved because the rewards appear after the monster has been removed.
void StartKillRecord(int32_t r, int32_t kind, int32_t unit, int32_t x, int32_t y) {
  EffectKillRecordData& k = EffectKillRecord[static_cast<size_t>(r)];
  k.active = 1;
  k.kind = kind;
  k.step = kKillFading;
  k.timer = 0;
  k.unit = unit;
  k.x = static_cast<uint32_t>(x);
  k.y = static_cast<uint32_t>(y);
  EffectFlags.kills_pending = 1;
}

// One tick of monster record m: the 16-tick fade and removal, then the experience and the gold
// each rising for `show_ticks` ticks. Pays the rewards when `pay` is set.
void StepMonsterKill(int32_t m, bool pay, uint32_t show_ticks) {
  EffectKillRecordData& k = EffectKillRecord[static_cast<size_t>(m)];
  switch (k.step) {
    case kKillFading: {
      // Timer 0 marks the first tick, so this setup runs once per fade.
      if (k.timer == 0) {
        SPR_SetSpriteAnimeMode(kMonsterInstanceFirst + m, kMonsterAddMode);
        SetMonsterShadow(m, 0);
      }
      ++k.timer;
      // Falls from 120 on the first tick to 0 on the sixteenth.
      SetMonsterBrightness(m, 128 - 8 * static_cast<int32_t>(k.timer));
      if (k.timer < 16) return;
      MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(m)];
      SetMonsterShadow(m, 0);
      RemoveMonster(m);
      u.state = kActionIdle;
      k.step = kKillShowingExp;
      k.timer = 0;
      // Read after RemoveMonster, so the removal must leave the stats in place. The copies let the
      // two display steps do without the unit record.
      k.reward_exp = u.stats.exp;
      k.gold = u.stats.gold;
      // All rewards are paid here in one go, before either number is shown, so the display steps
      // only show them.
      if (pay) {
        ShareExpAll(static_cast<int32_t>(k.reward_exp));
        AddMoney(static_cast<int32_t>(k.gold), 0);
        GainClassExp(kEffectKillClassExp);
      }
      return;
    }
    case kKillShowingExp:
    case kKillShowingGold: {
      const bool exp = k.step == kKillShowingExp;
      // The popup is added on the first tick only; the remaining ticks just wait.
      if (k.timer == 0)
        AddDamagePopup(static_cast<int32_t>(k.x), static_cast<int32_t>(k.y),
                       exp ? kNumberExperience : kNumberGold,
                       static_cast<int32_t>(exp ? k.reward_exp : k.gold));
      // The old timer value is compared, so 26 lasts exactly 26 ticks. show_ticks must be at least
      // 1, because 0 - 1 wraps to a huge unsigned number.
      if (k.timer++ < show_ticks - 1) return;
      k.step = exp ? kKillShowingGold : kKillFinished;
      k.timer = 0;
      return;
    }
    // A finished record spends one more tick here before it is released. With 26 show ticks a kill
    // takes 16 + 26 + 26 + 1 = 69 ticks.
    default:
      k.active = 0;
      return;
  }
}

}  // namespace

// Motion fields may keep old values, since AddDamagePopup resets the whole record when it takes a
// slot.
void ClearDamagePopups() {
  for (DamagePopupRecord& p : DamagePopup) {
    p.used = 0;
    p.kind = 0;
    p.x = p.y = 0;
    p.value = 0;
  }
  EffectFlags.popups_active = 0;
}

// Takes the lowest free slot. The draw position stays 0, 0 until UpdateDamagePopups first steps
// the popup, so an update has to come before its first draw.
int32_t AddDamagePopup(int32_t x, int32_t y, int32_t kind, int32_t value) {
  for (int32_t i = 0; i < kDamagePopupCount; ++i) {
    DamagePopupRecord& p = DamagePopup[static_cast<size_t>(i)];
    if (p.used) continue;
    p = DamagePopupRecord{};
    p.used = 1;
    p.kind = static_cast<uint32_t>(kind);
    p.x = static_cast<uint32_t>(x);
    p.y = static_cast<uint32_t>(y);
    p.value = value;
    // The toggle advances only when a slot was taken, so successive popups drift to opposite
    // sides.
    p.bounce_right = EffectFlags.popup_toggle & 1;
    EffectFlags.popups_active = 1;
    ++EffectFlags.popup_toggle;
    return i;
  }
  return -1;
}

void UpdateDamagePopups() {
  if (!EffectFlags.popups_active) return;
  bool moving = false;
  for (DamagePopupRecord& p : DamagePopup) {
    if (!p.used) continue;
    if (p.delay > 0) {
      --p.delay;
    } else if (p.kind <= kPopupLast && !StepPopup(p)) {
      p.used = 0;
    }
    // A popup that ended in this very tick still counts, so the flag drops one update later. Kinds
    // above kPopupLast are neither stepped nor counted.
    if (p.kind <= kPopupLast) moving = true;
  }
  EffectFlags.popups_active = moving ? 1 : 0;
}

void DrawDamagePopups(platform::Surface* surface) {
  if (!EffectFlags.popups_active) return;
  for (const DamagePopupRecord& p : DamagePopup)
    if (p.used) DrawBattleNumber(surface, p.draw_x, p.draw_y, static_cast<int32_t>(p.kind), p.value);
}

int32_t EffectPopupsActive() { return static_cast<int32_t>(EffectFlags.popups_active); }
// Changes the flag alone: 0 stops moving and drawing, but the popups keep their slots.
void SetDamagePopupsActive(int32_t value) { EffectFlags.popups_active = static_cast<uint32_t>(value); }

void ResetEffectPopups() {
  ClearDamagePopups();
  for (int32_t m = 0; m < kMonsterUnitCount; ++m) {
    EffectKillRecordData& k = EffectKillRecord[static_cast<size_t>(m)];
    k.active = 0;
    k.kind = -1;
    k.step = -1;
    k.timer = 0;
    k.unit = -1;
    k.spare = 0;
    k.reward_exp = 0;
    k.gold = 0;
  }
  EffectFlags.kills_pending = 0;
  EffectFlags.kills_enabled = 0;
  EffectFlags.spark_count = 0;
  EffectFlags.effect_popups_enabled = 1;
}

void SetEffectKillEnabled(int32_t flag) { EffectFlags.kills_enabled = static_cast<uint32_t>(flag); }
int32_t EffectKillsPending() { return static_cast<int32_t>(EffectFlags.kills_pending); }
void SetEffectPopupsEnabled(int32_t flag) {
  EffectFlags.effect_popups_enabled = static_cast<uint32_t>(flag);
}
int32_t EffectKillsIdle() {
  return EffectFlags.kills_pending == 0 && EffectFlags.popups_active == 0 ? 1 : 0;
}

void ApplyEffectToMonster(int32_t monster, int32_t x, int32_t y, int32_t kind, int32_t spark,
                          int32_t value) {
  if (!IsMonsterUnit(monster)) return;
  bool died = false;
  switch (kind) {
    case kEffectKindDamage: died = HitMonster(monster, value) != 0; break;
    // The popup shows the amount the heal call returns, not the amount asked for.
    case kEffectKindHeal: value = HealMonster(monster, value); break;
    case kEffectKindInstantKill:
      // Battles on field maps and the giant are beyond an instant kill.
      if (IsFieldBattle() || IsGiantMonsterFloor()) value = 0;
      if (value == 1) {
        died = HitMonster(monster, 999) != 0;
        value = 0;
      } else {
        // The kind stays 4, but the value -1 makes the drawing pick the miss icon.
        value = kNumberMiss;
      }
      break;
    default: break;
  }
  // One missing coordinate is enough to have both looked up.
  if (x == -1 || y == -1) GetMonsterScreenPos(monster, &x, &y);
  AddDamagePopup(x, y, kind, value);
  if (spark != -1) {
    // With non-negative draws the spark lands -24 to 7 vertically and -24 to 23 horizontally from
    // the anchor. Without a spark no random number is used.
    const int32_t dy = GameRand() % 32 - 24;
    const int32_t dx = GameRand() % 48 - 24;
    ShowEffectSpark(x + dx, y + dy, spark);
  }
  // The flag holds back only the record; the popup and spark have already been issued.
  if (died && EffectFlags.effect_popups_enabled) StartKillRecord(monster, kKillMonster, monster, x, y);
}

void ApplyEffectToMember(int32_t roster_slot, int32_t x, int32_t y, int32_t kind, int32_t spark,
                         int32_t value) {
  if (roster_slot < 0 || roster_slot >= static_cast<int32_t>(PartyRoster.size())) return;
  const PartyRosterEntry& r = PartyRoster[static_cast<size_t>(roster_slot)];
  const auto id = static_cast<int32_t>(r.member);
  if (!r.used || !IsMemberId(id)) return;
  bool fell = false;
  switch (kind) {
    // Here 0 means the member fell, the reverse of HitMonster, where nonzero means death.
    case kEffectKindDamage: fell = DamageRosterMember(roster_slot, value) == 0; break;
    case kEffectKindHeal: value = RecoverMemberHP(id, value); break;
    case kEffectKindInstantKill:
      if (value == 1) {
        fell = DamageRosterMember(roster_slot, 999) == 0;
        value = 0;
      } else {
        value = kNumberMiss;
      }
      break;
    default: break;
  }
  if (x == -1 || y == -1) GetMemberScreenPos(static_cast<uint32_t>(id), &x, &y);
  AddDamagePopup(x, y, kind, value);
  if (spark != -1) ShowEffectSpark(x, y, spark);
  // Unlike a monster's record, this one starts whatever effect_popups_enabled says.
  if (fell) StartKillRecord(kEffectKillMemberFirst + id, kKillMemberFade, id, x, y);
}

void UpdateEffectKills() {
  if (!EffectFlags.kills_pending || !EffectFlags.kills_enabled) return;
  bool any = false;
  for (int32_t m = 0; m < kMonsterUnitCount; ++m) {
    if (!EffectKillRecord[static_cast<size_t>(m)].active) continue;
    any = true;
    StepMonsterKill(m, true, 26);
  }
  // The pass that finds no active monster record ends the pending state, so the field actors are
  // cleared once, after the last reward has been shown.
  if (any) return;
  EffectFlags.kills_pending = 0;
  if (IsFieldBattle() && GetMonsterCount() == 0) ClearFieldActors();
}

void UpdateEffectKillRecords() {
  if (!EffectFlags.kills_pending || !EffectFlags.kills_enabled) return;
  for (int32_t r = 0; r < kEffectKillCount; ++r) {
    EffectKillRecordData& k = EffectKillRecord[static_cast<size_t>(r)];
    if (!k.active) continue;
    // The record index doubles as the monster index in StepMonsterKill, hence the range check.
    if (k.kind == kKillMonster && r < kMonsterUnitCount) {
      StepMonsterKill(r, false, 17);
      continue;
    }
    if (k.kind != kKillMemberFade || k.step != kKillFading || !IsMemberId(k.unit)) continue;
    // A reserve member fell off the map with nothing to fade; its record simply ends.
    const uint16_t slot = PartyMember[static_cast<size_t>(k.unit)].field_slot;
    // The range test comes first, so StepMemberDeathFade only gets a valid field slot; its result
    // 1 ends the record.
    if (slot >= FieldParty.size() || StepMemberDeathFade(slot) == 1) k.active = 0;
  }
}
