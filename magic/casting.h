// The spell cast: one at a time, from the start (a member's command or menu, a monster's
// action) through the target choice, the effect script, the hit numbers and the deaths to the
// rewards, ended by the waiting phase with FinishMagicCast.
#pragma once

#include <array>
#include <cstdint>

// The phases of a cast.
enum MagicPhaseValue : int32_t {
  kMagicIdle = 0,
  kMagicStarting = 1,
  kMagicChooseMember = 4,
  kMagicConfirmParty = 5,
  kMagicChoosePlace = 7,
  kMagicChooseMonster = 9,
  kMagicEffect = 10,
  kMagicCancelled = 11,
  kMagicEnded = 12,
  kMagicRewards = 13,
  kMagicFinished = 14,
};

// The target prompt below the view.
enum MagicPromptValue : int32_t {
  kMagicPromptNone = 0,
  kMagicPromptMember = 1,
  kMagicPromptPlace = 2,
  kMagicPromptMonster = 3,
};

constexpr int32_t kMagicTargetCapacity = 32;
constexpr uint16_t kNoMagicTarget = 65535;

struct MagicCastRecord {
  uint32_t active = 0;
  int32_t side = 0;  // side kind: 0 member on monsters, 1 monster on the party, 3 monster on monsters
  int32_t phase = 0;
  uint32_t phase_requested = 0;
  int32_t requested_phase = 0;
  int32_t step = 0;
  uint32_t frame = 0;  // ticks since the step began
  uint32_t step_requested = 0;
  int32_t requested_step = 0;
  int32_t spell = 0;  // keeps its value after the cast
  int32_t caster = 0;  // roster slot of a member, monster index of a monster
  int32_t caster_facing = 0;
  int32_t target_count = 0;
  std::array<uint16_t, kMagicTargetCapacity> targets{};
  int32_t cursor_x = 320, cursor_y = 240;
  uint32_t kill_flag = 0;
  uint32_t exp_sum = 0, gold_sum = 0;
  int32_t reward_counter = 0;
  std::array<int32_t, 8> level_up{};  // by member record: -1 unknown, 1 levelled, 0 not
};
extern MagicCastRecord MagicCast;

struct MagicKillRewardRecord {
  uint32_t active = 0;
  uint32_t stage = 0;  // 0 experience rises, 1 gold rises, 2 done
  uint32_t gold = 0;
  uint32_t exp = 0;
  uint32_t counter = 0;  // pixels risen
};
extern std::array<MagicKillRewardRecord, 32> MagicKillReward;

// 1 when the unit may cast the spell: side 0 or 2 a member record, 1 or 3 a monster index.
int32_t CanCastMagic(int32_t side, int32_t who, int32_t spell);
// 1 when the cast started, 0 when it was refused.
int32_t StartMagicCast(int32_t side, int32_t caster, int32_t spell);
// A monster's cast aimed at map cell (x, y).
int32_t StartMagicCastAt(int32_t side, int32_t caster, int32_t x, int32_t y, int32_t spell);
// Starts the spell of the roster slot's equipped spell slot; 1 when a cast started.
int32_t CastEquippedItemMagic(int32_t roster_slot);
void SetMagicMenuTarget(int32_t member);
int32_t GetMagicMenuTarget();

int32_t GetMagicPhase();
// Asks for the phase (and step 0) at the next commit; returns the current phase.
int32_t RequestMagicPhase(int32_t phase);
// Sets the phase at once (a target phase's cancel).
void SetMagicPhaseNow(int32_t phase);
void UpdateMagic();
void CommitMagicPhase();
// 1 when the deaths the cast caused are done.
int32_t UpdateMagicKills();
void UpdateMagicRewards();
// 0 while the cast runs; 1 when it ended (finished or any monster cast), 2 for a party cast
// cancelled. Nothing changes outside phases 11 and 14.
int32_t FinishMagicCast();
void AbortMagicCast();
// 1 while a cast exists.
int32_t IsMagicCastActive();
// 1 when side is a monster's cast (1 or 3).
constexpr bool IsMonsterCastSide(int32_t side) { return side == 1 || side == 3; }

// Back to no cast: not active, phase 0, step 0.
void ClearMagicCast();
