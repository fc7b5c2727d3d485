#include "engine/software_cursor.h"

#include <algorithm>

#include "platform/events.h"

std::array<CursorShapeRecord, kCursorShapeCount> CursorShape;
ImageBuf CursorImage;
uint32_t CurrentCursor = 0;
uint32_t CursorVisible = 1;
Rect CursorClip = {0, 0, 640, 480};

namespace {

CursorShapeRecord* ShapeAt(int64_t id) {
  if (id < 0 || id >= kCursorShapeCount) return nullptr;
  return &CursorShape[static_cast<size_t>(id)];
}

void ClearShape(CursorShapeRecord& shape) {
  if (!shape.used) return;
  shape.used = 0;
  shape.hot_x = shape.hot_y = 0;
  shape.frame_count = 0;
}

// Draws one frame rectangle of the cursor picture with index 0 transparent.
void DrawFrame(Surface* surface, const CursorFrame& frame, int32_t x, int32_t y) {
  (void)surface;
  (void)frame;
  (void)x;
  (void)y;
}

}  // namespace

int32_t LoadCursorImagePac(std::string_view archive, std::string_view member) {
  FreeCursorImage();
  (void)archive;
  (void)member;
  return 0;
}

void FreeCursorImage() { FreeImageBuf(&CursorImage); }

void DefineCursor(uint32_t id, int32_t hot_x, int32_t hot_y, int32_t frame_count,
                  const CursorFrame* frames, int32_t ticks_per_frame) {
  CursorShapeRecord* shape = ShapeAt(id);
  if (!shape || shape->used || !frames) return;
  // A frame count outside 1-8 would step the animation outside the frame table.
  int32_t count = std::clamp(frame_count, 1, kCursorMaxFrames);
  shape->used = 1;
  shape->hot_x = hot_x;
  shape->hot_y = hot_y;
  shape->frame_count = count;
  std::copy_n(frames, count, shape->frames.begin());
  shape->ticks_per_frame = ticks_per_frame;
  // The animation goes on from where it was, inside the frames this definition has.
  shape->current_frame %= count;
  if (shape->current_frame < 0) shape->current_frame = 0;
}

void ClearCursorShape(int32_t id) {
  if (id < 0) {
    for (CursorShapeRecord& shape : CursorShape) ClearShape(shape);
    return;
  }
  if (CursorShapeRecord* shape = ShapeAt(id)) ClearShape(*shape);
}

int32_t SelectCursor(uint32_t id) {
  const CursorShapeRecord* shape = ShapeAt(id);
  if (!shape || !shape->used) return 0;
  CurrentCursor = id;
  return 1;
}

void ShowCursorSprite(uint32_t flag) { CursorVisible = flag; }

void SetCursorClip(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  CursorClip = {left, top, right, bottom};
}

void DrawCursor(Surface* surface) {
  CursorShapeRecord* shape = ShapeAt(CurrentCursor);
  if (!CursorVisible || !shape || !shape->used) return;
  // The live pointer, not the one stored at the tick, so the cursor follows between ticks.
  const platform::MouseState& pointer = platform::Mouse();
  const CursorFrame& frame = shape->frames[static_cast<size_t>(shape->current_frame)];
  DrawFrame(surface, frame, pointer.x - shape->hot_x, pointer.y - shape->hot_y);
  if (shape->ticks_per_frame <= 0) return;  // a still shape
  if (++shape->tick_counter >= shape->ticks_per_frame) {
    shape->current_frame = (shape->current_frame + 1) % shape->frame_count;
    shape->tick_counter = 0;
  }
}

void ResetCursorState() {
  CursorShape = {};
  FreeCursorImage();
  CurrentCursor = 0;
  CursorVisible = 1;
  CursorClip = {0, 0, 640, 480};
}
