#include "combat/damage_popups.h"

void UpdateDamagePopups() {}
void UpdateEffectKills() {}
void DrawDamagePopups(platform::Surface*) {}
void ResetEffectPopups() {}
void SetEffectPopupsEnabled(int32_t) {}
void SetEffectKillEnabled(int32_t) {}
void UpdateEffectKillRecords() {}
void ApplyEffectToMember(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
