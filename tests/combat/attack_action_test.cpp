// The attack action from its targets to its rewards: reach by attack kind, the critical and
// dodge rolls, and whole attacks of a member killing a monster with a sword and with a bow, tick
// by tick as the attack's own counter runs.
//
// The member's swing (fixture): 3 ticks, then the hit frame for 4, then 5: 12 ticks. Its hit
// command starts at attack tick 3, when the sprite's first tick on it reads tick 0. With the
// generator seeded 1 the first draws are 41 and 18467: no critical (41 % 100 is not above 95)
// and no dodge (67 is not above 95).
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "party/growth.h"
#include "tests/combat/attack_fixture.h"

namespace {

using combat_testing::AttackTest;
using combat_testing::kBoomerang;
using combat_testing::kBow;
using combat_testing::kSword;

// The C runtime's generator beside the game's, to know each draw of a seed.
struct Lcg {
  uint32_t seed;
  int32_t Next() {
    seed = seed * 214013u + 2531011u;
    return static_cast<int32_t>((seed >> 16) & 0x7FFF);
  }
};

// The member stands at (8, 9), facing down: the block at distance n is (8, 9 + 4n).
TEST_F(AttackTest, TargetsFollowTheReachOfEachAttackKind) {
  struct Case {
    std::string name;
    int32_t kind, range;
    std::vector<std::pair<int32_t, int32_t>> monsters;  // cells, in registration order
    bool wall_at_two;
    std::vector<int32_t> units;  // indices into monsters
    std::vector<int32_t> delays;
    uint32_t flight_ticks, end_tick;
  };
  constexpr uint32_t kNone = 0xFFFFFFFFu;
  const std::vector<Case> cases = {
      // Melee: the block ahead, reached 4 x 1 - 2 = 2 ticks on; the swing lasts 12.
      {"melee", 1, 1, {{8, 13}, {8, 17}}, false, {0}, {2}, 2, 12},
      {"melee at nothing", 1, 1, {{8, 17}}, false, {}, {}, 2, 12},
      // Reach: the first two blocks, both struck (delays 2 and 6); the search ends at 4 x 2 - 2.
      {"reach", 2, 2, {{8, 13}, {8, 17}, {8, 21}}, false, {0, 1}, {2, 6}, 6, 12},
      {"reach over a gap", 2, 2, {{8, 17}}, false, {0}, {6}, 6, 12},
      // Sweep: ahead, then down-left (4, 13), then down-right (12, 13), each reached at once.
      {"sweep", 16, 1, {{12, 13}, {8, 17}, {4, 13}, {8, 13}}, false, {3, 2, 0}, {1, 1, 1}, 1, 12},
      // A plain shot takes the first monster in line only.
      {"shot", 3, 4, {{8, 17}, {8, 21}}, false, {0}, {6}, 6, 12},
      // A wall two blocks on stops the shot there: nothing behind it, flight 4 x 2 - 2.
      {"shot at a wall", 3, 4, {{8, 21}}, true, {}, {}, 6, 12},
      // A piercing shot lists everyone up to its reach, and flies 4 x 4 - 2 = 14 ticks.
      {"piercing shot", 7, 4, {{8, 13}, {8, 17}, {8, 21}}, false, {0, 1, 2}, {2, 6, 10}, 14, 14},
      // A boomerang reaches block n at 4n - 3.
      {"boomerang", 11, 3, {{8, 17}}, false, {0}, {5}, 5, 12},
      // Piercing and returning: every target, the attack lasting the swing plus 36.
      {"piercing boomerang", 15, 3, {{8, 13}, {8, 21}}, false, {0, 1}, {1, 9}, kNone, 48},
      {"boomerang at nothing", 11, 3, {}, false, {}, {}, kNone, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearMonsters();
    CurrentTileMap.attrs.assign(combat_testing::kMapCells * combat_testing::kMapCells, 0);
    if (c.wall_at_two) Wall(8, 17);
    PlaceMember(8, 9, kSword).stats.spirit = 50;
    std::vector<int32_t> ids;
    for (const auto& [x, y] : c.monsters) ids.push_back(PlaceMonster(x, y));
    ResetHitSequencer();
    GameSrand(1);
    BeginAttackAction(kAttackSideParty, 0, c.kind, c.range, 0);
    ASSERT_EQ(AttackTargetList.count, static_cast<int16_t>(c.units.size()));
    for (size_t k = 0; k < c.units.size(); ++k) {
      EXPECT_EQ(AttackTargetList.unit[k], ids[static_cast<size_t>(c.units[k])]) << k;
      EXPECT_EQ(AttackTargetList.delay[k], c.delays[k]) << k;
    }
    EXPECT_EQ(AttackState.flight_ticks, c.flight_ticks);
    EXPECT_EQ(AttackState.end_tick, c.end_tick);
    EXPECT_EQ(AttackState.anim_length, 12u);
    EXPECT_EQ(AttackState.hit_frames, 1u);
    // Finding a target lifts a spirit below 100 by 2; a swing at nothing gives none.
    EXPECT_EQ(PartyMember[0].stats.spirit, c.units.empty() ? 50 : 52);
  }
}

TEST_F(AttackTest, AMonsterStrikesTheMemberAheadAndAPendingCounterMakesItMiss) {
  PlaceMember(8, 13, kSword);
  const int32_t m = PlaceMonster(8, 9);
  MonsterUnit[static_cast<size_t>(m)].facing = 0;  // down, at the member
  ResetHitSequencer();
  BeginAttackAction(kAttackSideMonster, m, 1, 1, 0);
  ASSERT_EQ(AttackTargetList.count, 1);
  EXPECT_EQ(AttackTargetList.unit[0], 0);
  EXPECT_EQ(AttackTargetList.delay[0], 2);
  EXPECT_EQ(AttackTargetList.mark[0], 0);

  ResetHitSequencer();
  PendingCounterAttack = {1, 11, 0, 12};
  BeginAttackAction(kAttackSideMonster, m, 1, 1, 0);
  EXPECT_EQ(GetTargetMark(0), kTargetWillDodge);
}

// A member of class 1 at class level 1 (no class bonus): the roll is a draw of rand() % 100
// above 100 - chance, so a chance of k percent succeeds k - 1 times in 100.
TEST_F(AttackTest, TheCriticalChanceAddsTheWeaponAndTheClassAndStopsAt75) {
  struct Case {
    std::string name;
    uint16_t weapon_bonus;
    uint8_t class_no, class_level;
    int32_t chance;
  };
  const std::vector<Case> cases = {
      {"bare chance", 0, 1, 1, 5},
      {"weapon bonus 10", 10, 1, 1, 15},
      {"class 4 at level 3", 0, 4, 3, 5 + 6},
      {"class 13 at level 2", 0, 13, 2, 5 + 4 + 16},
      {"class 20 at level 1", 0, 20, 1, 5 + 2 + 32},
      {"capped", 60, 20, 9, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PartyMemberRecord& r = PlaceMember(8, 9, kSword);
    r.current_class = static_cast<uint8_t>(c.class_no - 1);
    r.class_slots[0] = ClassSlot{c.class_no, c.class_level, 0};
    // The sword's bonus lives in its item record: the table is built again for each case.
    std::vector<uint8_t> items;
    std::string error;
    const std::string source = std::string(combat_testing::kItems) + "item 30 blade\n  kind 6\n  price 1\n  critical " +
                               std::to_string(c.weapon_bonus) + "\n";
    ASSERT_TRUE(BuildItemFile(source, &items, &error)) << error;
    ASSERT_TRUE(ParseItemTable(items));
    r.equipment[kEquipWeapon] = 30;
    int32_t hits = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
      Lcg lcg{seed};
      const bool expected = lcg.Next() % 100 > 100 - c.chance;
      GameSrand(seed);
      AttackFlags = AttackFlagsRecord{};
      const int32_t got = RollMemberCritical(0);
      ASSERT_EQ(got, expected ? 1 : 0) << seed;
      EXPECT_EQ(AttackFlags.critical, expected ? 1u : 0u) << seed;
      hits += got;
    }
    EXPECT_GT(hits, 0);
  }
}

TEST_F(AttackTest, TheAllOrNothingWeaponIsACriticalOrAMissOfEveryTarget) {
  PlaceMember(8, 9, 0);
  PartyMember[0].equipment[kEquipWeapon] = 190;
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    Lcg lcg{seed};
    // The ordinary roll (chance 5) still sets the flag; the second roll gives the result.
    const bool ordinary = lcg.Next() % 100 > 95;
    const bool critical = lcg.Next() % 100 > 50;
    GameSrand(seed);
    AttackFlags = AttackFlagsRecord{};
    EXPECT_EQ(RollMemberCritical(0), critical ? 1 : 0) << seed;
    EXPECT_EQ(AttackFlags.critical, critical || ordinary ? 1u : 0u) << seed;
    EXPECT_EQ(AttackFlags.all_miss, critical ? 0u : 1u) << seed;
  }
}

TEST_F(AttackTest, DodgesAreRolledPerTargetUnlessTheTargetIsHeld) {
  PlaceMember(8, 9, kSword);
  const int32_t a = PlaceMonster(8, 13);
  const int32_t b = PlaceMonster(8, 17);
  SetUnitCondition(1, b, 201, 1, 0);
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    Lcg lcg{seed};
    lcg.Next();  // the critical roll
    const bool dodge_a = lcg.Next() % 100 > 95;
    lcg.Next();  // b's draw, which its condition overrules
    PartyMember[0].action = 8;
    ResetHitSequencer();
    GameSrand(seed);
    BeginAttackAction(kAttackSideParty, 0, 7, 4, 0);  // a piercing shot: both in line
    ASSERT_EQ(AttackTargetList.count, 2);
    EXPECT_EQ(GetTargetMark(a), dodge_a ? kTargetWillDodge : 0) << seed;
    EXPECT_EQ(GetTargetMark(b), 0) << seed;
    // A dodge makes the attack last for the hop: tick 0 + 12 + 13.
    EXPECT_EQ(AttackState.end_tick, dodge_a ? 25u : 14u) << seed;
  }
}

