// The effects' runtime, shared by the spells, the party techniques and the monster techniques:
// the 128 effect sprites that the spell scripts make, move and delete by slot number, the ray
// lines that fly in toward a point, and the screen tint, which scales the map tint and the
// sprites' brightness by three percentages over a captured base.
#pragma once

#include <array>
#include <cstdarg>
#include <cstdint>

namespace platform {
struct Surface;
}

// Effect sprite slot s is always sprite-animation instance 227 + s.
constexpr int32_t kEffectSpriteFirst = 227;
constexpr int32_t kEffectSpriteCount = 128;
// Effect set k plays animation-data slot 32 + k.
constexpr int32_t kEffectSetFirst = 32;
constexpr int32_t kEffectSetCount = 16;
// The cells of the effect sets are placed from this cell upward, one file after another.
constexpr int32_t kEffectCellFirst = 3712;
constexpr int32_t kRayLineCount = 256;

struct EffectSpriteRecord {
  uint32_t active = 0;
  int32_t x = 0;  // screen x, 8.8 fixed point
  int32_t y = 0;  // screen y, 8.8 fixed point
  int32_t z = 0;  // pixels
  uint32_t set = 0;
  uint32_t anim = 0;
};
extern std::array<EffectSpriteRecord, kEffectSpriteCount> EffectSprite;

struct RayLineRecord {
  uint32_t active = 0;
  int32_t x = 0, y = 0;  // the point the ray flies toward
  int32_t start = 0;     // its distance from the point when added
  int32_t trail = 0;     // below 4 the ray is a dot
  uint8_t angle = 0;     // 256ths of a turn
  uint16_t colour = 0;   // kept with the ray; the drawing uses the shared colour 1
  uint32_t age = 0;
};
extern std::array<RayLineRecord, kRayLineCount> RayLine;

// The effect instance of a slot (227 + s).
constexpr int32_t EffectInstance(int32_t s) { return kEffectSpriteFirst + s; }

// ---- Effect sprites ----
void SetEffectSprite2(int32_t s, int32_t x, int32_t y, int32_t z, int32_t set, int32_t anim);
// The same, only on the running spell's frame `frame`.
void SetEffectSprite2At(int32_t frame, int32_t s, int32_t x, int32_t y, int32_t z, int32_t set,
                        int32_t anim);
// -1: every slot and instance 227-354, used or not; else slot s when it is active.
void DeleteEffectSprites(int32_t s);
void DeleteEffectSprite(int32_t frame, int32_t s);
// End mode of the instance: 1 stop and free at the end, 2 hold the last frame, 3 loop.
void SetEffectSpriteMode(int32_t s, uint16_t flags);
void SetEffectMove(int32_t s, int32_t dx, int32_t dy);
void SetEffectMoveDuring(int32_t from, int32_t to, int32_t s, int32_t dx, int32_t dy);
void SetEffectMoveDuring2(int32_t from, int32_t to, int32_t s, int32_t dx, int32_t dy, int32_t dz);
// 8.8 values; the outputs stay as they were for a free slot.
void GetEffectPos(int32_t s, int32_t* x, int32_t* y);
void SetEffectPos(int32_t s, int32_t x, int32_t y);
void SetEffectPos2(int32_t s, int32_t x, int32_t y, int32_t z);
void SetEffectSpritePri(int32_t s, uint8_t priority);
void SetEffectSpriteLayer(int32_t s, uint8_t layer);
// 1 once the slot's animation has ended (or its instance no longer exists): then flags bit 1
// deletes the slot and bit 2 requests spell step `step`. 0 while it still plays.
int32_t IsEffectSpriteDone(int32_t s, int32_t flags, int32_t step);
// 1 when instance 227 + s exists, whatever the slot table says.
int32_t EffectSpriteExists(int32_t s);
int32_t HasEffectSprite(int32_t n);
// 1 while instance 227 + s exists and can reach the end of its animation (one whose animation
// is missing or broken counts as gone, so no wait hangs on it).
int32_t IsEffectSpriteLive(int32_t s);
// Hands every active slot's position, height and animation to its instance.
void SyncEffectSprites();

// ---- Effect sets ----
// The running cell total of the effect sets (0 at each cast start).
void ResetEffectCellTotal();
int32_t GetEffectCellTotal();
// Loads the printf-formatted member of "grpdata.pac" into set k; the cells loaded, 0 for none.
int32_t LoadEffectAnime(int32_t k, const char* format, ...) __attribute__((format(printf, 2, 3)));
// -1: the data of sets 0-15 (instances left alone); else set k with every instance using it.
void FreeEffectSets(int32_t k);

// ---- Ray lines ----
void AddRayLine(int32_t x, int32_t y, int32_t start, int32_t trail, uint8_t angle,
                uint16_t colour);
void ClearRayLines();
void SetRayLineColors(uint16_t colour1, uint16_t colour2);
void DrawRayLines(platform::Surface* surface);
void DrawTechniqueRayLines(platform::Surface* surface);
// A ray colour from red and blue on a 0-31 scale and green on a 0-255 scale.
uint16_t PackRayColour(int32_t r, int32_t g, int32_t b);

// ---- Screen tint ----
void CaptureScreenTint();
void RestoreScreenTint();
void SetScreenTintPercent(int32_t r, int32_t g, int32_t b);
void GetScreenTintPercent(int32_t* r, int32_t* g, int32_t* b);
// Current map tint and sprite brightness := base x percentage / 100, kept within 0-255.
void ApplyScreenTint();
// While from <= frame < to: percentages (r + dr t, g + dg t, b + db t), t = frame - from,
// applied at once.
void RampScreenTint(int32_t from, int32_t to, int32_t r, int32_t g, int32_t b, int32_t dr,
                    int32_t dg, int32_t db);
