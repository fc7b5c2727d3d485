/*
 * Turns BMP bytes into ImageBuf records and does the rectangle arithmetic for drawing them.
 * ReadLayout works out from the 54 header bytes where palette and rows lie, and the readers
 * compare that layout's end with the bytes at hand before they copy. Files and archive members of
 * 8 bits both end in Fill8, which also replaces LastBmpPalette, so what ConvertPaletteRange
 * returns depends on which picture was loaded last. Colours are converted with the PixelFormat in
 * force at load time. The clipping helpers share no state and work only on their arguments.
 */
#include "engine/bmp_picture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/byte_reader.h"
#include "core/debug_messages.h"
#include "core/state_registry.h"
#include "engine/display.h"
#include "engine/pac_archive.h"
#include "platform/files.h"

std::array<BmpPaletteEntry, 256> LastBmpPalette{};
[[maybe_unused]] const bool kStateListed = ListGameState(LastBmpPalette);

namespace {

constexpr size_t kHeadersSize = 54;  // file header 14 + information header 40

// Where a picture's palette and rows lie, worked out from its headers alone.
struct BmpLayout {
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bits = 0;
  // Stays 0 for a 24-bit picture, whose rows follow the headers directly.
  size_t palette_entries = 0;
  uint64_t pixel_offset = 0;
  uint64_t pixel_bytes = 0;
  // One past the last byte the picture needs, counted from the start of the BMP: a 2 x 2 8-bit
  // picture with 256 palette entries ends at 54 + 1024 + 4 = 1082.
  uint64_t End() const { return pixel_offset + pixel_bytes; }
};

// The layout of an 8-bit or 24-bit picture from its first 54 bytes; nothing for a header the
// readers cannot take.
std::optional<BmpLayout> ReadLayout(std::span<const uint8_t> head) {
  // Has to come first: the fixed offsets read below reach up to byte 29.
  if (head.size() < kHeadersSize) return {};
  ByteReader r(head);
  BmpLayout l;
  l.width = r.I32At(18);
  l.height = r.I32At(22);
  l.bits = r.U16At(28);
  if (l.width <= 0 || l.height <= 0) return {};
  // Both factors are positive 32-bit values here, so the area stays below 2^62 and even three
  // times the area fits in 64 bits.
  const uint64_t area = uint64_t(uint32_t(l.width)) * uint64_t(uint32_t(l.height));
  if (l.bits == 8) {
    const uint32_t data_offset = r.U32At(10);
    if (data_offset < kHeadersSize) return {};
    // A data offset of 1078 gives 1024 / 4 = 256 entries and one of 118 gives 16. The cap keeps
    // the copy in Fill8 within its 256-entry table.
    l.palette_entries = std::min<size_t>((data_offset - kHeadersSize) / 4, 256);
    l.pixel_offset = kHeadersSize + 4 * l.palette_entries;
    l.pixel_bytes = area;
  } else if (l.bits == 24) {
    l.pixel_offset = kHeadersSize;
    l.pixel_bytes = area * 3;
  } else {
    return {};
  }
  return l;
}

// Makes the record an 8-bit picture from bytes that hold the whole layout.
void Fill8(std::span<const uint8_t> bmp, const BmpLayout& l, ImageBuf* image) {
  // Everything is built in locals and moved into the record at the end, so a failed allocation
  // leaves both the record and LastBmpPalette as they were. The caller must have checked that the
  // bytes reach l.End().
  std::array<BmpPaletteEntry, 256> raw{};
  std::memcpy(raw.data(), bmp.data() + kHeadersSize, 4 * l.palette_entries);
  std::vector<uint16_t> palette(256);
  for (size_t i = 0; i < 256; ++i) palette[i] = BmpColourTo16(raw[i].red, raw[i].green, raw[i].blue);
  const size_t w = static_cast<size_t>(l.width), h = static_cast<size_t>(l.height);
  std::vector<uint8_t> pixels(w * h);
  const uint8_t* rows = bmp.data() + l.pixel_offset;
  // The file holds the bottom row first: in a picture of 3 rows, row 0 comes from file row 2.
  for (size_t r = 0; r < h; ++r) std::memcpy(&pixels[r * w], rows + (h - 1 - r) * w, w);
  image->width = l.width;
  image->height = l.height;
  image->pixels = std::move(pixels);
  image->pixels16 = {};
  image->palette = std::move(palette);
  LastBmpPalette = raw;
}

// Width, height and palette stay; a caller that wants the palette gone clears it itself.
void FreePixels(ImageBuf* image) {
  image->pixels = {};
  image->pixels16 = {};
}

// The file in the data folder, or for a plain name, in the folder just above it.
platform::FileHandle OpenPictureFile(std::string_view file_name) {
  if (platform::FileHandle file = platform::OpenDataFile(file_name)) return file;
  if (!platform::IsPlainFileName(file_name)) return nullptr;
  std::error_code ec;
  std::filesystem::path data = std::filesystem::absolute(platform::DataDir(), ec).lexically_normal();
  if (ec) return nullptr;
  // A path ending in a separator has no file name, and its parent_path only drops the separator.
  // Without this step "game/data/" would lead back to "game/data" instead of "game".
  if (!data.has_filename()) data = data.parent_path();
  std::filesystem::path parent = data.parent_path();
  // A root folder is its own parent, so there is no folder above it to try.
  if (parent.empty() || parent == data) return nullptr;
  return platform::OpenFileIn(parent, file_name);
}

// Reads the headers alone first, then checks the size they claim against the real file. Each
// failing return comes before Fill8, which is what keeps the record unchanged on failure.
int32_t LoadImageFileBody(std::string_view file_name, ImageBuf* image) {
  platform::FileHandle file = OpenPictureFile(file_name);
  if (!file) return 0;
  std::vector<uint8_t> bmp(kHeadersSize);
  if (std::fread(bmp.data(), 1, bmp.size(), file.get()) != bmp.size()) return 0;
  auto layout = ReadLayout(bmp);
  if (!layout || layout->bits != 8) return 0;
  // The rows must be in the file before anything is allocated for them.
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return 0;
  const long file_size = std::ftell(file.get());
  if (file_size < 0 || layout->End() > static_cast<uint64_t>(file_size)) return 0;
  if (layout->End() > platform::kMaxWholeFileBytes) return 0;  // no picture of the game's
  if (std::fseek(file.get(), static_cast<long>(kHeadersSize), SEEK_SET) != 0) return 0;
  // Growing the vector keeps the 54 header bytes already in it, so only the remainder is read, to
  // the place behind them.
  bmp.resize(static_cast<size_t>(layout->End()));
  const size_t rest = bmp.size() - kHeadersSize;
  if (std::fread(bmp.data() + kHeadersSize, 1, rest, file.get()) != rest) return 0;
  // The screen may have changed its layout since start; with no display the format set for
  // the tools stands.
  if (DrawSurface && ReadPixelFormat(DrawSurface) == 0) return 0;
  // Must follow the ReadPixelFormat call, because the palette is converted with PixelFormat here.
  Fill8(bmp, *layout, image);
  return 1;
}

}  // namespace