// The rewards as the member sees them, tick by tick.
struct Rewards {
  uint32_t exp;
  int32_t gold;
  uint8_t level;
  uint16_t class_exp;
  bool operator==(const Rewards&) const = default;
};
Rewards Now() {
  const PartyMemberRecord& r = PartyMember[0];
  return {r.stats.exp, GetMoney(), r.stats.level, r.class_slots[0].exp};
}

// Ticks the running attack until it reports its end, at most `limit` updates, checking each
// update as it goes; paid[u] is what the member had after update u (paid[0] before the first).
struct AttackRun {
  int32_t done_at = 0;
  std::vector<Rewards> paid;
};
template <typename Check>
AttackRun RunToTheEnd(int32_t limit, Check check) {
  AttackRun run;
  run.paid.push_back(Now());
  for (int32_t update = 1; update <= limit && run.done_at == 0; ++update) {
    if (AttackTest::Tick()) run.done_at = update;
    run.paid.push_back(Now());
    check(update);
  }
  return run;
}

// The tick numbers below count the updates from 1; update u runs attack tick u - 1 and leaves
// it at u.
TEST_F(AttackTest, AMemberKillsAMonsterWithASwordAndThePartyIsPaidInOrder) {
  PlaceMember(8, 9, kSword);
  const int32_t m = PlaceMonster(8, 13);
  ASSERT_GE(m, 0);
  const MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(m)];
  ResetHitSequencer();
  GameSrand(1);
  BeginAttackAction(kAttackSideParty, 0, kAttackMelee, 1, 0);
  EXPECT_EQ(AttackState.end_tick, 12u);
  const Rewards before = Now();
  const AttackRun run = RunToTheEnd(120, [&](int32_t update) {
    switch (update) {
      case 3:  // the hit command has not started yet
        EXPECT_FALSE(HitEffectUsed(HitEffect[0]));
        break;
      case 4:  // its first tick spawns the burst: one sub-hit, two ticks on
        ASSERT_TRUE(HitEffectUsed(HitEffect[0]));
        EXPECT_EQ(HitEffect[0].sub_hits[0].start_tick, 5u);
        EXPECT_EQ(u.stats.hp, 10);
        break;
      case 5:  // the sub-hit lands: 10 damage, the monster falls, a spark flies
        EXPECT_EQ(u.stats.hp, 0);
        EXPECT_EQ(u.state, static_cast<uint32_t>(kActionDown));
        EXPECT_EQ(HitEffect[0].sub_hits[0].damage, 10u);
        EXPECT_EQ(AttackFlags.unit_damage_total[static_cast<size_t>(m)], 10);
        EXPECT_EQ(SprAnime[211].Used, 1);
        break;
      case 11:  // the fade waits for the swing's last tick (attack tick 11)
        EXPECT_EQ(u.fade, 0u);
        break;
      case 12:
        EXPECT_EQ(u.fade, 1u);
        break;
      case 26:
        EXPECT_EQ(u.active, 1u);
        EXPECT_EQ(u.fade, 15u);
        break;
      case 27:  // sixteen fade ticks: gone, and its rewards are tallied with 20 class experience
        EXPECT_EQ(u.active, 0u);
        EXPECT_EQ(AttackState.exp_tally, 30u);
        EXPECT_EQ(AttackState.gold_tally, 15u);
        EXPECT_EQ(AttackState.class_exp_tally, 20u);
        EXPECT_EQ(HitEffectState(0), kHitEffectKillPopup);
        EXPECT_EQ(AttackState.end_tick, 26u + 34u);
        break;
      case 59:
        EXPECT_EQ(HitEffectState(0), kHitEffectKillPopup);
        break;
      case 60:  // the popup's 33rd tick, and the attack phase reaches its end tick
        EXPECT_EQ(HitEffectState(0), kHitEffectDone);
        EXPECT_EQ(AttackState.end_step, kAttackEndTally);
        break;
      default: break;
    }
  });
  const std::vector<Rewards>& paid = run.paid;
  // Experience and gold on update 61, the level-up on 62, held 17 ticks, asked again on 79,
  // then the 17-tick closing wait gives the class experience on 96, which ends the attack.
  ASSERT_EQ(run.done_at, 96);
  const Rewards after_tally{30, 15, 1, 0};
  const Rewards after_level{30, 15, 2, 0};
  const Rewards after_class{30, 15, 2, 20};
  for (int32_t update = 1; update <= 60; ++update) EXPECT_EQ(paid[static_cast<size_t>(update)], before) << update;
  EXPECT_EQ(paid[61], after_tally);
  for (int32_t update = 62; update <= 95; ++update)
    EXPECT_EQ(paid[static_cast<size_t>(update)], after_level) << update;
  EXPECT_EQ(paid[96], after_class);
  EXPECT_EQ(AttackState.active, 0);
  EXPECT_FALSE(HitEffectUsed(HitEffect[0]));
  EXPECT_EQ(PartyMember[0].action, kActionIdle);
}

