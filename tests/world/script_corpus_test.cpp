// The script machine replayed on the checked-in corpus of the script fuzz target: every input
// is stepped as the fuzz target steps it, and what the machine did (state, program counter,
// stack, variables and instruction count at every point where the script itself stopped, and
// the story variables at the end) must match the record taken of the machine as it was before
// its dispatch was reworked. Where the per-tick work bound cuts a tick short is left out of the
// record: it is not the script's doing, and the bound is tested on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/random.h"
#include "platform/clock.h"
#include "tests/support/harness.h"
#include "world/event_host.h"
#include "world/event_pictures.h"
#include "world/event_triggers.h"
#include "world/field_map_loader.h"
#include "world/field_walk.h"
#include "world/game_commands.h"
#include "world/game_variables.h"
#include "world/message_commands.h"
#include "world/message_window.h"
#include "world/npc_animation.h"
#include "world/script_vm.h"
#include "world/transfers.h"
#include "world/unit_registry.h"

namespace {

const std::filesystem::path kCorpus = std::filesystem::path(VOSTRIM_SOURCE_DIR) / "fuzz/corpus/script";
const std::filesystem::path kRecord =
    std::filesystem::path(VOSTRIM_SOURCE_DIR) / "tests/world/script_corpus_record.txt";

uint64_t Fnv(uint64_t h, uint32_t v) {
  for (int k = 0; k < 4; ++k) {
    h ^= (v >> (8 * k)) & 0xFF;
    h *= 1099511628211ull;
  }
  return h;
}

// The file's bytes as the fuzz target takes them: a script file as it stands, anything else as
// code behind a head whose block 0 starts at its first byte.
std::vector<uint8_t> AsScriptFile(const std::vector<uint8_t>& data, uint8_t* block) {
  *block = data.empty() ? 0 : data[0];
  if (data.size() >= 4 && data[0] == 0x45 && data[1] == 0 && data[2] == 0x56 && data[3] == 0)
    return data;
  std::vector<uint8_t> wrapped(kScriptHeadSize, 0);
  const uint32_t total = static_cast<uint32_t>(kScriptHeadSize + data.size());
  const uint8_t head[] = {0x45, 0, 0x56, 0, static_cast<uint8_t>(total),
                          static_cast<uint8_t>(total >> 8), static_cast<uint8_t>(total >> 16),
                          static_cast<uint8_t>(total >> 24), 1};
  std::copy(std::begin(head), std::end(head), wrapped.begin());
  wrapped.insert(wrapped.end(), data.begin(), data.end());
  *block = 0;
  return wrapped;
}

// One line of the record for one input.
std::string Replay(const std::vector<uint8_t>& data) {
  // Every input starts from a fresh game, so that no input's record depends on another's.
  ResetEventRuntime();
  ResetEventHost();
  ResetEventPictures();
  ResetEventTriggers();
  ResetFieldMapState();
  ResetFieldWalk();
  ResetMessageWriter();
  ResetNpcAnimations();
  ResetUnitRegistry();
  ResetTransfers();
  ResetGameCommandCounters();
  ClearGameVariables();
  GameSrand(1);
  platform::SetVirtualTime(0);
  uint8_t block = 0;
  const std::vector<uint8_t> file = AsScriptFile(data, &block);
  std::ostringstream out;
  if (!LoadScriptBytes(file, &EventContext)) return "not loaded";
  if (!StartScriptBlock(&EventContext, block)) {
    for (int n = 0; n < kScriptBlockCount && !StartScriptBlock(&EventContext, n); ++n) {
    }
  }
  const uint64_t start = ScriptInstructionCount();
  uint64_t h = 14695981039346656037ull;
  uint64_t mark = start;
  int stops = 0;
  bool runaway = false;
  int cut_ticks = 0;
  for (int tick = 0; tick < 3000; ++tick) {
    const int32_t state = StepEventScript();
    if (EventContext.BoundReached) {
      // Cut short by the work bound: the script goes on where it was, unrecorded.
      if (ScriptInstructionCount() - start > 2500000 || ++cut_ticks > 50) {
        runaway = true;
        break;
      }
      --tick;
      continue;
    }
    cut_ticks = 0;
    ++stops;
    h = Fnv(h, static_cast<uint32_t>(state));
    h = Fnv(h, EventContext.State);
    h = Fnv(h, EventContext.ProgramCounter);
    h = Fnv(h, EventContext.StackPointer);
    for (int32_t v : EventContext.Variables) h = Fnv(h, static_cast<uint32_t>(v));
    h = Fnv(h, static_cast<uint32_t>(ScriptInstructionCount() - mark));
    mark = ScriptInstructionCount();
    UpdateUnitMovement(state);
    platform::AdvanceVirtualTime(33);
    if (state == kScriptIdle && EventContext.State == kScriptIdle) break;
    if (EventContext.State == kScriptLoaded) StartScriptBlock(&EventContext, 0);
  }
  // A runaway's loop may keep changing the story variables; where it is stopped is not its own.
  if (!runaway)
    for (int32_t v : GameVariables) h = Fnv(h, static_cast<uint32_t>(v));
  char line[96];
  std::snprintf(line, sizeof line, "%d %s %016llx", stops, runaway ? "runaway" : "ends",
                static_cast<unsigned long long>(h));
  return line;
}

class ScriptCorpusTest : public testing_support::HeadlessTest {};

TEST_F(ScriptCorpusTest, TheMachineDoesWhatItDidOnEveryCorpusInput) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::map<std::string, std::string> got;
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    got[path.filename().string()] = Replay(data);
  }
  ASSERT_GT(got.size(), 20u);
  if (std::getenv("VOSTRIM_WRITE_SCRIPT_RECORD")) {
    std::ofstream out(kRecord);
    for (const auto& [name, line] : got) out << name << ' ' << line << '\n';
    GTEST_SKIP() << "record written";
  }
  std::ifstream in(kRecord);
  std::map<std::string, std::string> want;
  std::string name, rest;
  while (in >> name && std::getline(in, rest)) want[name] = rest.substr(1);
  ASSERT_EQ(want.size(), got.size()) << "the record and the corpus list other inputs";
  for (const auto& [file, line] : got) EXPECT_EQ(want[file], line) << file;
}

}  // namespace
