// Drawing 8-bit indexed pictures into 16-bit pixel memory: the plain, mirrored, flipped and
// scaled copies, the copy into 8-bit memory, and the palette arithmetic that darkens, brightens
// or tints a palette or one colour.
//
// Every blitter takes its destination as the address of pixel (0, 0), a position, the pitch in
// pixels and the buffer height, draws only inside the clip rectangle (or the whole buffer when
// none is given, and never outside the buffer), returns 1 when something was visible and 0 when
// it was clipped away, allocates nothing and never locks a surface.
#pragma once

#include <cstdint>

#include "engine/display.h"

// Mode value of the blitters: every pixel is drawn. Any other mode makes index 0 (8-bit sources)
// or the colour key (16-bit sources) transparent.
constexpr uint32_t BlitOpaque = 0x10000;

// The fixed rectangle the scaled blits are bounded by (besides their destination and clip).
extern const Rect ScaledBlitClipRect;

// Clips a blit rectangle to (left, top, right, bottom), moving the source by what is cut at the
// left and top. 1 when something is left, 0 when nothing is visible (arguments then unchanged).
int32_t ClipBlit(int32_t* x, int32_t* y, int32_t* width, int32_t* height, int32_t* src_x,
                 int32_t* src_y, int32_t left, int32_t top, int32_t right, int32_t bottom);

// Clips a scaled blit to ScaledBlitClipRect, cutting the source in proportion.
int32_t ClipScaledBlit(int32_t* src_x, int32_t* src_y, int32_t* src_width, int32_t* src_height,
                       int32_t* dst_x, int32_t* dst_y, int32_t* dst_width, int32_t* dst_height);

int32_t BlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                    int32_t width, int32_t height, const uint8_t* src, int32_t src_x, int32_t src_y,
                    int32_t src_pitch, const uint16_t* palette, uint32_t mode, const Rect* clip);
// Mirrored left-right (always index 0 transparent).
int32_t BlitIndexedFlipH(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                         int32_t width, int32_t height, const uint8_t* src, int32_t src_x,
                         int32_t src_y, int32_t src_pitch, const uint16_t* palette, uint32_t mode,
                         const Rect* clip);
// Flipped top-bottom (always index 0 transparent).
int32_t BlitIndexedFlipV(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                         int32_t width, int32_t height, const uint8_t* src, int32_t src_x,
                         int32_t src_y, int32_t src_pitch, const uint16_t* palette, uint32_t mode,
                         const Rect* clip);
// Both; honours BlitOpaque.
int32_t BlitIndexedFlipHV(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                          int32_t width, int32_t height, const uint8_t* src, int32_t src_x,
                          int32_t src_y, int32_t src_pitch, const uint16_t* palette, uint32_t mode,
                          const Rect* clip);

// The indexed copy into 8-bit memory (map layers): the byte itself is written.
int32_t Blit8(uint8_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
              int32_t width, int32_t height, const uint8_t* src, int32_t src_x, int32_t src_y,
              int32_t src_pitch, uint32_t mode, const Rect* clip);

// Scaled copy by integer accumulators, bounded by ScaledBlitClipRect, the destination buffer and
// the clip rectangle.
int32_t ScaleBlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                         int32_t dst_width, int32_t dst_height, const uint8_t* src, int32_t src_x,
                         int32_t src_y, int32_t src_width, int32_t src_height, int32_t src_pitch,
                         const uint16_t* palette, uint32_t mode, const Rect* clip);

// Factors: 128 leaves a channel unchanged, less darkens, more brightens. The destination may be
// the source.
void AdjustPaletteRGB(uint16_t* dst_palette, const uint16_t* src_palette, uint8_t red,
                      uint8_t green, uint8_t blue);
// Tints one colour at 5 bits per channel (factor 255 gives exactly 31).
void TintColour16(uint16_t* result, uint16_t colour, uint8_t red, uint8_t green, uint8_t blue);
// As TintColour16, the channels widened to 8 bits and stored blue, green, red.
void TintColour16ToRGB(uint8_t* result, uint16_t colour, uint8_t red, uint8_t green, uint8_t blue);

// The ways the plain, mirrored, flipped, 50 percent, add and subtract blits can run, all giving
// the same pixels: the plain row loops (a look-up pass, then a blend pass), one pass per row in
// portable code, and one pass per row with AVX2 or AVX-512 instructions. The best path the
// processor has is chosen once, on the first blit; the environment variable VOSTRIM_RASTER_PATH
// (plain, portable, avx2, avx512) forces one, so that any of them can be tried or measured on a
// machine that has more.
enum class IndexedBlitPath : uint8_t { kPlain, kPortable, kAvx2, kAvx512 };
inline constexpr IndexedBlitPath kIndexedBlitPaths[] = {
    IndexedBlitPath::kPlain, IndexedBlitPath::kPortable, IndexedBlitPath::kAvx2,
    IndexedBlitPath::kAvx512};

// Whether this processor (and this build) can run the path; plain and portable always can.
bool IndexedBlitPathAvailable(IndexedBlitPath path);
// The path named (plain, portable, avx2, avx512) when the processor can run it, else the best
// one below it that it can; the best it has for null or any other name.
IndexedBlitPath ChooseIndexedBlitPath(const char* name);
// "plain", "portable", "avx2" or "avx512".
const char* IndexedBlitPathName(IndexedBlitPath path);
// The path in use.
IndexedBlitPath ActiveIndexedBlitPath();
// Makes the blits run on `path` (or, where the processor lacks it, the best one below it) and
// returns the path that was in use: for tests and benchmarks.
IndexedBlitPath SetIndexedBlitPath(IndexedBlitPath path);

// Locks the surface, draws with BlitIndexed, unlocks. 0 when the lock failed, else 1.
int32_t DrawIndexedImageToSurface(Surface* surface, int32_t x, int32_t y, int32_t width,
                                  int32_t height, const uint8_t* src, int32_t src_x, int32_t src_y,
                                  int32_t src_pitch, const uint16_t* palette, uint32_t mode,
                                  const Rect* clip);
