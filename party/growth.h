// HP and MP changes, experience and the party's wipe-out test (least version until derived stats,
// experience and level-ups are built).
#pragma once

#include <cstdint>

// Adds to the HP (MP), not past the maximum, a negative amount lowering it not below 0; a down
// member gets nothing (0); an unused record changes nothing and gives the amount back.
int32_t RecoverMemberHP(int32_t member, int32_t amount);
int32_t RecoverMemberMP(int32_t member, int32_t amount);
// Takes up to the member's HP (MP); 0 when the member fell (the MP ran out).
int32_t DamageFieldMember(int32_t field_slot, int32_t amount);
int32_t UseFieldMemberMP(int32_t field_slot, int32_t amount);
int32_t GainClassExp(int32_t amount);
int32_t ShareExpAll(int32_t amount);
// 1 when every field member has condition 206 or every roster member is down.
int32_t CheckPartyWiped();
