// The settings store, the registry's place on this system: 32-bit values under a key and a
// value name, kept as text in $XDG_CONFIG_HOME/vostrim/settings.ini:
//
//   [SoftWare\QMB\KX]
//   MessageWait=1
//
// Keys and names match without regard to case, as registry names do. Every write rewrites the
// file through a temporary file (flushed, then renamed), keeping every other line as it was;
// values written together cost one rewrite.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace platform {

enum class SettingRead {
  Ok,
  NoKey,       // no store file, no such key, or a store that cannot be read
  NoValue,     // the key is there, the value is not
  Unreadable,  // the value is there but is not a 32-bit number
};

enum class SettingWrite {
  Written,
  NoStore,  // the folder cannot be made, or a store that exists cannot be read (it is kept)
  Failed,   // the new file could not be written; the old one stands
};

// A stored number is decimal, 0 to 4294967295, or -2147483648 to -1 for the same 32 bits.
SettingRead ReadSetting(std::string_view key, std::string_view name, uint32_t* value);
SettingWrite WriteSetting(std::string_view key, std::string_view name, uint32_t value);
// Several values of one key in a single rewrite of the file, in this order.
struct SettingValue {
  std::string_view name;
  uint32_t value = 0;
};
SettingWrite WriteSettings(std::string_view key, std::span<const SettingValue> values);

std::filesystem::path SettingsFilePath();

// The same on the text of a store (what the file functions use).
SettingRead FindSettingInText(std::string_view text, std::string_view key, std::string_view name,
                              uint32_t* value);
// The text with the value set: replaced where it stands, else added at the end of its key,
// else a new key at the end. Every other line is kept byte for byte.
std::string SetSettingInText(std::string_view text, std::string_view key, std::string_view name,
                             uint32_t value);

}  // namespace platform
