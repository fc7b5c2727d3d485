// The running attack's steps tick by tick: the attacker's animation is watched for its hit
// frames, which spawn hit effects on the targets; projectiles are launched and flown; the
// targets hop, flinch or fade out; and the sub-hits that fall due land with their damage, spark,
// sound and bouncing number.
#pragma once

#include <cstdint>

// The projectiles of an attack are sprite instances 203-205.
constexpr int32_t kProjectileInstanceFirst = 203;
// The channels of the swing, launch and whirr, and of the hit sounds.
constexpr int32_t kAttackSwingChannel = 4;
constexpr int32_t kAttackHitChannel = 5;

// One tick of the phase of melee (1), reach (2), sweep (16) and ranged (3, 7, 11, 15) attacks:
// 1 when the attack ended without end steps, else 0 (the phase itself moves on to the end steps).
int32_t AttackPhaseSingle();
int32_t AttackPhaseReach();
int32_t AttackPhaseSweep();
int32_t AttackPhaseRanged();

// Spawns a hit effect of the running attack on target and raises the end tick to at least the
// tick of its last sub-hit, which it returns.
uint32_t SpawnAttackHitOn(uint32_t code, int32_t target, int32_t attribute);
void RestoreAttackerPose();
void StepAttackTarget(int32_t t);
void StepKillPopupTimer(int32_t t);
void LaunchProjectiles();
void MoveProjectiles();
void SpreadHitToNeighbours(int32_t member, uint32_t code, int32_t attribute);
// Lands the due sub-hits of every hit effect; runs also when no attack is active.
void LandAttackSubHits();
void StepAttackNumberBounce(int32_t effect, int32_t sub_hit);
void PlayAttackHitSound(int32_t spark);
