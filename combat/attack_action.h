// The one physical attack of the dungeon fight at a time: a member's or a monster's swing,
// thrust, sweep or shot from the choice of its targets (by the weapon's reach), the dodges and
// criticals rolled at its start, to its end, when the experience, gold, level-ups and class
// experience of the monsters it killed are paid. Also the party counter-attack a monster action
// can provoke. The attack's phases, projectiles and landing hits are in combat/attack_phases.
#pragma once

#include <array>
#include <cstdint>

// Who attacks whom.
constexpr int32_t kAttackSideParty = 0;         // a member hits a monster
constexpr int32_t kAttackSideMonster = 1;       // a monster hits a member
constexpr int32_t kAttackSidePartyOnParty = 2;  // a member hits a member
constexpr int32_t kAttackSideAlliedMonster = 3; // a monster hits a monster

// The attack kinds; the ranged ones are 3 + 4 x (piercing) + 8 x (returning).
constexpr int32_t kAttackMelee = 1;
constexpr int32_t kAttackReach = 2;
constexpr int32_t kAttackRanged = 3;
constexpr int32_t kAttackPiercingFlag = 4;
constexpr int32_t kAttackReturningFlag = 8;
constexpr int32_t kAttackSweep = 16;

constexpr int32_t kAttackTargetCapacity = 32;
constexpr int32_t kAttackProjectileCapacity = 3;
// What `end_step` holds once the attack phase is over.
enum AttackEndStep : uint8_t {
  kAttackEndNone = 0,
  kAttackEndTally = 1,
  kAttackEndLevelUps = 2,
  kAttackEndClosing = 3,
};

struct AttackStateRecord {
  uint8_t active = 0;
  uint8_t flight_start = 0;     // the tick projectile flight is counted from
  uint8_t side = 0;
  uint8_t end_step = 0;         // AttackEndStep
  int16_t attacker = 0;         // member id (sides 0, 2) or monster index (sides 1, 3)
  int16_t facing = 0;
  uint8_t kind = 0;
  uint8_t range = 0;            // blocks
  uint8_t boomerang = 0;
  uint8_t pierce = 0;
  uint8_t projectile_step = 16; // units a plain projectile moves a tick
  uint8_t attribute = 0;        // element 0-6
  uint8_t boomerang_phase = 0;  // 0 none, 1 out, 2 back, 3 landed
  uint8_t boomerang_step = 0;
  uint8_t boomerang_turn = 255;
  uint32_t projectiles = 0;
  uint32_t hit_frames = 0;      // the hit-flagged commands of the attack animation
  std::array<uint32_t, kAttackProjectileCapacity> launch_tick{};  // 0xFFFFFFFF: none
  uint32_t tick = 0;
  uint32_t end_tick = 0;        // only ever raised
  uint32_t anim_length = 0;
  uint32_t flight_ticks = 0xFFFFFFFFu;
  uint32_t exp_tally = 0;
  uint32_t gold_tally = 0;
  uint32_t class_exp_tally = 0;
  uint32_t end_wait = 0;
};
extern AttackStateRecord AttackState;

// Mark of a target: it will dodge this attack, or it has dodged.
constexpr uint16_t kTargetWillDodge = 1;
constexpr uint16_t kTargetDodged = 2;

// The running attack's targets; entry k is served by hit effect k.
struct AttackTargetListRecord {
  int16_t count = 0;
  std::array<int16_t, kAttackTargetCapacity> unit{};   // -1 free
  std::array<int16_t, kAttackTargetCapacity> delay{};  // ticks until the target is reached
  std::array<uint16_t, kAttackTargetCapacity> mark{};
  std::array<uint16_t, kAttackTargetCapacity> death_blow{};
};
extern AttackTargetListRecord AttackTargetList;

struct AttackFlagsRecord {
  uint32_t critical = 0;    // this attack is a critical hit
  uint32_t all_miss = 0;    // every target dodges
  uint32_t flash = 0;       // a white flash was set and is undone on the next update
  uint32_t phase_done = 0;  // the attack phase is over; waiting for the sparks
  std::array<int32_t, kAttackTargetCapacity> unit_damage_total{};  // -1 none
};
extern AttackFlagsRecord AttackFlags;

// The members who rose a level at the last ask, by member id (shown as the level-up marks).
extern std::array<int32_t, 8> LevelUpFlags;

struct PendingCounterAttackRecord {
  uint32_t pending = 0;
  uint32_t kind = 0;          // 11 when set
  uint32_t field_slot = 0;
  uint32_t return_phase = 0;  // 6 or 12
};
extern PendingCounterAttackRecord PendingCounterAttack;

// Empties the target list (every entry free, count 0). Part of resetting the hit sequencer.
void ClearAttackTargetList();

void BeginAttackAction(int32_t side, int32_t attacker, int32_t kind, int32_t range,
                       int32_t attribute);
// 1 on the tick the attack is completely over (its sparks too), else 0. Called every tick; it
// also lands due hits when no attack runs.
int32_t UpdateAttackAction();
void FindAttackTargets(int32_t side, int32_t attacker, int32_t kind);
// A projectile that moves `step` units a tick: every delay becomes delay x 256 / (step x 16) + 1
// so that it still lands on time. A step of 0 leaves the step and the delays as they are.
void ScaleTargetDelays(uint32_t step);
int32_t GetTargetMark(int32_t unit);
// unit -1: every entry.
void SetTargetMark(int32_t unit, uint16_t value);
int32_t RollMemberCritical(int32_t member);
void PrepareMemberAttack(int32_t member);
void RollAttackDodges();

// The counter-attack a monster action provoked: the field slot that strikes back and the phase
// the dungeon returns to afterwards.
int32_t GetPendingCounterSlot();
int32_t GetPendingCounterPhase();

// Whether a ranged shot stops at the cell: an obstacle of the map, or a cell outside it.
int32_t IsRangedSearchObstacle(int32_t x, int32_t y);
