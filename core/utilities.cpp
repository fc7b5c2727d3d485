/*
 * Gives the rest of the game small shared helpers: number and case formatting, run-length
 * decoding, file access by the game's names, and integer and direction arithmetic. Reading and
 * writing pass a name through the same classifier, so a save name leads to the same folder both
 * ways, while a name it does not know can be read from the data folder but not written. The one
 * thing kept between calls is the path string behind the result of the disc search.
 */
#include "core/utilities.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/byte_reader.h"
#include "core/debug_messages.h"
#include "platform/files.h"
#include "platform/video.h"

namespace {

// Only s is lowered, so the suffix has to be given in small letters: "A.KXS" ends with ".kxs", but
// a suffix holding a capital matches nothing.
bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    char a = s[s.size() - suffix.size() + i], b = suffix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// Where a user file lives; nothing for a name that is no user file, an empty path for a user
// file whose folder is unknown (no HOME).
std::optional<std::filesystem::path> UserFilePath(std::string_view name) {
  if (!platform::IsPlainFileName(name)) return std::nullopt;
  std::filesystem::path folder;
  if (EndsWithNoCase(name, ".kxs")) folder = platform::SaveDir();
  else if (EndsWithNoCase(name, "kx00.dbg") && name.size() == 8) folder = platform::ConfigDir();
  else return std::nullopt;
  // Joining an empty folder would leave a bare name relative to the current directory, so the
  // empty path is passed on as the sign of failure.
  return folder.empty() ? folder : folder / std::string(name);
}

}  // namespace

int32_t IsDesktopDepth(int32_t bits) { return GetDesktopBitsPerPixel() == bits ? 1 : 0; }

int32_t GetDesktopBitsPerPixel() { return platform::DesktopBitsPerPixel(); }

void FormatFullWidth(int32_t value, int32_t width, char* out, size_t capacity) {
  if (!out || capacity == 0) return;
  if (width < 0) width = 0;
  std::string digits = std::to_string(value < 0 ? -static_cast<int64_t>(value) : value);
  // Cutting 123 to 23 for a field of 2 also keeps the subtraction below from wrapping.
  if (digits.size() > static_cast<size_t>(width))
    digits.erase(0, digits.size() - static_cast<size_t>(width));
  std::string field(static_cast<size_t>(width) - digits.size(), ' ');
  field += digits;
  size_t o = 0;
  for (char c : field) {
    // Room for the character and a terminator: a text never ends in half a character.
    if (o + 3 > capacity) break;
    if (c == ' ') {
      out[o++] = static_cast<char>(0xA1);
      out[o++] = static_cast<char>(0x40);
    } else {
      // Big5 keeps its full-width digits in one row, so a fixed offset maps them: '7' is 0x37, and
      // 0x37 + 0xA27F gives 0xA2B6, written high byte first.
      unsigned code = static_cast<unsigned char>(c) + 0xA27Fu;
      out[o++] = static_cast<char>(code >> 8);
      out[o++] = static_cast<char>(code & 0xFF);
    }
  }
  // The text ends with two zero bytes, as far as the buffer reaches.
  for (int i = 0; i < 2 && o < capacity; ++i) out[o++] = 0;
}