// The loss shifts drop low bits and the position shifts place what is left. With losses 3, 2, 3
// and positions 11, 5, 0, the colour (255, 128, 0) becomes 31 << 11 | 32 << 5 = 0xFC00.
uint16_t BmpColourTo16(uint8_t red, uint8_t green, uint8_t blue) {
  const auto& f = PixelFormat;
  return static_cast<uint16_t>(((red >> f.RedLoss) << f.RedPos) |
                               ((green >> f.GreenLoss) << f.GreenPos) |
                               ((blue >> f.BlueLoss) << f.BluePos));
}

int32_t DecodeBmp8(std::span<const uint8_t> bmp, ImageBuf* image) {
  if (!image) return 0;
  auto layout = ReadLayout(bmp);
  if (!layout || layout->bits != 8 || layout->End() > bmp.size()) return 0;
  Fill8(bmp, *layout, image);
  return 1;
}

// Leaves the record's palette and LastBmpPalette alone, unlike the 8-bit reader.
int32_t DecodeBmpHiColour(std::span<const uint8_t> bmp, ImageBuf* image) {
  if (!image) return 0;
  auto layout = ReadLayout(bmp);
  if (!layout || layout->End() > bmp.size()) return 0;
  const size_t w = static_cast<size_t>(layout->width), h = static_cast<size_t>(layout->height);
  std::vector<uint16_t> pixels(w * h, 0);
  if (layout->bits == 24) {
    const uint8_t* rows = bmp.data() + layout->pixel_offset;
    for (size_t r = 0; r < h; ++r) {
      const uint8_t* src = rows + (h - 1 - r) * w * 3;
      uint16_t* dst = &pixels[r * w];
      // The file stores each pixel as blue, green, red, hence the reversed indices.
      for (size_t x = 0; x < w; ++x, src += 3) dst[x] = BmpColourTo16(src[2], src[1], src[0]);
    }
  }
  // An 8-bit member stays black: this reader converts only true-colour rows.
  image->width = layout->width;
  image->height = layout->height;
  image->pixels = {};
  image->pixels16 = std::move(pixels);
  return 1;
}

