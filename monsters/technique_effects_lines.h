// The monster technique effects drawn with coloured lines and particles, and the table of 512
// line records they draw with, laid over the dungeon picture every frame.
#pragma once

#include <array>
#include <cstdint>

#include "monsters/monster_techniques.h"

namespace platform {
struct Surface;
}

constexpr int32_t kMonsterTechLineCount = 512;
enum MonsterTechLineMode : uint8_t { kLinePlain = 0, kLineAdd = 1, kLineSubtract = 2 };

struct MonsterTechLineRecord {
  uint8_t active = 0;
  int32_t x1 = 0, y1 = 0;  // screen pixels
  int32_t x2 = 0, y2 = 0;
  uint8_t mode = kLinePlain;
  uint16_t colour = 0;     // in the screen's 16-bit layout
};
struct MonsterTechLineTable {
  std::array<MonsterTechLineRecord, kMonsterTechLineCount> lines{};
  uint32_t any = 0;        // some record has been set since the last clear
};
extern MonsterTechLineTable MonsterTechLine;

// An index outside the table sets nothing (a debug message).
void AddMonsterTechLine(int32_t index, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        uint16_t colour, int32_t mode);
// -1: every record and the any-line flag; else that record only.
void ClearMonsterTechLines(int32_t index);
int32_t CountMonsterTechLines();
// 8-bit components into the screen's 16-bit layout.
uint16_t PackMonsterTechColour(int32_t r, int32_t g, int32_t b);
// The intensity 0-240 of line i of a beam of n lines: mode 0 a narrow band in the middle,
// mode 1 a broad rise and fall, other modes a narrow rise at each edge.
int32_t BeamEnvelope(int32_t mode, int32_t i, int32_t n);
// Every active record, while the any-line flag is set.
void DrawMonsterTechOverlay(platform::Surface* surface);
// The monster's screen position moved to the middle of the first picture of its effect
// animation (its facing plus the hit animation of its attack slot); the plain screen position
// when that animation does not exist.
void GetMonsterEffectOrigin(int32_t monster, int32_t* x, int32_t* y);

// The effects; each is one tick of its step machine over MonsterTechEffect.
void MonsterTechBeamEffect();        // 97-101, 103, 118: a beam along the facing
void MonsterTechCircleBeamEffect();  // 114: a beam sweeping a full circle
void MonsterTechSpiralEffect();      // 125: a strike from above and three spiral rings
void MonsterTechStreakEffect();      // 127: sixteen streaks running into one member
void MonsterTechBreathEffect();      // 64, 65, 67, 116: a breath in front of the user
void MonsterTechMeteorEffect();      // 54: a shower of 128 meteors
void MonsterTechBombardEffect();     // 115: 32 bombs falling and bursting
void MonsterTechOrbEffect();         // 113: three orbs circling out along the facing

// One tick of a line or particle effect; false when the kind is none of them.
bool RunMonsterTechLineEffect(MonsterTechKind kind);
