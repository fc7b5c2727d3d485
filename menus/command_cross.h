// The command cross (window 0): five icons around the leader with a sliding
// highlight box, whose arms open the party overview, the ability cross, the
// item menu and the settings, the centre closing it. The ability cross (window
// 11) replaces its icons in place with magic, attack and technique. The leader
// marker bobs over the leader in dungeon play.
#pragma once

#include <array>
#include <cstdint>

#include "engine/image_buf.h"
#include "engine/pad_state.h"

namespace platform {
struct Surface;
}

// Arms: 0 left, 1 up, 2 right, 3 down, 4 centre.
constexpr int32_t kCrossArmCount = 5;
constexpr int32_t kCrossCentre = 4;
// "grp007.bmp": command icons, lit command icons, ability icons, lit ability
// icons.
extern ImageBuf CrossIcons;

// The cross centre: the selected field member's screen point plus (48, 32).
void GetCrossCentre(int32_t *cx, int32_t *cy);

void ToggleCommandCross();
void UpdateCommandCross();
void DrawCommandCross(platform::Surface *surface);
void CommandCrossInput(const PadState &held, const PadState &pressed);
void FreeCommandCrossIcons();

// 1 when opened or gone at once, 0 when the close animation started.
int32_t ToggleAbilityCross();
void UpdateAbilityCross();
void DrawAbilityCross(platform::Surface *surface);
void AbilityCrossInput(const PadState &held, const PadState &pressed);

struct LeaderMarkerRecord {
  uint32_t on = 0;
  uint32_t phase = 0;  // 0-15
};
extern LeaderMarkerRecord LeaderMarker;
void UpdateLeaderMarker();
void DrawLeaderMarker(platform::Surface *surface);
