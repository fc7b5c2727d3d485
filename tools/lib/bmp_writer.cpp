/*
 * Turns pixel arrays given top row first into complete BMP files in memory, and on request writes
 * them to disk. Both builders check the size and the pixel count, append the headers, then copy
 * the rows from last to first. The write functions finish the whole buffer before the path is
 * used, so a rejected picture throws and leaves the file alone.
 */
#include "tools/lib/bmp_writer.h"

#include <stdexcept>

#include "platform/files.h"
#include "tools/lib/le_bytes.h"

namespace {

constexpr uint32_t kHeadersSize = 54;

// Multiplying in 64 bits keeps two large sizes from wrapping before the limit is tested. The cap
// of 2^30 pixels also lets 3 bytes a pixel, at most 3221225472, fit the headers' 32-bit sizes.
size_t CheckedArea(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("picture size must be positive");
  uint64_t area = uint64_t(width) * uint64_t(height);
  if (area > (uint64_t{1} << 30)) throw std::invalid_argument("picture too large");
  return static_cast<size_t>(area);
}

void AppendHeaders(std::vector<uint8_t>& out, int32_t width, int32_t height, uint16_t bits,
                   uint32_t palette_entries, uint32_t pixel_bytes) {
  // Pixels start after the palette, at 4 bytes an entry: 256 entries give 54 + 1024 = 1078.
  const uint32_t data_offset = kHeadersSize + 4 * palette_entries;
  AppendText(out, "BM");
  AppendLe32(out, data_offset + pixel_bytes);
  AppendLe32(out, 0);
  AppendLe32(out, data_offset);
  AppendLe32(out, 40);
  AppendLe32(out, static_cast<uint32_t>(width));
  // A positive height tells readers that the rows run bottom up, so the builders must walk them
  // backwards.
  AppendLe32(out, static_cast<uint32_t>(height));
  AppendLe16(out, 1);
  AppendLe16(out, bits);
  AppendLe32(out, 0);  // no compression
  AppendLe32(out, pixel_bytes);
  AppendLe32(out, 2835);  // 72 dpi
  AppendLe32(out, 2835);
  AppendLe32(out, palette_entries);
  AppendLe32(out, 0);
}

bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  return platform::WriteFileAtomic(path, bytes.data(), bytes.size());
}

}  // namespace

std::vector<uint8_t> BuildBmp8(int32_t width, int32_t height, std::span<const uint8_t> pixels,
                               std::span<const BmpRgb> palette) {
  const size_t area = CheckedArea(width, height);
  // A longer span is accepted; entries past the area are ignored.
  if (pixels.size() < area) throw std::invalid_argument("too few pixels");
  if (palette.size() > 256) throw std::invalid_argument("more than 256 colours");
  std::vector<uint8_t> out;
  AppendHeaders(out, width, height, 8, static_cast<uint32_t>(palette.size()),
                static_cast<uint32_t>(area));
  for (const BmpRgb& c : palette) {
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }
  // The row must stay signed, since the loop ends when it reaches -1.
  for (int32_t row = height - 1; row >= 0; --row) {
    const uint8_t* src = pixels.data() + size_t(row) * size_t(width);
    out.insert(out.end(), src, src + width);
  }
  return out;
}

std::vector<uint8_t> BuildBmp24(int32_t width, int32_t height, std::span<const BmpRgb> rgb) {
  const size_t area = CheckedArea(width, height);
  if (rgb.size() < area) throw std::invalid_argument("too few pixels");
  std::vector<uint8_t> out;
  // With no palette, the pixels start right at byte 54.
  AppendHeaders(out, width, height, 24, 0, static_cast<uint32_t>(area * 3));
  for (int32_t row = height - 1; row >= 0; --row) {
    for (int32_t x = 0; x < width; ++x) {
      const BmpRgb& c = rgb[size_t(row) * size_t(width) + size_t(x)];
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
    }
  }
  return out;
}

bool WriteBmp8(const std::filesystem::path& path, int32_t width, int32_t height,
               std::span<const uint8_t> pixels, std::span<const BmpRgb> palette) {
  return WriteBytes(path, BuildBmp8(width, height, pixels, palette));
}

bool WriteBmp24(const std::filesystem::path& path, int32_t width, int32_t height,
                std::span<const BmpRgb> rgb) {
  return WriteBytes(path, BuildBmp24(width, height, rgb));
}
