// The techniques without a target choice (dark flash, field and party techniques) and those aimed
// at chosen monsters, each number run tick by tick from one set-up to its end: one member (and a
// second beside it), two monsters inside the chosen area and one outside it, a fixed seed. Every
// run must end within its bound, work on exactly the units its shape covers, apply its row, and
// leave no effect sprite or looping sound behind; the success rolls are drawn again here from the
// same seed. Then the sequences of their own: the healing rain, the screen-centre animation, the
// screen fades, the steal, the banishment and a technique whose animations are missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "combat/damage_popups.h"
#include "combat/hit_sequencer.h"
#include "dungeon/automap.h"
#include "engine/sound_channels.h"
#include "engine/sprite_anime_file.h"
#include "techniques/field_techniques.h"
#include "techniques/targeted_techniques.h"
#include "tests/techniques/technique_fixture.h"
#include "world/message_window.h"

namespace {

using technique_test::kActorX;
using technique_test::kActorY;
using technique_test::TechniqueTest;

// The ids that have animation files in this set-up.
constexpr int32_t kAnimatedIds[] = {10, 21, 22, 27, 28, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 61, 64,
                                    65, 66, 71, 72, 73, 74, 75, 76, 77, 78, 79, 86, 88, 89, 90};
constexpr uint16_t kSharedTicks = 10;
constexpr uint16_t kHitCode = 0x1000;  // one hit of type 1 at once
constexpr int32_t kMonsterHp = 100;

// One pattern: the 16 x 16 left half of "tecpic.bmp", hot spot in its middle.
MsafFile OneCellFile() {
  MsafCell c;
  c.hot_x = c.hot_y = 8;
  c.width = c.height = 16;
  return MsafFile{{"tecpic.bmp"}, {{c}}, {}};
}

// The shared animations 0 and 1, ten ticks each. They end on a shown cell rather than an end
// command, so that one held on its last frame reports its end.
std::vector<uint8_t> SharedAnimation() {
  MsafFile f = OneCellFile();
  f.animations = {{MsafShow(0, kSharedTicks)}, {MsafShow(0, kSharedTicks)}};
  return BuildMsaf(f);
}

// The user's animation: 34 ticks with a hit mark on its fourteenth, longer than the shared one.
std::vector<uint8_t> ActorAnimation() {
  MsafFile f = OneCellFile();
  f.animations = {{MsafShow(0, 13), MsafShow(0, 1, 0, 0, kHitCode), MsafShow(0, 20)}};
  return BuildMsaf(f);
}

class TechniqueTableTest : public TechniqueTest {
 protected:
  void SetUp() override {
    TechniqueTest::SetUp();
    ResetEffectPopups();
    SetEffectKillEnabled(0);
    // Units are reused: a new monster must not find its predecessor's conditions.
    for (MonsterUnitRecord& u : MonsterUnit) u.conditions = {};
  }
  std::vector<PacMemberSource> ExtraMembers() override {
    std::vector<PacMemberSource> m;
    for (int32_t id : kAnimatedIds) {
      char name[32];
      std::snprintf(name, sizeof name, "tec%03d90.msa", id);
      m.push_back({name, SharedAnimation(), false});
      std::snprintf(name, sizeof name, "tec%03d00.msa", id);
      m.push_back({name, ActorAnimation(), false});
    }
    return m;
  }

  // A record with both animations; aimed at monsters it has range 0 and area 1 (the 3 x 3
  // squares round the user).
  TechniqueDataRecord& Animated(int32_t id, uint8_t type, uint8_t flash) {
    TechniqueDataRecord& t = Tech(id, type, 3);
    t.shared_anime = 1;
    t.actor_anime = 1;
    t.effect_param = flash;
    if (type == 2) t.view_shift = 1;
    return t;
  }

