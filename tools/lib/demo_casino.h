// The demo's casino pictures, members of "grpdata.pac": the slot machine's background
// "slot00.bmp", its parts "slot01.bmp" (line lamps, key marks, banners), the seven reel symbols
// "reel_00.bmp".."reel_06.bmp" and the facility label sheet "shop00c.bmp" with the casino's
// titles, mode labels, pad buttons and scroll arrows.
#pragma once

#include <vector>

#include "tools/lib/pac_writer.h"

namespace tools {

std::vector<PacMemberSource> DemoCasinoPictures();
// Appends the casino pictures whose names the list does not hold yet (another screen's demo
// may bring its own label sheet).
void AppendDemoCasinoPictures(std::vector<PacMemberSource>* pictures);

}  // namespace tools
