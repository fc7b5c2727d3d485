/*
 * Turns script source text into a script file's bytes and such bytes back into source. Assembling
 * runs line by line through Assembler: Statement collects labels, block entries and code, and
 * label operands are patched in once the last line is read. Parse errors travel as a thrown Fail
 * up to Run, which adds the line number. Disassembling works in two passes, first finding
 * instruction boundaries and jump targets, then printing them. The two directions share their
 * operand encodings, so a change to one needs the matching change in the other for a script to
 * survive the round trip.
 */
#include "tools/lib/script_asm.h"

#include <array>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>
#include <set>

#include "core/byte_reader.h"
#include "platform/text.h"
#include "tools/lib/source_numbers.h"
#include "world/script_opcodes.h"
#include "world/script_vm.h"

namespace {

// Thrown by the parsing helpers without a line number. Assembler::Run catches it and adds the
// line, so a helper that throws must be called from inside Run's try block.
struct Fail {
  std::string message;
};

// The result is a view into the caller's text and lives no longer than it. A trailing '\r' counts
// as space, so sources with CRLF line ends work. The casts matter because isspace is undefined for
// negative char values.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }
bool IsNameChar(char c) { return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

// A number: decimal with an optional sign, 0x hexadecimal, or a character 'c'.
std::optional<int64_t> ParseNumber(std::string_view s) {
  s = Trim(s);
  // The quoted form holds exactly one byte: 'a' gives 97, while a character of several UTF-8 bytes
  // falls through and is refused as a number.
  if (s.size() == 3 && s.front() == '\'' && s.back() == '\'') return static_cast<unsigned char>(s[1]);
  return ParseSourceNumber(s);
}

// Range gate, inclusive at both ends, that callers pass before narrowing a value to its stored
// width. The casts that follow it rely on this check.
int64_t NumberIn(std::string_view s, int64_t low, int64_t high, const char* what) {
  auto v = ParseNumber(s);
  if (!v || *v < low || *v > high)
    throw Fail{std::string("bad ") + what + " '" + std::string(s) + "'"};
  return *v;
}

// Nothing here means "not written as a variable", which lets callers try other spellings. "v5"
// gives 5; "v" and "v-1" give nothing. The upper limit is left to the caller.
std::optional<int64_t> VariableNumber(std::string_view s) {
  s = Trim(s);
  if (s.size() < 2 || (s[0] != 'v' && s[0] != 'V')) return std::nullopt;
  for (char c : s.substr(1))
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  return ParseNumber(s.substr(1));
}

// Splits operands at commas outside strings and brackets.
std::vector<std::string_view> SplitOperands(std::string_view s) {
  std::vector<std::string_view> out;
  s = Trim(s);
  // Empty text means no operands, so an instruction without operands matches a count of 0. A
  // trailing comma, by contrast, yields an empty last operand.
  if (s.empty()) return out;
  size_t start = 0;
  bool quoted = false, escaped = false;
  int depth = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (quoted) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '\'' && i + 2 < s.size() && s[i + 2] == '\'') {
      // Steps over the whole character literal, so the comma in ',' does not split and a quote
      // character in '"' does not open a string.
      i += 2;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']') {
      --depth;
    } else if (c == ',' && depth == 0) {
      out.push_back(Trim(s.substr(start, i - start)));
      start = i + 1;
    }
  }
  out.push_back(Trim(s.substr(start)));
  return out;
}

// Strips a comment that is not inside a string or a character.
std::string_view StripComment(std::string_view line) {
  // The quote and escape states must follow the same rules as in SplitOperands, or the two would
  // disagree on where a string ends.
  bool quoted = false, escaped = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '\'' && i + 2 < line.size() && line[i + 2] == '\'') {
      i += 2;
    } else if (c == ';') {
      return line.substr(0, i);
    }
  }
  return line;
}

void AppendBig5(std::string& out, const std::string& utf8) {
  if (utf8.empty()) return;
  std::string big5 = platform::Utf8ToBig5(utf8);
  // Converts back and compares, because a character that Big5 lacks would otherwise be changed
  // without notice.
  if (platform::ToUtf8(big5, platform::TextEncoding::Big5) != utf8)
    throw Fail{"text cannot be written in Big5: \"" + utf8 + "\""};
  out += big5;
}

