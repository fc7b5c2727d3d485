/*
 * Runs small assembled scripts through the script machine and checks the loader, block starts,
 * arithmetic, branches, the stack, faults and the work bound of a tick. Most tests go the same
 * way: Start assembles, loads and starts a block in the fixture's context, Tick runs the machine
 * once, and the result is read from the script's variables, the story variables or the message box
 * log. Story variables and the tick bound live outside the context, so a new Start does not reset
 * them. Tests that loop over cases clear or restore these themselves.
 */
#include <climits>

#include "platform/headless.h"
#include "tests/world/script_fixture.h"

namespace {

using script_testing::Assemble;
using script_testing::ScriptTest;

// Builds a file that is all head and no code: two 16-bit words, then the 32-bit total size, low
// byte first, so 0x45 becomes the bytes 45 00. The size is written as given, even where it
// disagrees with the real length, and the block table stays zero, which means that no block
// exists.
std::vector<uint8_t> Header(uint16_t w1, uint16_t w2, uint32_t size) {
  std::vector<uint8_t> f(kScriptHeadSize, 0);
  f[0] = static_cast<uint8_t>(w1);
  f[1] = static_cast<uint8_t>(w1 >> 8);
  f[2] = static_cast<uint8_t>(w2);
  f[3] = static_cast<uint8_t>(w2 >> 8);
  for (int i = 0; i < 4; ++i) f[4 + i] = static_cast<uint8_t>(size >> (8 * i));
  return f;
}

// Only an exact match counts. A box with any other text goes unnoticed here, so tests check the
// log's size as well.
int32_t MessageBoxesWith(const std::string& text) {
  int32_t n = 0;
  for (const auto& line : platform::MessageBoxLog())
    if (line == text) ++n;
  return n;
}

TEST_F(ScriptTest, LoadRefusesWhatIsNoScriptFile) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> good = Header(0x45, 0x56, kScriptHeadSize + 2);
  good.push_back(1);
  good.push_back(1);
  // Cuts one byte off the head while the size field still tells the full length, so the refusal
  // has to come from the real length of the data.
  std::vector<uint8_t> short_file(good.begin(), good.begin() + 1031);
  const Case cases[] = {
      {"other signature", Header(0x56, 0x45, kScriptHeadSize)},
      {"E only", Header(0x45, 0x00, kScriptHeadSize)},
      {"shorter than the head", short_file},
      {"size below the head", Header(0x45, 0x56, 1031)},
      {"size above the file", Header(0x45, 0x56, kScriptHeadSize + 3)},
      {"empty", {}},
  };
  for (const auto& c : cases) {
    ScriptContext ctx;
    ASSERT_EQ(LoadScriptBytes(good, &ctx), 1);
    // The good file has an empty block table, so block 0 could not start anyway. Entry 1 means
    // offset 0 and makes it startable; only then does the refusal below show that the failed load
    // took the old script away.
    ctx.BlockTable[0] = 1;
    EXPECT_EQ(LoadScriptBytes(c.bytes, &ctx), 0) << c.what;
    // A failed load leaves nothing that can be started.
    EXPECT_EQ(StartScriptBlock(&ctx, 0), 0) << c.what;
    EXPECT_TRUE(ctx.Code.empty()) << c.what;
  }
  ScriptContext ctx;
  EXPECT_EQ(LoadScriptBytes(good, &ctx), 1);
  EXPECT_EQ(ctx.Code.size(), kScriptHeadSize + 2);  // the code, then zeros
}

// The file is written as scr/SCR_001.SCR and asked for as SCR\scr_001.scr, so the lookup has to
// ignore case and take the backslash as a folder separator.
TEST_F(ScriptTest, LoadsByGameNameFromTheDataFolder) {
  WriteData("scr/SCR_001.SCR", Assemble("block 0\n OpEnd\n"));
  EXPECT_EQ(LoadScriptFile("SCR\\scr_001.scr", &ctx_), 1);
  EXPECT_EQ(StartScriptBlock(&ctx_, 0), 1);
  EXPECT_EQ(LoadScriptFile("SCR\\scr_002.scr", &ctx_), 0);
  EXPECT_EQ(StartScriptBlock(&ctx_, 0), 0);
}

