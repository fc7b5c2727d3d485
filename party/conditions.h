// The conditions a party member or a monster carries: timed modifiers, ailments, stance
// reservations, stance flags and a few counters, packed into a 40-byte block. Every other part
// of the game names a condition by its numeric id and goes through SetUnitCondition and
// GetUnitCondition. A member's block is part of its saved record, so its bit layout is a file
// format.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct ConditionBlock {
  std::array<uint32_t, 6> w{};            // W0-W5, bytes 0-23
  std::array<uint8_t, 4> reserved24{};
  uint8_t b28 = 0;                        // condition 16
  std::array<uint8_t, 7> reserved29{};
  uint8_t b36 = 0;                        // condition 17
  std::array<uint8_t, 3> reserved37{};
};
constexpr size_t kConditionBlockBytes = 40;

// Unit sides as conditions name them.
constexpr int32_t kSideMember = 0;
constexpr int32_t kSideMonster = 1;

// Condition ids with a meaning the rest of the game tests by name.
enum ConditionId : int32_t {
  kCondAttackMod = 2,
  kCondDefenceMod = 3,
  kCondMagicMod = 4,
  kCondPartyMagicHalved = 31,
  kCondPartyAttributesHalved = 32,
  kCondPoison = 200,
  kCondParalysis = 201,
  kCondSleep = 202,
  kCondConfusion = 203,
  kCondSilence = 204,
  kCondAmnesia = 205,
  kCondPetrified = 206,
  kCondPossessed = 207,
  kCondUnconscious = 208,
  kCondDeathCountdown = 900,
  kCondPoisonSteps = 1005,
  kCondCursedWeapon = 9998,
  kCondStanceFlags = 9999,
};

// Stance flag bits (condition 9999).
constexpr uint8_t kStanceCharge = 1;
constexpr uint8_t kStanceMagicDouble = 2;
constexpr uint8_t kStanceIronWall = 4;
constexpr uint8_t kStanceLastStand = 8;

// The raw field of a condition id inside a block (no side rules, no icons): what the save
// file, the monsters' own blocks and the tests read.
uint32_t ReadConditionField(const ConditionBlock& block, int32_t id);

void SetUnitCondition(int32_t side, int32_t unit, int32_t id, int32_t value, int32_t sub);
int32_t GetUnitCondition(int32_t side, int32_t unit, int32_t id);
void ClearUnitConditions(int32_t side, int32_t unit);
void ResetUnitConditions(int32_t side, int32_t unit);
void ClearStanceFlag(int32_t member, int32_t reservation, int32_t mask);
void ConditionTick();
int32_t StepDamageTick();
void DrawConditionIcons();
void ShowConditionIcon(int32_t side, int32_t unit, int32_t icon);
void HideConditionIcon(int32_t side, int32_t unit, int32_t icon);
int32_t MemberAble(int32_t member);
int32_t AnyFieldMemberAble();
int32_t ResetPartyCommand();
int32_t EndPartyCommand();

// The cell of the countdown icon picture that shows a death countdown field value v, -1 when
// the value has no cell (nothing is drawn then).
int32_t CountdownIconCell(int32_t value);
