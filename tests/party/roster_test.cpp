// The roster and the field party: joining and leaving the map, a fallen member replaced, slots
// swapped, the follower trail of a step, who stands on a cell, the next member to act and the
// flash of a newcomer.
#include <gtest/gtest.h>

#include <vector>

#include "core/game_state.h"
#include "dungeon/dungeon_state.h"
#include "engine/sprite_tables.h"
#include "party/conditions.h"
#include "party/party_member.h"
#include "party/party_sprites.h"
#include "party/roster.h"
#include "tests/support/harness.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/msaf_writer.h"
#include "tools/lib/pac_writer.h"
#include "world/map_view.h"

namespace {

struct Place {
  int32_t member, x, y;
  bool operator==(const Place&) const = default;
};

class RosterTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetSpriteTables();
    InitPartyData();
    for (int32_t m = 0; m < kPlayableMemberCount; ++m)
      for (int32_t c = 200; c <= 208; ++c) SetUnitCondition(0, m, c, 0, 0);
    MapView = MapViewState{};
    PartyCommand = PartyCommandRecord{};
    SetGameState(kStateDungeon);
    WriteMemberSprites();
  }
  void TearDown() override {
    InitPartyData();
    ResetSpriteTables();
    SetGameState(kStateStartUp);
    HeadlessTest::TearDown();
  }

  // One 4x4 picture for every member's main file, so that the sprites really exist.
  void WriteMemberSprites() {
    MsafFile sprite;
    sprite.pictures = {"m.bmp"};
    MsafCell cell;
    cell.width = cell.height = 4;
    sprite.patterns = {{cell}};
    for (int a = 0; a < 16; ++a) sprite.animations.push_back({MsafShow(0, 100), MsafEnd()});
    std::vector<PacMemberSource> members;
    for (int m = 0; m < 8; ++m)
      members.push_back({"char0" + std::to_string(m) + "00.msa", BuildMsaf(sprite), false});
    const BmpRgb palette[] = {{0, 0, 0}, {200, 0, 0}};
    members.push_back({"m.bmp", BuildBmp8(4, 4, std::vector<uint8_t>(16, 1), palette), false});
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", members));
  }

  struct Condition {
    int32_t member, id;
  };
  // The members join the roster in order, with their conditions set while they are off the map
  // (one who falls asleep on the map would move to the back); the first three join the map.
  void MakeParty(const std::vector<int32_t>& members, const std::vector<Condition>& conditions = {}) {
    for (int32_t m : members) AddPartyMember(m, 1);
    for (const Condition& c : conditions) SetUnitCondition(0, c.member, c.id, 1, 0);
    for (int32_t r = 0; r < 3 && r < static_cast<int32_t>(members.size()); ++r)
      ASSERT_EQ(JoinFieldParty(r), r);
  }
  static void SetPos(int32_t member, int32_t x, int32_t y) {
    PartyMember[static_cast<size_t>(member)].x = static_cast<int16_t>(x);
    PartyMember[static_cast<size_t>(member)].y = static_cast<int16_t>(y);
  }
  // Member and position of each used field slot.
  static std::vector<Place> FieldPlaces() {
    std::vector<Place> out;
    for (const FieldPartyEntry& f : FieldParty) {
      if (!f.used) continue;
      const PartyMemberRecord& m = PartyMember[f.member];
      out.push_back({static_cast<int32_t>(f.member), m.x, m.y});
    }
    return out;
  }
  // The three records agree for every roster entry.
  static void ExpectConsistent() {
    for (int32_t r = 0; r < 8; ++r) {
      const PartyRosterEntry& e = PartyRoster[static_cast<size_t>(r)];
      if (!e.used) continue;
      const PartyMemberRecord& m = PartyMember[e.member];
      if (e.field_slot < 0) {
        EXPECT_EQ(m.field_slot, kOffMapFieldSlot) << "roster " << r;
        continue;
      }
      const FieldPartyEntry& f = FieldParty[static_cast<size_t>(e.field_slot)];
      EXPECT_EQ(f.used, 1u) << "roster " << r;
      EXPECT_EQ(f.member, e.member) << "roster " << r;
      EXPECT_EQ(f.roster_slot, static_cast<uint32_t>(r)) << "roster " << r;
      EXPECT_EQ(m.field_slot, e.field_slot) << "roster " << r;
    }
  }
};

