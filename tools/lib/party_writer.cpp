/*
 * Translates between a readable source and the bytes of six data files, driven by field tables.
 * Both directions read the same tables, so a change there changes building and printing together.
 * Building cuts each line into tokens, gathers records and counts in a Build, and lays out the
 * bytes after the last line, because a file's size depends on its highest record. Printing checks
 * a file's size against its count and each record for stray bytes, then writes the same syntax
 * back. The building helpers throw Fail, which BuildPartyFiles turns into false and a message.
 */
#include "tools/lib/party_writer.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>

#include "platform/text.h"
#include "tools/lib/source_numbers.h"

namespace {

// One field of a record file: a number (width 1, 2 or 4 bytes, `count` of them `stride` bytes
// apart) or a text (width 0) of `size` bytes holding at most `limit` bytes of Big5.
struct FieldSpec {
  const char* name;
  uint16_t offset;
  uint8_t width;
  bool is_signed = false;
  uint8_t count = 1;
  // Distance in bytes from one value to the next. It may exceed the width; the bytes in between
  // then belong to no field.
  uint8_t stride = 0;
  uint16_t size = 0;
  // In the tables below this is smaller than size, so a text within it leaves at least one zero
  // byte as its end.
  uint16_t limit = 0;
};

// A stride of 0 means the values lie side by side: seven 2-byte values at offset 64 stand at 64,
// 66 and so on up to 76.
constexpr FieldSpec Num(const char* name, uint16_t offset, uint8_t width, bool is_signed,
                        uint8_t count = 1, uint8_t stride = 0) {
  return FieldSpec{name, offset, width, is_signed, count, stride ? stride : width, 0, 0};
}
// Width 0 is the mark by which SetField, OnlyNamedBytes and PrintRecord tell a text from a number.
constexpr FieldSpec Text(const char* name, uint16_t offset, uint16_t size, uint16_t limit) {
  return FieldSpec{name, offset, 0, false, 1, 0, size, limit};
}

// Offsets count from the start of the 164-byte record. Bytes that no entry covers, such as 21 to
// 23, must be zero or the record is refused when printing. class_levels takes one byte in four:
// 129, 133, 137, 141, 145 and 149.
const FieldSpec kCharFields[] = {
    Text("name", 0, 18, 16),
    Num("start_class", 18, 2, true),
    Num("special_weapon", 20, 1, false),
    Num("level", 24, 1, false),
    Num("stats_reserved", 25, 1, false, 3),
    Num("exp", 28, 4, false),
    Num("gold", 32, 4, false),
    Num("hp", 36, 2, false),
    Num("max_hp", 38, 2, false),
    Num("mp", 40, 2, false),
    Num("max_mp", 42, 2, false),
    Num("str_bonus", 44, 2, true),
    Num("dur_bonus", 46, 2, true),
    Num("mgc_bonus", 48, 2, true),
    Num("str", 50, 2, true),
    Num("dur", 52, 2, true),
    Num("mgc", 54, 2, true),
    Num("spirit", 58, 1, false),
    Num("elements", 64, 2, true, 7),
    Num("growth_hp", 94, 2, false),
    Num("growth_mp", 98, 2, false),
    Num("growth_str", 106, 2, true),
    Num("growth_dur", 108, 2, true),
    Num("growth_mgc", 110, 2, true),
    Num("equipment", 120, 2, true, 4),
    Num("class_levels", 129, 1, false, 6, 4),
    Num("look_kinds", 152, 2, true, 5),
};

const FieldSpec kClassFields[] = {
    Text("name", 0, 18, 17),
    Num("hp_growth", 18, 2, true),
    Num("mp_growth", 20, 2, true),
    Num("str_growth", 22, 2, true),
    Num("dur_growth", 24, 2, true),
    Num("mgc_growth", 26, 2, true),
    Num("hp_percent", 28, 2, true),
    Num("mp_percent", 30, 2, true),
    Num("str_percent", 32, 2, true),
    Num("dur_percent", 34, 2, true),
    Num("mgc_percent", 36, 2, true),
};

// Covers bytes 0 to 5 of the 12-byte record; OnlyNamedBytes demands zeros in the other six.
const FieldSpec kChangeFields[] = {
    Num("classes", 0, 1, false, 6),
};

const FieldSpec kTechFields[] = {
    Text("name", 0, 17, 16),
    Num("mp", 17, 1, false),
    Num("param", 18, 1, false),
    Num("type", 19, 1, false),
    Num("sub_type", 20, 1, false),
    Num("radius", 22, 2, true),
    Num("view_shift", 24, 2, true),
    Num("weapon_kinds", 26, 2, false),
    Num("attribute", 28, 1, false),
    Num("ability", 32, 1, false),
    Num("actor_anime", 34, 2, false),
    Num("shared_anime", 36, 2, false),
    Text("description", 38, 164, 163),
};

struct FileSpec {
  const char* keyword;   // in the source
  const char* name;      // in "DAT\"
  size_t record_bytes;   // 3 for a learn row
  std::span<const FieldSpec> fields;
};

// The order must follow PartyFile, whose values index this table, Build and PartyFiles alike. The
// learn files have no field table because their rows are three plain bytes.
const FileSpec kFiles[kPartyFileCount] = {
    {"char", "Char.dat", 164, kCharFields},
    {"class", "Class.dat", 38, kClassFields},
    {"change", "ClssChng.dat", 12, kChangeFields},
    {"tech", "Tech.dat", 202, kTechFields},
    {"magic", "MgcLarn.dat", 3, {}},
    {"skill", "TechLarn.dat", 3, {}},
};
constexpr size_t kLearnMembers = 8;
// Highest count a record file may give; record numbers end one lower, at 4095. The largest file,
// tech, thus stays within 4 + 4096 * 202 = 827396 bytes.
constexpr int64_t kMostRecords = 4096;

// Relies on the learn files standing last in PartyFile; a record file added behind them would be
// treated as rows.
bool IsLearnFile(size_t f) { return f >= static_cast<size_t>(PartyFile::kMagicLearn); }

struct Fail {
  std::string message;
};

// ---- Source lines as tokens ----

struct Token {
  std::string text;
  // Keeps a quoted "12" from passing as a number and lets BuildPartyFiles refuse a line that
  // begins with a text.
  bool quoted = false;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// A quoted text from the opening quote at `at`; advances past the closing quote. The text's
// UTF-8 runs become Big5, \xNN a raw byte.
std::string QuotedText(std::string_view line, size_t& at) {
  std::string out, run;
  // Converts the UTF-8 gathered so far. It has to run before a raw byte is added and at the
  // closing quote, or bytes would land out of order or be lost.
  auto flush = [&] {
    if (run.empty()) return;
    const std::string big5 = platform::Utf8ToBig5(run);
    // A character that does not survive the way to Big5 and back is refused instead of being
    // stored changed.
    if (platform::ToUtf8(big5, platform::TextEncoding::Big5) != run)
      throw Fail{"text cannot be written in Big5: \"" + run + "\""};
    out += big5;
    run.clear();
  };
  for (++at; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '"') {
      ++at;
      flush();
      return out;
    }
    if (c != '\\') {
      run += c;
      continue;
    }
    // A backslash at the very end of the line leaves the loop and is reported as a missing closing
    // quote.
    if (++at >= line.size()) break;
    const char e = line[at];
    if (e == '"' || e == '\\') {
      run += e;
    } else if (e == 'x' && at + 2 < line.size() && HexDigit(line[at + 1]) >= 0 &&
               HexDigit(line[at + 2]) >= 0) {
      flush();
      // Two hex digits make one byte that skips the conversion: \xA4 adds 10 * 16 + 4 = 164.
      out += static_cast<char>(HexDigit(line[at + 1]) * 16 + HexDigit(line[at + 2]));
      at += 2;
    } else {
      throw Fail{std::string("unknown escape \\") + e};
    }
  }
  throw Fail{"a text without its closing quote"};
}

std::vector<Token> Tokens(std::string_view line) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // A semicolon inside a quoted text does not get here, since QuotedText has already consumed
    // it.
    if (c == ';') break;
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '"') {
      out.push_back(Token{QuotedText(line, i), true});
    } else {
      // A bare word also ends at a quote or semicolon, so name"Ann" gives a word and a text
      // without a space between them.
      const size_t start = i;
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) &&
             line[i] != ';' && line[i] != '"')
        ++i;
      out.push_back(Token{std::string(line.substr(start, i - start)), false});
    }
  }
  return out;
}

