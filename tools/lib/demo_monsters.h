// The demo's monsters: seven types (a melee brawler, an archer, a caster, a summoner, a
// multi-part hydra, a fire newt and the volcano's master, the boss) with their data files and
// sprite banks, placed on the demo dungeon's floors 1-3 (the boss waits on the volcano's map).
#pragma once

#include <string>
#include <vector>

#include "tools/lib/monster_writer.h"
#include "tools/lib/pac_writer.h"

namespace tools {

// The boss's type id: the volcano's script loads it into a type slot for the battle there.
constexpr int32_t kDemoBossType = 7;

MonsterFiles DemoMonsterFiles();
// For each type t: "mnst%03d.bmp" (t - 1) and its three sprite files, variants 0, 1 and 2,
// drawn from the art package's monsters (a type it has no figures for keeps a drawn body in
// its colour). Nothing, and the message in error, when the package is missing.
std::vector<PacMemberSource> DemoMonsterSprites(std::string* error = nullptr);

}  // namespace tools
