// The monster bet: two to five monsters of the arena with their form and odds, coins bet on one
// of them at the betting screen (facility kind 10), and the record the arena events and dungeon
// mode share to run the fight and pay out.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t kBetEntrantSlots = 5;
// The monster type every entrant of the arena is.
constexpr int16_t kArenaMonsterType = 88;
constexpr int32_t kMaxBetTickets = 100;
// The entry of GameVariables the arena events watch for a placed bet.
constexpr int32_t kBetPlacedVariable = 11;
// The winner of a fight without one (a draw or time over).
constexpr int16_t kNoBetWinner = -1;  // 0xFFFF

// The bet record (not saved with the game). Empty entrant slots keep old forms and odds.
struct MonsterBetStateRecord {
  int16_t active = 0;
  std::array<int16_t, kBetEntrantSlots> entrant_type{-1, -1, -1, -1, -1};  // -1 none, used first
  std::array<int16_t, kBetEntrantSlots> form{};  // 0-200
  std::array<int16_t, kBetEntrantSlots> odds{};  // payout ratio x 10, at least 11
  int16_t bet_entrant = 0;
  int16_t winner = kNoBetWinner;
  int16_t tickets = 0;  // 1-100
};
extern MonsterBetStateRecord MonsterBetState;

// How strong a monster type counts at the arena, by type 0-127.
int32_t BetStrength(int32_t type);

// 2-5 entrants, every one of the arena's type with a form of 0-200; the others none. Returns
// the count.
int32_t ChooseMonsterBetEntrants();
// Reads the monster records of the entrants (type + 1 each, 0 or less none) into rows 0-4 of
// the monster type table; a missing monster file leaves the rows as they were. Returns 0.
int32_t LoadMonsterBetEntrantData(const std::array<int32_t, kBetEntrantSlots>& types);
// The odds of the entrants up to the first empty slot, stored in the record.
void ComputeMonsterBetOdds();

int32_t IsMonsterBetActive();
int32_t GetMonsterBetActive();
void SetMonsterBetActive(int32_t flag);
// The winning entrant, 65535 for none (a draw or time over).
void SetMonsterBetWinner(int32_t entrant);
void PlaceMonsterBet(int32_t entrant, int32_t tickets);
int32_t GetBetTickets();
// -1 when the fight had no winner, 1 when the entrant bet on won, 0 otherwise (entrants are
// compared by index, not by type).
int32_t CheckBetResult();
// The tickets back without a winner, tickets x odds / 10 for a win, else 0.
int32_t CalcBetPayout();
// The five entrant monster types (-1 none).
std::array<int16_t, kBetEntrantSlots> GetMonsterBetEntrants();

// The run step of kind 10: the framework's next state (5 stay, 4 after a change of windows).
int16_t UpdateMonsterBet();
// The kind's window drawing, once a frame.
void DrawMonsterBet();
