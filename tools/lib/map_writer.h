// Writes map files: the 60-byte "MapEdit " head and the four run-length-coded layers (tiles,
// objects, attributes, flag words) one after another, as the map loaders read them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

struct MapFileLayers {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint16_t> tiles;    // width x height each, row order
  std::vector<uint16_t> objects;
  std::vector<uint8_t> attrs;
  std::vector<uint16_t> flags;
};

// The coding of one layer: every pair of equal neighbours starts a run [v, v, count] (for the
// byte layer the count is two bytes, low first), counts up to 65535; never two equal literals
// in a row, and the last element is a literal.
std::vector<uint8_t> EncodeRle16(std::span<const uint16_t> values);
std::vector<uint8_t> EncodeRle8(std::span<const uint8_t> values);

// The whole file. Layers shorter than width x height are padded with zeros.
std::vector<uint8_t> BuildMapFile(const MapFileLayers& map);
bool WriteMapFile(const std::filesystem::path& path, const MapFileLayers& map);
