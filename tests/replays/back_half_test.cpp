// The back half of the demo's story played through the whole game (tests/replays/back_half.txt)
// from the meadow with a party of three: down the cave's three floors, fighting with blows and
// the leader's fire bolt, opening a chest and firing the switch on each floor; up from below
// the third floor onto the meadow, where the cave counts as cleared; through the village onto
// the world map and to the volcano, where the flame lord and his fire newts are fought on the
// map, the leader taking the keeper's spear in hand and opening with her sword wave; then the
// ending, its staff roll to the end and the title. The run inside the test watches the state at
// the points that matter; the replay's own checks, and its state sums once a second (written by
// vostrim-run), hold in it, so the harness and the command play it alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "core/game_state.h"
#include "dungeon/chests_switches.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/field_battle.h"
#include "dungeon/floor_builder.h"
#include "magic/casting.h"
#include "monsters/monster_data.h"
#include "party/gold.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "platform/headless.h"
#include "shell/debug_dialog.h"
#include "shell/program.h"
#include "techniques/technique_machine.h"
#include "tests/support/demo_run.h"
#include "tools/lib/demo_back_half.h"
#include "tools/lib/demo_monsters.h"
#include "tools/lib/replay_script.h"
#include "world/field_map_loader.h"
#include "world/game_variables.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSampleMs = 10;
// The title comes back at about 728 s: the staff roll's 156 s and its fade after the victory.
constexpr uint32_t kEndMs = 735000;
constexpr int32_t kCaveCleared = 40, kBossBeaten = 41, kSpearGiven = 42;
constexpr int32_t kNewtType = 6;
constexpr int32_t kHuntingSpear = 22, kSwordWave = 21, kSwordWaveMp = 4;

