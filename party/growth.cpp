#include "party/growth.h"

#include <algorithm>

#include "party/conditions.h"
#include "party/party_member.h"

namespace {

int32_t Recover(int32_t member, int32_t amount, bool mp) {
  if (!IsPartyMemberIndex(member)) return amount;
  PartyMemberRecord& r = PartyMember[static_cast<size_t>(member)];
  if (!r.used) return amount;
  if (r.action >= kActionDown) return 0;
  uint16_t& value = mp ? r.stats.mp : r.stats.hp;
  const uint16_t max = mp ? r.stats.max_mp : r.stats.max_hp;
  const int64_t next = std::clamp<int64_t>(int64_t{value} + amount, 0, max);
  const int32_t added = static_cast<int32_t>(next - value);
  value = static_cast<uint16_t>(next);
  return added;
}

PartyMemberRecord* FieldMember(int32_t field_slot) {
  if (field_slot < 0 || field_slot > 2 || !FieldParty[static_cast<size_t>(field_slot)].used)
    return nullptr;
  const uint32_t m = FieldParty[static_cast<size_t>(field_slot)].member;
  return m < 8 ? &PartyMember[m] : nullptr;
}

}  // namespace

int32_t RecoverMemberHP(int32_t member, int32_t amount) { return Recover(member, amount, false); }
int32_t RecoverMemberMP(int32_t member, int32_t amount) { return Recover(member, amount, true); }

int32_t DamageFieldMember(int32_t field_slot, int32_t amount) {
  PartyMemberRecord* r = FieldMember(field_slot);
  if (!r) return 1;
  r->stats.hp = static_cast<uint16_t>(
      std::clamp<int64_t>(int64_t{r->stats.hp} - amount, 0, r->stats.hp));
  if (r->stats.hp == 0) {
    r->action = kActionDown;
    return 0;
  }
  return 1;
}

int32_t UseFieldMemberMP(int32_t field_slot, int32_t amount) {
  PartyMemberRecord* r = FieldMember(field_slot);
  if (!r) return 1;
  r->stats.mp = static_cast<uint16_t>(
      std::clamp<int64_t>(int64_t{r->stats.mp} - amount, 0, r->stats.mp));
  return r->stats.mp == 0 ? 0 : 1;
}

int32_t GainClassExp(int32_t) { return 0; }
int32_t ShareExpAll(int32_t) { return 0; }

int32_t CheckPartyWiped() {
  bool any_field = false, all_fainted = true;
  for (const auto& f : FieldParty) {
    if (!f.used || f.member > 7) continue;
    any_field = true;
    if (!GetUnitCondition(0, static_cast<int32_t>(f.member), 206)) all_fainted = false;
  }
  if (any_field && all_fainted) return 1;
  bool any_roster = false;
  for (const auto& e : PartyRoster) {
    if (!e.used || e.member > 7) continue;
    any_roster = true;
    if (PartyMember[e.member].action < kActionDown) return 0;
  }
  return any_roster ? 1 : 0;
}
