#include "world/script_vm.h"

#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>

#include "core/byte_reader.h"
#include "core/data_notices.h"
#include "core/debug_messages.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "world/game_commands.h"
#include "world/script_opcodes.h"

namespace {

ScriptContext* g_current = nullptr;
uint64_t g_instruction_count = 0;
uint32_t g_tick_work = kScriptInstructionsPerTick;
uint64_t g_work_count = 0;
[[maybe_unused]] const bool kStateListed =
    ListGameState(g_instruction_count, g_current, g_work_count);
// The bound of a tick's work is the program's, as a fuzzer or a test sets it.
[[maybe_unused]] const bool kProgramStateListed = ListProgramState(g_tick_work);

// Operand words of an instruction already known to lie inside the code: a reader over exactly
// those bytes, which the compiler folds to a plain load.
[[gnu::always_inline]] inline uint32_t OperandWord(const uint8_t* p) { return ByteReader(p, 4).U32(); }
[[gnu::always_inline]] inline int16_t OperandHalf(const uint8_t* p) { return ByteReader(p, 2).I16(); }


// Forget everything a load gave the context: no block can start until a load succeeds.
void ClearLoadedScript(ScriptContext* c) {
  c->Code.clear();
  c->Code.shrink_to_fit();
  c->BlockTable.fill(0);
  c->State = kScriptIdle;
  c->ProgramCounter = 0;
}

// A fault of the script itself (a jump out of the code, a stack overflow or underflow): the
// script ends at once, without the stack message of a regular end.
int32_t FaultEnd(ScriptContext& c, const char* what, uint32_t value) {
  DebugPrint("Script Error : %s (pc %u, %u)", what, c.ProgramCounter, value);
  c.State = kScriptIdle;
  c.ProgramCounter = 0;
  c.StackPointer = 0;
  return 0;
}

bool Compare(int32_t a, uint8_t cmp, int32_t b) {
  switch (cmp) {
    case 0: return a < b;
    case 1: return a <= b;
    case 2: return a > b;
    case 3: return a >= b;
    case 4: return a == b;
    case 5: return a != b;
    default: return false;  // undefined codes never jump
  }
}

int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }

int32_t Divide(int32_t a, int32_t b) {
  if (b == 0) return 0;
  if (a == std::numeric_limits<int32_t>::min() && b == -1) return a;  // wraps as negation does
  return a / b;
}

int32_t Remainder(int32_t a, int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return 0;
  return a % b;
}

// The operators of the postfix expression; false for an undefined operator code.
bool ApplyOperator(uint8_t op, int32_t a, int32_t b, int32_t* out) {
  uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
  switch (op) {
    case kOperatorAdd: *out = Wrap(ua + ub); return true;
    case kOperatorSub: *out = Wrap(ua - ub); return true;
    case kOperatorMul: *out = Wrap(ua * ub); return true;
    case kOperatorDiv: *out = Divide(a, b); return true;
    case kOperatorMod: *out = Remainder(a, b); return true;
    default: return false;
  }
}

// Postfix evaluation: an operator takes the two values before it and leaves its result in
// their place. A malformed expression (a token of no known kind, an operator short of
// operands, an undefined operator, nothing left) gives 0.
int32_t EvaluateExpression(const ScriptContext& c, const uint8_t* tokens, uint32_t at,
                           uint32_t length) {
  // The whole expression lies inside the code (the instruction was checked before it ran), so
  // its tokens are read directly; `at` is where it starts, for the messages.
  std::array<int32_t, 256> stack;
  size_t depth = 0;
  uint32_t k = 0;
  auto fail = [&](const char* why) {
    DebugPrint("Script Error : bad expression (%s) at %u", why, at + k);
    return 0;
  };
  while (k < length) {
    const uint8_t kind = tokens[k];
    if (kind == kTokenImmediate) {
      if (length - k < 5) return fail("short token");
      if (depth == stack.size()) return fail("too long");
      stack[depth++] = static_cast<int32_t>(OperandWord(tokens + k + 1));
      k += 5;
    } else if (kind == kTokenVariable) {
      if (length - k < 2) return fail("short token");
      if (depth == stack.size()) return fail("too long");
      stack[depth++] = ReadScriptVariable(c, tokens[k + 1]);
      k += 2;
    } else if (kind == kTokenOperator) {
      if (length - k < 2) return fail("short token");
      if (depth < 2) return fail("operator without operands");
      int32_t result;
      if (!ApplyOperator(tokens[k + 1], stack[depth - 2], stack[depth - 1], &result))
        return fail("operator");
      stack[depth - 2] = result;
      --depth;
      k += 2;
    } else {
      return fail("token");
    }
  }
  if (depth == 0) return fail("empty");
  return stack[0];
}