  // Two monsters inside the area (right of the user, and down-left), one three squares off.
  void PlaceMonsters(uint8_t kind) {
    inside_[0] = PutMonster(kActorX + 4, kActorY);
    inside_[1] = PutMonster(kActorX - 4, kActorY + 4);
    outside_ = PutMonster(kActorX + 12, kActorY);
    MonsterRecord[0].family = kind;
    MonsterRecord[0].theft_item = {5, 6};
  }

  // Starts the technique; one aimed at monsters is confirmed on its own square's area.
  void StartAndConfirm(int32_t id) {
    ASSERT_EQ(StartTechnique(0, id), 1);
    for (int32_t n = 0; n < 10 && GetTechniquePhase() == kTechniqueChooseSquare; ++n) {
      Mouse(320, 240, true);
      UpdateMapScroll();
      UpdateTechnique();
      Mouse(320, 240);
    }
    ASSERT_EQ(GetTechniquePhase(), kTechniqueRunning);
    // The user shows its own technique animation, as dungeon mode's member animation does.
    SPR_SetSpriteAnime(0, 320, 240, TechniqueActorSet(0), 0);
  }

  // One dungeon tick as far as techniques go: until done or the bound; the ticks taken.
  int32_t RunToDone(int32_t bound, const std::function<void(int32_t)>& each_tick = {}) {
    int32_t n = 0;
    while (n < bound && GetTechniquePhase() != kTechniqueDone) {
      UpdateMapScroll();
      UpdateTechnique();
      UpdateHitSequencer();
      UpdateDamagePopups();
      UpdateEffectKills();
      UpdateMessageWindows();
      SPR_UpdateSpriteAnime();
      ++n;
      if (each_tick) each_tick(n);
    }
    return n;
  }

  static bool AnyLoopingSound() {
    for (const platform::SoundBuffer& b : SoundChannels)
      if (GetBufferStatus(b) & platform::kBufferStatusLooping) return true;
    return false;
  }

  void ExpectCleanEnd() {
    EXPECT_EQ(GetTechniquePhase(), kTechniqueDone);
    EXPECT_EQ(LiveEffectInstances(), 0);
    EXPECT_FALSE(AnyLoopingSound());
    EXPECT_EQ(TechniqueColorFade[0].active, 0u);
    int32_t calls = 0;
    EXPECT_EQ(RunFinish(20, &calls), 1);
    EXPECT_EQ(GetTechniquePhase(), kTechniqueNone);
  }

  int32_t MonsterCondition(int32_t m, int32_t id) { return GetUnitCondition(1, m, id); }

