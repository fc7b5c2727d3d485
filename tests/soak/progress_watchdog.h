// A watchdog for long runs of random input: the game has locked up when, for 20 s of game time
// in which the input kept changing, nothing a player can see moves on: neither the frame state
// (with the field's sub-mode and the dungeon's turn phase), the map or floor, the leader's
// position, the world map's place, a message window, a facility screen's state and cursors,
// the party's gold, the menu nor the title's step and cursors. A run samples it every 100 ms
// of game time and tells it of every key it presses.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <tuple>

#include "core/game_state.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/floor_builder.h"
#include "facilities/facility_framework.h"
#include "frontend/frontend_stage.h"
#include "menus/menu_windows.h"
#include "party/gold.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "platform/clock.h"
#include "platform/png_file.h"
#include "platform/video.h"
#include "world/field_map_loader.h"
#include "world/field_state.h"
#include "world/message_window.h"
#include "world/world_map.h"

namespace testing_support {

class ProgressWatchdog {
 public:
  static constexpr uint32_t kStuckMs = 20000;
  static constexpr uint32_t kSampleMs = 100;

  // A key went down or up.
  void InputChanged() { ++inputs_; }

  // One sample; false (with what it saw in Report()) once the game has stood still too long.
  bool Sample() {
    const uint32_t now = platform::NowMs();
    const Seen seen = Look();
    if (!started_ || !(seen == last_)) {
      started_ = true;
      last_ = seen;
      since_ = now;
      inputs_at_change_ = inputs_;
      return true;
    }
    if (now - since_ < kStuckMs || inputs_ == inputs_at_change_) return true;
    stuck_ = true;
    busy_ = GetGameState() == kStateDungeon ? GetBusyActivity() : -1;
    selected_ = GetSelectedFieldSlot();
    leader_action_ = FieldParty[0].used && IsPartyMemberIndex(static_cast<int32_t>(FieldParty[0].member))
                         ? PartyMember[FieldParty[0].member].action
                         : -1;
    return false;
  }

  bool Stuck() const { return stuck_; }
  // Game time since the last sample that saw something move on.
  uint32_t StillForMs() const { return started_ ? platform::NowMs() - since_ : 0; }

  // What it saw, and the frame it stood still on kept for a person to look at (written into
  // the test's temporary folder under the given name).
  std::string Report(const std::string& name) const {
    std::ostringstream out;
    out << "nothing moved from " << since_ << " ms for " << kStuckMs << " ms of changing input ("
        << inputs_ - inputs_at_change_ << " key changes): state " << last_.state << ", field sub-mode "
        << last_.field_sub_mode << ", dungeon phase " << last_.phase << ", map " << last_.map
        << ", floor " << last_.floor << ", leader (" << last_.x << ", " << last_.y
        << "), world place " << last_.node << ", message " << last_.message << ", menu "
        << last_.menu_current << " (opening " << last_.menu_opening << ", closing "
        << last_.menu_closing << "), busy " << busy_ << ", selected slot " << selected_
        << ", leader action " << leader_action_;
    const std::string shot = testing::TempDir() + "vostrim-stuck-" + name + ".png";
    if (platform::WritePng(shot, platform::SurfaceToRgb(platform::LastPresentedFrame())))
      out << "; the frame: " << shot;
    return out.str();
  }

 private:
  struct Seen {
    int32_t state = -1, field_sub_mode = -1, phase = -1, map = -1, floor = -1;
    int32_t x = -1, y = -1, node = -1, message = -1;
    int32_t menu_current = -1, menu_opening = -1, menu_closing = -1;
    int32_t facility_state = -1, facility_screen = -1;
    std::array<int16_t, kFacilityCursorCount> facility_cursor{};
    int64_t gold = -1;
    int32_t title_step = -1, title_cursor = -1, sub_cursor = -1;
    auto Tie() const {
      return std::tie(state, field_sub_mode, phase, map, floor, x, y, node, message, menu_current,
                      menu_opening, menu_closing, facility_state, facility_screen,
                      facility_cursor, gold, title_step, title_cursor, sub_cursor);
    }
    bool operator==(const Seen& o) const { return Tie() == o.Tie(); }
  };

  static Seen Look() {
    Seen s;
    s.state = GetGameState();
    s.field_sub_mode = static_cast<int32_t>(FieldSubMode);
    s.phase = s.state == kStateDungeon ? GetDungeonPhase() : -1;
    s.map = CurrentMapNo;
    s.floor = s.state == kStateDungeon ? GetDungeonFloor() : -1;
    if (FieldParty[0].used && IsPartyMemberIndex(static_cast<int32_t>(FieldParty[0].member))) {
      s.x = PartyMember[FieldParty[0].member].x;
      s.y = PartyMember[FieldParty[0].member].y;
    }
    s.node = GetWorldMapNode();
    s.message = IsMessageWindowOpen();
    s.menu_current = MenuWindowStack.current;
    s.menu_opening = MenuWindowStack.opening;
    s.menu_closing = MenuWindowStack.closing;
    if (FacilityState.active) {
      s.facility_state = FacilityState.state;
      s.facility_screen = FacilityState.screen;
      s.facility_cursor = FacilityState.cursor;
    }
    s.gold = GetMoney();
    if (s.state == kStateTitle) {
      s.title_step = SequenceState.step;
      s.title_cursor = SubScreenState.title_cursor;
      s.sub_cursor = SubScreenState.sub_cursor;
    }
    return s;
  }

  bool started_ = false, stuck_ = false;
  Seen last_;
  uint32_t since_ = 0;
  int32_t busy_ = -1, selected_ = -1, leader_action_ = -1;  // read when it stuck
  uint64_t inputs_ = 0, inputs_at_change_ = 0;
};

}  // namespace testing_support