TEST_F(AttackTest, AMemberShootsAMonsterTwoBlocksAwayAndTheArrowFliesToIt) {
  PlaceMember(8, 9, kBow);
  const int32_t m = PlaceMonster(8, 17);
  ASSERT_GE(m, 0);
  const MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(m)];
  int32_t sx = 0, sy = 0;
  GetMemberScreenPos(0, &sx, &sy);
  ResetHitSequencer();
  GameSrand(1);
  BeginAttackAction(kAttackSideParty, 0, kAttackRanged, 4, 0);
  ASSERT_EQ(AttackTargetList.count, 1);
  EXPECT_EQ(AttackTargetList.delay[0], 6);
  const Rewards before = Now();
  const AttackRun run = RunToTheEnd(140, [&](int32_t update) {
    const SprAnimeRecord& arrow = SprAnime[203];
    switch (update) {
      case 3:
        EXPECT_EQ(arrow.Used, 0);
        break;
      case 4:  // launched on attack tick 3, 48 units ahead of the archer, as animation 0 + 24 - 8
        ASSERT_EQ(arrow.Used, 1);
        EXPECT_EQ(AttackState.launch_tick[0], 3u);
        EXPECT_EQ(arrow.X, sx);
        EXPECT_EQ(arrow.Y, sy + 48);
        EXPECT_EQ(arrow.AnimeNo, 16);
        EXPECT_EQ(arrow.DataSlot, 1);
        break;
      case 9:  // five steps of 16 on attack ticks 4-8
        ASSERT_EQ(arrow.Used, 1);
        EXPECT_EQ(arrow.Y, sy + 48 + 5 * 16);
        EXPECT_FALSE(HitEffectUsed(HitEffect[0]));
        break;
      case 10:  // past its flight of 6 ticks the arrow is gone; it reaches the monster now
        EXPECT_EQ(arrow.Used, 0);
        ASSERT_TRUE(HitEffectUsed(HitEffect[0]));
        EXPECT_EQ(HitEffect[0].sub_hits[0].start_tick, 12u);
        EXPECT_EQ(AttackState.launch_tick[0], 0xFFFFFFFFu);
        break;
      case 11:
        EXPECT_EQ(u.stats.hp, 10);
        break;
      case 12:
        EXPECT_EQ(u.stats.hp, 0);
        EXPECT_EQ(HitEffect[0].sub_hits[0].damage, 10u);
        break;
      case 13:  // the swing is over: the fade starts at once
        EXPECT_EQ(u.fade, 1u);
        break;
      case 27:
        EXPECT_EQ(u.active, 1u);
        break;
      case 28:
        EXPECT_EQ(u.active, 0u);
        EXPECT_EQ(AttackState.end_tick, 28u + 34u);
        break;
      case 62:  // a shot ends only past its end tick
        EXPECT_EQ(AttackState.end_step, kAttackEndNone);
        break;
      case 63:
        EXPECT_EQ(AttackState.end_step, kAttackEndTally);
        break;
      default: break;
    }
  });
  const std::vector<Rewards>& paid = run.paid;
  ASSERT_EQ(run.done_at, 99);
  for (int32_t update = 1; update <= 63; ++update) EXPECT_EQ(paid[static_cast<size_t>(update)], before) << update;
  EXPECT_EQ(paid[64], (Rewards{30, 15, 1, 0}));
  EXPECT_EQ(paid[65], (Rewards{30, 15, 2, 0}));
  EXPECT_EQ(paid[98], (Rewards{30, 15, 2, 0}));
  EXPECT_EQ(paid[99], (Rewards{30, 15, 2, 20}));
}