TEST_F(ScriptTest, BlockEntriesAndStartRules) {
  auto file = Assemble("block 1\n OpYield\n OpEnd\nblock 2\n OpEnd\n");
  ASSERT_EQ(LoadScriptBytes(file, &ctx_), 1);
  EXPECT_EQ(ctx_.BlockTable[1], 1u);  // offset 0 + 1
  // Block 0 is not in the source, so its table entry is 0 and it cannot start. The two numbers
  // after it lie just outside the table's range of 0 to 255.
  EXPECT_EQ(StartScriptBlock(&ctx_, 0), 0);
  EXPECT_EQ(StartScriptBlock(&ctx_, -1), 0);
  EXPECT_EQ(StartScriptBlock(&ctx_, 256), 0);
  // A leftover value, to show that starting a block zeroes the script's own variables.
  ctx_.Variables[7] = 5;
  ASSERT_EQ(StartScriptBlock(&ctx_, 1), 1);
  EXPECT_EQ(ctx_.ProgramCounter, 0u);
  EXPECT_EQ(ctx_.Variables[7], 0);
  EXPECT_EQ(Tick(), kScriptRunning);
  EXPECT_EQ(StartScriptBlock(&ctx_, 2), 0);  // one runs already
  EXPECT_EQ(Tick(), kScriptIdle);
  EXPECT_EQ(StartScriptBlock(&ctx_, 2), 1);
  // An entry pointing outside the code is refused.
  ctx_.State = kScriptIdle;
  // Entries hold the offset plus one, so this one stands for an offset equal to the code's size,
  // the first byte past its end. The state is set to idle before it because a running script would
  // be refused whatever the entry says.
  ctx_.BlockTable[3] = static_cast<uint32_t>(ctx_.Code.size()) + 1;
  EXPECT_EQ(StartScriptBlock(&ctx_, 3), 0);
}

TEST_F(ScriptTest, TickWaitsResumeOnTheRightTick) {
  for (int32_t n : {0, 3}) {
    // Without this the second pass would find variable 9 still set by the first and report one
    // tick.
    ClearGameVariables();
    Start("block 0\n OpWaitFrames " + std::to_string(n) + "\n SetGameVar 9, 1\n OpEnd\n");
    EXPECT_EQ(TicksUntilVar(9), n + 2) << n;  // the wait's own tick, then n + 1 more
  }
}

// The fixture's clock starts at 1000, so the wait ends at 1100. At 1099 the script still waits; at
// exactly 1100 it goes on and runs to its end within that same tick.
TEST_F(ScriptTest, TimeWaitResumesAtItsEndTime) {
  Start("block 0\n OpWaitMs 100\n SetGameVar 9, 1\n OpEnd\n");
  EXPECT_EQ(Tick(), kScriptWaitTime);
  platform::AdvanceVirtualTime(99);
  EXPECT_EQ(Tick(), kScriptWaitTime);
  platform::AdvanceVirtualTime(1);
  EXPECT_EQ(Tick(), kScriptIdle);
  EXPECT_EQ(GameVariables[9], 1);
}

// The operator's name is set between "Op" and "Imm" or "Var" to form the instruction; expected is
// what v1 holds afterwards.
struct ArithmeticCase {
  const char* op;
  int32_t a;
  int32_t b;
  int32_t expected;
};

