/*
 * Works on the shared member records: it derives stats from stored bases, class percents and gear,
 * and applies changes of HP, MP, spirit and experience. A field slot, roster slot or member id is
 * first turned into a record, and a lookup that fails changes nothing. Derived values are computed
 * on each call and not stored, so recovery meets the maximum of the current class. Sharing
 * experience adds points without raising levels; CheckLevelUp has to run afterwards. GainClassExp
 * instead raises the class level itself and then marks what that level teaches. Members on the map
 * also get their life bars updated.
 */
#include "party/growth.h"

#include <algorithm>
#include <limits>

#include "core/game_state.h"
#include "core/random.h"
#include "engine/sound_front.h"
#include "engine/sprite_tables.h"
#include "party/items.h"
#include "party/life_bar_link.h"
#include "party/party_member.h"

namespace {

constexpr int32_t kFirstWeaponKind = kItemKindFirstWeapon, kFirstArmourKind = kItemKindFirstArmour,
                  kAccessoryKind = kItemKindAccessory;

// The member of a used field slot whose record exists.
PartyMemberRecord* FieldSlotMember(int32_t field_slot, int32_t* member) {
  if (field_slot < 0 || field_slot >= static_cast<int32_t>(FieldParty.size())) return nullptr;
  const FieldPartyEntry& e = FieldParty[static_cast<size_t>(field_slot)];
  if (!e.used || e.member >= static_cast<uint32_t>(kPlayableMemberCount)) return nullptr;
  *member = static_cast<int32_t>(e.member);
  return ExistingMember(*member);
}

// The member of a used roster entry whose record exists.
PartyMemberRecord* RosterSlotMember(int32_t roster_slot, int32_t* member) {
  if (roster_slot < 0 || roster_slot >= static_cast<int32_t>(PartyRoster.size())) return nullptr;
  const PartyRosterEntry& e = PartyRoster[static_cast<size_t>(roster_slot)];
  if (!e.used || e.member >= static_cast<uint32_t>(kPlayableMemberCount)) return nullptr;
  *member = static_cast<int32_t>(e.member);
  return ExistingMember(*member);
}

// The field slot of a member standing on the map, -1 when it is a reserve.
int32_t OnMapSlot(const PartyMemberRecord& r) {
  return r.field_slot < FieldParty.size() ? static_cast<int32_t>(r.field_slot) : -1;
}

// Compares by order, not equality: kActionDown and whatever action is numbered above it count as
// down, so the numbering of the actions matters here.
bool IsDown(const PartyMemberRecord& r) { return r.action >= kActionDown; }

// Rounds the change, not the total. With 55 and -10 percent the change is -550 / 100 = -5, giving
// 50.
int32_t ScaleByPercent(int32_t value, int32_t percent) { return value + (value * percent) / 100; }
// Rounds the total instead. With 55 and -10 percent this is 55 * 90 / 100 = 49, one less than
// ScaleByPercent gives, so the two are not interchangeable for negative percents.
int32_t ScaleForClass(int32_t value, int32_t percent) {
  return value * (percent + 100) / 100;
}

// The zero defaults matter: a member without a class row gets percents of 0, which leave the
// stored stats unscaled.
struct ClassPercents {
  int32_t hp = 0, mp = 0, str = 0, dur = 0, mgc = 0;
};
ClassPercents PercentsOf(const ClassDataRecord* row) {
  if (!row) return {};
  return {row->hp_percent, row->mp_percent, row->str_percent, row->dur_percent, row->mgc_percent};
}

// A u16 value plus an amount, kept to 0..limit.
uint16_t AddClamped(uint16_t value, int32_t amount, int32_t limit) {
  // The sum is taken in 64 bits so that a large amount cannot overflow before the clamp sees it.
  return static_cast<uint16_t>(std::clamp<int64_t>(int64_t{value} + amount, 0, limit));
}

// A negative amount counts as 0, so experience never falls here, and a sum past the 32-bit limit
// stays at that limit instead of wrapping to a low value.
uint32_t AddExpSaturated(uint32_t exp, int32_t amount) {
  const int64_t sum = int64_t{exp} + std::max(amount, 0);
  return static_cast<uint32_t>(
      std::min<int64_t>(sum, std::numeric_limits<uint32_t>::max()));
}

// The numbers are passed to GetEquipmentStatBonus as its stat and index its arrays there, so they
// must stay 0, 1 and 2 in this order.
enum Stat { kAttack = 0, kDefence = 1, kMagic = 2 };

// The derived attack, defence or magic power with the given items (ids as the *With family).
int32_t DerivedPower(int32_t member, Stat stat, int32_t weapon, int32_t armour,
                     int32_t accessory) {
  const PartyMemberRecord* r = ExistingMember(member);
  if (!r) return 0;
  // The class percent applies to the base plus its bonus, before gear is added. STR 50 with bonus
  // 10 and 20 percent gives 72; a weapon bonus of 30 and a forge level of 5 then make 107.
  const ClassPercents p = PercentsOf(CurrentClassRow(member));
  const UnitStats& s = r->stats;
  int32_t a = 0;
  switch (stat) {
    case kAttack: a = ScaleByPercent(s.str + s.str_bonus, p.str); break;
    case kDefence: a = ScaleByPercent(s.dur + s.dur_bonus, p.dur); break;
    case kMagic: a = ScaleByPercent(s.mgc + s.mgc_bonus, p.mgc); break;
  }
  // The order must match the record's equipment array, because the same index k picks the worn
  // item below.
  const std::array<int32_t, 3> asked = {weapon, armour, accessory};
  int32_t forge = 0;
  for (size_t k = 0; k < asked.size(); ++k) {
    int32_t item = asked[k];
    // Exactly -1 is replaced by the worn item. An empty equipment slot holds 0, so it drops out on
    // the next line together with the other negative ids.
    if (item == -1) item = r->equipment[k];
    if (item <= 0) continue;
    a += GetEquipmentStatBonus(stat, item, &forge);
  }
  return std::clamp(a + forge, 0, kStatCap);
}

// Experience or class experience for one roster member, by where it stands.
template <typename Gain>
void ForEachStandingRosterMember(Gain gain) {
  for (size_t k = 0; k < PartyRoster.size(); ++k) {
    int32_t m = 0;
    PartyMemberRecord* r = RosterSlotMember(static_cast<int32_t>(k), &m);
    // Members who are down get no share at all, and their part is not spread over the others.
    if (r && !IsDown(*r)) gain(m, *r);
  }
}

// The spirit of one member id, or of every roster member for -1.
template <typename Change>
void ChangeSpirit(int32_t member, Change change) {
  if (member == -1) {
    // Goes through roster entries by id range alone, without the ExistingMember lookup that the HP
    // and experience functions use.
    for (const PartyRosterEntry& e : PartyRoster)
      if (e.used && e.member < static_cast<uint32_t>(kPlayableMemberCount))
        change(PartyMember[e.member].stats.spirit);
    return;
  }
  if (IsMemberId(member)) change(PartyMember[static_cast<size_t>(member)].stats.spirit);
}

// Marks rows as learned from the levels of all the member's class slots, not just the current
// class. Setting the flag again has no effect, so the call can be repeated at will.
template <size_t Rows>
void ApplyClassLevels(int32_t member, std::array<LearnRow, Rows>& rows) {
  const PartyMemberRecord* r = ExistingMember(member);
  if (!r) return;
  for (LearnRow& row : rows) {
    // Rows with no flags set and rows marked as not taught by class are passed over, whatever the
    // class level.
    if (row.flags == 0 || (row.flags & kLearnNotByClass)) continue;
    // The comparison is strict: a row with level 3 is learned once the class slot reaches level 4.
    for (const ClassSlot& slot : r->class_slots)
      if (row.class_no == slot.class_no && row.level < slot.level) row.flags |= kLearned;
  }
}

// Gives 1 only when the row becomes learned in this call. A row that is not learnable, is already
// learned or lies outside the table gives 0 and stays unchanged.
template <size_t Rows>
int32_t LearnEntry(int32_t member, int32_t row, std::array<LearnRow, Rows>& rows) {
  if (!ExistingMember(member) || row < 0 || row >= static_cast<int32_t>(Rows)) return 0;
  LearnRow& entry = rows[static_cast<size_t>(row)];
  if (!(entry.flags & kLearnable) || (entry.flags & kLearned)) return 0;
  entry.flags |= kLearned;
  return 1;
}

}  // namespace