bool IsScriptFolderName(std::string_view folder) {
  return folder.size() == 3 && (folder[0] | 0x20) == 's' && (folder[1] | 0x20) == 'c' &&
         (folder[2] | 0x20) == 'r';
}

// Names given to opcode 40 are used as paths as they stand: a plain file name, or one inside
// the script folder ("SCR\\name.scr"). Nothing else is opened.
bool IsChainedScriptName(std::string_view name) {
  size_t sep = name.find_first_of("\\/");
  if (sep == std::string_view::npos) return platform::IsPlainFileName(name);
  return IsScriptFolderName(name.substr(0, sep)) &&
         platform::IsPlainFileName(name.substr(sep + 1));
}

bool Push(ScriptContext& c, uint32_t word) {
  if (c.StackPointer >= kScriptStackWords) return false;
  c.Stack[c.StackPointer++] = word;
  return true;
}

}  // namespace

int16_t ReadScriptU16(const uint8_t* p) { return ByteReader(p, 2).I16(); }

uint32_t ReadScriptU32(const uint8_t* p) { return ByteReader(p, 4).U32(); }

int32_t ReadScriptOperand(const uint8_t* p, int32_t immediate) {
  if (immediate) return static_cast<int32_t>(ReadScriptU32(p));
  return g_current ? ReadScriptVariable(*g_current, p[0]) : 0;
}

ScriptContext* CurrentScriptContext() { return g_current; }
uint64_t ScriptInstructionCount() { return g_instruction_count; }

void SetScriptTickWork(uint32_t units) { g_tick_work = units; }
uint32_t ScriptTickWork() { return g_tick_work; }
uint64_t ScriptWorkCount() { return g_work_count; }

int32_t ReadScriptVariable(const ScriptContext& c, uint32_t index) {
  if (index >= kScriptVariableCount) {
    DebugPrint("Script Error : variable %u does not exist", index);
    return 0;
  }
  return c.Variables[index];
}

void WriteScriptVariable(ScriptContext& c, uint32_t index, int32_t value) {
  if (index >= kScriptVariableCount) {
    DebugPrint("Script Error : variable %u does not exist", index);
    return;
  }
  c.Variables[index] = value;
}

uint8_t ScriptCodeByte(const ScriptContext& c, uint32_t offset) {
  return offset < c.Code.size() ? c.Code[offset] : 0;
}

int32_t LoadScriptBytes(std::span<const uint8_t> file, ScriptContext* context) {
  if (!context) return 0;
  ClearLoadedScript(context);
  ByteReader head(file);
  if (file.size() < kScriptHeadSize || head.U16() != 0x0045 || head.U16() != 0x0056) {
    DebugMessage("      FileError");
    return 0;
  }
  uint32_t size = head.U32();
  if (size < kScriptHeadSize || size > file.size() || size > kScriptFileMaxSize) {
    DebugMessage("      FileError");
    return 0;
  }
  try {
    context->Code.assign(size, 0);
  } catch (const std::bad_alloc&) {
    DebugMessage("      MemoryAllocError");
    context->Code.clear();
    return 0;
  }
  std::memcpy(context->Code.data(), file.data() + kScriptHeadSize, size - kScriptHeadSize);
  for (int32_t n = 0; n < kScriptBlockCount; ++n) context->BlockTable[n] = head.U32();
  context->State = kScriptIdle;
  return 1;
}