// Division cuts toward zero and the remainder takes the sign of the dividend: -7 / 2 gives -3,
// remainder -1. Overflow wraps, so 65536 * 65536 gives 0 and INT_MIN / -1 stays INT_MIN. Plain
// signed arithmetic in C++ leaves these overflows undefined, so the machine must handle them on
// purpose.
TEST_F(ScriptTest, ArithmeticIsSigned32BitWithDivisionByZeroGivingZero) {
  const ArithmeticCase cases[] = {
      {"Div", -7, 2, -3},          {"Mod", -7, 2, -1},      {"Div", -7, 0, 0},
      {"Mod", -7, 0, 0},           {"Div", 7, -2, -3},      {"Mod", 7, -2, 1},
      {"Div", INT_MIN, -1, INT_MIN}, {"Mod", INT_MIN, -1, 0}, {"Add", INT_MAX, 1, INT_MIN},
      {"Sub", INT_MIN, 1, INT_MAX}, {"Mul", 65536, 65536, 0}, {"And", 12, 10, 8},
      {"Or", 12, 10, 14},          {"Xor", 12, 10, 6},
  };
  for (const auto& c : cases) {
    for (bool immediate : {true, false}) {
      std::string b = std::to_string(c.b);
      std::string src = "block 0\n OpMovImm v1, " + std::to_string(c.a) + "\n OpMovImm v2, " + b +
                        "\n Op" + c.op + (immediate ? "Imm v1, " + b : "Var v1, v2") +
                        "\n OpYield\n";
      Start(src);
      Tick();
      EXPECT_EQ(ctx_.Variables[1], c.expected) << c.op << " " << c.a << " " << c.b << " imm "
                                               << immediate;
      ctx_.State = kScriptIdle;
    }
  }
}

// The loop instruction stands behind the body and jumps back only while the counter is above zero,
// taking one off per jump. With 3 it jumps at 3, 2 and 1 and falls through at 0, so the body runs
// four times. A counter of 0 or -2 is left as it is.
TEST_F(ScriptTest, LoopRunsItsCountAndFallsThroughAtZeroOrBelow) {
  for (int32_t count : {3, 0, -2}) {
    Start("block 0\n OpMovImm v1, " + std::to_string(count) +
          "\nagain:\n OpInc v2\n OpLoop v1, again\n OpYield\n");
    Tick();
    EXPECT_EQ(ctx_.Variables[2], count > 0 ? count + 1 : 1) << count;  // body once, then per jump
    EXPECT_EQ(ctx_.Variables[1], count > 0 ? 0 : count) << count;
    ctx_.State = kScriptIdle;
  }
}

TEST_F(ScriptTest, ComparisonsAndBranches) {
  struct Case {
    const char* cmp;
    int32_t a, b;
    bool taken;
  };
  // The last row gives a comparison by a number that stands for none of the six operators; such a
  // comparison counts as false.
  const Case cases[] = {{"<", -1, 0, true},  {"<", 0, 0, false}, {"<=", 5, 5, true},
                        {">", 5, 5, false},  {">=", 5, 5, true}, {"==", 5, 6, false},
                        {"!=", 5, 6, true},  {"9", 5, 6, false}};
  for (const auto& c : cases) {
    // Each case goes through all four forms. The jumps fall through to "no", which follows
    // directly, while the branches name both targets, so v3 ends as 1 or 2 in either form.
    for (const char* form : {"OpJumpIfImm v1, %s, B, yes", "OpJumpIfVar v1, %s, v2, yes",
                             "OpBranchImm v1, %s, B, yes, no", "OpBranchVar v1, %s, v2, yes, no"}) {
      std::string line = form;
      line.replace(line.find("%s"), 2, c.cmp);
      // Only the immediate forms contain " B,". Searching with the space and comma keeps the B of
      // "OpBranch" untouched, and p + 1 skips the space. The variable forms take the same value
      // from v2.
      if (auto p = line.find(" B,"); p != std::string::npos) line.replace(p + 1, 1, std::to_string(c.b));
      Start("block 0\n OpMovImm v1, " + std::to_string(c.a) + "\n OpMovImm v2, " +
            std::to_string(c.b) + "\n " + line +
            "\nno:\n OpMovImm v3, 1\n OpYield\nyes:\n OpMovImm v3, 2\n OpYield\n");
      Tick();
      EXPECT_EQ(ctx_.Variables[3], c.taken ? 2 : 1) << line << " " << c.a << " " << c.b;
      ctx_.State = kScriptIdle;
    }
  }
}

