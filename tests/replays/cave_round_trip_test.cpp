// The demo cave played through the whole game as a player would: the round-trip replay
// (tests/replays/cave_round_trip.txt) walks from the village to the cave's mouth on the
// meadow, down the cave's stairs to its second floor, straight back up, down again and up once
// more, every floor built anew on the way. The run inside the test
// watches the floors it arrives on and where the party stands, and takes two frames of the
// first floor: halfway through its fade-in and with its monsters in full light.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/floor_builder.h"
#include "engine/display.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_data.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "shell/debug_dialog.h"
#include "shell/program.h"
#include "tests/support/demo_run.h"
#include "tests/support/harness.h"
#include "world/field_map_loader.h"
#include "world/map_view.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSampleMs = 10;  // a third of a dungeon tick: no phase of a tick is missed
constexpr uint32_t kRoundTripEnd = 16000;

const PartyMemberRecord* Leader() {
  const FieldPartyEntry& e = FieldParty[0];
  return e.used && IsMemberId(static_cast<int32_t>(e.member)) ? &PartyMember[e.member] : nullptr;
}

// A known pixel of a standing monster: its offset from the foot point and its colour. The
// standing animation shows its frame and the same frame a pixel higher, so each point is one
// whose colour the frame repeats in the row below it.
struct BodyPoint {
  int32_t dx, dy;
  uint16_t colour;
};

// The first floor's types as the package draws them, by the number-pad direction of the
// standing frame: the slime (type 1) is the green puddle twice its size, which has frames
// facing 1 and 3 only; the archer (type 2) the goblin soldier, facing 1, 3, 7 and 9. Worked
// from the frames F06W1-01, F06W3-01 and F01W1-01 ... F01W9-01, each hot spot at the foot
// point Dink.ini gives its sequence (doubled for the puddle): f06w1- (11, 11), f06w3- (15, 10),
// f01w1- (82, 91), f01w3- (33, 74), f01w7- (53, 100), f01w9- (30, 88). The points are the
// frames' picture pixels (24, 24), (30, 26) doubled-frame and (56, 60), (34, 64), (38, 62),
// (43, 60).
std::optional<BodyPoint> StandingPoint(int32_t type, int32_t pad) {
  struct Row {
    int32_t type, pad;
    BodyPoint point;
  };
  static const Row kRows[] = {
      {1, 1, {2, 2, MakeColour16(74, 74, 33)}},       {1, 3, {0, 6, MakeColour16(123, 107, 41)}},
      {2, 1, {-26, -31, MakeColour16(74, 74, 33)}},   {2, 3, {1, -10, MakeColour16(140, 115, 66)}},
      {2, 7, {-15, -38, MakeColour16(107, 107, 99)}}, {2, 9, {13, -28, MakeColour16(115, 99, 66)}},
  };
  for (const Row& r : kRows)
    if (r.type == type && r.pad == pad) return r.point;
  return std::nullopt;
}

// The standing frame's direction for each facing code (0 down, then clockwise: down-left,
// left, up-left, up, up-right, right, down-right): a code the figure has no frames for takes
// the nearest direction that has them, the one before it in that order first.
int32_t StandingPad(int32_t type, int32_t facing) {
  static constexpr int32_t kSlime[8] = {3, 1, 1, 1, 1, 3, 3, 3};
  static constexpr int32_t kArcher[8] = {3, 1, 1, 7, 7, 9, 9, 3};
  if (facing < 0 || facing > 7) return 0;
  return type == 1 ? kSlime[facing] : type == 2 ? kArcher[facing] : 0;
}

// Where the party stood when a floor's command phase first came.
struct Arrival {
  int32_t floor = 0;
  int32_t leader_x = 0, leader_y = 0;
  DungeonFloorStateRecord stairs;
};