  std::array<int32_t, 2> inside_{-1, -1};
  int32_t outside_ = -1;
};

// ---- No target choice -------------------------------------------------------------------------

struct UntargetedCase {
  int32_t id;
  uint8_t type;
  int32_t bound;  // ticks
  std::function<void()> expect;
};

TEST_F(TechniqueTableTest, EveryUntargetedTechniqueEndsAndAppliesItsRow) {
  const auto member_cond = [](int32_t member, int32_t id) { return GetUnitCondition(0, member, id); };
  const UntargetedCase cases[] = {
      {89, 6, 60, [&] { EXPECT_NE(member_cond(0, 32), 0); }},
      {28, 7, 30, [&] { EXPECT_NE(member_cond(0, 30), 0); }},
      {30, 7, 30, [&] { EXPECT_EQ(AutomapState.all_chests, 1); }},
      {31, 7, 30, [&] { EXPECT_EQ(AutomapState.all_monsters, 1); }},
      {32, 7, 30, [&] { EXPECT_EQ(AutomapState.whole_map, 1); }},
      {10, 4, 30, [&] { EXPECT_NE(member_cond(0, 9), 0); }},
      // Half the user's 50 HP with a spread of 49-52 percent: 24-26 for each on the roster.
      {61, 4, 30,
       [&] {
         for (int32_t m : {0, 1}) {
           EXPECT_GE(PartyMember[static_cast<size_t>(m)].stats.hp, 10 + 24) << m;
           EXPECT_LE(PartyMember[static_cast<size_t>(m)].stats.hp, 10 + 26) << m;
         }
       }},
      {64, 4, 30, [&] { EXPECT_NE(member_cond(0, 2), 0); EXPECT_NE(member_cond(1, 2), 0); }},
      {65, 4, 30, [&] { EXPECT_NE(member_cond(0, 3), 0); EXPECT_NE(member_cond(1, 3), 0); }},
      {66, 4, 30, [&] { EXPECT_NE(member_cond(0, 4), 0); EXPECT_NE(member_cond(1, 4), 0); }},
      {88, 4, 30, [&] { EXPECT_NE(member_cond(0, 31), 0); }},
      // 29-32 percent of each member's own 50 HP: 14-16.
      {86, 4, 200,
       [&] {
         for (int32_t m : {0, 1}) {
           EXPECT_GE(PartyMember[static_cast<size_t>(m)].stats.hp, 10 + 14) << m;
           EXPECT_LE(PartyMember[static_cast<size_t>(m)].stats.hp, 10 + 16) << m;
         }
       }},
  };
  for (const UntargetedCase& c : cases) {
    SCOPED_TRACE(c.id);
    for (int32_t m : {0, 1}) {
      PartyMember[static_cast<size_t>(m)].stats.hp = 10;
      PartyMember[static_cast<size_t>(m)].conditions = {};
      PartyMember[static_cast<size_t>(m)].stats.mp = 40;
    }
    AutomapState = AutomapStateRecord{};
    Animated(c.id, c.type, 2);
    StartAndConfirm(c.id);
    const int32_t ticks = RunToDone(c.bound);
    EXPECT_LT(ticks, c.bound);
    c.expect();
    ExpectCleanEnd();
    EXPECT_TRUE(InstanceExists(0)) << "the user's own sprite outlives the technique";
  }
}

TEST_F(TechniqueTableTest, TheDarkFlashReachesFortyPercentBeforeItsAnimationAndReturnsThroughNinetySix) {
  Animated(89, 6, 0);
  StartAndConfirm(89);
  std::vector<int32_t> tints;
  int32_t first_animation_tick = 0;
  RunToDone(80, [&](int32_t n) {
    int32_t r = 0, g = 0, b = 0;
    GetScreenTintPercent(&r, &g, &b);
    tints.push_back(r);
    if (!first_animation_tick && InstanceExists(kEffectSpriteFirst + 1)) first_animation_tick = n;
  });
  // Step 0: frames 0-15 on ticks 1-16 give 100, 96, ... 40; the animation starts on tick 17.
  ASSERT_GE(tints.size(), 40u);
  EXPECT_EQ(tints[0], 100);
  EXPECT_EQ(tints[1], 96);
  EXPECT_EQ(tints[15], 40);
  EXPECT_EQ(first_animation_tick, 17);
  // The way back: 36, 40, ... 96 over frames 0-15, then 100.
  const auto back = std::find(tints.begin() + 16, tints.end(), 36);
  ASSERT_NE(back, tints.end());
  EXPECT_EQ(*(back + 15), 96);
  EXPECT_EQ(*(back + 16), 100);
  EXPECT_EQ(tints.back(), 100);
  EXPECT_EQ(PartyMember[0].action, 22);
}

TEST_F(TechniqueTableTest, TheScreenCentreTechniqueShowsOneAnimationAndOthersOneAMember) {
  for (int32_t id : {88, 10}) {
    SCOPED_TRACE(id);
    PartyMember[0].stats.mp = 40;
    Animated(id, 4, 0);
    StartAndConfirm(id);
    RunToDone(1);  // the first tick starts the animations
    int32_t x = 0, y = 0, anime = 0;
    SPR_GetSpriteAnimePos(kEffectSpriteFirst + 1, &x, &y, &anime);
    if (id == 88) {
      EXPECT_EQ(x, 320);
      EXPECT_EQ(y, 240);
      EXPECT_FALSE(InstanceExists(kEffectSpriteFirst + 2));
    } else {
      EXPECT_TRUE(InstanceExists(kEffectSpriteFirst + 2));  // member 1 in field slot 1
    }
    EXPECT_NE(PartyMember[0].action, 22);  // left to the finish
    RunToDone(40);
    ExpectCleanEnd();
  }
}

TEST_F(TechniqueTableTest, TheHealingRainHealsTheWholeRosterOnceAtItsSeventiethTick) {
  Animated(86, 4, 0);
  // A third roster member who is not on the map.
  PartyMemberRecord& away = PartyMember[2];
  away.used = 1;
  away.stats.hp = 10;
  away.stats.max_hp_base = 100;
  away.field_slot = 3;
  PartyRoster[2] = {1, 2, -1};
  StartAndConfirm(86);
  int32_t healed_at = 0, weather_seen = 0;
  const int32_t ticks = RunToDone(300, [&](int32_t n) {
    if (!healed_at && away.stats.hp != 10) healed_at = n;
    if (GetWeatherKind() == 1) ++weather_seen;
  });
  // The counter is 1 on the tick after the start: t = 70 is the 71st tick.
  EXPECT_EQ(healed_at, 71);
  EXPECT_GE(ticks, 97);
  EXPECT_GT(weather_seen, 0);
  EXPECT_EQ(GetWeatherKind(), 0);
  // 29-32 percent of its own 100 HP.
  EXPECT_GE(away.stats.hp, 10 + 29);
  EXPECT_LE(away.stats.hp, 10 + 32);
  ExpectCleanEnd();
}

// ---- Aimed at monsters ------------------------------------------------------------------------

struct TargetedCase {
  int32_t id;
  uint8_t flash;
  uint8_t kind;  // of the floor's monsters
  // What a target shows when its roll succeeded; none: the targets are left as they were.
  std::function<bool(int32_t monster)> applied;
};

bool HasCondition(int32_t m, int32_t id) { return GetUnitCondition(1, m, id) != 0; }
bool Gone(int32_t m) { return !MonsterUnit[static_cast<size_t>(m)].active || MonsterUnit[static_cast<size_t>(m)].stats.hp == 0; }
bool Untouched(int32_t m) {
  const MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(m)];
  for (int32_t id : {2, 3, 4, 16, 200, 201, 202, 203, 204, 205, 206, 207})
    if (GetUnitCondition(1, m, id)) return false;
  return u.active && u.stats.hp == kMonsterHp && !u.allied;
}