TEST_F(ScriptTest, ExpressionsEvaluatePostfix) {
  struct Case {
    const char* expression;
    int32_t expected;
  };
  const Case cases[] = {
      {"[v5 3 * 2 +]", 7 * 3 + 2},
      {"[v2 v3 -]", 10 - 4},
      {"[1 2 3 * +]", 7},
      {"[-7 2 /]", -3},
      {"[-7 2 %]", -1},
      {"[5 0 /]", 0},
      {"[v5]", 7},  // a lone variable gives its value, not its number
      {"[]", 0},    // malformed expressions give 0
      {"[1 +]", 0},
      {"[1 2 op11]", 0},
  };
  for (const auto& c : cases) {
    // v9 starts at 99 so that a malformed expression is seen to write 0, not merely to leave the
    // target alone.
    Start(std::string("block 0\n OpMovImm v5, 7\n OpMovImm v2, 10\n OpMovImm v3, 4\n OpMovImm v9, 99\n"
                      " OpEval v9, ") + c.expression + "\n OpYield\n");
    Tick();
    EXPECT_EQ(ctx_.Variables[9], c.expected) << c.expression;
    ctx_.State = kScriptIdle;
  }
}

// The called block works on the caller's own variables, so only the push protects them. v0 and v47
// are the first and last valid numbers, which shows that the whole set is saved. The return has to
// come before the pop, because the call's entry lies on top of the saved variables.
TEST_F(ScriptTest, PushAndPopVariablesAroundACall) {
  Start("block 0\n OpMovImm v0, 11\n OpMovImm v47, 22\n OpPushVars\n OpCall 1\n OpPopVars\n OpYield\n"
        "block 1\n OpMovImm v0, 5\n OpMovImm v47, 6\n OpReturn\n");
  Tick();
  EXPECT_EQ(ctx_.Variables[0], 11);
  EXPECT_EQ(ctx_.Variables[47], 22);
  EXPECT_EQ(ctx_.StackPointer, 0u);
}

// Block 1 ends the script while the return entry of the call is still on the stack. The further
// ticks show that a script already ended does not raise the message again.
TEST_F(ScriptTest, EndWithAnUnbalancedStackShowsTheMessageOnce) {
  Start("block 0\n OpCall 1\n OpYield\nblock 1\n OpEnd\n");
  EXPECT_EQ(Tick(), kScriptIdle);
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(MessageBoxesWith("Script Error: Stack Pointer Abnormal"), 1);
  EXPECT_EQ(platform::MessageBoxLog().size(), 1u);
  EXPECT_EQ(ctx_.State, kScriptIdle);
  // A balanced end shows nothing.
  Start("block 0\n OpEnd\n");
  Tick();
  EXPECT_EQ(platform::MessageBoxLog().size(), 1u);
}

// The call does nothing and the next instruction runs. Had it left a return entry behind, the end
// would have raised the stack message.
TEST_F(ScriptTest, CallOfAnAbsentBlockIsPassedOver) {
  Start("block 0\n OpCall 9\n OpMovImm v1, 3\n OpEnd\n");
  EXPECT_EQ(Tick(), kScriptIdle);
  EXPECT_TRUE(platform::MessageBoxLog().empty());  // nothing was pushed
}

TEST_F(ScriptTest, FaultsEndTheScript) {
  struct Case {
    const char* what;
    const char* source;
  };
  const Case cases[] = {
      {"jump outside the code", "block 0\n OpJump @100000\n"},
      {"branch outside the code", "block 0\n OpBranchImm v0, ==, 0, @99999, @0\n"},
      {"return with an empty stack", "block 0\n OpReturn\n"},
      {"pop with an empty stack", "block 0\n OpPopVars\n"},
      {"push past the stack", "block 0\nagain:\n OpPushVars\n OpJump again\n"},
      {"calls without end", "block 0\n OpCall 0\n"},
  };
  for (const auto& c : cases) {
    Start(c.source);
    // One tick has to be enough. The last two sources would loop without end, and a tick stopped
    // by the work bound would report running, so idle shows that the full stack ended them.
    EXPECT_EQ(Tick(), kScriptIdle) << c.what;
    EXPECT_EQ(ctx_.StackPointer, 0u) << c.what;
  }
  EXPECT_TRUE(platform::MessageBoxLog().empty());
}

TEST_F(ScriptTest, AnInstructionCutByTheEndOfTheCodeEndsTheScript) {
  // The code is patched after Start, since loading would replace it, and before the tick that
  // jumps to it. The instruction placed there has operands reaching past the last byte.
  Start("block 0\n OpJump @1033\n");  // behind the code: the zero tail
  ctx_.Code[1033] = 3;                // OpMovImm needs six bytes; two are left
  ctx_.Code.back() = 7;
  EXPECT_EQ(Tick(), kScriptIdle);
}

