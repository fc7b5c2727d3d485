/*
 * Plays the demo game for tests in two ways. RunDemoReplay starts the program as a child process
 * and hands back its exit code and output. Within the test's own process, input is scheduled on
 * the headless platform and ActiveMonsters reads the resulting game state.
 */
#include "tests/support/demo_run.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>

#include "monsters/monster_data.h"
#include "party/items.h"
#include "platform/headless.h"
#include "tests/support/harness.h"

namespace testing_support {

DebugStartSettingsRecord DemoFieldStart(const std::filesystem::path& data) {
  std::ifstream in(data / "field-start.dbg", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  DebugStartSettingsRecord r{};
  DecodeDebugStartSettings(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                           &r);
  return r;
}

// The replays folder is the golden folder's sibling, so VOSTRIM_GOLDEN_DIR must not end in a
// slash: parent_path would then strip only the slash.
std::filesystem::path ReplayFile(const std::string& name) {
  return std::filesystem::path(VOSTRIM_GOLDEN_DIR).parent_path() / "replays" / name;
}

CommandRun RunDemoReplay(const std::filesystem::path& root, const std::filesystem::path& input,
                         uint32_t ms, const std::string& extra) {
  // After the cd, relative paths resolve against root, a relative input included; extra is
  // unquoted, so the shell splits it into separate arguments.
  const std::string command = "cd '" + root.string() + "' && '" + ToolPath("vostrim-run").string() +
                              "' --data data --debug-start data/field-start.dbg --input '" +
                              input.string() + "' --ms " + std::to_string(ms) + " " + extra +
                              " > out.txt 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(root / "out.txt");
  CommandRun run;
  run.output = std::string((std::istreambuf_iterator<char>(in)), {});
  // system returns a wait status, not the exit code: on Linux, code 3 arrives as 768.
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

void DemoRunTest::SetUp() {
  // The base must run first: it creates the data_ folder that UseDemoData replaces with a link.
  HeadlessTest::SetUp();
  UseDemoData();
}

std::vector<PlacedMonster> ActiveMonsters() {
  std::vector<PlacedMonster> placed;
  for (const MonsterUnitRecord& u : MonsterUnit)
    if (u.active) placed.push_back({GetMonsterTypeId(static_cast<int32_t>(u.type_slot)), u.x, u.y});
  // Sorting makes comparisons independent of unit order.
  std::sort(placed.begin(), placed.end());
  return placed;
}

bool ScheduleReplayWithLeaderItem(const std::string& name, int32_t item, int32_t* equipped,
                                  std::string* error) {
  if (!platform::ScheduleInputFile(ReplayFile(name), error)) return false;
  // The callback runs after this function has returned, so equipped must point to something that
  // still exists then.
  platform::ScheduleShot(800, [item, equipped] {
    AddItemToBag(0, item, 1, 0);
    *equipped = EquipItem(0, item);
  });
  return true;
}

}  // namespace testing_support