const ClassDataRecord* CurrentClassRow(int32_t member) {
  const PartyMemberRecord* r = ExistingMember(member);
  // The stored current_class counts from 0 while class numbers count from 1, hence the + 1 that
  // GainClassExp and the class previews also apply.
  return r ? FindClassData(int32_t{r->current_class} + 1) : nullptr;
}

// Limits the upper end only; a stat that is low or negative stays as it is.
void CapGrownStats(UnitStats& s) {
  s.max_hp_base = std::min<uint16_t>(s.max_hp_base, kStatCap);
  s.max_mp_base = std::min<uint16_t>(s.max_mp_base, kStatCap);
  s.str = std::min<int16_t>(s.str, kStatCap);
  s.dur = std::min<int16_t>(s.dur, kStatCap);
  s.mgc = std::min<int16_t>(s.mgc, kStatCap);
}

namespace {
// A stat scaled by the current class's percent; 0 for a missing record.
template <typename Value>
int32_t ClassScaled(int32_t member, Value UnitStats::*field, int32_t ClassPercents::*percent,
                    bool capped) {
  const PartyMemberRecord* r = ExistingMember(member);
  if (!r) return 0;
  const int32_t v = ScaleByPercent(r->stats.*field, PercentsOf(CurrentClassRow(member)).*percent);
  // Whether the cap applies is the caller's choice. A base of 900 with 20 percent makes 1080,
  // which comes out as 999 for HP, STR and MGC but stays 1080 for MP and DUR.
  return capped ? std::min(v, kStatCap) : v;
}
}  // namespace

