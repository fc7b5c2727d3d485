// The one running monster technique. Every action a monster performs in a fight, plain attacks
// included, runs through this record: the technique, its user, up to 32 targets and a small
// phase machine that advances once per dungeon tick and hands each tick to the technique's
// effect. A phase change asked for in a tick takes hold at the start of the next tick, with the
// frame counter back at 0. Also the table of what each technique leaves behind (conditions with
// their chances, self-heals, summons, self-conditions) and the AI's test for the techniques a
// monster aims at itself.
#pragma once

#include <array>
#include <cstdint>

#include "monsters/monster_data.h"

constexpr int32_t kMonsterTechTargetCount = 32;
constexpr int32_t kMonsterTechEnded = -1;
// No effect may run longer than this many ticks (27 s); past it the technique is ended by force.
constexpr int32_t kMonsterTechTickLimit = 900;

struct MonsterTechEffectRecord {
  int32_t phase = 0;          // 0 idle, 1 first step, 2-9 later steps, -1 ended, not collected
  int32_t frame = 0;          // frames since the phase began
  int32_t technique = 0;      // the attack number
  int32_t user = -1;          // monster index, -1 idle
  uint32_t pending = 0;       // a phase change is asked for
  int32_t pending_phase = 0;
  int32_t target_count = 0;
  // Field slots for a hostile user; the user itself for a self-directed technique. -1 empty.
  std::array<int32_t, kMonsterTechTargetCount> targets{};
  std::array<uint32_t, kFieldSlots> party_snapshot{};  // the member of each field slot at the start
  int32_t ticks = 0;          // every tick since the start, against kMonsterTechTickLimit
};
extern MonsterTechEffectRecord MonsterTechEffect;
// The unit the last summon created, -1 none; the summon's fade-in reads and clears it.
extern int32_t MonsterTechSummoned;

// Ignored (a debug message) while another technique runs.
void StartMonsterTech(int32_t monster, int32_t technique);
// Into the first empty entry; ignored when all 32 are taken.
void AddMonsterTechTarget(int32_t target);
// The phase: 0 none; non-zero (the ended -1 included) refuses a spell cast.
int32_t IsMonsterTechRunning();
// Returns the phase asked for; the last request of a tick wins.
int32_t SetMonsterTechPhase(int32_t phase);
void CommitMonsterTechPhase();
// One tick of the running technique (the play sub-mode's update).
void UpdateMonsterTech();
void DispatchMonsterTechEffect();
// 1 once the technique has ended and no damage popup moves (the record is then idle again; the
// self-destructions 104 and 105 take their user away), or when none runs; else 0.
int32_t FinishMonsterTech();
void ClearMonsterTechEffect();

// What the technique leaves behind, by its number; called once by each effect.
void ApplyMonsterTechResult();
// On every target member: lands with chance - 1 percent, less the resistance of condition 206.
void InflictMonsterTechCondition(int32_t chance, int32_t id, int32_t value, int32_t turns);
void HealMonsterTechUser(int32_t monster, int32_t row, int32_t percent);
void SummonMonsterNearUser(int32_t monster, int32_t type_id);
// The AI's test before it plans a technique aimed at the monster itself: 0 it may.
int32_t IsMonsterSelfTechBlocked(int32_t monster, int32_t row);

// The effect family a technique number runs.
enum class MonsterTechKind : int32_t {
  kAttack, kFlash, kTransform, kPulse, kDrain, kSpin, kSteal, kReach, kImpact, kStatus,
  kSwallow, kDash, kLoopLeap, kLeap, kBlast, kCountdown, kBeam, kCircleBeam, kSpiral, kStreak,
  kBreath, kMeteor, kBombard, kOrb, kGiantStrike,
};
MonsterTechKind GetMonsterTechKind(int32_t technique, int32_t user);
// 1 for a technique number of 40 or more that no row of the dispatch names (it falls to the
// plain or giant's strike of the last row, and the dispatch reports it once), else 0.
int32_t IsUnlistedMonsterTech(int32_t technique);
