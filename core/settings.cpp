#include "core/settings.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/state_registry.h"
GameSettingsRecord GameSettings;
int32_t EndingFlag = 0;
int32_t KeyMode = 3;

namespace {

std::string g_registry_path;
[[maybe_unused]] const bool kStateListed =
    ListProgramState(EndingFlag, GameSettings, KeyMode, g_registry_path);

struct SettingEntry {
  const char* name;
  int32_t* value;
  int32_t default_value;
};

// The ten values in the order they are loaded, with their defaults.
std::array<SettingEntry, 10> LoadOrder() {
  return {{
      {"MessageWait", &GameSettings.MessageWait, 1},
      {"KeyWait", &GameSettings.KeyWait, 1},
      {"EffectSkip", &GameSettings.EffectSkip, 0},
      {"FrameSkip", &GameSettings.FrameSkip, 0},
      {"KeyConfig", &GameSettings.KeyConfig, 0},
      {"PadConfig", &GameSettings.PadConfig, 0},
      {"VoiceSwitch", &GameSettings.VoiceSwitch, 1},
      {"MusicSwitch", &GameSettings.MusicSwitch, 1},
      {"EndingFlag", &EndingFlag, 0},
      {"KeyMode", &KeyMode, 3},
  }};
}

}  // namespace

void SetRegistryPath(std::string_view path) { g_registry_path = std::string(path); }

int32_t WriteRegistryDword(std::string_view name, uint32_t value) {
  const platform::SettingValue one{name, value};
  return WriteRegistryDwords(std::span(&one, 1));
}

int32_t WriteRegistryDwords(std::span<const platform::SettingValue> values) {
  switch (platform::WriteSettings(g_registry_path, values)) {
    case platform::SettingWrite::Written: return 1;
    case platform::SettingWrite::Failed: return 0;
    case platform::SettingWrite::NoStore: break;
  }
  return -1;
}

int32_t ReadRegistryValue(std::string_view name, void* buffer, uint32_t* size) {
  uint32_t value = 0;
  switch (platform::ReadSetting(g_registry_path, name, &value)) {
    case platform::SettingRead::NoKey: return -1;
    case platform::SettingRead::NoValue: return kRegistryValueMissing;
    case platform::SettingRead::Unreadable: return kRegistryValueInvalid;
    case platform::SettingRead::Ok: break;
  }
  if (!size) return kRegistryValueInvalid;
  if (!buffer || *size < 4) {
    *size = 4;
    return kRegistryMoreData;
  }
  uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                      static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  std::memcpy(buffer, bytes, 4);
  *size = 4;
  return 0;
}

void LoadSettings() {
  SetRegistryPath(kSettingsKeyPath);
  // The defaults to write back, gathered so that a first start writes the store once.
  std::vector<platform::SettingValue> defaults;
  for (const SettingEntry& entry : LoadOrder()) {
    // The size is the whole buffer for every read, whatever the last value's size was.
    uint8_t buffer[8] = {};
    uint32_t size = sizeof(buffer);
    int32_t result = ReadRegistryValue(entry.name, buffer, &size);
    if (result == 0) {
      *entry.value = buffer[0];  // only the low byte of a stored number counts
      continue;
    }
    *entry.value = entry.default_value;
    // The default is written back only where nothing is stored: a value that is there but
    // could not be read stays as the player (or another copy of the game) left it.
    if (result == -1 || result == kRegistryValueMissing)
      defaults.push_back({entry.name, static_cast<uint32_t>(entry.default_value)});
  }
  if (!defaults.empty()) WriteRegistryDwords(defaults);
}

int32_t SaveSettings() {
  SetRegistryPath(kSettingsKeyPath);
  const std::array<std::pair<const char*, int32_t>, 9> entries = {{
      {"MessageWait", GameSettings.MessageWait},
      {"KeyWait", GameSettings.KeyWait},
      {"EffectSkip", GameSettings.EffectSkip},
      {"FrameSkip", GameSettings.FrameSkip},
      {"KeyConfig", GameSettings.KeyConfig},
      {"PadConfig", GameSettings.PadConfig},
      {"VoiceSwitch", GameSettings.VoiceSwitch},
      {"MusicSwitch", GameSettings.MusicSwitch},
      {"KeyMode", KeyMode},
  }};
  std::vector<platform::SettingValue> values;
  for (const auto& [name, value] : entries) values.push_back({name, static_cast<uint32_t>(value)});
  return WriteRegistryDwords(values);
}
