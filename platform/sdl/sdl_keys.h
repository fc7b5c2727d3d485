// Internal: SDL scan codes to the PC scan codes the game's key codes are.
#pragma once

namespace platform::sdl {

// -1 when the SDL scan code has no PC scan code.
int PcScanCodeFromSdl(int sdl_scancode);

}  // namespace platform::sdl
