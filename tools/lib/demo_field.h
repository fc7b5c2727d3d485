// The demo's field maps: the village (map 63, where a new game begins) and its house (map 4),
// the meadow (map 2), the town (map 68), the base (map 72), the clearing of the world map's
// two empty places (map 0) and the volcano (map 1), drawn as text in demo/field/, their scripts in assembler source
// in demo/scripts/, the tileset (cut from the art package's tiles), the townspeople's walking figures, the treasure chest and the
// message window's waiting arrow, and a debug start file that begins a headless run in the
// village.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/lib/map_writer.h"
#include "tools/lib/pac_writer.h"

namespace tools {

// The text of one map: '.' grass, '=' path, '~' pond, '#' wall, 'T' trees (the last three not
// walkable);
// lines starting with ';' are comments. Every row as wide as the first.
bool ParseDemoMapText(const std::string& text, MapFileLayers* out, std::string* error);

// The debug start file of the village: the story map mode, map 63, the leader on the main road,
// the first character in the party and sent onto the map.
std::vector<uint8_t> DemoFieldStartFile();

// Adds the maps and their tilesets to map_members (for "mapdata.pac") and the pictures and
// animations they use to grp_members (for "grpdata.pac"), and writes SCR\scr_NNN.scr,
// data_ud\Evt_063.map (the new game's map is a loose file) and "field-start.dbg" under out.
// False with a message on a source that cannot be read or built.
bool BuildDemoField(const std::filesystem::path& sources, const std::filesystem::path& out,
                    std::vector<PacMemberSource>* grp_members,
                    std::vector<PacMemberSource>* map_members, std::string* error);

}  // namespace tools
