/*
 * Gives spell scripts their visual tools: effect sprites, the animation sets they use, ray lines
 * and a screen tint. Sprite slots hold x and y in 1/256 pixel; the move and position calls change
 * just the slot, and SyncEffectSprites passes the result to the sprite engine. Many calls take a
 * frame range and compare it with MagicCast.frame, so a script can make them on every tick. Sets
 * are packed one after another from g_cell_total, which a new cast has to reset first. The tint
 * works from a captured base, so CaptureScreenTint comes before any scaling.
 */
#include "magic/effect_runtime.h"

#include <algorithm>
#include <cstdio>

#include "core/debug_messages.h"
#include "core/state_registry.h"
#include "engine/raster_blend.h"
#include "engine/raster_lines.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "magic/casting.h"
#include "magic/spell_data.h"
#include "magic/spell_script.h"
#include "world/map_composer.h"

std::array<EffectSpriteRecord, kEffectSpriteCount> EffectSprite{};
std::array<RayLineRecord, kRayLineCount> RayLine{};

namespace {

constexpr const char* kUndefined = "エフェクトスプライトが未定義です。";

int32_t g_cell_total = 0;
uint16_t g_ray_colour1 = 0, g_ray_colour2 = 0;

// The base values are those found at capture. map and sprite are worked out from them, so 100
// percent gives the base back unchanged.
struct ScreenTintState {
  uint8_t base_map[3] = {128, 128, 128};
  uint8_t base_sprite[3] = {128, 128, 128};
  uint8_t map[3] = {128, 128, 128};
  uint8_t sprite[3] = {128, 128, 128};
  int32_t percent[3] = {100, 100, 100};
};
ScreenTintState g_tint;
[[maybe_unused]] const bool kStateListed =
    ListGameState(EffectSprite, RayLine, g_cell_total, g_ray_colour1, g_ray_colour2, g_tint);

bool InSlotRange(int32_t s) { return s >= 0 && s < kEffectSpriteCount; }

// The active slot, or null after the debug report under the caller's name.
EffectSpriteRecord* ActiveSlot(int32_t s, const char* caller) {
  if (InSlotRange(s) && EffectSprite[static_cast<size_t>(s)].active)
    return &EffectSprite[static_cast<size_t>(s)];
  DebugMessage("%s(%s:%d)\n", kUndefined, caller, s);
  return nullptr;
}

bool FrameIs(int32_t frame) { return static_cast<int32_t>(MagicCast.frame) == frame; }
// Both ends count: from 3 to 5 is true on three ticks.
bool FrameWithin(int32_t from, int32_t to) {
  const int32_t f = static_cast<int32_t>(MagicCast.frame);
  return from <= f && f <= to;
}

void FreeSlot(int32_t s) {
  EffectSprite[static_cast<size_t>(s)] = EffectSpriteRecord{};
  SPR_FreeSpriteAnime(EffectInstance(s));
}

// Steps are whole pixels for x and y, scaled to the slot's 1/256 units; z is kept unscaled.
void MoveSlot(EffectSpriteRecord& e, int32_t dx, int32_t dy, int32_t dz) {
  e.x += dx * 256;
  e.y += dy * 256;
  e.z += dz;
}

uint8_t Scaled(uint8_t base, int32_t percent) {
  // 128 at 150 percent gives 192; 200 at 150 percent would be 300 and is held at 255, and a
  // negative percentage gives 0.
  return static_cast<uint8_t>(std::clamp(base * percent / 100, 0, 255));
}

void ApplyCurrentTint() {
  for (int i = 0; i < 3; ++i) {
    // Scaled from the base each time and not from the last result, so repeated calls do not darken
    // the screen further.
    g_tint.map[i] = Scaled(g_tint.base_map[i], g_tint.percent[i]);
    g_tint.sprite[i] = Scaled(g_tint.base_sprite[i], g_tint.percent[i]);
  }
  SetMapTint(g_tint.map[0], g_tint.map[1], g_tint.map[2]);
  SPR_SetBright2(g_tint.sprite[0], g_tint.sprite[1], g_tint.sprite[2]);
}

constexpr Rect kScreenClip{0, 0, 640, 480};

// The dot of a ray: a 5x5 piece of row 0 of the magic art, lighter the closer it is.
void DrawRayDot(const SurfaceDesc& d, int32_t x, int32_t y, int32_t distance) {
  if (MagicArt.pixels.empty() || MagicArt.palette.size() < 256) return;
  // Picks the piece by distance from the centre: column 8 beyond 48, column 16 from 17 to 48,
  // column 24 at 16 or less.
  const int32_t src_x = distance > 48 ? 8 : distance > 16 ? 16 : 24;
  if (src_x + 5 > MagicArt.width || MagicArt.height < 5) return;
  AddBlitIndexed(d.pixels, x, y, d.pitch / 2, d.height, 5, 5, MagicArt.pixels.data(), src_x, 0,
                 MagicArt.width, MagicArt.palette.data(), 0, &kScreenClip);
}

int32_t SineAt(int32_t index) { return SineTable[static_cast<size_t>(index)]; }

// False for an instance that can never reach its end: freed, showing an animation its set does
// not hold, or halted on a broken command.
bool InstanceAlive(int32_t instance) {
  // Checked first, because the animation record is worth reading only while the instance exists.
  if (SPR_GetSpriteAnimeSpriteId(instance, 0) == -1) return false;
  const SprAnimeRecord& a = SprAnime[static_cast<size_t>(instance)];
  int32_t count = 0;
  return AnimeCommandsOf(a.DataSlot, a.AnimeNo, &count) && count > 0 && !a.Halted;
}
bool InstanceStillPlays(int32_t instance) {
  return InstanceAlive(instance) && !SPR_IsSpriteAnimeEnd(instance);
}

}  // namespace