void ChangeCase(char* text, int32_t upper) {
  if (!text) return;
  for (char* p = text; *p; ++p) {
    if (upper && *p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    if (!upper && *p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  }
}

// Two equal words announce a run and the third word is its whole length, the pair included; other
// words stand for themselves. The words 5 5 4 7 expand to 5 5 5 5 7.
size_t DecodeRunsU16(std::span<uint16_t> dst, const uint8_t* src, size_t n) {
  ByteReader r(src, n);
  auto word = [&](size_t i) { return r.U16At(i); };
  size_t out = 0;
  size_t i = 0;
  while (i + 2 <= n && out < dst.size()) {
    uint16_t a = word(i);
    if (i + 4 <= n && word(i + 2) == a) {
      if (i + 6 > n) break;  // a run without its count ends the data
      size_t count = word(i + 4);
      // The count comes from the data, so it is cut to the room left in dst; a count of 0 writes
      // nothing but still moves past its six bytes.
      size_t take = std::min(count, dst.size() - out);
      std::fill_n(dst.begin() + static_cast<ptrdiff_t>(out), take, a);
      out += take;
      i += 6;
    } else {
      dst[out++] = a;
      i += 2;
    }
  }
  return out;
}

// The same scheme on bytes, except that the count is still 16 bits wide, so a run takes four
// bytes.
size_t DecodeRunsU8(std::span<uint8_t> dst, const uint8_t* src, size_t n) {
  ByteReader r(src, n);
  size_t out = 0;
  size_t i = 0;
  while (i < n && out < dst.size()) {
    uint8_t a = src[i];
    if (i + 1 < n && src[i + 1] == a) {
      if (i + 4 > n) break;
      size_t count = r.U16At(i + 2);
      size_t take = std::min(count, dst.size() - out);
      std::fill_n(dst.begin() + static_cast<ptrdiff_t>(out), take, a);
      out += take;
      i += 4;
    } else {
      dst[out++] = a;
      i += 1;
    }
  }
  return out;
}

uint32_t ReadWholeFile(std::string_view name, std::span<uint8_t> buffer, uint32_t count) {
  size_t want = count == 0 ? buffer.size() : std::min<size_t>(count, buffer.size());
  std::optional<std::vector<uint8_t>> bytes;
  if (auto user = UserFilePath(name)) {
    // A user file is never read through a link laid in its folder.
    if (!user->empty()) bytes = platform::ReadFilePrefix(*user, want);
  } else {
    bytes = platform::ReadDataFilePrefix(name, want);
  }
  if (!bytes) return 0;
  std::copy(bytes->begin(), bytes->end(), buffer.begin());
  return static_cast<uint32_t>(bytes->size());
}

uint32_t WriteWholeFile(std::string_view name, std::span<const uint8_t> data) {
  auto path = UserFilePath(name);
  if (!path) {
    DebugPrint("WriteWholeFile: %.*s is not a file the game writes", static_cast<int>(name.size()),
               name.data());
    return 0;
  }
  if (path->empty() || !platform::WriteFileAtomic(*path, data.data(), data.size())) return 0;
  return static_cast<uint32_t>(data.size());
}

const char* FindFileOnCdrom(std::string_view folder, std::string_view name,
                            std::string_view extension) {
  static std::string found;
  std::string file = std::string(name) + std::string(extension);
  if (!platform::IsPlainFileName(folder) || !platform::IsPlainFileName(file)) return nullptr;
  std::string game_name = std::string(folder) + "\\" + file;
  if (auto p = platform::ResolveDataPath(game_name)) {
    found = p->string();
    return found.c_str();
  }
  for (const auto& mount : platform::OpticalMountPoints()) {
    if (auto p = platform::ResolvePathIn(mount, game_name)) {
      found = p->string();
      return found.c_str();
    }
  }
  return nullptr;
}

int32_t IntPow(int32_t base, int32_t exponent) {
  // Unsigned arithmetic makes an overflowing product wrap instead of being undefined; an exponent
  // of 0 or less gives 1.
  uint32_t result = 1;
  for (int32_t i = 0; i < exponent; ++i) result *= static_cast<uint32_t>(base);
  return static_cast<int32_t>(result);
}

int32_t IntAbs(int32_t value) {
  // The negation wraps for the most negative value, which then stays as it is.
  int32_t negated = static_cast<int32_t>(0u - static_cast<uint32_t>(value));
  return std::max(value, negated);
}

// The upper bound is applied last, so it wins if low is above high.
int32_t Clamp(int32_t value, int32_t low, int32_t high) {
  if (value < low) value = low;
  if (value > high) value = high;
  return value;
}

int32_t WrapIndex(int32_t value, int32_t n) {
  if (n < 1) return -1;
  int32_t r = value % n;
  return r < 0 ? r + n : r;
}

int32_t PingPong(int32_t value, int32_t n) {
  // The same formula for every n (negative ones give the negative side of the bounce); only
  // n = 0, which has no period, gives 0.
  if (n == 0) return 0;
  // With n = 3 the period is 6, and the values 0 to 6 give 0 1 2 3 2 1 0. In 32 bits the doubled n
  // could overflow.
  int64_t period = 2 * static_cast<int64_t>(n);
  int64_t r = value % period;
  return static_cast<int32_t>(r >= n ? period - r : r);
}

// The codes are 0 down, 2 left, 4 up and 6 right, with y growing downward. Exact diagonals go to
// the vertical direction, and since later tests overwrite earlier ones, two equal points give 4.
int32_t Direction4(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  int64_t dx = static_cast<int64_t>(x1) - x0, dy = static_cast<int64_t>(y1) - y0;
  int32_t result = 0;
  if (dy >= -dx && dy >= dx) result = 0;
  if (dy > dx && dy < -dx) result = 2;
  if (dy <= -dx && dy <= dx) result = 4;
  if (dy < dx && dy > -dx) result = 6;
  return result;
}

// The odd codes are the diagonals between the codes of Direction4, with borders at slopes 1/2 and
// 2. With dx = 10, a dy of 4 gives 6, 10 gives 7 and 20 gives 0. Equal points meet all four even
// tests and end as 6.
int32_t Direction8(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  int64_t dx = static_cast<int64_t>(x1) - x0, dy = static_cast<int64_t>(y1) - y0;
  int64_t half_dx = dx / 2, half_neg_dx = -dx / 2;
  int32_t result = 0;
  if (dy >= 2 * dx && dy >= -2 * dx) result = 0;
  if (dy < -2 * dx && dy > half_neg_dx) result = 1;
  if (dy <= half_neg_dx && dy >= half_dx) result = 2;
  if (dy < half_dx && dy > 2 * dx) result = 3;
  if (dy <= 2 * dx && dy <= -2 * dx) result = 4;
  if (dy > -2 * dx && dy < half_neg_dx) result = 5;
  if (dy >= half_neg_dx && dy <= half_dx) result = 6;
  if (dy > half_dx && dy < 2 * dx) result = 7;
  return result;
}
