/*
 * Draws the pictures of event scenes as a stack of layers over the field and runs the transitions
 * from one picture to another. Pictures are loaded into palette or 16-bit slots, and layer records
 * then say which slot is drawn, where, in what order and with which colour operation.
 * DrawEventPictures blackens the border around the field view, draws the visible layers into the
 * locked surface and, if asked, copies the result back into a slot. A transition is called once
 * per step until it returns 1; it builds its moving edge from working layers above the script's
 * own. A picture has to be loaded before its layer is set, because the layer takes its size from
 * it.
 */
#include "world/event_pictures.h"

#include <algorithm>
#include <cstdio>

#include "core/debug_messages.h"
#include "core/state_registry.h"
#include "engine/bmp_picture.h"
#include "engine/picture_draw.h"
#include "engine/raster_indexed.h"
#include "engine/raster_rects.h"
#include "world/field_map_loader.h"
#include "world/field_state.h"

// Holds the open and full-screen flags, the transition's step and the pending capture. There is
// one of each, so only one transition and one capture can be under way.
EventPictureState EventPictures;
std::array<EventPictureLayerRecord, kEventPictureLayers> EventPictureLayer{};
std::array<ImageBuf, kEventPictureSlots> EventPicture8{};
std::array<ImageBuf, kEventPictureSlots> EventPicture16{};

