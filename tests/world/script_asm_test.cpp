/*
 * Tests the script assembler and disassembler against each other, and the instruction lengths
 * against a plain walk over the operands. The round trips turn bytes into a listing and back and
 * compare the bytes, since a listing need not repeat the source text. Other tests fix exact bytes,
 * the effect of the size field, error messages and the command-line tool's exit status. Random
 * input comes from fixed seeds, so a failure repeats.
 */
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <vector>

#include "core/game_text.h"
#include "tests/world/script_fixture.h"
#include "world/script_opcodes.h"

namespace {

using script_testing::Assemble;

// Source text for one operand. Its position i picks between forms of a kind, such as a label and a
// numeric address, to cover more of the syntax.
std::string OperandText(char kind, int i) {
  switch (kind) {
    case 'v': return "v" + std::to_string(3 + i);
    case 'i': return i % 2 ? "-123456" : "0x7FFFFFFF";
    case 'a': return i % 2 ? "@3" : "target";
    case 'w': return i % 2 ? "-5" : "65535";
    case 'c': return i % 2 ? "<=" : "9";
    case 'n': return "7";
    case 'e': return "[v5 3 * 2 + -1 op12 v60 /]";
    case 'S': return "\"據點裡的人\\x01\\n\\\"q\\\"\"";
    case '1': return i % 3 == 0 ? "v4" : i % 3 == 1 ? "200" : "k7:9";
    case '2': return i % 3 == 0 ? "-300" : i % 3 == 1 ? "v40000" : "k0:-2";
    case '4': return i % 2 ? "-2000000000" : "v47";
    case 'B': return "v9";
    case 'L': return i % 2 ? "'z'" : "59";
  }
  return "?";
}

std::string EveryOpcodeSource() {
  std::string src = "block 9 @5\nblock 0\n";
  for (int op = 1; op < 256; ++op) {
    const ScriptOpcodeInfo& info = GetScriptOpcodeInfo(static_cast<uint8_t>(op));
    if (info.name.empty()) continue;
    if (op == kFirstGameCommand) src += "block 3\n";
    src += " " + std::string(info.name);
    for (size_t i = 0; i < info.operands.size(); ++i)
      src += (i ? ", " : " ") + OperandText(info.operands[i], static_cast<int>(i));
    src += "\n";
  }
  // `target` stands last, so the address operands that name it are all forward references.
  src += " db 0, 41, 42, 0xD4, 255\ntarget: OpEnd\n";
  return src;
}

TEST(ScriptAsm, RoundTripOfEveryOpcode) {
  std::string source = EveryOpcodeSource();
  std::vector<uint8_t> first = Assemble(source);
  ASSERT_GT(first.size(), kScriptHeadSize);
  std::string listing, error;
  ASSERT_TRUE(DisassembleScript(first, &listing, &error)) << error;
  for (int op = 1; op < 256; ++op) {
    const ScriptOpcodeInfo& info = GetScriptOpcodeInfo(static_cast<uint8_t>(op));
    if (info.name.empty()) continue;
    // The character after the name keeps a longer name with the same beginning from counting as a
    // hit.
    EXPECT_NE(listing.find(" " + std::string(info.name) + (info.operands.empty() ? "\n" : " ")),
                std::string::npos)
          << info.name;
  }
  std::vector<uint8_t> second = Assemble(listing);
  EXPECT_EQ(first, second) << listing;
}

TEST(ScriptAsm, RoundTripOfArbitraryCode) {
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    // The higher bits are taken because the low bits of such a generator repeat after a short
    // period.
    return static_cast<uint8_t>(seed >> 16);
  };
  for (int round = 0; round < 40; ++round) {
    std::vector<uint8_t> file = Assemble("block 0\n OpEnd\n");
    // Drops the one byte of OpEnd, leaving a bare head to append the code to.
    file.pop_back();
    size_t code = 50 + round * 37;
    for (size_t i = 0; i < code; ++i) {
      uint8_t b = next();
      file.push_back(round % 2 ? b : static_cast<uint8_t>(b % 48));  // many machine opcodes
    }
    // Puts new starts into random entries of the block table, 4 bytes each from offset 8. In
    // rounds divisible by 3 the second byte is random too, so a start can lie far past the code,
    // which has at most 50 + 39 * 37 = 1493 bytes.
    for (int n = 0; n < 8; ++n) {
      size_t at = 8 + 4 * (next() % 256);
      file[at] = next();
      file[at + 1] = round % 3 ? 0 : next();
    }
    uint32_t size = static_cast<uint32_t>(file.size());
    // The size field still holds the length of the small script; without this the appended code
    // would count as bytes after the end and be left out of the listing.
    for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<uint8_t>(size >> (8 * i));
    std::string listing, error;
    ASSERT_TRUE(DisassembleScript(file, &listing, &error)) << error;
    EXPECT_EQ(Assemble(listing), file) << "round " << round << "\n" << listing;
  }
}

