// The inn and the save point: the stay's price, recovery and the script's
// flag, the refusal without 30 gold, saving into a slot that the load screen
// then lists, and a save that fails.
#include "facilities/inn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/game_text.h"
#include "facilities/facility_widgets.h"
#include "frontend/save_files.h"
#include "party/party_member.h"
#include "platform/files.h"
#include "platform/png_file.h"
#include "tests/facilities/facility_fixture.h"
#include "tests/frontend/frontend_fixture.h"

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
    m.field_slot = 0;
    m.stats.level = 7;
    m.stats.max_hp_base = 150;
    m.stats.hp = 10;
    m.stats.max_mp_base = 40;
    m.stats.mp = 3;
    CurrentMapNo = 66;  // the inn's own map, which a save here names
    testing_support::WriteFieldMapFiles(data_, {66});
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

namespace {

using namespace frontend_test;

// A started game with the front end's pictures and fonts: the party saves at the town inn, and
// the title's load screen then lists and shows that slot.
class InnSaveOnLoadScreenTest : public FrontEndTest, public facility_testing::FacilityInput {
 protected:
  void TearDown() override {
    ClearFacilityState();
    PadLevel = PadPressed = PadRepeat = PadState{};
    FrontEndTest::TearDown();
  }
  // The load screen's slot list: window (40, 74), slot k's line at (4, 6 + 24k) inside it and
  // 24 high, across the window's inside from x 44 to 368.
  bool ListRowsEqual(const platform::Surface& s, int32_t a, int32_t b) {
    for (int32_t dy = 0; dy < 24; ++dy)
      for (int32_t x = 44; x < 368; ++x)
        if (s.pixels[static_cast<size_t>(80 + 24 * a + dy) * s.pitch_pixels + x] !=
            s.pixels[static_cast<size_t>(80 + 24 * b + dy) * s.pitch_pixels + x])
          return false;
    return true;
  }
  static bool Differs(const platform::Surface& a, const platform::Surface& b, int32_t x0,
                      int32_t y0, int32_t x1, int32_t y1) {
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < x1; ++x)
        if (a.pixels[static_cast<size_t>(y) * a.pitch_pixels + x] !=
            b.pixels[static_cast<size_t>(y) * b.pitch_pixels + x])
          return true;
    return false;
  }
};