namespace {

constexpr const char* kArchive = "grpdata.pac";
constexpr int32_t kScreenW = 640, kScreenH = 480;
// Drawing orders run from 0 to 7; DrawEventLayers never reaches a layer with a higher order.
constexpr uint8_t kOrderCount = 8;
// Working layers of the transitions.
constexpr int32_t kWorkFirst = 64;
constexpr int32_t kStrips = 15;

// Each command that takes a slot asks here first; a bad number is reported and the command does
// nothing.
bool ValidSlot(int32_t slot) {
  if (slot >= 0 && slot < kEventPictureSlots) return true;
  DebugPrint("そんな番号使っちゃいけませんぜアニキ[%d]", slot);
  return false;
}

// Script layers 0-63; a number outside them would write past the table.
EventPictureLayerRecord* ScriptLayer(int32_t layer) {
  if (layer >= 0 && layer < kScriptPictureLayers)
    return &EventPictureLayer[static_cast<size_t>(layer)];
  DebugPrint("event picture layer %d does not exist", layer);
  return nullptr;
}

// Both casts drop the high bits: Byte(256) is 0.
uint8_t Byte(int32_t v) { return static_cast<uint8_t>(v); }
int16_t Short(int32_t v) { return static_cast<int16_t>(v); }

// Source and destination are made equal, so the picture keeps its size and shows the part that
// belongs at that place on the screen.
void SetRects(EventPictureLayerRecord& l, int32_t x, int32_t y, int32_t w, int32_t h) {
  l.src_x = l.dst_x = Short(x);
  l.src_y = l.dst_y = Short(y);
  l.src_width = l.dst_width = Short(w);
  l.src_height = l.dst_height = Short(h);
}

// A palette-picture working layer of order 7 over the 480-pixel-high strip at x. They follow
// the field tint as the layer in transition does, and the copies keep its draw mode; the adding strips draw with palette index 0
// transparent, since the adding blit draws nothing at all in the opaque mode.
uint32_t g_work_draw_mode = 0;
// EventPictureTransition sets both of these from the changing layer on each call, before any
// SetWorkLayer.
uint8_t g_work_fixed = 0;
[[maybe_unused]] const bool kStateListed =
    ListGameState(EventPicture16, EventPicture8, EventPictureLayer, EventPictures, g_work_fixed,
                  g_work_draw_mode);

// Rebuilds one working layer from scratch. The level goes into red, green and blue alike, with 128
// as the unchanged picture.
void SetWorkLayer(int32_t index, uint8_t slot, uint8_t operation, uint8_t level, int32_t x,
                  int32_t width) {
  EventPictureLayerRecord& l = EventPictureLayer[static_cast<size_t>(index)];
  l = EventPictureLayerRecord{};
  l.used = 1;
  l.visible = 1;
  l.order = 7;
  l.kind = kEventLayerPalette;
  l.slot = slot;
  l.operation = operation;
  l.r = l.g = l.b = level;
  l.fixed = g_work_fixed;
  l.draw_mode = operation == 3 ? 0 : g_work_draw_mode;
  SetRects(l, x, 0, width, kScreenH);
}

void HideWorkLayers(int32_t first, int32_t last) {
  for (int32_t i = first; i <= last; ++i) EventPictureLayer[static_cast<size_t>(i)].visible = 0;
}

// Scales a colour value by a tint in which 128 changes nothing. Below that it darkens: 128 at tint
// 64 gives 64. Above it the distance to 255 shrinks instead: 100 at tint 192 gives (155 * 192 >>
// 7) + 200 - 255 = 177.
int32_t Tinted(int32_t v, int32_t t) {
  const int32_t out = t > 128 ? (((255 - v) * t) >> 7) + 2 * v - 255 : (v * t) >> 7;
  return std::clamp(out, 0, 255);
}

void LayerColour(const EventPictureLayerRecord& l, int32_t* r, int32_t* g, int32_t* b) {
  // A fixed layer keeps its own colour while the field is tinted.
  if (l.fixed) {
    *r = l.r;
    *g = l.g;
    *b = l.b;
    return;
  }
  *r = Tinted(l.r, FieldTint.red);
  *g = Tinted(l.g, FieldTint.green);
  *b = Tinted(l.b, FieldTint.blue);
}

// The picture modes of colour operations 0, 1, 3 and 4; -1 for the others.
int32_t PictureMode(uint8_t operation) {
  switch (operation) {
    case 0:
      return 0;
    case 1:
      return 1;
    case 3:
      return 2;
    case 4:
      return 3;
    default:
      return -1;
  }
}

// Chooses the blit by layer kind, by whether source and destination sizes agree, and by operation.
// A combination without a branch draws nothing, for example a scaled palette picture with
// operation 3 or 4.
void DrawLayer(uint16_t* screen, const EventPictureLayerRecord& l) {
  if (l.slot >= kEventPictureSlots) return;
  int32_t r = 0, g = 0, b = 0;
  LayerColour(l, &r, &g, &b);
  const bool same = l.dst_width == l.src_width && l.dst_height == l.src_height;
  const int32_t mode = PictureMode(l.operation);
  switch (l.kind) {
    case kEventLayerPalette: {
      const ImageBuf* image = &EventPicture8[l.slot];
      // A layer may outlive its picture, so a slot without pixels is passed over.
      if (image->pixels.empty()) return;
      if (same && mode >= 0) {
        DrawImage8ToScreenRgb(screen, l.dst_x, l.dst_y, image, l.src_x, l.src_y, l.src_width,
                              l.src_height, l.draw_mode, mode, r, g, b, nullptr);
      } else if (same && l.operation == 2) {
        DrawImage8AlphaToScreen(screen, l.dst_x, l.dst_y, image, l.src_x, l.src_y, l.src_width,
                                l.src_height, l.draw_mode, l.level);
      } else if (!same && (l.operation == 0 || l.operation == 1)) {
        DrawImage8ScaledToScreenRgb(screen, l.dst_x, l.dst_y, l.dst_width, l.dst_height, image,
                                    l.src_x, l.src_y, l.src_width, l.src_height, l.draw_mode,
                                    l.operation, r, g, b, nullptr);
      } else if (!same && l.operation == 2) {
        // The scaled blit has no separate level operand, so the level travels in the three colour
        // operands times four: 32 becomes 128.
        const int32_t level = l.level * 4;
        DrawImage8ScaledToScreenRgb(screen, l.dst_x, l.dst_y, l.dst_width, l.dst_height, image,
                                    l.src_x, l.src_y, l.src_width, l.src_height, l.draw_mode, 4,
                                    level, level, level, nullptr);
      }
      return;
    }
    case kEventLayerHiColour: {
      const ImageBuf* image = &EventPicture16[l.slot];
      if (image->pixels16.empty()) return;
      if (same && mode >= 0) {
        DrawImage16ToScreenRgb(screen, l.dst_x, l.dst_y, image, l.src_x, l.src_y, l.src_width,
                               l.src_height, l.draw_mode, mode, r, g, b, nullptr);
      } else if (!same && (l.operation == 0 || l.operation == 4)) {
        // The scaled 16-bit blit takes a single level, and red supplies it; green and blue have no
        // effect here.
        DrawImage16ScaledToScreen(screen, l.dst_x, l.dst_y, l.dst_width, l.dst_height, image,
                                  l.src_x, l.src_y, l.src_width, l.src_height, l.draw_mode,
                                  l.operation == 0 ? 0 : 3, r, nullptr);
      }
      return;
    }
    case kEventLayerColour: {
      int32_t rect_mode = -1;
      if (l.operation == 0) rect_mode = 0;
      if (l.operation == 1) rect_mode = 1;
      if (l.operation == 3) rect_mode = 2;
      if (rect_mode < 0) return;
      // A colour layer has no picture, so only its source rectangle counts and the destination is
      // ignored. The colour is tinted before it is packed into 16 bits.
      DrawRect16Screen(screen, l.src_x, l.src_y, l.src_width, l.src_height,
                       MakeColour16(Byte(r), Byte(g), Byte(b)), rect_mode, 32, nullptr);
      return;
    }
    default:
      return;
  }
}


}  // namespace

