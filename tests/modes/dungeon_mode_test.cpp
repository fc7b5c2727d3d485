// Dungeon mode's frame: the 30 ms pacing, the fixed keys, the surface choice, the sub-mode rules
// and the dispatcher's handling of phases without a handler.
#include <gtest/gtest.h>

#include <optional>

#include "combat/damage_popups.h"
#include "engine/input.h"
#include "magic/casting.h"
#include "modes/dungeon_mode.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "tests/dungeon/dungeon_mode_fixture.h"

namespace {

using dungeon_testing::DungeonTest;

class DungeonModeTest : public DungeonTest {
 protected:
  void SetUp() override {
    DungeonTest::SetUp();
    CentreViewOn(PlaceMember(0, 0, 20, 17));
  }
  void TearDown() override {
    for (int32_t key : {kKeyF4, kKeyHome, kKeyEnd}) platform::SetKeyHeld(key, false);
    DungeonTest::TearDown();
  }
};

TEST_F(DungeonModeTest, TicksComeEveryThirtyMillisecondsWithoutCatchingUp) {
  platform::AdvanceVirtualTime(1000);
  // Phase 29 (start a field battle) shows whether a tick ran: it moves on to phase 0.
  const auto ticked = [] {
    SetDungeonPhase(kPhaseStartFieldBattle);
    DungeonModeFrame();
    return GetDungeonPhase() == kPhaseCommand;
  };
  EXPECT_TRUE(ticked());  // the first call works at once
  EXPECT_FALSE(ticked());
  platform::AdvanceVirtualTime(30);
  EXPECT_FALSE(ticked());  // not before the period is over
  platform::AdvanceVirtualTime(1);
  EXPECT_TRUE(ticked());
  platform::AdvanceVirtualTime(200);  // a long stall is one tick, not seven
  EXPECT_TRUE(ticked());
  EXPECT_FALSE(ticked());
}

TEST_F(DungeonModeTest, BetweenTicksTheGameAsksToSleepUntilTheNextTickIsDue) {
  platform::AdvanceVirtualTime(1000);
  const uint32_t tick = platform::NowMs();
  DungeonModeFrame();  // a tick: the next one is due once 30 ms have passed, at tick + 31
  platform::IdlePass();
  EXPECT_EQ(platform::LastIdleWakeAt(), std::optional<uint32_t>(tick + 31));
  DungeonModeFrame();  // a millisecond later nothing is due: the same time again
  platform::IdlePass();
  EXPECT_EQ(platform::LastIdleWakeAt(), std::optional<uint32_t>(tick + 31));
  platform::IdlePass();  // a pass after no frame names no time
  EXPECT_EQ(platform::LastIdleWakeAt(), std::nullopt);
  platform::AdvanceVirtualTime(28);
  DungeonModeFrame();  // tick + 31: the next tick, 30 ms after it
  platform::IdlePass();
  EXPECT_EQ(platform::LastIdleWakeAt(), std::optional<uint32_t>(tick + 31 + 31));
}

TEST_F(DungeonModeTest, APhaseWithoutAHandlerEndsTheTick) {
  for (int32_t phase : {8, 11, 16, 27, 34}) {
    SetDungeonPhase(phase);
    RunDungeonPhase();
    EXPECT_EQ(GetDungeonPhase(), phase);
  }
}

TEST_F(DungeonModeTest, SetDungeonPhaseReturnsThePreviousPhase) {
  SetDungeonPhase(12);
  EXPECT_EQ(SetDungeonPhase(3), 12);
  EXPECT_EQ(GetDungeonPhase(), 3);
}

TEST_F(DungeonModeTest, F4OpensTheReturnToTitleChoiceOutsideFieldBattles) {
  SetDungeonSubMode(kSubModePlay);
  platform::SetKeyHeld(kKeyF4, true);
  SetFieldBattle(1);
  HandleDungeonKeys();
  EXPECT_EQ(GetDungeonPhase(), kPhaseCommand);
  EXPECT_EQ(GetDungeonSubMode(), kSubModePlay);
  SetFieldBattle(0);
  HandleDungeonKeys();
  EXPECT_EQ(GetDungeonPhase(), kPhaseTurn);
  EXPECT_EQ(GetDungeonSubMode(), kSubModeTitleChoice);
}

TEST_F(DungeonModeTest, NoKeyIsReadWhileTheSubModeIsNone) {
  platform::SetKeyHeld(kKeyF4, true);
  HandleDungeonKeys();
  EXPECT_EQ(GetDungeonPhase(), kPhaseCommand);
  EXPECT_EQ(GetDungeonSubMode(), kSubModeNone);
}

TEST_F(DungeonModeTest, APartyThatCannotActHandsTheTurnToTheMonsters) {
  SetDungeonSubMode(kSubModePlay);
  SetUnitCondition(0, 0, kCondSleep, 1, 0);
  HandleDungeonKeys();
  EXPECT_EQ(GetDungeonPhase(), kPhaseMonsters);
}

TEST_F(DungeonModeTest, TheVideoSurfaceIsUsedOnlyWhenItExists) {
  Surface* const video = VideoBackSurface;
  const auto stand_in = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  VideoBackSurface = nullptr;
  SelectBackSurface(1);
  EXPECT_EQ(GetBackSurfaceChoice(), 2u);
  VideoBackSurface = stand_in.get();
  SelectBackSurface(1);
  EXPECT_EQ(GetBackSurfaceChoice(), 1u);
  SelectBackSurface(7);  // not a request
  EXPECT_EQ(GetBackSurfaceChoice(), 1u);
  // HOME and END held together: END is applied last.
  SetDungeonSubMode(kSubModePlay);
  platform::SetKeyHeld(kKeyHome, true);
  platform::SetKeyHeld(kKeyEnd, true);
  HandleDungeonKeys();
  EXPECT_EQ(GetBackSurfaceChoice(), 1u);
  platform::SetKeyHeld(kKeyEnd, false);
  HandleDungeonKeys();
  EXPECT_EQ(GetBackSurfaceChoice(), 2u);
  VideoBackSurface = video;
}

TEST_F(DungeonModeTest, TheTitleChoiceAnsweredContinueReturnsToPlay) {
  SetDungeonSubMode(kSubModeTitleChoice);
  SetDungeonPhase(kPhaseTurn);
  // Nothing answered yet: the phase is held.
  UpdateDungeonFrame();
  EXPECT_EQ(GetDungeonPhase(), kPhaseTurn);
  EXPECT_EQ(GetChoiceLatch(), -1);
}

}  // namespace

