// Spells 15-21 cast from start to finish, tick by tick: the rain of lights over the caster's
// area, the instant kills on one monster and along the beam with their resist tests, the heals
// of one and of every target, the great heal that clears the ailments and the revival; by a
// member and by a monster. Random draws that decide a kill are fixed by seeding the generator
// just before the tick that draws them (seed 0 draws 38 first, seed 18 draws 97).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combat/battle_numbers.h"
#include "combat/damage_popups.h"
#include "engine/sprite_draw.h"
#include "magic/spells_15_21.h"
#include "party/conditions.h"
#include "party/gold.h"
#include "party/growth.h"
#include "tests/magic/magic_fixture.h"
#include "tools/lib/demo_spells_1521.h"

namespace magic_testing {
namespace {

// The spells as the scripts expect them: the dark spells strike the opponents (15 around the
// caster, 16 one chosen monster, 17 a line), the heals the caster's side.
constexpr const char* kSpells1521 = R"(
spell 15 rain
  cost 17
  category 1
  target 4
spell 16 doom
  cost 18
  category 1
  target 7
spell 17 beam
  cost 19
  category 1
  target 2
spell 18 heal
  cost 20
  category 2
  target 5
spell 19 healall
  cost 21
  category 2
  target 6
spell 20 cure
  cost 22
  category 2
  target 5
spell 21 revive
  cost 23
  category 2
  target 8
)";

constexpr uint32_t kSeedDraws38 = 0;  // first rand() 38: no resist (38 <= 70 and <= 90)
constexpr uint32_t kSeedDraws97 = 18;  // first rand() 97: resists both tests

struct Moment {
  int32_t step = 0;
  int32_t frame = 0;
  bool operator==(const Moment&) const = default;
};

class Spells1521Test : public MagicTest {
 protected:
  void SetUp() override {
    MagicTest::SetUp();
    std::vector<PacMemberSource> pictures = tools::DemoMagicPictures();
    for (PacMemberSource& m : tools::DemoSpells1521Pictures()) pictures.push_back(std::move(m));
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", pictures));
    ASSERT_TRUE(tools::WriteDemoSpells1521Sounds(data_));
    std::string error;
    ASSERT_TRUE(WriteMagicFiles(data_ / "DAT", std::string(kSpellSource) + kSpells1521, &error))
        << error;
    ASSERT_EQ(LoadMagicData(), 1);
    for (auto& row : ExpTable) row.fill(4000000000u);
    SetMoney(100);
  }