// Clears all layers, the working ones included, and drops every picture.
void ResetEventPictures() {
  EventPictures = EventPictureState{};
  EventPictureLayer.fill(EventPictureLayerRecord{});
  for (auto& p : EventPicture8) p = ImageBuf{};
  for (auto& p : EventPicture16) p = ImageBuf{};
}

// 0 while closed, 1 when shown with the field, 2 when full screen.
int32_t GetEventPictureMode() {
  if (!EventPictures.open) return 0;
  return EventPictures.full_screen ? 2 : 1;
}

// Starts with a fresh state, so a capture or transition left from the last scene is forgotten.
void OpenEventPictures(int32_t full_screen) {
  EventPictures = EventPictureState{};
  // Only the script layers are cleared here; EventPictureTransition clears the working ones when
  // it starts.
  std::fill(EventPictureLayer.begin(), EventPictureLayer.begin() + kScriptPictureLayers,
            EventPictureLayerRecord{});
  // Pictures still held go with their records (the script is meant to have freed them).
  for (auto& p : EventPicture8) p = ImageBuf{};
  for (auto& p : EventPicture16) p = ImageBuf{};
  EventPictures.open = 1;
  EventPictures.full_screen = full_screen ? 1 : 0;
  // Opening in full screen leaves the field's sub mode alone, whereas SetEventPictureFullScreen
  // sets it both ways.
  if (!full_screen) SetFieldSubMode(kFieldEventPictures);
}

void SetEventPictureFullScreen(int32_t full_screen) {
  EventPictures.full_screen = full_screen ? 1 : 0;
  SetFieldSubMode(full_screen ? 0 : 7);
}

// The layer records stay as they are: DrawEventPictures stops at the open flag, and the next
// OpenEventPictures clears them.
void CloseEventPictures() {
  EventPictures.open = 0;
  EventPictures.full_screen = 0;
  SetFieldSubMode(kFieldPlay);
  for (auto& p : EventPicture8) FreeImageBuf(&p);
  for (auto& p : EventPicture16) FreeImageBuf(&p);
}

void LoadEventPicture(int32_t slot, int32_t number, int32_t letter) {
  if (!ValidSlot(slot)) return;
  char name[32];
  // Number 5 with letter 'a' reads visu05a.bmp.
  std::snprintf(name, sizeof name, "visu%02d%c.bmp", number, static_cast<char>(letter));
  LoadImage8FromPac(kArchive, name, &EventPicture8[static_cast<size_t>(slot)]);
}

