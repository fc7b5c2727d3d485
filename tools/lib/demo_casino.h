// The demo's casino pictures, members of "grpdata.pac": the slot machine's background
// "slot00.bmp", its parts "slot01.bmp" (line lamps, key marks, banners) and the seven reel
// symbols "reel_00.bmp".."reel_06.bmp". The coin exchange, the monster bet and the smithy draw
// from the facility label sheet of the facility screens' pictures.
#pragma once

#include <vector>

#include "tools/lib/pac_writer.h"

namespace tools {

std::vector<PacMemberSource> DemoCasinoPictures();
// Appends the casino pictures whose names the list does not hold yet.
void AppendDemoCasinoPictures(std::vector<PacMemberSource>* pictures);

}  // namespace tools