  // The step and frame the script sees on the next tick (after the commit of its requests).
  static Moment Upcoming() {
    if (MagicCast.step_requested) return {MagicCast.requested_step, 0};
    return {MagicCast.step, static_cast<int32_t>(MagicCast.frame)};
  }
  // Runs the effect to the finished phase; `watch`(moment) runs after each tick with the
  // moment the script saw. False when 3000 ticks were not enough.
  static bool RunCast(const std::function<void(Moment)>& watch = {},
                      const std::function<void(Moment)>& before = {}) {
    for (int32_t t = 0; t < 3000; ++t) {
      if (GetMagicPhase() == kMagicFinished) return true;
      const bool effect =
          GetMagicPhase() == kMagicEffect || MagicCast.requested_phase == kMagicEffect;
      const Moment m = Upcoming();
      if (effect && before) before(m);
      Tick();
      if (effect && watch) watch(m);
    }
    ADD_FAILURE() << "the cast is still in phase " << GetMagicPhase() << ", step " << MagicCast.step
                  << ", frame " << MagicCast.frame;
    return false;
  }
  // Seeds the generator ahead of the ticks at the given moments.
  static std::function<void(Moment)> SeedAt(std::vector<std::pair<Moment, uint32_t>> seeds) {
    return [seeds](Moment m) {
      for (const auto& [at, seed] : seeds)
        if (m == at) GameSrand(seed);
    };
  }
  // The monster choice decided on a screen point.
  static void ChooseMonsterAt(int32_t x, int32_t y) {
    ASSERT_EQ(GetMagicPhase(), kMagicChooseMonster);
    Tick();
    ClickAt(x, y);
  }
  static void PressDecide(bool right = false) {
    Tick();
    PadPressed.button[0] = 1;
    PadPressed.right = right ? 1 : 0;
    Tick();
    PadPressed = PadState{};
  }
  static void ExpectChannelsFreed() {
    for (int32_t c = kSpellChannelFirst; c <= kSpellChannelLast; ++c)
      EXPECT_FALSE(static_cast<bool>(SoundChannels[static_cast<size_t>(c)])) << c;
  }
  static const MagicHitRecord* HitOn(int32_t unit, int32_t kind) {
    for (const MagicHitRecord& h : MagicHit)
      if (h.active && h.unit == unit && h.kind == kind) return &h;
    return nullptr;
  }
  static int32_t HitCount(int32_t unit) {
    int32_t n = 0;
    for (const MagicHitRecord& h : MagicHit) n += h.active && h.unit == unit ? 1 : 0;
    return n;
  }
  static bool MissShown() {
    for (const DamagePopupRecord& p : DamagePopup)
      if (p.used && p.value == kNumberMiss) return true;
    return false;
  }
};

// ---- Spell 15 ----

TEST_F(Spells1521Test, TheRainStrikesEveryUnitOfTheCastersAreaOnceBetweenFrames17And47) {
  PlaceMember(0, 0, kCasterX, kCasterY, 6);
  // The 11 x 9 blocks around (40, 41): cells 20-63 across and 25-60 down.
  struct At {
    int32_t x, y;
    bool inside;
  };
  const std::vector<At> places = {{20, 25, true}, {60, 57, true}, {44, 41, true},
                                  {36, 33, true}, {64, 41, false}, {40, 61, false},
                                  {16, 41, false}};
  std::vector<int32_t> units;
  for (const At& a : places) units.push_back(PutMonster(a.x, a.y, 100));
  ASSERT_EQ(StartMagicCast(0, 0, 15), 1);
  ASSERT_EQ(GetMagicPhase(), kMagicEffect);
  std::vector<Moment> struck_at(units.size(), Moment{-1, -1});
  Moment ended{-1, -1};
  int32_t lights = 0;
  const bool finished = RunCast([&](Moment m) {
    for (size_t i = 0; i < units.size(); ++i)
      if (Hp(units[i]) != 100 && struck_at[i].step < 0) struck_at[i] = m;
    if (m == Moment{0, 15}) {
      int32_t r = 0, g = 0, b = 0;
      GetScreenTintPercent(&r, &g, &b);
      EXPECT_EQ(r, 72);  // 100 - 2 x 14
    }
    for (int32_t s = 1; s <= 16; ++s) {
      const EffectSpriteRecord& e = EffectSprite[static_cast<size_t>(s)];
      if (!e.active || m.step != 2) continue;
      EXPECT_TRUE((e.x >> 8) < 288 || (e.x >> 8) > 352) << (e.x >> 8);
      EXPECT_GE(e.y >> 8, 160);
      EXPECT_LT(e.y >> 8, 480);
      if (m.frame % 2 == 1) ++lights;
    }
    if (MagicCast.phase_requested && ended.step < 0) ended = m;
  });
  ASSERT_TRUE(finished);
  for (size_t i = 0; i < units.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(HitCount(units[i]), places[i].inside ? 1 : 0);
    if (!places[i].inside) {
      EXPECT_EQ(Hp(units[i]), 100);
      continue;
    }
    // MGC 100 on a neutral monster: B = 100 x 100 / 300 = 33, spread 33 - 4 + 0..8.
    const int32_t loss = 100 - Hp(units[i]);
    EXPECT_GE(loss, 29);
    EXPECT_LE(loss, 37);
    EXPECT_EQ(HitOn(units[i], 0)->value, loss);
    EXPECT_EQ(struck_at[i].step, 2);
    EXPECT_GE(struck_at[i].frame, 17);
    EXPECT_LE(struck_at[i].frame, 47);
  }
  EXPECT_GT(lights, 0);
  EXPECT_EQ(ended.step, 2);
  EXPECT_GE(ended.frame, 65);
  ExpectChannelsFreed();
}

TEST_F(Spells1521Test, TheRainOverNobodyRunsItsWholeCourse) {
  PlaceMember(0, 0, kCasterX, kCasterY, 6);
  ASSERT_EQ(StartMagicCast(0, 0, 15), 1);
  Moment ended{-1, -1};
  int32_t r = 0, g = 0, b = 0;
  // The orb (slot 0): 384 above the caster at (320, 240), 16 down a tick on frames 0-24 of
  // step 1 to 16 below it, made again there on frame 25; then up 1 a tick on frames 0-7 of
  // step 2, down on 8-15, and so on to frame 47; then up 32 a tick on frames 48-55.
  struct OrbAt {
    Moment m;
    int32_t y;
    uint32_t anim;
  };
  const OrbAt orb[] = {{{0, 31}, 240 - 384, 0}, {{1, 24}, 256, 0}, {{1, 25}, 256, 1},
                       {{2, 7}, 248, 1},        {{2, 15}, 256, 1}, {{2, 47}, 256, 1},
                       {{2, 55}, 0, 1}};
  int32_t orb_seen = 0;
  ASSERT_TRUE(RunCast([&](Moment m) {
    if (m == Moment{2, 63}) GetScreenTintPercent(&r, &g, &b);
    if (MagicCast.phase_requested && ended.step < 0) ended = m;
    for (const OrbAt& o : orb) {
      if (!(o.m == m)) continue;
      ++orb_seen;
      EXPECT_EQ(EffectSprite[0].x >> 8, 320) << m.step << "/" << m.frame;
      EXPECT_EQ(EffectSprite[0].y >> 8, o.y) << m.step << "/" << m.frame;
      EXPECT_EQ(EffectSprite[0].anim, o.anim) << m.step << "/" << m.frame;
    }
    if (m == Moment{2, 56}) {
      EXPECT_FALSE(EffectSprite[0].active);
    }
  }));
  EXPECT_EQ(orb_seen, 7);
  EXPECT_EQ(r, 98);  // 68 + 2 x 15
  EXPECT_EQ(ended.step, 2);
  EXPECT_GE(ended.frame, 65);
  for (const MagicHitRecord& h : MagicHit) EXPECT_FALSE(h.active);
  ExpectChannelsFreed();
}

TEST_F(Spells1521Test, AMonstersRainStrikesTheMembersAroundIt) {
  // Around (52, 41): cells 32-75 across, 25-60 down.
  PlaceMember(0, 0, 40, 41);
  PlaceMember(1, 1, 72, 57);
  PlaceMember(2, 2, 76, 41);
  const int32_t caster = PutMonster(52, 41, 100, 0, 0, 2);
  ASSERT_EQ(StartMagicCast(1, caster, 15), 1);
  ASSERT_TRUE(RunCast());
  // A monster's MGC 100 on a member: B = 100 x 100 / 500 = 20, spread 20 - 2 + 0..5.
  for (int32_t m : {0, 1}) {
    const int32_t loss = 500 - PartyMember[static_cast<size_t>(m)].stats.hp;
    EXPECT_GE(loss, 18) << m;
    EXPECT_LE(loss, 22) << m;
    EXPECT_EQ(HitCount(m), 1) << m;
  }
  EXPECT_EQ(PartyMember[2].stats.hp, 500);
  EXPECT_EQ(Hp(caster), 100);
}

// ---- Spell 16 ----

struct DoomCase {
  const char* name;
  uint32_t seed;
  int32_t family;
  bool field_battle;
  bool giant;
  bool killed;
};

TEST_F(Spells1521Test, TheDoomKillsOneMonsterUnlessItResists) {
  const DoomCase cases[] = {
      {"draw 38 kills", kSeedDraws38, 0, false, false, true},
      {"draw 97 is above 90", kSeedDraws97, 0, false, false, false},
      {"family 8", kSeedDraws38, 8, false, false, false},
      {"a field battle", kSeedDraws38, 0, true, false, false},
      {"the giant's floor", kSeedDraws38, 0, false, true, false},
  };
  for (const DoomCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceMember(0, 0, kCasterX, kCasterY, 6);
    const int32_t m = PutMonster(48, 41, 100, 0, 25);
    MonsterRecord[0].family = static_cast<uint8_t>(c.family);
    SetFieldBattle(c.field_battle ? 1 : 0);
    const int32_t money = GetMoney();
    ASSERT_EQ(StartMagicCast(0, 0, 16), 1);
    ChooseMonsterAt(448, 240);
    // The giant's body is chosen otherwise; once chosen, its floor is what counts.
    if (c.giant) MonsterTypeSlot[0].type_id = kGiantMonsterType;
    Moment struck{-1, -1};
    bool miss = false;
    ASSERT_TRUE(RunCast(
        [&](Moment at) {
          if (at == Moment{1, 51}) miss = MissShown();
          if (Hp(m) != 100 && struck.step < 0) struck = at;
        },
        SeedAt({{{1, 51}, c.seed}})));
    EXPECT_EQ(!Active(m), c.killed);
    EXPECT_EQ(miss, !c.killed);
    if (c.killed) {
      EXPECT_EQ(struck, (Moment{1, 51}));
      EXPECT_EQ(GetMoney(), money + 25);  // paid by the cast's rewards
    } else {
      EXPECT_EQ(Hp(m), 100);
      EXPECT_EQ(GetMoney(), money);
    }
    ExpectChannelsFreed();
    EXPECT_EQ(FinishMagicCast(), 1);
    if (Active(m)) RemoveMonster(m);
    MonsterRecord[0].family = 0;
    MonsterTypeSlot[0].type_id = 7;
    SetFieldBattle(0);
  }
}

TEST_F(Spells1521Test, AMonstersDoomFallsOnTheMemberItAimsAtNotOnAMonster) {
  PartyMemberRecord& r = PlaceMember(0, 0, 40, 41);
  const int32_t caster = PutMonster(52, 41, 100, 0, 0, 2);  // monster 0, as field slot 0
  ASSERT_EQ(StartMagicCastAt(1, caster, 40, 41, 16), 1);
  ASSERT_EQ(MagicCast.targets[0], 0);
  ASSERT_TRUE(RunCast({}, SeedAt({{{1, 51}, kSeedDraws38}})));
  EXPECT_EQ(r.stats.hp, 0);
  EXPECT_EQ(r.action, kActionRemoved);
  EXPECT_TRUE(Active(caster));
  EXPECT_EQ(Hp(caster), 100);
}

// ---- Spell 17 ----

TEST_F(Spells1521Test, TheBeamStrikesTheLineFromItsFarEndEveryFourthFrame) {
  PlaceMember(0, 0, kCasterX, kCasterY, 6);
  // Blocks 1-6 ahead of (40, 41) facing right: cells 44, 48, ..., 64.
  const int32_t near = PutMonster(44, 41, 100);
  const int32_t far = PutMonster(52, 41, 100);
  const int32_t beyond = PutMonster(68, 41, 100);
  const int32_t aside = PutMonster(44, 45, 100);
  ASSERT_EQ(StartMagicCast(0, 0, 17), 1);
  ASSERT_EQ(GetMagicPhase(), kMagicEffect);
  Moment far_struck{-1, -1}, near_flash{-1, -1}, step4{-1, -1};
  bool near_miss = false;
  ASSERT_TRUE(RunCast(
      [&](Moment m) {
        if (Hp(far) != 100 && far_struck.step < 0) far_struck = m;
        if (EffectSprite[0].active && m.step == 3 && near_flash.step < 0) {
          near_flash = m;
          near_miss = MissShown();
        }
        if (MagicCast.step_requested && MagicCast.requested_step == 4) step4 = m;
      },
      // The far monster (entry 2) draws first, on frame 0; the near one (entry 0) on frame 4.
      SeedAt({{{3, 0}, kSeedDraws38}, {{3, 4}, kSeedDraws97}})));
  EXPECT_EQ(LineTargetList[0], near + 1);
  EXPECT_EQ(LineTargetList[1], 0);
  EXPECT_EQ(LineTargetList[2], far + 1);
  EXPECT_EQ(LineTargetList[6], 0);
  EXPECT_EQ(far_struck, (Moment{3, 0}));
  EXPECT_FALSE(Active(far));
  EXPECT_EQ(near_flash, (Moment{3, 4}));
  EXPECT_TRUE(near_miss);
  EXPECT_EQ(Hp(near), 100);
  EXPECT_EQ(step4, (Moment{3, 4}));
  EXPECT_EQ(Hp(beyond), 100);
  EXPECT_EQ(Hp(aside), 100);
  ExpectChannelsFreed();
}

TEST_F(Spells1521Test, AWallEndsTheBeamButShieldsNobodyBehindIt) {
  PlaceMember(0, 0, kCasterX, kCasterY, 6);
  for (int32_t y = 40; y < 44; ++y)
    for (int32_t x = 48; x < 52; ++x) Wall(x, y);
  const int32_t behind = PutMonster(56, 41, 100);
  ASSERT_EQ(StartMagicCast(0, 0, 17), 1);
  bool checked = false;
  ASSERT_TRUE(RunCast(
      [&](Moment m) {
        if (checked || m.step != 2) return;
        checked = true;
        // Piece k is tested at the cell under (368 + 16k - 15, 252): cell 42 + k across, so
        // the wall (cells 48-51) stops piece 6, drawn 4 pixels short of its place.
        for (int32_t k = 0; k < 6; ++k) {
          EXPECT_EQ(EffectSprite[static_cast<size_t>(k)].anim, 7u) << k;  // facing 6 + 1
          EXPECT_EQ(EffectSprite[static_cast<size_t>(k)].x >> 8, 368 + 16 * k) << k;
        }
        EXPECT_EQ(EffectSprite[6].anim, 20u);
        EXPECT_EQ(EffectSprite[6].x >> 8, 368 + 96 - 4);
        EXPECT_EQ(EffectSprite[6].y >> 8, 240);
        EXPECT_FALSE(EffectSprite[7].active);
        // The head: animation 6 + 9, 32 pixels ahead and one down.
        EXPECT_EQ(EffectSprite[16].anim, 15u);
        EXPECT_EQ(EffectSprite[16].x >> 8, 352);
        EXPECT_EQ(EffectSprite[16].y >> 8, 241);
      },
      SeedAt({{{3, 0}, kSeedDraws38}})));
  EXPECT_TRUE(checked);
  EXPECT_FALSE(Active(behind));
}

TEST_F(Spells1521Test, OnlyABeamGoingUpKeepsItsHeadInFrontOfTheCaster) {
  struct Facing {
    int16_t code;
    bool up;
  };
  for (const Facing c : {Facing{6, false}, Facing{2, false}, Facing{0, false}, Facing{3, true},
                         Facing{4, true}, Facing{5, true}}) {
    SCOPED_TRACE(c.code);
    PlaceMember(0, 0, kCasterX, kCasterY, c.code);
    ASSERT_EQ(StartMagicCast(0, 0, 17), 1);
    bool checked = false;
    ASSERT_TRUE(RunCast([&](Moment m) {
      if (checked || m.step != 2) return;
      checked = true;
      const SprAnimeRecord& head = SprAnime[static_cast<size_t>(EffectInstance(16))];
      const SprAnimeRecord& piece = SprAnime[static_cast<size_t>(EffectInstance(0))];
      EXPECT_EQ(head.Priority[0], c.up ? 255 : 254);
      EXPECT_EQ(head.Layer == 254, !c.up);
      EXPECT_EQ(piece.Priority[0], 254);
      EXPECT_EQ(piece.Layer, 254);
      EXPECT_EQ(EffectSprite[16].anim, static_cast<uint32_t>(c.code + 9));
      EXPECT_EQ(EffectSprite[0].anim, static_cast<uint32_t>(c.code + 1));
    }));
    EXPECT_TRUE(checked);
    EXPECT_EQ(FinishMagicCast(), 1);
  }
}

TEST_F(Spells1521Test, ABeamOverAnEmptyLineGoesOnAtOnce) {
  PlaceMember(0, 0, kCasterX, kCasterY, 6);
  ASSERT_EQ(StartMagicCast(0, 0, 17), 1);
  Moment step4{-1, -1};
  ASSERT_TRUE(RunCast([&](Moment m) {
    if (MagicCast.step_requested && MagicCast.requested_step == 4) step4 = m;
  }));
  EXPECT_EQ(step4, (Moment{3, 0}));
  ExpectChannelsFreed();
}

TEST_F(Spells1521Test, AMonstersBeamFallsOnTheMembersInItsLine) {
  // The caster at (52, 41) faces left: blocks ahead at cells 48, 44, 40, ...
  PartyMemberRecord& hit = PlaceMember(0, 0, 44, 41);
  PartyMemberRecord& aside = PlaceMember(1, 1, 44, 45);
  const int32_t caster = PutMonster(52, 41, 100, 0, 0, 2);
  ASSERT_EQ(StartMagicCast(1, caster, 17), 1);
  ASSERT_TRUE(RunCast({}, SeedAt({{{3, 0}, kSeedDraws38}})));
  EXPECT_EQ(LineTargetList[1], 1);  // field slot 0 + 1
  EXPECT_EQ(hit.stats.hp, 0);
  EXPECT_EQ(aside.stats.hp, 500);
  EXPECT_TRUE(Active(caster));
  EXPECT_EQ(Hp(caster), 100);
}

// ---- Spells 18 and 19 ----

struct HealCase {
  int16_t mgc;
  int32_t least, most;
};

TEST_F(Spells1521Test, AHealRestoresHalfTheHealedOnesMagicSpreadAndNeverLessThanOne) {
  // base = MGC x 50 / 100; amount = base + (r % base) / 4 - base / 8, or 1 when that is 1 or
  // less (and 1 when base is 0, which leaves nothing to draw from).
  const HealCase cases[] = {{100, 44, 56}, {0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {4, 2, 2}};
  for (const HealCase& c : cases) {
    SCOPED_TRACE(c.mgc);
    PartyMemberRecord& r = PlaceMember(0, 0, kCasterX, kCasterY, 6);
    r.stats.mgc = c.mgc;
    r.stats.hp = 10;
    ASSERT_EQ(StartMagicCast(0, 0, 18), 1);
    ASSERT_EQ(GetMagicPhase(), kMagicChooseMember);
    PressDecide();
    Moment healed{-1, -1};
    ASSERT_TRUE(RunCast([&](Moment m) {
      if (r.stats.hp != 10 && healed.step < 0) healed = m;
    }));
    EXPECT_EQ(healed, (Moment{2, 12}));
    const int32_t amount = r.stats.hp - 10;
    EXPECT_GE(amount, c.least);
    EXPECT_LE(amount, c.most);
    const MagicHitRecord* h = HitOn(0, 1);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->value, amount);
    ExpectChannelsFreed();
    EXPECT_EQ(FinishMagicCast(), 1);
  }
}

TEST_F(Spells1521Test, AHealOnAnotherMemberTakesThatMembersMagic) {
  PlaceMember(0, 0, kCasterX, kCasterY, 6);  // MGC 100
  PartyMemberRecord& other = PlaceMember(1, 1, 44, 41);
  other.stats.mgc = 0;
  other.stats.hp = 10;
  ASSERT_EQ(StartMagicCast(0, 0, 18), 1);
  PressDecide(true);  // one to the right: field slot 1
  ASSERT_TRUE(RunCast());
  EXPECT_EQ(other.stats.hp, 11);
  EXPECT_EQ(PartyMember[0].stats.hp, 500);
}

TEST_F(Spells1521Test, AMonsterHealsAnotherMonsterByItsOwnMagic) {
  const int32_t caster = PutMonster(52, 41, 100, 0, 0, 2);
  const int32_t hurt = PutMonster(40, 41, 100);
  MonsterUnit[static_cast<size_t>(hurt)].stats.hp = 10;
  MonsterUnit[static_cast<size_t>(hurt)].stats.mgc = 0;
  PlaceMember(0, 0, 72, 41);
  ASSERT_EQ(StartMagicCastAt(3, caster, 40, 41, 18), 1);
  ASSERT_EQ(MagicCast.targets[0], hurt);
  ASSERT_TRUE(RunCast());
  // The caster's MGC 100: base 50, 44-56 restored.
  EXPECT_GE(Hp(hurt), 10 + 44);
  EXPECT_LE(Hp(hurt), 10 + 56);
  const MagicHitRecord* h = HitOn(hurt, 1);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->value, Hp(hurt) - 10);
}

