// The game's own mouse pointer: up to 32 animated shapes cut from one 8-bit cursor picture,
// drawn at the pointer once per drawn frame (the system pointer stays hidden).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/display.h"
#include "engine/image_buf.h"

constexpr int kCursorShapeCount = 32;
constexpr int kCursorMaxFrames = 8;

struct CursorFrame {
  int32_t x = 0;  // a rectangle of the cursor picture
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
};

struct CursorShapeRecord {
  uint32_t used = 0;
  int32_t hot_x = 0;  // the pixel of a frame that sits on the pointer
  int32_t hot_y = 0;
  int32_t frame_count = 0;  // 1-8 once defined
  std::array<CursorFrame, kCursorMaxFrames> frames{};
  int32_t ticks_per_frame = 0;
  int32_t current_frame = 0;  // the animation position, kept across a clear and a new definition
  int32_t tick_counter = 0;
};

extern std::array<CursorShapeRecord, kCursorShapeCount> CursorShape;
extern ImageBuf CursorImage;
extern uint32_t CurrentCursor;
extern uint32_t CursorVisible;
extern Rect CursorClip;

// Frees the cursor picture, then loads it from a member of a PAC archive; the loader's result.
int32_t LoadCursorImagePac(std::string_view archive, std::string_view member);
void FreeCursorImage();
// Defines a shape that is not in use (a shape in use is left alone). The frame count is kept
// within 1-8; frames holds that many rectangles.
void DefineCursor(uint32_t id, int32_t hot_x, int32_t hot_y, int32_t frame_count,
                  const CursorFrame* frames, int32_t ticks_per_frame);
// id >= 0: frees that shape; id < 0: all 32.
void ClearCursorShape(int32_t id);
// 1, or 0 when the shape is not in use (the current shape then stays).
int32_t SelectCursor(uint32_t id);
void ShowCursorSprite(uint32_t flag);
void SetCursorClip(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Draws the current frame of the current shape at the live pointer and advances its animation.
void DrawCursor(Surface* surface);

// Back to the start: no shapes, no picture, shape 0 current, shown, clip 0, 0, 640, 480.
void ResetCursorState();
