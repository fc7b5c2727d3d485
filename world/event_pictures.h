// Event pictures: still pictures that story scenes lay over the field (full screen) or in place
// of it (the 576x448 view window, the field in its picture sub-mode). Scripts load up to 16
// palette and 16 high-colour pictures, arrange them on 64 layers with source and destination
// rectangles, tints and drawing modes, add solid colour layers and change a layer's picture with
// a soft-edged wipe or a split from the centre (the transition's working layers are 64-127).
#pragma once

#include <array>
#include <cstdint>

#include "engine/display.h"
#include "engine/image_buf.h"

constexpr int32_t kEventPictureSlots = 16;
constexpr int32_t kEventPictureLayers = 128;
constexpr int32_t kScriptPictureLayers = 64;
constexpr int32_t kEventLayerPalette = 0, kEventLayerHiColour = 1, kEventLayerColour = 2;

struct EventPictureState {
  uint8_t open = 0;
  uint8_t full_screen = 0;
  uint8_t transition_running = 0;
  uint8_t transition_step = 0;
  uint8_t capture_pending = 0;
  uint8_t capture_slot = 0;
};

struct EventPictureLayerRecord {
  uint8_t used = 0;
  uint8_t visible = 0;
  uint8_t order = 0;  // drawing group 0-7; other values are never drawn
  uint8_t kind = 0;   // 0 palette picture, 1 high-colour picture, 2 solid colour
  uint8_t slot = 0;
  uint8_t operation = 0;
  uint8_t r = 128, g = 128, b = 128;
  uint8_t fixed = 0;  // non-zero: the colour as it is; zero: combined with the field tint
  uint8_t level = 0;
  uint32_t draw_mode = 0;  // 0x10000 opaque, 0 palette index 0 transparent
  int16_t src_x = 0, src_y = 0, src_width = 0, src_height = 0;
  int16_t dst_x = 0, dst_y = 0, dst_width = 0, dst_height = 0;
};

extern EventPictureState EventPictures;
extern std::array<EventPictureLayerRecord, kEventPictureLayers> EventPictureLayer;
extern std::array<ImageBuf, kEventPictureSlots> EventPicture8;
extern std::array<ImageBuf, kEventPictureSlots> EventPicture16;

// 0 closed, 1 window, 2 full screen.
int32_t GetEventPictureMode();
void OpenEventPictures(int32_t full_screen);
void SetEventPictureFullScreen(int32_t full_screen);
void CloseEventPictures();
// "visu%02d%c.bmp" and "visuh%02d.bmp" from "grpdata.pac".
void LoadEventPicture(int32_t slot, int32_t number, int32_t letter);
void LoadEventPictureHiColour(int32_t slot, int32_t number);
// A blank 576x448 high-colour picture that the next drawing fills with the view window.
void MakeEventPictureWorkBuffer(int32_t slot);
void FreeEventPicture(int32_t slot);
void FreeEventPictureHiColour(int32_t slot);
void SetEventPictureLayer(int32_t layer, int32_t slot, int32_t order, int32_t visible,
                          int32_t transparent);
void SetEventPictureLayerHiColour(int32_t layer, int32_t slot, int32_t order, int32_t visible,
                                  uint32_t draw_mode);
void SetEventColourLayer(int32_t layer, int32_t order, int32_t visible, int32_t operation,
                         int32_t level, int32_t r, int32_t g, int32_t b);
void ShowEventLayer(int32_t layer, int32_t visible);
void SetEventLayerBlend(int32_t layer, int32_t order);
void SetEventLayerColour(int32_t layer, int32_t operation, int32_t level, int32_t r, int32_t g,
                         int32_t b, int32_t fixed);
void SetEventLayerRects(int32_t layer, int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t sw,
                        int32_t sh, int32_t dw, int32_t dh);
// Kind 0 a wipe from left to right, 1 a split from the centre, any other a cut; 1 when finished.
int32_t EventPictureTransition(int32_t layer, int32_t new_slot, int32_t kind, int32_t speed);
// The field frame's call on its 640x480 work surface.
void DrawEventPictures(Surface* surface);
// Draws the layers into 640x480 screen memory (the surface already locked).
void DrawEventLayers(uint16_t* screen);

// The script commands' shims.
void OpenEventPicturesCmd(int32_t full_screen);
void CloseEventPicturesCmd();
void SetEventPictureFullScreenCmd(int32_t full_screen);
void LoadEventPictureCmd(int32_t slot, int32_t number, int32_t letter);
void LoadEventPictureHiColourCmd(int32_t slot, int32_t number);
void MakeEventPictureWorkBufferCmd(int32_t slot);
void FreeEventPictureCmd(int32_t slot);
void FreeEventPictureHiColourCmd(int32_t slot);
void SetEventPictureLayerCmd(int32_t layer, int32_t slot, int32_t order, int32_t visible,
                             int32_t transparent);
void SetEventPictureLayerHiColourCmd(int32_t layer, int32_t slot, int32_t order, int32_t visible);
void SetEventColourLayerCmd(int32_t layer, int32_t order, int32_t visible, int32_t operation,
                            int32_t level, int32_t r, int32_t g, int32_t b);
void ShowEventLayerCmd(int32_t layer, int32_t shown);
void SetEventLayerBlendCmd(int32_t layer, int32_t order);
void SetEventLayerColourCmd(int32_t layer, int32_t operation, int32_t level, int32_t r, int32_t g,
                            int32_t b, int32_t fixed);
void SetEventLayerRectsCmd(int32_t layer, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                           int32_t sw, int32_t sh, int32_t dw, int32_t dh);
int32_t EventPictureTransitionCmd(int32_t layer, int32_t slot, int32_t kind, int32_t speed);

// Back to a fresh program: closed, every layer and picture cleared.
void ResetEventPictures();
