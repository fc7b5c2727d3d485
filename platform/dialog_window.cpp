/*
 * Passes dialog calls on to SDL; when headless, opening fails, closing does nothing and no window
 * is reported open.
 */
#include "platform/dialog_window.h"

#include "platform/backend.h"
#include "platform/sdl/sdl_debug_dialog.h"

namespace platform {

bool OpenDialogWindow(DialogModel* model, int x, int y) {
  if (!model || IsHeadless()) return false;
  return sdl::OpenDialogWindow(model, x, y);
}

void CloseDialogWindow() {
  if (!IsHeadless()) sdl::CloseDialogWindow();
}

bool DialogWindowIsOpen() { return !IsHeadless() && sdl::DialogWindowIsOpen(); }

}  // namespace platform
