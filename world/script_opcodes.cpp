/*
 * Turns the single opcode list into lookup tables at compile time: first the names and operand
 * letters by opcode, then the instruction shapes derived from those letters. Static assertions
 * stop the build when the list breaks what the tables rely on. At run time the code only looks
 * things up or measures operands against the end of the code.
 */
#include "world/script_opcodes.h"

#include <array>

#include "core/byte_reader.h"
#include "world/script_opcode_list.h"

namespace {

struct NamedOpcode {
  uint8_t opcode;
  ScriptOpcodeInfo info;
};

// The trailing comma lets the list expand straight into the array's initialisers.
#define VOSTRIM_NAMED_OPCODE(opcode, name, operands) {opcode, {#name, operands}},
constexpr NamedOpcode kNamedOpcodes[] = {VOSTRIM_SCRIPT_OPCODES(VOSTRIM_NAMED_OPCODE)};
#undef VOSTRIM_NAMED_OPCODE

constexpr std::array<ScriptOpcodeInfo, 256> MakeOpcodeTable() {
  std::array<ScriptOpcodeInfo, 256> table{};
  // Opcodes missing from the list keep an empty name and no operands, which is how an undefined
  // opcode is recognised.
  for (const auto& named : kNamedOpcodes) table[named.opcode] = named.info;
  return table;
}

constexpr std::array<ScriptOpcodeInfo, 256> kOpcodeTable = MakeOpcodeTable();

constexpr bool CountsGameCommands() {
  int count = 0;
  for (int op = kFirstGameCommand; op <= kLastGameCommand; ++op)
    if (!kOpcodeTable[op].name.empty()) ++count;
  // 0xD3 - 0x40 + 1 = 148, so a single gap in the range fails the build.
  return count == 148;
}
static_assert(CountsGameCommands(), "every opcode 0x40-0xD3 is a game command");

}  // namespace

const ScriptOpcodeInfo& GetScriptOpcodeInfo(uint8_t opcode) { return kOpcodeTable[opcode]; }

std::optional<uint8_t> FindScriptOpcode(std::string_view name) {
  for (const auto& named : kNamedOpcodes)
    if (named.info.name == name) return named.opcode;
  return std::nullopt;
}

std::optional<uint32_t> ScriptOperandLength(char kind, std::span<const uint8_t> code, uint32_t at) {
  uint64_t need = 0;
  switch (kind) {
    case 'v': case 'c': case 'n': case 'B': case 'L': need = 1; break;
    case 'w': need = 2; break;
    case 'i': case 'a': need = 4; break;
    case '1': need = 2; break;
    case '2': need = 3; break;
    case '4': need = 5; break;
    case 'S':
      // The length byte must itself lie inside the code before it is read. A length of 3 then
      // needs 4 bytes, as the length byte counts too.
      if (at >= code.size()) return std::nullopt;
      need = 1u + code[at];
      break;
    case 'e':
      if (static_cast<uint64_t>(at) + 2 > code.size()) return std::nullopt;
      need = 2u + ByteReader(code).U16At(at);
      break;
    default:
      return std::nullopt;
  }
  // The sum is made in 64 bits because an offset near the top of 32 bits would wrap round and pass
  // the test.
  if (static_cast<uint64_t>(at) + need > code.size()) return std::nullopt;
  return static_cast<uint32_t>(need);
}

namespace {

// Bytes of an operand kind whose size does not depend on the code, or 0.
constexpr uint32_t FixedOperandSize(char kind) {
  // These sizes must agree with ScriptOperandLength. A letter not listed here also gives 0, so
  // MakeShapes would take it for a variable operand.
  switch (kind) {
    case 'v': case 'c': case 'n': case 'B': case 'L': return 1;
    case 'w': case '1': return 2;
    case '2': return 3;
    case 'i': case 'a': return 4;
    case '4': return 5;
    default: return 0;
  }
}

// Counts the string and expression operands of an opcode.
constexpr int CountVariableOperands(std::string_view operands) {
  int n = 0;
  for (char kind : operands) n += FixedOperandSize(kind) == 0 ? 1 : 0;
  return n;
}

constexpr std::array<ScriptInstructionShape, 256> MakeShapes() {
  std::array<ScriptInstructionShape, 256> shapes{};
  for (int op = 0; op < 256; ++op) {
    ScriptInstructionShape& s = shapes[op];
    // Starts at 1 for the opcode byte, so an opcode without operands is one byte long.
    uint32_t at = 1;
    bool variable = false;
    for (char kind : kOpcodeTable[op].operands) {
      const uint32_t size = FixedOperandSize(kind);
      if (size == 0) {
        variable = true;
        s.variable_at = static_cast<uint8_t>(at);
        s.variable_kind = kind;
      } else if (variable) {
        // Fixed operands after the variable one have no constant offset, so only their total is
        // kept: "S44" gives variable_at 1 and tail 5 + 5 = 10.
        s.tail = static_cast<uint8_t>(s.tail + size);
      } else {
        at += size;
      }
    }
    s.fixed_length = variable ? 0 : static_cast<uint8_t>(at);
  }
  return shapes;
}

// A shape has room for one variable operand; a second would overwrite the start and kind of the
// first and give wrong lengths.
constexpr bool AtMostOneVariableOperand() {
  for (const auto& info : kOpcodeTable)
    if (CountVariableOperands(info.operands) > 1) return false;
  return true;
}
static_assert(AtMostOneVariableOperand(), "the shapes describe one string or expression at most");

constexpr std::array<ScriptInstructionShape, 256> kShapes = MakeShapes();
static_assert(kShapes[0].fixed_length == 1 && kShapes[9].fixed_length == 15);
static_assert(kShapes[32].fixed_length == 0 && kShapes[32].variable_at == 2 &&
              kShapes[32].variable_kind == 'e' && kShapes[32].tail == 0);
static_assert(kShapes[0x45].variable_at == 1 && kShapes[0x45].tail == 10);  // OverlayMap "S44"

}  // namespace

// Copied from a compile-time constant, so the table is ready before any start-up code runs.
const std::array<ScriptInstructionShape, 256> ScriptInstructionShapes = kShapes;

std::optional<uint32_t> ScriptInstructionLength(std::span<const uint8_t> code, uint32_t pc) {
  const uint32_t size = ScriptInstructionSize(code, pc);
  // A real instruction has at least its opcode byte, so 0 is free to mean that it does not fit.
  if (size == 0) return std::nullopt;
  return size;
}