// ---- Effect sprites ----

void SetEffectSprite2(int32_t s, int32_t x, int32_t y, int32_t z, int32_t set, int32_t anim) {
  if (!InSlotRange(s)) {
    DebugMessage("%s(SetEffectSprite2:%d)\n", kUndefined, s);
    return;
  }
  EffectSpriteRecord& e = EffectSprite[static_cast<size_t>(s)];
  // A slot in use is never overwritten; it has to be deleted before it can show something else.
  if (e.active) {
    DebugMessage("エフェクトスプライトの２重登録です。(SetEffectSprite2:%d)\n", s);
    return;
  }
  e.active = 1;
  e.x = x * 256;
  e.y = y * 256;
  e.z = z;
  e.set = static_cast<uint32_t>(set);
  e.anim = static_cast<uint32_t>(anim);
  SPR_SetSpriteAnime2(EffectInstance(s), x, y, z, kEffectSetFirst + set, anim);
  SPR_SetSpriteAnimePriority(EffectInstance(s), 255);
}

void SetEffectSprite2At(int32_t frame, int32_t s, int32_t x, int32_t y, int32_t z, int32_t set,
                        int32_t anim) {
  if (FrameIs(frame)) SetEffectSprite2(s, x, y, z, set, anim);
}

void DeleteEffectSprites(int32_t s) {
  // -1 clears every slot, in use or not. For a single slot an unused one is passed over silently,
  // whereas DeleteEffectSprite reports it.
  if (s == -1) {
    for (int32_t i = 0; i < kEffectSpriteCount; ++i) FreeSlot(i);
    return;
  }
  if (InSlotRange(s) && EffectSprite[static_cast<size_t>(s)].active) FreeSlot(s);
}

void DeleteEffectSprite(int32_t frame, int32_t s) {
  if (!FrameIs(frame)) return;
  if (ActiveSlot(s, "DeleteEffectSprite")) FreeSlot(s);
}

void SetEffectSpriteMode(int32_t s, uint16_t flags) {
  if (InSlotRange(s) && EffectSprite[static_cast<size_t>(s)].active)
    SPR_SetSpriteAnimeFlags(EffectInstance(s), flags);
}

void SetEffectMove(int32_t s, int32_t dx, int32_t dy) {
  if (EffectSpriteRecord* e = ActiveSlot(s, "SetEffectMove")) MoveSlot(*e, dx, dy, 0);
}

void SetEffectMoveDuring(int32_t from, int32_t to, int32_t s, int32_t dx, int32_t dy) {
  if (!FrameWithin(from, to)) return;
  if (EffectSpriteRecord* e = ActiveSlot(s, "SetEffectMove")) MoveSlot(*e, dx, dy, 0);
}

void SetEffectMoveDuring2(int32_t from, int32_t to, int32_t s, int32_t dx, int32_t dy,
                          int32_t dz) {
  if (!FrameWithin(from, to)) return;
  if (EffectSpriteRecord* e = ActiveSlot(s, "SetEffectMove")) MoveSlot(*e, dx, dy, dz);
}

void GetEffectPos(int32_t s, int32_t* x, int32_t* y) {
  const EffectSpriteRecord* e = ActiveSlot(s, "GetEffectPos");
  if (!e) return;
  // Comes back in 1/256 pixel although SetEffectPos takes whole pixels: a sprite set to 10 reads
  // as 2560. With no active sprite the outputs keep their old values.
  if (x) *x = e->x;
  if (y) *y = e->y;
}

void SetEffectPos(int32_t s, int32_t x, int32_t y) {
  if (EffectSpriteRecord* e = ActiveSlot(s, "SetEffectPos")) {
    e->x = x * 256;
    e->y = y * 256;
  }
}

