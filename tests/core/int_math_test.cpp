// Integer helpers and directions.
#include <gtest/gtest.h>

#include <vector>

#include "core/int_math.h"

namespace {

// Results are even codes: 0 towards +y, 2 towards -x, 4 towards -y, 6 towards +x. On an
// equal-sided diagonal the vertical axis wins, so (3, 3) gives 0, and no offset at all gives 4.
TEST(Directions, FourWay) {
  struct Case {
    int x, y, expected;
  };
  for (const Case& c : {Case{3, 3, 0}, Case{3, -3, 4}, Case{-3, 1, 2}, Case{0, 0, 4},
                        Case{5, 0, 6}, Case{0, 5, 0}, Case{-3, -3, 4}, Case{-3, 3, 0}})
    EXPECT_EQ(Direction4(0, 0, c.x, c.y), c.expected) << c.x << "," << c.y;
  // Only the difference between the points counts: 13 - 10 on both axes is the (3, 3) case again.
  EXPECT_EQ(Direction4(10, 10, 13, 13), 0);
}

// Odd codes are the diagonals between the even ones. A shorter side of exactly half the longer
// still counts as straight: (4, 2) gives 6, (4, 3) gives 7.
TEST(Directions, EightWay) {
  struct Case {
    int x, y, expected;
  };
  for (const Case& c : {Case{4, 1, 6}, Case{4, 2, 6}, Case{4, 3, 7}, Case{1, 1, 7},
                        Case{2, 4, 0}, Case{-4, -2, 2}, Case{-4, -3, 3}, Case{0, 0, 6},
                        Case{-1, 0, 6}, Case{-2, 0, 2}, Case{0, -5, 4}, Case{3, -3, 5},
                        Case{-3, 3, 1}})
    EXPECT_EQ(Direction8(0, 0, c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(IntegerHelpers, ClampWrapPingPongPowAbs) {
  // With the bounds reversed, the upper one wins.
  EXPECT_EQ(Clamp(5, 10, 0), 0);
  EXPECT_EQ(Clamp(-3, 0, 9), 0);
  EXPECT_EQ(Clamp(12, 0, 9), 9);
  EXPECT_EQ(Clamp(4, 0, 9), 4);
  EXPECT_EQ(WrapIndex(-1, 5), 4);
  // -7 % 5 is -2 in C++, and adding 5 brings it into range.
  EXPECT_EQ(WrapIndex(-7, 5), 3);
  EXPECT_EQ(WrapIndex(12, 5), 2);
  // A size of zero or less has no valid index, hence -1.
  EXPECT_EQ(WrapIndex(3, 0), -1);
  EXPECT_EQ(WrapIndex(3, -2), -1);
  std::vector<int> bounce;
  for (int i = 0; i < 8; ++i) bounce.push_back(PingPong(i, 3));
  EXPECT_EQ(bounce, (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1}));
  EXPECT_EQ(PingPong(5, 0), 0);
  // r = value % 2n with the value's sign; 2n - r when r >= n, else r.
  struct Bounce {
    int32_t value, n, expected;
  };
  const Bounce signs[] = {
      {4, -3, -10},  // r = 4 % -6 = 4 >= -3: -6 - 4
      {5, -2, -5},   // r = 5 % -4 = 1 >= -2: -4 - 1
      {-1, 3, -1},   // r = -1 % 6 = -1 < 3
      {-7, 3, -1},   // r = -7 % 6 = -1
      {-4, -3, -4},  // r = -4 % -6 = -4 < -3
      {-2, -3, -4},  // r = -2 >= -3: -6 - -2
  };
  for (const Bounce& b : signs)
    EXPECT_EQ(PingPong(b.value, b.n), b.expected) << b.value << "," << b.n;
  EXPECT_EQ(IntPow(3, 4), 81);
  EXPECT_EQ(IntPow(7, 0), 1);
  EXPECT_EQ(IntPow(7, -2), 1);
  EXPECT_EQ(IntPow(2, 31), INT32_MIN);  // wraps like 32-bit arithmetic
  EXPECT_EQ(IntAbs(-5), 5);
  // 2147483648 does not fit in int32_t, so the minimum comes back unchanged and still negative.
  EXPECT_EQ(IntAbs(INT32_MIN), INT32_MIN);
}

}  // namespace
