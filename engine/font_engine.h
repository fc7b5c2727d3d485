// The Big5 bitmap font engine: three font slots of 1-bit glyphs for the 13920 codes of the
// Big5 set, read from font files (built and written when missing) and drawn into 16-bit
// pixel buffers with gradient, outline, drop shadow and double size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_text.h"
#include "engine/display.h"

constexpr int32_t kFontSlotCount = 3;
constexpr int32_t kFontGlyphCount = 13920;
constexpr int32_t kFontMaxGlyphSize = 32;  // larger sizes have no glyphs
constexpr size_t kFontFaceNameBytes = 32;
constexpr size_t kFontFileHeaderBytes = 39;
constexpr size_t kFontTextBytes = 256;  // formatted text holds at most 255 bytes

enum FontFlag : uint32_t {
  kFontShadow = 1,
  kFontGradient = 2,
  kFontOutline = 4,
  kFontDoubleSize = 8,
};

struct FontSlot {
  int32_t size = 0;         // pixel size; 0 = no glyphs
  int32_t glyph_count = 0;  // as read from the font file
  uint16_t text_colour = 0;
  uint16_t second_colour = 0;  // bottom of the vertical gradient
  uint16_t shadow_colour = 0;  // drop shadow and outline
  uint32_t flags = 0;
  std::vector<uint8_t> glyph_data;  // glyph_count x size x row bytes
  std::array<uint16_t, 64> row_colours{};
};
extern std::array<FontSlot, kFontSlotCount> FontSlots;

// What glyphs are rendered with when a font file is built.
struct FontTemplateRecord {
  int32_t height = 0;
  int32_t width = 0;
  int32_t weight = 0;
  std::array<char, kFontFaceNameBytes> face_name{};
};
extern FontTemplateRecord FontTemplate;

// The face font files are built with: VOSTRIM_FONT_FACE, else "AR PL UMing TW".
std::string FontBuilderFaceName();

void InitFontFace();
void LoadFont(int32_t slot, int32_t size);
// Begins reading and unpacking the font files LoadFont would take first for these sizes, each
// on a short-lived thread of its own, so that the loads of start-up (one size for the message
// window, then the three game fonts) find them ready. A load takes a file read ahead only while
// the file is as it was when its read began, else it reads the file itself; the glyphs are the
// same either way. Reads not taken are let go by InitFontFace or DropFontFilesReadAhead.
void ReadFontFilesAhead(std::span<const int32_t> sizes);
void DropFontFilesReadAhead();
void BuildFontFile(int32_t slot, int32_t size, const char* face_name);
// How many threads a build may use at most (0, the default: as many as the processor has, up
// to eight). The built glyphs are the same for any number. Returns the limit that was set.
int32_t SetFontBuildThreads(int32_t threads);
void SetupFont(int32_t slot, const FontSlot& record);
void SetFontColors(int32_t slot, const FontSlot& record);
uint16_t SetFontColor(int32_t slot, uint16_t colour);
int32_t SetFontShadowColor(int32_t slot, uint16_t colour);
int32_t SetFontEdgeColor(int32_t slot, uint16_t colour);
void SetFontDoubleSize(int32_t slot);
void ClearFontFlags(int32_t slot, uint32_t mask);
void FreeFontSlot(int32_t slot);
void FreeFonts();

// Formats printf-style (at most 255 bytes) and draws the Big5 text with pixel (0, 0) of the
// destination at `pixels`, rows `pitch` pixels apart and `height` rows. Every pixel written,
// outline and shadow included, lies inside pitch x height.
void DrawFontText(uint16_t* pixels, int32_t x, int32_t y, int32_t pitch, int32_t height,
                  int32_t slot, const char* format, ...) __attribute__((format(printf, 7, 8)));
// The same for text that is already formatted: its bytes are drawn as they are.
void DrawFontString(uint16_t* pixels, int32_t x, int32_t y, int32_t pitch, int32_t height,
                    int32_t slot, Big5View text);
// Formats, locks the surface, draws and unlocks; nothing when the lock fails.
void DrawFontTextOnSurface(Surface* surface, int32_t x, int32_t y, int32_t slot, const char* format,
                           ...) __attribute__((format(printf, 5, 6)));

int32_t GetGlyphRowBytes(int32_t size);
// The glyph position of a Big5 code (lead byte x 256 + trail byte); 0 for codes outside the set.
int32_t GetGlyphPosition(uint32_t code);

std::vector<uint8_t> PackFontData(std::span<const uint8_t> data);
// Unpacks into `out`. False when the packed data would write past `out` or ends inside a run;
// what fits is written either way.
bool UnpackFontData(std::span<const uint8_t> packed, std::span<uint8_t> out);

// A font file's content, checked.
struct FontFileContent {
  int32_t glyph_count = 0;
  int32_t size = 0;
  std::array<char, kFontFaceNameBytes> face_name{};
  std::vector<uint8_t> glyph_data;
};
// Reads the bytes of a font file. The size is the file's own size byte. kBroken when they are
// not a font file of the whole Big5 set (a short header, another glyph count, packed data that
// is cut short or unpacks past the glyph data); kSizeError when the size byte names a size
// without glyphs (count, size and face name are read, no glyphs).
enum class FontFileResult { kOk, kSizeError, kBroken };
FontFileResult ReadFontFile(std::span<const uint8_t> file, FontFileContent* out);
