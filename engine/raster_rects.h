// Rectangles in their drawing kinds, the byte fill of 8-bit pictures, the hue-wheel border of the
// facility screens, shaded window boxes laid from the window sheet, whole-palette operations,
// one-row span operations and the screen shake whose offsets the field drawing adds.
#pragma once

#include <array>
#include <cstdint>

#include "engine/display.h"
#include "engine/image_buf.h"

// Drawing kinds of DrawRect16.
enum RectMode : int32_t {
  kRectSolid = 0,
  kRectBlend = 1,  // 50 percent with the colour
  kRectAdd = 2,    // the colour added per channel, each channel limited to its maximum
  kRectLevel = 4,  // the destination kept at level / 32, the colour added at (32 - level) / 32
};

// Clips to the clip rectangle (cut to the destination) or the whole destination and draws in the
// mode's kind; modes 3 and above 4 draw nothing.
void DrawRect16(ImageBuf* dst, int32_t x, int32_t y, int32_t width, int32_t height, uint16_t colour,
                int32_t mode, int32_t level, const Rect* clip);
// DrawRect16 on 640x480 screen memory.
void DrawRect16Screen(uint16_t* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                      uint16_t colour, int32_t mode, int32_t level, const Rect* clip);
// A one-pixel solid outline on the screen.
void DrawRectOutline16Screen(uint16_t* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                             uint16_t colour, const Rect* clip);
// Not clipped.
void AddColourRect16(uint16_t* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t pitch, int32_t buffer_height, uint16_t colour);
// The level fill; not clipped. Result 1.
int32_t LevelFillRect16(uint16_t* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                        int32_t pitch, int32_t buffer_height, uint16_t colour, int32_t level);
// Sets every byte of the (clipped) rectangle of an 8-bit picture.
void FillRect8(ImageBuf* dst, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t value,
               const Rect* clip);

// A frame of solid squares stepping through the hue wheel; 50 phase units make one full turn.
void DrawRainbowBorder(ImageBuf* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                       uint32_t phase, int32_t square_size);
void DrawRainbowBox(uint16_t* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                    uint32_t phase, int32_t square_size);
// The colour of step 0-191 of the hue wheel (other steps are taken round the wheel).
uint16_t HueToColour(int32_t hue);

// The shaded window box: the sheet's frame, then gradient rows drawn in the DrawRect16 mode.
void DrawShadedMask(ImageBuf* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                    const ImageBuf* sheet, uint8_t red0, uint8_t green0, uint8_t blue0,
                    uint8_t red1, uint8_t green1, uint8_t blue1, int32_t mode);
// The see-through box with a drop shadow.
void DrawShadedMaskShadowed(ImageBuf* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                            const ImageBuf* sheet, uint8_t red0, uint8_t green0, uint8_t blue0,
                            uint8_t red1, uint8_t green1, uint8_t blue1, int32_t level);
// Makes a (width + 4) x (height + 4) picture of the box over a copy of the background: source
// kind 0 copies from (src_x, src_y), 1 from (src_x + 32, src_y + 16) of the screen picture, any
// other kind nothing. The box is laid from the window sheet the caller passes (field mode's
// WindowSheet). The six trailing values are not read.
void MakeShadedBox(ImageBuf* result, int32_t src_x, int32_t src_y, int32_t width, int32_t height,
                   const ImageBuf* background, int32_t source_kind, const ImageBuf* window_sheet,
                   int32_t = 0, int32_t = 0, int32_t = 0, int32_t = 0, int32_t = 0, int32_t = 0);

// Every colour moved toward its grey: level 32 keeps it, 0 gives grey.
void TintPalette(uint16_t* dst_palette, const uint16_t* src_palette, uint8_t level);
// Every colour inverted: each 5-bit channel v becomes 31 - v.
void GreyPalette(uint16_t* dst_palette, const uint16_t* src_palette);

// Operation 0 fills, 1 averages with, 2 adds with saturation the colour over count pixels.
void ColourSpan16(uint16_t* row, int32_t count, uint16_t colour, int32_t operation);
uint16_t AverageColour16(uint16_t a, uint16_t b);
uint16_t AddColourSat16(uint16_t a, uint16_t b);

// The screen shake: mode 0 off, 1 horizontal, 2 vertical, 3 both; wave kind 0-2 (kind 2 decays
// and stops by itself after 32 steps); speed in steps per tick; amplitude in percent.
struct ScreenShakeRecord {
  uint16_t mode = 0;
  uint16_t kind = 0;
  uint16_t speed = 1;
  uint16_t amplitude = 0;
  uint16_t step = 0;
};
struct ShakeOffsetRecord {
  int16_t x = 0;
  int16_t y = 0;
};
extern ScreenShakeRecord ScreenShakeState;
extern ShakeOffsetRecord ShakeOffset;

void SetScreenShake(int32_t mode, int32_t kind, int32_t speed, int32_t amplitude);
// One tick: sets ShakeOffset and returns the mode.
int32_t UpdateScreenShake();
