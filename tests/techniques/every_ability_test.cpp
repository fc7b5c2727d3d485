// Every ability, from one fixed battle, run tick by tick to its end and through the finish:
// it ends within a bound, the rest of the battle is hidden while the stage is on (but for the
// final abilities, which keep it), its hits land on the first target (the rising leap deals
// nothing; an instant kill at a sure level kills), and afterwards the battle is as it was:
// every sprite shown on its layer with its brightness, the tint and map tint normal, no stage,
// zoom, backdrop, trail or effect sprite left. The instant kills' chance is counted over all
// 100 draws at their class-level thresholds.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "dungeon/dungeon_state.h"
#include "magic/effect_runtime.h"
#include "techniques/ability_toolkit.h"
#include "techniques/instant_kill_abilities.h"
#include "techniques/technique_overlays.h"
#include "tests/techniques/ability_strike_fixture.h"
#include "tools/lib/bmp_writer.h"
#include "world/map_composer.h"
#include "world/map_view.h"

namespace {

using ability_test::AbilityStageTest;

class EveryAbilityTest : public AbilityStageTest {
 protected:
  std::vector<PacMemberSource> ExtraMembers() override {
    std::vector<PacMemberSource> m = AbilityStageTest::ExtraMembers();
    std::vector<BmpRgb> pal(256, BmpRgb{40, 80, 120});
    const std::vector<uint8_t> pixels(static_cast<size_t>(576) * 448, 3);
    m.push_back({"GRP001.BMP", BuildBmp8(576, 448, pixels, pal), false});
    m.push_back({"tec113ef.bmp", BuildBmp8(576, 448, pixels, pal), false});
    return m;
  }
  void SetUp() override {
    AbilityStageTest::SetUp();
    bystander_ = PutMonster(technique_test::kActorX - 8, technique_test::kActorY + 8);
    ASSERT_GE(bystander_, 0);
    // The member beside the actor, on the field with its own sprite.
    SPR_SetSpriteAnime2(1, 256, 240, 0, 0, 0);
    // Every class of the instant kills at level 30: the threshold is 0.
    PartyMember[0].class_slots = {{{17, 30, 0}, {20, 30, 0}, {22, 30, 0}, {23, 30, 0}}};
  }
  // The battle's sprites that the stage must give back as they were.
  std::vector<int32_t> BattleSprites() const {
    return {0,
            1,
            kMonsterSpriteFirst + first_,
            kMonsterSpriteFirst + second_,
            kMonsterSpriteFirst + third_,
            kMonsterSpriteFirst + bystander_};
  }
  struct Look {
    uint16_t visible;
    uint8_t layer, red, green, blue;
    bool operator==(const Look&) const = default;
  };
  static Look LookOf(int32_t i) {
    const SprAnimeRecord& a = SprAnime[static_cast<size_t>(i)];
    return {a.Visible, a.Layer, a.Red, a.Green, a.Blue};
  }
  int32_t bystander_ = -1;
};

constexpr int32_t kBound = 3000;
// Within what a kill takes at once.
constexpr uint16_t kHp = 900;

TEST_F(EveryAbilityTest, EachEndsWithItsHitsLandedAndTheBattleAsItWas) {
  std::vector<int32_t> ids = {71};
  for (int32_t id = 90; id <= 113; ++id) ids.push_back(id);
  for (const int32_t id : ids) {
    SCOPED_TRACE(id);
    const bool final_ability = id >= 111;
    for (int32_t m : {first_, second_, third_, bystander_}) {
      MonsterUnit[static_cast<size_t>(m)].active = 1;
      MonsterUnit[static_cast<size_t>(m)].stats.hp = kHp;
      SetMonsterSpriteAttr(m, 1);
    }
    PartyMember[0].stats.hp = 10;
    PartyMember[0].stats.mp = 40;
    PartyMember[0].direction = 2;
    // The barrage's thirteenth firing is the one sure to fly at the first target.
    Start(id, {first_, second_, third_}, id == 97 ? "barrage.msa" : "strike.msa",
          final_ability ? 4 : 3);
    if (final_ability) ResetTechniqueEffectStep();
    for (int32_t i : BattleSprites()) {
      SPR_ShowSpriteAnime(i, 1);
      SPR_SetSpriteAnimeLayer(i, 128);
      SPR_SetSpriteAnimeBright2(i, 128, 128, 128);
    }
    SetScreenTintPercent(100, 100, 100);
    SetMapTint(128, 128, 128);
    std::vector<Look> before;
    for (int32_t i : BattleSprites()) before.push_back(LookOf(i));

    int32_t n = 0;
    bool staged = false, hidden_while_staged = true;
    for (; n < kBound && GetTechniquePhase() == kTechniqueRunning; ++n) {
      Tick();
      if (GetTechniquePrompt() == 1 && GetTechniquePhase() == kTechniqueRunning) {
        staged = true;
        if (!final_ability)
          hidden_while_staged =
              hidden_while_staged && SprAnime[1].Visible == 0 &&
              SprAnime[static_cast<size_t>(kMonsterSpriteFirst + bystander_)].Visible == 0;
      }
    }
    ASSERT_LT(n, kBound);
    EXPECT_TRUE(staged);
    EXPECT_TRUE(hidden_while_staged);
    int32_t calls = 0;
    EXPECT_NE(RunFinish(100, &calls), 0);
    EXPECT_EQ(GetTechniquePhase(), kTechniqueNone);

    // The hits.
    if (id == 94)
      EXPECT_EQ(Hp(first_), kHp);
    else if (id >= 90 && id <= 93)
      EXPECT_EQ(Hp(first_), 0);
    else
      EXPECT_LT(Hp(first_), kHp);
    EXPECT_EQ(Hp(bystander_), kHp);

    // The battle as it was.
    EXPECT_EQ(GetTechniquePrompt(), 0);
    EXPECT_EQ(GetDungeonSubMode(), kSubModePlay);
    EXPECT_EQ(DungeonZoom.on, 0u);
    int32_t r = 0, g = 0, b = 0;
    GetScreenTintPercent(&r, &g, &b);
    EXPECT_EQ((std::array<int32_t, 3>{r, g, b}), (std::array<int32_t, 3>{100, 100, 100}));
    uint8_t mr = 0, mg = 0, mb = 0;
    GetMapTint(&mr, &mg, &mb);
    EXPECT_EQ((std::array<int32_t, 3>{mr, mg, mb}), (std::array<int32_t, 3>{128, 128, 128}));
    const std::vector<int32_t> sprites = BattleSprites();
    for (size_t k = 0; k < sprites.size(); ++k) {
      if (sprites[k] == kMonsterSpriteFirst + first_ && Hp(first_) == 0) continue;  // it fell
      EXPECT_EQ(LookOf(sprites[k]), before[k]) << "instance " << sprites[k];
    }
    // Nothing left behind.
    EXPECT_EQ(AbilityBackdrop.mode, 0);
    EXPECT_TRUE(AbilityBackdrop.image.pixels.empty());
    for (const AbilityTrailRecord& t : AbilityTrail) EXPECT_EQ(t.active, 0u);
    for (int32_t i = kAbilityEffectFirst; i <= kAbilityEffectLast; ++i)
      EXPECT_FALSE(Exists(i)) << i;
  }
}

TEST(InstantKillChance, EveryAbilityOverAllHundredDrawsAtItsLevelThresholds) {
  ClearPartyMembers();
  PartyMember[0].used = 1;
  struct Row {
    int32_t id, class_no, base, per_level;
  };
  // The kill beats T = max(0, 100 - (base + L x per level)) with L the class level - 1 (-1
  // without the class): 99 - T of the draws 0-99.
  struct Case {
    Row row;
    int32_t level;  // 0: no slot holds the class
    int32_t kills;
  };
  const std::array<Row, 4> rows = {
      {{90, 17, 40, 4}, {91, 20, 50, 3}, {92, 22, 30, 5}, {93, 23, 60, 2}}};
  std::vector<Case> cases;
  for (const Row& row : rows) {
    cases.push_back({row, 1, 99 - (100 - row.base)});                        // L 0
    cases.push_back({row, 0, 99 - (100 - (row.base - row.per_level))});      // L -1
    cases.push_back({row, 6, 99 - (100 - (row.base + 5 * row.per_level))});  // L 5
    cases.push_back({row, 40, 99});                                          // T 0
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row.id << " level " << c.level);
    PartyMember[0].class_slots = {};
    if (c.level)
      PartyMember[0].class_slots[3] = {static_cast<uint8_t>(c.row.class_no),
                                       static_cast<uint8_t>(c.level), 0};
    int32_t kills = 0;
    for (int32_t draw = 0; draw < 100; ++draw) kills += RollInstantKill(c.row.id, 0, draw);
    EXPECT_EQ(kills, c.kills);
    // A field battle never kills.
    SetFieldBattle(1);
    for (int32_t draw = 0; draw < 100; ++draw) EXPECT_EQ(RollInstantKill(c.row.id, 0, draw), 0);
    SetFieldBattle(0);
  }
  ClearPartyMembers();
}

}  // namespace
