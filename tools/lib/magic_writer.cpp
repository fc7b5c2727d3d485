/*
 * Turns readable spell source into two binary tables and writes them to disk. Each line is split
 * into a key word and a remainder, and the key picks which field of the fixed in-memory tables
 * gets filled. Field statements act on the spell named last, so line order matters, while growth
 * rows stand apart from it. The tables are encoded, each as a count and its records, only after
 * the last line is accepted, so a failed parse leaves the caller's buffers as they were.
 */
#include "tools/lib/magic_writer.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <sstream>
#include <system_error>

#include "magic/spell_data.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tools/lib/source_numbers.h"

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view TakeWord(std::string_view* s) {
  *s = Trim(*s);
  // With no blank left, find_first_of gives npos; min turns that into the full length, so the last
  // word is taken and s ends up empty.
  const size_t end = std::min(s->find_first_of(" \t"), s->size());
  const std::string_view word = s->substr(0, end);
  *s = Trim(s->substr(end));
  return word;
}

// Writes out only when the number parses and lies within low to high, both included, so the
// narrowing casts after the calls lose nothing.
bool Number(std::string_view s, int64_t low, int64_t high, int64_t* out) {
  const std::optional<int64_t> v = ParseSourceNumber(s);
  if (!v || *v < low || *v > high) return false;
  *out = *v;
  return true;
}

// UTF-8 text into a NUL-terminated Big5 field of room N.
template <size_t N>
bool PutText(std::string_view utf8, std::array<char, N>* field) {
  const std::string big5 = platform::Utf8ToBig5(std::string(utf8));
  // One byte stays free for the NUL, so a field of 18 takes at most 17 bytes, counted after the
  // conversion to Big5.
  if (big5.size() >= N) return false;
  field->fill('\0');
  std::memcpy(field->data(), big5.data(), big5.size());
  return true;
}

void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

bool BuildMagicFiles(std::string_view source, MagicFiles* files, std::string* error) {
  std::array<MagicDataRecord, kMagicCapacity> spells{};
  std::array<MgcAttrRow, kMgcAttrCapacity> rows{};
  int32_t spell_count = 0, row_count = 0;
  MagicDataRecord* current = nullptr;
  std::istringstream lines{std::string(source)};
  std::string line_text;
  for (int line = 1; std::getline(lines, line_text); ++line) {
    std::string_view rest = Trim(line_text);
    if (rest.empty() || rest.front() == '#') continue;
    // key and rest are views into line_text and hold only until the next getline.
    const std::string_view key = TakeWord(&rest);
    auto fail = [&](const std::string& what) {
      *error = "line " + std::to_string(line) + ": " + what;
      return false;
    };
    int64_t v = 0;
    if (key == "spell") {
      if (!Number(TakeWord(&rest), 0, kMagicCapacity - 1, &v)) return fail("bad spell number");
      // Naming a spell again starts it over with cleared fields. The count follows the highest
      // number, so spells 5 and then 2 give 6.
      current = &spells[static_cast<size_t>(v)];
      *current = MagicDataRecord{};
      if (!PutText(rest, &current->name)) return fail("name longer than 17 Big5 bytes");
      spell_count = std::max(spell_count, static_cast<int32_t>(v) + 1);
    } else if (key == "attr") {
      if (!Number(TakeWord(&rest), 1, kMgcAttrCapacity, &v)) return fail("bad row number");
      // Row 3 goes to index 2 and makes the count 3, even when rows 1 and 2 have no line.
      MgcAttrRow& row = rows[static_cast<size_t>(v - 1)];
      row_count = std::max(row_count, static_cast<int32_t>(v));
      for (int16_t& value : row.value) {
        int64_t x = 0;
        if (!Number(TakeWord(&rest), -32768, 32767, &x)) return fail("bad row value");
        value = static_cast<int16_t>(x);
      }
      if (!rest.empty()) return fail("more than eight row values");
    } else if (!current) {
      // Tested after spell and attr, which need no current spell; an unknown key before the first
      // spell also ends here.
      return fail("'" + std::string(key) + "' before any spell");
    } else if (key == "text") {
      if (!PutText(rest, &current->description)) return fail("text longer than 130 Big5 bytes");
    } else if (key == "cost") {
      if (!Number(rest, -32768, 32767, &v)) return fail("bad cost");
      current->cost = static_cast<int16_t>(v);
    } else if (key == "row") {
      if (!Number(rest, 0, 255, &v)) return fail("bad row");
      current->attr_row = static_cast<uint8_t>(v);
    } else if (key == "category") {
      if (!Number(rest, 0, 0xFFFFFFFF, &v)) return fail("bad category");
      current->category = static_cast<uint32_t>(v);
    } else if (key == "target") {
      if (!Number(rest, 0, 0xFFFFFFFF, &v)) return fail("bad target type");
      current->target_type = static_cast<uint32_t>(v);
    } else {
      return fail("unknown statement '" + std::string(key) + "'");
    }
  }
  files->magic.clear();
  PutU32(&files->magic, static_cast<uint32_t>(spell_count));
  for (int32_t i = 0; i < spell_count; ++i) {
    std::array<uint8_t, kMagicRecordBytes> bytes{};
    EncodeMagicRecord(spells[static_cast<size_t>(i)], bytes);
    files->magic.insert(files->magic.end(), bytes.begin(), bytes.end());
  }
  files->mgc_attr.clear();
  PutU32(&files->mgc_attr, static_cast<uint32_t>(row_count));
  for (int32_t i = 0; i < row_count; ++i)
    for (int16_t value : rows[static_cast<size_t>(i)].value) {
      // Low byte first: -2 is 0xFFFE and goes out as FE FF.
      files->mgc_attr.push_back(static_cast<uint8_t>(value));
      files->mgc_attr.push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
    }
  return true;
}

bool WriteMagicFiles(const std::filesystem::path& dat, std::string_view source,
                     std::string* error) {
  MagicFiles files;
  if (!BuildMagicFiles(source, &files, error)) return false;
  std::error_code ec;
  std::filesystem::create_directories(dat, ec);
  // A failure on the first file skips the second; a failure on the second leaves the first already
  // written.
  if (!platform::WriteFileAtomic(dat / "Magic.dat", files.magic.data(), files.magic.size()) ||
      !platform::WriteFileAtomic(dat / "MgcAttr.dat", files.mgc_attr.data(),
                                 files.mgc_attr.size())) {
    *error = "cannot write the spell files in " + dat.string();
    return false;
  }
  return true;
}
