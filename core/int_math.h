// Integer helpers of the game's arithmetic and the direction of one point seen from another.
#pragma once

#include <cstdint>

int32_t IntPow(int32_t base, int32_t exponent);
int32_t IntAbs(int32_t value);
int32_t Clamp(int32_t value, int32_t low, int32_t high);
int32_t WrapIndex(int32_t value, int32_t n);
int32_t PingPong(int32_t value, int32_t n);
int32_t Direction4(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
int32_t Direction8(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
