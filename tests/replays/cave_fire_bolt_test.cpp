// The demo party's leader casts the fire bolt with the quick-cast command on the cave's first
// floor (tests/replays/cave_fire_bolt.txt, played through the whole game): each tap starts a
// cast of the equipped spell that pays its MP, runs its effect to the end and gives the turn to
// the monsters, a bolt strikes one of the floor's monsters, and the party's command comes back
// after the last cast.
#include <gtest/gtest.h>

#include <set>

#include "core/game_state.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/floor_builder.h"
#include "magic/casting.h"
#include "magic/spell_script.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "platform/headless.h"
#include "shell/debug_dialog.h"
#include "shell/program.h"
#include "tests/support/demo_run.h"

namespace {

constexpr uint32_t kSampleMs = 10;
constexpr uint32_t kEndMs = 26000;

using CaveFireBoltReplayTest = testing_support::DemoRunTest;

TEST_F(CaveFireBoltReplayTest, TheLeaderCastsTheEquippedBoltThreeTimes) {
  const auto replay = testing_support::ReplayFile("cave_fire_bolt.txt");
  std::string error;
  ASSERT_TRUE(platform::ScheduleInputFile(replay, &error)) << error;
  int32_t casts = 0, effect_ticks = 0;
  int32_t struck_cast = 0;  // the last cast whose bolt struck a monster
  bool was_active = false;
  int32_t mp_before = -1, mp_at_end = -1, phase_at_end = -1;
  std::set<int32_t> floors;
  for (uint32_t ms = 500; ms <= kEndMs; ms += kSampleMs) {
    platform::ScheduleShot(ms, [&, ms] {
      if (GetGameState() != kStateDungeon) return;
      if (GetDungeonPhase() == kPhaseCommand) floors.insert(GetDungeonFloor());
      if (GetMagicPhase() == kMagicEnded && casts > struck_cast) {
        for (const MagicHitRecord& h : MagicHit)
          if (h.active && h.unit >= 0) struck_cast = casts;
      }
      const FieldPartyEntry& leader = FieldParty[0];
      if (!leader.used) return;
      const int32_t mp = PartyMember[leader.member].stats.mp;
      const bool active = IsMagicCastActive() != 0;
      if (active && !was_active) {
        ++casts;
        EXPECT_EQ(MagicCast.side, 0);
        EXPECT_EQ(MagicCast.spell, 0);
      }
      if (!active && mp_before < 0 && GetDungeonFloor() == 1) mp_before = mp;
      if (active && GetMagicPhase() == kMagicEffect) ++effect_ticks;
      was_active = active;
      if (ms == kEndMs) {
        mp_at_end = mp;
        phase_at_end = GetDungeonPhase();
      }
    });
  }
  platform::ScheduleCloseAt(kEndMs + 100);
  RequestDebugStart(testing_support::DemoFieldStart(data_));
  EXPECT_EQ(GameMain(), 0);

  EXPECT_EQ(floors, (std::set<int32_t>{1})) << "the party stays on the first floor";
  EXPECT_EQ(casts, 3) << "three taps of the quick cast, three casts";
  // The bolt costs 4: the leader's 12 MP are spent.
  EXPECT_EQ(mp_before, 12);
  EXPECT_EQ(mp_at_end, mp_before - 3 * 4);
  // Each cast ran its effect: at least the 25 frames before the bolt flies, sampled each 10 ms.
  EXPECT_GT(effect_ticks, 3 * 25);
  EXPECT_GT(struck_cast, 0) << "a bolt met one of the floor's monsters";
  EXPECT_FALSE(was_active) << "the last cast ended";
  EXPECT_EQ(phase_at_end, kPhaseCommand) << "the turn came back to the party";
}

}  // namespace
