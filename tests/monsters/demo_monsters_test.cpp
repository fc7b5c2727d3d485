#include <cstdint>
#include <cstdlib>
#include <vector>

#include "combat/damage_popups.h"
#include "combat/hit_sequencer.h"
#include "core/random.h"
#include "dungeon/floor_builder.h"
#include "engine/display.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_draw.h"
#include "engine/sprite_tables.h"
#include "platform/png_file.h"
#include "platform/video.h"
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
      else if (phase == kPhaseMonsterThinkActRun) {
        RunMonsterActions();
        UpdateMonsterTech();  // the dungeon tick runs the technique after the phase
      } else if (phase == kPhaseCounterAttack)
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
  LoadFloorMonsters(0, 1);
  EXPECT_EQ(FindMonsterTypeSlot(2), 1);
  EXPECT_EQ(GetMonsterActionKind(MonsterRecord[1].attack_no[0]), kMonsterActionTechnique);
}

// The brawler (the package's green puddle, drawn twice its size) at cell (40, 41) with the view
// at (30, 35) stands at screen (10 x 16 + 32, 6 x 16 + 16) = (192, 112). Facing down (code 0)
// it shows the puddle's down-right frame, F06W3-01: 25 x 18 pixels, 50 x 36 doubled, its hot
// spot the package's foot point for the sequence ("f06w3- 673 75 15 10" in Dink.ini) doubled,
// (30, 20). So it covers x 162-211 and y 92-127; the frame's colours at picture (30, 26) and
// (15, 16), and the package's transparent white at (25, 24) and (25, 0).
TEST_F(DemoMonstersTest, AMonsterIsDrawnAtItsCellWithItsOwnPicture) {
  SetPixelFormatFor(platform::PixelLayout::Rgb565);
  auto target = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  std::fill(target->pixels.begin(), target->pixels.end(), uint16_t{0});
  SPR_SetTargetSurface(target.get());
  SPR_SetClipRect(0, 0, 640, 480);
  LoadFloorMonsters(0, 1);
  MapView.origin_x = 30;
  MapView.origin_y = 35;
  const int32_t m = RegisterEventMonster(0, 2, 40, 41, 0);
  ASSERT_GE(m, 0);
  UpdateMonsters();
  SPR_UpdateSpriteAnime();
  SPR_DrawSprites();
  const auto at = [&](int x, int y) { return target->pixels[static_cast<size_t>(y) * target->pitch_pixels + x]; };
  EXPECT_EQ(at(162 + 30, 92 + 26), MakeColour16(123, 107, 41));
  EXPECT_EQ(at(162 + 15, 92 + 16), MakeColour16(8, 16, 0));
  EXPECT_EQ(at(162 + 25, 92 + 24), 0);  // transparent inside the frame
  EXPECT_EQ(at(162 + 25, 92), 0);
  EXPECT_EQ(at(161, 92 + 26), 0);       // left of the picture
  EXPECT_EQ(at(162 + 30, 128), 0);      // below it
  if (std::getenv("VOSTRIM_MONSTER_PNG")) platform::WritePng(std::getenv("VOSTRIM_MONSTER_PNG"), platform::SurfaceToRgb(*target));
  EXPECT_EQ(at(300, 300), 0);
  SetMonsterSpriteAttr(m, 0);
  std::fill(target->pixels.begin(), target->pixels.end(), uint16_t{0});
  SPR_DrawSprites();
  EXPECT_EQ(at(162 + 30, 92 + 26), 0);
  SPR_SetTargetSurface(nullptr);
}

// A standing monster bobs for ever: its standing animation is a one-tick first frame, then an
// endless loop of the frame for 20 ticks and the frame one pixel higher for 20. After the
// first tick the loop is open, so on every later tick the step is the loop's first show (2) or
// its second (3), changing every 20 ticks; an animation that opened with the loop itself
// halted at its loop end after one pass.
TEST_F(DemoMonstersTest, AStandingMonsterKeepsBobbing) {
  LoadFloorMonsters(0, 1);
  const int32_t m = RegisterEventMonster(0, 2, 40, 41, 0);
  ASSERT_GE(m, 0);
  const int32_t instance = 107 + m;
  UpdateMonsters();
  int32_t changes = 0, last = -1;
  for (int32_t tick = 0; tick < 400; ++tick) {
    SPR_UpdateSpriteAnime();
    const int32_t step = SPR_GetSpriteAnimeStep(instance);
    if (tick >= 1) {
      ASSERT_TRUE(step == 2 || step == 3) << "tick " << tick << " step " << step;
      if (last >= 0 && step != last) ++changes;
    }
    last = step;
  }
  EXPECT_GE(changes, 18);  // 399 ticks of 20-tick halves: at least 18 changes of half
}

// The hydra's lash (102) at (40, 41) facing right, the view at (30, 30): from its screen point
// (192, 192) the probe runs 16 pixels a tick and meets member 0 at (44, 41) on tick 2 (cell 42
// is within its reach box x 42-45). Then each head stands 16 x 2 pixels out and 32 up, swayed
// by SineTable[(32 x 2 + offset) mod 256] / 200: +20 for the first head, -20 for the second.
TEST_F(DemoMonstersTest, TheHydrasLashStretchesItsHeadsToTheMemberInFront) {
  LoadFloorMonsters(0, 3);
  MonsterTechCount = kMonsterTechCapacity;
  ASSERT_EQ(MonsterRecord[0].attack_no[3], 102);
  MapView.origin_x = MapView.origin_y = 30;
  PlaceMember(0, 0, 44, 41);
  const int32_t hydra = RegisterMonster(0, 5, 40, 41);
  ASSERT_GE(hydra, 0);
  Unit(hydra).facing = 6;
  std::vector<int32_t> heads;
  for (int32_t k = 0; k < kMonsterPartCount; ++k)
    if (MonsterPart[static_cast<size_t>(k)].used && MonsterPart[static_cast<size_t>(k)].owner == static_cast<uint32_t>(hydra))
      heads.push_back(k);
  ASSERT_EQ(heads.size(), 2u);
  StartMonsterTech(hydra, 102);
  AddMonsterTechTarget(0);
  int32_t ticks = 0;
  for (; ticks < 400 && !(MonsterTechEffect.phase == 2 && MonsterTechEffect.frame == 3); ++ticks)
    UpdateMonsterTech();
  ASSERT_EQ(MonsterTechEffect.pending_phase, 3) << "the probe met the member";
  const int32_t expected_y[] = {192 - 32 + 20, 192 - 32 - 20};
  for (size_t n = 0; n < 2; ++n) {
    int32_t x = 0, y = 0, anime = 0;
    SPR_GetSpriteAnimePos(kMonsterPartInstanceFirst + heads[n], &x, &y, &anime);
    EXPECT_EQ(x, 192 + 32) << n;
    EXPECT_EQ(y, expected_y[n]) << n;
    EXPECT_EQ(MonsterPart[static_cast<size_t>(heads[n])].used, 0u) << "held while it moves";
  }
  bool collected = false;
  for (; ticks < 400 && !collected; ++ticks) {
    UpdateMonsterTech();
    UpdateHitSequencer();
    UpdateDamagePopups();
    collected = MonsterTechEffect.phase == kMonsterTechEnded && FinishMonsterTech();
  }
  EXPECT_TRUE(collected);
  EXPECT_LT(PartyMember[0].stats.hp, 50) << "the lash struck the member";
  for (int32_t k : heads) EXPECT_EQ(MonsterPart[static_cast<size_t>(k)].used, 1u);
  ResetTechniqueState();  // the hit's sparks have no animation here and would never end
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
