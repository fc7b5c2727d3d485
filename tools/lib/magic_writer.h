// The spell table writer: readable spell source to "DAT\Magic.dat" and "DAT\MgcAttr.dat".
//
// Source, one statement a line, '#' starts a comment line:
//   spell N NAME       starts spell N (0-63); NAME is UTF-8 text written in Big5 (at most 17
//                      bytes); the spell count is the highest spell number + 1
//   cost N | row N | category N | target N     fields of the current spell
//   text TEXT          the description, UTF-8 written in Big5 (at most 130 bytes)
//   attr R V0 .. V7    growth row R (counted from 1, 1-8) with its eight values
// Spells and rows without a line are all zero.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct MagicFiles {
  std::vector<uint8_t> magic;     // DAT\Magic.dat
  std::vector<uint8_t> mgc_attr;  // DAT\MgcAttr.dat
};

// On failure returns false and sets error to "line N: what".
bool BuildMagicFiles(std::string_view source, MagicFiles* files, std::string* error);
// Writes both files into the folder dat (made when missing).
bool WriteMagicFiles(const std::filesystem::path& dat, std::string_view source,
                     std::string* error);
