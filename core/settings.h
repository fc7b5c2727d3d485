// The player's settings, kept in the settings store (the registry's place) under one key path,
// loaded once at start, saved and put into effect after the configuration screen.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/settings_store.h"

// Eight values kept together, each stored under the value name of the same name.
struct GameSettingsRecord {
  int32_t MessageWait = 0;  // non-zero: messages are written character by character
  int32_t KeyWait = 0;      // key-repeat delay: 0, 1 or other for 2, 4 or 6 ticks
  int32_t EffectSkip = 0;   // 1 shortens or skips effect and screen animations
  int32_t FrameSkip = 0;    // extra field and title ticks per drawn picture
  int32_t KeyConfig = 0;    // the key layout in force in KeyMode 3
  int32_t PadConfig = 0;    // the key layout in force in the other modes
  int32_t VoiceSwitch = 0;  // 0 silences spoken voices
  int32_t MusicSwitch = 0;  // 0 silences streamed music
};
extern GameSettingsRecord GameSettings;
// Loaded with the settings but kept apart; 1 once the ending has been reached. Read only at
// start; SaveSettings never writes it (the ending writes the stored value itself).
extern int32_t EndingFlag;

// The input mode: 0 keyboard, 1 joystick, 2 mouse, 3 keyboard and mouse. Stored and loaded
// with the settings above; the input step reads it every tick.
extern int32_t KeyMode;
enum KeyModeValue : int32_t {
  kKeyModeKeyboard = 0,
  kKeyModeJoystick = 1,
  kKeyModeMouse = 2,
  kKeyModeKeyMouse = 3,
};

// The key path every settings store function uses.
constexpr const char* kSettingsKeyPath = "SoftWare\\QMB\\KX";

// Results of ReadRegistryValue besides 0 (read) and -1 (the key cannot be opened).
constexpr int32_t kRegistryValueMissing = 2;   // no such value
constexpr int32_t kRegistryValueInvalid = 13;  // a value that is there but cannot be read
constexpr int32_t kRegistryMoreData = 234;     // the buffer is smaller than the value

void SetRegistryPath(std::string_view path);
// 1 written, 0 the write failed, -1 the key cannot be created or opened.
int32_t WriteRegistryDword(std::string_view name, uint32_t value);
// The same for several values at once, in one write of the store.
int32_t WriteRegistryDwords(std::span<const platform::SettingValue> values);
// Reads the value's four bytes (little-endian) into the buffer; *size is the buffer's size on
// the way in and the value's size on the way out. 0 on success, else one of the codes above or
// -1 when the key cannot be opened.
int32_t ReadRegistryValue(std::string_view name, void* buffer, uint32_t* size);

// Loads all ten values; a missing one gets its default, written back to the store.
void LoadSettings();
// Writes the nine values (not EndingFlag); the result of the last write.
int32_t SaveSettings();