// A string literal's bytes: UTF-8 runs converted to Big5, escapes as they stand.
std::string ParseString(std::string_view s) {
  s = Trim(s);
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') throw Fail{"expected a string in quotes"};
  s = s.substr(1, s.size() - 2);
  // run gathers UTF-8 text until it can be converted in whole characters; out holds finished
  // bytes.
  std::string out, run;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') throw Fail{"a quote inside a string must be written \\\""};
    if (c != '\\') {
      run += c;
      continue;
    }
    if (++i >= s.size()) throw Fail{"string ends in a backslash"};
    char e = s[i];
    if (e == 'n') run += '\n';
    else if (e == 't') run += '\t';
    else if (e == '"') run += '"';
    else if (e == '\\') run += '\\';
    else if (e == 'x') {
      if (i + 2 >= s.size()) throw Fail{"short \\x escape"};
      auto v = ParseNumber(std::string("0x") + std::string(s.substr(i + 1, 2)));
      if (!v) throw Fail{"bad \\x escape"};
      // The text before the escape is converted first to keep the order. In "A\x80B" the run "A"
      // goes out, then the byte 0x80, and "B" starts a new run. The raw byte bypasses the Big5
      // check.
      AppendBig5(out, run);
      run.clear();
      out += static_cast<char>(*v);
      i += 2;
    } else {
      throw Fail{std::string("unknown escape \\") + e};
    }
  }
  AppendBig5(out, run);
  // The 'S' operand stores the length in a single byte.
  if (out.size() > 255) throw Fail{"string longer than 255 bytes"};
  return out;
}

// Low byte first. Negative values arrive as two's complement, so -1 is written as FF FF.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Encodes postfix tokens in their written order. [v5 3 * 2 +] becomes 2 + 5 + 2 + 5 + 2 = 16
// bytes: variables and operators take two bytes each, immediates five. Tokens are split at white
// space alone, so "3*2" is one token and is refused as a number.
std::vector<uint8_t> ParseExpression(std::string_view s) {
  s = Trim(s);
  if (s.size() < 2 || s.front() != '[' || s.back() != ']')
    throw Fail{"expected an expression in brackets"};
  s = s.substr(1, s.size() - 2);
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < s.size()) {
    if (std::isspace(static_cast<unsigned char>(s[i]))) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
    std::string_view token = s.substr(i, j - i);
    i = j;
    static const std::map<std::string_view, uint8_t> kOperators = {
        {"+", kOperatorAdd}, {"-", kOperatorSub}, {"*", kOperatorMul}, {"/", kOperatorDiv},
        {"%", kOperatorMod}};
    // The whole token must match, so "-" is the operator while "-3" goes on to become an
    // immediate.
    if (auto op = kOperators.find(token); op != kOperators.end()) {
      out.push_back(kTokenOperator);
      out.push_back(op->second);
    } else if (token.size() > 2 && token.substr(0, 2) == "op") {
      out.push_back(kTokenOperator);
      out.push_back(static_cast<uint8_t>(NumberIn(token.substr(2), 0, 255, "operator code")));
    } else if (auto var = VariableNumber(token)) {
      if (*var > 255) throw Fail{"bad variable '" + std::string(token) + "'"};
      out.push_back(kTokenVariable);
      out.push_back(static_cast<uint8_t>(*var));
    } else {
      out.push_back(kTokenImmediate);
      // The range takes signed and unsigned spellings: -1 and 0xFFFFFFFF give the same four bytes.
      Put32(out, static_cast<uint32_t>(NumberIn(token, INT32_MIN, UINT32_MAX, "expression value")));
    }
  }
  // The 'e' operand stores this length in 16 bits.
  if (out.size() > 0xFFFF) throw Fail{"expression too long"};
  return out;
}

// A label operand whose four bytes in the code are still zero. The line is kept so that an
// undefined label is reported where it was used.
struct Fixup {
  size_t at;
  std::string label;
  int line;
};