// Bytes past the end that the size field gives are no part of the script: the listing says
// they are left out, and it assembles to the file without them.
TEST(ScriptAsm, BytesAfterTheSizedEndAreLeftOutAndSaidSo) {
  const std::vector<uint8_t> script = Assemble("block 0\n OpInc v1\n OpEnd\n");
  std::vector<uint8_t> file = script;
  for (uint8_t b : {0x21, 0x00, 0x07, 0x01}) file.push_back(b);
  std::string listing, error;
  ASSERT_TRUE(DisassembleScript(file, &listing, &error)) << error;
  EXPECT_NE(listing.find("; 4 bytes after the end the size field gives are left out\n"),
            std::string::npos)
      << listing;
  EXPECT_EQ(Assemble(listing), script);
  ASSERT_TRUE(DisassembleScript(script, &listing, &error));
  EXPECT_EQ(listing.find("left out"), std::string::npos) << "nothing left out of a whole file";
}

TEST(ScriptAsm, TextsBecomeBig5AndOperandsTheirBytes) {
  std::vector<uint8_t> file = Assemble(
      "block 2\n SetName 5, \"據點裡的人\", 3\n SetGameVar v1, -1\n ShowMessageFace 65535, 255\n"
      " OpJump again\nagain:\n OpEnd\n");
  const std::string name = "\xBE\xDA\xC2\x49\xB8\xCC\xAA\xBA\xA4\x48";  // 據點裡的人
  ASSERT_EQ(ToBig5("據點裡的人"), name);
  // A value operand is a tag byte, 0 for a variable and 1 for a constant, then the value; a string
  // has a length byte instead. SetName's 5 is thus 1, 5, and its text is 10 followed by 10 bytes.
  std::vector<uint8_t> expected = {0x85, 1, 5, static_cast<uint8_t>(name.size())};
  expected.insert(expected.end(), name.begin(), name.end());
  expected.insert(expected.end(), {1, 3, 0x40, 0, 1, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x83, 1, 0xFF,
                                   0xFF, 1, 0xFF, 0x0B});
  // There are 31 bytes up to and including the OpJump opcode, and the address takes 4 more, so the
  // jump goes to offset 35, where the OpEnd byte lands.
  const uint32_t again = static_cast<uint32_t>(expected.size() + 4);
  expected.insert(expected.end(), {static_cast<uint8_t>(again), 0, 0, 0, 1});
  ASSERT_EQ(file.size(), kScriptHeadSize + expected.size());
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + kScriptHeadSize, file.end()), expected);
  // The table holds 1 for offset 0, unlike the jump operand, which is the plain offset.
  EXPECT_EQ(file[8 + 4 * 2], 1);  // block 2 at offset 0
  EXPECT_EQ(file[4] | (file[5] << 8), static_cast<int>(file.size()));
}

