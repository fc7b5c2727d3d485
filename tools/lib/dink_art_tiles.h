// The demo's map chips cut from the art package's tile sheets (Tiles/Ts*.bmp, 8-bit, all in
// the package's one palette): the field chip sheet every demo field map shares and the
// dungeon's chip sheet. The package draws at a larger scale than the game's 16x16 chips, so
// each kind of ground is cut at its own size into a block of n x n chips, and a map cell takes
// the chip of its place in that block: the ground's texture runs on across neighbouring cells
// instead of repeating every cell.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/lib/bmp_writer.h"

// The kinds of field ground, in the order of the map legend ('.', '=', '~', '#', 'T'); the
// rest are there for maps that want them. Chip k of the sheet is kind k's first chip.
enum FieldChipKind : uint16_t {
  kChipGrass = 0,
  kChipPath = 1,
  kChipWater = 2,
  kChipWall = 3,   // fences and house walls
  kChipTrees = 4,
  kChipRoof = 5,
  kChipWoodFloor = 6,
  kChipGravel = 7,
  kChipSand = 8,
  kChipLava = 9,
  kChipDarkStone = 10,
  kFieldChipKinds = 11,
};

// The chip for a map cell (x, y) of the given kind: its place in the kind's block. A number
// that is no kind is returned as it is.
uint16_t FieldChipOfCell(uint16_t kind, uint32_t x, uint32_t y);

// The field chip sheet as an 8-bit BMP, 16 chips a row, in the package's palette. Nothing, with
// a message naming the missing file, when the package is not there.
std::optional<std::vector<uint8_t>> DinkFieldChipSheet(const std::filesystem::path& tiles,
                                                       std::string* error);

// The dungeon chips, 16x16 in a row: 0 darkness, 1 floor, 2 wall, 3 pillar, 4 fire (the
// damage floor); `palette` receives the sheet's palette, which the dungeon's objects share.
std::optional<std::vector<uint8_t>> DinkDungeonChipSheet(const std::filesystem::path& tiles,
                                                         std::vector<BmpRgb>* palette,
                                                         std::string* error);