void LoadEventPictureHiColour(int32_t slot, int32_t number) {
  if (!ValidSlot(slot)) return;
  char name[32];
  // These files carry no letter: number 5 reads visuh05.bmp.
  std::snprintf(name, sizeof name, "visuh%02d.bmp", number);
  LoadHiColourImageFromPac(kArchive, name, &EventPicture16[static_cast<size_t>(slot)]);
}

// Gives the slot a 16-bit picture the size of the field view, but fills it only at the next
// DrawEventPictures, after the layers are drawn. A second request before that replaces the first
// one's slot.
void MakeEventPictureWorkBuffer(int32_t slot) {
  if (!ValidSlot(slot)) return;
  AllocImage16(kFieldViewWidth, kFieldViewHeight, &EventPicture16[static_cast<size_t>(slot)]);
  EventPictures.capture_pending = 1;
  EventPictures.capture_slot = Byte(slot);
}

// Layers that use the slot are not changed; DrawLayer skips them while the slot has no pixels.
void FreeEventPicture(int32_t slot) {
  if (ValidSlot(slot)) FreeImageBuf(&EventPicture8[static_cast<size_t>(slot)]);
}

void FreeEventPictureHiColour(int32_t slot) {
  if (ValidSlot(slot)) FreeImageBuf(&EventPicture16[static_cast<size_t>(slot)]);
}

// Sets up a layer of either picture kind. The whole record is replaced, so the colour, operation
// and rectangles set earlier are lost and must be set again afterwards.
static void SetPictureLayer(int32_t layer, int32_t slot, int32_t order, int32_t visible,
                            uint8_t kind, uint32_t draw_mode) {
  EventPictureLayerRecord* l = ScriptLayer(layer);
  if (!l || !ValidSlot(slot)) return;
  const ImageBuf& image = kind == kEventLayerPalette ? EventPicture8[static_cast<size_t>(slot)]
                                                     : EventPicture16[static_cast<size_t>(slot)];
  *l = EventPictureLayerRecord{};
  l->used = 1;
  l->kind = kind;
  l->slot = Byte(slot);
  l->order = Byte(order);
  l->visible = Byte(visible);
  l->draw_mode = draw_mode;
  // The size is read now; loading another picture into the slot later does not change it.
  SetRects(*l, 0, 0, image.width, image.height);
}

void SetEventPictureLayer(int32_t layer, int32_t slot, int32_t order, int32_t visible,
                          int32_t transparent) {
  // Draw mode 0 leaves palette index 0 undrawn; BlitOpaque draws it as well.
  SetPictureLayer(layer, slot, order, visible, kEventLayerPalette,
                  transparent != 0 ? 0u : BlitOpaque);
}

void SetEventPictureLayerHiColour(int32_t layer, int32_t slot, int32_t order, int32_t visible,
                                  uint32_t draw_mode) {
  SetPictureLayer(layer, slot, order, visible, kEventLayerHiColour, draw_mode);
}

// The new record drops any earlier rectangle, so SetEventLayerRects has to come after this call.
void SetEventColourLayer(int32_t layer, int32_t order, int32_t visible, int32_t operation,
                         int32_t level, int32_t r, int32_t g, int32_t b) {
  EventPictureLayerRecord* l = ScriptLayer(layer);
  if (!l) return;
  *l = EventPictureLayerRecord{};
  l->used = 1;
  l->kind = kEventLayerColour;
  l->order = Byte(order);
  l->visible = Byte(visible);
  l->operation = Byte(operation);
  l->level = Byte(level);
  l->r = Byte(r);
  l->g = Byte(g);
  l->b = Byte(b);
}

void ShowEventLayer(int32_t layer, int32_t visible) {
  if (EventPictureLayerRecord* l = ScriptLayer(layer)) l->visible = Byte(visible);
}

// Changes the layer's drawing order only; the colour operation belongs to SetEventLayerColour.
void SetEventLayerBlend(int32_t layer, int32_t order) {
  if (EventPictureLayerRecord* l = ScriptLayer(layer)) l->order = Byte(order);
}

