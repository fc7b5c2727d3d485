// The monsters' steps: chasing the party leader by the block path search, wandering, fleeing,
// the allied monsters' chase of the nearest monster, and the test whether a step is allowed.
#pragma once

#include <cstdint>

// The direction, or -1 when the monster may not step that way.
int32_t CanMonsterStep(int32_t monster, int32_t direction);
int32_t PlanMonsterWander(int32_t monster, int32_t mode, int32_t unused = 0);
int32_t PlanAlliedWander(int32_t monster, int32_t mode, int32_t unused = 0);
int32_t ChooseWanderDirection(int32_t monster, int32_t mode);
int32_t ChooseFleeDirection(int32_t monster);
int32_t FindNearestMonster(int32_t monster);
// The movement rules the AI falls back on when no attack slot gave an order.
void PlanMonsterChase(int32_t monster, int32_t mode);
void PlanAlliedChase(int32_t monster);
// The direction code whose step is (dx, dy), each -1, 0 or 1; -1 for (0, 0).
int32_t DirectionOfStep(int32_t dx, int32_t dy);
