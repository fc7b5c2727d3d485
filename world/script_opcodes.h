// The instruction set of the event script language as data: every opcode's name and the kinds
// of its operands, in order. The machine uses it to check that an instruction lies wholly
// inside the code before running it; the script assembler and disassembler use it to read
// and write the readable form.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "world/script_opcode_list.h"

// Operand kinds, one letter each:
//   machine opcodes 1-40:
//     'v' variable number (1 byte)      'i' signed 32-bit value      'a' code offset (4 bytes)
//     'w' signed 16-bit value           'c' comparison code (1 byte) 'n' block number (1 byte)
//     'e' postfix expression (16-bit byte length, then the tokens)
//   game commands 0x40-0xD3:
//     '1' '2' '4' value operand V1/V2/V4 (a kind byte, then 1, 2 or 4 value bytes)
//     'B' result variable number (1 byte)   'L' letter (1 byte)
//   both:
//     'S' string (a length byte, then that many bytes)
struct ScriptOpcodeInfo {
  std::string_view name;      // empty for an undefined opcode
  std::string_view operands;  // operand kind letters
};

// Every opcode by its name (ScriptOp::SetGameVar is 0x40), made from the same list as the table.
#define VOSTRIM_SCRIPT_OP_VALUE(opcode, name, operands) name = opcode,
enum class ScriptOp : uint8_t { VOSTRIM_SCRIPT_OPCODES(VOSTRIM_SCRIPT_OP_VALUE) };
#undef VOSTRIM_SCRIPT_OP_VALUE

constexpr int32_t kFirstGameCommand = 0x40;
constexpr int32_t kLastGameCommand = 0xD3;

const ScriptOpcodeInfo& GetScriptOpcodeInfo(uint8_t opcode);
// The opcode of a name (exact spelling), or nothing.
std::optional<uint8_t> FindScriptOpcode(std::string_view name);

// Bytes taken by one operand of the kind at code[at...], or nothing when it runs past the end.
std::optional<uint32_t> ScriptOperandLength(char kind, std::span<const uint8_t> code, uint32_t at);
// Bytes of the whole instruction at code[pc], opcode included, or nothing when it does not fit.
// An undefined opcode is one byte long.
std::optional<uint32_t> ScriptInstructionLength(std::span<const uint8_t> code, uint32_t pc);

// Every opcode's shape, made once from its operand kinds: the whole length when all operands
// have fixed sizes (nearly all do); else where its one string or expression starts (bytes from
// the opcode), which of the two it is, and the fixed bytes after it.
struct ScriptInstructionShape {
  uint8_t fixed_length;  // 0: the instruction has a string or an expression
  uint8_t variable_at;
  char variable_kind;    // 'S' or 'e'
  uint8_t tail;
};
extern const std::array<ScriptInstructionShape, 256> ScriptInstructionShapes;

// ScriptInstructionLength for the machine's inner loop: 0 when the instruction does not fit.
inline uint32_t ScriptInstructionSize(std::span<const uint8_t> code, uint32_t pc) {
  if (pc >= code.size()) return 0;
  const ScriptInstructionShape& shape = ScriptInstructionShapes[code[pc]];
  const uint64_t room = code.size() - pc;
  if (shape.fixed_length != 0) return room >= shape.fixed_length ? shape.fixed_length : 0;
  const uint64_t at = shape.variable_at;
  uint64_t length;
  if (shape.variable_kind == 'S') {
    if (at >= room) return 0;
    length = at + 1 + code[pc + at];
  } else {
    if (at + 2 > room) return 0;
    length = at + 2 + (code[pc + at] | (code[pc + at + 1] << 8));
  }
  length += shape.tail;
  return length <= room ? static_cast<uint32_t>(length) : 0;
}

// Expression tokens of opcode 0x20 (OpEval).
constexpr uint8_t kTokenImmediate = 0;  // then a signed 32-bit value
constexpr uint8_t kTokenVariable = 1;   // then a variable number byte
constexpr uint8_t kTokenOperator = 2;   // then an operator code byte
constexpr uint8_t kOperatorAdd = 6, kOperatorSub = 7, kOperatorMul = 8, kOperatorDiv = 9,
                  kOperatorMod = 10;
