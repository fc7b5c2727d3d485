// The writer and reader of the six character data files ("DAT\Char.dat", "Class.dat",
// "ClssChng.dat", "Tech.dat", "MgcLarn.dat", "TechLarn.dat") from a readable source, and back.
//
// Source, one statement a line, ';' starts a comment:
//   char N | class N | change N | tech N     starts record N of that file; the field lines that
//                                            follow fill it (fields left out are 0)
//   NAME VALUE...                            a field: numbers (decimal, -7, 0x1F) or, for
//                                            texts, "UTF-8 text" written in Big5 (escapes \"
//                                            \\ \xNN)
//   magic M ROW FLAGS CLASS LEVEL            a spell learn row of member M
//   skill M ROW FLAGS CLASS LEVEL            a technique learn row of member M
//   count FILE N                             the record (row) count FILE's head gives; without
//                                            it, one past the highest record written
// FILE is one of char, class, change, tech, magic, skill. The field names of each record are
// listed by PartyFieldNames; DisassemblePartyFiles prints every non-zero field.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class PartyFile : uint8_t { kChar, kClass, kChange, kTech, kMagicLearn, kTechLearn };
constexpr size_t kPartyFileCount = 6;

// The file's name inside "DAT\": "Char.dat", ...
const char* PartyFileName(PartyFile file);

struct PartyFiles {
  std::array<std::vector<uint8_t>, kPartyFileCount> bytes;
  std::vector<uint8_t>& operator[](PartyFile f) { return bytes[static_cast<size_t>(f)]; }
  const std::vector<uint8_t>& operator[](PartyFile f) const {
    return bytes[static_cast<size_t>(f)];
  }
};

// Builds all six files. On failure returns false and sets error to "line N: what".
bool BuildPartyFiles(std::string_view source, PartyFiles* files, std::string* error);

// The source of six files; building it gives the same bytes again. False when a file is too
// short for its count.
bool DisassemblePartyFiles(const PartyFiles& files, std::string* source, std::string* error);

// The field names of a record file (char, class, change, tech), for documentation and tests.
std::vector<std::string> PartyFieldNames(PartyFile file);

// Writes the six files into a folder (created when missing); false when one cannot be written.
bool WritePartyFiles(const PartyFiles& files, const std::filesystem::path& dir);
