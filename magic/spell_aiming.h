// Where a monster aims a spell: a direction for a bolt, a map cell for a spell on a place, no
// aim for a spell that needs none. A hostile monster aims at the party (and heals its own kind);
// an allied one aims at the other monsters.
#pragma once

#include <cstdint>

// 0: do not cast; non-zero: cast at (x, y) when x is not -1, or in direction dir when it is
// 0 or more. Every operation sets the three outputs to -1 before it looks.
int32_t ChooseMonsterSpellTarget(int32_t monster, int32_t spell, int32_t* x, int32_t* y,
                                 int32_t* dir);
int32_t ChooseMonsterAttackSpellTarget(int32_t monster, int32_t spell, int32_t* x, int32_t* y,
                                       int32_t* dir);
int32_t ChooseMonsterSupportSpellTarget(int32_t monster, int32_t spell, int32_t* x, int32_t* y,
                                        int32_t* dir);
int32_t ChooseAlliedMonsterSpellTarget(int32_t monster, int32_t spell, int32_t* x, int32_t* y,
                                       int32_t* dir);
int32_t ChooseAlliedAttackSpellTarget(int32_t monster, int32_t spell, int32_t* x, int32_t* y,
                                      int32_t* dir);
// The place aim: side 1 looks for field members, side 3 for monsters other than the caster.
// The first opponent's number + 1, or 0.
int32_t ChooseMonsterSpellPlace(int32_t side, int32_t caster, int32_t* x, int32_t* y);
// The support aim: the first monster below 40 % HP within two blocks; its index + 1, or 0.
int32_t ChooseWoundedMonsterPlace(int32_t side, int32_t caster, int32_t* x, int32_t* y);
// 1 when the monster stands strictly inside the view box.
int32_t IsMonsterInViewBox(int32_t monster);
