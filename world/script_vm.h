// Script files and the script virtual machine: loading, blocks, the per-tick step with its
// waits, the machine's own opcodes 1-40, and the hand-over of the game commands.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// ScriptFile: 'E' and 'V' as two 16-bit words, the file size (head included), 256 block
// entries (code offset + 1, 0 = absent), then the code. Little-endian throughout.
constexpr uint32_t kScriptHeadSize = 1032;
constexpr int32_t kScriptBlockCount = 256;
constexpr int32_t kScriptStackWords = 512;
constexpr int32_t kScriptVariableCount = 48;
// No file of the game comes near this; anything larger is refused before it is read.
constexpr uint32_t kScriptFileMaxSize = 16u << 20;
// The work of one tick is bounded, so that a script stuck in a loop without a waiting
// instruction cannot hang the game: a tick yields when its work units are spent (an
// instruction of the machine is one unit, a game command that loads or rebuilds something
// weighs many, see GameCommandWork) or when it has worked kScriptTickMs on the game's clock.
// The script goes on from there on the next tick.
constexpr uint32_t kScriptInstructionsPerTick = 1000000;
constexpr uint32_t kScriptTickMs = 20;
// The work units of one tick: kScriptInstructionsPerTick unless a harness that runs many short
// scripts (the fuzz target) sets a smaller bound. At least one instruction runs in every tick.
void SetScriptTickWork(uint32_t units);
uint32_t ScriptTickWork();

enum ScriptState : uint8_t {
  kScriptIdle = 0,
  kScriptRunning = 1,
  kScriptWaitTicks = 2,
  kScriptWaitTime = 3,
  kScriptLoaded = 4,
};

struct ScriptContext {
  std::array<uint32_t, kScriptBlockCount> BlockTable{};
  std::array<uint32_t, kScriptStackWords> Stack{};
  std::array<int32_t, kScriptVariableCount> Variables{};
  uint32_t ProgramCounter = 0;
  uint32_t StackPointer = 0;
  uint32_t WaitCount = 0;
  uint32_t WaitTicks = 0;
  uint32_t WaitUntil = 0;
  // The file size long and zero-filled: the code, then zeros where the head would be.
  std::vector<uint8_t> Code;
  uint8_t State = kScriptIdle;
  // Whether the last step ended because the tick's work bound was reached (the script itself
  // would have gone on).
  bool BoundReached = false;
};

// Loads a file by its game name ("SCR\\scr_001.scr"). 1 loaded (state idle), 0 failed; after a
// failure the context holds no runnable script.
int32_t LoadScriptFile(const char* path, ScriptContext* context);
// The same from bytes already in memory.
int32_t LoadScriptBytes(std::span<const uint8_t> file, ScriptContext* context);

int32_t StartScriptBlock(ScriptContext* context, int32_t block);
void UnloadScript(ScriptContext* context);
void EndScript(ScriptContext* context);
// One tick's step; returns the state afterwards.
int32_t RunScript(ScriptContext* context);

int16_t ReadScriptU16(const uint8_t* pointer);
uint32_t ReadScriptU32(const uint8_t* pointer);
// With the flag set the 32-bit value at the pointer, else the current context's variable whose
// number is the byte at the pointer.
int32_t ReadScriptOperand(const uint8_t* pointer, int32_t immediate);

// The context that the current step runs; the game commands read their operands through it.
ScriptContext* CurrentScriptContext();

// Bounds-checked access to the current context, for the game commands.
// A variable number outside 0-47 reads 0 and stores nothing (with a debug message).
int32_t ReadScriptVariable(const ScriptContext& context, uint32_t index);
void WriteScriptVariable(ScriptContext& context, uint32_t index, int32_t value);
// Bytes of the current code at offset; 0 past its end.
uint8_t ScriptCodeByte(const ScriptContext& context, uint32_t offset);

// Runs the one instruction at the current context's program counter (without the tick's work
// bound): 1 when the script would go on, 0 when it stopped.
int32_t ExecScriptOpcode();

// Instructions executed by the machine since the program started (for the benchmark).
uint64_t ScriptInstructionCount();
// Work units the bounded steps have spent since the program started, the weight of a command
// that ended its tick included (for a harness that bounds a whole run, as the fuzz target does).
uint64_t ScriptWorkCount();