TEST_F(InnSaveOnLoadScreenTest, TheSlotSavedAtTheInnIsListedAndShown) {
  // Member 2 alone at level 7, in episode 3 on map 5, after 1 h 2 min 3 s of play.
  ClearPartyMembers();
  for (auto& e : PartyRoster) e = PartyRosterEntry{0, 0xFFFFFFFFu, -1};
  FieldParty.fill(FieldPartyEntry{0, 0xFFFFFFFFu, 0xFFFFFFFFu});
  PartyRoster[0] = {1, 2, 0};
  FieldParty[0] = {1, 2, 0};
  PartyMemberRecord& m = PartyMember[2];
  m.used = 1;
  m.field_slot = 0;
  m.stats.level = 7;
  m.stats.max_hp_base = m.stats.hp = 150;
  m.stats.max_mp_base = m.stats.mp = 40;
  m.x = 40;
  m.y = 24;
  GameVariables[kGameVarEpisode] = 3;
  CurrentMapNo = 5;
  testing_support::WriteFieldMapFiles(data_, {5});
  StartPlayClock(3723000);

  // The inn's save row, slot 4, yes.
  ClearFacilityState();
  InitFacilityState(1);
  const auto key_mode = KeyMode;
  KeyMode = kKeyModeKeyboard;
  PadLevel = PadPressed = PadRepeat = PadState{};
  OpenRunning(kFacilityInn, 0);
  Move(kDown);
  Decide();
  ASSERT_EQ(FacilityState.screen, kInnSlotList);
  for (int i = 0; i < 4; ++i) Move(kDown);
  Decide();
  ASSERT_EQ(FacilityState.screen, kInnSaveConfirm);
  Decide();
  ASSERT_EQ(FacilityState.step, kInnSaved);
  ClearFacilityState();
  ClearPartyMembers();
  KeyMode = key_mode;
  PadLevel = PadPressed = PadRepeat = PadState{};

  // To the title and its load screen.
  EnterTitleMenu();
  SelectTitleItem(1);
  Tap(kKeyEnter);
  ASSERT_TRUE(RunUntil([] { return SequenceState.step == kTitleLoadScreen &&
                                   SubScreenInputAllowed(); }, 2000));
  // The screen read the headers anew: slot 4 is used, the others empty.
  EXPECT_EQ(SaveSlotHeaders[4].format != kSaveFormatEmpty, true);
  EXPECT_EQ(SaveSlotHeaders[4].episode, 3);
  EXPECT_EQ(SaveSlotHeaders[4].place, 5);
  EXPECT_EQ(SaveSlotHeaders[4].play_time, 3723000u);
  EXPECT_EQ(SaveSlotHeaders[3].format, kSaveFormatEmpty);
  EXPECT_EQ(SaveSlotHeaders[5].format, kSaveFormatEmpty);

  // The list line of slot 4 is the episode's title, composed when the screen opened.
  char title[128];
  ASSERT_NE(GetSaveSlotTitle(4, title, sizeof title), kSaveFormatEmpty);
  EXPECT_EQ(std::string(title), ToBig5("第三話　：潛入、艾爾達山寨"));
  char place[128];
  ASSERT_NE(GetSaveSlotPlace(4, place, sizeof place), kSaveFormatEmpty);
  EXPECT_EQ(std::string(place), ToBig5("儲存場所：<c3艾爾達山寨＜正面入口＞>"));

  // The first key move goes to slot 0 (empty), four more to slot 4.
  Tap(kArrowDown);
  for (int i = 0; i < 4; ++i) Pass();
  ASSERT_EQ(SubScreenState.sub_cursor, 0);
  const platform::Surface on_empty = platform::LastPresentedFrame();
  for (int i = 0; i < 4; ++i) Tap(kArrowDown);
  for (int i = 0; i < 4; ++i) Pass();
  ASSERT_EQ(SubScreenState.sub_cursor, 4);
  const platform::Surface on_saved = platform::LastPresentedFrame();
  if (std::getenv("VOSTRIM_WRITE_PNG")) {
    platform::WritePng(fs::path(VOSTRIM_BINARY_DIR) / "inn_load_empty.png", platform::SurfaceToRgb(on_empty));
    platform::WritePng(fs::path(VOSTRIM_BINARY_DIR) / "inn_load_saved.png", platform::SurfaceToRgb(on_saved));
  }
  // On slot 4 the party panel shows member 2 in its first place at (384, 84): the 40x40
  // figure, the level from x 464, HP and SP on the two lines below; slot 0 shows nobody, and
  // the second place 44 lower stays empty on both.
  EXPECT_TRUE(Differs(on_empty, on_saved, 384, 84, 424, 124));
  EXPECT_TRUE(Differs(on_empty, on_saved, 464, 84, 486, 97));
  EXPECT_TRUE(Differs(on_empty, on_saved, 414, 97, 484, 123));
  EXPECT_FALSE(Differs(on_empty, on_saved, 384, 128, 596, 168));
  // Hours from 484, minutes from 530, seconds from 566 on the line at y 284; the colon at 518
  // is the same for a used and an empty slot.
  EXPECT_TRUE(Differs(on_empty, on_saved, 484, 284, 518, 300));
  EXPECT_TRUE(Differs(on_empty, on_saved, 530, 284, 554, 300));
  EXPECT_TRUE(Differs(on_empty, on_saved, 566, 284, 590, 300));
  EXPECT_FALSE(Differs(on_empty, on_saved, 518, 284, 530, 300));
  // The place line from (48, 332).
  EXPECT_TRUE(Differs(on_empty, on_saved, 48, 332, 600, 350));
}

}  // namespace
