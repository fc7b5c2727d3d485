// The demo's monsters: five types (a melee brawler, an archer, a caster, a summoner and a
// multi-part hydra) with their data files and sprite banks, placed on the demo dungeon's
// floors 1-3.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/monster_writer.h"
#include "tools/lib/pac_writer.h"

namespace tools {

MonsterFiles DemoMonsterFiles();
// For each type t: "mnst%03d.bmp" (t - 1) and its three sprite files, variants 0, 1 and 2,
// drawn from the art package's monsters (a type it has no figures for keeps a drawn body in
// its colour). Nothing, and the message in error, when the package is missing.
std::vector<PacMemberSource> DemoMonsterSprites(std::string* error = nullptr);

}  // namespace tools