TEST_F(Spells1521Test, TheHealOfAllFlashesAndHealsEachTargetInTurn) {
  PartyMemberRecord& a = PlaceMember(0, 0, kCasterX, kCasterY, 6);
  PartyMemberRecord& b = PlaceMember(2, 2, 44, 45);
  a.stats.hp = b.stats.hp = 10;
  ASSERT_EQ(StartMagicCast(0, 0, 19), 1);
  ASSERT_EQ(GetMagicPhase(), kMagicConfirmParty);
  PressDecide();
  ASSERT_EQ(MagicCast.target_count, 2);
  Moment flash1{-1, -1}, flash2{-1, -1}, heal_a{-1, -1}, heal_b{-1, -1};
  ASSERT_TRUE(RunCast([&](Moment m) {
    if (m.step == 1 && EffectSprite[1].active && flash1.step < 0) flash1 = m;
    if (m.step == 1 && EffectSprite[2].active && flash2.step < 0) flash2 = m;
    if (a.stats.hp != 10 && heal_a.step < 0) heal_a = m;
    if (b.stats.hp != 10 && heal_b.step < 0) heal_b = m;
  }));
  EXPECT_EQ(flash1, (Moment{1, 24}));
  EXPECT_EQ(flash2, (Moment{1, 26}));
  EXPECT_EQ(heal_a, (Moment{2, 12}));
  EXPECT_EQ(heal_b, (Moment{2, 16}));
  // The two heal numbers drift apart.
  ASSERT_NE(HitOn(0, 1), nullptr);
  ASSERT_NE(HitOn(2, 1), nullptr);
  EXPECT_NE(HitOn(0, 1)->direction, HitOn(2, 1)->direction);
  for (const PartyMemberRecord* r : {&a, &b}) {
    EXPECT_GE(r->stats.hp, 10 + 44);
    EXPECT_LE(r->stats.hp, 10 + 56);
  }
  ExpectChannelsFreed();
}

