// Every spell script ends, whatever the layout: on 200 small floors with members, monsters and
// walls placed at random (a fixed list of seeds), each spell 0-37 is cast by a member and, where
// a monster would cast it there, by a monster, and each effect must reach its end within a bound
// of ticks, leaving no effect sprite and no spell sound channel behind. The spells' pictures
// and sounds are the demo's own, so every script plays its animations out. One test for each
// ten spells.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dungeon/dungeon_state.h"
#include "magic/spell_aiming.h"
#include "monsters/monster_data.h"
#include "tests/magic/late_spells_fixture.h"

namespace magic_testing {
namespace {

// An effect that has not ended after this many ticks (36 s of play) counts as hung; the longest
// scripts end in a few hundred.
constexpr int32_t kEffectTickBound = 1200;
// The deaths, numbers and rewards after the effect.
constexpr int32_t kAfterEffectBound = 1200;
constexpr int32_t kSeedCount = 200;

class SpellScriptsBoundedTest : public LateSpellTest,
                                public ::testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override {
    LateSpellTest::SetUp();
    // Every spell's own pictures and sounds, as the demo builder makes them.
    namespace fs = std::filesystem;
    const fs::path demo = testing_support::DemoDataDir();
    fs::remove(data_ / "grpdata.pac");
    fs::create_symlink(demo / "grpdata.pac", data_ / "grpdata.pac");
    fs::remove_all(data_ / "WAV");
    fs::create_directory_symlink(demo / "WAV", data_ / "WAV");
    for (auto& row : ExpTable) row.fill(4000000000u);  // no level-ups to wait through
    view_ = MapView;
  }