TEST_F(RosterTest, JoiningStandsBelowTheViewAndAFourthIsRefused) {
  MapView.origin_x = 10;
  MapView.origin_y = 20;
  MakeParty({4, 5, 6, 7});
  // (origin x + 18, origin y + 4s + 15)
  EXPECT_EQ(FieldPlaces(), (std::vector<Place>{{4, 28, 35}, {5, 28, 39}, {6, 28, 43}}));
  EXPECT_EQ(PartyTrailPoints[0].final.x, 28);
  EXPECT_EQ(PartyTrailPoints[1].final.y, 43);
  // Sprite s stands at (16 (x - origin x) + 64, 16 (y - origin y) + 48) playing its facing.
  EXPECT_EQ(SprAnime[1].Used, 1);
  EXPECT_EQ(SprAnime[1].X, 16 * 18 + 64);
  EXPECT_EQ(SprAnime[1].Y, 16 * 19 + 48);
  EXPECT_EQ(SprAnime[1].DataSlot, 2);
  const auto before = FieldParty;
  EXPECT_EQ(JoinFieldParty(3), -1);
  EXPECT_EQ(JoinFieldParty(6), -1);  // not used
  EXPECT_EQ(JoinFieldParty(8), -1);
  EXPECT_EQ(PartyRoster[3].field_slot, -1);
  for (size_t s = 0; s < 3; ++s) EXPECT_EQ(FieldParty[s].member, before[s].member);
  ExpectConsistent();
}

TEST_F(RosterTest, JoiningAtAPlaceReformsTheFieldPartyInRosterOrder) {
  MakeParty({1, 2, 3});
  LeaveFieldParty(1);  // member 2 goes into reserve; member 3 moves up to slot 1
  SetPos(1, 20, 17);
  SetPos(3, 20, 21);
  EXPECT_EQ(JoinFieldPartyAt(1, 40, 41, 3), 1);
  // Positions stay with the slots: member 2 takes slot 1's place, member 3 the new one.
  EXPECT_EQ(FieldPlaces(), (std::vector<Place>{{1, 20, 17}, {2, 20, 21}, {3, 40, 41}}));
  EXPECT_EQ(PartyMember[3].direction, 3);
  ExpectConsistent();
}

TEST_F(RosterTest, TheLeaderLeavingMovesTheFollowersForward) {
  MakeParty({1, 2, 3});
  PartyMember[1].direction = 2;
  PartyMember[2].direction = 4;
  PartyMember[3].direction = 6;
  EXPECT_EQ(LeaveFieldParty(0), -1);  // done, but only emptying slot 2 names the member
  EXPECT_EQ(FieldPlaces(), (std::vector<Place>{{2, 18, 15}, {3, 18, 19}}));
  EXPECT_EQ(PartyMember[2].direction, 2);
  EXPECT_EQ(PartyMember[3].direction, 4);
  EXPECT_EQ(PartyMember[1].field_slot, kOffMapFieldSlot);
  EXPECT_EQ(SprAnime[2].Used, 0);
  ExpectConsistent();
}

