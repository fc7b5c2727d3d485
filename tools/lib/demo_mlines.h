// The demo's monster techniques drawn with lines: the rows of "DAT\MnstTech.dat" for them and the
// demo monster that uses them.
#pragma once

#include "tools/lib/monster_writer.h"

namespace tools {

// 98 a sleep ray shot along the facing at a member up to five steps away, which the hydra of the
// cave's third floor breathes.
void AddDemoLineTechniques(MonsterFiles& files);

}  // namespace tools