// Holds the state of one assembly. Nothing is reset between runs, so each source needs a new
// object.
class Assembler {
 public:
  bool Run(std::string_view source, std::vector<uint8_t>* file, std::string* error) {
    int line_no = 0;
    size_t pos = 0;
    try {
      // With <= the text after the last newline is still handled, even when it is empty; pos then
      // becomes size + 1 and ends the loop.
      while (pos <= source.size()) {
        size_t end = source.find('\n', pos);
        if (end == std::string_view::npos) end = source.size();
        ++line_no;
        line_ = line_no;
        Statement(StripComment(source.substr(pos, end - pos)));
        pos = end + 1;
      }
      // Patching waits until all lines are read so that a jump may name a label further down. A
      // label at 0x1234 is stored as 34 12 00 00.
      for (const Fixup& f : fixups_) {
        line_ = f.line;
        auto it = labels_.find(f.label);
        if (it == labels_.end()) throw Fail{"undefined label '" + f.label + "'"};
        for (int i = 0; i < 4; ++i) code_[f.at + i] = static_cast<uint8_t>(it->second >> (8 * i));
      }
    } catch (const Fail& fail) {
      if (error) *error = "line " + std::to_string(line_) + ": " + fail.message;
      return false;
    }
    std::vector<uint8_t> out;
    // The head is the bytes 45 00 56 00, a size that counts head and code together, then the block
    // table. DisassembleScript checks and reads the same layout.
    Put16(out, 0x0045);
    Put16(out, 0x0056);
    Put32(out, static_cast<uint32_t>(kScriptHeadSize + code_.size()));
    for (uint32_t entry : blocks_) Put32(out, entry);
    out.insert(out.end(), code_.begin(), code_.end());
    if (file) *file = std::move(out);
    return true;
  }

 private:
  void Statement(std::string_view text) {
    text = Trim(text);
    // Labels before the statement.
    while (!text.empty() && IsNameStart(text[0])) {
      size_t n = 0;
      while (n < text.size() && IsNameChar(text[n])) ++n;
      // A name is a label only when ':' follows it directly. Otherwise the text is left whole, to
      // be read as a directive or an instruction. The loop allows several labels in a row, as in
      // "A: B: OpX".
      if (n < text.size() && text[n] == ':') {
        std::string label(text.substr(0, n));
        // The label's value is the offset of the next byte to be written, counted from the start
        // of the code and not of the file.
        if (!labels_.emplace(label, static_cast<uint32_t>(code_.size())).second)
          throw Fail{"label '" + label + "' defined twice"};
        text = Trim(text.substr(n + 1));
      } else {
        break;
      }
    }
    if (text.empty()) return;
    size_t n = 0;
    while (n < text.size() && !std::isspace(static_cast<unsigned char>(text[n]))) ++n;
    std::string_view word = text.substr(0, n);
    std::string_view rest = Trim(text.substr(n));
    // The directives are tested before the opcode names, so an opcode with the name "block" or
    // "db" could not be written.
    if (word == "block") return Block(rest);
    if (word == "db") {
      for (auto operand : SplitOperands(rest))
        code_.push_back(static_cast<uint8_t>(NumberIn(operand, -128, 255, "byte")));
      return;
    }
    auto opcode = FindScriptOpcode(word);
    if (!opcode) throw Fail{"unknown instruction '" + std::string(word) + "'"};
    const ScriptOpcodeInfo& info = GetScriptOpcodeInfo(*opcode);
    auto operands = SplitOperands(rest);
    // The operand description has one letter per operand, so its length is the expected count.
    if (operands.size() != info.operands.size())
      throw Fail{std::string(word) + " takes " + std::to_string(info.operands.size()) +
                 " operands, not " + std::to_string(operands.size())};
    // Code written before a bad operand is not taken back; Run hands out no file after a failure.
    code_.push_back(*opcode);
    for (size_t i = 0; i < operands.size(); ++i) Operand(info.operands[i], operands[i]);
  }

  void Block(std::string_view rest) {
    std::string_view text = rest;
    // Without an '@' the whole text is the number and where stays empty, which selects the current
    // code position.
    std::string_view number = rest, where;
    if (size_t at = text.find('@'); at != std::string_view::npos) {
      number = Trim(text.substr(0, at));
      where = Trim(text.substr(at + 1));
    }
    int64_t n = NumberIn(number, 0, kScriptBlockCount - 1, "block number");
    // Zero can stand for "not given" because entries are stored as offset + 1: a block at offset 0
    // has the entry 1.
    if (blocks_[n] != 0) throw Fail{"block " + std::to_string(n) + " given twice"};
    // The limit is one below the 32-bit maximum so that adding 1 cannot wrap to 0, the mark of an
    // absent block.
    uint32_t offset = where.empty() ? static_cast<uint32_t>(code_.size())
                                    : static_cast<uint32_t>(NumberIn(where, 0, 0xFFFFFFFE, "offset"));
    blocks_[n] = offset + 1;
  }