// Running out of memory becomes an ordinary failure here, so the exception does not reach the
// caller.
int32_t LoadImageFile(std::string_view file_name, ImageBuf* image) {
  if (!image) return 0;
  try {
    return LoadImageFileBody(file_name, image);
  } catch (const std::bad_alloc&) {
    DebugMessage("Error!!\n");
    return 0;
  }
}

int32_t LoadPacImage(std::string_view archive, std::string_view member, ImageBuf* image) {
  if (!image) return 0;
  std::vector<uint8_t> bmp;
  if (ReadPacMember(archive, member, &bmp) == 0) return 0;
  return DecodeBmp8(bmp, image);
}

// The old pixels and palette go before the load starts, so on failure the record has neither,
// though its width and height remain.
int32_t LoadImage8FromPac(std::string_view archive, std::string_view member, ImageBuf* image) {
  if (!image) return 0;
  FreePixels(image);
  image->palette = {};
  if (LoadPacImage(archive, member, image)) return 1;
  DebugMessage("%s ファイル読み込み失敗", std::string(member).c_str());
  return 0;
}

// Goes through a temporary 8-bit picture, so the record's own palette is not touched, but
// LastBmpPalette becomes that of the member.
int32_t LoadImage16FromPac(std::string_view archive, std::string_view member, ImageBuf* image) {
  if (!image) return 0;
  FreePixels(image);
  ImageBuf indexed;
  if (!LoadPacImage(archive, member, &indexed)) {
    DebugMessage("%s ファイル読み込み失敗", std::string(member).c_str());
    return 0;
  }
  std::vector<uint16_t> pixels(indexed.pixels.size());
  // Fill8 makes 256 palette entries whatever the file defines, so a byte index cannot run past the
  // table.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = indexed.palette[indexed.pixels[i]];
  image->width = indexed.width;
  image->height = indexed.height;
  image->pixels16 = std::move(pixels);
  return 1;
}

// With no result to return, a failed load shows in the record as empty pixels. The message is
// printed only when the member was read but could not be decoded.
void LoadHiColourImageFromPac(std::string_view archive, std::string_view member,
                              ImageBuf* image) {
  if (!image) return;
  FreePixels(image);
  std::vector<uint8_t> bmp;
  if (ReadPacMember(archive, member, &bmp) == 0) return;
  if (!DecodeBmpHiColour(bmp, image))
    DebugMessage("%s ファイル読み込み失敗", std::string(member).c_str());
}

void AllocImage16(int32_t width, int32_t height, ImageBuf* image) {
  if (!image) return;
  image->width = width;
  image->height = height;
  FreePixels(image);
  if (width > 0 && height > 0) image->pixels16.assign(size_t(width) * size_t(height), 0);
}

void ConvertPaletteRange(uint16_t* output, int32_t first, int32_t count) {
  if (!output) return;
  for (int32_t k = 0; k < count; ++k) {
    // The sum is made in 64 bits so that a large first cannot overflow. With first 250 and count
    // 10, outputs 0-5 come from entries 250-255 and outputs 6-9 are 0.
    const int64_t index = int64_t{first} + k;
    if (index < 0 || index >= 256) {
      output[k] = 0;
      continue;
    }
    const BmpPaletteEntry& e = LastBmpPalette[static_cast<size_t>(index)];
    output[k] = BmpColourTo16(e.red, e.green, e.blue);
  }
}

