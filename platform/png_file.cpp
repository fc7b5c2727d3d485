/*
 * Turns 16-bit frames into 8-bit RGB pictures and moves such pictures to and from PNG files
 * through libpng. All three functions use the same packed layout, 3 bytes a pixel with no gap
 * between rows, so a picture read back can be compared with a fresh one byte by byte.
 */
#include "platform/png_file.h"

#include <png.h>

#include <cstdio>

namespace platform {

RgbImage SurfaceToRgb(const Surface& s) {
  RgbImage image;
  image.width = s.width;
  image.height = s.height;
  image.rgb.resize(static_cast<size_t>(s.width) * s.height * 3);
  const bool is555 = s.layout == PixelLayout::Rgb555;
  size_t o = 0;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      // Source rows lie pitch_pixels apart, which may be more than the width; the output index o
      // simply runs on.
      uint16_t p = s.pixels[static_cast<size_t>(y) * s.pitch_pixels + x];
      unsigned r5 = is555 ? (p >> 10) & 31 : (p >> 11) & 31;
      unsigned g = is555 ? ((p >> 5) & 31) << 1 : (p >> 5) & 63;  // as 6 bits
      unsigned b5 = p & 31;
      // Repeating the top bits at the bottom spreads 5 bits over the whole byte: 31 gives 248 | 7
      // = 255, and 16 gives 128 | 4 = 132.
      image.rgb[o++] = static_cast<uint8_t>((r5 << 3) | (r5 >> 2));
      image.rgb[o++] = static_cast<uint8_t>((g << 2) | (g >> 4));
      image.rgb[o++] = static_cast<uint8_t>((b5 << 3) | (b5 >> 2));
    }
  }
  return image;
}

bool WritePng(const std::filesystem::path& path, const RgbImage& image) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this setjmp, which then returns non-zero, so errors
  // in the writing calls below end in this clean-up.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, image.rgb.data() + static_cast<size_t>(y) * image.width * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes what is still buffered, so a full disk may show only here.
  return std::fclose(f) == 0;
}

std::optional<RgbImage> ReadPng(const std::filesystem::path& path) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return {};
  // Has to be set before PNG_IMAGE_SIZE, which works out the buffer size from it.
  img.format = PNG_FORMAT_RGB;
  RgbImage out;
  out.width = static_cast<int>(img.width);
  out.height = static_cast<int>(img.height);
  out.rgb.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, out.rgb.data(), 0, nullptr)) {
    png_image_free(&img);
    return {};
  }
  return out;
}

}  // namespace platform
