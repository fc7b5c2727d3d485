// The field camera: the view's top-left corner in 8-pixel units plus extra pixels, and the
// camera height kept for the scripts. Set by the field's camera moves; read by everything that
// places a unit on the screen.
#pragma once

#include <cstdint>

struct FieldCameraRecord {
  int32_t camX = 0;
  int32_t camY = 0;
  int32_t remX = 0;  // 0-7
  int32_t remY = 0;
  int32_t z = 0;
};
extern FieldCameraRecord FieldCamera;
