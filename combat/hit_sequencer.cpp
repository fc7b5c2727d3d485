#include "combat/hit_sequencer.h"

#include "party/party_member.h"

void ResetHitSequencer() {}
int32_t UpdateHitSequencer() { return 1; }

namespace {
uint32_t g_hit_frame = 0;
}  // namespace
void BeginMonsterHitSequence(int32_t, int32_t) { g_hit_frame = 0; }
uint32_t NextHitFrame() { return ++g_hit_frame; }

int32_t StepMemberDeathFade(int32_t field_slot) {
  if (field_slot < 0 || field_slot >= static_cast<int32_t>(FieldParty.size())) return 0;
  const FieldPartyEntry& e = FieldParty[static_cast<size_t>(field_slot)];
  if (!e.used || e.member >= static_cast<uint32_t>(kPlayableMemberCount)) return 0;
  PartyMemberRecord& m = PartyMember[e.member];
  if (m.action != kActionDown) return 0;
  m.action = kActionRemoved;
  return 1;
}
