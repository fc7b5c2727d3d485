// The pictures of the character screens, the party overview and the item menu, drawn by rule
// for the demo and the tests: the item kind icons ("itmmrk.bmp", 20x20 cells by kind), the
// marks picture ("menumark.bmp": labels, condition lamps, name pictures, page arrows, badges,
// the magic menus' list headers), the class labels and marks ("cons.bmp") and the eight faces
// ("FACE000.BMP" .. "FACE070.BMP").
#pragma once

#include <vector>

#include "tools/lib/pac_writer.h"

namespace tools {

std::vector<PacMemberSource> ScreenPictures();
// Puts the screen pictures into a member list: a member of the same name is replaced.
void AddScreenPictures(std::vector<PacMemberSource>* members);

}  // namespace tools
