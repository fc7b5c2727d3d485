// What every ability's close-up stage is made of: entering and leaving the stage (the rest of
// the battle hidden, then restored), the full-view backdrop, the sprites of the actor and its
// targets placed on the stage, the graded hit sound, and the afterimage trails that moving
// sprites drag behind them.
#pragma once

#include <array>
#include <cstdint>

// The effect sprites the stage may use; the map's animated chips start right after.
constexpr int32_t kAbilityEffectFirst = 227;
constexpr int32_t kAbilityEffectLast = 354;
constexpr int32_t kMapAnimSpriteFirst = 355;
constexpr int32_t kMapAnimSpriteLast = 418;
constexpr int32_t kMonsterSpriteFirst = 107;

constexpr int32_t kAbilityTrailCount = 16;
constexpr int32_t kAbilityTrailImages = 16;
// One moving sprite's trail: image i shows where the head was i + 1 updates before.
struct AbilityTrailRecord {
  uint32_t active = 0;
  int32_t head_x = 0, head_y = 0;
  std::array<int32_t, kAbilityTrailImages> history_x{};
  std::array<int32_t, kAbilityTrailImages> history_y{};
  int32_t length = 0;
  int32_t reserved = 0;
  int32_t first_instance = 0;
  int32_t set = 0;
  int32_t anime = 0;
};
extern std::array<AbilityTrailRecord, kAbilityTrailCount> AbilityTrail;

// Where each target of the hit list stands on the stage (monsters here).
struct AbilityTargetStageRow {
  uint16_t used = 0;
  uint16_t monster = 0;
  int32_t x = 0, y = 0;
};
extern std::array<AbilityTargetStageRow, 32> AbilityTargetStage;

// Enters the stage (1; with isolate 1 everything but the actor and its targets is hidden) or
// leaves it (0: the view, zoom, layers, tint and every unit's sprite and shadow restored).
void SetAbilityStage(int32_t on, int32_t isolate);
// "GRP001.BMP" into the backdrop with its two colour cycles, faded to black, not drawn.
void LoadAbilityBackdrop();
// The backdrop's faded palette from its picture's palette (128 leaves a channel unchanged).
void FadeAbilityBackdrop(uint8_t red, uint8_t green, uint8_t blue);
// Shows or hides the map's animated chips, which would draw over the backdrop.
void ShowMapAnimSprites(int32_t show);
// Plays the hit sound graded by the ticks since the last one, and restarts the count.
void PlayAbilityHitSound(int32_t* ticks_since_last);
// With 1: the actor at its stage position showing its pose, every target at its own.
void PlaceAbilityStage(int32_t on);

void ClearAbilityTrails();
// Nothing when the trail is active. Images are made only on effect sprites 227-354.
void CreateAbilityTrail(int32_t trail, int32_t first_instance, int32_t x, int32_t y, int32_t set,
                        int32_t anime);
void FreeAbilityTrail(int32_t trail);
// Mask bits: 1 head x, 2 head y, 4 the set, 8 the animation.
void SetAbilityTrailHead(int32_t trail, int32_t mask, int32_t x, int32_t y, int32_t set,
                         int32_t anime);
void UpdateAbilityTrails();
// Colour 0 blue, 1 red, 2 green (any other: all channels low), fading along the trail.
void SetAbilityTrailColour(int32_t trail, int32_t colour);
void SetAbilityTrailLength(int32_t trail, int32_t n);