  // Writes one operand in the encoding its kind letter calls for. The printing switch in
  // DisassembleScript has to read each kind back in the same layout.
  void Operand(char kind, std::string_view s) {
    switch (kind) {
      case 'v':
      case 'B': {
        std::string_view t = Trim(s);
        // The prefix is optional: "v5" and "5" both write the byte 5.
        if (VariableNumber(t)) t.remove_prefix(1);
        code_.push_back(static_cast<uint8_t>(NumberIn(t, 0, 255, "variable")));
        break;
      }
      case 'L':
      case 'n':
        code_.push_back(static_cast<uint8_t>(NumberIn(s, 0, 255, kind == 'L' ? "letter" : "block")));
        break;
      case 'c': {
        // Each code is the symbol's index in the kCompare array of DisassembleScript; the two must
        // stay in step.
        static const std::map<std::string_view, uint8_t> kCompare = {
            {"<", 0}, {"<=", 1}, {">", 2}, {">=", 3}, {"==", 4}, {"!=", 5}};
        auto it = kCompare.find(Trim(s));
        code_.push_back(it != kCompare.end() ? it->second
                                             : static_cast<uint8_t>(NumberIn(s, 0, 255, "comparison")));
        break;
      }
      case 'w':
        Put16(code_, static_cast<uint32_t>(NumberIn(s, -32768, 65535, "16-bit value")));
        break;
      case 'i':
        Put32(code_, static_cast<uint32_t>(NumberIn(s, INT32_MIN, UINT32_MAX, "32-bit value")));
        break;
      case 'a': {
        std::string_view t = Trim(s);
        if (!t.empty() && t[0] == '@') {
          Put32(code_, static_cast<uint32_t>(NumberIn(t.substr(1), 0, UINT32_MAX, "offset")));
        } else if (!t.empty() && IsNameStart(t[0])) {
          // The position is taken before the placeholder is written, so it points at the first of
          // the four bytes to patch.
          fixups_.push_back(Fixup{code_.size(), std::string(t), line_});
          Put32(code_, 0);
        } else {
          Put32(code_, static_cast<uint32_t>(NumberIn(t, 0, UINT32_MAX, "offset")));
        }
        break;
      }
      case 'S': {
        std::string bytes = ParseString(s);
        code_.push_back(static_cast<uint8_t>(bytes.size()));
        code_.insert(code_.end(), bytes.begin(), bytes.end());
        break;
      }
      case 'e': {
        auto tokens = ParseExpression(s);
        Put16(code_, static_cast<uint32_t>(tokens.size()));
        code_.insert(code_.end(), tokens.begin(), tokens.end());
        break;
      }
      case '1': case '2': case '4':
        Value(kind - '0', s);
        break;
    }
  }

  // Writes a kind byte, then the value in width bytes, low byte first. With width 2, "12" gives 01
  // 0C 00, "v5" gives 00 05 00 and "k7:12" gives 07 0C 00.
  void Value(int width, std::string_view s) {
    s = Trim(s);
    const int64_t low = width == 1 ? -128 : width == 2 ? -32768 : INT32_MIN;
    const int64_t high = width == 1 ? 255 : width == 2 ? 65535 : UINT32_MAX;
    uint8_t kind = 1;
    int64_t value;
    if (VariableNumber(s)) {
      kind = 0;
      value = NumberIn(s.substr(1), 0, high, "variable");
    } else if (s.size() > 1 && s[0] == 'k' && s.find(':') != std::string_view::npos) {
      size_t colon = s.find(':');
      kind = static_cast<uint8_t>(NumberIn(s.substr(1, colon - 1), 0, 255, "operand kind"));
      value = NumberIn(s.substr(colon + 1), low, high, "value");
    } else {
      value = NumberIn(s, low, high, "value");
    }
    code_.push_back(kind);
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < width; ++i) code_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }

  int line_ = 0;
  // Code without the head; labels, fixups and block offsets all count from its start.
  std::vector<uint8_t> code_;
  // Each entry is offset + 1, or 0 for a block not given.
  std::array<uint32_t, kScriptBlockCount> blocks_{};
  std::map<std::string, uint32_t> labels_;
  std::vector<Fixup> fixups_;
};

// ---- Disassembly -----------------------------------------------------------------------------

std::string EscapedAscii(std::string_view bytes, bool escape_high) {
  std::string out;
  static const char* kHex = "0123456789ABCDEF";
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c == 0x7F || (escape_high && c >= 0x80)) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string StringLiteral(std::string_view bytes) {
  std::string utf8 = platform::ToUtf8(bytes, platform::TextEncoding::Big5);
  // Readable text is used when converting it back gives the same bytes. Otherwise the original
  // bytes are printed with the high ones as \xNN, so that no byte is lost.
  bool clean = platform::Utf8ToBig5(utf8) == bytes;
  return "\"" + (clean ? EscapedAscii(utf8, false) : EscapedAscii(bytes, true)) + "\"";
}