int32_t GetMemberMaxHP(int32_t m) {
  return ClassScaled(m, &UnitStats::max_hp_base, &ClassPercents::hp, true);
}
int32_t GetMemberMaxMP(int32_t m) {
  return ClassScaled(m, &UnitStats::max_mp_base, &ClassPercents::mp, false);
}
int32_t GetMemberAttackStat(int32_t m) {
  return ClassScaled(m, &UnitStats::str, &ClassPercents::str, true);
}
int32_t GetMemberDefenceStat(int32_t m) {
  return ClassScaled(m, &UnitStats::dur, &ClassPercents::dur, false);
}
int32_t GetMemberMagicStat(int32_t m) {
  return ClassScaled(m, &UnitStats::mgc, &ClassPercents::mgc, true);
}

// Passing -1 three times makes DerivedPower read all three worn items from the record.
int32_t GetMemberAttack(int32_t m) { return DerivedPower(m, kAttack, -1, -1, -1); }
int32_t GetMemberDefence(int32_t m) { return DerivedPower(m, kDefence, -1, -1, -1); }
int32_t GetMemberMagicPower(int32_t m) { return DerivedPower(m, kMagic, -1, -1, -1); }
int32_t GetMemberAttackWith(int32_t m, int32_t w, int32_t a, int32_t c) {
  return DerivedPower(m, kAttack, w, a, c);
}
int32_t GetMemberDefenceWith(int32_t m, int32_t w, int32_t a, int32_t c) {
  return DerivedPower(m, kDefence, w, a, c);
}
int32_t GetMemberMagicPowerWith(int32_t m, int32_t w, int32_t a, int32_t c) {
  return DerivedPower(m, kMagic, w, a, c);
}

namespace {
// A preview of one stat under a class (the current-class byte's value, -1 the current class).
template <typename Value>
int32_t ForClass(int32_t member, int32_t class_index, Value UnitStats::*field,
                 int32_t ClassPercents::*percent) {
  const PartyMemberRecord* r = ExistingMember(member);
  if (!r) return 0;
  const int32_t index = class_index == -1 ? int32_t{r->current_class} : class_index;
  // A class index without a class row yields zero percents, so the preview then shows the plain
  // base, capped.
  const ClassPercents p = PercentsOf(FindClassData(index + 1));
  // These previews cap every stat and round with ScaleForClass, so they can differ from the
  // uncapped or differently rounded values of the GetMember functions above.
  return std::min(ScaleForClass(r->stats.*field, p.*percent), kStatCap);
}
}  // namespace

int32_t GetMemberMaxHPForClass(int32_t m, int32_t c) {
  return ForClass(m, c, &UnitStats::max_hp_base, &ClassPercents::hp);
}
int32_t GetMemberMaxMPForClass(int32_t m, int32_t c) {
  return ForClass(m, c, &UnitStats::max_mp_base, &ClassPercents::mp);
}
int32_t GetMemberAttackStatForClass(int32_t m, int32_t c) {
  return ForClass(m, c, &UnitStats::str, &ClassPercents::str);
}
int32_t GetMemberDefenceStatForClass(int32_t m, int32_t c) {
  return ForClass(m, c, &UnitStats::dur, &ClassPercents::dur);
}
int32_t GetMemberMagicStatForClass(int32_t m, int32_t c) {
  return ForClass(m, c, &UnitStats::mgc, &ClassPercents::mgc);
}

