// The in-play menu's pictures drawn for the demo and the tests: the command and ability cross
// icons ("grp007.bmp"), the panel picture with its frame tiles, marker arrow and highlight box
// ("grp004.bmp"), the life bar's cells ("LifeBar2.bmp"), plain stand-ins of "cons.bmp" and
// "itmmrk.bmp", and the marks picture with the magic menus' list headers and scroll arrows
// ("menumark.bmp"), as members of "grpdata.pac".
#pragma once

#include <vector>

#include "tools/lib/pac_writer.h"

namespace tools {

std::vector<PacMemberSource> MenuPictures();

}  // namespace tools
