/*
 * Saves the settings first, then brings music, cursor and key layout into line with them; outside
 * key-and-mouse mode the cursor sprite shows only in the title state.
 */
#include "shell/apply_settings.h"

#include "core/game_state.h"
#include "engine/input.h"
#include "engine/software_cursor.h"
#include "engine/sound_front.h"

void ApplySettings() {
  SaveSettings();
  if (GameSettings.MusicSwitch != 0)
    PlayBgm(0, 1, 240, 2);  // the remembered field music again
  else
    StopBgm();
  if (KeyModeInForce() == kKeyModeKeyMouse) {
    ShowCursorSprite(1);
    SetKeyBindings(&KeyLayoutAt(GameSettings.KeyConfig));
  } else {
    ShowCursorSprite(GetGameState() == kStateTitle ? 1 : 0);
    SetKeyBindings(&KeyLayoutAt(GameSettings.PadConfig));
  }
}