TEST_F(RosterTest, LeavingNeedsSomeoneFreeOfParalysisAndPetrification) {
  struct Case {
    int32_t condition;
    int32_t result;
  };
  // The two who would stay both carry the condition.
  for (const Case c : {Case{0, 3}, Case{202, 3}, Case{201, -1}, Case{206, -1}}) {
    SCOPED_TRACE(c.condition);
    InitPartyData();
    if (c.condition)
      MakeParty({1, 2, 3}, {{1, c.condition}, {2, c.condition}});
    else
      MakeParty({1, 2, 3});
    EXPECT_EQ(LeaveFieldParty(2), c.result);
    EXPECT_EQ(FieldParty[2].used, c.result == -1 ? 1u : 0u);
    ExpectConsistent();
    for (int32_t m : {1, 2}) SetUnitCondition(0, m, c.condition, 0, 0);
  }
  ASSERT_EQ(LeaveFieldParty(2), 3);
  EXPECT_EQ(LeaveFieldParty(2), -1);  // an empty slot
  EXPECT_EQ(LeaveFieldParty(5), -1);
}

TEST_F(RosterTest, AFallenMemberWithNoReserveLeavesTheOthersCloseUp) {
  MakeParty({1, 2, 3});
  PartyMember[1].action = kActionDown;
  EXPECT_EQ(RemoveDownedMember(0), -1);
  EXPECT_EQ(FieldPlaces(), (std::vector<Place>{{2, 18, 15}, {3, 18, 19}}));
  EXPECT_EQ(GetFlashMask(), 0);
  ExpectConsistent();
}

TEST_F(RosterTest, AFallenMemberIsReplacedByTheFirstReserveThatCanStand) {
  MakeParty({1, 2, 3, 4, 5, 6});
  PartyMember[4].action = kActionDown;     // down: passed over
  SetUnitCondition(0, 5, 206, 1, 0);       // petrified: passed over
  PartyMember[2].action = kActionDown;     // the one who fell
  EXPECT_EQ(RemoveDownedMember(1), -1);
  // Member 6 takes slot 1; re-formed in roster order it is last, at slot 2's place.
  EXPECT_EQ(FieldPlaces(), (std::vector<Place>{{1, 18, 15}, {3, 18, 19}, {6, 18, 23}}));
  EXPECT_EQ(PartyMember[2].field_slot, kOffMapFieldSlot);
  EXPECT_EQ(GetFlashMask(), 4);
  // The emptied slot's sprite starts dark.
  EXPECT_EQ(SprAnime[1].DrawMode, 2048);
  EXPECT_EQ(SprAnime[1].Red, 0);
  ExpectConsistent();

  // The flash: 8 x counter each tick for counters 0 to 16, then phase 13.
  SetDungeonPhase(31);
  for (int32_t tick = 0; tick < 5; ++tick) FlashPartyMembers();
  EXPECT_EQ(SprAnime[2].Red, 32);
  for (int32_t tick = 5; tick < 16; ++tick) FlashPartyMembers();
  EXPECT_EQ(GetFlashMask(), 4);
  EXPECT_EQ(GetDungeonPhase(), 31);
  FlashPartyMembers();
  EXPECT_EQ(GetFlashMask(), 0);
  EXPECT_EQ(GetDungeonPhase(), 13);
  EXPECT_EQ(SprAnime[1].DrawMode, 0);  // the reload restored the normal look
}

TEST_F(RosterTest, RemovingFromTheRosterClosesTheGap) {
  MakeParty({1, 2, 3, 4});
  RemoveFromRoster(1);
  EXPECT_EQ(PartyRoster[0].member, 1u);
  EXPECT_EQ(PartyRoster[1].member, 3u);
  EXPECT_EQ(PartyRoster[2].member, 4u);
  EXPECT_EQ(PartyRoster[3].used, 0u);
  EXPECT_EQ(PartyRoster[2].field_slot, -1);  // the reserve stays in reserve
  EXPECT_EQ(FieldPlaces(), (std::vector<Place>{{1, 18, 15}, {3, 18, 19}}));
  EXPECT_EQ(PartyMember[2].used, 1);  // the record still exists
  ExpectConsistent();
}