void SetEventLayerColour(int32_t layer, int32_t operation, int32_t level, int32_t r, int32_t g,
                         int32_t b, int32_t fixed) {
  EventPictureLayerRecord* l = ScriptLayer(layer);
  if (!l) return;
  l->operation = Byte(operation);
  l->level = Byte(level);
  l->r = Byte(r);
  l->g = Byte(g);
  l->b = Byte(b);
  // Any value but 0 shields the layer from the field tint, see LayerColour.
  l->fixed = Byte(fixed);
}

// If the two sizes differ, DrawLayer scales the picture, and fewer operations are available then.
void SetEventLayerRects(int32_t layer, int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t sw,
                        int32_t sh, int32_t dw, int32_t dh) {
  EventPictureLayerRecord* l = ScriptLayer(layer);
  if (!l) return;
  l->src_x = Short(sx);
  l->src_y = Short(sy);
  l->dst_x = Short(dx);
  l->dst_y = Short(dy);
  l->src_width = Short(sw);
  l->src_height = Short(sh);
  l->dst_width = Short(dw);
  l->dst_height = Short(dh);
}

// The layer takes the new picture for good and the working layers go.
static int32_t FinishTransition(int32_t layer, int32_t new_slot, int32_t last_work_layer) {
  const EventPictureLayerRecord& l = EventPictureLayer[static_cast<size_t>(layer)];
  // Order and visibility are passed by value, so they survive although the call overwrites the
  // record they come from. The layer ends with the whole new picture, opaque, with its colour
  // operation reset.
  SetEventPictureLayer(layer, new_slot, l.order, l.visible, 0);
  HideWorkLayers(kWorkFirst, last_work_layer);
  EventPictures.transition_running = 0;
  EventPictures.transition_step = 0;
  return 1;
}

