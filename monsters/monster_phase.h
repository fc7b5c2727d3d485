// The monsters' turn of the dungeon fight: planning and starting each monster's action
// (`RunMonsterPhase`, dungeon phases 3, 6 and 12) and carrying the actions out tick by tick
// (`RunMonsterActions`, phases 5, 7 and 13), the hand-over to a party counter-attack, the
// return of the turn to the party, and the monsters that a field map's NPCs become.
#pragma once

#include <cstdint>

#include "dungeon/dungeon_state.h"

struct MonsterPhaseRecord {
  int32_t current = 0;          // 0-32: the monster acting or next
  int32_t spell_count = 0;      // monster spells started since the last planning pass
  int32_t busy = 0;             // 1 while a performer waits for its action
  uint32_t start_time = 0xFFFFFFFFu;
};
extern MonsterPhaseRecord MonsterPhase;

// Dungeon phases of the monsters' turn.
constexpr int32_t kPhaseMonsterWalkAll = 3;
constexpr int32_t kPhasePartyWalk = 4;
constexpr int32_t kPhaseMonsterWalkTick = 5;
constexpr int32_t kPhaseMonsterThinkAct = 6;
constexpr int32_t kPhaseMonsterThinkActRun = 7;
constexpr int32_t kPhaseMonsterActions = 12;
constexpr int32_t kPhaseMonsterActionsRun = 13;
constexpr int32_t kPhaseCounterAttack = 14;

void ResetMonsterPhase();
void RunMonsterPhase();
void RunMonsterActions();
int32_t CheckPartyCounterAttack(int32_t x, int32_t y, int32_t return_phase);
void LoadMonsterActionGraphics(int32_t monster);
void LoadMonsterTechGraphics(int32_t attack_no);
int32_t GetMonsterUnitAttackNo(int32_t monster);
int32_t StepMonsterWalk(int32_t monster);
void RecentreBetFightView(int32_t monster);
void RegisterNpcMonsters();
