// Class change: which slots are open, the choices, changing with its first
// level and full recovery, and the screens' way back.
#include "facilities/class_change.h"

#include <gtest/gtest.h>

#include <array>

#include "party/party_member.h"
#include "tests/facilities/facility_fixture.h"

namespace {

using facility_testing::FacilityTest;

// Two members with the same six classes sit in roster places 1 and 3, so a roster place, a row on
// screen and a member number all differ and cannot be mixed up unnoticed.
class ClassChangeTest : public FacilityTest {
 protected:
  void SetUp() override {
    FacilityTest::SetUp();
    ClearPartyMembers();
    for (auto& e : PartyRoster) e = PartyRosterEntry{0, 0xFFFFFFFFu, -1};
    // Roster place 0 empty, member 1 in place 1 and member 4 in place 3.
    PartyRoster[1] = {1, 1, 0};
    PartyRoster[3] = {1, 4, -1};
    for (int m : {1, 4}) {
      PartyMemberRecord& r = PartyMember[static_cast<size_t>(m)];
      r.used = 1;
      for (uint8_t s = 0; s < 6; ++s) r.class_slots[s].class_no = static_cast<uint8_t>(11 + s);
      // current_class is one less than the class number kept in class_slots.
      r.current_class = 10;  // class 11, slot 0
      r.class_slots[0].level = 4;
      r.stats.max_hp_base = 200;
      // Far below the maximum of 200, so that a full recovery shows.
      r.stats.hp = 20;
    }
  }
  // Overwrites all six levels, so one case leaves nothing behind for the next.
  static void SetLevels(int m, std::array<uint8_t, 6> levels) {
    for (size_t s = 0; s < 6; ++s) PartyMember[static_cast<size_t>(m)].class_slots[s].level = levels[s];
  }
};

TEST_F(ClassChangeTest, MasteredClassesOpenTheLaterSlots) {
  struct Case {
    const char* what;
    std::array<uint8_t, 6> levels;
    std::array<int, 6> open_classes;
    int choices;
  };
  // In these rows level 9 counts as mastered and 8 does not. Slots 0 to 2 are open whatever their
  // level. The last row shows that slots 3 and 4 open slot 5 even while closed themselves. The
  // choices are the open slots less the current class: 4 - 1 = 3 there.
  const std::vector<Case> cases = {
      {"nothing mastered", {4, 0, 0, 0, 0, 0}, {11, 12, 13, 0, 0, 0}, 2},
      {"slots 0 and 1 open slot 3", {9, 9, 0, 0, 0, 0}, {11, 12, 13, 14, 0, 0}, 3},
      {"slots 0 and 2 open slot 4", {9, 0, 9, 0, 0, 0}, {11, 12, 13, 0, 15, 0}, 3},
      {"slots 3 and 4 open slot 5", {9, 9, 9, 9, 9, 0}, {11, 12, 13, 14, 15, 16}, 5},
      {"slot 0 alone opens nothing", {9, 8, 8, 9, 9, 0}, {11, 12, 13, 0, 0, 16}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetLevels(1, c.levels);
    for (int s = 0; s < 6; ++s) EXPECT_EQ(GetClassSlotClass(1, s), c.open_classes[static_cast<size_t>(s)]) << s;
    EXPECT_EQ(CountClassChoices(1), c.choices);
  }
  EXPECT_EQ(GetClassSlotClass(9, 0), 0);  // no such member
  EXPECT_EQ(CountClassChoices(-1), 0);
}

TEST_F(ClassChangeTest, TheRosterIsCountedByItsUsedEntries) {
  // The index counts used entries and skips gaps, so 0 finds place 1 and 1 finds place 3; past the
  // last used entry the result is -1.
  EXPECT_EQ(GetRosterMember(0), 1);
  EXPECT_EQ(GetRosterMember(1), 4);
  EXPECT_EQ(GetRosterMember(2), -1);
  EXPECT_EQ(FindClassSlot(1), 0);
}

TEST_F(ClassChangeTest, ChangingToANewClassSetsItsLevelToOneAndHeals) {
  OpenRunning(kFacilityClassChange, 0);
  Move(kDown);  // the second used entry: member 4
  ASSERT_EQ(FacilityState.cursor[0], 1);
  Decide();
  ASSERT_EQ(FacilityState.screen, kClassList);
  Move(kDown);  // choices: slot 1 (class 12), slot 2 (class 13)
  ASSERT_EQ(FacilityState.cursor[1], 1);
  Decide();
  ASSERT_EQ(FacilityState.screen, kClassConfirm);
  Decide();  // yes
  EXPECT_EQ(FacilityState.screen, kClassMemberPick);
  EXPECT_EQ(FacilityState.cursor[0], 1);
  // A reference into the live table, so the checks after the second change see the new values.
  const PartyMemberRecord& m = PartyMember[4];
  // The list leaves out the current class, so row 1 is slot 2, not slot 1.
  EXPECT_EQ(m.current_class, 12);  // class 13
  EXPECT_EQ(m.class_slots[2].level, 1);
  EXPECT_EQ(m.stats.hp, 200);
  EXPECT_EQ(PartyMember[1].current_class, 10);  // the other member untouched
  // Back to the first class: its level stays.
  Decide();
  EXPECT_EQ(FacilityState.cursor[1], 1);  // the list keeps its row
  // With slot 2 now current, slot 0 is back in the list as its first row.
  Move(kUp);  // row 0 is now slot 0
  Decide();
  Decide();
  EXPECT_EQ(m.current_class, 10);
  EXPECT_EQ(m.class_slots[0].level, 4);
}

TEST_F(ClassChangeTest, NoGoesBackToTheClassListAndCancelLeaves) {
  OpenRunning(kFacilityClassChange, 0);
  Decide();
  // Takes the first row, class 12, for member 1.
  Decide();
  ASSERT_EQ(FacilityState.screen, kClassConfirm);
  Move(kRight);
  Decide();
  EXPECT_EQ(FacilityState.screen, kClassList);
  EXPECT_EQ(PartyMember[1].current_class, 10);
  Cancel();
  EXPECT_EQ(FacilityState.screen, kClassMemberPick);
  Cancel();
  // Closing takes several ticks; the limit of 40 makes a screen that stays open fail the next
  // check instead of hanging the test.
  for (int t = 0; t < 40 && FacilityState.active; ++t) UpdateFacility();
  EXPECT_EQ(FacilityState.active, 0);
  // The face picture must be released once the screen has closed.
  EXPECT_TRUE(FacilityState.class_face.Empty());
}

}  // namespace
