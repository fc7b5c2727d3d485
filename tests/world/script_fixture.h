// A fresh script machine per test: event operations, host, counters and story variables reset,
// scripts written with the assembler.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "facilities/home_base.h"
#include "party/party_member.h"
#include "platform/clock.h"
#include "shell/debug_dialog.h"
#include "tests/support/call_recorder.h"
#include "tests/support/harness.h"
#include "tools/lib/script_asm.h"
#include "world/event_host.h"
#include "world/game_commands.h"
#include "world/game_variables.h"
#include "world/script_vm.h"

namespace script_testing {

inline std::vector<uint8_t> Assemble(const std::string& source) {
  std::vector<uint8_t> file;
  std::string error;
  EXPECT_TRUE(AssembleScript(source, &file, &error)) << error << "\n" << source;
  return file;
}

class ScriptTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetScriptTickWork(kScriptInstructionsPerTick);
    ResetEventRuntime();
    testing_support::Calls().Clear();
    ResetEventHost();
    ResetGameCommandCounters();
    ClearGameVariables();
    FieldParty.fill(FieldPartyEntry{0, 0, 0});
    InitFacilityState(1);
    platform::SetVirtualTime(1000);
    ctx_ = ScriptContext{};
  }

  // Loads the source into the test's own context and starts block 0.
  void Start(const std::string& source, int32_t block = 0) {
    auto file = Assemble(source);
    ASSERT_EQ(LoadScriptBytes(file, &ctx_), 1);
    ASSERT_EQ(StartScriptBlock(&ctx_, block), 1);
  }

  int32_t Tick() { return RunScript(&ctx_); }

  // Runs the lines as block 0 of a new script for one tick (they end in a yield).
  void RunLines(const std::string& lines) {
    Start("block 0\n " + lines + "\n OpYield\n");
    Tick();
  }

  // Ticks until the story variable is set (at most `limit` ticks); the number of ticks taken.
  int32_t TicksUntilVar(int32_t index, int32_t limit = 50) {
    for (int32_t t = 1; t <= limit; ++t) {
      Tick();
      if (GameVariables[index] != 0) return t;
    }
    return -1;
  }

  // Writes a file into the data folder under a game name such as "SCR/scr_001.scr".
  void WriteData(const std::string& name, const std::vector<uint8_t>& bytes) {
    auto path = data_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  ScriptContext ctx_;
};

}  // namespace script_testing
