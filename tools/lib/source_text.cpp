/*
 * Trims source text and reads numbers from it, refusing input that is not a number from end to
 * end.
 */
#include "tools/lib/source_text.h"

#include <cctype>
#include <charconv>

std::string_view TrimSource(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A number: decimal with an optional sign, 0x hexadecimal, or a character 'c'.
std::optional<int64_t> ParseSourceNumber(std::string_view s) {
  s = TrimSource(s);
  if (s.size() == 3 && s.front() == '\'' && s.back() == '\'') return static_cast<unsigned char>(s[1]);
  bool negative = false;
  // The sign and the 0x prefix are taken off by hand because from_chars accepts neither for an
  // unsigned value; a second sign, as in "--5", is therefore refused.
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
  // The limit applies before the sign, so results run from -4294967295 to 4294967295.
  if (ec != std::errc() || end != s.data() + s.size() || value > 0xFFFFFFFFull) return std::nullopt;
  return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