int64_t Number(const Token& t, int64_t low, int64_t high, const char* what) {
  const std::optional<int64_t> value = t.quoted ? std::nullopt : ParseSourceNumber(t.text);
  if (!value || *value < low || *value > high)
    throw Fail{std::string("bad ") + what + " '" + t.text + "'"};
  return *value;
}

// The range follows from the width: two signed bytes hold -32768 to 32767, one unsigned byte 0 to
// 255. Shifting a 64-bit one keeps the 4-byte case from overflowing.
int64_t LowestOf(const FieldSpec& f) { return f.is_signed ? -(int64_t{1} << (8 * f.width - 1)) : 0; }
int64_t HighestOf(const FieldSpec& f) {
  return f.is_signed ? (int64_t{1} << (8 * f.width - 1)) - 1 : (int64_t{1} << (8 * f.width)) - 1;
}

void PutLe(std::vector<uint8_t>& rec, size_t at, uint8_t width, int64_t v) {
  // The unsigned cast yields the two's complement bytes of a negative value: -5 in width 2 is
  // stored as FB FF.
  for (uint8_t i = 0; i < width; ++i) rec[at + i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
}

int64_t GetLe(std::span<const uint8_t> rec, size_t at, const FieldSpec& f) {
  uint64_t v = 0;
  for (uint8_t i = 0; i < f.width; ++i) v |= static_cast<uint64_t>(rec[at + i]) << (8 * i);
  // With the sign bit set, the value lies one full range too high: FB FF reads as 65531, and
  // taking off 65536 gives -5.
  if (f.is_signed && (v >> (8 * f.width - 1)) & 1) return static_cast<int64_t>(v) - (int64_t{1} << (8 * f.width));
  return static_cast<int64_t>(v);
}

// ---- Building ----

struct Build {
  // Keyed by record number, or by member * 256 + row in the learn files. The map's order puts the
  // highest record last, where FileBytes reads it.
  std::array<std::map<int64_t, std::vector<uint8_t>>, kPartyFileCount> records;
  std::array<std::optional<int64_t>, kPartyFileCount> counts;
};

std::optional<size_t> FileByKeyword(std::string_view word) {
  for (size_t f = 0; f < kPartyFileCount; ++f)
    if (word == kFiles[f].keyword) return f;
  return std::nullopt;
}

// Expects a token list with at least the field's name and a record already at its full size, as
// offsets are not checked against it.
void SetField(const FileSpec& file, std::vector<uint8_t>& rec, const std::vector<Token>& t) {
  const auto spec = std::find_if(file.fields.begin(), file.fields.end(),
                                 [&](const FieldSpec& f) { return t[0].text == f.name; });
  if (spec == file.fields.end()) throw Fail{"no field '" + t[0].text + "' in a " + file.keyword};
  if (spec->width == 0) {
    if (t.size() != 2 || !t[1].quoted) throw Fail{std::string(spec->name) + " takes one text"};
    if (t[1].text.size() > spec->limit)
      throw Fail{std::string(spec->name) + " is longer than " + std::to_string(spec->limit) +
                 " bytes"};
    // Clearing the whole field first removes the tail of a longer text when the same field is
    // given twice.
    std::fill_n(rec.begin() + spec->offset, spec->size, 0);
    std::copy(t[1].text.begin(), t[1].text.end(), rec.begin() + spec->offset);
    return;
  }
  // An array must be given whole: elements needs exactly seven numbers.
  if (t.size() - 1 != spec->count)
    throw Fail{std::string(spec->name) + " takes " + std::to_string(spec->count) + " numbers"};
  for (size_t k = 0; k < spec->count; ++k)
    PutLe(rec, spec->offset + k * spec->stride, spec->width,
          Number(t[k + 1], LowestOf(*spec), HighestOf(*spec), spec->name));
}

void AddLearnRow(Build& b, size_t f, const std::vector<Token>& t) {
  if (t.size() != 6) throw Fail{std::string(kFiles[f].keyword) + " takes MEMBER ROW FLAGS CLASS LEVEL"};
  const int64_t member = Number(t[1], 0, kLearnMembers - 1, "member");
  const int64_t row = Number(t[2], 0, 255, "row");
  std::vector<uint8_t> bytes(3);
  for (size_t k = 0; k < 3; ++k) bytes[k] = static_cast<uint8_t>(Number(t[3 + k], 0, 255, "byte"));
  // The key holds both parts: member 2, row 5 gives 517, which FileBytes splits again by / and %
  // 256. A repeated row replaces the earlier one.
  b.records[f][member * 256 + row] = bytes;
}

std::vector<uint8_t> FileBytes(const Build& b, size_t f) {
  const auto& recs = b.records[f];
  std::vector<uint8_t> out(4, 0);
  if (IsLearnFile(f)) {
    int64_t rows = 0;
    // All members get blocks of the same length, so the highest row used by any of them decides
    // it.
    for (const auto& [key, bytes] : recs) rows = std::max(rows, key % 256 + 1);
    if (b.counts[f]) {
      if (*b.counts[f] < rows) throw Fail{std::string("count of ") + kFiles[f].keyword + " is below a row written"};
      rows = *b.counts[f];
    }
    PutLe(out, 0, 4, rows);
    out.resize(4 + kLearnMembers * static_cast<size_t>(rows) * 3, 0);
    for (const auto& [key, bytes] : recs) {
      // With 10 rows a member, member 2 and row 5 land at 4 + (2 * 10 + 5) * 3 = 79.
      const size_t at = 4 + (static_cast<size_t>(key / 256) * static_cast<size_t>(rows) + key % 256) * 3;
      std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return out;
  }
  // Record numbers may leave gaps, which the resize below fills with zeros: records 0 and 7 alone
  // give a count of 8.
  int64_t count = recs.empty() ? 0 : recs.rbegin()->first + 1;
  if (b.counts[f]) {
    if (*b.counts[f] < count) throw Fail{std::string("count of ") + kFiles[f].keyword + " is below a record written"};
    count = *b.counts[f];
  }
  PutLe(out, 0, 4, count);
  out.resize(4 + static_cast<size_t>(count) * kFiles[f].record_bytes, 0);
  for (const auto& [index, bytes] : recs)
    std::copy(bytes.begin(), bytes.end(),
              out.begin() + static_cast<std::ptrdiff_t>(4 + static_cast<size_t>(index) * kFiles[f].record_bytes));
  return out;
}

// ---- Printing ----

std::string TextLiteral(std::span<const uint8_t> field) {
  const auto end = std::find(field.begin(), field.end(), uint8_t{0});
  const std::string bytes(field.begin(), end);
  const std::string utf8 = platform::ToUtf8(bytes, platform::TextEncoding::Big5);
  // True when the bytes survive the way to UTF-8 and back. If not, the raw bytes are printed and
  // those from 0x80 up become \xNN escapes, so that nothing is altered by the conversion.
  const bool clean = platform::Utf8ToBig5(utf8) == bytes;
  std::string out = "\"";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : clean ? utf8 : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || (!clean && c >= 0x80)) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Whether the bytes outside the named fields are all zero and every text fits its field, so that
// the source says everything and builds again.
bool OnlyNamedBytes(const FileSpec& file, std::span<const uint8_t> rec) {
  std::vector<bool> named(rec.size(), false);
  for (const FieldSpec& f : file.fields) {
    if (f.width == 0) {
      // Bytes after the text's end must be zero too, or they would be lost.
      const auto text = rec.subspan(f.offset, f.size);
      const auto end = std::find(text.begin(), text.end(), uint8_t{0});
      // SetField would refuse such a text, so the printed source could not be built again.
      if (end - text.begin() > f.limit) return false;
      if (std::any_of(end, text.end(), [](uint8_t b) { return b != 0; })) return false;
      std::fill_n(named.begin() + f.offset, f.size, true);
      continue;
    }
    // Marks just the bytes of the values; those skipped by a wider stride stay unnamed and must be
    // zero.
    for (size_t k = 0; k < f.count; ++k) std::fill_n(named.begin() + f.offset + k * f.stride, f.width, true);
  }
  for (size_t i = 0; i < rec.size(); ++i)
    if (!named[i] && rec[i] != 0) return false;
  return true;
}

void PrintRecord(const FileSpec& file, size_t index, std::span<const uint8_t> rec,
                 std::string& out) {
  // A skipped record is not lost: the count line still includes it, and building fills it with
  // zeros.
  if (std::all_of(rec.begin(), rec.end(), [](uint8_t b) { return b == 0; })) return;
  out += "\n" + std::string(file.keyword) + " " + std::to_string(index) + "\n";
  for (const FieldSpec& f : file.fields) {
    if (f.width == 0) {
      if (rec[f.offset] != 0) out += "  " + std::string(f.name) + " " + TextLiteral(rec.subspan(f.offset, f.size)) + "\n";
      continue;
    }
    std::string values;
    bool any = false;
    for (size_t k = 0; k < f.count; ++k) {
      const int64_t v = GetLe(rec, f.offset + k * f.stride, f);
      // One non-zero value is enough to print the whole array, because SetField wants every value
      // present.
      any = any || v != 0;
      values += " " + std::to_string(v);
    }
    if (any) out += "  " + std::string(f.name) + values + "\n";
  }
}

}  // namespace

const char* PartyFileName(PartyFile file) { return kFiles[static_cast<size_t>(file)].name; }

std::vector<std::string> PartyFieldNames(PartyFile file) {
  std::vector<std::string> names;
  for (const FieldSpec& f : kFiles[static_cast<size_t>(file)].fields) names.emplace_back(f.name);
  return names;
}

bool BuildPartyFiles(std::string_view source, PartyFiles* files, std::string* error) {
  Build b;
  const FileSpec* file = nullptr;  // the record file whose record the field lines fill
  // Points into a map within b. std::map leaves its elements in place when others are added, so
  // later insertions do not invalidate it.
  std::vector<uint8_t>* record = nullptr;
  size_t line_no = 0;
  try {
    size_t start = 0;
    // The <= gives the text behind the last newline its turn as a line, even when empty; start
    // then passes the size and the loop ends.
    while (start <= source.size()) {
      size_t end = source.find('\n', start);
      if (end == std::string_view::npos) end = source.size();
      ++line_no;
      const std::vector<Token> t = Tokens(source.substr(start, end - start));
      start = end + 1;
      if (t.empty()) continue;
      if (t[0].quoted) throw Fail{"a line starts with a text"};
      const std::string& word = t[0].text;
      if (word == "count") {
        if (t.size() != 3) throw Fail{"count takes FILE N"};
        const auto f = FileByKeyword(t[1].text);
        if (!f) throw Fail{"no file '" + t[1].text + "'"};
        b.counts[*f] = Number(t[2], 0, IsLearnFile(*f) ? 255 : kMostRecords, "count");
        continue;
      }
      if (const auto f = FileByKeyword(word)) {
        if (IsLearnFile(*f)) {
          AddLearnRow(b, *f, t);
          // A learn row closes the open record, so a field line after it is refused until another
          // record begins.
          file = nullptr;
          record = nullptr;
          continue;
        }
        if (t.size() != 2) throw Fail{word + " takes one record number"};
        const int64_t index = Number(t[1], 0, kMostRecords - 1, "record number");
        // Has to come before the [] below, which creates the entry and would make every record
        // look written twice.
        if (b.records[*f].count(index)) throw Fail{word + " " + t[1].text + " is written twice"};
        file = &kFiles[*f];
        record = &b.records[*f][index];
        record->assign(kFiles[*f].record_bytes, 0);
        continue;
      }
      if (!file || !record) throw Fail{"a field line '" + word + "' outside a record"};
      SetField(*file, *record, t);
    }
  } catch (const Fail& fail) {
    if (error) *error = "line " + std::to_string(line_no) + ": " + fail.message;
    return false;
  }
  // Counts are compared with the records only here, after the last line, so these messages carry
  // no line number.
  try {
    for (size_t f = 0; f < kPartyFileCount; ++f) files->bytes[f] = FileBytes(b, f);
  } catch (const Fail& fail) {
    if (error) *error = fail.message;
    return false;
  }
  return true;
}

bool DisassemblePartyFiles(const PartyFiles& files, std::string* source, std::string* error) {
  // Gathered locally and handed over after all six files have passed, so a failure leaves the
  // caller's source as it was.
  std::string out = "; the six character data files\n";
  for (size_t f = 0; f < kPartyFileCount; ++f) {
    const std::vector<uint8_t>& bytes = files.bytes[f];
    const FileSpec& spec = kFiles[f];
    auto fail = [&](const std::string& what) {
      if (error) *error = std::string(spec.name) + ": " + what;
      return false;
    };
    if (bytes.size() < 4) return fail("shorter than its count");
    const uint32_t count = static_cast<uint32_t>(GetLe(bytes, 0, Num("", 0, 4, false)));
    const size_t rows = IsLearnFile(f) ? size_t{count} * kLearnMembers : size_t{count};
    // The exact size match keeps each subspan below inside the file's bytes.
    if (count > (IsLearnFile(f) ? 255u : static_cast<uint32_t>(kMostRecords)) ||
        bytes.size() != 4 + rows * spec.record_bytes)
      return fail("its size does not match its count");
    out += "\ncount " + std::string(spec.keyword) + " " + std::to_string(count) + "\n";
    for (size_t i = 0; i < rows; ++i) {
      const auto rec = std::span<const uint8_t>(bytes).subspan(4 + i * spec.record_bytes, spec.record_bytes);
      if (IsLearnFile(f)) {
        // The divisions by count are sound here, because a count of 0 gives no rows and the loop
        // is not entered.
        if (rec[0] || rec[1] || rec[2])
          out += std::string(spec.keyword) + " " + std::to_string(i / count) + " " +
                 std::to_string(i % count) + " " + std::to_string(rec[0]) + " " +
                 std::to_string(rec[1]) + " " + std::to_string(rec[2]) + "\n";
        continue;
      }
      if (!OnlyNamedBytes(spec, rec)) return fail("record " + std::to_string(i) + " holds bytes no field names or a text too long");
      PrintRecord(spec, i, rec, out);
    }
  }
  *source = out;
  return true;
}

bool WritePartyFiles(const PartyFiles& files, const std::filesystem::path& dir) {
  std::error_code ec;
  // With the error code overload a failure does not throw; it shows when the first file cannot be
  // opened.
  std::filesystem::create_directories(dir, ec);
  for (size_t f = 0; f < kPartyFileCount; ++f) {
    std::ofstream out(dir / kFiles[f].name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(files.bytes[f].data()),
              static_cast<std::streamsize>(files.bytes[f].size()));
    if (!out) return false;
  }
  return true;
}
