#include "shell/settings.h"

GameSettingsRecord GameSettings;
int32_t EndingFlag = 0;

// Settings are read once the settings store exists; until then the defaults in memory hold.
void LoadSettings() {}