int32_t LoadScriptFile(const char* path, ScriptContext* context) {
  if (!context) return 0;
  ClearLoadedScript(context);
  std::string_view name = path ? path : "";
  auto bytes = platform::ReadDataFileBytes(name, kScriptFileMaxSize);
  if (!bytes) {
    DebugMessage("FileOpenError[%s]", std::string(name).c_str());
    if (!name.empty()) SayDataFileUnusable(name);
    return 0;
  }
  const int32_t loaded = LoadScriptBytes(*bytes, context);
  if (!loaded) SayDataFileUnusable(name);
  return loaded;
}

int32_t StartScriptBlock(ScriptContext* c, int32_t block) {
  if (!c || (c->State != kScriptIdle && c->State != kScriptLoaded)) return 0;
  if (block < 0 || block >= kScriptBlockCount) return 0;
  uint32_t entry = c->BlockTable[block];
  if (entry == 0) return 0;
  if (entry - 1 >= c->Code.size()) {
    DebugPrint("Script Error : ScriptBlock(%d) starts outside the code", block);
    return 0;
  }
  c->State = kScriptRunning;
  c->ProgramCounter = entry - 1;
  c->StackPointer = 0;
  c->Variables.fill(0);
  return 1;
}

void UnloadScript(ScriptContext* c) {
  if (!c) return;
  c->Code.clear();
  c->Code.shrink_to_fit();
  c->State = kScriptIdle;
  c->ProgramCounter = 0;
}

void EndScript(ScriptContext* c) {
  if (!c) return;
  c->State = kScriptIdle;
  c->ProgramCounter = 0;
  if (c->StackPointer != 0) {
    c->StackPointer = 0;
    platform::ShowMessageBox("Script Error", "Stack Pointer Abnormal", platform::TextEncoding::Big5);
  }
}

