// The demo's battle pictures, drawn by rule: the icon picture "btlicn.BMP" (level-up mark,
// experience, gold and damage labels, miss and death-blow icons as framed coloured plates) and
// the twelve hit sparks "bhit00.msa" to "bhit11.msa", each a four-step burst cut from one
// spark sheet "bhitfx.bmp" in a colour of its own; and the game-over plate "gameover.bmp".
#pragma once

#include <vector>

#include "tools/lib/pac_writer.h"

namespace tools {

std::vector<PacMemberSource> DemoBattlePictures();

}  // namespace tools