  // A floor of the seed: the caster (roster and field slot 0) at the view's centre block, up to
  // two more members and up to six monsters on free blocks of the 9 x 7 blocks around it, and
  // a few wall blocks. The blocks' cells follow the grid: x a multiple of 4, y one more.
  void BuildFloor(uint32_t seed) {
    std::mt19937 rng(seed);
    auto pick = [&rng](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    for (int32_t m = 0; m < kMonsterUnitCount; ++m)
      if (MonsterUnit[static_cast<size_t>(m)].active) RemoveMonster(m);
    ClearParty();
    std::fill(CurrentTileMap.attrs.begin(), CurrentTileMap.attrs.end(), 0);
    MapView = view_;
    std::array<bool, 63> taken{};
    auto free_block = [&](int32_t* x, int32_t* y) {
      for (int32_t tries = 0; tries < 64; ++tries) {
        const int32_t k = pick(9), j = pick(7);
        if (taken[static_cast<size_t>(k + 9 * j)]) continue;
        taken[static_cast<size_t>(k + 9 * j)] = true;
        *x = kCasterX + 4 * (k - 4);
        *y = kCasterY + 4 * (j - 3);
        return true;
      }
      return false;
    };
    taken[4 + 9 * 3] = true;
    PlaceMember(0, 0, kCasterX, kCasterY, static_cast<int16_t>(pick(8)));
    const int32_t members = pick(3);
    for (int32_t s = 1; s <= members; ++s) {
      int32_t x = 0, y = 0;
      if (free_block(&x, &y)) PlaceMember(s, s, x, y, static_cast<int16_t>(pick(8)));
    }
    const int32_t monsters = pick(7);
    for (int32_t i = 0; i < monsters; ++i) {
      int32_t x = 0, y = 0;
      if (!free_block(&x, &y)) continue;
      const int32_t m = PutMonster(x, y, static_cast<uint16_t>(1 + pick(300)), 1, 1, pick(8));
      MonsterUnit[static_cast<size_t>(m)].stats.max_hp_base = 300;  // some are badly wounded
      MonsterUnit[static_cast<size_t>(m)].stats.mp = static_cast<uint16_t>(pick(20));
      MonsterUnit[static_cast<size_t>(m)].stats.max_mp_base = 40;
      if (pick(4) == 0) SetMonsterAllied(m, 1);
    }
    const int32_t walls = pick(4);
    for (int32_t i = 0; i < walls; ++i) {
      int32_t x = 0, y = 0;
      if (!free_block(&x, &y)) continue;
      for (int32_t dy = -1; dy < 3; ++dy)
        for (int32_t dx = 0; dx < 4; ++dx) Wall(x + dx, y + dy);
    }
    GameSrand(seed);
    SetDungeonPhase(kPhaseCommand);
  }

  // A party cast's target choice made the way a player might, or given up (cancelled) when the
  // pointer named nothing that can be chosen.
  static void ChooseOrCancel(std::mt19937& rng) {
    const int32_t phase = GetMagicPhase();
    if (phase == kMagicChoosePlace || phase == kMagicChooseMonster) {
      Tick();
      int32_t x = 320 + 64 * (static_cast<int32_t>(rng() % 5) - 2);
      int32_t y = 240 + 64 * (static_cast<int32_t>(rng() % 5) - 2);
      if (phase == kMagicChooseMonster) {
        for (int32_t m = 0; m < kMonsterUnitCount; ++m) {
          if (MonsterUnit[static_cast<size_t>(m)].active && rng() % 2) GetMonsterScreenPos(m, &x, &y);
        }
      }
      ClickAt(x, y);
    } else if (phase == kMagicChooseMember || phase == kMagicConfirmParty) {
      ChooseFieldSlot(0);
    }
    if (GetMagicPhase() == phase) {
      MouseState.right.pressed = 1;
      Tick();
      MouseState.right.pressed = 0;
    }
  }

  // Ticks the started cast to its end; false (with the reason) when a bound was passed or
  // something was left behind.
  ::testing::AssertionResult RunCastToItsEnd() {
    int32_t ticks = 0;
    while (IsMagicCastActive() && GetMagicPhase() == kMagicEffect) {
      if (++ticks > kEffectTickBound) return ::testing::AssertionFailure() << "effect step " << MagicCast.step;
      Tick();
    }
    longest_effect_ = std::max(longest_effect_, ticks);
    for (int32_t s = 0; s < kEffectSpriteCount; ++s)
      if (EffectSprite[static_cast<size_t>(s)].active || EffectSpriteExists(s))
        return ::testing::AssertionFailure() << "effect sprite " << s << " left";
    for (int32_t c = kSpellChannelFirst; c <= kSpellChannelLast; ++c)
      if (SoundChannels[static_cast<size_t>(c)])
        return ::testing::AssertionFailure() << "sound channel " << c << " left";
    for (ticks = 0; IsMagicCastActive() && GetMagicPhase() != kMagicFinished &&
                    GetMagicPhase() != kMagicCancelled;
         ++ticks) {
      if (ticks > kAfterEffectBound) return ::testing::AssertionFailure() << "phase " << GetMagicPhase();
      Tick();
    }
    FinishMagicCast();
    if (IsMagicCastActive()) return ::testing::AssertionFailure() << "not finished";
    return ::testing::AssertionSuccess();
  }

  // Spell's casts on all the floors of the seeds, by a member and by a monster.
  void ExpectEndsOnEveryFloor(int32_t spell);

  MapViewState view_;
  int32_t longest_effect_ = 0;
};

constexpr int32_t kSpellsPerTest = 10;

TEST_P(SpellScriptsBoundedTest, EndsOnEveryFloorByAMemberAndByAMonster) {
  const int32_t first = GetParam() * kSpellsPerTest;
  for (int32_t spell = first; spell < first + kSpellsPerTest && spell <= kLastSpellScript;
       ++spell) {
    SCOPED_TRACE("spell " + std::to_string(spell));
    ExpectEndsOnEveryFloor(spell);
    if (HasFatalFailure()) return;
  }
  RecordProperty("longest_effect_ticks", longest_effect_);
}

void SpellScriptsBoundedTest::ExpectEndsOnEveryFloor(int32_t spell) {
  int32_t member_casts = 0, monster_casts = 0;
  for (uint32_t seed = 1; seed <= kSeedCount; ++seed) {
    std::mt19937 rng(seed * 7919u + static_cast<uint32_t>(spell));
    BuildFloor(seed);
    if (StartMagicCast(0, 0, spell)) {
      ChooseOrCancel(rng);
      ASSERT_TRUE(RunCastToItsEnd()) << "member cast, seed " << seed;
      ++member_casts;
    }
    // A monster casts what its aim finds a target for, as its turn would.
    BuildFloor(seed);
    for (int32_t m = 0; m < kMonsterUnitCount; ++m) {
      const MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(m)];
      if (!u.active) continue;
      int32_t x = -1, y = -1, dir = -1;
      const bool allied = u.allied != 0;
      const int32_t aim = allied ? ChooseAlliedMonsterSpellTarget(m, spell, &x, &y, &dir)
                                 : ChooseMonsterSpellTarget(m, spell, &x, &y, &dir);
      if (!aim) continue;
      const int32_t side = allied ? 3 : 1;
      if (dir >= 0) MonsterUnit[static_cast<size_t>(m)].facing = static_cast<uint32_t>(dir);
      const int32_t started =
          dir >= 0 ? StartMagicCast(side, m, spell) : StartMagicCastAt(side, m, x, y, spell);
      ASSERT_EQ(started, 1) << "seed " << seed;
      ASSERT_TRUE(RunCastToItsEnd()) << "monster " << m << " cast, seed " << seed;
      ++monster_casts;
      break;
    }
  }
  // Every spell the party can be given is cast many times over.
  EXPECT_GT(member_casts, static_cast<int32_t>(kSeedCount / 2));
  // Monsters cast the attacks aimed along a line, at a place or around them, and the support
  // spells for one of their own kind.
  const int32_t type = GetMagicTargetType(spell), category = GetMagicCategory(spell);
  const bool monsters_may = (category == kMagicCategoryAttack && type >= 2 && type <= 4) ||
                            (category == kMagicCategorySupport && type == 5);
  if (monsters_may) {
    EXPECT_GT(monster_casts, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Spells, SpellScriptsBoundedTest,
                         ::testing::Range<int32_t>(0, kLastSpellScript / kSpellsPerTest + 1));

}  // namespace
}  // namespace magic_testing