// Does one step per call and returns 0 while the change goes on, 1 when it is over. A missing,
// unused or hidden layer or a bad slot also gives 1, so a waiting caller is not held up.
int32_t EventPictureTransition(int32_t layer, int32_t new_slot, int32_t kind, int32_t speed) {
  EventPictureLayerRecord* l = ScriptLayer(layer);
  if (!l || !l->used || !l->visible) return 1;
  if (!ValidSlot(new_slot)) return 1;
  speed = std::max(speed, 1);
  if (!EventPictures.transition_running) {
    EventPictures.transition_running = 1;
    EventPictures.transition_step = 0;
    // Records of an earlier transition are cleared, since the two kinds number their working
    // layers differently and all visible ones are drawn.
    std::fill(EventPictureLayer.begin() + kWorkFirst, EventPictureLayer.end(),
              EventPictureLayerRecord{});
  }
  const int32_t n = EventPictures.transition_step;
  // The distance the edge has moved, in pixels: 8 per step at speed 1. Speed is raised to at least
  // 1 above, or the edge would never arrive.
  const int32_t d = n * 8 * speed;
  const uint8_t old_slot = l->slot, slot = Byte(new_slot);
  g_work_draw_mode = l->draw_mode;
  g_work_fixed = l->fixed;
  switch (kind) {
    case 0: {  // a wipe from left to right with a soft edge of fifteen 4-pixel strips
      // 696 is 640 plus the 56 pixels by which the last strip trails the first, so the whole soft
      // edge has left the screen. At speed 1 that takes 87 steps.
      if (d - 696 >= 0) return FinishTransition(layer, new_slot, 95);
      // The old picture now begins at the edge. Moving source and destination together keeps the
      // image still while it is uncovered.
      l->src_x = l->dst_x = Short(d);
      l->src_width = l->dst_width = Short(kScreenW);
      for (int32_t i = 0; i < kStrips; ++i) {
        const int32_t x = d - 4 * i;
        // The old strip is drawn first and the new one, numbered from 80, is added on top. Their
        // levels make 128 in each strip: 120 + 8 at the front, 8 + 120 at the back.
        SetWorkLayer(kWorkFirst + i, old_slot, 0, Byte(120 - 8 * i), x, 4);
        SetWorkLayer(80 + i, slot, 3, Byte(8 * i + 8), x, 4);
      }
      // The full new picture ends at d - 56, where the last strip begins. With d at 80 it ends at
      // 24, the strips cover 24-83 and the old picture goes on from there.
      SetWorkLayer(79, slot, 0, 128, d - 696, kScreenW);
      break;
    }
    case 1: {  // a split from the centre
      // The left edge starts at 320 and the soft edge is 60 wide, so at 380 the new picture has
      // reached both sides. At speed 1 this takes 48 steps.
      if (380 - d <= 0) return FinishTransition(layer, new_slot, 127);
      l->src_x = l->dst_x = 0;
      // The script's layer keeps the left part of the old picture and working layer 64 shows the
      // right part. Past 320 both widths stay at 0 instead of turning negative.
      l->src_width = l->dst_width = Short(std::max(320 - d, 0));
      SetWorkLayer(kWorkFirst, old_slot, 0, 128, 320 + d, std::max(320 - d, 0));
      for (int32_t i = 0; i < kStrips; ++i) {
        const int32_t left = 320 - d + 4 * i;
        // Strips that would cross the centre are hidden, otherwise the two sides would be drawn
        // over each other in the first steps.
        if (left < 320) {
          SetWorkLayer(65 + i, old_slot, 0, Byte(120 - 8 * i), left, 4);
          SetWorkLayer(96 + i, slot, 3, Byte(8 * i + 8), left, 4);
        } else {
          HideWorkLayers(65 + i, 65 + i);
          HideWorkLayers(96 + i, 96 + i);
        }
        // Mirrors the left side: strip 0 ends at 320 + d, and the further ones lie nearer the
        // centre.
        const int32_t right = 320 + d - 4 * i - 4;
        if (right >= 320) {
          SetWorkLayer(80 + i, old_slot, 0, Byte(120 - 8 * i), right, 4);
          SetWorkLayer(112 + i, slot, 3, Byte(8 * i + 8), right, 4);
        } else {
          HideWorkLayers(80 + i, 80 + i);
          HideWorkLayers(112 + i, 112 + i);
        }
      }
      // The new picture appears between the edges once they are more than 60 pixels out. With d at
      // 80 the left strips cover 240-299, the new picture 300-339 and the right strips 340-399.
      if (380 - d < 320) {
        const int32_t x = 380 - d;
        SetWorkLayer(111, slot, 0, 128, x, kScreenW - 2 * x);
      }
      break;
    }
    default:  // no such transition: the picture is cut over at once
      return FinishTransition(layer, new_slot, 127);
  }
  // Counted only after a step that went on; FinishTransition sets it back to 0.
  EventPictures.transition_step = Byte(n + 1);
  return 0;
}

// Draws by order first and by layer number within an order, so the higher number lies on top.
void DrawEventLayers(uint16_t* screen) {
  for (uint8_t order = 0; order < kOrderCount; ++order)
    for (int32_t i = 0; i < kScriptPictureLayers; ++i) {
      const EventPictureLayerRecord& l = EventPictureLayer[static_cast<size_t>(i)];
      if (l.used && l.visible && l.order == order) DrawLayer(screen, l);
    }
  if (!EventPictures.transition_running) return;
  // Working layers come after all script layers whatever their order says. Their numbers matter:
  // each adding strip must follow the old strip it brightens.
  for (int32_t i = kWorkFirst; i < kEventPictureLayers; ++i) {
    const EventPictureLayerRecord& l = EventPictureLayer[static_cast<size_t>(i)];
    if (l.used && l.visible) DrawLayer(screen, l);
  }
}