// The table entry at the current level is the threshold for leaving it. A result of 0 means either
// the top level or experience exactly on the threshold, where CheckLevelUp still wants one point
// more. The result is negative while an earned level has not been applied yet.
int32_t ExpToNextLevel(int32_t member) {
  const PartyMemberRecord* r = ExistingMember(member);
  if (!r || r->stats.level >= kMaxLevel) return 0;
  const uint32_t next = ExpTable[static_cast<size_t>(member)][r->stats.level];
  return static_cast<int32_t>(int64_t{next} - int64_t{r->stats.exp});
}

int32_t GetEquipmentStatBonus(int32_t stat, int32_t item, int32_t* forge_sum) {
  ItemData data;
  GetItemData(item, &data);
  const int32_t kind = data.kind;
  int32_t bonus = 0;
  // Only kinds from the first weapon to the accessory give a bonus, and a price of kItemPriceNone
  // marks a record that is no usable item. The bonus is the sum of the record's two values for the
  // stat.
  if (kind >= kFirstWeaponKind && kind <= kAccessoryKind && data.price != kItemPriceNone &&
      stat >= 0 && stat <= 2) {
    const std::array<int16_t, 3> first = {data.attack, data.defence, data.magic};
    const std::array<int16_t, 3> second = {data.attack2, data.defence2, data.magic2};
    bonus = first[static_cast<size_t>(stat)] + second[static_cast<size_t>(stat)];
  }
  const int32_t gear = FindUltimateGearSlot(item);
  if (gear >= 0 && forge_sum) {
    // Which stat a forge level raises depends on the kind: attack for kinds below the first armour
    // kind, defence from that kind upward, magic for accessories.
    const bool counts = (stat == kAttack && kind < kFirstArmourKind) ||
                        (stat == kDefence && kind >= kFirstArmourKind) ||
                        (stat == kMagic && kind == kAccessoryKind);
    // Adds to the sum instead of setting it, so one variable can collect several items; the caller
    // must start it at 0.
    if (counts) *forge_sum += GetUltimateGearLevel(gear);
  }
  return bonus;
}

// ---- Spirit ----

void AddMemberSpirit(int32_t member, int32_t n) {
  ChangeSpirit(member, [n](uint8_t& spirit) {
    // Each unit of n is worth two points here, while SubtractMemberSpirit takes one point per
    // unit. The clamp keeps the result within a byte.
    spirit = static_cast<uint8_t>(std::clamp(spirit + 2 * n, 0, kSpiritMax));
  });
}

void AddMemberSpiritBelow(int32_t member, int32_t bound, int32_t n) {
  ChangeSpirit(member, [bound, n](uint8_t& spirit) {
    // The bound decides who gains, not where the gain stops: spirit 98 with bound 100 and n 5 ends
    // at 108.
    if (spirit < bound) spirit = static_cast<uint8_t>(std::clamp(spirit + 2 * n, 0, kSpiritMax));
  });
}

void SubtractMemberSpirit(int32_t member, int32_t n) {
  ChangeSpirit(member, [n](uint8_t& spirit) {
    spirit = static_cast<uint8_t>(std::clamp(spirit - n, 0, kSpiritMax));
  });
}

// ---- HP and MP ----

int32_t DamageFieldMember(int32_t field_slot, int32_t amount) {
  // Returns 0 when the member is out of HP after the hit and 1 otherwise. An amount below 1 or a
  // slot without a member also gives 1 and has no effect.
  int32_t m = 0;
  PartyMemberRecord* r = amount < 1 ? nullptr : FieldSlotMember(field_slot, &m);
  if (!r) return 1;
  // The life bar gets the HP really lost, not the amount asked: 50 damage at 30 HP counts as 30.
  const int32_t loss = std::min<int32_t>(amount, r->stats.hp);
  r->stats.hp = static_cast<uint16_t>(r->stats.hp - loss);
  LifeBarAddDamage(field_slot, loss, 0);
  r->action = kActionHurt;
  r->action_ticks = 0;
  SPR_SetSpriteAnimeMode(field_slot, 0);
  SubtractMemberSpirit(m, 1);
  if (r->stats.hp != 0) return 1;
  // Replaces the hurt action set above, so it has to come after it.
  r->action = kActionDown;
  // Together with the point taken for the hit, a fall costs 20 spirit.
  SubtractMemberSpirit(m, 19);
  return 0;
}

