// A headless machine whose data folder holds character data files built from a party source.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/random.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/party_commands.h"
#include "monsters/monster_data.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "tests/support/harness.h"
#include "tools/lib/party_writer.h"

namespace party_testing {

class PartyTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ClearPartyMembers();
    ClearPartyTables();
  }
  void TearDown() override {
    ClearPartyMembers();
    ClearPartyTables();
    for (auto& unit : MonsterUnit) unit = MonsterUnitRecord{};
    HeadlessTest::TearDown();
  }

  static void ClearPartyTables() {
    CharacterDefaults.fill({});
    ClassData.fill({});
    ClassChangeRule.fill({});
    TechniqueData.fill({});
    for (auto& rows : MagicLearnTable) rows.fill({});
    for (auto& rows : TechLearnTable) rows.fill({});
  }

  // Writes the six files of the source into the data folder's DAT\ and starts the party data.
  void StartWith(const std::string& source) {
    PartyFiles files;
    std::string error;
    ASSERT_TRUE(BuildPartyFiles(source, &files, &error)) << error;
    ASSERT_TRUE(WritePartyFiles(files, data_ / "DAT"));
    InitPartyData();
  }

  // Member m in the roster at a level and on the map in the first free field slot.
  static void JoinAt(int32_t member, int32_t level) {
    AddPartyMember(member, level);
    JoinFieldParty(FindRosterSlotOfMember(member));
  }
};

}  // namespace party_testing