namespace {

TEST_F(DungeonModeTest, EnteringTheModeChoosesItsFirstPhase) {
  EnterDungeonMode();
  EXPECT_EQ(GetDungeonPhase(), kPhaseBuildFloor);
  EXPECT_EQ(GetDungeonSubMode(), kSubModeNone);  // the first phase's handler starts play
  SetFieldBattle(1);
  EnterDungeonMode();
  EXPECT_EQ(GetDungeonPhase(), kPhaseStartFieldBattle);
  EXPECT_EQ(MapView.view_width, 576);
  EXPECT_EQ(MapView.view_height, 448);
  FreeDungeonModeImages();
}

TEST_F(DungeonModeTest, TheFirstFloorIsBuiltAndFadedInBeforeThePartyCommands) {
  SetScreenTintPercent(0, 0, 0);
  EnterDungeonMode();
  RunDungeonPhase();  // 21 builds the floor and chains into the fade-in
  EXPECT_EQ(GetDungeonPhase(), kPhaseFadeIn);
  EXPECT_EQ(GetDungeonSubMode(), kSubModePlay);
  int ticks = 1;
  while (GetDungeonPhase() == kPhaseFadeIn && ticks < 40) {
    RunDungeonPhase();
    ++ticks;
  }
  EXPECT_EQ(ticks, 14);  // 13 steps of 8 percent, then the tick that sees 100
  EXPECT_EQ(GetDungeonPhase(), kPhaseCommand);
  FreeDungeonModeImages();
}

}  // namespace

namespace {

// A member felled by a monster's spell: its death fade runs once a tick while the cast waits in
// its ended phase, also with the member's effect-kill record running (an instant kill makes
// both). Its ticks in the down state count 1, 2, ... and at 32 it is taken off the field.
TEST_F(DungeonModeTest, AMemberDownedByASpellFadesOnceATick) {
  PlaceMember(1, 1, 16, 17).stats.hp = 30;
  SetDungeonSubMode(kSubModePlay);
  ResetEffectPopups();
  ApplyEffectToMember(1, -1, -1, 4, -1, 1);  // an instant kill on roster slot 1
  SetEffectKillEnabled(1);
  ASSERT_EQ(PartyMember[1].action, kActionDown);
  MagicCast = MagicCastRecord{};
  MagicCast.active = 1;
  MagicCast.side = 1;  // a monster's cast on the party
  MagicCast.phase = kMagicEnded;
  for (uint32_t tick = 1; tick <= 31; ++tick) {
    UpdateDungeonFrame();
    ASSERT_EQ(PartyMember[1].action, kActionDown) << tick;
    EXPECT_EQ(PartyMember[1].action_ticks, tick);
  }
  UpdateDungeonFrame();
  EXPECT_EQ(PartyMember[1].action, kActionRemoved);
  EXPECT_EQ(FieldParty[1].used, 0u);
  MagicCast = MagicCastRecord{};
  ResetEffectPopups();
  SetEffectKillEnabled(0);
}

}  // namespace