int32_t DamageRosterMember(int32_t roster_slot, int32_t amount) {
  int32_t m = 0;
  PartyMemberRecord* r = amount < 1 ? nullptr : RosterSlotMember(roster_slot, &m);
  if (!r) return 1;
  const int32_t slot = PartyRoster[static_cast<size_t>(roster_slot)].field_slot;
  const bool on_map = slot >= 0 && slot < static_cast<int32_t>(FieldParty.size());
  const int32_t loss = std::min<int32_t>(amount, r->stats.hp);
  r->stats.hp = static_cast<uint16_t>(r->stats.hp - loss);
  // A reserve has no sprite or life bar to update and loses no spirit for a mere hit.
  if (on_map) {
    r->action = kActionHurt;
    r->action_ticks = 0;
    SPR_SetSpriteAnimeMode(slot, 0);
    LifeBarAddDamage(slot, loss, 0);
    SubtractMemberSpirit(m, 1);
  }
  if (r->stats.hp != 0) return 1;
  if (on_map) {
    r->action = kActionDown;
  } else {
    // A reserve who falls gets the unconscious condition in place of the down action, and loses 19
    // spirit where a member on the map loses 20.
    SetUnitCondition(kSideMember, m, kCondUnconscious, 1, 0);
  }
  SubtractMemberSpirit(m, 19);
  return 0;
}

namespace {
// Takes up to the MP there is; the amount taken.
int32_t TakeMp(PartyMemberRecord& r, int32_t amount) {
  // A negative amount takes nothing, and one above the remaining MP takes just what is left.
  const int32_t taken = std::clamp<int32_t>(amount, 0, r.stats.mp);
  r.stats.mp = static_cast<uint16_t>(r.stats.mp - taken);
  return taken;
}
}  // namespace

int32_t UseFieldMemberMP(int32_t field_slot, int32_t amount) {
  int32_t m = 0;
  PartyMemberRecord* r = FieldSlotMember(field_slot, &m);
  if (!r) return 1;
  LifeBarAddDamage(field_slot, 0, TakeMp(*r, amount));
  // 0 means the MP is now empty, not that the use failed; the amount may have been paid only in
  // part.
  return r->stats.mp == 0 ? 0 : 1;
}

int32_t UseRosterMemberMP(int32_t roster_slot, int32_t amount) {
  int32_t m = 0;
  PartyMemberRecord* r = RosterSlotMember(roster_slot, &m);
  if (!r) return 1;
  const int32_t taken = TakeMp(*r, amount);
  if (const int32_t slot = OnMapSlot(*r); slot >= 0) LifeBarAddDamage(slot, 0, taken);
  return r->stats.mp == 0 ? 0 : 1;
}

// All or nothing, with the opposite sense of the slot versions: 1 means the full amount was paid,
// 0 that it was refused and the MP left alone.
int32_t UseMemberMP(int32_t member, int32_t amount) {
  PartyMemberRecord* r = ExistingMember(member);
  if (!r || amount < 0 || r->stats.mp < amount) return 0;
  r->stats.mp = static_cast<uint16_t>(r->stats.mp - amount);
  if (const int32_t slot = OnMapSlot(*r); slot >= 0) LifeBarAddDamage(slot, 0, amount);
  return 1;
}

