// The demo monsters' techniques: the rows of "DAT\MnstTech.dat" for the numbers they use.
#pragma once

#include "tools/lib/monster_writer.h"

namespace tools {

// 47 an arrow shot down a line (it waits for the shot), 77 a war cry that raises the user's
// attack (a flash), 74 a green pulse that heals a fifth of the user's HP, 41 a poison spit
// (a status cast on the member it faces), 43 a bite of all the hydra's heads, 102 the hydra's
// lash: its two heads stretch out along its facing and strike the first member they reach.
void AddDemoMonsterTechniques(MonsterFiles& files);

}  // namespace tools