void SetEffectPos2(int32_t s, int32_t x, int32_t y, int32_t z) {
  if (EffectSpriteRecord* e = ActiveSlot(s, "SetEffectPos2")) {
    e->x = x * 256;
    e->y = y * 256;
    e->z = z;
  }
}

void SetEffectSpritePri(int32_t s, uint8_t priority) {
  if (ActiveSlot(s, "SetEffectSpritePri")) SPR_SetSpriteAnimePriority(EffectInstance(s), priority);
}

void SetEffectSpriteLayer(int32_t s, uint8_t layer) {
  if (ActiveSlot(s, "SetEffectSpriteLayer")) SPR_SetSpriteAnimeLayer(EffectInstance(s), layer);
}

// The flags add up: 1 deletes the finished sprite, 2 asks for the given step, 3 does both. They
// are ignored while the sprite still plays, and for a slot out of range, which counts as done.
int32_t IsEffectSpriteDone(int32_t s, int32_t flags, int32_t step) {
  if (!InSlotRange(s)) return 1;
  // An instance that no longer exists (freed at its end) or whose animation is missing has
  // ended: a wait on it must never hold a cast for ever.
  if (InstanceStillPlays(EffectInstance(s))) return 0;
  if (flags & 1) DeleteEffectSprites(s);
  if (flags & 2) RequestEffectStep(step);
  return 1;
}

int32_t EffectSpriteExists(int32_t s) {
  if (!InSlotRange(s)) return 0;
  // Asks the sprite engine and not the slot record, so a slot still marked active gives 0 once its
  // instance is gone.
  return SPR_GetSpriteAnimeSpriteId(EffectInstance(s), 0) != -1 ? 1 : 0;
}

int32_t HasEffectSprite(int32_t n) { return EffectSpriteExists(n); }

int32_t IsEffectSpriteLive(int32_t s) {
  // Stricter than EffectSpriteExists: the instance must also have an animation with commands and
  // must not be halted.
  return InSlotRange(s) && InstanceAlive(EffectInstance(s)) ? 1 : 0;
}

void SyncEffectSprites() {
  for (int32_t s = 0; s < kEffectSpriteCount; ++s) {
    const EffectSpriteRecord& e = EffectSprite[static_cast<size_t>(s)];
    if (!e.active) continue;
    // The shift rounds down, also below zero, so -128 lands on pixel -1.
    SPR_SetSpriteAnimePos2(EffectInstance(s), e.x >> 8, e.y >> 8, e.z,
                           static_cast<int32_t>(e.anim));
  }
}

// ---- Effect sets ----

void ResetEffectCellTotal() { g_cell_total = 0; }
int32_t GetEffectCellTotal() { return g_cell_total; }

int32_t LoadEffectAnime(int32_t k, const char* format, ...) {
  char name[64];
  va_list args;
  va_start(args, format);
  std::vsnprintf(name, sizeof name, format, args);
  va_end(args);
  DebugMessage("Load Effect : %s\n", name);
  if (k < 0 || k >= kEffectSetCount) return 0;
  const int32_t slot = kEffectSetFirst + k;
  // Sets lie end to end: if the first took 12 cells, the next starts 12 cells further on.
  const int32_t first = kEffectCellFirst + g_cell_total;
  const int32_t cells = SPR_LoadAnime("grpdata.pac", name, slot, first);
  // The sets of one cast must stay below the sprite engine's user cells; a file that would
  // reach them is given back rather than drawn over another owner's cells.
  if (cells > 0 && first + cells > kUserGraphicFirst) {
    DebugMessage("エフェクトのセルが多すぎます。(%s)\n", name);
    SPR_FreeAnime(slot, 1);
    // Returns before the total grows, so the next load reuses the same cells.
    return 0;
  }
  g_cell_total += cells;
  return cells;
}

void FreeEffectSets(int32_t k) {
  if (k == -1) {
    for (int32_t i = 0; i < kEffectSetCount; ++i) SPR_FreeAnime(kEffectSetFirst + i, 0);
    return;
  }
  if (k >= 0 && k < kEffectSetCount) SPR_FreeAnime(kEffectSetFirst + k, 1);
}

// ---- Ray lines ----

void AddRayLine(int32_t x, int32_t y, int32_t start, int32_t trail, uint8_t angle,
                uint16_t colour) {
  // Takes the first free record; when all are in use the new ray is dropped without a report.
  for (RayLineRecord& r : RayLine) {
    if (r.active) continue;
    r = RayLineRecord{1, x, y, start, trail, angle, colour, 0};
    return;
  }
}

void ClearRayLines() { RayLine.fill(RayLineRecord{}); }

void SetRayLineColors(uint16_t colour1, uint16_t colour2) {
  g_ray_colour1 = colour1;
  g_ray_colour2 = colour2;
}

