// The pictures of the demo town's facility screens, drawn by rule: the shop backdrops "shop00b.bmp" and
// "shop1%db.bmp", the label sheet "shop00c.bmp" (titles, mode labels, headings, the pad
// buttons, scroll buttons and stat icons), the keepers' faces, the class-change pictures
// "shop60c0.bmp", "shop60c2.bmp" and "face%d0.bmp", and the home base pictures "home1.bmp" to
// "home4.bmp". Text is set with the game's font face; without the face it stays blank.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/lib/pac_writer.h"

namespace tools {

// The facility pictures as "grpdata.pac" members.
std::vector<PacMemberSource> DemoFacilityPictures();

}  // namespace tools
