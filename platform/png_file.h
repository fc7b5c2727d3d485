// PNG pictures of 16-bit frames, for vostrim-run's shots and the golden-frame tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/video.h"

namespace platform {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows top to bottom
};

RgbImage SurfaceToRgb(const Surface& surface);
bool WritePng(const std::filesystem::path& path, const RgbImage& image);
std::optional<RgbImage> ReadPng(const std::filesystem::path& path);

}  // namespace platform
