#include "casino/monster_bet.h"

#include <cstddef>

MonsterBetStateRecord MonsterBetState;

void SetMonsterBetActive(int32_t flag) { MonsterBetState.active = static_cast<int16_t>(flag); }
int32_t GetMonsterBetActive() { return MonsterBetState.active; }
std::array<int16_t, 5> GetMonsterBetEntrants() { return MonsterBetState.entrant_type; }
int32_t GetBetTickets() { return MonsterBetState.tickets; }

int32_t CheckBetResult() {
  if (MonsterBetState.winner == -1) return -1;
  return MonsterBetState.winner == MonsterBetState.bet_entrant ? 1 : 0;
}

int32_t CalcBetPayout() {
  switch (CheckBetResult()) {
    case -1: return MonsterBetState.tickets;
    case 1: {
      const size_t bet = static_cast<size_t>(MonsterBetState.bet_entrant);
      const int32_t odds = bet < MonsterBetState.odds.size() ? MonsterBetState.odds[bet] : 0;
      return static_cast<int32_t>(int64_t{MonsterBetState.tickets} * odds / 10);
    }
    default: return 0;
  }
}

int32_t IsMonsterBetActive() { return GetMonsterBetActive(); }
void SetMonsterBetWinner(int32_t entrant) { MonsterBetState.winner = static_cast<int16_t>(entrant); }
