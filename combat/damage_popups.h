// Damage popups and effect kills (least version until they are built: none is shown).
#pragma once

#include <cstdint>

namespace platform {
struct Surface;
}

void UpdateDamagePopups();
void UpdateEffectKills();
void DrawDamagePopups(platform::Surface* surface);
// The effect popups and kills a scripted death uses (least versions: no popup, no fade).
void ResetEffectPopups();
void SetEffectPopupsEnabled(int32_t flag);
void SetEffectKillEnabled(int32_t flag);
void UpdateEffectKillRecords();
// kind 4 kills outright; value is the kind's amount.
void ApplyEffectToMember(int32_t roster_slot, int32_t x, int32_t y, int32_t kind, int32_t spark,
                         int32_t value);