TEST_F(RosterTest, SwappingNeedsAbleMembersUnlessForced) {
  struct Case {
    int32_t condition;
    int32_t force_b;
    int32_t result;
  };
  const Case cases[] = {{0, 0, 1}, {202, 0, 0}, {201, 0, 0}, {206, 0, 0}, {202, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.condition << " forced " << c.force_b);
    InitPartyData();
    if (c.condition)
      MakeParty({1, 2, 3}, {{2, c.condition}});
    else
      MakeParty({1, 2, 3});
    PartyMember[1].direction = 5;
    PartyMember[2].z = 7;
    EXPECT_EQ(SwapPartySlots(0, 0, 1, c.force_b), c.result);
    if (c.result) {
      EXPECT_EQ(FieldPlaces(), (std::vector<Place>{{2, 18, 15}, {1, 18, 19}, {3, 18, 23}}));
      EXPECT_EQ(PartyMember[1].direction, 5);  // facing stays
      EXPECT_EQ(PartyMember[1].z, 7);
      EXPECT_EQ(PartyRoster[0].member, 2u);
    } else {
      EXPECT_EQ(FieldParty[0].member, 1u);
    }
    ExpectConsistent();
    SetUnitCondition(0, 2, c.condition, 0, 0);
  }
}

TEST_F(RosterTest, RotatingAndMovingBack) {
  MakeParty({1, 2, 3});
  RotatePartyOrder(1);  // 1 and 2, then 0 and 1
  EXPECT_EQ(FieldParty[0].member, 3u);
  EXPECT_EQ(FieldParty[1].member, 1u);
  EXPECT_EQ(FieldParty[2].member, 2u);
  RotatePartyOrder(0);  // 0 and 1, then 1 and 2: back again
  EXPECT_EQ(FieldParty[0].member, 1u);
  EXPECT_EQ(FieldParty[2].member, 3u);
  // Slot 2's member cannot swap: the leader goes behind slot 1 instead.
  SetUnitCondition(0, 3, 201, 1, 0);  // already at the back: nobody moves
  EXPECT_EQ(FieldParty[2].member, 3u);
  MovePartySlotBack(0);
  EXPECT_EQ(FieldParty[0].member, 2u);
  EXPECT_EQ(FieldParty[1].member, 1u);
  ExpectConsistent();
}

struct StepCase {
  const char* what;
  int32_t d, run;
  Place leader, f1, f2;
  int32_t action_f2;
  int32_t kind;
  TrailPoint f1_final, f2_first, f2_final;
  int32_t f1_facing;
};

TEST_F(RosterTest, AStepLaysTheFollowersTrail) {
  const StepCase cases[] = {
      {"straight down", 0, 0, {1, 18, 17}, {2, 18, 13}, {3, 18, 9}, 4, 1,
       {18, 17}, {18, 13}, {18, 13}, 0},
      {"running", 0, 1, {1, 18, 17}, {2, 18, 13}, {3, 18, 9}, 5, 1,
       {18, 17}, {18, 13}, {18, 13}, 0},
      {"into follower 1's cell", 0, 0, {1, 18, 17}, {2, 18, 21}, {3, 18, 25}, 0, 1,
       {18, 17}, {18, 25}, {18, 25}, 4},
      {"follower 2 behind", 2, 0, {1, 18, 17}, {2, 22, 17}, {3, 30, 17}, 4, 2,
       {18, 17}, {18, 17}, {22, 17}, 2},
      {"diagonal behind", 7, 0, {1, 22, 21}, {2, 18, 17}, {3, 18, 13}, 4, 1,
       {22, 21}, {18, 17}, {18, 17}, 7},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.what);
    InitPartyData();
    MakeParty({1, 2, 3});
    SetPos(1, c.leader.x, c.leader.y);
    SetPos(2, c.f1.x, c.f1.y);
    SetPos(3, c.f2.x, c.f2.y);
    StepFollowers();
    StepParty(c.d, c.run);
    EXPECT_EQ(PartyMember[1].action, c.run ? kActionRun : kActionWalk);
    EXPECT_EQ(PartyMember[1].direction, c.d);
    EXPECT_EQ(PartyMember[2].direction, c.f1_facing);
    EXPECT_EQ(PartyMember[3].action, c.action_f2);
    EXPECT_EQ(GetStepKind(), c.kind);
    EXPECT_EQ(PartyTrailPoints[0].first.x, c.f1_final.x);
    EXPECT_EQ(PartyTrailPoints[0].final.y, c.f1_final.y);
    EXPECT_EQ((std::vector<int32_t>{PartyTrailPoints[1].first.x, PartyTrailPoints[1].first.y,
                                    PartyTrailPoints[1].final.x, PartyTrailPoints[1].final.y}),
              (std::vector<int32_t>{c.f2_first.x, c.f2_first.y, c.f2_final.x, c.f2_final.y}));
  }
}

