// The monster technique effects built from flashes and single hits: the plain attack wait, the
// flash of summons and self-conditions, the transformation, the green pulse of self-heals, the
// status cast, the drain, the theft and the death countdown; and the form all the effects share
// (the effect sprites 227 and 228, data slot 32 with the technique's animation, darkening, the
// wait for the attack action and the common end).
#pragma once

#include <cstdint>

#include "monsters/monster_data.h"

constexpr int32_t kMonsterTechSprite = 227;       // first effect sprite
constexpr int32_t kMonsterTechSprite2 = 228;      // second effect sprite
constexpr int32_t kMonsterTechAnimeSlot = 32;     // the technique's animation file
// Waits on a popup or a sprite are bounded by this many frames of their step.
constexpr int32_t kMonsterTechWaitFrames = 150;

// The running technique's user: its unit while it stands on the floor (else null), its own
// sprite, the data slot of its effect animations (bank + 7, -1 when gone), its place on the
// screen (false when gone) and its sprite's flags.
MonsterUnitRecord* MonsterTechUserUnit();
int32_t MonsterTechUserInstance();
int32_t MonsterTechUserBankSlot();
bool MonsterTechUserScreenPos(int32_t* x, int32_t* y);
void SetMonsterTechUserFlags(uint16_t flags);
// The member standing in field slot s, -1 none.
int32_t MonsterTechSlotMember(int32_t slot);

// The effects' own state back to its start (each technique's start and the record's clear).
void ResetMonsterTechEffectState();
// Undoes whatever a running effect holds (tint, sprites, slot 32, lines, popup box) when the
// machine ends a technique by force.
void ForceEndMonsterTechEffect();

// 1 when instance i has no animation that can still reach its end: never made, freed, halted,
// showing an animation its data does not hold, or at its end.
int32_t MonsterTechAnimeEnded(int32_t instance);
// The monster's effect animation (the record's hit animation of its attack slot).
int32_t MonsterTechHitAnime(int32_t monster);
// Makes instance i play animation `anime` of data slot `slot` at (x, y, z); an animation the
// slot does not hold makes nothing (a debug message) and returns 0.
int32_t ShowMonsterTechAnime(int32_t instance, int32_t x, int32_t y, int32_t z, int32_t slot,
                             int32_t anime, uint16_t flags, int32_t layer);
// The attack-wait step at the end of an effect's call; 1 once the attack action is over.
int32_t MonsterTechAttackWait();
int32_t MonsterTechAttackDone();
// The result, the tint back, the end asked for, sprite 227 and slot 32 freed, the wait reset.
void MonsterTechCommonEnd();
// darken: tint 100 - 8 x frame in frames 0-7; undarken: 100 - 8 x (7 - frame), next step at 8.
void MonsterTechDarken(int32_t frame);
void MonsterTechUndarken(int32_t frame, int32_t next);

void MonsterTechAttackEffect();
void MonsterTechFlashEffect();
void MonsterTechTransformEffect();
void MonsterTechPulseEffect();
void MonsterTechStatusEffect();
void MonsterTechDrainEffect();
void MonsterTechStealEffect();
void MonsterTechCountdownEffect();

// The text of a theft (Big5) and what it takes: gold or one stealable item of the party bag.
const char* StealFromParty();