TEST_F(Spells1521Test, AHealOfAllWithNobodyToHealStillEnds) {
  PlaceMember(0, 0, 72, 41);
  const int32_t caster = PutMonster(52, 41, 100, 0, 0, 2);
  ASSERT_EQ(StartMagicCast(1, caster, 19), 1);
  ASSERT_EQ(MagicCast.target_count, 0);
  ASSERT_TRUE(RunCast());
  ExpectChannelsFreed();
}

// ---- Spell 20 ----

TEST_F(Spells1521Test, TheCureRestoresUpTo999AndClearsTheAilmentsButNotUnconsciousness) {
  for (const bool down : {false, true}) {
    SCOPED_TRACE(down);
    PlaceMember(0, 0, kCasterX, kCasterY, 6);
    PartyMemberRecord& r = PlaceMember(1, 1, 44, 41);
    for (int32_t id = 200; id <= 208; ++id) SetUnitCondition(kSideMember, 1, id, 1, 0);
    r.stats.hp = down ? 0 : 100;
    r.action = down ? kActionDown : kActionIdle;  // 208 alone would have taken it off the map
    ASSERT_EQ(StartMagicCast(0, 0, 20), 1);
    PressDecide(true);
    ASSERT_TRUE(RunCast());
    EXPECT_EQ(r.stats.hp, down ? 0 : std::min(100 + 999, GetMemberMaxHP(1)));
    for (int32_t id = 200; id <= 207; ++id)
      EXPECT_EQ(GetUnitCondition(kSideMember, 1, id), 0) << id;
    EXPECT_NE(GetUnitCondition(kSideMember, 1, 208), 0);
    ExpectChannelsFreed();
    EXPECT_EQ(FinishMagicCast(), 1);
  }
}

