/*
 * Converts caption and text to UTF-8 once, then hands them to the headless or the SDL message box,
 * so neither deals with the game's encoding.
 */
#include "platform/message_box.h"

#include "platform/headless/headless_backend.h"
#include "platform/sdl/sdl_backend.h"

namespace platform {

void ShowMessageBox(std::string_view caption, std::string_view text, TextEncoding encoding) {
  std::string caption_utf8 = ToUtf8(caption, encoding);
  std::string text_utf8 = ToUtf8(text, encoding);
  if (IsHeadless())
    headless::ShowMessageBox(caption_utf8, text_utf8);
  else
    sdl::ShowMessageBox(caption_utf8, text_utf8);
}

}  // namespace platform
