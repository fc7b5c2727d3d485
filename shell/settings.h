// The player's settings, kept where the game keeps its settings store.
#pragma once

#include <cstdint>

// Eight values kept together, each stored under the value name of the same name.
struct GameSettingsRecord {
  int32_t MessageWait = 0;
  int32_t KeyWait = 0;
  int32_t EffectSkip = 0;
  int32_t FrameSkip = 0;
  int32_t KeyConfig = 0;
  int32_t PadConfig = 0;
  int32_t VoiceSwitch = 0;
  int32_t MusicSwitch = 0;
};
extern GameSettingsRecord GameSettings;
// Loaded with the settings but kept apart; 1 once the ending has been reached.
extern int32_t EndingFlag;

void LoadSettings();
