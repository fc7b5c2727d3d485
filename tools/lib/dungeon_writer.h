// Writes the dungeon table "DAT\Dungeon.dat" (a u32 count and 84-byte rows) and the part maps
// a random floor is built from: one 64x64-cell map per exit mask and variation
// ("DUN_%02d%01x%01d.map": part set, mask - 1 in hex, variation) and the border map that also
// fills the empty cells ("DUN_%02df0.map").
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dungeon/floor_builder.h"
#include "tools/lib/map_writer.h"
#include "tools/lib/pac_writer.h"

// The file's bytes; `count` is the number written in the head (-1: the number of rows).
std::vector<uint8_t> BuildDungeonFile(std::span<const DungeonEntry> entries, int64_t count = -1);
// The row's 84 stored bytes.
std::vector<uint8_t> BuildDungeonRow(const DungeonEntry& entry);
// Sets the Big5 name of a row from UTF-8 text (cut to 35 bytes).
void SetDungeonName(DungeonEntry* entry, const std::string& utf8);

std::string DungeonPartMapName(int32_t part_set, int32_t mask, int32_t variation);
std::string DungeonBorderMapName(int32_t part_set);

// The look of the generated part maps: walls are 4x4 areas of the part's block lattice with
// attribute 15 (all four wall bits); the openings of exits are blocks 6-9 of a side; stairs may
// stand on the pillar blocks, whose attribute is 8.
struct PartMapStyle {
  uint16_t floor_tile = 1;
  uint16_t wall_tile = 2;
  uint16_t pillar_tile = 3;
  uint16_t damage_tile = 4;
  // Blocks (column, row) of the part lattice, 0-15.
  std::vector<std::pair<int32_t, int32_t>> pillars = {{4, 4}, {11, 4}, {4, 11}, {11, 11}};
  // Blocks whose floor carries event flag 1024 (a damage floor).
  std::vector<std::pair<int32_t, int32_t>> damage_floors;
};
constexpr uint8_t kPartWallAttr = 1;
constexpr uint8_t kPartPillarAttr = 8;

// A room with a wall ring and an opening for each exit bit (1 right, 2 up, 4 left, 8 down);
// mask 0 is solid wall (the border and filler map).
MapFileLayers BuildPartMap(uint16_t mask, const PartMapStyle& style);
// Every part map of a set: the 15 masks for each variation and the border map.
std::vector<PacMemberSource> BuildPartMapSet(int32_t part_set, int32_t variations,
                                             const PartMapStyle& style);

// Reads the readable dungeon source (see demo/dungeons.txt): "dungeon N" starts row N, each
// following line "field value" sets a field (the name in double quotes, UTF-8); ';' starts a
// comment. false with the line's number and reason in *error.
bool ParseDungeonSource(const std::string& source, std::vector<DungeonEntry>* out, std::string* error);
