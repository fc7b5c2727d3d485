// The inn and the save point: the stay's price, recovery and the script's
// flag, the refusal without 30 gold, saving into a slot that the load screen
// then lists, and a save that fails.
#include "facilities/inn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/game_text.h"
#include "facilities/facility_widgets.h"
#include "frontend/save_files.h"
#include "party/party_member.h"
#include "platform/files.h"
#include "tests/facilities/facility_fixture.h"

namespace {

using facility_testing::FacilityTest;
namespace fs = std::filesystem;

class InnTest : public FacilityTest {
 protected:
  void SetUp() override {
    FacilityTest::SetUp();
    ClearPartyMembers();
    for (auto& e : PartyRoster) e = PartyRosterEntry{0, 0xFFFFFFFFu, -1};
    // Member 2 in roster place 0, worn down.
    PartyRoster[0] = {1, 2, 0};
    FieldParty.fill(FieldPartyEntry{0, 0xFFFFFFFFu, 0xFFFFFFFFu});
    FieldParty[0] = {1, 2, 0};
    PartyMemberRecord& m = PartyMember[2];
    m.used = 1;
    m.stats.level = 7;
    m.stats.max_hp_base = 150;
    m.stats.hp = 10;
    m.stats.max_mp_base = 40;
    m.stats.mp = 3;
  }
  void TearDown() override {
    platform::SetBeforeRenameHook(nullptr);
    FacilityTest::TearDown();
  }
  static bool Refuse(const fs::path&) { return false; }
};

TEST_F(InnTest, AStayAtTheTownInnCostsThirtyAndRestoresHpAndMp) {
  SetGold(100);
  OpenRunning(kFacilityInn, 0);
  Decide();  // the stay row
  ASSERT_EQ(FacilityState.screen, kInnStay);
  EXPECT_EQ(FacilityState.windows[3].state, kWindowDimmed);
  Decide();  // yes
  EXPECT_EQ(GetMoney(), 70);
  EXPECT_EQ(PartyMember[2].stats.hp, 150);
  EXPECT_EQ(PartyMember[2].stats.mp, 40);
  EXPECT_EQ(GameVariables[kInnStayVariable], 1);
  // The screen closes by itself.
  for (int t = 0; t < 100 && FacilityState.active; ++t) UpdateFacility();
  EXPECT_EQ(FacilityState.active, 0);
}

TEST_F(InnTest, NoOnTheStayGoesBackToTheMenuAndChargesNothing) {
  SetGold(100);
  OpenRunning(kFacilityInn, 0);
  Decide();
  Move(kRight);  // no
  Decide();
  EXPECT_EQ(FacilityState.screen, kInnMenu);
  EXPECT_EQ(FacilityState.windows[3].state, kWindowOpen);
  EXPECT_EQ(GetMoney(), 100);
  EXPECT_EQ(PartyMember[2].stats.hp, 10);
}

TEST_F(InnTest, WithoutThirtyGoldTheTownInnRefusesForSixteenTicks) {
  SetGold(29);
  OpenRunning(kFacilityInn, 0);
  Decide();
  EXPECT_EQ(FacilityState.screen, kInnMenu);
  EXPECT_EQ(FacilityState.step, 1);
  Tick(15);
  EXPECT_EQ(FacilityState.step, 16);
  Tick();
  EXPECT_EQ(FacilityState.step, 0);
  EXPECT_EQ(GetMoney(), 29);
}

TEST_F(InnTest, TheBaseInnHealsByTheLodgingsLevelAndCostsNothing) {
  struct Case {
    int level, cure;
  };
  for (const Case c : {Case{0, -1}, Case{1, 2}, Case{2, 1}, Case{3, 3}}) {
    SCOPED_TRACE(c.level);
    InitFacilityState(1);
    BaseRoom[0] = c.level ? BaseRoomEntry{0, static_cast<int16_t>(c.level)} : BaseRoomEntry{-1, 0};
    FacilityState.sub_kind = 1;
    EXPECT_EQ(InnCureMode(), c.cure);
  }
  FacilityState.sub_kind = 0;
  EXPECT_EQ(InnCureMode(), 2);  // the town inn

  // Without a lodging the stay still plays out but heals nobody.
  BaseRoom[0] = BaseRoomEntry{-1, 0};
  SetGold(5);
  OpenRunning(kFacilityInn, 1);
  Decide();
  Decide();
  EXPECT_EQ(GameVariables[kInnStayVariable], 1);
  EXPECT_EQ(PartyMember[2].stats.hp, 10);
  EXPECT_EQ(GetMoney(), 5);
}

TEST_F(InnTest, SavingIntoASlotShowsItOnTheLoadScreen) {
  SetGold(1234);
  ReadSaveSlotHeaders();
  ASSERT_EQ(SaveSlotHeaders[4].format, 0);
  OpenRunning(kFacilityInn, 0);
  Move(kDown);
  Decide();  // the save row
  ASSERT_EQ(FacilityState.screen, kInnSlotList);
  for (int i = 0; i < 4; ++i) Move(kDown);
  ASSERT_EQ(FacilityState.cursor[2], 4);
  Decide();
  ASSERT_EQ(FacilityState.screen, kInnSaveConfirm);
  Decide();  // yes
  EXPECT_EQ(FacilityState.step, kInnSaved);
  EXPECT_TRUE(fs::exists(platform::SaveDir() / "qpdata04.kxs"));
  // The headers were reread: the slot is in use, with the party's member.
  EXPECT_NE(SaveSlotHeaders[4].format, 0);
  EXPECT_EQ(SaveSlotHeaders[4].member[0], 2);
  EXPECT_EQ(SaveSlotHeaders[4].level[0], 7);
  char title[128];
  EXPECT_NE(GetSaveSlotTitle(4, title, sizeof title), 0);
  EXPECT_EQ(std::strstr(title, ToBig5("未使用").c_str()), nullptr);
  UpdateFacility();  // the next tick goes back to the menu
  Settle();
  EXPECT_EQ(FacilityState.screen, kInnMenu);
  // The file carries the gold.
  ClearPartyMembers();
  SetGold(1);
  ASSERT_EQ(LoadGame(4), 1);
  EXPECT_EQ(GetMoney(), 1234);
}

TEST_F(InnTest, ASaveThatCannotBeWrittenSaysSo) {
  platform::SetBeforeRenameHook(&Refuse);
  OpenRunning(kFacilityInn, 2);  // the save point
  Decide();                      // its save row
  ASSERT_EQ(FacilityState.screen, kInnSlotList);
  Decide();
  Decide();
  EXPECT_EQ(FacilityState.step, kInnSaveFailed);
  EXPECT_FALSE(fs::exists(platform::SaveDir() / "qpdata00.kxs"));
}

TEST_F(InnTest, TheSavePointsSecondRowClosesTheScreen) {
  OpenRunning(kFacilityInn, 2);
  Move(kDown);
  Move(kDown);  // stops at its second row
  EXPECT_EQ(FacilityState.cursor[0], 1);
  Decide();
  for (int t = 0; t < 40 && FacilityState.active; ++t) UpdateFacility();
  EXPECT_EQ(FacilityState.active, 0);
}

TEST_F(InnTest, NoOnTheSaveConfirmationKeepsTheSlot) {
  OpenRunning(kFacilityInn, 0);
  Move(kDown);
  Decide();
  Move(kDown);
  Move(kDown);
  Decide();
  Cancel();
  EXPECT_EQ(FacilityState.screen, kInnSlotList);
  EXPECT_EQ(FacilityState.cursor[2], 2);
  EXPECT_EQ(FacilityState.windows[5].state, kWindowOpen);
}

}  // namespace
