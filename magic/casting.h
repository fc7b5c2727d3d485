// The one spell cast at a time (least version until the casting state machine is built: a
// cast starts unless a monster technique runs, and is over on the first FinishMagicCast).
#pragma once

#include <cstdint>

// 1 when the cast started, 0 when it was refused.
int32_t StartMagicCast(int32_t side, int32_t caster, int32_t spell);
int32_t StartMagicCastAt(int32_t side, int32_t caster, int32_t x, int32_t y, int32_t spell);
// Non-zero once the running cast is over (also when none runs).
int32_t FinishMagicCast();
// 1 while a cast runs.
int32_t IsMagicCastActive();
