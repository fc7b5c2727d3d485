// The demo party's leader walks up to a monster in the cave and strikes it down
// (tests/replays/cave_first_kill.txt, played through the whole game): the monster is gone and the
// leader is paid its experience and its gold.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "core/game_state.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/floor_builder.h"
#include "monsters/monster_data.h"
#include "party/gold.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/png_file.h"
#include "platform/video.h"
#include "shell/debug_dialog.h"
#include "shell/program.h"
#include "tests/support/harness.h"

namespace {

constexpr uint32_t kSampleMs = 10;
constexpr uint32_t kEndMs = 30000;

// The reward a monster of the cave's first floor carries for each of its levels: the demo's
// slime (type 1) is worth 6 experience and 4 gold, its archer (type 2) 12 and 8. The floor
// places both at level 2, and each unit comes out 0 to 2 levels lower, but at least level 1.
struct Reward {
  int32_t type;
  uint32_t exp_per_level, gold_per_level;
};
constexpr Reward kFloorOneRewards[] = {{1, 6, 4}, {2, 12, 8}};

// The leader (member 0) alone at level 40, started on the cave's first floor.
DebugStartSettingsRecord CaveStart() {
  DebugStartSettingsRecord r{};
  r.start_mode = 0;
  r.map_number = 0;
  r.depth = 1;
  r.members[0] = {1, 40};
  r.sortie = {0, -1, -1};
  return r;
}

struct Snapshot {
  uint32_t exp = 0;
  int32_t gold = 0;
};
Snapshot LeaderNow() {
  return {PartyMember[FieldParty[0].member].stats.exp, GetMoney()};
}

class AttackReplayTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    UseDemoData();
    replay_ = std::filesystem::path(VOSTRIM_GOLDEN_DIR).parent_path() / "replays" / "cave_first_kill.txt";
  }
  void TearDown() override {
    ResetDebugDialog();
    HeadlessTest::TearDown();
  }
  std::filesystem::path replay_;
};

TEST_F(AttackReplayTest, TheLeaderStrikesDownAMonsterAndIsPaidItsExperienceAndGold) {
  std::string error;
  ASSERT_TRUE(platform::ScheduleInputFile(replay_, &error)) << error;
  // Seen at the party's command before the first strike: the leader beside the monster, facing
  // it; and what the leader held then.
  std::optional<int32_t> victim;
  int32_t victim_type = 0, victim_level = 0;
  uint32_t victim_exp = 0, victim_gold = 0;
  Snapshot before;
  for (uint32_t ms = 500; ms <= kEndMs; ms += kSampleMs) {
    platform::ScheduleShot(ms, [&] {
      if (victim || GetGameState() != kStateDungeon || GetDungeonPhase() != kPhaseCommand) return;
      const PartyMemberRecord& leader = PartyMember[FieldParty[0].member];
      if (leader.x != 116 || leader.y != 65) return;
      for (int32_t m = 0; m < kMonsterUnitCount; ++m) {
        const MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(m)];
        if (!u.active || u.x != 120 || u.y != 65) continue;
        victim = m;
        victim_type = GetMonsterUnitTypeId(m);
        victim_level = u.stats.level;
        victim_exp = u.stats.exp;
        victim_gold = u.stats.gold;
        before = LeaderNow();
      }
    });
  }
  platform::ScheduleCloseAt(kEndMs + 100);
  RequestDebugStart(CaveStart());
  EXPECT_EQ(GameMain(), 0);

  ASSERT_TRUE(victim) << "the leader came to stand beside a monster on its right";
  EXPECT_EQ(GetDungeonFloor(), 1);
  EXPECT_EQ(MonsterUnit[static_cast<size_t>(*victim)].active, 0u) << "the monster fell";
  // It carries its type's reward once for each of its levels.
  const Reward* reward = nullptr;
  for (const Reward& r : kFloorOneRewards)
    if (r.type == victim_type) reward = &r;
  ASSERT_NE(reward, nullptr) << "a monster of the first floor's types, not type " << victim_type;
  EXPECT_GE(victim_level, 1);
  EXPECT_LE(victim_level, 2);
  const uint32_t level = static_cast<uint32_t>(victim_level);
  EXPECT_EQ(victim_exp, reward->exp_per_level * level);
  EXPECT_EQ(victim_gold, reward->gold_per_level * level);
  // The only member on the map takes all the experience, and the gold goes to the party.
  const Snapshot after = LeaderNow();
  EXPECT_EQ(after.exp - before.exp, reward->exp_per_level * level);
  EXPECT_EQ(after.gold - before.gold, static_cast<int32_t>(reward->gold_per_level * level));
}

}  // namespace
