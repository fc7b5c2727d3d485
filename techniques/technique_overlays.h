// What the party techniques draw over the dungeon picture: the target prompt with its marker,
// the full-screen picture of the ability effects and the ray lines.
#pragma once

#include <array>
#include <cstdint>

#include "engine/image_buf.h"

namespace platform {
struct Surface;
}

// The full-view picture of an ability's effect, drawn with its faded palette (the abilities
// fade it in and out): draw mode 0 none, 1 whole view opaque, 2 part opaque, 3 whole view added.
struct AbilityBackdropRecord {
  ImageBuf image;
  std::array<uint16_t, 256> faded{};
  int32_t mode = 0;
};
extern AbilityBackdropRecord AbilityBackdrop;

void DrawTechniqueOverlay(platform::Surface* surface);
void DrawTechniquePrompt(platform::Surface* surface);
// The prompt of the running technique at (32, 448); nothing for a technique without one.
void DrawTechniquePromptText(platform::Surface* surface);
void DrawTechniquePicture(platform::Surface* surface);
// A whole-screen hook of the dungeon draw with no work to do.
void CaptureScreenEffect(platform::Surface* surface);
// The prompt text of a technique, nullptr when it has none.
const char* TechniquePromptText(int32_t id);
void FreeTechniquePicture();
