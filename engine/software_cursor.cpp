#include "engine/software_cursor.h"

#include <algorithm>
#include <climits>

#include "core/state_registry.h"
#include "engine/bmp_picture.h"
#include "engine/raster_indexed.h"
#include "platform/events.h"

std::array<CursorShapeRecord, kCursorShapeCount> CursorShape;
ImageBuf CursorImage;
uint32_t CurrentCursor = 0;
uint32_t CursorVisible = 1;
Rect CursorClip = {0, 0, 640, 480};
[[maybe_unused]] const bool kStateListed =
    ListGameState(CurrentCursor, CursorClip, CursorImage, CursorShape, CursorVisible);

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

// Draws one frame rectangle of the cursor picture with index 0 transparent. The rectangle is
// cut to the picture first: a shape may name a part of the sheet that a smaller picture lacks.
void DrawFrame(Surface* surface, const CursorFrame& frame, int32_t x, int32_t y) {
  const ImageBuf& image = CursorImage;
  if (!surface || image.pixels.empty() || image.palette.size() < 256) return;
  int64_t left = std::max<int64_t>(frame.x, 0), top = std::max<int64_t>(frame.y, 0);
  int64_t right = std::min<int64_t>(int64_t{frame.x} + frame.w, image.width);
  int64_t bottom = std::min<int64_t>(int64_t{frame.y} + frame.h, image.height);
  if (left >= right || top >= bottom) return;
  int64_t dx = int64_t{x} + (left - frame.x), dy = int64_t{y} + (top - frame.y);
  if (dx < INT32_MIN || dx > INT32_MAX || dy < INT32_MIN || dy > INT32_MAX) return;
  DrawIndexedImageToSurface(surface, static_cast<int32_t>(dx), static_cast<int32_t>(dy),
                            static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top),
                            image.pixels.data(), static_cast<int32_t>(left),
                            static_cast<int32_t>(top), image.width, image.palette.data(), 0,
                            &CursorClip);
}

}  // namespace

int32_t LoadCursorImagePac(std::string_view archive, std::string_view member) {
  FreeCursorImage();
  return LoadPacImage(archive, member, &CursorImage);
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
