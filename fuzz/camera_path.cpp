// Fuzz target: the scripted camera moves, a path text and the operands taken from the input,
// stepped for a few hundred ticks over a small map; the camera must stay on the map.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "world/field_map_loader.h"
#include "world/field_objects.h"
#include "world/field_walk.h"
#include "world/map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  MapWidth = 40 + (data[0] & 31);
  MapHeight = 30 + (data[1] & 31);
  ResetFieldWalk();
  FieldCamera = FieldCameraRecord{data[2] % (2 * MapWidth - 75), data[3] % (2 * MapHeight - 59),
                                  0, 0, 0};
  const int32_t mode = data[4] % 6;
  const int32_t speed = static_cast<int8_t>(data[5]);
  std::string text(reinterpret_cast<const char*>(data + 6), size - 6);
  StartCameraMove(static_cast<int8_t>(data[2]) * 37, static_cast<int8_t>(data[3]) * 29,
                  data[1], mode, speed, text.c_str());
  for (int32_t t = 0; t < 400 && IsCameraMoving(); ++t) {
    UpdateCameraMove();
    const FieldCameraRecord& c = FieldCamera;
    if (c.remX < 0 || c.remX > 7 || c.remY < 0 || c.remY > 7) std::abort();
    if (c.camX < 0 || c.camX > 2 * MapWidth - 76 || c.camY < 0 || c.camY > 2 * MapHeight - 60)
      std::abort();
    if (CameraMove.path_pos < 0 || CameraMove.path_pos >= 256) std::abort();
  }
  return 0;
}