// The success threshold of each targeted technique, as its table gives it; -1 for a technique
// outside the table (which succeeds by its flash colour instead).
int32_t ThresholdInTable(int32_t id) {
  for (int32_t fifty : {27, 33, 34, 35, 37, 40, 71, 72, 73, 74, 75, 76, 77, 79})
    if (id == fifty) return 50;
  if (id == 36) return 0;
  for (int32_t eighty : {38, 39, 78})
    if (id == eighty) return 80;
  return -1;
}

TEST(TargetedTechniqueThresholds, EachTechniqueHasTheThresholdOfItsRow) {
  for (int32_t id = -1; id < 130; ++id)
    EXPECT_EQ(TargetedTechniqueThreshold(id), ThresholdInTable(id)) << id;
  EXPECT_EQ(TargetedTechniqueThreshold(27), 50);
  EXPECT_EQ(TargetedTechniqueThreshold(36), 0);
  EXPECT_EQ(TargetedTechniqueThreshold(78), 80);
  EXPECT_EQ(TargetedTechniqueThreshold(21), -1);
}

// What the success roll of a target gives, drawn again from the generator in the same order.
bool PredictRoll(int32_t id, uint8_t kind) {
  if ((id == 33 || id == 34) && (kind == 1 || kind == 8)) return false;
  if (id == 38 && kind != 3) return false;
  if (id == 39 && kind != 2) return false;
  return GameRand() % 100 > ThresholdInTable(id);
}

