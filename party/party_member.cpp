#include "party/party_member.h"

#include <algorithm>
#include <cstddef>

std::array<PartyMemberRecord, kPartyMemberCount> PartyMember{};
std::array<PartyRosterEntry, 8> PartyRoster{};
std::array<FieldPartyEntry, 3> FieldParty{};

namespace {
std::array<int32_t, 8> g_member_level{};
}  // namespace

void ClearPartyMembers() { PartyMember.fill(PartyMemberRecord{}); }

void InitPartyData() {
  PartyRoster.fill(PartyRosterEntry{0, 0, -1});
  FieldParty.fill(FieldPartyEntry{0, 0, 0});
  ClearPartyMembers();
}
void RefreshFieldParty() {}
void UnloadPartySprites() {}

void AddPartyMember(int32_t member, int32_t level) {
  if (member < 0 || member > 7) return;
  for (size_t r = 0; r < PartyRoster.size(); ++r) {
    if (PartyRoster[r].used) continue;
    PartyRoster[r] = PartyRosterEntry{1, static_cast<uint32_t>(member), -1};
    if (level != -1) g_member_level[static_cast<size_t>(member)] = level;
    PartyMemberRecord& record = PartyMember[static_cast<size_t>(member)];
    record.used = 1;
    record.field_slot = 0xFFFF;
    if (level != -1) record.stats.level = static_cast<uint8_t>(std::clamp(level, 1, 255));
    return;
  }
}

int32_t GetMemberLevel(int32_t member) {
  return member >= 0 && member < 8 ? g_member_level[static_cast<size_t>(member)] : 0;
}

const char* GetCharacterName(int32_t) { return ""; }
