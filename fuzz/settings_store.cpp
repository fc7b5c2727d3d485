// Fuzz target: the settings store's text. Any text is read without fault; setting a value
// makes it read back as set and leaves every other value as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/byte_reader.h"
#include "platform/settings_store.h"

namespace {

using platform::FindSettingInText;
using platform::SetSettingInText;
using platform::SettingRead;

// Splits the input into a four-byte value, one byte that picks a name, and the rest as the
// settings text. All names are looked up before the write and the other names again after it, so
// the two sets of answers can be compared. A mismatch aborts, which the fuzzer records as a crash.
constexpr std::string_view kKey = "SoftWare\\QMB\\KX";
constexpr std::string_view kNames[] = {"KeyWait", "keywait", "MessageWait", "EndingFlag", "V"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  uint32_t value = ByteReader(data, size).U32();
  std::string_view name = kNames[data[4] % std::size(kNames)];
  std::string_view text(reinterpret_cast<const char*>(data + 5), size - 5);

  SettingRead before[std::size(kNames)];
  uint32_t before_value[std::size(kNames)] = {};
  for (size_t i = 0; i < std::size(kNames); ++i)
    before[i] = FindSettingInText(text, kKey, kNames[i], &before_value[i]);

  std::string updated = SetSettingInText(text, kKey, name, value);
  // Starts as the complement of value, so a read that reports Ok without storing anything cannot
  // pass.
  uint32_t read_back = ~value;
  if (FindSettingInText(updated, kKey, name, &read_back) != SettingRead::Ok || read_back != value)
    std::abort();
  for (size_t i = 0; i < std::size(kNames); ++i) {
    std::string_view other = kNames[i];
    bool same_name = other.size() == name.size() &&
                     std::equal(other.begin(), other.end(), name.begin(), [](char a, char b) {
                       // Setting bit 0x20 folds ASCII letter case: 'K' (0x4B) and 'k' (0x6B) both
                       // become 0x6B. KeyWait and keywait therefore count as one setting, and
                       // neither is checked as "other" when one is written.
                       return (a | 0x20) == (b | 0x20);
                     });
    if (same_name) continue;
    uint32_t v = 0;
    SettingRead after = FindSettingInText(updated, kKey, other, &v);
    // The write may have to create the key, so a name that had no key before may now report a
    // missing value instead.
    if (before[i] == SettingRead::NoKey) {
      if (after != SettingRead::NoKey && after != SettingRead::NoValue) std::abort();
    } else if (after != before[i] || (after == SettingRead::Ok && v != before_value[i])) {
      std::abort();
    }
  }
  return 0;
}
