// The item table writer: readable item source to "DAT\item.dat" and back.
//
// Source, one statement a line, '#' starts a comment line:
//   count N            the record count (optional; else the highest item id + 1)
//   item ID NAME       starts item ID (0-511): record ID of the table; NAME is UTF-8 text,
//                      written in Big5 (at most 19 bytes)
//   KEY VALUE          a field of the current item; numbers are decimal or 0x hexadecimal:
//     kind effects price attack defence magic attack2 defence2 magic2 critical attribute
//     spell technique range pierce equip discard level commonness hp_rise sp_rise
//   description TEXT   the item menu's description (UTF-8, written in Big5, at most 163 bytes)
//   raw OFFSET HEX..   bytes of the record from OFFSET on (two hex digits each), written last
// Records without an item line are all zero.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The whole file. On failure returns false and sets error to "line N: what".
bool BuildItemFile(std::string_view source, std::vector<uint8_t>* file, std::string* error);
// The source of an item file; building it gives the same bytes again (records past the count's
// end and bytes past the last whole record are not kept). False when the file is shorter than
// its count field or its count is above 512.
bool DescribeItemFile(std::span<const uint8_t> file, std::string* source, std::string* error);
bool WriteItemFile(const std::filesystem::path& path, std::string_view source,
                   std::string* error);
