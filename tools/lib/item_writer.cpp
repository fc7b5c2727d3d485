/*
 * Translates between a line-based item source and the binary table of fixed-size records. Building
 * keeps a current record that an item line selects and the following lines fill in, and writes the
 * output only once the whole source has been accepted. Describing goes the other way: it rebuilds
 * each record from the statements it prints and adds raw lines for the bytes that still differ.
 * Both directions share one field table, so offsets, widths and signs agree. Helpers report bad
 * input by throwing, and the build turns that into a message with a line number.
 */
#include "tools/lib/item_writer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>

#include "party/items.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tools/lib/le_bytes.h"
#include "tools/lib/source_numbers.h"

namespace {

using Record = std::array<uint8_t, kItemDataBytes>;
constexpr size_t kNameBytes = 20;
constexpr size_t kDescriptionOffset = 96;

// The named fields of a record: where they lie, how wide they are, whether they are signed.
struct FieldSpec {
  std::string_view key;
  size_t offset;
  size_t size;
  bool is_signed;
};
// The order here is the order in which fields are printed. Bytes 32-45, 48-49, 66-73 and 79 belong
// to no entry and can be set only by raw lines.
constexpr std::array<FieldSpec, 21> kFields = {{
    {"hp_rise", 46, 2, false},    {"sp_rise", 50, 2, false},
    {"kind", 20, 4, true},        {"effects", 24, 4, false},   {"price", 28, 4, true},
    {"attack", 52, 2, true},      {"defence", 54, 2, true},    {"magic", 56, 2, true},
    {"attack2", 58, 2, true},     {"defence2", 60, 2, true},   {"magic2", 62, 2, true},
    {"critical", 64, 2, false},   {"attribute", 74, 1, false}, {"spell", 75, 1, false},
    {"technique", 76, 1, false},  {"range", 77, 1, false},     {"pierce", 78, 1, false},
    {"equip", 80, 4, false},      {"discard", 84, 4, true},    {"level", 88, 4, false},
    {"commonness", 92, 4, false},
}};

// Thrown by the parsing helpers and caught in BuildItemFile, so it must not be thrown on a path
// that starts elsewhere.
struct Fail {
  std::string message;
};

// Also drops the '\r' of a CRLF line. The casts matter because isspace is undefined for negative
// values, which UTF-8 bytes can be where char is signed.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The first word of s, and s after it.
std::string_view TakeWord(std::string_view* s) {
  *s = Trim(*s);
  size_t end = 0;
  while (end < s->size() && !std::isspace(static_cast<unsigned char>((*s)[end]))) ++end;
  std::string_view word = s->substr(0, end);
  *s = Trim(s->substr(end));
  return word;
}

// Both bounds are inclusive; `what` names the value in the error message.
int64_t Number(std::string_view s, int64_t low, int64_t high, std::string_view what) {
  const std::optional<int64_t> v = ParseSourceNumber(Trim(s));
  if (!v || *v < low || *v > high)
    throw Fail{"bad " + std::string(what) + " '" + std::string(s) + "'"};
  return *v;
}

// Stores the low `size` bytes, lowest first. A negative number cast to uint64_t keeps its two's
// complement form: -2 in two bytes is FE FF.
void Put(Record& r, size_t offset, size_t size, uint64_t value) {
  for (size_t i = 0; i < size; ++i) r[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

int64_t Get(const Record& r, const FieldSpec& f) {
  uint64_t v = 0;
  for (size_t i = 0; i < f.size; ++i) v |= uint64_t{r[f.offset + i]} << (8 * i);
  // Copies the sign bit into the upper bytes: FF FF in a signed two-byte field reads as 0xFFFF and
  // becomes -1, while an unsigned field keeps 65535.
  if (f.is_signed && (v >> (8 * f.size - 1)) & 1) v |= ~uint64_t{0} << (8 * f.size);
  return static_cast<int64_t>(v);
}

void SetName(Record& r, std::string_view utf8) {
  const std::string big5 = platform::Utf8ToBig5(utf8);
  // One byte of the field is kept for the terminating zero.
  if (big5.size() >= kNameBytes) throw Fail{"name longer than 19 Big5 bytes"};
  std::fill_n(r.begin(), kNameBytes, uint8_t{0});
  std::copy(big5.begin(), big5.end(), r.begin());
}

void SetDescription(Record& r, std::string_view utf8) {
  const std::string big5 = platform::Utf8ToBig5(Trim(utf8));
  if (big5.size() >= kItemDataBytes - kDescriptionOffset)
    throw Fail{"description longer than 163 Big5 bytes"};
  // Clears everything up to the record's end, so raw bytes set there by an earlier line are lost.
  // Raw lines for this area must follow the description.
  std::fill(r.begin() + kDescriptionOffset, r.end(), uint8_t{0});
  std::copy(big5.begin(), big5.end(), r.begin() + kDescriptionOffset);
}

void SetField(Record& r, std::string_view key, std::string_view value) {
  if (key == "description") {
    SetDescription(r, value);
    return;
  }
  if (key == "raw") {
    std::string_view rest = value;
    const size_t at = static_cast<size_t>(
        Number(TakeWord(&rest), 0, kItemDataBytes - 1, "raw offset"));
    size_t k = at;
    while (!rest.empty()) {
      if (k >= kItemDataBytes) throw Fail{"raw bytes past the record's end"};
      // The prefix makes the bare digits hexadecimal: "raw 32 01 ff" stores 1 at byte 32 and 255
      // at byte 33.
      r[k++] = static_cast<uint8_t>(Number("0x" + std::string(TakeWord(&rest)), 0, 255, "byte"));
    }
    return;
  }
  for (const FieldSpec& f : kFields) {
    if (f.key != key) continue;
    const int64_t bits = 8 * static_cast<int64_t>(f.size);
    // The limits follow from the width: two signed bytes take -32768 to 32767, one unsigned byte 0
    // to 255. The shifts are done in 64 bits so that four-byte fields do not overflow.
    const int64_t low = f.is_signed ? -(int64_t{1} << (bits - 1)) : 0;
    const int64_t high = f.is_signed ? (int64_t{1} << (bits - 1)) - 1 : (int64_t{1} << bits) - 1;
    Put(r, f.offset, f.size, static_cast<uint64_t>(Number(value, low, high, key)));
    return;
  }
  throw Fail{"unknown field '" + std::string(key) + "'"};
}

// The record that a description's named fields give: what raw lines must then correct.
std::string DescribeRecord(int32_t id, const Record& r) {
  // Mirrors what BuildItemFile would make of the text so far; whatever is printed must be stored
  // here too, or the raw lines below would be wrong.
  Record built{};
  std::string text;
  // Bounded, since a name may fill all 20 bytes without a zero; such a name fails the test below
  // and goes out as raw bytes.
  const size_t name_length = strnlen(reinterpret_cast<const char*>(r.data()), kNameBytes);
  const std::string name = platform::ToUtf8(
      std::string_view(reinterpret_cast<const char*>(r.data()), name_length),
      platform::TextEncoding::Big5);
  text += "item " + std::to_string(id);
  // A name that does not come back as the same bytes is left to the raw lines.
  const std::string back = platform::Utf8ToBig5(name);
  // Outer spaces would be trimmed on reading and a newline would split the statement. The sizes
  // are compared before the bytes, so std::equal stays inside the name.
  const bool plain = back.size() < kNameBytes && name.find('\n') == std::string::npos &&
                     Trim(name) == name &&
                     back.size() == name_length &&
                     std::equal(back.begin(), back.end(), r.begin(),
                                [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
  if (plain && !name.empty()) {
    text += " " + name;
    std::copy(back.begin(), back.end(), built.begin());
  }
  text += "\n";
  for (const FieldSpec& f : kFields) {
    const int64_t v = Get(r, f);
    // Records start out zeroed, so a zero needs no line.
    if (v == 0) continue;
    text += "  " + std::string(f.key) + " " + std::to_string(v) + "\n";
    Put(built, f.offset, f.size, static_cast<uint64_t>(v));
  }
  // The description, when it reads back as the same bytes (else the raw lines keep it).
  const auto* text_at = reinterpret_cast<const char*>(r.data() + kDescriptionOffset);
  const size_t text_length = strnlen(text_at, kItemDataBytes - kDescriptionOffset);
  if (text_length > 0 && text_length < kItemDataBytes - kDescriptionOffset) {
    const std::string utf8 = platform::ToUtf8(std::string_view(text_at, text_length),
                                              platform::TextEncoding::Big5);
    const std::string again = platform::Utf8ToBig5(utf8);
    if (again == std::string_view(text_at, text_length) && Trim(utf8) == utf8 &&
        utf8.find('\n') == std::string::npos) {
      text += "  description " + utf8 + "\n";
      std::copy(again.begin(), again.end(), built.begin() + kDescriptionOffset);
    }
  }
  // Each run of differing bytes becomes a raw line of at most 16 bytes. These come last, because a
  // description line would wipe what they set in its area.
  for (size_t k = 0; k < kItemDataBytes;) {
    if (built[k] == r[k]) {
      ++k;
      continue;
    }
    size_t end = k;
    while (end < kItemDataBytes && end - k < 16 && built[end] != r[end]) ++end;
    text += "  raw " + std::to_string(k);
    char hex[4];
    for (size_t i = k; i < end; ++i) {
      std::snprintf(hex, sizeof hex, " %02x", r[i]);
      text += hex;
    }
    text += "\n";
    k = end;
  }
  return text;
}

}  // namespace

bool BuildItemFile(std::string_view source, std::vector<uint8_t>* file, std::string* error) {
  std::vector<Record> records;
  std::optional<int64_t> count;
  int32_t current = -1;
  int32_t line_number = 0;
  try {
    while (!source.empty()) {
      ++line_number;
      const size_t end = source.find('\n');
      std::string_view line = source.substr(0, end);
      source = end == std::string_view::npos ? std::string_view{} : source.substr(end + 1);
      line = Trim(line);
      if (line.empty() || line.front() == '#') continue;
      const std::string_view key = TakeWord(&line);
      if (key == "count") {
        count = Number(line, 0, kItemTableSize, "count");
      } else if (key == "item") {
        current = static_cast<int32_t>(Number(TakeWord(&line), 0, kMaxItemId, "item id"));
        // Ids may come in any order; skipped ones become zero records. A repeated id starts again
        // from an empty record.
        if (records.size() <= static_cast<size_t>(current)) records.resize(current + 1);
        records[static_cast<size_t>(current)] = Record{};
        SetName(records[static_cast<size_t>(current)], line);
      } else {
        if (current < 0) throw Fail{"a field before the first item line"};
        SetField(records[static_cast<size_t>(current)], key, line);
      }
    }
    // Checked after the last line, so count may stand anywhere in the source; the error then
    // carries the last line's number. With item 10 present there are 11 records, and count 10
    // fails.
    if (count && static_cast<size_t>(*count) < records.size())
      throw Fail{"count below the highest item id + 1"};
  } catch (const Fail& fail) {
    if (error) *error = "line " + std::to_string(line_number) + ": " + fail.message;
    return false;
  }
  // A larger count pads the table with zero records.
  if (count) records.resize(static_cast<size_t>(*count));
  file->clear();
  AppendLe32(*file, static_cast<uint32_t>(records.size()));
  for (const Record& r : records) AppendBytes(*file, r);
  return true;
}

bool DescribeItemFile(std::span<const uint8_t> file, std::string* source, std::string* error) {
  if (file.size() < 4) {
    if (error) *error = "shorter than its count";
    return false;
  }
  const uint32_t declared = uint32_t{file[0]} | uint32_t{file[1]} << 8 |
                            uint32_t{file[2]} << 16 | uint32_t{file[3]} << 24;
  if (declared > static_cast<uint32_t>(kItemTableSize)) {
    if (error) *error = "more than 512 records";
    return false;
  }
  // A cut-off file gives only its complete records: if 3 are declared but two and a half are
  // there, the source says count 2.
  const size_t whole = std::min<size_t>(declared, (file.size() - 4) / kItemDataBytes);
  std::string text = "count " + std::to_string(whole) + "\n";
  for (size_t k = 0; k < whole; ++k) {
    Record r;
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(4 + k * kItemDataBytes),
                kItemDataBytes, r.begin());
    // The count line above keeps skipped records, even at the table's end, from being lost on
    // rebuilding.
    if (std::all_of(r.begin(), r.end(), [](uint8_t b) { return b == 0; })) continue;
    text += DescribeRecord(static_cast<int32_t>(k), r);
  }
  *source = std::move(text);
  return true;
}

bool WriteItemFile(const std::filesystem::path& path, std::string_view source,
                   std::string* error) {
  std::vector<uint8_t> file;
  // Building comes first, so a bad source never touches the file at `path`.
  if (!BuildItemFile(source, &file, error)) return false;
  if (!platform::WriteFileAtomic(path, file.data(), file.size())) {
    if (error) *error = "cannot write " + path.string();
    return false;
  }
  return true;
}
