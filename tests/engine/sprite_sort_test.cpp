// The draw order must be exactly what the exchange sort gives, including how it reorders
// sprites whose five keys are equal.
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

#include "engine/sprite_sort.h"
#include "tests/engine/sprite_test_support.h"

namespace {

// The exchange sort as the game does it: for each i, for each j > i, swap when the sprite at
// i comes after the one at j (read anew for every j).
bool ComesAfter(const SpriteRecord& a, const SpriteRecord& b) {
  if (a.Layer != b.Layer) return a.Layer > b.Layer;
  if (a.Y != b.Y) return a.Y > b.Y;
  if (a.Z != b.Z) return a.Z > b.Z;
  if (a.Priority != b.Priority) return a.Priority > b.Priority;
  return a.Cell > b.Cell;
}

void ExchangeSort(std::vector<uint16_t>& list) {
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = i + 1; j < list.size(); ++j)
      if (ComesAfter(Sprite[list[i]], Sprite[list[j]])) std::swap(list[i], list[j]);
}

void ExchangeSortKeys(const std::vector<uint64_t>& keys, std::vector<uint32_t>& order) {
  order.resize(keys.size());
  std::iota(order.begin(), order.end(), 0u);
  for (size_t i = 0; i < order.size(); ++i)
    for (size_t j = i + 1; j < order.size(); ++j)
      if (keys[order[i]] > keys[order[j]]) std::swap(order[i], order[j]);
}

struct KeyCase {
  int count;
  int distinct;  // keys drawn from 0..distinct-1: small values give many ties
  int rounds;
};

TEST(SpriteSortKeys, MatchesTheExchangeSortOnRandomKeysWithTies) {
  const KeyCase cases[] = {{2, 2, 400}, {3, 2, 400}, {7, 3, 400}, {16, 4, 300}, {40, 3, 200},
                           {100, 10, 100}, {300, 5, 40}, {600, 60, 10}, {2000, 3, 3},
                           {2000, 400, 3}, {3000, 1, 1}};
  std::mt19937 rng(1234);
  for (const KeyCase& c : cases) {
    for (int round = 0; round < c.rounds; ++round) {
      std::vector<uint64_t> keys(c.count);
      for (auto& k : keys) k = rng() % c.distinct;
      std::vector<uint32_t> expected, actual(c.count);
      ExchangeSortKeys(keys, expected);
      SortKeysLikeExchangeSort(keys.data(), c.count, actual.data());
      ASSERT_EQ(actual, expected) << "count " << c.count << " distinct " << c.distinct
                                  << " round " << round;
    }
  }
}

TEST(SpriteSortKeys, EqualKeysAreReorderedAsTheExchangeSortDoes) {
  // [B, B', A]: the first B is swapped with A and so ends after the second.
  std::vector<uint64_t> keys = {5, 5, 1};
  std::vector<uint32_t> order(3);
  SortKeysLikeExchangeSort(keys.data(), 3, order.data());
  EXPECT_EQ(order, (std::vector<uint32_t>{2, 1, 0}));
}

class SpriteSortTest : public sprite_test::SpriteEngineTest {};

// Real sprite records through the draw list, each key field varied on its own and together.
TEST_F(SpriteSortTest, SortsSpriteRecordsLikeTheExchangeSort) {
  struct FieldCase {
    int layers, ys, zs, priorities, cells;
  };
  const FieldCase cases[] = {{3, 1, 1, 1, 1}, {1, 4, 1, 1, 1}, {1, 1, 3, 1, 1}, {1, 1, 1, 3, 1},
                             {1, 1, 1, 1, 3}, {2, 3, 2, 2, 2}, {2, 6, 1, 2, 4}};
  std::mt19937 rng(99);
  for (const FieldCase& c : cases) {
    for (int round = 0; round < 20; ++round) {
      sprite_test::ResetSpriteWorld();
      const int n = 200;
      for (int s = 0; s < n; ++s) {
        // Signed fields cross zero so that their sign matters in the order.
        int y = static_cast<int>(rng() % c.ys) - c.ys / 2;
        int z = static_cast<int>(rng() % c.zs) - c.zs / 2;
        int cell = static_cast<int>(rng() % c.cells) - c.cells / 2;
        int sprite = static_cast<int>(rng() % kSpriteCount);
        if (Sprite[sprite].Used) continue;
        SPR_SetSprite2(sprite, static_cast<int>(rng() % 640), y * 300, z * 200, cell * 1000, 1);
        SPR_SetSpriteLayer(sprite, static_cast<uint8_t>(120 + 70 * (rng() % c.layers)));
        SPR_SetSpritePriority(sprite, static_cast<uint8_t>(100 + 100 * (rng() % c.priorities)));
      }
      std::vector<uint16_t> list(SpriteDrawListCount());
      CopySpriteDrawList(list.data());
      std::vector<uint16_t> expected = list;
      ExchangeSort(expected);
      SortSpritesForDrawing(list.data(), static_cast<int32_t>(list.size()));
      ASSERT_EQ(list, expected) << "round " << round;
    }
  }
}