namespace {

// Values beyond the 32-bit range stop at its ends instead of wrapping round.
int32_t Narrow(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// One edge pass of the blit clip: cuts the rectangle (pos, size) to [lo, lo + extent) and
// moves the other side's position by what was cut at the low edge.
void ClipAxis(int32_t* pos, int32_t* size, int32_t* other_pos, int32_t lo, int32_t extent) {
  // Position -10, size 50 and other position 0 against a window of 0 to 30: the low cut gives 0,
  // 40 and 10, then the high cut reduces the size to 30. The high cut uses the position and size
  // left by the low one. A rectangle wholly outside comes out with a negative size, which the
  // callers turn into 0.
  int64_t p = *pos, s = *size, o = *other_pos;
  if (p < lo) {
    o += lo - p;
    s -= lo - p;
    p = lo;
  }
  if (p + s > int64_t{lo} + extent) s = int64_t{lo} + extent - p;
  *pos = Narrow(p);
  *size = Narrow(s);
  *other_pos = Narrow(o);
}

}  // namespace

void ClipBlitRect(int32_t* x, int32_t* y, int32_t* width, int32_t* height, int32_t* src_x,
                  int32_t* src_y, int32_t clip_left, int32_t clip_top, int32_t clip_width,
                  int32_t clip_height) {
  ClipAxis(x, width, src_x, clip_left, clip_width);
  ClipAxis(y, height, src_y, clip_top, clip_height);
  if (*width < 0) *width = 0;
  if (*height < 0) *height = 0;
}

void ClipBlitRect2(int32_t* x, int32_t* y, int32_t* width, int32_t* height, int32_t* src_x,
                   int32_t* src_y, int32_t clip_left, int32_t clip_top, int32_t clip_width,
                   int32_t clip_height, int32_t src_left, int32_t src_top, int32_t src_width,
                   int32_t src_height) {
  ClipAxis(x, width, src_x, clip_left, clip_width);
  ClipAxis(y, height, src_y, clip_top, clip_height);
  // Source and destination swap roles in these two passes, which need the source position already
  // moved by the first two. A source position of -5 with width 20 against a window starting at 0
  // gives width 15 and moves x right by 5. The destination's right edge stays where it was, so the
  // first clip still holds.
  ClipAxis(src_x, width, x, src_left, src_width);
  ClipAxis(src_y, height, y, src_top, src_height);
  if (*width < 0) *width = 0;
  if (*height < 0) *height = 0;
}

void ScaleRectPercent(int32_t centre_x, int32_t centre_y, int32_t* x, int32_t* y,
                      int32_t* width, int32_t* height, int32_t percent) {
  *x = Narrow(centre_x + (int64_t{*x} - centre_x) * percent / 100);
  *y = Narrow(centre_y + (int64_t{*y} - centre_y) * percent / 100);
  *width = Narrow(int64_t{*width} * percent / 100);
  *height = Narrow(int64_t{*height} * percent / 100);
}

namespace {

// One axis of the scaled clip; every cut comes from the values on entry.
void ClipScaledAxis(int32_t* d, int32_t* dsize, int32_t* s, int32_t* ssize, int32_t lo,
                    int32_t extent) {
  // Needs a positive *dsize, which the caller checks. Destination -10 with size 40 and source 0
  // with size 20, against a window of 0 to 20: the low cut takes 10 from the destination and 20 *
  // 10 / 40 = 5 from the source, and the high cut takes the same again. That leaves destination 0
  // with size 20 and source 5 with size 10.
  const int64_t d0 = *d, dw0 = *dsize, sw0 = *ssize;
  int64_t dn = d0, dwn = dw0, sn = *s, swn = sw0;
  if (d0 < lo) {
    const int64_t cut = sw0 * (lo - d0) / dw0;
    sn += cut;
    swn -= cut;
    dn = lo;
    dwn -= lo - d0;
  }
  const int64_t hi = int64_t{lo} + extent;
  if (d0 + dw0 > hi) {
    const int64_t e = d0 + dw0 - hi;
    swn -= sw0 * e / dw0;
    dwn -= e;
  }
  *d = Narrow(dn);
  *dsize = Narrow(dwn);
  *s = Narrow(sn);
  *ssize = Narrow(swn);
}

}  // namespace

void ClipScaledBlitRect(int32_t* dst_x, int32_t* dst_y, int32_t* dst_width, int32_t* dst_height,
                        int32_t* src_x, int32_t* src_y, int32_t* src_width, int32_t* src_height,
                        int32_t clip_left, int32_t clip_top, int32_t clip_width,
                        int32_t clip_height) {
  const int64_t dx = *dst_x, dy = *dst_y, dw = *dst_width, dh = *dst_height;
  // The proportions divide by the destination size.
  if (dw <= 0 || dh <= 0) return;
  // The comparisons are strict, so a rectangle that only touches the window's edge goes on and is
  // clipped to size 0. Both axes are tested before either is changed.
  if (dx > int64_t{clip_left} + clip_width || dy > int64_t{clip_top} + clip_height ||
      dx + dw < clip_left || dy + dh < clip_top)
    return;
  ClipScaledAxis(dst_x, dst_width, src_x, src_width, clip_left, clip_width);
  ClipScaledAxis(dst_y, dst_height, src_y, src_height, clip_top, clip_height);
}
