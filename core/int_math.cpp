/*
 * Small integer helpers with defined results at the edges: sums that could overflow are done
 * unsigned, where they wrap, or in 64 bits.
 */
#include "core/int_math.h"

#include <algorithm>

// An exponent of zero or below skips the loop and gives 1.
int32_t IntPow(int32_t base, int32_t exponent) {
  uint32_t result = 1;
  for (int32_t i = 0; i < exponent; ++i) result *= static_cast<uint32_t>(base);
  return static_cast<int32_t>(result);
}

int32_t IntAbs(int32_t value) {
  // The negation wraps for the most negative value, which then stays as it is.
  int32_t negated = static_cast<int32_t>(0u - static_cast<uint32_t>(value));
  return std::max(value, negated);
}

// The upper bound is tested last, so it wins if low exceeds high.
int32_t Clamp(int32_t value, int32_t low, int32_t high) {
  if (value < low) value = low;
  if (value > high) value = high;
  return value;
}

// Brings negative values into 0 to n-1 too: -1 with n = 5 gives 4. Without a usable n the result
// is -1.
int32_t WrapIndex(int32_t value, int32_t n) {
  if (n < 1) return -1;
  int32_t r = value % n;
  return r < 0 ? r + n : r;
}

int32_t PingPong(int32_t value, int32_t n) {
  // The same formula for every n (negative ones give the negative side of the bounce); only
  // n = 0, which has no period, gives 0.
  if (n == 0) return 0;
  // With n = 4 the period is 8: 3, 4, 5 give 3, 4, 3.
  int64_t period = 2 * static_cast<int64_t>(n);
  int64_t r = value % period;
  return static_cast<int32_t>(r >= n ? period - r : r);
}

// Even codes for the four sides; exact diagonals go to 0 or 4, and equal points end at 4 because a
// later match overwrites an earlier one.
int32_t Direction4(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  int64_t dx = static_cast<int64_t>(x1) - x0, dy = static_cast<int64_t>(y1) - y0;
  int32_t result = 0;
  if (dy >= -dx && dy >= dx) result = 0;
  if (dy > dx && dy < -dx) result = 2;
  if (dy <= -dx && dy <= dx) result = 4;
  if (dy < dx && dy > -dx) result = 6;
  return result;
}

int32_t Direction8(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  int64_t dx = static_cast<int64_t>(x1) - x0, dy = static_cast<int64_t>(y1) - y0;
  // Slopes of one half and two part the eight sectors: (10, 3) gives 6, (10, 10) gives 7.
  int64_t half_dx = dx / 2, half_neg_dx = -dx / 2;
  int32_t result = 0;
  if (dy >= 2 * dx && dy >= -2 * dx) result = 0;
  if (dy < -2 * dx && dy > half_neg_dx) result = 1;
  if (dy <= half_neg_dx && dy >= half_dx) result = 2;
  if (dy < half_dx && dy > 2 * dx) result = 3;
  if (dy <= 2 * dx && dy <= -2 * dx) result = 4;
  if (dy > -2 * dx && dy < half_neg_dx) result = 5;
  if (dy >= half_neg_dx && dy <= half_dx) result = 6;
  if (dy > half_dx && dy < 2 * dx) result = 7;
  return result;
}