// The increment takes two bytes, so the counter stops at 2. The zero byte there ends the tick
// without moving on, and the script stays running instead of ending.
TEST_F(ScriptTest, RunningPastTheCodeStallsOnTheZeroBytes) {
  Start("block 0\n OpInc v1\n");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Tick(), kScriptRunning);
  EXPECT_EQ(ctx_.Variables[1], 1);
  EXPECT_EQ(ctx_.ProgramCounter, 2u);
}

TEST_F(ScriptTest, BadVariableNumbersDoNothing) {
  // Valid numbers go from 0 to 47. A bad divisor is not read as 0, since 5 divided by 0 would
  // leave 0 in v1; the instruction is skipped instead.
  Start("block 0\n OpMovImm v1, 5\n OpMovImm v50, 7\n OpMovVar v1, v60\n OpDivVar v1, v99\n"
        " OpSwap v1, v200\n OpInc v48\n GetGameVar 0, v99\n SetGameVar 3, v77\n OpYield\n");
  GameVariables[0] = 4;
  // Not zero beforehand, so that the 0 found afterwards must have been written by the command.
  GameVariables[3] = 8;
  EXPECT_EQ(Tick(), kScriptRunning);
  EXPECT_EQ(ctx_.Variables[1], 5);
  EXPECT_EQ(GameVariables[3], 0);  // a kind-0 operand of a bad number reads 0
}

TEST_F(ScriptTest, ALoopWithoutAWaitYieldsAfterItsBudget) {
  Start("block 0\nspin:\n OpInc v1\n OpJump spin\n");
  EXPECT_EQ(Tick(), kScriptRunning);
  // Each turn costs two units, one for the increment and one for the jump, so a tick holds half as
  // many turns as units. The next tick goes on from there with a fresh budget.
  EXPECT_EQ(ctx_.Variables[1], static_cast<int32_t>(kScriptInstructionsPerTick / 2));
  EXPECT_EQ(Tick(), kScriptRunning);
  EXPECT_EQ(ctx_.Variables[1], static_cast<int32_t>(kScriptInstructionsPerTick));
}

// A harness may bound the tick more tightly: 1000 units are 500 turns of "increment, jump"; a
// loading command alone (15 625 units) is past such a bound, so each tick still runs it once
// and yields. The work spent is counted whole, also the weight of a command that ends a tick.
TEST_F(ScriptTest, ASmallerTickBoundHoldsUntilTheGameBoundIsSetAgain) {
  SetScriptTickWork(1000);
  Start("block 0\nspin:\n OpInc v1\n OpJump spin\n");
  // The work count is a running total that Start does not reset, so only differences from a noted
  // value mean anything.
  uint64_t spent = ScriptWorkCount();
  EXPECT_EQ(Tick(), kScriptRunning);
  EXPECT_EQ(ctx_.Variables[1], 500);
  EXPECT_EQ(ScriptWorkCount() - spent, 1000u);
  Start("block 0\nspin:\n ClearFeelMarks\n OpInc v1\n OpJump spin\n");
  spent = ScriptWorkCount();
  EXPECT_EQ(Tick(), kScriptRunning);
  EXPECT_EQ(ctx_.Variables[1], 0);
  EXPECT_EQ(ScriptWorkCount() - spent, 15625u);
  EXPECT_EQ(Tick(), kScriptRunning);
  EXPECT_EQ(ctx_.Variables[1], 1);
  // The second tick resumes behind the command: increment, jump, then the command again, which
  // passes the bound. What the first tick spent beyond its 1000 units is not taken off the second.
  EXPECT_EQ(ScriptWorkCount() - spent, 15625u + 1 + 1 + 15625);
  // A command that makes the tick's picture buffer and waits for the next tick: weighed too.
  Start("block 0\nspin:\n LoadEventPictureHiColour 0, 255\n OpJump spin\n");
  spent = ScriptWorkCount();
  EXPECT_EQ(Tick(), kScriptRunning);
  EXPECT_EQ(ScriptWorkCount() - spent, 15625u);
  SetScriptTickWork(kScriptInstructionsPerTick);
  Start("block 0\nspin:\n OpInc v1\n OpJump spin\n");
  EXPECT_EQ(Tick(), kScriptRunning);
  EXPECT_EQ(ctx_.Variables[1], static_cast<int32_t>(kScriptInstructionsPerTick / 2));
}

