// A technique used on a monster through the in-play menus in the demo cave, played through the
// whole game (tests/replays/cave_technique.txt): the leader, a spear in her hand, opens the
// technique menu from the ability cross, starts the sword wave (technique 21: a hit dealt by her
// own animation on one monster two squares away at most), moves the target cursor onto the
// monster beside her with the direction keys and confirms it. The technique pays its MP at the
// confirmation, the monster loses what the damage formula gives for her attack against its
// defence, and the turn ends.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/game_state.h"
#include "dungeon/dungeon_state.h"
#include "engine/sprite_tables.h"
#include "menus/menu_windows.h"
#include "monsters/monster_data.h"
#include "party/growth.h"
#include "party/items.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "platform/headless.h"
#include "shell/debug_dialog.h"
#include "shell/program.h"
#include "techniques/technique_machine.h"
#include "tests/support/demo_run.h"

namespace {

constexpr uint32_t kSampleMs = 10;
constexpr uint32_t kEndMs = 16000;
constexpr int32_t kSwordWave = 21;
constexpr int32_t kSpear = 22;
// The sword wave's cost (demo/techniques.txt).
constexpr int32_t kCost = 4;

using CaveTechniqueReplayTest = testing_support::DemoRunTest;

TEST_F(CaveTechniqueReplayTest, TheLeaderStrikesTheMonsterBesideHerWithTheSwordWave) {
  // Before any input, on the village road: the spear goes into her hand.
  int32_t equipped = 0;
  std::string error;
  ASSERT_TRUE(
      testing_support::ScheduleReplayWithLeaderItem("cave_technique.txt", kSpear, &equipped, &error))
      << error;
  bool started = false, chose = false, ran = false, ended = false;
  int32_t id = -1, target = -1, mp_at_start = -1, mp_after = -1, attack = -1;
  int32_t hp_before = -1, hp_after = -1, dur = -1, spirit = -1, target_x = 0, target_y = 0;
  int32_t leader_x = 0, leader_y = 0, menu_at_start = -2;
  bool leader_shown_at_end = false;
  for (uint32_t ms = 6500; ms <= kEndMs; ms += kSampleMs) {
    platform::ScheduleShot(ms, [&] {
      if (GetGameState() != kStateDungeon) return;
      const int32_t phase = GetTechniquePhase();
      if (!started && phase != 0) {
        started = true;
        id = GetTechniqueId();
        mp_at_start = PartyMember[0].stats.mp;
        attack = GetMemberAttack(0);
        menu_at_start = GetMenuWindow();
      }
      if (phase == kTechniqueChooseSquare) chose = true;
      if (phase == kTechniqueRunning && !ran) {
        ran = true;
        mp_after = PartyMember[0].stats.mp;
        target = TechniqueState.hits.count == 1 ? TechniqueState.hits.slot[0].unit : -1;
        if (IsMonsterUnit(target)) {
          const MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(target)];
          hp_before = u.stats.hp;
          dur = u.stats.dur;
          spirit = u.stats.spirit;
          target_x = u.x;
          target_y = u.y;
        }
        leader_x = PartyMember[0].x;
        leader_y = PartyMember[0].y;
      }
      if (ran && !ended && phase == 0) {
        ended = true;
        if (IsMonsterUnit(target)) hp_after = MonsterUnit[static_cast<size_t>(target)].stats.hp;
      }
      if (ended) leader_shown_at_end = SPR_GetSpriteAnimeSpriteId(0, 0) != -1;
    });
  }
  platform::ScheduleCloseAt(kEndMs + 100);
  RequestDebugStart(testing_support::DemoFieldStart(data_));
  EXPECT_EQ(GameMain(), 0);

  EXPECT_EQ(equipped, 1);
  ASSERT_TRUE(started) << "no technique started";
  EXPECT_EQ(id, kSwordWave);
  EXPECT_EQ(menu_at_start, -1) << "the menus closed for the technique";
  EXPECT_TRUE(chose) << "the target choice came first";
  EXPECT_EQ(mp_at_start, 12) << "nothing paid before the target is confirmed";
  ASSERT_TRUE(ran) << "the target was never confirmed";
  EXPECT_EQ(mp_after, 12 - kCost);
  ASSERT_TRUE(IsMonsterUnit(target));
  // The monster one square down-left of the leader.
  EXPECT_EQ(target_x - leader_x, -4);
  EXPECT_EQ(target_y - leader_y, 4);
  ASSERT_TRUE(ended) << "the technique never finished";
  EXPECT_TRUE(leader_shown_at_end) << "the leader's sprite outlives the technique";
  // The damage formula for one hit of the leader (spirit 40) on the monster, attribute neutral
  // (ratio 100 %), nothing raised or lowered: her attack x (85 + 0..4) / 100 against its
  // defence (DUR x (75 + spirit / 4 ... + 0..4) / 100) / 2, then (attack - defence / 2) / 2.
  ASSERT_GT(attack, 0);
  const int32_t defence_low = dur * ((spirit + 300) * 100 / 400) / 100 / 2;
  const int32_t defence_high = dur * ((spirit + 300) * 100 / 400 + 4) / 100 / 2;
  const int32_t low = std::max(1, (attack * 85 / 100 - defence_high / 2) / 2);
  const int32_t high = std::max(1, (attack * 89 / 100 - defence_low / 2) / 2);
  const int32_t lost = hp_before - hp_after;
  EXPECT_GE(lost, std::min(low, hp_before)) << "attack " << attack << " DUR " << dur;
  EXPECT_LE(lost, std::min(high, hp_before)) << "attack " << attack << " DUR " << dur;
}

}  // namespace
