// The monster bet shared with the arena events (least version until the bet screen is built:
// nothing places a bet yet, so tests and the demo fill MonsterBetState themselves).
#pragma once

#include <array>
#include <cstdint>

// The bet record: the entrants' monster types (-1 none, the used ones first), their odds in
// tenths, the entrant bet on, the winner (-1, as 0xFFFF, for none) and the tickets bet.
struct MonsterBetStateRecord {
  int16_t active = 0;
  std::array<int16_t, 5> entrant_type{-1, -1, -1, -1, -1};
  std::array<int16_t, 5> form{};
  std::array<int16_t, 5> odds{};
  int16_t bet_entrant = 0;
  int16_t winner = -1;
  int16_t tickets = 0;
};
extern MonsterBetStateRecord MonsterBetState;

void SetMonsterBetActive(int32_t flag);
int32_t GetMonsterBetActive();
// The five entrant monster ids (-1 none).
std::array<int16_t, 5> GetMonsterBetEntrants();
int32_t GetBetTickets();
// -1 when the race has no winner, 1 when the entrant bet on won, 0 otherwise.
int32_t CheckBetResult();
// The tickets back without a winner, tickets x odds / 10 for a win, else 0.
int32_t CalcBetPayout();
// 1 from the set-up of a monster-bet fight until its result has been shown.
int32_t IsMonsterBetActive();
// The winning entrant, 65535 for none (a draw or time over).
void SetMonsterBetWinner(int32_t entrant);