namespace {
// Raises (or, above the maximum, lowers) a value by at most what reaches the maximum; the
// amount actually added.
int32_t Recover(uint16_t& value, int32_t amount, int32_t maximum) {
  // At 90 of 100 an amount of 30 adds 10. At 120 of 100, as after a change to a class with a lower
  // maximum, the result is -20 and the value drops to 100.
  const int32_t add = std::min(amount, maximum - int32_t{value});
  const uint16_t next = AddClamped(value, add, std::numeric_limits<uint16_t>::max());
  const int32_t added = int32_t{next} - int32_t{value};
  value = next;
  return added;
}

int32_t RecoverField(int32_t field_slot, int32_t amount, bool mp) {
  int32_t m = 0;
  PartyMemberRecord* r = FieldSlotMember(field_slot, &m);
  // Without a member the amount asked for comes back unchanged, so the result alone does not prove
  // that anything was recovered.
  if (!r) return amount;
  const int32_t added = mp ? Recover(r->stats.mp, amount, GetMemberMaxMP(m))
                           : Recover(r->stats.hp, amount, GetMemberMaxHP(m));
  // The life bar takes HP first and MP second, and the one not recovered is passed as 0.
  LifeBarCutDamage(field_slot, mp ? 0 : added, mp ? added : 0);
  LifeBarDraw();
  return added;
}

int32_t RecoverMember(int32_t member, int32_t amount, bool mp) {
  PartyMemberRecord* r = ExistingMember(member);
  if (!r) return amount;
  // Recovery by member id does nothing for a member who is down, a test that RecoverField does not
  // make.
  if (IsDown(*r)) return 0;
  const int32_t added = mp ? Recover(r->stats.mp, amount, GetMemberMaxMP(member))
                           : Recover(r->stats.hp, amount, GetMemberMaxHP(member));
  if (const int32_t slot = OnMapSlot(*r); slot >= 0) {
    LifeBarCutDamage(slot, mp ? 0 : added, mp ? added : 0);
    LifeBarDraw();
  }
  return added;
}
}  // namespace

int32_t RecoverFieldMemberHP(int32_t slot, int32_t n) { return RecoverField(slot, n, false); }
int32_t RecoverFieldMemberMP(int32_t slot, int32_t n) { return RecoverField(slot, n, true); }
int32_t RecoverMemberHP(int32_t member, int32_t n) { return RecoverMember(member, n, false); }
int32_t RecoverMemberMP(int32_t member, int32_t n) { return RecoverMember(member, n, true); }

int32_t CheckPartyWiped() {
  // There are two ways to be wiped: all used field slots petrified, whatever the reserves are
  // like, or the whole roster down. With no used field slot the first holds at once.
  bool all_petrified = true;
  for (const FieldPartyEntry& e : FieldParty) {
    if (!e.used) continue;
    if (!GetUnitCondition(kSideMember, static_cast<int32_t>(e.member), kCondPetrified))
      all_petrified = false;
  }
  bool wiped = all_petrified;
  if (!wiped) {
    wiped = true;
    for (const PartyRosterEntry& e : PartyRoster) {
      if (!e.used) continue;
      // An entry whose member id is out of range counts as standing and so prevents the wipe.
      if (e.member >= static_cast<uint32_t>(kPlayableMemberCount) ||
          !IsDown(PartyMember[e.member])) {
        wiped = false;
        break;
      }
    }
  }
  if (!wiped) return 0;
  // The phase is set on each call that finds the party wiped, not just the first.
  SetDungeonPhase(30);
  return 1;
}

// ---- Experience and growth ----

int32_t ShareExpAll(int32_t amount) {
  ForEachStandingRosterMember([amount](int32_t, PartyMemberRecord& r) {
    // Reserves get half, rounded down: of 25 points a member on the map gets 25 and a reserve 12.
    r.stats.exp = AddExpSaturated(r.stats.exp, OnMapSlot(r) >= 0 ? amount : amount / 2);
  });
  return 0;
}

int32_t ShareExpWithOwner(int32_t killer, int32_t amount) {
  ForEachStandingRosterMember([killer, amount](int32_t m, PartyMemberRecord& r) {
    // Here the full amount depends on being the killer, named by member id, and not on standing on
    // the map.
    r.stats.exp = AddExpSaturated(r.stats.exp, m == killer ? amount : amount / 2);
  });
  return 0;
}

// Raises each member by at most one level per call, however much experience there is, so a large
// gain needs repeated calls until the result is 0. Members who are down can rise too.
int32_t CheckLevelUp(std::array<int32_t, 8>& flags) {
  int32_t any = 0;
  for (size_t k = 0; k < PartyRoster.size(); ++k) {
    int32_t m = 0;
    PartyMemberRecord* r = RosterSlotMember(static_cast<int32_t>(k), &m);
    if (!r) continue;
    int32_t& flag = flags[static_cast<size_t>(m)];
    // Cleared only for members found in the roster; other entries keep what the caller put there.
    flag = 0;
    if (r->stats.level >= kMaxLevel) continue;
    // Experience must exceed the threshold; being equal to it is not enough.
    if (r->stats.exp <= ExpTable[static_cast<size_t>(m)][r->stats.level]) continue;
    PlaySoundOnChannel(2, "132", 0);
    AddMemberSpirit(m, 5);
    LevelUpGrowth(m);
    flag = 1;
    any = 1;
  }
  return any;
}