// Checks that the tokens fill the span exactly. A cut-off token makes i overshoot: an immediate
// followed by one lone variable byte ends at 7 in a span of 6 and fails.
bool ExpressionDecodes(std::span<const uint8_t> t) {
  size_t i = 0;
  while (i < t.size()) {
    if (t[i] == kTokenImmediate) i += 5;
    else if (t[i] == kTokenVariable || t[i] == kTokenOperator) i += 2;
    else return false;
  }
  return i == t.size();
}

// Needs tokens that ExpressionDecodes has accepted, because it reads past each token's first byte
// without a check of its own.
std::string ExpressionText(std::span<const uint8_t> t) {
  std::string out = "[";
  size_t i = 0;
  while (i < t.size()) {
    if (out.size() > 1) out += ' ';
    if (t[i] == kTokenImmediate) {
      out += std::to_string(ByteReader(t).I32At(i + 1));
      i += 5;
    } else if (t[i] == kTokenVariable) {
      out += "v" + std::to_string(t[i + 1]);
      i += 2;
    } else {
      static const char* kOps[] = {"+", "-", "*", "/", "%"};
      uint8_t op = t[i + 1];
      // Indexing relies on the operator codes being consecutive in the order of kOps.
      out += op >= kOperatorAdd && op <= kOperatorMod ? kOps[op - kOperatorAdd] : "op" + std::to_string(op);
      i += 2;
    }
  }
  return out + "]";
}

// One item of the first pass, an instruction or a single undecoded byte, with its offset in the
// code.
struct Decoded {
  uint32_t offset;
  uint32_t length;  // 0: a raw byte
};

}  // namespace

bool AssembleScript(std::string_view source, std::vector<uint8_t>* file, std::string* error) {
  Assembler assembler;
  return assembler.Run(source, file, error);
}

