// An ability used on a monster through the in-play menus in the demo cave, played through the
// whole game (tests/replays/cave_ability.txt): the leader, a spear in her hand, starts the duel
// of ability 99 from the technique menu and confirms the monster beside her. The duel takes
// the stage (the rest of the battle hidden, the view zoomed, the backdrop at the hit), the
// strike of her stage animation lands on the monster, and afterwards the battle is as it was:
// no stage, no zoom, no backdrop, the tint back at 100 and the leader shown again.
#include <gtest/gtest.h>

#include "core/game_state.h"
#include "dungeon/dungeon_state.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_data.h"
#include "party/items.h"
#include "party/party_member.h"
#include "platform/headless.h"
#include "shell/debug_dialog.h"
#include "shell/program.h"
#include "techniques/technique_machine.h"
#include "techniques/technique_overlays.h"
#include "tests/support/demo_run.h"

namespace {

constexpr uint32_t kSampleMs = 10;
constexpr uint32_t kEndMs = 22000;
constexpr int32_t kDuel = 99;
constexpr int32_t kSpear = 22;
// The duel's cost (demo/techniques.txt).
constexpr int32_t kCost = 6;

using CaveAbilityReplayTest = testing_support::DemoRunTest;

TEST_F(CaveAbilityReplayTest, TheLeadersDuelTakesTheStageStrikesAndGivesTheBattleBack) {
  // Before any input, on the village road: the spear goes into her hand.
  int32_t equipped = 0;
  std::string error;
  ASSERT_TRUE(
      testing_support::ScheduleReplayWithLeaderItem("cave_ability.txt", kSpear, &equipped, &error))
      << error;
  bool ran = false, staged = false, zoomed_backdrop = false, ended = false;
  int32_t id = -1, target = -1, mp_at_start = -1, mp_after = -1, hp_before = -1, hp_after = -1;
  int32_t tint_sum = -1, sub_mode = -1, backdrop_after = -1;
  uint32_t zoom_after = 1, prompt_after = 1;
  bool leader_shown_at_end = false;
  for (uint32_t ms = 6500; ms <= kEndMs; ms += kSampleMs) {
    platform::ScheduleShot(ms, [&] {
      if (GetGameState() != kStateDungeon) return;
      const int32_t phase = GetTechniquePhase();
      if (mp_at_start < 0 && phase != 0) mp_at_start = PartyMember[0].stats.mp;
      if (phase == kTechniqueRunning && !ran) {
        ran = true;
        id = GetTechniqueId();
        mp_after = PartyMember[0].stats.mp;
        target = TechniqueState.hits.count == 1 ? TechniqueState.hits.slot[0].unit : -1;
        if (IsMonsterUnit(target)) hp_before = MonsterUnit[static_cast<size_t>(target)].stats.hp;
      }
      if (ran && GetTechniquePrompt() != 0) staged = true;
      if (ran && AbilityBackdrop.mode == 1 && DungeonZoom.on) zoomed_backdrop = true;
      if (ran && !ended && phase == 0) {
        ended = true;
        if (IsMonsterUnit(target)) hp_after = MonsterUnit[static_cast<size_t>(target)].stats.hp;
        int32_t r = 0, g = 0, b = 0;
        GetScreenTintPercent(&r, &g, &b);
        tint_sum = r + g + b;
        sub_mode = GetDungeonSubMode();
        zoom_after = DungeonZoom.on;
        prompt_after = static_cast<uint32_t>(GetTechniquePrompt());
        backdrop_after = AbilityBackdrop.mode;
        leader_shown_at_end = SprAnime[0].Visible;
      }
    });
  }
  platform::ScheduleCloseAt(kEndMs + 100);
  RequestDebugStart(testing_support::DemoFieldStart(data_));
  EXPECT_EQ(GameMain(), 0);

  EXPECT_EQ(equipped, 1);
  ASSERT_TRUE(ran) << "the ability never ran";
  EXPECT_EQ(id, kDuel);
  EXPECT_EQ(mp_at_start, 12) << "nothing paid before the target is confirmed";
  EXPECT_EQ(mp_after, 12 - kCost);
  ASSERT_TRUE(IsMonsterUnit(target));
  EXPECT_TRUE(staged) << "the stage was never entered";
  EXPECT_TRUE(zoomed_backdrop) << "no backdrop behind the zoomed view";
  ASSERT_TRUE(ended) << "the ability never finished";
  EXPECT_LT(hp_after, hp_before) << "the strike missed";
  EXPECT_EQ(tint_sum, 300);
  EXPECT_EQ(sub_mode, kSubModePlay);
  EXPECT_EQ(zoom_after, 0u);
  EXPECT_EQ(prompt_after, 0u);
  EXPECT_EQ(backdrop_after, 0);
  EXPECT_TRUE(leader_shown_at_end);
}

}  // namespace
