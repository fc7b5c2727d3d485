#include "party/roster.h"

#include "core/game_observer.h"
#include "party/conditions.h"
#include "party/party_member.h"

int32_t JoinFieldParty(int32_t roster_slot) {
  if (roster_slot < 0 || roster_slot > 7) return -1;
  PartyRosterEntry& entry = PartyRoster[static_cast<size_t>(roster_slot)];
  if (!entry.used) return -1;
  for (size_t s = 0; s < FieldParty.size(); ++s) {
    if (FieldParty[s].used) continue;
    FieldParty[s] = FieldPartyEntry{1, entry.member, static_cast<uint32_t>(roster_slot)};
    entry.field_slot = static_cast<int32_t>(s);
    if (entry.member < 8) PartyMember[entry.member].field_slot = static_cast<uint16_t>(s);
    return static_cast<int32_t>(s);
  }
  return -1;
}

int32_t FindRosterSlotOfMember(int32_t member) {
  for (int32_t r = 7; r >= 0; --r) {
    const PartyRosterEntry& entry = PartyRoster[static_cast<size_t>(r)];
    if (entry.used && entry.member == static_cast<uint32_t>(member)) return r;
  }
  return -1;
}

void RemoveFromRoster(int32_t roster_slot) {
  if (roster_slot < 0 || roster_slot > 7 || !PartyRoster[static_cast<size_t>(roster_slot)].used)
    return;
  for (size_t r = static_cast<size_t>(roster_slot); r + 1 < PartyRoster.size(); ++r)
    PartyRoster[r] = PartyRoster[r + 1];
  PartyRoster.back() = PartyRosterEntry{0, 0, -1};
  FieldParty.fill(FieldPartyEntry{0, 0, 0});
  for (auto& e : PartyRoster) e.field_slot = -1;
  for (auto& m : PartyMember) m.field_slot = 0xFFFF;
  for (int32_t r = 0; r < 8; ++r)
    if (PartyRoster[static_cast<size_t>(r)].used) JoinFieldParty(r);
}

void ReloadFieldPartySprites() { NotifyObserver(__func__, {}); }

void ReloadFieldPartySpritesCore() {}
void MoveMemberBack(int32_t) { DrawConditionIcons(); }

void StepFollowers() {}

int32_t GetFieldMemberCell(int32_t field_slot, int32_t* x, int32_t* y) {
  if (field_slot < 0 || field_slot > 2) return 0;
  const FieldPartyEntry& entry = FieldParty[static_cast<size_t>(field_slot)];
  if (!entry.used || entry.member >= 8) return 0;
  const PartyMemberRecord& m = PartyMember[entry.member];
  if (x) *x = m.x;
  if (y) *y = m.y;
  return 1;
}

int32_t FieldMemberAt(int32_t x, int32_t y) {
  for (int32_t s = 0; s < 3; ++s) {
    int32_t cx = 0, cy = 0;
    if (!GetFieldMemberCell(s, &cx, &cy)) continue;
    if ((cx & ~3) == (x & ~3) && (cy & ~3) == (y & ~3)) return s + 1;
  }
  return 0;
}

void SelectAbleLeader() {}
