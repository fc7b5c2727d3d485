// The game's one random generator.
#include <gtest/gtest.h>

#include "core/random.h"

namespace {

TEST(GameRandom, FifteenBitGeneratorOfTheOriginalRuntime) {
  GameSrand(1);
  // The first values of the runtime's generator for seed 1.
  EXPECT_EQ(GameRand(), 41);
  EXPECT_EQ(GameRand(), 18467);
  EXPECT_EQ(GameRand(), 6334);
  GameSrand(12345);
  int first = GameRand();
  GameSrand(12345);
  EXPECT_EQ(GameRand(), first);
  for (int i = 0; i < 1000; ++i) {
    int v = GameRand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, kRandMax);
  }
}

}  // namespace