bool DisassembleScript(std::span<const uint8_t> file, std::string* source, std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (file.size() < 4 || file[0] != 0x45 || file[1] != 0 || file[2] != 0x56 || file[3] != 0)
    return fail("not a script file (no 'E','V' head)");
  const std::string bytes = std::to_string(file.size());
  if (file.size() < 8) return fail("the file is " + bytes + " bytes, cut off inside its size field");
  // This reader goes on from the size field to the block table, which the loop over the blocks
  // reads further down. Another read from it in between would shift every entry.
  ByteReader head(file, 4);
  uint32_t size = head.U32();
  if (size > file.size())
    return fail("the file is " + bytes + " bytes, shorter than its size field (" +
                std::to_string(size) + ")");
  if (size < kScriptHeadSize)
    return fail("the size field (" + std::to_string(size) + ") is smaller than the head of " +
                std::to_string(kScriptHeadSize) + " bytes");
  // The size checks above keep this range inside the file and its length from going below zero.
  std::span<const uint8_t> code = file.subspan(kScriptHeadSize, size - kScriptHeadSize);
  ByteReader operands(code);

  // Pass 1: instruction boundaries and jump targets.
  std::vector<Decoded> items;
  std::set<uint32_t> starts, targets;
  for (uint32_t pc = 0; pc < code.size();) {
    const ScriptOpcodeInfo& info = GetScriptOpcodeInfo(code[pc]);
    auto length = info.name.empty() ? std::nullopt : ScriptInstructionLength(code, pc);
    // In a "ve" instruction the opcode, the variable and the 16-bit length take four bytes, and
    // the tokens follow. Tokens that do not decode turn the instruction into raw bytes, since no
    // source text could express them.
    if (length && info.operands == "ve" && !ExpressionDecodes(code.subspan(pc + 4, *length - 4)))
      length.reset();
    if (!length) {
      // Just one byte is given up, and decoding tries again at the next.
      items.push_back({pc, 0});
      ++pc;
      continue;
    }
    items.push_back({pc, *length});
    starts.insert(pc);
    uint32_t at = pc + 1;
    for (char kind : info.operands) {
      if (kind == 'a') targets.insert(operands.U32At(at));
      at += *ScriptOperandLength(kind, code, at);
    }
    pc += *length;
  }

  std::string out = "; script file: " + std::to_string(code.size()) + " bytes of code\n";
  // The game reads no further than the size field says: bytes after that are not part of the
  // script, and the source cannot give them back. Say so rather than drop them unnoticed.
  if (file.size() > size)
    out += "; " + std::to_string(file.size() - size) +
           " bytes after the end the size field gives are left out\n";
  // Several blocks may begin at the same instruction, hence a list for each offset.
  std::map<uint32_t, std::vector<int>> block_at;
  for (int n = 0; n < kScriptBlockCount; ++n) {
    uint32_t entry = head.U32();
    if (entry == 0) continue;
    // An entry that meets an instruction start is printed later, in front of that instruction.
    // Others are written here at once with their explicit offset, as no line of the listing begins
    // there.
    if (starts.count(entry - 1))
      block_at[entry - 1].push_back(n);
    else
      out += "block " + std::to_string(n) + " @" + std::to_string(entry - 1) + "\n";
  }
  // A target inside an instruction or in raw bytes has no line to carry a label, so it is given as
  // a bare offset.
  auto label = [&](uint32_t target) {
    return starts.count(target) ? "L" + std::to_string(target) : "@" + std::to_string(target);
  };

  std::vector<uint8_t> raw;
  auto flush_raw = [&] {
    for (size_t i = 0; i < raw.size(); i += 16) {
      out += "    db ";
      for (size_t j = i; j < raw.size() && j < i + 16; ++j)
        out += (j > i ? ", " : "") + std::to_string(raw[j]);
      out += "\n";
    }
    raw.clear();
  };
  for (const Decoded& d : items) {
    if (d.length == 0) {
      raw.push_back(code[d.offset]);
      continue;
    }
    // Pending raw bytes come before this instruction in the code, so they must be printed first.
    flush_raw();
    if (auto it = block_at.find(d.offset); it != block_at.end())
      for (int n : it->second) out += "block " + std::to_string(n) + "\n";
    if (targets.count(d.offset)) out += "L" + std::to_string(d.offset) + ":\n";
    const ScriptOpcodeInfo& info = GetScriptOpcodeInfo(code[d.offset]);
    out += "    " + std::string(info.name);
    uint32_t at = d.offset + 1;
    bool first = true;
    for (char kind : info.operands) {
      out += first ? " " : ", ";
      first = false;
      uint32_t length = *ScriptOperandLength(kind, code, at);
      const uint8_t* p = code.data() + at;
      switch (kind) {
        case 'v': case 'B': out += "v" + std::to_string(p[0]); break;
        case 'n': out += std::to_string(p[0]); break;
        case 'L':
          // Quote, backslash, ';' and ',' are printed as numbers instead of quoted characters.
          if (p[0] > 0x20 && p[0] < 0x7F && p[0] != '\'' && p[0] != '\\' && p[0] != ';' && p[0] != ',')
            out += std::string("'") + static_cast<char>(p[0]) + "'";
          else
            out += std::to_string(p[0]);
          break;
        case 'c': {
          static const char* kCompare[] = {"<", "<=", ">", ">=", "==", "!="};
          out += p[0] <= 5 ? kCompare[p[0]] : std::to_string(p[0]);
          break;
        }
        case 'w': out += std::to_string(operands.I16At(at)); break;
        case 'i': out += std::to_string(operands.I32At(at)); break;
        case 'a': out += label(operands.U32At(at)); break;
        case 'S':
          out += StringLiteral(std::string_view(reinterpret_cast<const char*>(p + 1), p[0]));
          break;
        case 'e': out += ExpressionText(code.subspan(at + 2, length - 2)); break;
        default: {
          int width = kind - '0';
          uint32_t v = width == 1   ? p[1]
                       : width == 2 ? operands.U16At(at + 1)
                                    : operands.U32At(at + 1);
          // One-byte values are shown unsigned, wider ones signed: FF gives 255, FF FF gives -1.
          // Value accepts both forms and restores the same bytes.
          int64_t shown = width == 1   ? int64_t{v}
                         : width == 2 ? int64_t{static_cast<int16_t>(v)}
                                      : int64_t{static_cast<int32_t>(v)};
          // A negative number cannot follow "v", so the bytes 00 FF FF are printed as k0:-1, which
          // assembles to the same three bytes.
          if (p[0] == 0 && shown >= 0)
            out += "v" + std::to_string(shown);
          else if (p[0] == 1)
            out += std::to_string(shown);
          else
            out += "k" + std::to_string(p[0]) + ":" + std::to_string(shown);
          break;
        }
      }
      at += length;
    }
    out += "\n";
  }
  // Raw bytes at the very end have no instruction after them to trigger the flush.
  flush_raw();
  if (source) *source = std::move(out);
  return true;
}
