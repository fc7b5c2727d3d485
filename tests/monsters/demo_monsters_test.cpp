#include <cstdint>
#include <vector>

#include "core/random.h"
#include "dungeon/floor_builder.h"
#include "engine/sprite_tables.h"
#include "tests/monsters/monster_fixture.h"
#include "tools/lib/demo_monsters.h"

namespace monster_testing {
namespace {

class DemoMonstersTest : public MonsterTest {
 protected:
  void SetUp() override {
    MonsterTest::SetUp();
    ASSERT_TRUE(WriteMonsterFiles(tools::DemoMonsterFiles(), data_ / "DAT"));
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", tools::DemoMonsterSprites()));
    InitMonsters();
  }

  // A monster turn as the dispatcher runs it: the walks of phase 3 with the party's walk
  // phase left out, then phase 6 until the party's command phase (or game over) comes back.
  static int32_t RunTurn() {
    int32_t ticks = 0;
    SetDungeonPhase(kPhaseMonsterWalkAll);
    RunMonsterPhase();
    for (; ticks < 16; ++ticks) {
      SetDungeonPhase(kPhaseMonsterWalkTick);
      RunMonsterActions();
    }
    SetDungeonPhase(kPhaseMonsterThinkAct);
    for (; ticks < 2000; ++ticks) {
      const int32_t phase = GetDungeonPhase();
      if (phase == kPhaseMonsterThinkAct)
        RunMonsterPhase();
      else if (phase == kPhaseMonsterThinkActRun)
        RunMonsterActions();
      else if (phase == kPhaseCounterAttack)
        SetDungeonPhase(static_cast<int32_t>(PendingCounterAttack.return_phase));
      else
        break;
    }
    return ticks;
  }

  // Thirty turns of the third floor's types against a party of three from a fixed seed; the
  // positions and HP of every unit afterwards.
  static std::vector<int32_t> ThirtyTurns() {
    FreeFloorMonsterTypes();
    LoadFloorMonsters(0, 3);
    PlaceMember(0, 0, 60, 61);
    PlaceMember(1, 1, 56, 61);
    PlaceMember(2, 2, 64, 61);
    GameSrand(20261219);
    RegisterMonster(0, 5, 40, 41);
    RegisterMonster(1, 4, 80, 41);
    RegisterMonster(2, 4, 60, 85);
    RegisterMonster(1, 4, 36, 81);
    for (int32_t turn = 0; turn < 30; ++turn) {
      GameSrand(static_cast<uint32_t>(1000 + turn));
      EXPECT_LT(RunTurn(), 2000) << turn;
    }
    std::vector<int32_t> state;
    for (const MonsterUnitRecord& u : MonsterUnit)
      state.insert(state.end(), {static_cast<int32_t>(u.active), u.x, u.y, u.stats.hp});
    return state;
  }
};

TEST_F(DemoMonstersTest, TheDemoFloorsLoadTheirTypesAndTheHydraGetsItsParts) {
  LoadFloorMonsters(0, 3);
  EXPECT_EQ(GetMonsterTypeId(0), 5);
  EXPECT_STREQ(MonsterRecord[0].name.data(), "hydra");
  EXPECT_EQ(SPR_GetAnimeCount(kMonsterBankFirst), 33u);
  const int32_t hydra = RegisterMonster(0, 5, 40, 41);
  ASSERT_GE(hydra, 0);
  EXPECT_GE(Unit(hydra).stats.level, 3);
  EXPECT_EQ(MonsterPartBudget, 30);
  LoadMonsterVariantGraphics(hydra, 1);
  EXPECT_EQ(MonsterTypeSlot[0].loaded_variant, 1);
  EXPECT_EQ(SPR_GetAnimeCount(kMonsterBankFirst + 1), 8u);
  LoadFloorMonsters(0, 2);
  EXPECT_EQ(FindMonsterTypeSlot(4), 3);
  EXPECT_EQ(GetMonsterActionKind(MonsterRecord[3].attack_no[1]), kMonsterActionMagic);
}

TEST_F(DemoMonstersTest, ThirtyTurnsFromAFixedSeedEndAndGiveTheSameResultEachTime) {
  const std::vector<int32_t> first = ThirtyTurns();
  const std::vector<int32_t> second = ThirtyTurns();
  EXPECT_EQ(first, second);
  // Somebody moved: the four monsters are not all where they were registered.
  EXPECT_FALSE(first[1] == 40 && first[2] == 41 && first[5] == 80 && first[6] == 41);
}

}  // namespace
}  // namespace monster_testing
