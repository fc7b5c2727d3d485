// Writes BMP pictures in the form the game's loaders read: a 14-byte file header and a
// 40-byte information header, bottom row first, each row exactly width bytes (8-bit) or
// 3 x width bytes (24-bit) with nothing between rows. For widths that are a multiple of 4
// that is the standard layout; other widths give files that only these loaders read right.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

struct BmpRgb {
  uint8_t r = 0, g = 0, b = 0;
};

// pixels: width x height indices, top row first. palette: 0 to 256 colours; the pixel data
// offset says how many entries there are. Throws std::invalid_argument for sizes that do
// not fit (non-positive sizes, a short pixel span, more than 256 colours).
std::vector<uint8_t> BuildBmp8(int32_t width, int32_t height, std::span<const uint8_t> pixels,
                               std::span<const BmpRgb> palette);
// rgb: width x height colours, top row first.
std::vector<uint8_t> BuildBmp24(int32_t width, int32_t height, std::span<const BmpRgb> rgb);

bool WriteBmp8(const std::filesystem::path& path, int32_t width, int32_t height,
               std::span<const uint8_t> pixels, std::span<const BmpRgb> palette);
bool WriteBmp24(const std::filesystem::path& path, int32_t width, int32_t height,
                std::span<const BmpRgb> rgb);
