// Runs of the whole game on the demo data: the data folder that vostrim-demo builds, the
// field start it writes beside it, and replays of input through vostrim-run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "shell/debug_dialog.h"
#include "tests/support/harness.h"

namespace testing_support {

// The debug start of data/field-start.dbg: the demo party on the village road.
DebugStartSettingsRecord DemoFieldStart(const std::filesystem::path& data);

// A replay's input file kept in the repository: tests/replays/NAME.
std::filesystem::path ReplayFile(const std::string& name);

// vostrim-run in root on root/data from the field start, with an input file, for ms
// milliseconds and any further arguments: the exit code (-1 when it did not exit) and what it
// printed.
struct CommandRun {
  int code = -1;
  std::string output;
};
CommandRun RunDemoReplay(const std::filesystem::path& root, const std::filesystem::path& input,
                         uint32_t ms, const std::string& extra = "");

// A headless test on the demo data (data_ is the shared demo data folder).
class DemoRunTest : public HeadlessTest {
 protected:
  void SetUp() override;
};

// A monster on the map as a replay sees it: its type id and cell.
struct PlacedMonster {
  int32_t type_id;
  int32_t x, y;
  bool operator<(const PlacedMonster& o) const {
    return std::tie(type_id, x, y) < std::tie(o.type_id, o.x, o.y);
  }
  bool operator==(const PlacedMonster& o) const = default;
};
// The active monster units, sorted.
std::vector<PlacedMonster> ActiveMonsters();

// Schedules the replay input file tests/replays/NAME and, at 800 ms (before any of its input,
// on the village road), puts one of item into the leader's bag and equips it; *equipped gets
// what equipping returned. False, with the reason in *error, when the file cannot be read.
bool ScheduleReplayWithLeaderItem(const std::string& name, int32_t item, int32_t* equipped,
                                  std::string* error);

}  // namespace testing_support