// Raises the level without looking at experience or the top level, so the caller must check both,
// as CheckLevelUp does. Current HP and MP are not refilled.
void LevelUpGrowth(int32_t member) {
  PartyMemberRecord* r = ExistingMember(member);
  if (!r) return;
  UnitStats& s = r->stats;
  s.level = static_cast<uint8_t>(s.level + 1);
  const CharacterDefaultsRecord& row = CharacterDefaults[static_cast<size_t>(member)];
  // The class growth comes from the class in the character's defaults, not from the current class,
  // so changing class does not alter how a member grows.
  const ClassDataRecord* found = FindClassData(row.class_no);
  const ClassDataRecord cls = found ? *found : ClassDataRecord{};
  const UnitStats& g = row.growth;
  // For a non-negative draw, % 3 - 1 gives -1, 0 or 1: base 120 with growths 8 and 2 becomes 129
  // to 131. The five draws run in the order HP, MP, STR, DUR, MGC, and reordering them changes the
  // outcome for a given random sequence.
  s.max_hp_base = static_cast<uint16_t>(s.max_hp_base + g.max_hp_base + cls.hp_growth +
                                        GameRand() % 3 - 1);
  s.max_mp_base = static_cast<uint16_t>(s.max_mp_base + g.max_mp_base + cls.mp_growth +
                                        GameRand() % 3 - 1);
  s.str = static_cast<int16_t>(s.str + g.str + cls.str_growth + GameRand() % 3 - 1);
  s.dur = static_cast<int16_t>(s.dur + g.dur + cls.dur_growth + GameRand() % 3 - 1);
  s.mgc = static_cast<int16_t>(s.mgc + g.mgc + cls.mgc_growth + GameRand() % 3 - 1);
  CapGrownStats(s);
  if (OnMapSlot(*r) >= 0) LifeBarDraw();
}

int32_t GainClassExp(int32_t amount) {
  int32_t any = 0;
  ForEachStandingRosterMember([amount, &any](int32_t m, PartyMemberRecord& r) {
    const int32_t class_no = int32_t{r.current_class} + 1;
    auto slot = std::find_if(r.class_slots.begin(), r.class_slots.end(),
                             [class_no](const ClassSlot& s) { return s.class_no == class_no; });
    // Without a slot for the current class, or with that class at its top level, the gain is
    // dropped.
    if (slot == r.class_slots.end() || slot->level >= kClassLevelMax) return;
    const int32_t gain = std::max(OnMapSlot(r) >= 0 ? amount : amount / 2, 0);
    int32_t exp = std::min<int32_t>(int32_t{slot->exp} + gain,
                                    std::numeric_limits<uint16_t>::max());
    // One level per call at most: 950 plus 2300 makes 3250, which gives one level and leaves 2250
    // for the next call.
    if (exp >= kClassExpPerLevel) {
      slot->level = static_cast<uint8_t>(slot->level + 1);
      // On reaching the top level the remainder is discarded.
      exp = slot->level == kClassLevelMax ? 0 : exp - kClassExpPerLevel;
      slot->exp = static_cast<uint16_t>(exp);
      // Must follow the level increase, since the learn rows are compared with the level stored in
      // the slot.
      ApplyClassLevelTechnique(m);
      ApplyClassLevelMagic(m);
      any = 1;
      return;
    }
    slot->exp = static_cast<uint16_t>(exp);
  });
  return any;
}

void ApplyClassLevelMagic(int32_t member) {
  // The id is checked here because it indexes the table before ApplyClassLevels can look at the
  // record.
  if (IsMemberId(member)) ApplyClassLevels(member, MagicLearnTable[static_cast<size_t>(member)]);
}

void ApplyClassLevelTechnique(int32_t member) {
  if (IsMemberId(member)) ApplyClassLevels(member, TechLearnTable[static_cast<size_t>(member)]);
}

int32_t LearnMagicEntry(int32_t member, int32_t row) {
  if (!IsMemberId(member)) return 0;
  return LearnEntry(member, row, MagicLearnTable[static_cast<size_t>(member)]);
}

int32_t LearnTechniqueEntry(int32_t member, int32_t row) {
  if (!IsMemberId(member)) return 0;
  return LearnEntry(member, row, TechLearnTable[static_cast<size_t>(member)]);
}
