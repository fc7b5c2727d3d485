#include "monsters/monster_phase.h"

#include "dungeon/dungeon_mode.h"

int32_t CountPendingMonsterActions() { return 0; }

// Planning after a step goes on to the walk; acting after a step and the monster phase end at
// once with nothing left to do.
void RunMonsterPhase() {
  switch (GetDungeonPhase()) {
    case 3: SetDungeonPhase(4); break;
    default: SetDungeonPhase(0); break;
  }
}
void RunMonsterActions() {
  switch (GetDungeonPhase()) {
    case 5: SetDungeonPhase(4); break;
    default: SetDungeonPhase(0); break;
  }
}
void RegisterNpcMonsters() {}