TEST_F(Spells1521Test, AMonstersCureWorksOnTheMonsterItAimsAt) {
  PartyMemberRecord& member = PlaceMember(0, 0, 72, 41);
  PartyMemberRecord& second = PlaceMember(1, 1, 76, 45);
  member.stats.hp = second.stats.hp = 100;
  const int32_t caster = PutMonster(52, 41, 100, 0, 0, 2);
  const int32_t hurt = PutMonster(40, 41, 100);  // monster 1, as field slot 1
  MonsterUnit[static_cast<size_t>(hurt)].stats.hp = 10;
  SetUnitCondition(kSideMonster, hurt, 200, 1, 0);
  ASSERT_EQ(StartMagicCastAt(3, caster, 40, 41, 20), 1);
  ASSERT_EQ(MagicCast.targets[0], hurt);
  ASSERT_TRUE(RunCast());
  EXPECT_EQ(Hp(hurt), 100);
  EXPECT_EQ(GetUnitCondition(kSideMonster, hurt, 200), 0);
  EXPECT_EQ(member.stats.hp, 100);
  EXPECT_EQ(second.stats.hp, 100);
}

// ---- Spell 21 ----

TEST_F(Spells1521Test, TheRevivalLeavesTheChosenMemberAtOneHpAndIdle) {
  for (const uint16_t hp : {uint16_t{0}, uint16_t{300}}) {
    SCOPED_TRACE(hp);
    PlaceMember(0, 0, kCasterX, kCasterY, 6);
    PartyMemberRecord& r = PlaceMember(1, 1, 44, 41);
    r.stats.hp = hp;
    r.action = hp == 0 ? kActionDown : kActionIdle;
    SetUnitCondition(kSideMember, 1, kCondUnconscious, 1, 0);
    ASSERT_EQ(StartMagicCast(0, 0, 21), 1);
    ASSERT_EQ(GetMagicPhase(), kMagicEffect);
    SetMagicMenuTarget(1);
    bool picture = false;
    ASSERT_TRUE(RunCast([&](Moment m) {
      if (m == Moment{0, 0}) picture = SPR_GetSpriteAnimeSpriteId(538, 0) != -1;
    }));
    EXPECT_EQ(MagicCast.targets[0], 1);
    EXPECT_EQ(MagicCast.target_count, 1);
    EXPECT_EQ(r.stats.hp, 1);
    EXPECT_EQ(r.action, kActionIdle);
    EXPECT_EQ(GetUnitCondition(kSideMember, 1, kCondUnconscious), 0);
    EXPECT_TRUE(picture);
    EXPECT_EQ(SPR_GetSpriteAnimeSpriteId(538, 0), -1);
    ExpectChannelsFreed();
    EXPECT_EQ(FinishMagicCast(), 1);
  }
}

