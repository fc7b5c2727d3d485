// The fixture of the script command bodies' tests: a fresh party, bag, sound front end and an
// open message window.
#pragma once

#include "engine/input.h"
#include "engine/sound_front.h"
#include "party/items.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "tests/world/script_fixture.h"
#include "world/message_window.h"

namespace script_testing {

class CommandTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    InitPartyData();
    ClearPartyMembers();  // InitPartyData keeps what the records held before
    InitItems();
    ResetSoundFrontEnd();
    MessageWindow.open_step = kMessageOpen;
    PadLevel = PadState{};
    MouseState = MouseStateRecord{};
  }
  void TearDown() override {
    MessageWindow.open_step = kMessageOpen;
    ScriptTest::TearDown();
  }

  // Characters 0..n-1 in the roster at the levels given, each with 50 of 100 HP and MP; the
  // first three on the map.
  void MakeRoster(std::initializer_list<int32_t> levels) {
    int32_t m = 0;
    for (int32_t level : levels) {
      AddPartyMember(m, level);
      PartyMemberRecord& r = PartyMember[static_cast<size_t>(m)];
      r.stats.hp = r.stats.mp = 50;
      r.stats.max_hp_base = r.stats.max_mp_base = 100;
      ++m;
    }
    for (int32_t r = 0; r < 3 && r < m; ++r) JoinFieldParty(r);
  }
};

}  // namespace script_testing