TEST(ScriptAsm, ErrorsNameTheLine) {
  struct Case {
    const char* source;
    const char* error;
  };
  // The unclosed quote in the SetName case swallows the comma and the 2, which is why 2 operands
  // are counted. The blank line in the second case still counts as a line.
  const Case cases[] = {
      {"block 0\n OpFly v1\n", "line 2: unknown instruction 'OpFly'"},
      {"block 0\n\n OpMovImm v1\n", "line 3: OpMovImm takes 2 operands, not 1"},
      {"block 256\n", "line 1: bad block number '256'"},
      {"block 1\nblock 1\n", "line 2: block 1 given twice"},
      {"x:\nx:\n", "line 2: label 'x' defined twice"},
      {" OpJump nowhere\n OpEnd\n", "line 1: undefined label 'nowhere'"},
      {" SetGameVar 256, 1\n", "line 1: bad value '256'"},
      {" OpMovVar v48000, v1\n", "line 1: bad variable '48000'"},
      {" SetName 1, \"abc, 2\n", "line 1: SetName takes 3 operands, not 2"},
      {" AppendText \"\\q\"\n", "line 1: unknown escape \\q"},
      {" AppendText \"😀\"\n", "line 1: text cannot be written in Big5: \"😀\""},
      {" OpEval v1, 3 4 +\n", "line 1: expected an expression in brackets"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_FALSE(AssembleScript(c.source, &file, &error)) << c.source;
    EXPECT_EQ(error, c.error) << c.source;
  }
  std::string listing, error;
  EXPECT_FALSE(DisassembleScript(std::vector<uint8_t>(2000, 0), &listing, &error));
}

TEST(ScriptAsm, CommandAssemblesAndDisassembles) {
  auto dir = testing_support::MakeTempDir("asm");
  {
    // The unnamed stream is destroyed at the end of the statement, so the file is written and
    // closed before the tool reads it.
    std::ofstream(dir / "a.src") << "block 0\n SetGameVar 1, 2 ; comment\n OpEnd\n";
    std::ofstream(dir / "bad.src") << "block 0\n OpEnd 3\n";
  }
  const std::string tool = testing_support::ToolPath("vostrim-asm").string();
  const std::string d = dir.string();
  EXPECT_EQ(std::system((tool + " " + d + "/a.src -o " + d + "/a.scr").c_str()), 0);
  EXPECT_EQ(std::system((tool + " -d " + d + "/a.scr > " + d + "/a.lst").c_str()), 0);
  std::ifstream listing(dir / "a.lst");
  std::string text((std::istreambuf_iterator<char>(listing)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("SetGameVar 1, 2"), std::string::npos) << text;
  EXPECT_NE(std::system((tool + " " + d + "/bad.src -o " + d + "/b.scr 2> " + d + "/err").c_str()), 0);
  std::ifstream err(dir / "err");
  std::string message((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  EXPECT_NE(message.find("line 2: OpEnd takes 0 operands, not 1"), std::string::npos) << message;
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// The machine takes instruction lengths from shapes made once; they must be what walking the
// operand kinds one by one gives, for every opcode, for code that cuts an instruction off at
// every point and for string and expression lengths that do and do not fit.
TEST(ScriptOpcodes, TheLengthShapesAgreeWithTheOperandWalk) {
  std::mt19937 rng(5);
  int fitted = 0, cut = 0;
  for (int op = 0; op < 256; ++op) {
    for (int round = 0; round < 200; ++round) {
      std::vector<uint8_t> code(1 + rng() % 40);
      // Bytes below 24 in even rounds keep string and expression lengths short enough to fit
      // often; the full range in odd rounds makes them overrun.
      for (uint8_t& b : code) b = static_cast<uint8_t>(rng() % (round % 2 ? 256 : 24));
      code[0] = static_cast<uint8_t>(op);
      // Counting starts at 1 for the opcode byte. `walked` is emptied when an operand does not fit
      // in the code that is left, and ScriptInstructionLength must then give no length either.
      std::optional<uint32_t> walked = 1;
      uint32_t at = 1;
      for (char kind : GetScriptOpcodeInfo(static_cast<uint8_t>(op)).operands) {
        auto length = ScriptOperandLength(kind, code, at);
        if (!length) {
          walked.reset();
          break;
        }
        at += *length;
      }
      if (walked) walked = at;
      const auto got = ScriptInstructionLength(code, 0);
      ASSERT_EQ(got, walked) << "opcode " << op << " round " << round;
      (got ? fitted : cut) += 1;
    }
  }
  // Out of 256 * 200 = 51200 rounds both outcomes must turn up in number, or the comparison would
  // prove little.
  EXPECT_GT(fitted, 1000);
  EXPECT_GT(cut, 1000);
}

}  // namespace
