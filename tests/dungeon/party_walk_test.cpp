// The party's walk through the phase dispatcher: a step, the monsters' turn stand-ins and the
// first walk frame in one tick, a whole block in 8 ticks walking and 4 running, the followers
// ending on the blocks the party left.
#include <gtest/gtest.h>

#include "modes/dungeon_mode.h"
#include "tests/dungeon/dungeon_mode_fixture.h"

namespace {

using dungeon_testing::DungeonTest;

// Leader at (20, 17) with follower 1 one block above it and follower 2 one above that.
class PartyWalkTest : public DungeonTest {
 protected:
  void SetUp() override {
    DungeonTest::SetUp();
    AllocMapViewBuffers();
    CentreViewOn(PlaceMember(0, 0, 20, 17));
    PlaceMember(1, 1, 20, 13);
    PlaceMember(2, 2, 20, 9);
    SetDungeonSubMode(kSubModePlay);
  }
  // The tick's dispatch with a step down requested, as the command input leaves it.
  static void StepDown(uint32_t run) {
    SetPressedDirection(1);
    SetRunFlag(run);
    SetDungeonPhase(kPhaseStep);
  }
};

TEST_F(PartyWalkTest, AStepRunsThroughTheChainingPhasesInOneTick) {
  StepDown(0);
  RunDungeonPhase();
  // 2 step -> 3 monsters plan -> 4 walk frame -> 5 monsters walk, which ends the tick (and hands
  // back 4 for the next frame).
  EXPECT_EQ(GetDungeonPhase(), kPhaseWalk);
  EXPECT_EQ(PartyMember[0].action, kActionWalk);
  EXPECT_EQ(PartyMember[0].fine_y, 8);  // half a cell of the first 8 pixels
  EXPECT_EQ(PartyMember[0].y, 17);
  EXPECT_EQ(MapView.sub_y, 8);
}

TEST_F(PartyWalkTest, AWalkingStepTakesEightTicksAndTheFollowersTakeTheLeadersPlaces) {
  StepDown(0);
  for (int tick = 1; tick <= 7; ++tick) {
    RunDungeonPhase();
    ASSERT_EQ(GetDungeonPhase(), kPhaseWalk) << "tick " << tick;
  }
  RunDungeonPhase();
  EXPECT_EQ(GetDungeonPhase(), kPhaseCommand);
  EXPECT_EQ(PartyMember[0].x, 20);
  EXPECT_EQ(PartyMember[0].y, 21);
  EXPECT_EQ(PartyMember[1].y, 17);
  EXPECT_EQ(PartyMember[2].y, 13);
  for (int m = 0; m < 3; ++m) EXPECT_EQ(PartyMember[static_cast<size_t>(m)].action, 0);
  EXPECT_EQ(MapView.origin_y, 3 + 4);  // the view followed the leader by four cells
  EXPECT_EQ(GetPressedDirection(), 0u);
}

TEST_F(PartyWalkTest, ARunningStepTakesFourTicks) {
  StepDown(1);
  for (int tick = 1; tick <= 3; ++tick) {
    RunDungeonPhase();
    ASSERT_EQ(GetDungeonPhase(), kPhaseWalk) << "tick " << tick;
    EXPECT_EQ(PartyMember[0].action, kActionRun);
  }
  RunDungeonPhase();
  EXPECT_EQ(GetDungeonPhase(), kPhaseCommand);
  EXPECT_EQ(PartyMember[0].y, 21);
  EXPECT_EQ(PartyMember[1].y, 17);
}

TEST_F(PartyWalkTest, TakingStairsWalksTheStepAndThenFadesOut) {
  dungeon_testing::SetBlockAttr(20, 12, 16);
  SetPressedDirection(5);
  SetDungeonPhase(kPhaseStep);
  RunDungeonPhase();
  EXPECT_EQ(GetDungeonPhase(), kPhaseUpStairs);
  EXPECT_EQ(GetStairsTaken(), kStairsUp);
  for (int tick = 2; tick <= 8; ++tick) RunDungeonPhase();
  EXPECT_EQ(GetDungeonPhase(), kPhaseFadeOut);
  EXPECT_EQ(PartyMember[0].y, 13);
}

// An action that ends as the battle ends leaves the phase elsewhere with its turn unpassed; the
// next step still walks (a stale finished flag once held the walk phase in a loop forever).
TEST_F(PartyWalkTest, AStepAfterAnActionTheBattleOvertookWalks) {
  SetDungeonPhase(kPhaseBeginAction);
  RunDungeonPhase();
  for (int update = 1; update <= 20; ++update) RunDungeonPhase();  // the swing at nothing ends
  ASSERT_EQ(IsSlotActed(0), 1u);
  StepDown(0);  // as a battle's end resets the command, the next input is a step
  RunDungeonPhase();
  EXPECT_EQ(GetDungeonPhase(), kPhaseWalk);
  EXPECT_EQ(PartyMember[0].action, kActionWalk);
}

// A member felled in the monsters' turn (0 HP, down) fades out over 32 ticks of the members'
// animation and leaves the field; the members behind it move up and the party goes on.
TEST_F(PartyWalkTest, AFallenLeaderFadesFromTheFieldAndTheNextMemberLeads) {
  PartyMember[0].stats.hp = 0;
  PartyMember[0].action = kActionDown;
  PartyMember[0].action_ticks = 0;
  SetDungeonPhase(kPhaseCommand);
  for (int tick = 1; tick < 32; ++tick) {
    RunDungeonPhase();
    ASSERT_EQ(PartyMember[0].action, kActionDown) << tick;
    ASSERT_EQ(FieldParty[0].member, 0u) << tick;
  }
  RunDungeonPhase();
  EXPECT_EQ(PartyMember[0].action, kActionRemoved);
  EXPECT_EQ(PartyMember[0].field_slot, kOffMapFieldSlot);
  EXPECT_EQ(FieldParty[0].member, 1u);  // follower 1 leads, where the leader stood
  EXPECT_EQ(FieldParty[1].member, 2u);
  EXPECT_FALSE(FieldParty[2].used);
  EXPECT_EQ(PartyMember[1].x, 20);
  EXPECT_EQ(PartyMember[1].y, 17);
  EXPECT_EQ(PartyMember[1].action, kActionIdle);
}

// A step, its end and a step into a wall set the field members' states; a fallen follower
// keeps falling through them and still leaves the field on its 32nd tick.
TEST_F(PartyWalkTest, AFallenFollowerGoesOnFallingWhileThePartySteps) {
  PartyMember[1].stats.hp = 0;
  PartyMember[1].action = kActionDown;
  PartyMember[1].action_ticks = 0;
  StepDown(0);
  for (int tick = 1; tick <= 8; ++tick) {
    RunDungeonPhase();
    ASSERT_EQ(PartyMember[1].action, kActionDown) << tick;
  }
  ASSERT_EQ(GetDungeonPhase(), kPhaseCommand);  // the step has ended
  dungeon_testing::SetBlockAttr(20, 24, 1);      // a wall below the leader's new block (20, 20)
  StepDown(0);
  RunDungeonPhase();  // refused: the leader turns, every field member is set idle
  ASSERT_EQ(GetDungeonPhase(), kPhaseCommand);
  EXPECT_EQ(PartyMember[1].action, kActionDown);
  for (int tick = 10; tick < 32; ++tick) RunDungeonPhase();
  EXPECT_EQ(PartyMember[1].action, kActionDown);
  RunDungeonPhase();
  EXPECT_EQ(PartyMember[1].action, kActionRemoved);
  EXPECT_EQ(FieldParty[1].member, 2u);
}

// An action that the battle's end overtakes (the last monster gone, the field actors cleared
// and the command reset to phase 0 inside the action) passes no turn and leaves no finished
// flag behind: the first action of the next fight runs at least as long as the one before.
// A stale flag once cut that action short before it ran, and a leader striking a monster
// stayed in his attack state at phase 0, where no command is read again.
TEST_F(PartyWalkTest, AnActionAfterABattleEndedByAnActionRunsToItsEnd) {
  const auto act = [] {
    SetDungeonPhase(kPhaseBeginAction);
    int updates = 0;
    do {
      RunDungeonPhase();
      ++updates;
    } while (GetDungeonPhase() == kPhaseAction && updates < 100);
    return updates;
  };
  SetFieldBattle(1);  // no monster is left: the swing's end ends the battle
  const int first = act();
  ASSERT_EQ(IsFieldBattle(), 0) << "the battle ended with the action";
  EXPECT_EQ(GetDungeonPhase(), kPhaseCommand);
  EXPECT_EQ(IsSlotActed(0), 0u) << "the battle's end took the turn with it";

  SetDungeonSubMode(kSubModePlay);  // the next fight: the leader swings again
  const int second = act();
  // The same swing, then the wait while the view scrolls to follower 1 (the first swing ended
  // the battle: no one was chosen next and nothing scrolled).
  EXPECT_GE(second, first) << "the swing ran whole";
  EXPECT_EQ(GetDungeonPhase(), kPhaseCommand) << "follower 1 commands next";
  EXPECT_EQ(IsSlotActed(0), 1u);
  EXPECT_EQ(PartyMember[0].action, kActionIdle);
}

TEST_F(PartyWalkTest, TheFollowerDirectionPointsAtItsTrailTarget) {
  PartyTrailPoints[0].first = {24, 17};
  EXPECT_EQ(GetFollowerStepDir(1, 1), 7);  // right and down
  PartyTrailPoints[0].first = {20, 13};
  EXPECT_EQ(GetFollowerStepDir(1, 1), -1);
  PartyTrailPoints[0].first = {16, 9};
  EXPECT_EQ(GetFollowerStepDir(1, 1), 3);  // left and up
}

TEST_F(PartyWalkTest, TheScreenPointFollowsTheCellTheFineOffsetAndTheViewPhase) {
  PartyMember[0].fine_x = 3;
  PartyMember[0].fine_y = -2;
  MapView.sub_x = 5;
  MapView.sub_y = 1;
  int32_t x = 0, y = 0;
  GetMemberScreenPos(0, &x, &y);
  EXPECT_EQ(x, 18 * 16 + 3 - 5 + 32);
  EXPECT_EQ(y, 14 * 16 - 2 - 1 + 16);
}

TEST_F(PartyWalkTest, AnEndedActionPassesToTheNextMemberOnceTheViewHasScrolledToIt) {
  for (int32_t slot = 0; slot < 3; ++slot) {
    SCOPED_TRACE(slot);
    SetDungeonPhase(kPhaseBeginAction);
    RunDungeonPhase();  // 9 begins the attack and 10 runs its first update
    ASSERT_EQ(GetDungeonPhase(), kPhaseAction);
    EXPECT_EQ(PartyMember[static_cast<size_t>(slot)].action, 9);  // nothing ahead
    // A swing at nothing (no attack animation here) lasts 4 x 1 - 2 = 2 ticks, then the
    // tally finds nothing to pay and the closing wait counts 17: the 20th update ends it.
    for (int update = 1; update < 20; ++update) {
      RunDungeonPhase();
      ASSERT_EQ(IsSlotActed(slot), 0u) << update;
    }
    RunDungeonPhase();  // the attack ends: the member has acted, the view turns to the next
    EXPECT_EQ(GetSelectedFieldSlot(), slot < 2 ? slot + 1 : -1);
    ASSERT_TRUE(IsMapScrolling());
    int ticks = 0;
    while (IsMapScrolling() && ticks < 20) {
      RunDungeonPhase();
      EXPECT_EQ(GetDungeonPhase(), kPhaseAction);  // the turn waits for the view
      ++ticks;
    }
    RunDungeonPhase();
    if (slot < 2) {
      EXPECT_EQ(GetDungeonPhase(), kPhaseCommand);
      EXPECT_EQ(IsSlotActed(slot), 1u);
    }
  }
  // After the last member the monsters' phase ran (and, with no monster, handed back).
  EXPECT_EQ(GetDungeonPhase(), kPhaseMonsters);
  RunDungeonPhase();
  EXPECT_EQ(GetDungeonPhase(), kPhaseCommand);
  EXPECT_EQ(GetSelectedFieldSlot(), -1);
  EXPECT_EQ(IsSlotActed(0) + IsSlotActed(1) + IsSlotActed(2), 0u);
}

}  // namespace