// A monster of STR 20 and spirit 100 swinging the fixture's swing from its action bank at a
// member of DUR 0: 10 damage on attack tick 5, and a single attack on a member takes no end
// steps: it ends on the tick its end tick is reached, raised by the spark to 5 + 32 = 37.
TEST_F(AttackTest, AMonsterSwingHurtsTheMemberAndEndsWithoutEndSteps) {
  const PartyMemberRecord& member = PlaceMember(8, 13, kSword);
  const int32_t m = PlaceMonster(8, 9);
  MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(m)];
  u.facing = 0;
  u.stats.str = 20;
  u.state = 8;  // attacking: its picture comes from its action bank
  ASSERT_GT(LoadAnimeImage(combat_testing::MemberAttackSet(), "grpdata.pac", kMonsterBankFirst + 1, 600, 1), 0);
  ResetHitSequencer();
  GameSrand(1);
  BeginAttackAction(kAttackSideMonster, m, kAttackMelee, 1, 0);
  ASSERT_EQ(AttackTargetList.count, 1);
  EXPECT_EQ(AttackState.anim_length, 12u);
  const AttackRun run = RunToTheEnd(60, [&](int32_t update) {
    if (update == 4) {
      EXPECT_EQ(member.stats.hp, 50);
    }
    if (update == 5) {
      EXPECT_EQ(member.stats.hp, 40);
      EXPECT_EQ(member.action, kActionHurt);
      EXPECT_EQ(AttackFlags.unit_damage_total[0], 10);
    }
    if (update == 36) {
      EXPECT_EQ(AttackState.active, 1);
    }
  });
  EXPECT_EQ(run.done_at, 37);
  EXPECT_EQ(AttackState.active, 0);
  EXPECT_EQ(AttackState.end_step, kAttackEndNone);
  EXPECT_EQ(u.state, static_cast<uint32_t>(kActionIdle));
}

