// The bodies of the script commands for the party: its stats, healing, joining and leaving, and
// its money and items.
#pragma once

#include <cstdint>

// The party: member 0-7 (255 all eight for healing).
void AddCharacterStat(int32_t member, int32_t value);
// Cure 1 raises the down with 1 HP and clears conditions 200-206, 2 only clears them, 3 also
// clears 207 first; then the HP and the MP change.
void HealCharacter(int32_t member, int32_t hp, int32_t mp, int32_t cure);
// Join (non-zero; level 255 keeps a stored record, 254 the roster's average level) or leave.
void SetPartyMember(int32_t member, int32_t level, int32_t join);

// Money and items of the party bag.
void SetMoneyCmd(int32_t amount);
void AddMoneyCmd(int32_t amount);
int32_t GetMoneyCmd();
void AddItemCmd(int32_t item, int32_t count);
int32_t CountItemAllCmd(int32_t item);
