// The script assembler and disassembler: readable script source to a script file and back.
//
// Source, one statement a line, ';' starts a comment:
//   block N            block N (0-255) starts at the next instruction
//   block N @OFFSET    block N's table entry points at code offset OFFSET, wherever that is
//   NAME:              a label (may stand before an instruction on the same line)
//   OPCODE a, b, ...   an instruction by its name (OpMovImm, SetGameVar, ...)
//   db 1, 0x2A, ...    raw bytes
// Operands by kind:
//   variable / result      v5                      comparison   <  <=  >  >=  ==  !=  (or 0-255)
//   32-bit, 16-bit value   -7, 0x10                block        3
//   code offset            a label, or @OFFSET     letter       'a' (or a number)
//   value V1/V2/V4         12 (kind 1), v5 (kind 0: local variable 5), k7:12 (kind byte 7)
//   string                 "UTF-8 text" written in Big5; escapes \n \t \" \\ \xNN (a raw byte)
//   expression (OpEval)    [v5 3 * 2 +]  postfix: vN, numbers, + - * / %, opN (operator code N)
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Assembles source into a whole script file. On failure returns false and sets error to
// "line N: what".
bool AssembleScript(std::string_view source, std::vector<uint8_t>* file, std::string* error);

// The source of a script file; assembling it gives the same bytes again, up to the end the
// size field gives (bytes after it, which the game never reads, are left out and the source
// says how many). False when the file is no script file (no 'E','V' head, a size field outside
// the file).
bool DisassembleScript(std::span<const uint8_t> file, std::string* source, std::string* error);