TEST_F(Spells1521Test, AMonstersRevivalRaisesNoMemberTheMenuChoseBefore) {
  PlaceMember(0, 0, 72, 41);
  PartyMemberRecord& fallen = PlaceMember(1, 1, 76, 45);
  fallen.stats.hp = 0;
  fallen.action = kActionDown;
  SetMagicMenuTarget(1);  // left from an earlier cast of the party's
  const int32_t caster = PutMonster(52, 41, 100, 0, 0, 2);
  ASSERT_EQ(StartMagicCast(1, caster, 21), 1);
  ASSERT_TRUE(RunCast());
  EXPECT_EQ(fallen.stats.hp, 0);
  EXPECT_NE(fallen.action, kActionIdle);
  ExpectChannelsFreed();
}

// ---- A frame mid-effect ----

class Spells1521FrameTest : public Spells1521Test {
 protected:
  void SetUp() override {
    Spells1521Test::SetUp();
    frame_ = CreateOffscreenSurface(640, 480, 0);
    ASSERT_NE(frame_, nullptr);
  }
  void TearDown() override {
    FreeOffscreenSurface(frame_);
    Spells1521Test::TearDown();
  }
  uint16_t At(int32_t x, int32_t y) { return MagicFramePixel(frame_, x, y); }
  Surface* frame_ = nullptr;
};