TEST_F(RosterTest, WhoStandsOnACell) {
  MakeParty({1, 2, 3});
  SetPos(1, 20, 17);
  SetPos(2, 16, 17);
  SetPos(3, 12, 17);
  StepFollowers();
  PartyMember[1].action = kActionWalk;
  PartyMember[1].direction = 6;  // east: the leader is on the cell it enters
  int32_t x = 0, y = 0;
  ASSERT_EQ(GetFieldMemberCell(0, &x, &y), 1);
  EXPECT_EQ(x, 24);
  EXPECT_EQ(y, 17);
  EXPECT_EQ(FieldMemberAt(25, 18), 1);  // the same block
  EXPECT_EQ(FieldMemberAt(20, 17), 0);
  EXPECT_EQ(FieldMemberAt(16, 16), 2);
  EXPECT_EQ(GetFieldMemberCell(3, &x, &y), 0);
  // The body box: x - 2 .. x + 1, y - 3 .. y + 1.
  EXPECT_EQ(FieldMemberNear(18, 14), 1);
  EXPECT_EQ(FieldMemberNear(22, 17), 0);
  EXPECT_EQ(FieldMemberNear(17, 18), 2);
  EXPECT_EQ(FieldMemberNear(12, 19), 0);
  PlaceFieldMember(0, 3, 2, 0);
  EXPECT_EQ(PartyMember[1].x, 18);
  EXPECT_EQ(PartyMember[1].y, 14);
}

TEST_F(RosterTest, TheNextMemberToActSkipsThoseWhoCannot) {
  MakeParty({1, 2, 3}, {{2, 202}});  // slot 1 sleeps
  SetPos(3, 26, 15);
  SetSelectedFieldSlot(0);
  PartyCommand.acted[0] = 1;
  SelectNextAbleMember();
  EXPECT_EQ(GetSelectedFieldSlot(), 2);
  EXPECT_EQ(PartyCommand.acted[1], 1);
  EXPECT_NE(IsMapScrolling(), 0u);  // the view moves by 16 x (26 - 18) to slot 2
  EXPECT_EQ(MapView.scroll_left_x, 128);
  EXPECT_EQ(MapView.scroll_left_y, 0);
  MapView.scroll_pending = 0;
  PartyCommand.acted[2] = 1;
  SelectNextAbleMember();
  EXPECT_EQ(GetSelectedFieldSlot(), -1);
  EXPECT_EQ(SetSelectedFieldSlot(1), -1);
}

TEST_F(RosterTest, TheTurnStartsWithTheFirstLeaderWhoCanAct) {
  MakeParty({1, 2, 3}, {{1, 201}});  // the leader is paralysed: passed
  SelectAbleLeader();
  EXPECT_EQ(PartyCommand.acted[0], 1);
  EXPECT_EQ(GetSelectedFieldSlot(), 1);
  EXPECT_EQ(GetDungeonPhase(), 0);
  EXPECT_NE(IsMapScrolling(), 0u);  // by 16 x (19 - 15) down to slot 1
  EXPECT_EQ(MapView.scroll_left_y, 64);
}

}  // namespace
