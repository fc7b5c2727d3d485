#include "party/roster.h"

#include "core/game_observer.h"
#include "dungeon/dungeon_mode.h"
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

FollowerTrailRecord FollowerTrail;

void StepParty(int32_t direction, uint32_t run) {
  if (direction < 0 || direction > 7) return;
  std::array<FollowerTrailRecord::Cell, 3> at{};
  for (size_t s = 0; s < FieldParty.size(); ++s) {
    const FieldPartyEntry& e = FieldParty[s];
    if (!e.used || e.member >= static_cast<uint32_t>(kPlayableMemberCount)) continue;
    PartyMemberRecord& m = PartyMember[e.member];
    at[s] = {m.x, m.y};
    m.action = run ? kActionRun : kActionWalk;
  }
  FollowerTrail.targets[1] = {at[0], at[0]};
  FollowerTrail.targets[2] = {at[1], at[0]};
  FollowerTrail.catch_up = 1;
}
void RotatePartyOrder(int32_t) {}
uint32_t GetReplacedMemberMask() { return 0; }
void FlashPartyMembers() { SetDungeonPhase(13); }