// Freeing pictures or sounds weighs a 64th of the tick's work like loading them: a loop of
// "free, increment, jump" (15 625 + 1 + 1 units a turn) runs 63 whole turns and one more free in
// its first tick (the increment 63 times), then 64 increments in each tick after.
TEST_F(ScriptTest, ALoopThatFreesPicturesOrSoundsYieldsAfterSixtyFourOfThem) {
  for (const char* command : {"CloseEventPictures", "FreeEventPicture 2", "StopBgm",
                              "ReleaseVoiceChannel", "ReleaseSoundChannel 3", "ClearFeelMarks"}) {
    SCOPED_TRACE(command);
    Start(std::string("block 0\nspin:\n ") + command + "\n OpInc v1\n OpJump spin\n");
    EXPECT_EQ(Tick(), kScriptRunning);
    // 63 turns cost 984 501 units, still under 1 000 000; the 64th command brings it to 1 000 126
    // and ends the tick before its increment.
    EXPECT_EQ(ctx_.Variables[1], 63);
    EXPECT_EQ(Tick(), kScriptRunning);
    EXPECT_EQ(ctx_.Variables[1], 127);
  }
}

// Any other game command weighs a 4096th of the tick (244 units): a loop of "set a story
// variable, increment, jump" (246 units a turn) runs 4065 whole turns (999 990 units) and one
// more command in its first tick, then the increment, the jump and 4065 turns in the second.
TEST_F(ScriptTest, ALoopOfGameCommandsYieldsAfterAboutFourThousandOfThem) {
  Start("block 0\nspin:\n SetGameVar 9, 1\n OpInc v1\n OpJump spin\n");
  EXPECT_EQ(Tick(), kScriptRunning);
  EXPECT_EQ(ctx_.Variables[1], 4065);
  EXPECT_EQ(Tick(), kScriptRunning);
  // The second tick gains one more increment because it begins with the one left over. That
  // increment and its jump bring 4065 turns to 999 992 units, just short of the bound.
  EXPECT_EQ(ctx_.Variables[1], 4065 + 4066);
}

TEST_F(ScriptTest, LoadScriptChainsOnlyToNamesInsideTheScriptFolder) {
  // Two scripts share a name but write different values to variable 9, so the value tells which of
  // them was loaded. A bare name finds the one in the data folder itself.
  WriteData("SCR/next.scr", Assemble("block 4\n SetGameVar 9, 1\n OpEnd\n"));
  WriteData("next.scr", Assemble("block 4\n SetGameVar 9, 2\n OpEnd\n"));
  struct Case {
    const char* name;
    int32_t state;
    int32_t marker;
  };
  const Case cases[] = {
      {"SCR\\\\next.scr", kScriptLoaded, 1},
      {"scr/next.scr", kScriptLoaded, 1},
      {"next.scr", kScriptLoaded, 2},
      {"SCR\\\\..\\\\next.scr", kScriptIdle, 0},
      {"..\\\\next.scr", kScriptIdle, 0},
      {"/etc/passwd", kScriptIdle, 0},
      {"DAT\\\\next.scr", kScriptIdle, 0},
      {"SCR\\\\missing.scr", kScriptIdle, 0},
  };
  for (const auto& c : cases) {
    ClearGameVariables();
    Start(std::string("block 0\n OpLoadScript \"") + c.name + "\"\n");
    EXPECT_EQ(Tick(), c.state) << c.name;
    // A chained script is only loaded; nothing runs until a block is started. After a refused name
    // the calling script ends and no block can be started, so the tick below leaves variable 9 at
    // 0.
    EXPECT_EQ(StartScriptBlock(&ctx_, 4), c.marker != 0 ? 1 : 0) << c.name;
    Tick();
    EXPECT_EQ(GameVariables[9], c.marker) << c.name;
  }
}

}  // namespace