// A monster's shot whose technique row spreads the hit: the member it reaches (two blocks down,
// delay 6, reached on attack tick 3 + 6 + 1 = 10) and the member standing beside that one
// both take the row's plain hit (type 2: code 2 x 4096 + 1) at once, landing on tick 12.
TEST_F(AttackTest, AMonsterShotThatSpreadsStrikesTheMembersBesideItsTarget) {
  PartyMemberRecord& a = PlaceMember(8, 17, kSword);
  PartyMemberRecord& b = PartyMember[1];
  b = a;
  b.x = 12;
  b.field_slot = 1;
  FieldParty[1] = {1, 1, 1};
  PartyRoster[1] = {1, 1, 1};
  const int32_t m = PlaceMonster(8, 9);
  MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(m)];
  u.facing = 0;
  u.state = 8;
  u.stats.str = 20;
  MonsterRecord[0].attack_no.fill(kFirstTechAttack);
  MonsterTechData[0] = MonsterTechRow{};
  MonsterTechData[0].extra_effect = 1;
  MonsterTechData[0].plain_hit_effect = 2;
  MonsterTechCount = 1;
  ASSERT_GT(LoadAnimeImage(combat_testing::MemberAttackSet(), "grpdata.pac", kMonsterBankFirst + 1, 600, 1), 0);
  ResetHitSequencer();
  GameSrand(1);
  BeginAttackAction(kAttackSideMonster, m, kAttackRanged, 4, 0);
  ASSERT_EQ(AttackTargetList.count, 1);
  EXPECT_EQ(AttackTargetList.delay[0], 6);
  for (int32_t update = 1; update <= 10; ++update) Tick();
  ASSERT_EQ(AttackTargetList.count, 2);
  EXPECT_EQ(AttackTargetList.unit[1], 1);
  EXPECT_EQ(AttackTargetList.delay[1], -1);
  EXPECT_EQ(HitEffect[0].type, 2u);
  EXPECT_EQ(HitEffect[1].target, 1u);
  EXPECT_EQ(HitEffect[1].sub_hits[0].start_tick, 12u);
  Tick();
  EXPECT_EQ(a.stats.hp, 50);
  EXPECT_EQ(b.stats.hp, 50);
  Tick();
  EXPECT_EQ(a.stats.hp, 40);
  EXPECT_EQ(b.stats.hp, 40);
}