// A frame kept from the run with what is needed to find the monsters in it.
struct KeptFrame {
  std::unique_ptr<platform::Surface> frame;
  int32_t tint = -1;
  struct Body {
    int32_t screen_x, screen_y;
    BodyPoint point;
  };
  std::vector<Body> bodies;  // monsters clear of every other unit, inside the view
};

using CaveReplayTest = testing_support::DemoRunTest;

// The frame now presented, with the bodies of the monsters in it.
KeptFrame KeepFrame() {
  KeptFrame kept;
  const platform::Surface& shown = platform::LastPresentedFrame();
  kept.frame = platform::CreateSurface(shown.width, shown.height, shown.layout);
  kept.frame->pixels = shown.pixels;
  int32_t g = 0, b = 0;
  GetScreenTintPercent(&kept.tint, &g, &b);
  const PartyMemberRecord* leader = Leader();
  for (int32_t m = 0; m < kMonsterUnitCount; ++m) {
    const MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(m)];
    if (!u.active) continue;
    // The figures are up to seven cells wide and eight tall: another unit within four cells
    // across and eight up or down may cover the point.
    bool clear = !leader || std::abs(leader->x - u.x) > 4 || std::abs(leader->y - u.y) > 8;
    for (const MonsterUnitRecord& o : MonsterUnit)
      if (&o != &u && o.active && std::abs(o.x - u.x) <= 4 && std::abs(o.y - u.y) <= 8)
        clear = false;
    int32_t sx = 0, sy = 0;
    MapTileToScreen(u.x, u.y, &sx, &sy);
    const int32_t type = GetMonsterTypeId(static_cast<int32_t>(u.type_slot));
    const auto point = StandingPoint(type, StandingPad(type, static_cast<int32_t>(u.facing)));
    // The point lies inside the view window.
    if (!clear || !point || sx + point->dx < 32 || sx + point->dx >= 608 || sy + point->dy < 16 ||
        sy + point->dy >= 464)
      continue;
    kept.bodies.push_back({sx, sy, *point});
  }
  return kept;
}

uint16_t At(const platform::Surface& s, int32_t x, int32_t y) {
  return s.pixels[static_cast<size_t>(y) * s.pitch_pixels + static_cast<size_t>(x)];
}

