// BMP pictures into ImageBuf records: 8-bit pictures with their palette (from files or archive
// members), 16-bit pictures converted from 8-bit or 24-bit members, the palette of the last
// 8-bit picture read (colour cycling converts ranges of it), and the rectangle clipping and
// scaling helpers of the picture drawing.
//
// Of a BMP only these fields are read: the pixel data offset D (10), width W (18), height H
// (22, positive, bottom row first) and bits per pixel (28). An 8-bit picture has (D - 54) / 4
// palette entries (at most 256) from offset 54 and its rows right after them; a 24-bit picture
// has its rows at 54. Rows are exactly W (or 3 x W) bytes with nothing between them.
// A header with a non-positive size, a palette offset before 54 or rows that do not lie
// inside the file or member fails as a missing picture does.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/image_buf.h"

// A palette entry as BMP files store it.
struct BmpPaletteEntry {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
  uint8_t reserved;
  bool operator==(const BmpPaletteEntry&) const = default;
};
static_assert(sizeof(BmpPaletteEntry) == 4);

// The raw palette of the most recent 8-bit BMP read by LoadImageFile or LoadPacImage;
// entries the picture does not define are zero.
extern std::array<BmpPaletteEntry, 256> LastBmpPalette;

// A BMP colour in the screen's 16-bit format (PixelFormat): each component loses its low bits.
uint16_t BmpColourTo16(uint8_t red, uint8_t green, uint8_t blue);

// An 8-bit BMP file by its game name (data folder; a plain name missing there is tried once in
// the folder above it) into an 8-bit picture with palette. 1 or 0; on failure the record is
// left as it was.
int32_t LoadImageFile(std::string_view file_name, ImageBuf* image);
// The same from an archive member.
int32_t LoadPacImage(std::string_view archive, std::string_view member, ImageBuf* image);
// Frees the record's pixels and palette, then LoadPacImage.
int32_t LoadImage8FromPac(std::string_view archive, std::string_view member, ImageBuf* image);
// LoadImage8FromPac in two steps, for a stage that loads many pictures at once and shows them
// over the seconds that follow: the first reads the member and does everything that decides
// whether the load succeeds (with the same message when not), takes the palette as the most
// recent (LastBmpPalette) and gives the record its size and palette but no pixels yet; the
// second, when the pixels are first wanted, unpacks the rows into the record, which then holds
// what LoadImage8FromPac would have made (with whatever was done to its palette meanwhile).
struct PackedPicture {
  std::vector<uint8_t> member;  // as the archive stores it; empty when nothing waits
};
int32_t LoadPackedImage8FromPac(std::string_view archive, std::string_view member,
                                ImageBuf* image, PackedPicture* packed);
// Nothing is done when nothing waits; the packed member is released either way.
void UnpackPicture(PackedPicture* packed, ImageBuf* image);
// Frees the record's pixels and makes it a 16-bit picture: each pixel of an 8-bit member
// looked up in its palette.
int32_t LoadImage16FromPac(std::string_view archive, std::string_view member, ImageBuf* image);
// Frees the record's pixels and makes it a 16-bit picture from a 24-bit member; an 8-bit
// member gives a black picture of its size.
void LoadHiColourImageFromPac(std::string_view archive, std::string_view member,
                              ImageBuf* image);

// The readers on BMP bytes in memory (the loaders above and the fuzz targets).
int32_t DecodeBmp8(std::span<const uint8_t> bmp, ImageBuf* image);
int32_t DecodeBmpHiColour(std::span<const uint8_t> bmp, ImageBuf* image);

// Sets the size and makes width x height zeroed 16-bit pixels (none for a size that is not
// positive).
void AllocImage16(int32_t width, int32_t height, ImageBuf* image);
// output[k] = LastBmpPalette[first + k] in the screen's format; indices outside the table
// give 0.
void ConvertPaletteRange(uint16_t* output, int32_t first, int32_t count);

// Clips a blit's destination rectangle to the window (left, top, width, height) and moves the
// source position by what was cut at the left and top. A negative size becomes 0.
void ClipBlitRect(int32_t* x, int32_t* y, int32_t* width, int32_t* height, int32_t* src_x,
                  int32_t* src_y, int32_t clip_left, int32_t clip_top, int32_t clip_width,
                  int32_t clip_height);
// As ClipBlitRect, then the source rectangle against a source window, moving the destination.
void ClipBlitRect2(int32_t* x, int32_t* y, int32_t* width, int32_t* height, int32_t* src_x,
                   int32_t* src_y, int32_t clip_left, int32_t clip_top, int32_t clip_width,
                   int32_t clip_height, int32_t src_left, int32_t src_top, int32_t src_width,
                   int32_t src_height);
// Scales the rectangle about (centre_x, centre_y) by percent; divisions truncate toward zero.
void ScaleRectPercent(int32_t centre_x, int32_t centre_y, int32_t* x, int32_t* y,
                      int32_t* width, int32_t* height, int32_t percent);
// Clips a scaled blit: the destination to the window, the source in proportion. Nothing
// changes for a destination wholly outside the window or one without a positive size.
void ClipScaledBlitRect(int32_t* dst_x, int32_t* dst_y, int32_t* dst_width, int32_t* dst_height,
                        int32_t* src_x, int32_t* src_y, int32_t* src_width, int32_t* src_height,
                        int32_t clip_left, int32_t clip_top, int32_t clip_width,
                        int32_t clip_height);
