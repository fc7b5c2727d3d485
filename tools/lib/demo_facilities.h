// The demo's town and the pictures of its facility screens: the town map (demo/field/town.map,
// map 3, reached from the north end of the village's path) with its script
// (demo/scripts/scr_003.asm), and, drawn by rule, the shop backdrops "shop00b.bmp" and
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

// Adds the town map to map_members, its pictures to grp_members and writes SCR\scr_003.scr
// under out. False with a message when a source cannot be read or built.
bool BuildDemoTown(const std::filesystem::path& sources, const std::filesystem::path& out,
                   std::vector<PacMemberSource>* grp_members,
                   std::vector<PacMemberSource>* map_members, std::string* error);

}  // namespace tools
