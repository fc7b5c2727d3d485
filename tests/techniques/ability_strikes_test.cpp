// The ability strike scenes: the approach and the formation on the stage, the swing on the
// ellipse, each ability's own scene (its flying sprites' paths, the ticks its hits land on and
// what they deal), the walk back with its exact-match stop, the sound requests, and nothing
// left behind: no trail image past the effect sprites, the tint restored.
#include "techniques/ability_strikes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "dungeon/dungeon_state.h"
#include "magic/effect_runtime.h"
#include "techniques/ability_toolkit.h"
#include "techniques/technique_overlays.h"
#include "tests/techniques/ability_strike_fixture.h"
#include "world/map_composer.h"

namespace {

using ability_test::AbilityStageTest;
using Pos = std::pair<int32_t, int32_t>;

constexpr int32_t kTarget = kMonsterSpriteFirst;

class AbilityStrikeTest : public AbilityStageTest {
 protected:
  int32_t Sprite(int32_t m) const { return kTarget + m; }
};

TEST_F(AbilityStrikeTest, TheApproachDarkensAndPutsTheTargetsIntoTheFormation) {
  Start(95, {first_, second_, third_});
  ASSERT_TRUE(RunThrough(0, 0));
  // One step each way: the actor from its screen (320, 240), the first target from (384, 240).
  EXPECT_EQ(Where(0), (Pos{344, 240}));
  EXPECT_EQ(Where(Sprite(first_)), (Pos{360, 240}));
  EXPECT_EQ(Anime(Sprite(first_)), 7);
  EXPECT_EQ(GetTechniquePrompt(), 1);
  // Trail 0 on the actor, trail i + 1 on target i, sixteen instances apart.
  EXPECT_EQ(AbilityTrail[0].first_instance, 228);
  EXPECT_EQ(AbilityTrail[1].first_instance, 244);
  EXPECT_EQ(AbilityTrail[3].first_instance, 276);
  EXPECT_EQ(SprAnime[0].Layer, 255);
  EXPECT_EQ(SprAnime[static_cast<size_t>(Sprite(second_))].Layer, 255);
  int32_t r = 0, g = 0, b = 0;
  // 100 - 6F: 58 at F 7, then held.
  ASSERT_TRUE(RunThrough(0, 7));
  GetScreenTintPercent(&r, &g, &b);
  EXPECT_EQ(r, 58);
  ASSERT_TRUE(RunThrough(0, 12));
  GetScreenTintPercent(&r, &g, &b);
  EXPECT_EQ(r, 58);
  // F 32: 33 steps taken.
  ASSERT_TRUE(RunThrough(0, 32));
  EXPECT_EQ(Where(0), (Pos{320 + 24 * 33, 240}));
  ASSERT_TRUE(RunThrough(0, 33));
  EXPECT_EQ(TechniqueState.work[0], 8);
  EXPECT_EQ(TechniqueState.work[1], 272);
  EXPECT_EQ(TechniqueState.requested_step, 1);
  // The square right of the aim (704, 272), the one below right (704, 336); the third,
  // outside the grid, stands on its screen place (576, 240).
  EXPECT_EQ((Pos{AbilityTargetStage[0].x, AbilityTargetStage[0].y}), (Pos{704, 272}));
  EXPECT_EQ((Pos{AbilityTargetStage[1].x, AbilityTargetStage[1].y}), (Pos{704, 336}));
  EXPECT_EQ((Pos{AbilityTargetStage[2].x, AbilityTargetStage[2].y}), (Pos{576, 240}));
}

TEST_F(AbilityStrikeTest, TheSwingGoesRoundTheEllipseAndSettlesTheRowsAcrossIt) {
  Start(95, {first_, second_, third_});
  // Angle 192: the offset (0, -192), pointing up (code 4, animation 5); the targets at a + 128
  // = 64: (0, 192), pointing down (code 0, animation 1).
  ASSERT_TRUE(RunThrough(1, 0));
  EXPECT_EQ(Where(0), (Pos{8, 80}));
  EXPECT_EQ(Anime(0), 5);
  EXPECT_EQ(Where(Sprite(first_)), (Pos{704, 464}));
  EXPECT_EQ(Anime(Sprite(first_)), 1);
  // F 10, angle 222: cos 2750, sin -3034 of 4096: (381, -142), up and right (code 5,
  // animation 6); the targets at 94: (-381, 142), down and left (code 1, animation 2).
  ASSERT_TRUE(RunThrough(1, 10));
  EXPECT_EQ(Where(0), (Pos{389, 130}));
  EXPECT_EQ(Anime(0), 6);
  EXPECT_EQ(Where(Sprite(first_)), (Pos{323, 414}));
  EXPECT_EQ(Anime(Sprite(first_)), 2);
  // From F 30 the angle stays 24: (472, 106); F 38 adds the offset of 152, (-472, -106), to
  // every row.
  ASSERT_TRUE(RunThrough(1, 38));
  EXPECT_EQ(Where(0), (Pos{480, 378}));
  EXPECT_EQ((Pos{AbilityTargetStage[0].x, AbilityTargetStage[0].y}), (Pos{232, 166}));
  EXPECT_EQ((Pos{AbilityTargetStage[1].x, AbilityTargetStage[1].y}), (Pos{232, 230}));
  EXPECT_EQ((Pos{AbilityTargetStage[2].x, AbilityTargetStage[2].y}), (Pos{104, 134}));
  EXPECT_EQ(TechniqueState.requested_step, 2);
  // The settle: from F 12 the layers 252 and every trail gone.
  ASSERT_TRUE(RunThrough(2, 11));
  EXPECT_EQ(AbilityTrail[0].active, 1u);
  ASSERT_TRUE(RunThrough(2, 12));
  for (const AbilityTrailRecord& t : AbilityTrail) EXPECT_EQ(t.active, 0u);
  EXPECT_EQ(SprAnime[0].Layer, 252);
  EXPECT_EQ(SprAnime[static_cast<size_t>(Sprite(first_))].Layer, 252);
  EXPECT_EQ(TechniqueState.requested_step, 3);
}

TEST_F(AbilityStrikeTest, TheSoundRequestsAreTheStartSoundAndThenTheVoice) {
  // Ability 96's voice of member 0 is entry 1: "abl0001".
  WithSounds({"162", "abl0001"});
  Start(96, {first_});
  ASSERT_TRUE(RunThrough(0, 0));
  EXPECT_EQ(SoundsPlayed(), 0);  // the request is acted on at the next tick
  Tick();
  EXPECT_EQ(SoundsPlayed(), 1);
  ASSERT_TRUE(RunThrough(1, 38));
  EXPECT_EQ(SoundsPlayed(), 0);
  Tick();
  EXPECT_EQ(SoundsPlayed(), 1);
}

TEST_F(AbilityStrikeTest, TheCrossSlashHitsOnItsFourFramesWithItsSlashesOnTheirPaths) {
  WithSounds({"097"});
  Start(95, {first_});
  ASSERT_TRUE(RunThrough(2, 12));
  // Effect step 0, then step 1 waits for the strike's user-code tick, which makes the slashes.
  int32_t made = -1;
  for (int32_t n = 0; n < 40 && made < 0; ++n) {
    Tick();
    if (Exists(228) && Exists(229)) made = n;
  }
  ASSERT_GE(made, 0);
  EXPECT_EQ(Where(228), (Pos{480, 378}));  // slash A from the actor
  EXPECT_EQ(Where(229), (Pos{-64, 448}));  // slash B off the view
  EXPECT_EQ(AbilityTrail[0].first_instance, 247);
  EXPECT_EQ(AbilityTrail[1].first_instance, 267);
  SoundsPlayed();
  std::vector<int32_t> hit_frames, sound_frames;
  int32_t hp = Hp(first_);
  int32_t f = 0;
  for (; f < 60 && TechniqueState.step == 3; ++f) {
    Tick();
    if (Hp(first_) != hp) {
      hit_frames.push_back(f);
      EXPECT_EQ(hp - Hp(first_), kD * 15 / 50) << f;  // 15 x 15 / 50 = 4
      hp = Hp(first_);
    }
    if (SoundsPlayed()) sound_frames.push_back(f);
    // Slash A: (-48, -32) a tick for f 0-14; slash B: put at (-64, 448) at f 10, then (48, -48)
    // a tick for f 10-17; slash A put at (128, -64) at f 17, 48 down a tick for f 16-31.
    if (f == 5) {
      EXPECT_EQ(Where(228), (Pos{480 - 48 * 6, 378 - 32 * 6}));
    }
    if (f == 17) {
      EXPECT_EQ(Where(229), (Pos{-64 + 48 * 8, 448 - 48 * 8}));
      EXPECT_EQ(Where(228), (Pos{128, -16}));
    }
    if (f == 29) {
      EXPECT_EQ(Where(229), (Pos{-16, 144}));
    }
    if (f == 30) {
      EXPECT_EQ(AbilityBackdrop.mode, 0);
    }
    if (f == 31) {
      EXPECT_EQ(AbilityBackdrop.mode, 1);
    }
    if (TechniqueState.step_request) break;
  }
  EXPECT_EQ(TechniqueState.requested_step, 4);
  EXPECT_EQ(hit_frames, (std::vector<int32_t>{10, 14, 19, 31}));
  EXPECT_EQ(sound_frames, (std::vector<int32_t>{10, 19}));  // "097"; "096" has no file here
  EXPECT_EQ(f, 41);                                         // step 4 asked for at f 41
}

TEST_F(AbilityStrikeTest, TheTripleShotFliesThreeRedShotsAndHitsEveryTargetAtF28) {
  Start(96, {first_, second_, third_});
  ASSERT_TRUE(RunThrough(2, 12));
  std::vector<int32_t> hp_before = {Hp(first_), Hp(second_), Hp(third_)};
  const int32_t d = CalcAttackDamage(0, 0, first_, 1);
  for (int32_t n = 0; n < 20; ++n) ASSERT_EQ(CalcAttackDamage(0, 0, first_, 1), d);
  // From the scene start (480, 378): shot 1 at F 16 at (-48, -32) of it, shots 2 and 3 at
  // F 18 at (-48, -80) and (-48, 16); each (-24, -16) a tick.
  ASSERT_TRUE(RunThrough(3, 16));
  EXPECT_EQ(Where(347), (Pos{432, 346}));
  EXPECT_FALSE(Exists(348));
  ASSERT_TRUE(RunThrough(3, 18));
  EXPECT_EQ(Where(347), (Pos{384, 314}));
  EXPECT_EQ(Where(348), (Pos{432, 298}));
  EXPECT_EQ(Where(349), (Pos{432, 394}));
  // Red trails: image 0 at 128 x 16 / 15 on red, 32 x 16 / 15 on the others.
  for (int32_t first : {228, 247, 267}) {
    const SprAnimeRecord& a = SprAnime[static_cast<size_t>(first)];
    EXPECT_EQ((std::array<int32_t, 3>{a.Red, a.Green, a.Blue}),
              (std::array<int32_t, 3>{136, 34, 34}))
        << first;
  }
  ASSERT_TRUE(RunThrough(3, 27));
  EXPECT_EQ(Hp(first_), hp_before[0]);
  ASSERT_TRUE(RunThrough(3, 28));
  EXPECT_EQ(AbilityBackdrop.mode, 1);
  EXPECT_EQ(hp_before[0] - Hp(first_), d * 15 / 10);
  EXPECT_EQ(hp_before[1] - Hp(second_), d * 15 / 10);
  EXPECT_EQ(hp_before[2] - Hp(third_), d * 15 / 10);
  ASSERT_TRUE(RunThrough(3, 50));
  EXPECT_EQ(TechniqueState.requested_step, 4);
}

TEST_F(AbilityStrikeTest, TheBarrageFiresTwelveBoltsThenOneAtEveryTargetAndOnlyBoxHitsDeal) {
  Start(97, {first_, second_, third_}, "barrage.msa");
  ASSERT_TRUE(RunThrough(2, 12));
  bool saw_volley = false;
  int32_t highest = 0;
  int32_t firings = 0;  // ticks of the scene's firing step on which the strike shows its code
  int32_t backdrop_at = -1, end_at = -1;
  while (TechniqueState.step == 3 || TechniqueState.step == 2) {
    const bool firing_step =
        TechniqueState.step == 3 && !TechniqueState.step_request &&
        (TechniqueEffectStep.requested == 1 ||
         (TechniqueEffectStep.step == 1 && TechniqueEffectStep.requested == -1));
    if (firing_step && SPR_GetSpriteAnimeUserCode(0) != 0) ++firings;
    const int32_t f = TechniqueEffectStep.frame;  // the frame this tick runs
    const int32_t mode_before = AbilityBackdrop.mode;
    Tick();
    if (TechniqueState.step == 3 && firing_step) {
      // The backdrop comes up at f 77 and the scene asks for step 4 at f 93.
      if (AbilityBackdrop.mode != mode_before) backdrop_at = f;
      if (TechniqueState.step_request && end_at < 0) end_at = f;
    }
    for (int32_t i = kAbilityEffectFirst; i <= kAbilityEffectLast + 64; ++i)
      if (Exists(i) && i > highest) highest = i;
    if (!saw_volley && AbilityTrail[13].active) {
      saw_volley = true;
      // The thirteenth firing: trails 13-15 from 284 + 8i of length 8, one per target.
      for (int32_t i = 0; i < 3; ++i) {
        const AbilityTrailRecord& t = AbilityTrail[static_cast<size_t>(13 + i)];
        EXPECT_EQ(t.active, 1u);
        EXPECT_EQ(t.first_instance, 284 + 8 * i);
        EXPECT_EQ(t.length, 8);
        EXPECT_EQ(AbilityBolts[static_cast<size_t>(12 + i)].target, i);
      }
    }
    if (GetTechniquePhase() != kTechniqueRunning) break;
  }
  EXPECT_TRUE(saw_volley);
  EXPECT_EQ(backdrop_at, 77);
  EXPECT_EQ(end_at, 93);
  EXPECT_LT(highest, kMapAnimSpriteFirst);
  // Twelve single bolts, three at once at the thirteenth firing, one a firing after it; a
  // bolt past the fifteenth (its trail would be the seventeenth) flies without one.
  ASSERT_GE(firings, 13);
  int32_t fired = 0;
  for (const AbilityBolt& b : AbilityBolts) fired += b.instance >= 0;
  EXPECT_EQ(fired, 15 + (firings - 13));
  if (firings > 13) {
    EXPECT_EQ(AbilityBolts[15].trail, -1);
  }
  EXPECT_EQ(AbilityBolts[3].trail, 4);
  // From (456, 362), 24 pixels a tick on the heading (its steps cut toward zero), into the
  // box (x - 32, x + 32) x (y - 48, y + 16) round each row: the rows (232, 166) and (232, 230)
  // are met on every heading the draw gives (157 and 149, +-2); the row (104, 134) only on
  // 150-152 of its 148-152: a bolt on 148 or 149 leaves the view to the left and deals
  // nothing. Each hit deals (15 / 10) x 15 / 10 = 1.
  std::array<int32_t, 3> hits{};
  int32_t misses = 0;
  for (const AbilityBolt& b : AbilityBolts) {
    if (b.instance < 0) continue;
    const bool meets = b.target != 2 || b.heading >= 150;
    EXPECT_EQ(b.hit, meets ? 1 : 0)
        << "heading " << int32_t{b.heading} << " target " << int32_t{b.target};
    hits[b.target] += b.hit;
    misses += !meets;
  }
  EXPECT_GT(hits[0], 0);
  EXPECT_GT(misses, 0);  // the fixed draws do send a bolt past its box
  EXPECT_EQ(5000 - Hp(first_), hits[0] * 1);
  EXPECT_EQ(5000 - Hp(second_), hits[1] * 1);
  EXPECT_EQ(5000 - Hp(third_), hits[2] * 1);
}

TEST_F(AbilityStrikeTest, TheWavesSwayOnTheirPhaseAndHitEveryTargetAtF56) {
  Start(98, {first_, second_});
  ASSERT_TRUE(RunThrough(2, 12));
  // The start point (480, 378); the waves from (456, 362), each tick (-19, -8) on heading 152.
  int32_t started = -1;
  for (int32_t n = 0; n < 20 && started < 0; ++n) {
    Tick();
    if (AbilityWaves[0].active) started = n;
  }
  ASSERT_GE(started, 0);
  EXPECT_EQ(Where(228), (Pos{456, 362}));
  EXPECT_EQ(AbilityTrail[1].first_instance, 231);
  const SprAnimeRecord& glow = SprAnime[231];
  EXPECT_EQ((std::array<int32_t, 3>{glow.Red, glow.Green, glow.Blue}),
            (std::array<int32_t, 3>{34, 136, 34}));
  const uint8_t p =
      static_cast<uint8_t>((TechniqueEffectStep.frame) * 32);  // the phase of the next tick
  Tick();
  EXPECT_EQ(Where(228), (Pos{456 - 19, 362 - 8}));
  EXPECT_EQ(Where(229), (Pos{456, 362}));
  EXPECT_EQ(Where(230), (Pos{456, 362}));
  Tick();
  // Wave 1 sways by sin(p) x 24 / 4096 and wave 2 by sin(p + 128) x 24 / 4096: with p a
  // multiple of 32, those are 0, 16, 24, 16, 0, -16, -24, -16 by p / 32.
  constexpr std::array<int32_t, 8> kSway = {0, 16, 24, 16, 0, -16, -24, -16};
  const int32_t sway = kSway[static_cast<size_t>(static_cast<uint8_t>(p + 32) / 32)];
  EXPECT_EQ(Where(229), (Pos{456 - 19, 362 - 8 + sway}));
  EXPECT_EQ(Where(230), (Pos{456 - 19, 362 - 8 - sway}));
  ASSERT_TRUE(RunThrough(3, 12));
  int32_t f_seen = -1;
  while (TechniqueState.step == 3 && f_seen < 0) {
    const int32_t f = TechniqueEffectStep.frame;  // the frame the next tick runs
    Tick();
    if (Hp(first_) != 5000) f_seen = f;
  }
  EXPECT_EQ(f_seen, 56);
  EXPECT_EQ(5000 - Hp(first_), kD * 15 / 10);
  EXPECT_EQ(5000 - Hp(second_), kD * 15 / 10);
  EXPECT_EQ(AbilityBackdrop.mode, 1);
}

TEST_F(AbilityStrikeTest, TheVolleyLoopsForTenBoltsAtTheFirstTarget) {
  Start(105, {first_, second_});
  EXPECT_LT(RunToEnd(2000), 2000);
  int32_t fired = 0, hit = 0;
  for (const AbilityBolt& b : AbilityBolts) {
    fired += b.instance >= 0;
    hit += b.hit;
    if (b.instance >= 0) {
      EXPECT_EQ(b.target, 0);
    }
  }
  // Ten bolts on instances 228-232 in turn, each hit 15 x 30 / 100 = 4 on the first target.
  EXPECT_EQ(fired, 10);
  EXPECT_EQ(AbilityBolts[7].instance, 230);
  EXPECT_EQ(hit, 10);
  EXPECT_EQ(5000 - Hp(first_), 10 * 4);
  EXPECT_EQ(Hp(second_), 5000);
}

TEST_F(AbilityStrikeTest, ThePiercingBoltDealsDoubleToAMonsterOfKindSeven) {
  for (const int32_t kind : {0, 7}) {
    SCOPED_TRACE(kind);
    MonsterRecord[0].family = static_cast<uint8_t>(kind);
    MonsterUnit[static_cast<size_t>(first_)].stats.hp = 5000;
    Start(110, {first_}, "strike.msa");
    EXPECT_LT(RunToEnd(2000), 2000);
    // One user-code tick: one bolt, D or 2D.
    EXPECT_EQ(AbilityBolts[0].hit, 1);
    EXPECT_EQ(AbilityBolts[1].instance, -1);
    EXPECT_EQ(5000 - Hp(first_), kind == 7 ? 2 * kD : kD);
    AbortTechnique();
  }
}

TEST_F(AbilityStrikeTest, TheRisingLeapEndsOnceItsRedGlowAndLandingPoseHavePlayedOut) {
  Start(94, {first_});
  ASSERT_TRUE(RunThrough(2, 12));
  Tick();  // effect step 0: pose 1, trail 0 on 228
  EXPECT_EQ(TechniqueState.pose, 1);
  EXPECT_EQ(AbilityTrail[0].first_instance, 228);
  // f 0-12: (-24, -16) a tick from (480, 378), 13 steps.
  for (int32_t f = 0; f <= 12; ++f) Tick();
  EXPECT_EQ(TechniqueState.work[0], 480 - 24 * 13);
  EXPECT_EQ(TechniqueState.work[1], 378 - 16 * 13);
  EXPECT_EQ(TechniqueState.pose, 0);
  // The new trail 0 in red with animation 0.
  EXPECT_EQ(AbilityTrail[0].anime, 0);
  EXPECT_EQ(SprAnime[228].Red, 136);
  // The landing pose (3 + 1 + 30 ticks and its end) outlasts the glow's 16 ticks: the scene
  // asks for step 4 on the tick the pose has ended.
  int32_t f = 13;
  for (; f < 200 && TechniqueState.step == 3; ++f) {
    Tick();
    if (TechniqueState.step_request) break;
  }
  // The pose: 3 + 1 + 30 ticks from its start at f 12, its end reported on its 34th update.
  EXPECT_GE(f, 12 + 34);
  EXPECT_LE(f, 12 + 36);
  EXPECT_EQ(TechniqueState.requested_step, 4);
  EXPECT_EQ(Hp(first_), 5000);  // the leap deals nothing
}

TEST_F(AbilityStrikeTest, TheWalkBackStopsOnlyOnAnExactMatchAndTheFadeRestoresTheTint) {
  // A fourth target two cells off the grid's column: screen x 400, no multiple of 32 from 0.
  const int32_t odd = PutMonster(technique_test::kActorX + 5, technique_test::kActorY - 8);
  ASSERT_GE(odd, 0);
  Start(96, {first_, odd});
  ASSERT_TRUE(RunThrough(5, 15));
  // F 16: the actor put at x 640, the targets at x 0, each then one 32-pixel step.
  ASSERT_TRUE(RunThrough(5, 16));
  EXPECT_EQ(Where(0), (Pos{608, 240}));
  EXPECT_EQ(Where(Sprite(first_)), (Pos{32, 240}));
  EXPECT_EQ(Where(Sprite(odd)), (Pos{32, 112}));
  // The actor reaches 320 at F 25, the first target 384 at F 27; the odd one passes 400.
  ASSERT_TRUE(RunThrough(5, 30));
  EXPECT_EQ(Where(0), (Pos{320, 240}));
  EXPECT_EQ(Where(Sprite(first_)), (Pos{384, 240}));
  EXPECT_EQ(Where(Sprite(odd)).first, 32 * 15);
  ASSERT_TRUE(RunThrough(5, 64));
  EXPECT_EQ(TechniqueState.requested_step, 6);
  EXPECT_EQ(PartyMember[0].action, 22);
  // The map tint 8F: black at F 0, full at F 16, which ends the ability.
  ASSERT_TRUE(RunThrough(6, 0));
  uint8_t r = 1, g = 1, b = 1;
  GetMapTint(&r, &g, &b);
  EXPECT_EQ(r, 0);
  EXPECT_LT(RunToEnd(20), 20);
  GetMapTint(&r, &g, &b);
  EXPECT_EQ(r, 128);
  int32_t tr = 0, tg = 0, tb = 0;
  GetScreenTintPercent(&tr, &tg, &tb);
  EXPECT_EQ((std::array<int32_t, 3>{tr, tg, tb}), (std::array<int32_t, 3>{100, 100, 100}));
  EXPECT_EQ(GetTechniquePrompt(), 0);
  EXPECT_EQ(TechniqueState.step, 6);
  EXPECT_EQ(TechniqueState.step_frames, 16u);  // the tick of F 16 ended it
}

TEST_F(AbilityStrikeTest, NineTargetsGetTrailsOnlyOnTheEffectSprites) {
  // The full 3x3 grid: trail i + 1 from 228 + 16 (i + 1); the seventh would reach 355 and is
  // cut to 15 images, the eighth and ninth would start past 354 and are not made.
  // The aim one square right of the actor (a camera shift of 4 cells).
  FreeMonsters();
  InitMonsters();
  std::vector<int32_t> targets;
  for (int32_t dy = -1; dy <= 1; ++dy)
    for (int32_t dx = -1; dx <= 1; ++dx) {
      const int32_t m =
          PutMonster(technique_test::kActorX + 4 + 4 * dx, technique_test::kActorY + 4 * dy);
      ASSERT_GE(m, 0);
      targets.push_back(m);
    }
  ASSERT_EQ(targets.size(), 9u);
  // A map-animation sprite that must come through untouched.
  SPR_SetSpriteAnime2(kMapAnimSpriteFirst, 50, 60, 0, 0, 4);
  Start(97, targets);
  TechniqueState.shift_x = 4;
  ASSERT_TRUE(RunThrough(0, 0));
  EXPECT_EQ(AbilityTrail[7].length, 15);
  EXPECT_EQ(AbilityTrail[8].active, 0u);
  EXPECT_EQ(AbilityTrail[9].active, 0u);
  ASSERT_TRUE(RunThrough(1, 38));
  // Every target in its grid square, then across the ellipse: (640 + 64dx - 472, 272 + 64dy - 106).
  for (int32_t i = 0; i < 9; ++i) {
    const MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(targets[static_cast<size_t>(i)])];
    const int32_t dx = (u.x - (technique_test::kActorX + 4)) / 4,
                  dy = (u.y - technique_test::kActorY) / 4;
    EXPECT_EQ((Pos{AbilityTargetStage[static_cast<size_t>(i)].x,
                   AbilityTargetStage[static_cast<size_t>(i)].y}),
              (Pos{168 + 64 * dx, 166 + 64 * dy}))
        << i;
  }
  EXPECT_LT(RunToEnd(2000), 2000);
  EXPECT_EQ(Where(kMapAnimSpriteFirst), (Pos{50, 60}));
  EXPECT_EQ(Anime(kMapAnimSpriteFirst), 4);
  EXPECT_EQ(SprAnime[kMapAnimSpriteFirst].Visible, 1u);
}

}  // namespace

