/*
 * Keeps 32-bit numbers in a small INI text that is loaded afresh on each call, so nothing is
 * cached between calls. A read scans the loaded text line by line for the section and the name. A
 * write edits the same text in memory, once per value, and then replaces the file in one step; a
 * store that exists but cannot be read stops it before the file is touched. The two functions that
 * work on text do the searching and editing and touch no file.
 */
#include "platform/settings_store.h"

#include <charconv>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

// A settings file is a few hundred bytes; anything this large is not one of ours.
constexpr uintmax_t kMaxStoreBytes = 1 << 20;

// Folds ASCII letters only, whatever the locale; bytes of multi-byte characters pass unchanged and
// so must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// A final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b". A '\r' stays in its line,
// so SetSettingInText can write it back.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The text of the store ("" when there is none), or nothing when a store exists but cannot be
// read whole.
std::optional<std::string> ReadStoreText(bool* exists) {
  fs::path path = SettingsFilePath();
  std::error_code ec;
  *exists = fs::exists(path, ec);
  // A failed look-up is not the same as an absent file: taken as absent, it would let
  // WriteSettings start from empty text and replace the store.
  if (ec) return std::nullopt;
  if (!*exists) return std::string();
  uintmax_t size = fs::file_size(path, ec);
  if (ec || size > kMaxStoreBytes) return std::nullopt;
  auto bytes = ReadFileBytes(path, kMaxStoreBytes);
  // A short read must not pass as the whole store, or the next write would drop the rest of it.
  if (!bytes || bytes->size() != size) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// "[KEY]" gives KEY; anything else nothing.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  // Blanks inside the brackets count as part of the key: "[ A ]" gives " A ", which does not match
  // "A".
  return line.substr(1, line.size() - 2);
}

// "NAME=VALUE" splits into its trimmed halves; false for other lines.
bool SplitValueLine(std::string_view line, std::string_view* name, std::string_view* value) {
  // The first '=' splits the line, so "A=B=C" gives "A" and "B=C"; "=5" has no name and is
  // refused.
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  *name = Trim(line.substr(0, eq));
  *value = Trim(line.substr(eq + 1));
  return !name->empty();
}

bool ParseNumber(std::string_view text, uint32_t* out) {
  if (text.empty()) return false;
  bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  // Asking for a digit here refuses "-", "--5" and "+5" before the conversion starts.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  uint64_t v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // The number must fill the whole text: "12x" fails, and so does one too big for 64 bits.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  if (negative) {
    // The magnitude may reach 2147483648, which gives 0x80000000; "-1" gives 0xFFFFFFFF.
    if (v > 2147483648u) return false;
    *out = static_cast<uint32_t>(0u - static_cast<uint32_t>(v));
    return true;
  }
  if (v > 0xFFFFFFFFu) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

}  // namespace

fs::path SettingsFilePath() {
  fs::path dir = ConfigDir();
  return dir.empty() ? dir : dir / "settings.ini";
}

SettingRead FindSettingInText(std::string_view text, std::string_view key, std::string_view name,
                              uint32_t* value) {
  bool key_found = false, in_key = false;
  for (const std::string& line : SplitLines(text)) {
    if (auto section = SectionName(line)) {
      in_key = SameName(*section, key);
      // Stays true once the key is seen, so a key split over several sections is searched in each
      // of them, and a miss answers NoValue.
      key_found = key_found || in_key;
      continue;
    }
    std::string_view n, v;
    if (!in_key || !SplitValueLine(line, &n, &v) || !SameName(n, name)) continue;
    uint32_t number = 0;
    // The first line with the name decides: a bad number ends the search even if a later duplicate
    // is good.
    if (!ParseNumber(v, &number)) return SettingRead::Unreadable;
    if (value) *value = number;
    return SettingRead::Ok;
  }
  return key_found ? SettingRead::NoValue : SettingRead::NoKey;
}

std::string SetSettingInText(std::string_view text, std::string_view key, std::string_view name,
                             uint32_t value) {
  std::vector<std::string> lines = SplitLines(text);
  std::string entry = std::string(name) + "=" + std::to_string(value);
  bool in_key = false, key_found = false, written = false;
  size_t key_end = lines.size();  // the line after the last key section's last line
  for (size_t i = 0; i < lines.size() && !written; ++i) {
    if (auto section = SectionName(lines[i])) {
      if (in_key) key_end = i;
      in_key = SameName(*section, key);
      if (in_key) {
        key_found = true;
        key_end = lines.size();
      }
      continue;
    }
    std::string_view n, v;
    if (in_key && SplitValueLine(lines[i], &n, &v) && SameName(n, name)) {
      lines[i] = entry;
      written = true;
    }
  }
  if (!written && key_found) {
    // With the lines "[A]", "x=1", "", "[B]", key_end is 3 and steps back to 2, so the entry lands
    // right after "x=1". The section's own header is not blank and stops the walk.
    size_t at = key_end;
    while (at > 0 && Trim(lines[at - 1]).empty()) --at;  // before the blank lines
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
  } else if (!written) {
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + std::string(key) + "]");
    lines.push_back(entry);
  }
  std::string out;
  // Each line gets a newline, so a last line that had none gains one.
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

SettingRead ReadSetting(std::string_view key, std::string_view name, uint32_t* value) {
  bool exists = false;
  auto text = ReadStoreText(&exists);
  if (!text || !exists) return SettingRead::NoKey;
  return FindSettingInText(*text, key, name, value);
}

SettingWrite WriteSetting(std::string_view key, std::string_view name, uint32_t value) {
  const SettingValue one{name, value};
  return WriteSettings(key, std::span(&one, 1));
}

SettingWrite WriteSettings(std::string_view key, std::span<const SettingValue> values) {
  bool exists = false;
  auto text = ReadStoreText(&exists);
  if (!text) return SettingWrite::NoStore;
  std::error_code ec;
  if (!fs::is_directory(ConfigDir(), ec)) return SettingWrite::NoStore;
  std::string updated = *text;
  // Each step edits the result of the one before, so of two values with the same name the later
  // one stays.
  for (const SettingValue& v : values) updated = SetSettingInText(updated, key, v.name, v.value);
  if (!WriteFileAtomic(SettingsFilePath(), updated.data(), updated.size()))
    return SettingWrite::Failed;
  return SettingWrite::Written;
}

}  // namespace platform
