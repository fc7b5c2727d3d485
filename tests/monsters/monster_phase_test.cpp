#include "core/random.h"
#include "dungeon/dungeon_draw.h"
#include "party/conditions.h"
#include "tests/monsters/monster_fixture.h"

namespace monster_testing {
namespace {

class MonsterPhaseTest : public MonsterTest {
 protected:
  // The dispatcher's share of a monster turn: the phase handlers until the turn is over.
  static int32_t RunTurn(int32_t limit = 200) {
    int32_t ticks = 0;
    for (; ticks < limit; ++ticks) {
      const int32_t phase = GetDungeonPhase();
      if (phase == kPhaseMonsterActions || phase == kPhaseMonsterThinkAct)
        RunMonsterPhase();
      else if (phase == kPhaseMonsterActionsRun || phase == kPhaseMonsterThinkActRun) {
        RunMonsterActions();
        UpdateMonsterTech();  // the dungeon tick runs the technique after the phase
      } else
        break;
    }
    return ticks;
  }
  // Two wanderers far from the party and, between them, a monster beside the leader.
  void SetUpFight() {
    SetActionKind(1, kMonsterActionMelee);
    GiveType(0, 7, Record(1));
    PlaceMember(0, 0, 44, 41);
    walker_a_ = Put(0, 80, 81);
    attacker_ = Put(0, 40, 41);
    walker_b_ = Put(0, 20, 101);
  }
  int32_t walker_a_ = -1, attacker_ = -1, walker_b_ = -1;
};

TEST_F(MonsterPhaseTest, AWalkTakesEightTicksAndFourWhileTheLeaderRuns) {
  GiveType(0, 7, Record(1));
  PlaceMember(0, 0, 100, 101);
  MapView.origin_x = MapView.origin_y = 20;  // the monster stays well inside the view
  const int32_t m = Put(0, 40, 41);
  for (int16_t leader_state : {kActionIdle, kActionRun}) {
    PartyMember[0].action = leader_state;
    const int32_t ticks = leader_state == kActionRun ? 4 : 8;
    const int32_t x = Unit(m).x;
    Order(m) = {0, kOrderWalk, -1, 6, -1, 0, -1, -1, -1, -1};
    for (int32_t t = 1; t <= ticks; ++t) {
      const int32_t result = StepMonsterWalk(m);
      EXPECT_EQ(result, t == ticks ? 2 : 0) << t;
      // The cell moves one column each 16 frames: every tick when running, every other walking.
      const int32_t frames = t * (64 / ticks);
      EXPECT_EQ(Unit(m).x, x + frames / 16) << t;
      EXPECT_EQ(Unit(m).offset_x, frames % 16 ? 8 : 0) << t;
    }
    EXPECT_EQ(Unit(m).x, x + 4);
    EXPECT_EQ(Unit(m).state, static_cast<uint32_t>(kActionIdle));
    EXPECT_EQ(Order(m).kind, kOrderNone);
    EXPECT_EQ(Order(m).done, 1u);
  }
}

TEST_F(MonsterPhaseTest, AWalkFarOutsideTheViewArrivesInOneTick) {
  GiveType(0, 7, Record(1));
  const int32_t m = Put(0, 80, 81);  // the view is (0, 0): x > 40
  Order(m) = {0, kOrderWalk, -1, 4, -1, 0, -1, -1, -1, -1};
  EXPECT_EQ(StepMonsterWalk(m), 2);
  EXPECT_EQ(Unit(m).y, 77);
  EXPECT_EQ(Unit(m).offset_y, 0);
}

TEST_F(MonsterPhaseTest, AWholeTurnStepsTwoMonstersAttacksWithOneAndReturnsToTheParty) {
  SetUpFight();
  const int32_t ax = Unit(walker_a_).x, ay = Unit(walker_a_).y;
  const int32_t bx = Unit(walker_b_).x, by = Unit(walker_b_).y;
  SetDungeonPhase(kPhaseMonsterActions);
  RunMonsterPhase();
  EXPECT_EQ(GetDungeonPhase(), kPhaseMonsterActionsRun);
  EXPECT_EQ(MonsterPhase.current, walker_a_);
  const int32_t direction_a = Order(walker_a_).direction;
  ASSERT_EQ(Order(walker_a_).kind, kOrderWalk);
  bool attack_seen = false;
  int32_t ticks = 0;
  for (; ticks < 200; ++ticks) {
    const int32_t phase = GetDungeonPhase();
    if (phase == kPhaseMonsterActions) {
      RunMonsterPhase();
    } else if (phase == kPhaseMonsterActionsRun) {
      RunMonsterActions();
      UpdateMonsterTech();  // the dungeon tick runs the technique after the phase
      if (MonsterTechEffect.phase != 0) {
        attack_seen = true;
        EXPECT_EQ(MonsterTechEffect.user, attacker_);
        EXPECT_EQ(MonsterTechEffect.technique, 1);
        EXPECT_EQ(MonsterTechEffect.target_count, 1);
        EXPECT_EQ(MonsterTechEffect.targets[0], 0);  // field slot 0
        // The attacker swings until the attack action is over and the technique asks to end.
        if (MonsterTechEffect.phase > 0 && !MonsterTechEffect.pending) {
          EXPECT_EQ(Unit(attacker_).state, 8u);
        }
      }
    } else {
      break;
    }
  }
  EXPECT_LT(ticks, 200);
  EXPECT_TRUE(attack_seen);
  EXPECT_EQ(GetDungeonPhase(), kPhaseCommand);
  EXPECT_EQ(MonsterPhase.current, 0);
  EXPECT_EQ(Unit(attacker_).engaged, 1u);
  EXPECT_EQ(Unit(attacker_).state, static_cast<uint32_t>(kActionIdle));
  const DirectionStep sa = DirectionTable[static_cast<size_t>(direction_a)];
  EXPECT_EQ(Unit(walker_a_).x, ax + 4 * sa.dx);
  EXPECT_EQ(Unit(walker_a_).y, ay + 4 * sa.dy);
  EXPECT_NE(std::abs(Unit(walker_b_).x - bx) + std::abs(Unit(walker_b_).y - by), 0);
  for (int32_t m : {walker_a_, attacker_, walker_b_}) EXPECT_EQ(Order(m).kind, kOrderNone);
  EXPECT_EQ(CountPendingMonsterActions(), 0);
}

TEST_F(MonsterPhaseTest, AWipedPartyEndsTheTurnInGameOver) {
  SetUpFight();
  PartyMember[0].action = kActionDown;
  SetDungeonPhase(kPhaseMonsterActions);
  const int32_t ticks = RunTurn();
  EXPECT_LT(ticks, 200);
  EXPECT_EQ(GetDungeonPhase(), kPhaseGameOver);
  EXPECT_EQ(MonsterPhase.current, attacker_);
  EXPECT_EQ(Order(walker_b_).done, 0u);  // the last monster never got its turn
}

TEST_F(MonsterPhaseTest, IdleMonstersWithoutOrdersGiveTheTurnBackAtOnce) {
  GiveType(0, 7, Record(0));  // an AI type that writes no order
  PlaceMember(0, 0, 100, 101);
  Put(0, 40, 41);
  SetDungeonPhase(kPhaseMonsterActions);
  RunMonsterPhase();
  EXPECT_EQ(GetDungeonPhase(), kPhaseCommand);
  EXPECT_EQ(MonsterPhase.current, 0);
}

TEST_F(MonsterPhaseTest, ARefusedCastCountsAsEndedAndTheTurnGoesOn) {
  GiveType(0, 7, Record(0));
  PlaceMember(0, 0, 100, 101);
  const int32_t caster = Put(0, 40, 41);
  Order(caster) = {0, kOrderSpell, 0, 0, -1, 0, 5, 44, 41, -1};
  StartMonsterTech(20, 41);  // a running technique refuses every cast
  SetDungeonPhase(kPhaseMonsterActions);
  const int32_t ticks = RunTurn(50);
  EXPECT_LT(ticks, 50);
  EXPECT_EQ(GetDungeonPhase(), kPhaseCommand);
  EXPECT_EQ(Order(caster).done, 1u);
  EXPECT_EQ(MonsterPhase.spell_count, 0);  // a refused cast is not counted in this phase
}

TEST_F(MonsterPhaseTest, ACounterStanceMemberCountersInFortyNineRollsOfAHundred) {
  PlaceMember(0, 0, 44, 41);
  int32_t counters = 0;
  for (int32_t r = 0; r < 100; ++r) {
    // Find a seed whose first draw is r.
    uint32_t seed = 0;
    for (;; ++seed) {
      Lcg lcg{seed};
      if (lcg.Next() % 100 == r) break;
    }
    GameSrand(seed);
    PendingCounterAttack = {};
    SetUnitCondition(kSideMember, 0, 11, 1, 0);
    counters += CheckPartyCounterAttack(44, 41, kPhaseMonsterActions);
    if (PendingCounterAttack.pending) {
      EXPECT_GE(r, 51);
      EXPECT_EQ(PendingCounterAttack.field_slot, 0u);
      EXPECT_EQ(PendingCounterAttack.return_phase, static_cast<uint32_t>(kPhaseMonsterActions));
    }
  }
  EXPECT_EQ(counters, 49);
  EXPECT_EQ(CheckPartyCounterAttack(60, 41, kPhaseMonsterActions), 0);
}

// In the arena fight the view follows the monster whose turn it is: a monster drawn outside the
// box 96 <= x <= 544, 80 <= y <= 400 of the screen brings the view to (x - 16, y - 13) of its
// cell, kept inside the 128 x 128 map (an origin of at most 128 - 36 = 92 across and
// 128 - 28 = 100 down). A cell is 16 pixels, the view starts at screen (32, 16), so from the
// origin (20, 20) the box holds the cells 24-52 across and 24-44 down.
TEST_F(MonsterPhaseTest, TheArenaViewFollowsAMonsterThatLeavesTheMiddleOfTheScreen) {
  GiveType(0, 7, Record(1));
  struct Case {
    int32_t x, y;               // the monster's cell
    int32_t origin_x, origin_y;  // the view afterwards
  } cases[] = {
      {24, 24, 20, 20},    // the box's top-left corner (96, 80): the view stays
      {52, 44, 20, 20},    // its bottom-right corner (544, 400): the view stays
      {23, 30, 7, 17},     // left of the box (80, 176)
      {53, 30, 37, 17},    // right of it (560, 176)
      {30, 23, 14, 10},    // above it (192, 64)
      {30, 45, 14, 32},    // below it (192, 416)
      {120, 120, 92, 100}  // far off at the map's corner: the origin stops at the map's edge
  };
  StartMonsterBetFight();
  for (const Case& c : cases) {
    MapView.origin_x = MapView.origin_y = 20;
    const int32_t m = Put(0, c.x, c.y);
    ASSERT_GE(m, 0);
    RecentreBetFightView(m);
    EXPECT_EQ(MapView.origin_x, c.origin_x) << c.x << "," << c.y;
    EXPECT_EQ(MapView.origin_y, c.origin_y) << c.x << "," << c.y;
    RemoveMonster(m);
  }
  // Outside the arena fight the view never follows.
  ResetDungeonDraw();
  MapView.origin_x = MapView.origin_y = 20;
  const int32_t m = Put(0, 23, 30);
  RecentreBetFightView(m);
  EXPECT_EQ(MapView.origin_x, 20);
  EXPECT_EQ(MapView.origin_y, 20);
}

}  // namespace
}  // namespace monster_testing
