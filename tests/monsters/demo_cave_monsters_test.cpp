// The demo's cave floors and its boss as the monster tables give them: each of the cave's three
// floors places two or three kinds, and the volcano's master has a spell and a technique of his
// own besides his blows.
#include <gtest/gtest.h>

#include <set>

#include "tools/lib/demo_monsters.h"

namespace {

const MonsterPlacementRow* FloorRow(const MonsterFiles& files, int floor) {
  for (const MonsterPlacementRow& row : files.placement)
    if (row.dungeon == 0 && row.floor == floor) return &row;
  return nullptr;
}

TEST(DemoCaveMonstersTest, EachFloorOfTheCavePlacesTwoOrThreeKinds) {
  const MonsterFiles files = tools::DemoMonsterFiles();
  struct Case {
    int floor;
    std::set<int> kinds;
  };
  // Floor 1 the slime and the archer; floor 2 the fire newt, the summoner and the archer;
  // floor 3 the hydra, the slime and the mage.
  const Case cases[] = {{1, {1, 2}}, {2, {6, 4, 2}}, {3, {5, 1, 3}}};
  for (const Case& c : cases) {
    const MonsterPlacementRow* row = FloorRow(files, c.floor);
    ASSERT_NE(row, nullptr) << c.floor;
    std::set<int> kinds;
    for (size_t s = 0; s < row->type.size(); ++s) {
      if (row->type[s] <= 0) continue;
      kinds.insert(row->type[s]);
      EXPECT_EQ(files.records.count(row->type[s]), 1u) << "floor " << c.floor << " kind " << row->type[s];
      EXPECT_GE(row->level[s], 1) << c.floor;
    }
    EXPECT_EQ(kinds, c.kinds) << c.floor;
  }
}

TEST(DemoCaveMonstersTest, TheBossBlowsCastsTheRingOfFireAndCriesForWar) {
  const MonsterFiles files = tools::DemoMonsterFiles();
  ASSERT_EQ(files.records.count(tools::kDemoBossType), 1u);
  // The boss's row comes after every other kind's.
  EXPECT_EQ(files.records.rbegin()->first, tools::kDemoBossType);
  const MonsterRecordData& boss = files.records.at(tools::kDemoBossType);
  EXPECT_STREQ(boss.name.data(), "flame lord");
  // Attack 1 a blow, 131 the spell 1 (the ring of fire) the monster casts, 77 the war cry.
  EXPECT_EQ(boss.attack_no, (std::array<int16_t, 4>{1, 131, 77, 1}));
  EXPECT_EQ(files.action_kinds.at(1), 1);
  EXPECT_EQ(files.action_kinds.at(131), 2);
  EXPECT_EQ(files.techs.count(77), 1u);
  // Body class 23 or more: no instant kill takes him.
  EXPECT_GE(boss.body_class, 23);
  EXPECT_EQ(boss.stats.hp, 160);
  EXPECT_EQ(boss.stats.max_hp_base, 160);
  // Nowhere in the cave: he waits on the volcano.
  for (const MonsterPlacementRow& row : files.placement)
    for (int16_t type : row.type) EXPECT_NE(type, tools::kDemoBossType);
}

}  // namespace