TEST_F(TechniqueTableTest, EveryTargetedTechniqueResolvesEachTargetOfItsAreaByItsRoll) {
  const auto cond = [](int32_t id) {
    return [id](int32_t m) { return HasCondition(m, id); };
  };
  const auto any_ailment = [](int32_t m) {
    for (int32_t a : {201, 202, 203, 204, 205, 207})
      if (HasCondition(m, a)) return true;
    return false;
  };
  const auto gone = [](int32_t m) { return Gone(m); };
  const std::function<bool(int32_t)> nothing;
  const TargetedCase cases[] = {
      {21, 1, 0, nothing},    {22, 1, 0, nothing},    {33, 0, 0, cond(16)},   {33, 0, 1, cond(16)},
      {34, 0, 8, cond(201)},  {34, 0, 0, cond(201)},  {35, 0, 0, cond(2)},    {36, 0, 0, cond(3)},
      {37, 0, 0, cond(4)},    {38, 0, 3, gone},       {38, 0, 0, gone},       {39, 0, 2, cond(203)},
      {39, 0, 0, cond(203)},  {71, 0, 0, nothing},    {72, 0, 0, cond(202)},  {73, 0, 0, cond(203)},
      {74, 0, 0, cond(201)},  {75, 0, 0, cond(207)},  {76, 0, 0, cond(204)},  {77, 0, 0, cond(205)},
      {78, 0, 0, gone},       {79, 0, 0, any_ailment},
  };
  for (const TargetedCase& c : cases) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(testing::Message() << "technique " << c.id << " kind " << int(c.kind) << " seed " << seed);
      TearDown();
      SetUp();
      PlaceMonsters(c.kind);
      Animated(c.id, 2, c.flash);
      GameSrand(seed);
      bool predicted[2] = {false, false};
      if (c.applied)
        for (bool& p : predicted) p = PredictRoll(c.id, c.kind);
      GameSrand(seed);
      StartAndConfirm(c.id);
      ASSERT_EQ(TechniqueState.hits.count, 2);
      EXPECT_EQ(TechniqueState.hits.slot[0].unit, inside_[0]);
      EXPECT_EQ(TechniqueState.hits.slot[1].unit, inside_[1]);
      const int32_t ticks = RunToDone(200);
      EXPECT_LT(ticks, 200);
      for (int32_t k = 0; k < 2; ++k) {
        const int32_t m = inside_[static_cast<size_t>(k)];
        if (!c.applied)
          EXPECT_TRUE(Untouched(m)) << "target " << k;
        else if (predicted[k])
          EXPECT_TRUE(c.applied(m)) << "target " << k;
        else
          EXPECT_FALSE(c.applied(m)) << "target " << k;
      }
      EXPECT_TRUE(Untouched(outside_));
      ExpectCleanEnd();
      EXPECT_TRUE(InstanceExists(0)) << "the user's own sprite outlives the technique";
    }
  }
}

TEST_F(TechniqueTableTest, TheCharmAlliesTheFirstTargetWhenAnyTargetSucceeds) {
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    TearDown();
    SetUp();
    PlaceMonsters(0);
    Animated(40, 2, 0);
    GameSrand(seed);
    const bool first = PredictRoll(40, 0), second = PredictRoll(40, 0);
    GameSrand(seed);
    StartAndConfirm(40);
    EXPECT_LT(RunToDone(200), 200);
    EXPECT_EQ(MonsterUnit[static_cast<size_t>(inside_[0])].allied != 0, first || second);
    EXPECT_EQ(MonsterUnit[static_cast<size_t>(inside_[1])].allied, 0u);
    ExpectCleanEnd();
  }
}

TEST_F(TechniqueTableTest, HitsFromTheUsersAnimationReachEveryTargetThroughTheHitSequencer) {
  PlaceMonsters(0);
  Animated(90, 2, 4);  // outside the roll table; flash 4: the user's animation deals the hits
  StartAndConfirm(90);
  EXPECT_LT(RunToDone(300), 300);
  for (int32_t m : inside_) EXPECT_LT(MonsterUnit[static_cast<size_t>(m)].stats.hp, kMonsterHp) << m;
  EXPECT_TRUE(Untouched(outside_));
  ExpectCleanEnd();
}