// The same shot by an allied monster at a monster: the member standing beside that monster is
// not one of the party around a struck member, and is left alone.
TEST_F(AttackTest, AnAlliedMonstersSpreadingShotAtAMonsterSparesTheMemberBesideIt) {
  // Monster 0 is struck; members 0 and 1 stand to its right. Read as a member id, the struck
  // monster's index would name member 0, whose neighbour member 1 would be "spread" to.
  PartyMemberRecord& member = PlaceMember(12, 17, kSword);
  PartyMemberRecord& other = PartyMember[1];
  other = member;
  other.x = 16;
  other.field_slot = 1;
  FieldParty[1] = {1, 1, 1};
  PartyRoster[1] = {1, 1, 1};
  const int32_t target = PlaceMonster(8, 17);
  const int32_t shooter = PlaceMonster(8, 9);
  ASSERT_EQ(target, 0);
  MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(shooter)];
  u.facing = 0;
  u.state = 8;
  u.allied = 1;
  u.stats.str = 20;
  MonsterRecord[0].attack_no.fill(kFirstTechAttack);
  MonsterTechData[0] = MonsterTechRow{};
  MonsterTechData[0].extra_effect = 1;
  MonsterTechData[0].plain_hit_effect = 2;
  MonsterTechCount = 1;
  ASSERT_GT(LoadAnimeImage(combat_testing::MemberAttackSet(), "grpdata.pac", kMonsterBankFirst + 1, 600, 1), 0);
  ResetHitSequencer();
  GameSrand(1);
  BeginAttackAction(kAttackSideAlliedMonster, shooter, kAttackRanged, 4, 0);
  ASSERT_EQ(AttackTargetList.count, 1);
  EXPECT_EQ(AttackTargetList.unit[0], target);
  for (int32_t update = 1; update <= 12; ++update) Tick();
  EXPECT_EQ(AttackTargetList.count, 1);
  EXPECT_EQ(MonsterUnit[static_cast<size_t>(target)].stats.hp, 0);
  EXPECT_EQ(MonsterUnit[static_cast<size_t>(shooter)].stats.hp, 10);
  EXPECT_EQ(member.stats.hp, 50);
  EXPECT_EQ(other.stats.hp, 50);
}

