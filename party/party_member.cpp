#include "party/party_member.h"

std::array<PartyMemberRecord, kPartyMemberCount> PartyMember{};

void ClearPartyMembers() { PartyMember.fill(PartyMemberRecord{}); }