uint16_t PackRayColour(int32_t r, int32_t g, int32_t b) {
  const PixelFormatRecord& f = PixelFormat;
  // Red and blue are taken as 5-bit values, green as 8-bit. With a GreenLoss of 2, green 255
  // becomes 63. Red or blue above 31 wraps, so 32 gives 0.
  return static_cast<uint16_t>(((r & 31) << f.RedPos) | (((g & 255) >> f.GreenLoss) << f.GreenPos) |
                               ((b & 31) << f.BluePos));
}

void DrawRayLines(platform::Surface* surface) {
  for (RayLineRecord& r : RayLine) {
    if (!r.active) continue;
    const int32_t age = static_cast<int32_t>(r.age);
    const bool line = r.trail >= 4;
    // Distance of the head from the centre, which shrinks with age. A dot comes in 8 pixels a
    // tick: from 100 it is at 4 at age 12 and is freed at age 13. A line speeds up: the integer
    // division gives 6 pixels at age 3 and 24 at age 6.
    const int32_t d = line ? r.start - age * (age * 10 / 15) : r.start - age * 8;
    if (d < 0) {
      r = RayLineRecord{};
      continue;
    }
    // A full turn is 256 steps, so adding 64 gives the cosine. The angle is a byte, so the index
    // can reach 319 and the table must be that long. Table values are scaled by 4096, hence the
    // shift by 12.
    const int32_t c = SineAt(r.angle + 64), s = SineAt(r.angle);
    // Held at 0 so that the line shortens into the centre and does not come out on the other side.
    const int32_t tail = std::max(d - r.trail, 0);
    const int32_t hx = r.x + ((d * c) >> 12), hy = r.y + ((d * s) >> 12);
    const int32_t tx = r.x + ((tail * c) >> 12), ty = r.y + ((tail * s) >> 12);
    // Age counts draws, not ticks: drawing the rays twice in one tick would double their speed.
    ++r.age;
    SurfaceDesc desc;
    if (LockSurface(surface, &desc) != 0) break;
    if (line) {
      const int32_t pitch = desc.pitch / 2;
      DrawAddLine(desc.pixels, hx, hy, tx, ty, pitch, desc.height, g_ray_colour1, 0);
      // A second line one pixel down and right makes the ray thicker.
      DrawAddLine(desc.pixels, hx + 1, hy + 1, tx + 1, ty + 1, pitch, desc.height, g_ray_colour1,
                  0);
    } else {
      DrawRayDot(desc, hx, hy, d);
    }
    UnlockSurface(surface);
  }
}

void DrawTechniqueRayLines(platform::Surface* surface) { DrawRayLines(surface); }

// ---- Screen tint ----

void CaptureScreenTint() {
  GetMapTint(&g_tint.base_map[0], &g_tint.base_map[1], &g_tint.base_map[2]);
  SPR_GetBright2(&g_tint.base_sprite[0], &g_tint.base_sprite[1], &g_tint.base_sprite[2]);
  std::copy(std::begin(g_tint.base_map), std::end(g_tint.base_map), g_tint.map);
  std::copy(std::begin(g_tint.base_sprite), std::end(g_tint.base_sprite), g_tint.sprite);
}

void RestoreScreenTint() {
  // Puts the captured base back on screen but leaves the percentages alone, so a later
  // ApplyScreenTint would scale by them again.
  SetMapTint(g_tint.base_map[0], g_tint.base_map[1], g_tint.base_map[2]);
  SPR_SetBright2(g_tint.base_sprite[0], g_tint.base_sprite[1], g_tint.base_sprite[2]);
}

void SetScreenTintPercent(int32_t r, int32_t g, int32_t b) {
  // Only stored; the screen changes when ApplyScreenTint or RampScreenTint next runs.
  g_tint.percent[0] = r;
  g_tint.percent[1] = g;
  g_tint.percent[2] = b;
}

void GetScreenTintPercent(int32_t* r, int32_t* g, int32_t* b) {
  if (r) *r = g_tint.percent[0];
  if (g) *g = g_tint.percent[1];
  if (b) *b = g_tint.percent[2];
}

void ApplyScreenTint() { ApplyCurrentTint(); }

void RampScreenTint(int32_t from, int32_t to, int32_t r, int32_t g, int32_t b, int32_t dr,
                    int32_t dg, int32_t db) {
  const int32_t f = static_cast<int32_t>(MagicCast.frame);
  // The end frame is not included, and the last tint stays in force after it. From 10 to 20,
  // starting at 100 with a change of -5, frame 10 gives 100 and frame 19 gives 55, which then
  // remains.
  if (f < from || f >= to) return;
  const int32_t t = f - from;
  SetScreenTintPercent(r + dr * t, g + dg * t, b + db * t);
  ApplyCurrentTint();
}