TEST_F(AttackTest, TwoMonstersKilledByOneThrustArePaidTogetherAtTheEnd) {
  PlaceMember(8, 9, combat_testing::kSpear);
  const int32_t a = PlaceMonster(8, 13);
  const int32_t b = PlaceMonster(8, 17);
  ResetHitSequencer();
  GameSrand(1);  // 41, 18467, 6334: no critical, neither dodges (67 and 34)
  BeginAttackAction(kAttackSideParty, 0, kAttackReach, 2, 0);
  ASSERT_EQ(AttackTargetList.count, 2);
  bool both_tallied = false;
  const AttackRun run = RunToTheEnd(140, [&](int32_t) {
    if (AttackState.exp_tally == 60) both_tallied = true;
    // Nothing is paid while the tallies grow.
    if (AttackState.active && AttackState.end_step == kAttackEndNone) {
      EXPECT_EQ(PartyMember[0].stats.exp, 0u);
    }
  });
  ASSERT_NE(run.done_at, 0);
  EXPECT_TRUE(both_tallied);
  EXPECT_EQ(MonsterUnit[static_cast<size_t>(a)].active, 0u);
  EXPECT_EQ(MonsterUnit[static_cast<size_t>(b)].active, 0u);
  // 2 x 30 experience, 2 x 15 gold, 2 x 20 class experience, each paid once.
  EXPECT_EQ(run.paid.back(), (Rewards{60, 30, 2, 40}));
}

TEST_F(AttackTest, ABoomerangTurnsAfter17TicksAndLandsBackAfter36) {
  PlaceMember(8, 9, kBoomerang);
  ResetHitSequencer();
  GameSrand(1);
  BeginAttackAction(kAttackSideParty, 0, kAttackRanged + kAttackReturningFlag, 3, 0);
  EXPECT_EQ(AttackState.end_tick, 48u);
  for (int32_t update = 1; update <= 60; ++update) {
    Tick();
    if (update == 4) {
      EXPECT_EQ(AttackState.boomerang_phase, 1);
      EXPECT_EQ(AttackState.boomerang_turn, 3 + 17);
      EXPECT_EQ(AttackState.flight_ticks, 3u + 36u);
    }
    if (update == 19) {
      EXPECT_EQ(AttackState.boomerang_phase, 1);
    }
    if (update == 20) {
      EXPECT_EQ(AttackState.boomerang_phase, 2);
    }
    if (update == 39) {
      EXPECT_EQ(SprAnime[203].Used, 1);
    }
    if (update == 40) {  // attack tick 39: it is caught and the whirr stops
      EXPECT_EQ(AttackState.boomerang_phase, 3);
      EXPECT_EQ(SprAnime[203].Used, 0);
    }
  }
}

TEST_F(AttackTest, ASubHitOnAFallenTargetVanishesAndAnAttackNumberOutsideTheRowsDoesNothing) {
  PlaceMember(8, 9, kSword);
  const int32_t m = PlaceMonster(8, 13);
  ResetHitSequencer();
  BeginAttackAction(kAttackSideParty, 0, kAttackMelee, 1, 0);
  for (int32_t update = 1; update <= 4; ++update) Tick();
  ASSERT_TRUE(SubHitUsed(HitEffect[0].sub_hits[0]));
  MonsterUnit[static_cast<size_t>(m)].state = kActionDown;
  Tick();
  EXPECT_FALSE(SubHitUsed(HitEffect[0].sub_hits[0]));
  EXPECT_EQ(MonsterUnit[static_cast<size_t>(m)].stats.hp, 10);

  // A monster's shot whose attack number has no technique row lands nothing.
  ClearMonsters();
  PlaceMember(8, 17, kSword);
  const int32_t shooter = PlaceMonster(8, 9);
  MonsterUnit[static_cast<size_t>(shooter)].facing = 0;
  MonsterUnit[static_cast<size_t>(shooter)].state = 8;
  MonsterRecord[0].attack_no.fill(77);  // rows are loaded up to none
  ASSERT_GT(LoadAnimeImage(combat_testing::MemberAttackSet(), "grpdata.pac", kMonsterBankFirst + 1, 600, 1), 0);
  ResetHitSequencer();
  BeginAttackAction(kAttackSideMonster, shooter, kAttackRanged, 4, 0);
  ASSERT_EQ(AttackTargetList.count, 1);
  for (int32_t update = 1; update <= 40; ++update) Tick();
  EXPECT_EQ(AttackState.projectiles, 1u);  // the shot flew, and reached the member with nothing
  for (const HitEffectRecord& e : HitEffect) EXPECT_FALSE(HitEffectUsed(e));
  EXPECT_EQ(PartyMember[0].stats.hp, 50);
}

}  // namespace

