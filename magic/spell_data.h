// The spells' data and the magic picture (least version until the spell data is built: nothing
// is loaded).
#pragma once

#include <cstdint>

void InitMagic();
void FreeMagicArt();


// Spell categories: 1 attack, 2 support.
constexpr int32_t kMagicCategoryAttack = 1;
constexpr int32_t kMagicCategorySupport = 2;
// The category of a spell (least version until the spell data is built: 0, no category).
int32_t GetMagicCategory(int32_t spell);