TEST_F(TechniqueTableTest, TheDarkeningTechniquesFadeToSeventyAndBack) {
  PlaceMonsters(0);
  Animated(72, 2, 0);
  StartAndConfirm(72);
  std::vector<int32_t> tints;
  RunToDone(200, [&](int32_t) {
    int32_t r = 0, g = 0, b = 0;
    GetScreenTintPercent(&r, &g, &b);
    tints.push_back(r);
  });
  // The confirming tick asked for step 0: tick 1 is step 0, ticks 2-8 darken by 5 a tick to 70.
  ASSERT_GE(tints.size(), 10u);
  EXPECT_EQ(tints[1], 100);
  EXPECT_EQ(tints[2], 95);
  EXPECT_EQ(tints[7], 70);
  EXPECT_EQ(tints[8], 70);  // step 1
  EXPECT_EQ(*std::min_element(tints.begin(), tints.end()), 60);  // the way back starts at 5 x 12
  EXPECT_EQ(tints.back(), 100);
  ExpectCleanEnd();

  // Another targeted technique never touches the tint.
  PlaceMonsters(0);
  Animated(35, 2, 0);
  PartyMember[0].stats.mp = 40;
  StartAndConfirm(35);
  tints.clear();
  RunToDone(200, [&](int32_t) {
    int32_t r = 0, g = 0, b = 0;
    GetScreenTintPercent(&r, &g, &b);
    tints.push_back(r);
  });
  EXPECT_EQ(*std::min_element(tints.begin(), tints.end()), 100);
}

TEST_F(TechniqueTableTest, TheBanishedMonsterFadesOutOverSixteenTicks) {
  PlaceMonsters(3);
  Animated(38, 2, 0);
  // A seed whose first draw lets the first target's roll succeed.
  uint32_t seed = 1;
  for (; seed < 100; ++seed) {
    GameSrand(seed);
    if (PredictRoll(38, 3)) break;
  }
  GameSrand(seed);
  StartAndConfirm(38);
  const int32_t m = inside_[0];
  const MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(m)];
  int32_t felled = 0, removed = 0;
  RunToDone(200, [&](int32_t n) {
    if (!felled && u.stats.hp == 0) felled = n;
    if (!removed && !u.active) removed = n;
  });
  ASSERT_GT(felled, 0);
  // Felled on the first fade tick, removed on the sixteenth.
  EXPECT_EQ(removed - felled, 15);
  ExpectCleanEnd();
}

TEST_F(TechniqueTableTest, TheStealSucceedsOnEitherRollAndTakesTheFirstTypesItem) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    TearDown();
    SetUp();
    PlaceMonsters(0);
    Animated(27, 2, 0);
    GameSrand(seed);
    const bool first = PredictRoll(27, 0);
    (void)PredictRoll(27, 0);  // the second target's roll
    const bool second = GameRand() % 100 > 70;
    const bool second_item = second && GameRand() % 100 > 70;
    GameSrand(seed);
    const int32_t item = second_item ? 6 : 5;
    const int32_t held = CountItemInBag(0, item), other = CountItemInBag(0, 11 - item);
    StartAndConfirm(27);
    EXPECT_LT(RunToDone(300), 300);
    EXPECT_EQ(CountItemInBag(0, item), held + (first || second ? 1 : 0));
    EXPECT_EQ(CountItemInBag(0, 11 - item), other);
    // The user stepped toward the monster on its right and came back.
    EXPECT_EQ(PartyMember[0].x, kActorX);
    EXPECT_EQ(PartyMember[0].y, kActorY);
    EXPECT_EQ(GetTechniqueTarget(), 6 + 8);  // direction 6 is right
    EXPECT_EQ(PopupBox.active, 0);
    ExpectCleanEnd();
  }
}