TEST_F(SpriteSortTest, SetSpriteOnAUsedSpriteKeepsItsSettings) {
  SPR_SetSprite2(20, 1, 2, 3, 4, 1);
  SPR_SetSpriteDraw(20, 0x100, 5, 6, 0x7777);
  SPR_SetSpriteBright2(20, 1, 2, 3);
  SPR_SetSpriteLayer(20, 9);
  SPR_SetSpritePriority(20, 8);
  SPR_SetSprite(20, 10, 11, 12, 0);
  SpriteRecord r;
  SPR_GetSpriteRecord(20, &r);
  EXPECT_EQ(r.X, 10);
  EXPECT_EQ(r.Y, 11);
  EXPECT_EQ(r.Cell, 12);
  EXPECT_EQ(r.Show, 0u);
  EXPECT_EQ(r.Z, 3);
  EXPECT_EQ(r.DrawMode, 0x100u);
  EXPECT_EQ(r.Colour, 0x7777);
  EXPECT_EQ(r.Red, 1);
  EXPECT_EQ(r.Layer, 9);
  EXPECT_EQ(r.Priority, 8);
  EXPECT_EQ(SpriteDrawListCount(), 1);
  // A new sprite starts from the defaults.
  SPR_SetSprite(21, 0, 0, 1, 1);
  SPR_GetSpriteRecord(21, &r);
  EXPECT_EQ(r.Z, 0);
  EXPECT_EQ(r.DrawMode, 0u);
  EXPECT_EQ(r.Red, 128);
  EXPECT_EQ(r.Layer, 128);
  EXPECT_EQ(r.Priority, 128);
  // Numbers outside the table change nothing.
  SPR_SetSprite(kSpriteCount, 0, 0, 1, 1);
  SPR_SetSprite(-1, 0, 0, 1, 1);
  EXPECT_EQ(SpriteDrawListCount(), 2);
}

TEST_F(SpriteSortTest, DrawListKeepsCreationOrderAcrossFrees) {
  for (int s : {40, 3, 700, 16500, 9}) SPR_SetSprite(s, 0, 0, 0, 1);
  SPR_FreeSprite(700);
  SPR_FreeSprite(12345);  // never used: nothing happens
  SPR_SetSprite(3, 5, 5, 0, 1);  // already used: not listed twice
  SPR_SetSprite(700, 0, 0, 0, 1);
  std::vector<uint16_t> list(SpriteDrawListCount());
  CopySpriteDrawList(list.data());
  EXPECT_EQ(list, (std::vector<uint16_t>{40, 3, 16500, 9, 700}));
  // Many frees and re-creations keep the order of the survivors.
  for (int round = 0; round < 5000; ++round) {
    SPR_SetSprite(1000 + round % 50, 0, 0, 0, 1);
    SPR_FreeSprite(1000 + (round + 25) % 50);
  }
  list.resize(SpriteDrawListCount());
  CopySpriteDrawList(list.data());
  ASSERT_GE(list.size(), 5u);
  EXPECT_EQ(std::vector<uint16_t>(list.begin(), list.begin() + 5),
            (std::vector<uint16_t>{40, 3, 16500, 9, 700}));
  for (uint16_t s : list) EXPECT_EQ(Sprite[s].Used, 1);
}

}  // namespace