TEST_F(Spells1521FrameTest, TheBeamLaidOutToTheRight) {
  PlaceMember(0, 0, kCasterX, kCasterY, 6);
  ASSERT_EQ(StartMagicCast(0, 0, 17), 1);
  for (int32_t t = 0; t < 500 && !(Upcoming() == Moment{2, 4}); ++t) Tick();
  ASSERT_EQ(Upcoming(), (Moment{2, 4}));
  ComposeMagicFrame(frame_);
  // Pieces k = 0..15 are size-1 diamonds (half-diagonal 7) centred at (368 + 16k, 240), lifted
  // by their height 16; the head, size 2 (half-diagonal 10), at (352, 241) lifted by 17. Their
  // cores are lit, the gaps between pieces dark; nothing lies above or below the beam.
  for (int32_t k = 0; k < 16; ++k) EXPECT_NE(At(368 + 16 * k, 224), 0) << k;
  // The sparkle's dots still ring the point 64 pixels above the caster at 128 pixels: on the
  // beam's row (48 below that point) they pass x = 320 + 119, the gap after piece 4.
  for (int32_t k = 0; k < 15; ++k) {
    if (k == 4) continue;
    EXPECT_EQ(At(376 + 16 * k, 224), 0) << k;
  }
  EXPECT_NE(At(352, 224), 0);
  EXPECT_NE(At(352, 233), 0);  // the head reaches 9 below its centre
  EXPECT_EQ(At(368, 224 + 8), 0);
  EXPECT_EQ(At(368, 224 - 8), 0);
  EXPECT_EQ(At(368 + 16 * 16, 224), 0);  // sixteen pieces only
  EXPECT_TRUE(testing_support::MatchesGolden(*frame_, "magic_dark_beam"));
}

}  // namespace
}  // namespace magic_testing