namespace {

// The first seed whose draws pass `wanted`.
template <typename Wanted>
uint32_t SeedWhere(Wanted wanted) {
  for (uint32_t seed = 1; seed < 100000; ++seed) {
    Lcg lcg{seed};
    if (wanted(lcg)) return seed;
  }
  return 0;
}

// What the one sub-hit of a sword swing deals to a monster of 40 HP: the formula's 10 (one hit
// frame takes it all), doubled by a critical with a white flash, or the whole 40 of its maximum
// as a death blow (weapon 230, a draw above 90 - level / 10) shown with the death-blow icon.
TEST_F(AttackTest, ALandedSubHitDealsItsShareDoubledOnACriticalOrTheWholeHpOnADeathBlow) {
  struct Case {
    std::string name;
    int16_t weapon;
    uint32_t seed;
    uint32_t damage;
    uint32_t number_kind;
    bool flash;
  };
  // Draws at the start: the critical roll, then (weapon 230) the death-blow roll, then a dodge.
  const uint32_t plain = SeedWhere([](Lcg& g) { return g.Next() % 100 <= 95 && g.Next() % 100 <= 95; });
  const uint32_t critical = SeedWhere([](Lcg& g) { return g.Next() % 100 > 95 && g.Next() % 100 <= 95; });
  const uint32_t death_blow = SeedWhere([](Lcg& g) {
    return g.Next() % 100 <= 95 && g.Next() % 100 > 90 && g.Next() % 100 <= 95;
  });
  ASSERT_NE(plain * critical * death_blow, 0u);
  std::vector<uint8_t> items;
  std::string error;
  ASSERT_TRUE(BuildItemFile(std::string(combat_testing::kItems) + "item 230 headsman\n  kind 6\n  price 1\n",
                            &items, &error)) << error;
  ASSERT_TRUE(ParseItemTable(items));
  const std::vector<Case> cases = {
      {"plain", kSword, plain, 10, kNumberWhite, false},
      {"critical", kSword, critical, 20, kNumberWhite, true},
      {"death blow", 230, death_blow, 40, kNumberDeathBlow, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearMonsters();
    PlaceMember(8, 9, c.weapon);
    const int32_t m = PlaceMonster(8, 13);
    MonsterUnit[static_cast<size_t>(m)].stats.hp = MonsterUnit[static_cast<size_t>(m)].stats.max_hp_base = 40;
    ResetHitSequencer();
    SetScreenTintPercent(100, 100, 100);
    GameSrand(c.seed);
    BeginAttackAction(kAttackSideParty, 0, kAttackMelee, 1, 0);
    EXPECT_EQ(AttackFlags.critical, c.name == "critical" ? 1u : 0u);
    EXPECT_EQ(AttackTargetList.death_blow[0], c.name == "death blow" ? 1 : 0);
    for (int32_t update = 1; update <= 5; ++update) Tick();
    const SubHitRecord& h = HitEffect[0].sub_hits[0];
    EXPECT_EQ(h.damage, c.damage);
    EXPECT_EQ(h.number_kind, c.number_kind);
    EXPECT_EQ(MonsterUnit[static_cast<size_t>(m)].stats.hp, 40 - static_cast<int32_t>(c.damage));
    EXPECT_EQ(AttackFlags.flash, c.flash ? 1u : 0u);
    int32_t r = 0, g = 0, b = 0;
    GetScreenTintPercent(&r, &g, &b);
    EXPECT_EQ(r, c.flash ? 199 : 100);
    Tick();  // the next update takes the flash back
    GetScreenTintPercent(&r, &g, &b);
    EXPECT_EQ(r, 100);
    EXPECT_EQ(AttackFlags.flash, 0u);
  }
}

}  // namespace
