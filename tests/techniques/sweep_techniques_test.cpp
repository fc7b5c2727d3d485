// Sweep techniques: the even pace of their hits, the double hits of the orbiters, the bombs that
// strike the area cell by cell, the screen's colour on the way in and out, a step that waits far
// longer than 255 ticks for the kills, a view with no open floor for the blasts, the two
// numbers that only reach this handler by their record, and the particle pool.
#include "techniques/sweep_techniques.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "tests/techniques/battle_technique_fixture.h"
#include "world/map_view.h"

namespace {

using technique_test::BattleTechniqueTest;
using technique_test::kActorX;
using technique_test::kActorY;

class SweepTest : public BattleTechniqueTest {
 protected:
  // A monster `dx`, `dy` squares from the member.
  static int32_t FoeAt(int32_t dx, int32_t dy) { return Foe(kActorX + 4 * dx, kActorY + 4 * dy); }
  // Runs the technique to its end; for every monster, the frames of step 1 on which it lost HP.
  std::map<int32_t, std::vector<int32_t>> HitFrames(int32_t id, const std::vector<int32_t>& foes) {
    Battle(id, 2, 4);
    std::map<int32_t, std::vector<int32_t>> at;
    if (!Start(id)) return at;
    std::map<int32_t, int32_t> hp;
    for (int32_t m : foes) hp[m] = Hp(m);
    for (int32_t n = 0; n < 400 && GetTechniquePhase() == kTechniqueRunning; ++n) {
      Tick();
      for (int32_t m : foes) {
        if (Hp(m) == hp[m]) continue;
        hp[m] = Hp(m);
        // The frame the tick ran with; the tick has counted it on already.
        at[m].push_back(static_cast<int32_t>(TechniqueState.step_frames) - 1);
      }
    }
    return at;
  }
};

TEST_F(SweepTest, OneTargetIsStruckOnTheSixtyFourthTickOfThePace) {
  const int32_t a = FoeAt(1, 0);
  const auto at = HitFrames(82, {a});
  // From frame 49 the accumulator gains 1 a tick and reaches the pace of 64 at frame 112.
  EXPECT_EQ(at.at(a), std::vector<int32_t>{112});
  EXPECT_EQ(GetTechniquePhase(), kTechniqueDone);
}

TEST_F(SweepTest, EightTargetsAreStruckOneEveryEightTicks) {
  std::vector<int32_t> foes;
  for (int32_t k = 0; k < 8; ++k) foes.push_back(FoeAt(k < 4 ? k - 4 : k - 3, -2));
  const auto at = HitFrames(82, foes);
  // The accumulator gains 8 a tick: the pace of 64 comes every 8 ticks from frame 56 on, in
  // the order of the hit list.
  for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(at.at(foes[static_cast<size_t>(k)]), std::vector<int32_t>{56 + 8 * k}) << k;
}

TEST_F(SweepTest, TheOrbitersStrikeEachTargetTwiceInARow) {
  const int32_t a = FoeAt(1, 0), b = FoeAt(2, 0);
  const auto at = HitFrames(80, {a, b});
  // Two targets gain 2 a tick toward a pace of 24 from frame 33: hits at 44, 56, 68 and 80.
  EXPECT_EQ(at.at(a), (std::vector<int32_t>{44, 56}));
  EXPECT_EQ(at.at(b), (std::vector<int32_t>{68, 80}));
}

TEST_F(SweepTest, TheBombsStrikeTheAreaCellByCellInRowOrder) {
  const int32_t a = FoeAt(1, 0);   // row 3 of the grid
  const int32_t c = FoeAt(-1, -1); // row 2
  const int32_t g = FoeAt(3, 3);   // row 6
  const auto at = HitFrames(81, {a, c, g});
  EXPECT_EQ(at.at(c), std::vector<int32_t>{91});
  EXPECT_EQ(at.at(a), std::vector<int32_t>{92});
  EXPECT_EQ(at.at(g), std::vector<int32_t>{93});
}

TEST_F(SweepTest, TheScreenTakesTheColourAndGivesItBack) {
  struct Case {
    int32_t id;
    int32_t in[3];   // at frame 5 of step 1
    int32_t out[3];  // at frame 5 of step 2
  };
  const Case cases[] = {
      {63, {90, 90, 105}, {78, 78, 111}},  // 100 - 2F, 100 - 2F, 100 + F; 68 + 2F, ..., 116 - F
      {80, {90, 105, 90}, {78, 111, 78}},
      {81, {105, 90, 90}, {111, 78, 78}},
      {85, {105, 90, 105}, {111, 78, 111}},
      {84, {105, 90, 105}, {115, 70, 115}},  // 84 keeps the colour of frame 15 to the end
  };
  for (const Case& c : cases) {
    Battle(c.id, 2, 4);
    PartyMember[0].stats.mp = 40;
    ASSERT_TRUE(Start(c.id));
    int32_t r = 0, g = 0, b = 0;
    for (int32_t n = 0; n < 400 && GetTechniquePhase() == kTechniqueRunning; ++n) {
      Tick();
      if (TechniqueState.step_frames != 6) continue;
      GetScreenTintPercent(&r, &g, &b);
      const int32_t* want = TechniqueState.step == 1 ? c.in : TechniqueState.step == 2 ? c.out : nullptr;
      if (!want) continue;
      EXPECT_EQ(r, want[0]) << c.id << " step " << TechniqueState.step;
      EXPECT_EQ(g, want[1]) << c.id << " step " << TechniqueState.step;
      EXPECT_EQ(b, want[2]) << c.id << " step " << TechniqueState.step;
    }
    ASSERT_EQ(GetTechniquePhase(), kTechniqueDone);
    GetScreenTintPercent(&r, &g, &b);
    EXPECT_EQ(r, 100);
    EXPECT_EQ(g, 100);
    EXPECT_EQ(b, 100);
    int32_t calls = 0;
    RunFinish(20, &calls);
  }
}

TEST_F(SweepTest, AStepThatWaitsFarLongerThan255TicksStillEndsAndDoesNotStartOver) {
  const int32_t a = FoeAt(1, 0);
  Battle(82, 2, 4);
  ASSERT_TRUE(Start(82));
  // A kill that goes on and on: the meteors' step cannot end while it runs.
  int32_t n = 0;
  for (; n < 600; ++n) {
    Tick();
    EffectFlags.kills_pending = 1;
    if (TechniqueState.step == 1 && TechniqueState.step_frames > 140) {
      // Long past the meteors' frames 9-119: none falls again, however long the wait.
      EXPECT_EQ(SweepParticles.size(), 80u);
      for (const SweepParticle& p : SweepParticles) ASSERT_EQ(p.used, 0u) << TechniqueState.step_frames;
    }
  }
  EXPECT_EQ(TechniqueState.step, 1);
  EXPECT_GT(TechniqueState.step_frames, 255u + 255u);
  EffectFlags.kills_pending = 0;
  EXPECT_LT(RunToDone(40), 40);
  EXPECT_EQ(GetTechniquePhase(), kTechniqueDone);
  EXPECT_EQ(Hp(a), 90);  // struck once
}

TEST_F(SweepTest, BlastsOnAViewWithoutOpenFloorAreLeftOut) {
  std::fill(CurrentTileMap.attrs.begin(), CurrentTileMap.attrs.end(), 1);
  Battle(84, 2, 4);
  ASSERT_TRUE(Start(84));
  int32_t most = 0;
  for (int32_t n = 0; n < 400 && GetTechniquePhase() == kTechniqueRunning; ++n) {
    Tick();
    most = std::max(most, LiveEffectInstances());
  }
  EXPECT_EQ(GetTechniquePhase(), kTechniqueDone);
  EXPECT_EQ(most, 0);
}

TEST_F(SweepTest, NumbersShapedForOtherHandlersEndOnceTheKillsAreOver) {
  for (int32_t id : {86, 88, 99}) {
    Battle(id, 2, 4);
    PartyMember[0].stats.mp = 40;
    ASSERT_TRUE(Start(id));
    // Step 0, then step 1 to frame 121, then the 17 frames of step 2.
    EXPECT_EQ(RunToDone(400), 1 + 1 + 122 + 17) << id;
    EXPECT_EQ(GetTechniquePhase(), kTechniqueDone) << id;
    EXPECT_EQ(GetWeatherKind(), 0) << id;  // 88's rain went with its scene
    int32_t calls = 0;
    RunFinish(20, &calls);
  }
}

TEST_F(SweepTest, TheRainOfTechnique88FallsWhileShownAndTheViewsOwnWeatherComesBack) {
  struct Case {
    int32_t before;  // the weather of the view when the technique starts
  };
  for (const Case c : {Case{0}, Case{2}}) {
    SCOPED_TRACE(c.before);
    StartWeather(c.before);
    Battle(88, 2, 4);
    PartyMember[0].stats.mp = 40;
    ASSERT_TRUE(Start(88));
    int32_t most = 0;
    for (int32_t n = 0; n < 400 && GetTechniquePhase() == kTechniqueRunning; ++n) {
      Tick();
      if (TechniqueState.step == 1 && TechniqueState.step_frames <= 80) {
        EXPECT_EQ(GetWeatherKind(), 1);
        most = std::max(most, static_cast<int32_t>(WeatherState.count));
      }
    }
    // Two streaks start a tick and each falls for 18 ticks: more than one tick's two are seen
    // together once the rain has run a while.
    EXPECT_GT(most, 2);
    EXPECT_EQ(GetWeatherKind(), c.before);
    int32_t calls = 0;
    RunFinish(20, &calls);
    StopWeather();
  }
}

TEST_F(SweepTest, TheParticlePoolSpawnsOnlyFreeParticlesAndMovesThem) {
  AllocSweepParticles(4);
  ASSERT_EQ(SweepParticles.size(), 4u);
  SpawnSweepParticle(2, 100, 200, 50, 1, 0);
  SpawnSweepParticle(2, 7, 7, 7, 1, 0);  // in use: left alone
  SpawnSweepParticle(9, 7, 7, 7, 1, 0);  // past the block: nothing
  SetSweepParticleVelocity(2, 1 | 4, 3, 99, -5);  // vx and vz only
  UpdateSweepParticles();
  UpdateSweepParticles();
  int32_t x = 0, y = 0, z = 0;
  ASSERT_TRUE(GetSweepParticlePos(2, &x, &y, &z));
  EXPECT_EQ(x, 106);
  EXPECT_EQ(y, 200);
  EXPECT_EQ(z, 40);
  EXPECT_TRUE(InstanceExists(227 + 2));
  EXPECT_FALSE(GetSweepParticlePos(9, &x, &y, &z));
  FreeSweepParticle(2);
  EXPECT_EQ(SweepParticles[2].used, 0u);
  EXPECT_FALSE(InstanceExists(227 + 2));
  FreeSweepParticles();
  EXPECT_TRUE(SweepParticles.empty());
}

}  // namespace