TEST_F(CaveReplayTest, TheRoundTripGoesDownAndUpBetweenTheFirstTwoFloors) {
  std::string error;
  ASSERT_TRUE(
      platform::ScheduleInputFile(testing_support::ReplayFile("cave_round_trip.txt"), &error))
      << error;
  std::vector<Arrival> arrivals;
  std::vector<int32_t> states;
  KeptFrame fading, lit;
  std::pair<int32_t, int32_t> last_on_the_field{-1, -1}, entered_from{-1, -1};
  int32_t entered_from_map = -1;
  for (uint32_t ms = 500; ms < kRoundTripEnd; ms += kSampleMs) {
    platform::ScheduleShot(ms, [&] {
      const int32_t state = GetGameState();
      if (states.empty() || states.back() != state) {
        if (state == kStateDungeon && entered_from_map < 0) {
          entered_from = last_on_the_field;
          entered_from_map = CurrentMapNo;
        }
        states.push_back(state);
      }
      if (state == kStateField && Leader()) last_on_the_field = {Leader()->x, Leader()->y};
      if (state != kStateDungeon) return;
      const int32_t floor = GetDungeonFloor();
      if (GetDungeonPhase() == kPhaseFadeIn && floor == 1) {
        int32_t tint = 0, g = 0, b = 0;
        GetScreenTintPercent(&tint, &g, &b);
        if (tint == 48 && !fading.frame) fading = KeepFrame();
      }
      if (GetDungeonPhase() != kPhaseCommand) return;
      if (floor == 1 && !lit.frame) lit = KeepFrame();
      if (!arrivals.empty() && arrivals.back().floor == floor) return;
      const PartyMemberRecord* leader = Leader();
      ASSERT_NE(leader, nullptr);
      arrivals.push_back({floor, leader->x, leader->y, DungeonFloorState});
    });
  }
  platform::ScheduleCloseAt(kRoundTripEnd);
  RequestDebugStart(testing_support::DemoFieldStart(data_));
  EXPECT_EQ(GameMain(), 0);

  // The field and the dungeon (the one-frame states between are not seen).
  EXPECT_EQ(states, (std::vector<int32_t>{kStateField, kStateDungeon}));
  // The meadow handed over to the cave at its mouth: the event area over cells 55-58 of rows
  // 14-16, (110, 28)-(117, 33) in 8-pixel units.
  EXPECT_EQ(entered_from_map, 2);
  EXPECT_GE(entered_from.first, 110);
  EXPECT_LE(entered_from.first, 117);
  EXPECT_GE(entered_from.second, 28);
  EXPECT_LE(entered_from.second, 33);
  // A one-member party stands at the block below the stairs it came by: the stairs' 4 x 4
  // area from (x, y), the block below it from (x, y + 4), the member at its cell (2, 3).
  ASSERT_EQ(arrivals.size(), 5u) << "floors 1, 2, 1, 2 and 1 again";
  const auto below = [](int32_t x, int32_t y) { return std::pair{x + 2, y + 4 + 3}; };
  // In from the mouth (entry parameter 1): below the down stairs. Down a floor: below the new
  // floor's up stairs; up a floor: below its down stairs.
  struct Expected {
    int32_t floor;
    bool below_up_stairs;
  };
  const Expected expected[] = {{1, false}, {2, true}, {1, false}, {2, true}, {1, false}};
  for (size_t k = 0; k < 5; ++k) {
    const Arrival& a = arrivals[k];
    EXPECT_EQ(a.floor, expected[k].floor) << k;
    EXPECT_EQ(std::pair(a.leader_x, a.leader_y), expected[k].below_up_stairs
                                                     ? below(a.stairs.up_x, a.stairs.up_y)
                                                     : below(a.stairs.down_x, a.stairs.down_y))
        << k;
  }
  // Each floor is built anew from the clock as the party arrives: no two visits to a floor
  // meet its stairs in the same places.
  for (size_t k = 2; k < 5; ++k) {
    const DungeonFloorStateRecord& now = arrivals[k].stairs;
    const DungeonFloorStateRecord& before = arrivals[k - 2].stairs;
    EXPECT_FALSE(now.up_x == before.up_x && now.up_y == before.up_y &&
                 now.down_x == before.down_x && now.down_y == before.down_y)
        << k;
  }

  // Halfway through the first floor's fade-in (48 of 100): the monsters' bodies are there,
  // darker than their own colour (less red, less green) but not black...
  ASSERT_TRUE(fading.frame);
  ASSERT_FALSE(fading.bodies.empty()) << "a monster in view as the floor fades in";
  for (const KeptFrame::Body& body : fading.bodies) {
    const uint16_t seen = At(*fading.frame, body.screen_x + body.point.dx, body.screen_y + body.point.dy);
    EXPECT_NE(seen, 0);
    EXPECT_LT(seen >> 11, body.point.colour >> 11);
    EXPECT_LT((seen >> 5) & 63, (body.point.colour >> 5) & 63);
  }
  EXPECT_TRUE(testing_support::MatchesGolden(*fading.frame, "cave_floor1_fade_in_midway"));
  // ... and in full light each body shows its own colour.
  ASSERT_TRUE(lit.frame);
  EXPECT_EQ(lit.tint, 100);
  ASSERT_FALSE(lit.bodies.empty());
  for (const KeptFrame::Body& body : lit.bodies)
    EXPECT_EQ(At(*lit.frame, body.screen_x + body.point.dx, body.screen_y + body.point.dy),
              body.point.colour)
        << body.screen_x << "," << body.screen_y;
  EXPECT_TRUE(testing_support::MatchesGolden(*lit.frame, "cave_floor1_monsters"));
}

}  // namespace