namespace {

// The variable a byte names, or 0 with the reader's debug message.
inline int32_t Var(const ScriptContext& c, uint32_t index) {
  return index < kScriptVariableCount ? c.Variables[index] : ReadScriptVariable(c, index);
}
inline void SetVar(ScriptContext& c, uint32_t index, int32_t value) {
  if (index < kScriptVariableCount)
    c.Variables[index] = value;
  else
    WriteScriptVariable(c, index, value);
}

// Runs instructions of the current context until one stops the tick, the work bound of the
// tick is spent or `max_instructions` have run. 1 when the script would go on, 0 when an
// instruction stopped it (a wait, a yield, an end, a fault). The program counter and the code
// stay in locals while machine opcodes run; they are handed back to the context before anything
// that reads or changes it (a game command, a fault, a load) and read back after.
int32_t RunInstructions(ScriptContext& c, uint64_t max_instructions, bool bounded) {
  const uint32_t started = platform::NowMs();
  const int64_t budget = g_tick_work;
  int64_t work = budget;
  uint64_t count = 0;
  uint32_t pc = c.ProgramCounter;
  const uint8_t* code = c.Code.data();
  uint32_t size = static_cast<uint32_t>(c.Code.size());
  auto reload = [&] {
    pc = c.ProgramCounter;
    code = c.Code.data();
    size = static_cast<uint32_t>(c.Code.size());
  };
  auto stop = [&](int32_t result) {
    g_instruction_count += count;
    g_work_count += static_cast<uint64_t>(budget - work);
    return result;
  };
  // False after the fault of a target outside the code (the script has ended).
  auto jump = [&](uint32_t target) {
    if (target >= size) {
      c.ProgramCounter = pc;
      FaultEnd(c, "jump outside the code", target);
      return false;
    }
    pc = target;
    return true;
  };
  for (;;) {
    ++count;
    if (pc >= size) {
      c.ProgramCounter = pc;
      return stop(FaultEnd(c, "program counter outside the code", pc));
    }
    const uint8_t opcode = code[pc];
    if (ScriptInstructionSize(std::span<const uint8_t>(code, size), pc) == 0) {
      c.ProgramCounter = pc;
      return stop(FaultEnd(c, "instruction runs past the end of the code", pc));
    }
    // The whole instruction lies inside the code from here on.
    const uint8_t* at = code + pc;
    auto imm = [at](uint32_t offset) { return static_cast<int32_t>(OperandWord(at + offset)); };
    auto addr = [at](uint32_t offset) { return OperandWord(at + offset); };
    int32_t go = 1;
    uint32_t weight = 1;
    switch (opcode) {
      case 1:
        c.ProgramCounter = pc;
        EndScript(&c);
        return stop(0);
      case 2:
        if (at[2] < kScriptVariableCount)
          SetVar(c, at[1], c.Variables[at[2]]);
        else
          ReadScriptVariable(c, at[2]);  // reports it; nothing is stored
        pc += 3;
        break;
      case 3:
        SetVar(c, at[1], imm(2));
        pc += 6;
        break;
      case 4:
        if (at[1] < kScriptVariableCount && at[2] < kScriptVariableCount)
          std::swap(c.Variables[at[1]], c.Variables[at[2]]);
        else
          DebugPrint("Script Error : variable %u or %u does not exist", at[1], at[2]);
        pc += 3;
        break;
      case 5:
        SetVar(c, at[1], GameRand());
        pc += 2;
        break;
      case 6:
        if (!Compare(Var(c, at[1]), at[2], Var(c, at[3]))) {
          pc += 8;
        } else if (!jump(addr(4))) {
          return stop(0);
        }
        break;
      case 7:
        if (!Compare(Var(c, at[1]), at[2], imm(3))) {
          pc += 11;
        } else if (!jump(addr(7))) {
          return stop(0);
        }
        break;
      case 8:
        if (!jump(Compare(Var(c, at[1]), at[2], Var(c, at[3])) ? addr(4) : addr(8)))
          return stop(0);
        break;
      case 9:
        if (!jump(Compare(Var(c, at[1]), at[2], imm(3)) ? addr(7) : addr(11))) return stop(0);
        break;
      case 10: {
        const int32_t v = Var(c, at[1]);
        if (v >= 1) {
          SetVar(c, at[1], v - 1);
          if (!jump(addr(2))) return stop(0);
        } else {
          pc += 6;
        }
        break;
      }
      case 11:
        if (!jump(addr(1))) return stop(0);
        break;
      case 12: case 13: case 14: case 15: {
        const uint32_t v = static_cast<uint32_t>(Var(c, at[1]));
        const uint32_t r = opcode == 12 ? v + 1 : opcode == 13 ? v - 1 : opcode == 14 ? ~v : 0u - v;
        SetVar(c, at[1], Wrap(r));
        pc += 2;
        break;
      }
      case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 23:
      case 24: case 25: case 26: case 27: case 28: case 29: case 30: case 31: {
        const bool immediate = (opcode & 1) != 0;
        const uint32_t next = pc + (immediate ? 6 : 3);
        if (at[1] >= kScriptVariableCount || (!immediate && at[2] >= kScriptVariableCount)) {
          DebugPrint("Script Error : variable %u or %u does not exist", at[1], at[2]);
          pc = next;
          break;
        }
        const int32_t x = immediate ? imm(2) : c.Variables[at[2]];
        const int32_t d = c.Variables[at[1]];
        const uint32_t ud = static_cast<uint32_t>(d), ux = static_cast<uint32_t>(x);
        int32_t r = 0;
        switch ((opcode - 16) / 2) {
          case 0: r = Wrap(ud + ux); break;
          case 1: r = Wrap(ud - ux); break;
          case 2: r = Wrap(ud * ux); break;
          case 3: r = Divide(d, x); break;
          case 4: r = Remainder(d, x); break;
          case 5: r = Wrap(ud & ux); break;
          case 6: r = Wrap(ud | ux); break;
          case 7: r = Wrap(ud ^ ux); break;
        }
        c.Variables[at[1]] = r;
        pc = next;
        break;
      }
      case 32: {
        const uint32_t length = static_cast<uint16_t>(OperandHalf(at + 2));
        SetVar(c, at[1], EvaluateExpression(c, at + 4, pc + 4, length));
        pc += length + 4;
        break;
      }
      case 33:
        if (c.StackPointer + kScriptVariableCount > kScriptStackWords) {
          c.ProgramCounter = pc;
          return stop(FaultEnd(c, "stack overflow", c.StackPointer));
        }
        for (int32_t i = 0; i < kScriptVariableCount; ++i)
          c.Stack[c.StackPointer++] = static_cast<uint32_t>(c.Variables[i]);
        pc += 1;
        break;
      case 34:
        if (c.StackPointer < kScriptVariableCount) {
          c.ProgramCounter = pc;
          return stop(FaultEnd(c, "stack underflow", c.StackPointer));
        }
        for (int32_t i = kScriptVariableCount - 1; i >= 0; --i)
          c.Variables[i] = static_cast<int32_t>(c.Stack[--c.StackPointer]);
        pc += 1;
        break;
      case 35: {
        const uint8_t block = at[1];
        const uint32_t entry = c.BlockTable[block];
        if (entry == 0) {
          DebugMessage("Script Call Error : ScriptBlock(%d) Code None", block);
          pc += 2;  // the call is passed over
          break;
        }
        if (!Push(c, pc + 2)) {
          c.ProgramCounter = pc;
          return stop(FaultEnd(c, "stack overflow", c.StackPointer));
        }
        if (!jump(entry - 1)) return stop(0);
        break;
      }
      case 36:
        if (c.StackPointer == 0) {
          c.ProgramCounter = pc;
          return stop(FaultEnd(c, "return with an empty stack", 0));
        }
        if (!jump(c.Stack[--c.StackPointer])) return stop(0);
        break;
      case 37:
        c.WaitCount = 0;
        c.WaitTicks = static_cast<uint32_t>(static_cast<int32_t>(OperandHalf(at + 1)));
        c.State = kScriptWaitTicks;
        c.ProgramCounter = pc + 3;
        return stop(0);
      case 38:
        c.WaitUntil =
            platform::NowMs() + static_cast<uint32_t>(static_cast<int32_t>(OperandHalf(at + 1)));
        c.State = kScriptWaitTime;
        c.ProgramCounter = pc + 3;
        return stop(0);
      case 39:
        c.ProgramCounter = pc + 1;
        return stop(0);
      case 40: {
        c.ProgramCounter = pc;
        std::string name(reinterpret_cast<const char*>(at + 2), at[1]);
        name.resize(std::strlen(name.c_str()));
        UnloadScript(&c);
        if (!IsChainedScriptName(name)) {
          DebugPrint("Script Error : refused script name [%s]", name.c_str());
          ClearLoadedScript(&c);
          return stop(0);
        }
        if (LoadScriptFile(name.c_str(), &c)) c.State = kScriptLoaded;
        return stop(0);
      }
      case 0: case 41:
        c.ProgramCounter = pc;
        return stop(0);  // not defined: the script stays on them
      default:
        // A game command reads its operands through the context and may change or replace it.
        c.ProgramCounter = pc;
        go = ExecScriptGameCommand(opcode);
        reload();
        weight = GameCommandWork(opcode);
        break;
    }
    if (bounded) work -= weight;
    if (!go) {
      c.ProgramCounter = pc;
      return stop(0);
    }
    if (count >= max_instructions) {
      c.ProgramCounter = pc;
      return stop(1);
    }
    if (!bounded) continue;
    // The clock is read after every heavy command and now and then between light ones.
    const bool clock_due = weight > 1 || (count & 0xFFF) == 0;
    const bool late = clock_due && static_cast<uint32_t>(platform::NowMs() - started) >= kScriptTickMs;
    if (work <= 0 || late) {
      c.ProgramCounter = pc;
      c.BoundReached = true;
      DebugPrint("Script Error : the tick's work is spent (%llu instructions), yielding at %u",
                 static_cast<unsigned long long>(count), pc);
      return stop(1);
    }
  }
}

}  // namespace

int32_t RunScript(ScriptContext* c) {
  if (!c) return kScriptIdle;
  g_current = c;
  c->BoundReached = false;
  if (c->State == kScriptWaitTime) {
    if (platform::TimeReached(platform::NowMs(), c->WaitUntil)) c->State = kScriptRunning;
  } else if (c->State == kScriptWaitTicks) {
    if (c->WaitCount < c->WaitTicks)
      ++c->WaitCount;
    else
      c->State = kScriptRunning;
  }
  if (c->State == kScriptRunning) RunInstructions(*c, UINT64_MAX, true);
  return c->State;
}

int32_t ExecScriptOpcode() {
  ScriptContext* c = g_current;
  if (!c) return 0;
  return RunInstructions(*c, 1, false);
}
