// The desktop's message box. Texts arrive in the game's encoding; the desktop shows UTF-8.
#pragma once

#include <string_view>

#include "platform/text.h"

namespace platform {

// Blocks until the player answers (headless: prints "messagebox: CAPTION: TEXT" and returns).
void ShowMessageBox(std::string_view caption, std::string_view text, TextEncoding encoding);

}  // namespace platform