namespace {

TEST_F(AbilityStrikeTest, OnTheGiantsFloorTheBossStandsAtItsStagePlaceAndEveryScenePlaysOut) {
  MonsterTypeSlot[0].type_id = kGiantMonsterType;
  ASSERT_EQ(first_, 0);  // the boss is instance 107
  for (const int32_t id : {94, 95, 96, 97, 98, 105, 110}) {
    SCOPED_TRACE(id);
    MonsterUnit[0].stats.hp = 5000;
    Start(id, {first_, second_}, id == 97 ? "barrage.msa" : "strike.msa");
    ASSERT_TRUE(RunThrough(0, 0));
    // No darkening, no target trails, the boss's row at (160, 272) and the boss left in place.
    int32_t r = 0, g = 0, b = 0;
    GetScreenTintPercent(&r, &g, &b);
    EXPECT_EQ(r, 100);
    EXPECT_EQ(AbilityTrail[1].active, 0u);
    EXPECT_EQ((Pos{AbilityTargetStage[0].x, AbilityTargetStage[0].y}), (Pos{160, 272}));
    ASSERT_TRUE(RunThrough(2, 12));
    EXPECT_EQ((Pos{AbilityTargetStage[1].x, AbilityTargetStage[1].y}), (Pos{160, 272}));
    ASSERT_TRUE(RunThrough(3, 0));
    // The scenes keep the boss at its fixed place above the view, 480 high.
    EXPECT_EQ(Where(kTarget), (Pos{152, -48}));
    EXPECT_EQ(SprAnime[kTarget].Z, -480);
    EXPECT_LT(RunToEnd(2000), 2000);
    EXPECT_EQ(GetTechniquePhase(), kTechniqueDone);
    if (id == 94)
      EXPECT_EQ(Hp(first_), 5000);
    else
      EXPECT_LT(Hp(first_), 5000);
    GetScreenTintPercent(&r, &g, &b);
    EXPECT_EQ((std::array<int32_t, 3>{r, g, b}), (std::array<int32_t, 3>{100, 100, 100}));
    for (int32_t i = kAbilityEffectFirst; i <= kAbilityEffectLast; ++i)
      EXPECT_FALSE(Exists(i)) << i;
    AbortTechnique();
  }
  MonsterTypeSlot[0].type_id = 1;
}

}  // namespace

namespace {

TEST_F(AbilityStrikeTest, AVolleyWhoseTenthBoltMissesStillLetsTheFallenGo) {
  // The first target in the grid's middle square: its row (168, 166) is met on heading 152
  // but not on 151, so a draw of 0 sends a bolt past it. The first hit (4) fells it; the kill
  // waits for the tenth bolt, and a tenth bolt that misses must let it go all the same.
  int32_t tenth_missed = 0;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    MonsterUnit[static_cast<size_t>(first_)].stats.hp = 4;
    MonsterUnit[static_cast<size_t>(first_)].active = 1;
    Start(105, {first_});
    TechniqueState.shift_x = 4;
    GameSrand(seed);
    EXPECT_LT(RunToEnd(1500), 1500);
    EXPECT_EQ(GetTechniquePhase(), kTechniqueDone);
    EXPECT_EQ(Hp(first_), 0);
    tenth_missed += AbilityBolts[9].instance >= 0 && !AbilityBolts[9].hit;
    AbortTechnique();
  }
  EXPECT_GT(tenth_missed, 0);
}

}  // namespace