void DrawEventPictures(Surface* surface) {
  if (!EventPictures.open || !surface) return;
  // Four black bands cover the screen around the field view. They are drawn before the layers, so
  // a larger picture can still cover them.
  FillRectRGB(surface, 0, 0, kFieldViewLeft, kScreenH, 0, 0, 0);
  FillRectRGB(surface, kFieldViewRight, 0, kScreenW - kFieldViewRight, kScreenH, 0, 0, 0);
  FillRectRGB(surface, kFieldViewLeft, 0, kFieldViewWidth, kFieldViewTop, 0, 0, 0);
  FillRectRGB(surface, kFieldViewLeft, kFieldViewBottom, kFieldViewWidth,
              kScreenH - kFieldViewBottom, 0, 0, 0);
  SurfaceDesc desc;
  // Without the lock nothing is drawn, and a pending capture waits for the next call.
  if (LockSurface(surface, &desc) != 0) return;
  // The picture operations work on 640x480 screen memory without gaps between rows.
  if (desc.pixels && desc.width == kScreenW && desc.height == kScreenH &&
      desc.pitch == kScreenW * 2) {
    DrawEventLayers(desc.pixels);
    if (EventPictures.capture_pending) {
      EventPictures.capture_pending = 0;
      // The remainder keeps the index inside the picture table.
      const size_t slot = EventPictures.capture_slot % kEventPictureSlots;
      CopyScreenToImage(&EventPicture16[slot], 0, 0, desc.pixels, kFieldViewLeft, kFieldViewTop,
                        kFieldViewWidth, kFieldViewHeight, BlitOpaque, 0, 128, nullptr);
    }
  }
  UnlockSurface(surface);
}

// ---- Script shims ----------------------------------------------------------------------------

void OpenEventPicturesCmd(int32_t full_screen) {
  OpenEventPictures(full_screen);
}
void CloseEventPicturesCmd() {
  CloseEventPictures();
}
void SetEventPictureFullScreenCmd(int32_t full_screen) {
  SetEventPictureFullScreen(full_screen);
}
void LoadEventPictureCmd(int32_t slot, int32_t number, int32_t letter) {
  LoadEventPicture(slot, number, letter);
}
void LoadEventPictureHiColourCmd(int32_t slot, int32_t number) {
  LoadEventPictureHiColour(slot, number);
}
void MakeEventPictureWorkBufferCmd(int32_t slot) {
  MakeEventPictureWorkBuffer(slot);
}
void FreeEventPictureCmd(int32_t slot) {
  FreeEventPicture(slot);
}
void FreeEventPictureHiColourCmd(int32_t slot) {
  FreeEventPictureHiColour(slot);
}
void SetEventPictureLayerCmd(int32_t layer, int32_t slot, int32_t order, int32_t visible,
                             int32_t transparent) {
  SetEventPictureLayer(layer, slot, order, visible, transparent);
}
// The command has no operand for the draw mode, so script layers of this kind start out opaque.
void SetEventPictureLayerHiColourCmd(int32_t layer, int32_t slot, int32_t order, int32_t visible) {
  SetEventPictureLayerHiColour(layer, slot, order, visible, BlitOpaque);
}
void SetEventColourLayerCmd(int32_t layer, int32_t order, int32_t visible, int32_t operation,
                            int32_t level, int32_t r, int32_t g, int32_t b) {
  SetEventColourLayer(layer, order, visible, operation, level, r, g, b);
}
void ShowEventLayerCmd(int32_t layer, int32_t shown) {
  ShowEventLayer(layer, shown);
}
void SetEventLayerBlendCmd(int32_t layer, int32_t order) {
  SetEventLayerBlend(layer, order);
}
void SetEventLayerColourCmd(int32_t layer, int32_t operation, int32_t level, int32_t r, int32_t g,
                            int32_t b, int32_t fixed) {
  SetEventLayerColour(layer, operation, level, r, g, b, fixed);
}
void SetEventLayerRectsCmd(int32_t layer, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                           int32_t sw, int32_t sh, int32_t dw, int32_t dh) {
  SetEventLayerRects(layer, sx, sy, dx, dy, sw, sh, dw, dh);
}
// Hands the result on unchanged: 0 asks for another call with the same operands, 1 ends the wait.
int32_t EventPictureTransitionCmd(int32_t layer, int32_t slot, int32_t kind, int32_t speed) {
  return EventPictureTransition(layer, slot, kind, speed);
}
