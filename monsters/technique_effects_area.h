// The monster technique effects that move the user or parts of it, or strike the cells around
// it: spins, reaches, impacts, swallows, the giant's strike, dashes, leaps and self-destruction.
// The dash and the leaps borrow the user's cell while they run and always hand it back.
#pragma once

#include <cstdint>

#include "monsters/monster_techniques.h"

// The after-images of the dash and the leaps: instances 227-234, fed by a trail of eight cells.
constexpr int32_t kMonsterTechAfterImages = 8;
// The sound channel of the looping whoosh of the dash and the loop leap.
constexpr int32_t kMonsterTechLoopChannel = 15;
// The swallow's own animation file and where its cells go.
inline constexpr const char* kSwallowAnimeFile = "mnst1082.msa";
constexpr int32_t kMonsterTechAnimeCellFirst = 3712;

// One tick of a moving or area effect; false when this build has no such effect.
bool RunMonsterTechAreaEffect(MonsterTechKind kind);

// These effects' own state back to its start (each technique's start and the record's clear).
void ResetMonsterTechAreaState();
// Undoes what a running effect of this family holds when the machine ends it by force: the
// borrowed cell, the reach's parts, the swallowed member, the looping channel.
void ForceEndMonsterTechAreaEffect();

void MonsterTechSpinEffect();
void MonsterTechReachEffect();
void MonsterTechImpactEffect();
void MonsterTechSwallowEffect();
void MonsterTechGiantStrikeEffect();
void MonsterTechDashEffect();
void MonsterTechLoopLeapEffect();
void MonsterTechLeapEffect();
void MonsterTechBlastEffect();

// The cell under a screen point, as the effects probe it.
struct MonsterTechCell {
  int32_t x = -1, y = -1;
};
// The trail of the after-images, entry 0 the newest (-1 cells are none).
const MonsterTechCell* MonsterTechTrail();
