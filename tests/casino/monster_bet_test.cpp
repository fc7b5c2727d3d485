// The monster bet: the odds of the Part's example forms, the payout of each result, the seeded
// choice of the entrants with their records, the betting screen's refusals, ticket cap and
// placed bet, and a frame of the entrant list.
#include "casino/monster_bet.h"

#include <gtest/gtest.h>

#include <cstring>

#include "casino/casino_purse.h"
#include "core/random.h"
#include "facilities/facility_framework.h"
#include "monsters/monster_data.h"
#include "platform/files.h"
#include "tests/casino/casino_fixture.h"
#include "tools/lib/monster_writer.h"
#include "world/game_variables.h"

namespace {

using casino_testing::CasinoTest;
using casino_testing::Key;

void Entrants(std::initializer_list<std::pair<int16_t, int16_t>> type_and_form) {
  MonsterBetState = MonsterBetStateRecord{};
  size_t i = 0;
  for (const auto& [type, form] : type_and_form) {
    MonsterBetState.entrant_type[i] = type;
    MonsterBetState.form[i] = form;
    ++i;
  }
}

TEST(MonsterBetOdds, FollowTheFormsAndStrengths) {
  struct Case {
    const char* what;
    std::initializer_list<std::pair<int16_t, int16_t>> entrants;
    std::vector<int16_t> odds;
  };
  const Case cases[] = {
      // s = 75 and 75, T = 150: 20 each (2.0).
      {"two of form 100", {{88, 100}, {88, 100}}, {20, 20}},
      // s = 112 and 37, T = 149: 1490 / 112 = 13, 1490 / 37 = 40.
      {"form 200 against form 0", {{88, 200}, {88, 0}}, {13, 40}},
      // s = 37 each, T = 111: 30 each.
      {"three of form 0", {{88, 0}, {88, 0}, {88, 0}}, {30, 30, 30}},
      // Type 109 (100) at form 200: s = 150; type 0 (8) at form 0: s = 4; T = 154:
      // 1540 / 150 = 10, held at 11; 1540 / 4 = 385.
      {"never below 11", {{109, 200}, {0, 0}}, {11, 385}},
  };
  for (const Case& c : cases) {
    Entrants(c.entrants);
    ComputeMonsterBetOdds();
    for (size_t i = 0; i < c.odds.size(); ++i)
      EXPECT_EQ(MonsterBetState.odds[i], c.odds[i]) << c.what << " entrant " << i;
  }
}

TEST(MonsterBetPayout, DependsOnTheWinnerByIndex) {
  struct Case {
    const char* what;
    int16_t bet, winner, odds, tickets;
    int32_t result, payout;
  };
  const Case cases[] = {
      {"no winner: the stake back", 0, -1, 25, 7, -1, 7},
      // 7 x 25 / 10 = 17.5, truncated.
      {"a win at odds 25", 1, 1, 25, 7, 1, 17},
      {"a win at odds 20", 0, 0, 20, 100, 1, 200},
      {"a loss", 0, 1, 25, 7, 0, 0},
  };
  for (const Case& c : cases) {
    Entrants({{88, 100}, {88, 100}});
    MonsterBetState.odds = {c.odds, c.odds, 0, 0, 0};
    PlaceMonsterBet(c.bet, c.tickets);
    SetMonsterBetWinner(c.winner == -1 ? 0xFFFF : c.winner);
    EXPECT_EQ(CheckBetResult(), c.result) << c.what;
    EXPECT_EQ(CalcBetPayout(), c.payout) << c.what;
    EXPECT_EQ(GetBetTickets(), c.tickets) << c.what;
  }
}

TEST(MonsterBetEntrants, AreTwoToFiveOfTheArenaTypeWithFormsUpTo200) {
  // The runtime generator from seed 1: 41, 18467, 6334, 26500, 19169, 15724, 11478: three
  // entrants (41 % 4 + 2) of forms 85 + 72, 38 + 80 and 69 + 65.
  GameSrand(1);
  EXPECT_EQ(ChooseMonsterBetEntrants(), 3);
  EXPECT_EQ(GetMonsterBetEntrants(), (std::array<int16_t, 5>{88, 88, 88, -1, -1}));
  EXPECT_EQ(MonsterBetState.form[0], 157);
  EXPECT_EQ(MonsterBetState.form[1], 118);
  EXPECT_EQ(MonsterBetState.form[2], 134);
  for (uint32_t seed = 2; seed < 200; ++seed) {
    GameSrand(seed);
    const int32_t n = ChooseMonsterBetEntrants();
    ASSERT_GE(n, 2);
    ASSERT_LE(n, 5);
    for (int32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(MonsterBetState.entrant_type[static_cast<size_t>(i)], i < n ? 88 : -1);
      if (i < n) {
        EXPECT_LE(MonsterBetState.form[static_cast<size_t>(i)], 200);
      }
    }
  }
}

class BetScreenTest : public CasinoTest {
 protected:
  void SetUp() override {
    CasinoTest::SetUp();
    MonsterBetState = MonsterBetStateRecord{};
    MonsterFiles files;
    MonsterRecordData arena;
    const std::string name = ToBig5("星砂史萊姆").bytes();
    std::memcpy(arena.name.data(), name.data(), std::min(name.size(), arena.name.size() - 1));
    files.records[kArenaMonsterType + 1] = arena;
    const std::vector<uint8_t> file = BuildMonsterRecordFile(files);
    std::filesystem::create_directories(data_ / "DAT");
    ASSERT_TRUE(platform::WriteFileAtomic(data_ / "DAT" / "mnstr.dat", file.data(), file.size()));
    for (MonsterRecordData& r : MonsterRecord) r = MonsterRecordData{};
  }
  // Opens the bet and enters the entrant list.
  void EnterEntrants() {
    OpenFacility(kFacilityMonsterBet);
    Step(Key::kDecide);
    ASSERT_EQ(FacilityState.screen, 1);
  }
  void EnterTickets(int entrant) {
    EnterEntrants();
    for (int i = 0; i < entrant; ++i) FacilityTick(Key::kDown);
    Step(Key::kDecide);
    ASSERT_EQ(FacilityState.screen, 2);
  }
};

TEST_F(BetScreenTest, OpeningChoosesTheEntrantsAndReadsTheirRecords) {
  GameSrand(1);
  OpenFacility(kFacilityMonsterBet);
  EXPECT_EQ(FacilityState.entrant_count, 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(std::string(MonsterRecord[i].name.data()), ToBig5("星砂史萊姆")) << i;
  EXPECT_EQ(MonsterRecord[3].name[0], '\0');
  // Window 5 holds the entrants: 24 a row and 24 more.
  EXPECT_EQ(FacilityState.windows[5].height, 3 * 24 + 24);
}

TEST_F(BetScreenTest, WithoutCoinsTheEntrantListRefuses) {
  SetCasinoPurse(0);
  EnterEntrants();
  FacilityTick(Key::kDecide);
  EXPECT_EQ(FacilityState.screen, 1);
  EXPECT_EQ(FacilityState.step, 1);
}

TEST_F(BetScreenTest, TheTicketsAreCappedByThePurseAndAHundred) {
  struct Case {
    int32_t purse, cap;
  };
  for (const Case& c : {Case{37, 37}, Case{500, 100}, Case{3, 3}}) {
    SetCasinoPurse(c.purse);
    EnterTickets(0);
    EXPECT_EQ(FacilityState.cursor[2], 1);
    FacilityTick(Key::kUp);  // +10
    EXPECT_EQ(FacilityState.cursor[2], std::min(11, c.cap)) << c.purse;
    FacilityTick(Key::kMaximum);
    EXPECT_EQ(FacilityState.cursor[2], c.cap) << c.purse;
    FacilityTick(Key::kLeft);  // +1 stays at the cap
    EXPECT_EQ(FacilityState.cursor[2], c.cap) << c.purse;
    FacilityTick(Key::kReset);
    FacilityTick(Key::kRight);  // -1 stays at 1
    FacilityTick(Key::kDown);   // -10 stays at 1
    EXPECT_EQ(FacilityState.cursor[2], 1) << c.purse;
    ClearFacilityState();
  }
}

TEST_F(BetScreenTest, YesPlacesTheBetOnTheNextTick) {
  SetCasinoPurse(50);
  GameSrand(1);  // three entrants
  EnterTickets(1);
  for (int i = 0; i < 4; ++i) FacilityTick(Key::kLeft);  // 5 tickets
  Step(Key::kDecide);                                      // OK
  ASSERT_EQ(FacilityState.screen, 3);
  FacilityTick(Key::kDecide);  // yes
  EXPECT_EQ(GetCasinoPurse(), 50);
  EXPECT_EQ(GameVariables[kBetPlacedVariable], 0);
  FacilityTick();
  EXPECT_EQ(GetCasinoPurse(), 45);
  EXPECT_EQ(MonsterBetState.bet_entrant, 1);
  EXPECT_EQ(MonsterBetState.tickets, 5);
  EXPECT_EQ(GameVariables[kBetPlacedVariable], 1);
  for (int t = 0; t < 30 && FacilityState.active; ++t) FacilityTick();
  EXPECT_EQ(FacilityState.active, 0);
  // The odds shown were stored: forms 157, 118 and 134 give s = 96, 81 and 87, T = 264.
  EXPECT_EQ(MonsterBetState.odds[0], 27);
  EXPECT_EQ(MonsterBetState.odds[1], 32);
  EXPECT_EQ(MonsterBetState.odds[2], 30);
}

TEST_F(BetScreenTest, TheEntrantListFrame) {
  PaintField();
  SetCasinoPurse(120);
  GameSrand(1);
  EnterEntrants();
  FacilityTick(Key::kDown);
  FacilityTick();
  const ImageBuf sheet = Member("shop00c.bmp");
  // The bet's title in window 0, at (8, 8) plus the 10 of the window's inside.
  ExpectPartShown(sheet, 0, 240, 108, 24, 32 + 8 + 10, 16 + 8 + 10);
  // Window 5 (8, 60, 328, 96): its last inside row is at 60 + 96; nothing of it below.
  const uint16_t inside = Pixel(32 + 8 + 100, 16 + 60 + 90);
  const uint16_t below = Pixel(32 + 8 + 100, 16 + 60 + 96 + 8);
  EXPECT_NE(inside, below);
  EXPECT_TRUE(testing_support::MatchesGolden(*screen_, "monster_bet_entrants"));
}

}  // namespace