DebugStartSettingsRecord CaveStart(const fs::path& data) {
  std::ifstream in(data / "cave-start.dbg", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  DebugStartSettingsRecord r{};
  EXPECT_TRUE(DecodeDebugStartSettings(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &r));
  return r;
}

// Runs the game from the cave start moved onto the volcano (map 1) until end_ms, with the
// replay already started; the replay's result.
ReplayResult PlayOnTheVolcano(const fs::path& data, uint32_t end_ms) {
  platform::ScheduleCloseAt(end_ms);
  DebugStartSettingsRecord start = CaveStart(data);
  start.map_number = 1;
  RequestDebugStart(start);
  EXPECT_EQ(GameMain(), 0);
  return FinishReplay();
}

using Placed = testing_support::PlacedMonster;
using testing_support::ActiveMonsters;

// What a floor of the cave saw while the party was on it.
struct FloorSeen {
  int32_t chests_opened = 0;
  int32_t switches_fired = 0;
  int32_t kinds = 0;  // monster kinds placed on it
};

using BackHalfTest = testing_support::DemoRunTest;

TEST_F(BackHalfTest, TheCaveIsClearedTheFlameLordBeatenAndTheStaffRollRunsToItsEnd) {
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(LoadReplayFile(testing_support::ReplayFile("back_half.txt"), &script, &error))
      << error;
  StartReplay(script);

  std::vector<int32_t> states, floors;
  std::map<int32_t, FloorSeen> seen;
  int32_t casts = 0, blows_landed = 0, mp_before_cast = -1, mp_after_cast = -1;
  bool casting = false;
  size_t monsters_before = 0;
  int32_t cleared_on_meadow = -1, meadow_x = -1, meadow_y = -1, meadow_map = -1;
  std::vector<Placed> boss_battle;
  int32_t battle_map = -1, battle_floor = 0, battle_is_field = 0;
  bool monsters_left_after_battle = true;
  int32_t beaten_on_field = -1;
  int32_t weapon_in_battle = -1, technique = -1, technique_target = -1, target_hp_before = -1,
          target_hp_after = -1, mp_before_technique = -1, mp_after_technique = -1;
  bool technique_ran = false;
  // What the game held as its ending began: the title after it starts the next game afresh.
  std::vector<int32_t> levels_at_ending;
  int32_t spear_given = -1, boss_beaten = -1;
  for (uint32_t ms = 500; ms < kEndMs; ms += kSampleMs) {
    platform::ScheduleShot(ms, [&] {
      const int32_t state = GetGameState();
      if (states.empty() || states.back() != state) states.push_back(state);
      if (state == kStateEnding && levels_at_ending.empty()) {
        for (size_t m = 0; m < 3; ++m) levels_at_ending.push_back(PartyMember[m].stats.level);
        spear_given = GameVariables[kSpearGiven];
        boss_beaten = GameVariables[kBossBeaten];
      }
      const FieldPartyEntry& lead = FieldParty[0];
      if (!lead.used) return;
      const PartyMemberRecord& leader = PartyMember[lead.member];
      if (state == kStateField && CurrentMapNo == 2 && GameVariables[kCaveCleared] == 1 &&
          cleared_on_meadow < 0) {
        cleared_on_meadow = 1;
        meadow_map = CurrentMapNo;
        meadow_x = leader.x;
        meadow_y = leader.y;
      }
      if (state == kStateField && CurrentMapNo == 1 && GameVariables[kBossBeaten] == 1 &&
          beaten_on_field < 0) {
        beaten_on_field = 1;
        monsters_left_after_battle = !ActiveMonsters().empty();
      }
      if (state != kStateDungeon) return;
      const int32_t floor = GetDungeonFloor();
      if (IsFieldBattle() || floor < 1) {
        if (boss_battle.empty() && GetDungeonPhase() == kPhaseCommand) {
          boss_battle = ActiveMonsters();
          battle_map = CurrentMapNo;
          battle_floor = floor;
          battle_is_field = IsFieldBattle();
          weapon_in_battle = leader.equipment[0];
        }
        const int32_t phase = GetTechniquePhase();
        if (phase != 0 && technique < 0) {
          technique = GetTechniqueId();
          mp_before_technique = leader.stats.mp;
        }
        if (phase == kTechniqueRunning && !technique_ran) {
          technique_ran = true;
          mp_after_technique = leader.stats.mp;
          technique_target = TechniqueState.hits.count == 1 ? TechniqueState.hits.slot[0].unit : -1;
          if (IsMonsterUnit(technique_target))
            target_hp_before = MonsterUnit[static_cast<size_t>(technique_target)].stats.hp;
        }
        if (technique_ran && phase == 0 && target_hp_after < 0 && IsMonsterUnit(technique_target))
          target_hp_after = MonsterUnit[static_cast<size_t>(technique_target)].stats.hp;
        return;
      }
      if (GetDungeonPhase() == kPhaseCommand && (floors.empty() || floors.back() != floor)) {
        floors.push_back(floor);
        std::set<int32_t> kinds;
        for (const Placed& p : ActiveMonsters()) kinds.insert(p.type_id);
        seen[floor].kinds = static_cast<int32_t>(kinds.size());
      }
      FloorSeen& f = seen[floor];
      int32_t opened = 0, fired = 0;
      for (const TreasureChestRecord& c : TreasureChest) opened += c.state == 2;
      for (const FloorSwitchRecord& s : FloorSwitch) fired += s.state == 2;
      f.chests_opened = std::max(f.chests_opened, opened);
      f.switches_fired = std::max(f.switches_fired, fired);
      // A monster gone while the party fights on the floor was struck down.
      const size_t monsters = ActiveMonsters().size();
      if (monsters < monsters_before && !casting) ++blows_landed;
      monsters_before = monsters;
      const bool active = IsMagicCastActive() != 0;
      if (active && !casting && MagicCast.side == 0 && MagicCast.spell == 0) ++casts;
      if (!active && casting && casts == 1 && mp_after_cast < 0) mp_after_cast = leader.stats.mp;
      if (!active) mp_before_cast = casts == 0 ? leader.stats.mp : mp_before_cast;
      casting = active;
    });
  }
  platform::ScheduleCloseAt(kEndMs);
  RequestDebugStart(CaveStart(data_));
  EXPECT_EQ(GameMain(), 0);
  const ReplayResult replay = FinishReplay();
  EXPECT_EQ(replay.code, 0) << (replay.failures.empty() ? "" : replay.failures.front());

  // The party of the start: three members at the start's level, or above it.
  ASSERT_EQ(levels_at_ending.size(), 3u) << "the ending was reached";
  for (size_t m = 0; m < 3; ++m)
    EXPECT_GE(levels_at_ending[m], static_cast<int32_t>(tools::kDemoCaveStartLevel)) << m;
  // Back at the title, nothing of that game is left: no member, no story, no gold.
  EXPECT_EQ(PartyMember[0].stats.level, 0);
  EXPECT_EQ(GameVariables[kBossBeaten], 0);
  EXPECT_EQ(GetMoney(), 0);
  // The meadow, the cave, the meadow again, the village, the world map, the volcano with its
  // battle, the ending and the title (the one-frame states between are left out).
  std::vector<int32_t> kept;
  for (int32_t s : states)
    if (s == kStateField || s == kStateDungeon || s == kStateWorldMap || s == kStateEnding ||
        s == kStateTitle)
      if (kept.empty() || kept.back() != s) kept.push_back(s);
  EXPECT_EQ(kept, (std::vector<int32_t>{kStateField, kStateDungeon, kStateField, kStateWorldMap,
                                        kStateField, kStateDungeon, kStateField, kStateEnding,
                                        kStateTitle}));

  // Down the three floors, one after the other; on each a chest opened and the switch fired,
  // among monsters of two or three kinds.
  EXPECT_EQ(floors, (std::vector<int32_t>{1, 2, 3}));
  for (int32_t floor = 1; floor <= 3; ++floor) {
    EXPECT_GE(seen[floor].chests_opened, 1) << floor;
    EXPECT_EQ(seen[floor].switches_fired, 1) << floor;
    EXPECT_GE(seen[floor].kinds, 2) << floor;
    EXPECT_LE(seen[floor].kinds, 3) << floor;
  }
  EXPECT_GE(blows_landed, 3) << "monsters struck down on the way";
  // The quick cast: the fire bolt, which costs 4 MP.
  EXPECT_EQ(casts, 1);
  EXPECT_EQ(mp_after_cast, mp_before_cast - 4);

  // Up from below the third floor: the meadow below the cave's mouth, the script's (113, 37)
  // on the party's even lattice, and the cave counts as cleared.
  EXPECT_EQ(cleared_on_meadow, 1);
  EXPECT_EQ(meadow_map, 2);
  EXPECT_EQ(meadow_x, 112);
  EXPECT_EQ(meadow_y, 36);

  // The volcano's battle on map 1 itself: the flame lord placed at (106, 48) in 8-pixel units
  // stands at cell ((106 + 2) / 2, (48 + 2) / 2) = (54, 25), the newts from (100, 40) and
  // (100, 56) at (51, 21) and (51, 29).
  EXPECT_EQ(battle_map, 1);
  EXPECT_EQ(battle_is_field, 1);
  EXPECT_EQ(battle_floor, -1);
  EXPECT_EQ(boss_battle, (std::vector<Placed>{{kNewtType, 51, 21},
                                              {kNewtType, 51, 29},
                                              {tools::kDemoBossType, 54, 25}}));
  // The keeper's hunting spear in the leader's hand for the battle, and her sword wave on the
  // monster beside her: it pays its 4 MP at the confirmation and wounds its one target.
  EXPECT_EQ(spear_given, 1);
  EXPECT_EQ(weapon_in_battle, kHuntingSpear);
  EXPECT_EQ(technique, kSwordWave);
  EXPECT_TRUE(technique_ran);
  EXPECT_EQ(mp_after_technique, mp_before_technique - kSwordWaveMp);
  EXPECT_TRUE(IsMonsterUnit(technique_target));
  EXPECT_GE(target_hp_before, 0);
  EXPECT_TRUE(target_hp_after < target_hp_before || target_hp_after == 0) << target_hp_after;
  // Won: back on the volcano with the flame lord beaten and no monster left, then the ending.
  EXPECT_EQ(beaten_on_field, 1);
  EXPECT_FALSE(monsters_left_after_battle);
  EXPECT_EQ(boss_beaten, 1);
}

// Before the cave is cleared: on the volcano, in from the world map at (44, 64), a walk east
// past the keeper at (48, 60) into the road he bars (52-55) brings his warning, and once it is
// read he sends the party back down the road to (46, 64), facing west (2).
TEST_F(BackHalfTest, TheKeeperTurnsThePartyBackUntilTheCaveIsCleared) {
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(ParseReplayText("500 expect map 1\n"
                              "500 expect var 40 0\n"
                              "1000 key down RIGHT\n"
                              "1700 key up RIGHT\n"
                              "3000 expect message 1\n"
                              "4000 key down RETURN\n"
                              "4060 key up RETURN\n"
                              "5000 key down RETURN\n"
                              "5060 key up RETURN\n",
                              "keeper", &script, &error))
      << error;
  StartReplay(script);
  std::pair<int32_t, int32_t> farthest{-1, -1}, last{-1, -1};
  int32_t facing = -1;
  for (uint32_t ms = 500; ms < 7000; ms += kSampleMs) {
    platform::ScheduleShot(ms, [&] {
      if (GetGameState() != kStateField || !FieldParty[0].used) return;
      const PartyMemberRecord& leader = PartyMember[FieldParty[0].member];
      farthest.first = std::max(farthest.first, static_cast<int32_t>(leader.x));
      last = {leader.x, leader.y};
      facing = leader.direction;
    });
  }
  const ReplayResult replay = PlayOnTheVolcano(data_, 7000);
  EXPECT_EQ(replay.code, 0) << (replay.failures.empty() ? "" : replay.failures.front());
  EXPECT_GE(farthest.first, 52) << "the party reached the road the keeper bars";
  EXPECT_EQ(last, (std::pair<int32_t, int32_t>{46, 64}));
  EXPECT_EQ(facing, 2);
  EXPECT_EQ(GameVariables[kCaveCleared], 0);
  EXPECT_EQ(GameVariables[kSpearGiven], 0) << "no spear before the cave is cleared";
}

// The road at the west edge leads back onto the world map at the volcano (place 5). The party
// walks at the view's centre and the view stops at the map's edge, so the leader gets no
// farther west than x 36 (cell 18, the view's origin at cell 0): the way out must lie there.
TEST_F(BackHalfTest, TheRoadWestLeadsBackOntoTheWorldMap) {
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(ParseReplayText("500 expect map 1\n"
                              "1000 key down LEFT\n"
                              "+0 wait state world 6000\n"
                              "+0 key up LEFT\n"
                              "+0 expect node 5\n",
                              "west", &script, &error))
      << error;
  StartReplay(script);
  const ReplayResult replay = PlayOnTheVolcano(data_, 8000);
  EXPECT_EQ(replay.code, 0) << (replay.failures.empty() ? "" : replay.failures.front());
}

}  // namespace
