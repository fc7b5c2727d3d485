// The script machine fixture with the map objects, move orders, sprites and trigger tables of a
// fresh field, a leader on the map, and the debug channel caught for the diagnostics.
#pragma once

#include <cstdlib>
#include <string>

#include "core/game_state.h"
#include "engine/input.h"
#include "engine/sprite_tables.h"
#include "party/items.h"
#include "party/party_member.h"
#include "tests/world/script_fixture.h"
#include "world/event_triggers.h"
#include "world/field_state.h"
#include "world/map_file.h"
#include "world/unit_movement.h"
#include "world/unit_registry.h"

namespace unit_testing {

// The debug channel writes only when asked to at start; these tests read it.
inline const bool kDebugChannelOn = [] {
  setenv("VOSTRIM_DEBUG", "1", 1);
  return true;
}();

inline int32_t CountOf(const std::string& text, const std::string& what) {
  int32_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class UnitTest : public script_testing::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ResetSpriteTables();
    PartyMember.fill(PartyMemberRecord{});
    UnitMove.fill(UnitMoveRecord{});
    PadPressed = PadState{};
    FieldInputLock = 0;
    MapWidth = 0;
    MapHeight = 0;
    ClearPartyBag();
  }
  void TearDown() override {
    ClearPartyBag();
    SetGameState(kStateStartUp);
    ScriptTest::TearDown();
  }

  // Field slot k holds character `member` (roster slot r), shown at unit position (x, y).
  void PutMember(int32_t k, int32_t member, int32_t roster, int32_t x, int32_t y) {
    FieldParty[static_cast<size_t>(k)] =
        FieldPartyEntry{1, static_cast<uint32_t>(member), static_cast<uint32_t>(roster)};
    PartyMemberRecord& r = PartyMember[static_cast<size_t>(member)];
    r.used = 1;
    r.x = static_cast<int16_t>(x);
    r.y = static_cast<int16_t>(y);
    r.box_width = 8;
    r.box_depth = 4;
    r.field_slot = static_cast<uint16_t>(k);
  }

  void BeginCapture() { testing::internal::CaptureStderr(); }
  std::string EndCapture() { return testing::internal::GetCapturedStderr(); }
};

}  // namespace unit_testing