TEST_F(TechniqueTableTest, TechniquesWhoseAnimationsAreMissingStillEnd) {
  struct Case {
    int32_t id;
    uint8_t type;
  };
  for (const Case& c : {Case{89, 6}, Case{30, 7}, Case{64, 4}, Case{35, 2}, Case{71, 2}, Case{90, 2}}) {
    SCOPED_TRACE(c.id);
    TearDown();
    SetUp();
    PlaceMonsters(0);
    TechniqueDataRecord& t = Animated(c.id, c.type, c.id == 90 ? 4 : 0);
    t.shared_anime = t.actor_anime = 0;
    ASSERT_EQ(StartTechnique(0, c.id), 1);
    // The user shows its technique set, which holds nothing: a wait on it must still end.
    SPR_SetSpriteAnime(0, 320, 240, TechniqueActorSet(0), 0);
    for (int32_t n = 0; n < 10 && GetTechniquePhase() == kTechniqueChooseSquare; ++n) {
      Mouse(320, 240, true);
      UpdateMapScroll();
      UpdateTechnique();
    }
    EXPECT_LT(RunToDone(200), 200);
    ExpectCleanEnd();
  }
}

TEST_F(TechniqueTableTest, EveryRollFailsInAFieldBattleAndOnTheGiantsFloor) {
  PlaceMonsters(0);
  SetRunningTechnique(36, kTechniqueRunning);  // threshold 0: 99 rolls in 100 succeed
  const auto successes = [&] {
    int32_t n = 0;
    for (int32_t k = 0; k < 20; ++k) n += RollTechniqueSuccess(0, inside_[0]);
    return n;
  };
  GameSrand(5);
  int32_t expected = 0;
  for (int32_t k = 0; k < 20; ++k) expected += GameRand() % 100 > 0;
  GameSrand(5);
  EXPECT_EQ(successes(), expected);
  EXPECT_GT(expected, 0);
  SetFieldBattle(1);
  EXPECT_EQ(successes(), 0);
  SetFieldBattle(0);
  MonsterTypeSlot[0].type_id = 138;  // the giant
  EXPECT_EQ(successes(), 0);
  MonsterTypeSlot[0].type_id = 1;
  SetRunningTechnique(0, kTechniqueNone);
}

TEST(TechniqueScreenFade, DarkensByFiveToSeventyAndBrightensToAHundred) {
  struct Case {
    int32_t id, t, direction, done, level;  // level -1: the tint is left alone
  };
  const Case cases[] = {
      {72, 0, 0, 0, 100}, {72, 1, 0, 0, 95}, {79, 6, 0, 1, 70}, {72, 7, 0, 0, 65},
      {78, 12, 1, 0, 60}, {72, 19, 1, 0, 95}, {72, 20, 1, 1, 100}, {76, 30, 1, 1, 100},
      {35, 0, 0, 1, -1},  {71, 0, 1, 1, -1},  {80, 6, 0, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " t " << c.t << " direction " << c.direction);
    SetScreenTintPercent(42, 42, 42);
    SetRunningTechnique(c.id, kTechniqueRunning);
    EXPECT_EQ(FadeTechniqueScreen(c.t, c.direction), c.done);
    int32_t r = 0, g = 0, b = 0;
    GetScreenTintPercent(&r, &g, &b);
    EXPECT_EQ(r, c.level == -1 ? 42 : c.level);
    EXPECT_EQ(b, r);
  }
  SetRunningTechnique(0, kTechniqueNone);
  SetScreenTintPercent(100, 100, 100);
}

TEST_F(TechniqueTableTest, APulseStartsAfreshOverAFadeAnAbortLeftRunning) {
  for (int32_t id : {30, 64}) {
    SCOPED_TRACE(id);
    PartyMember[0].stats.mp = 40;
    Animated(id, id == 30 ? 7 : 4, 2);
    StartAndConfirm(id);
    RunToDone(3);
    ASSERT_EQ(TechniqueColorFade[0].active & 1, 1u);
    AbortTechnique();  // leaves the fade as it is
    PartyMember[0].stats.mp = 40;
    StartAndConfirm(id);
    EXPECT_LT(RunToDone(60), 60);
    ExpectCleanEnd();
  }
}

}  // namespace
