#include "magic/effect_runtime.h"

#include <algorithm>

#include "engine/sprite_tables.h"
#include "world/map_composer.h"

namespace {
struct ScreenTintState {
  uint8_t map_r = 128, map_g = 128, map_b = 128;
  uint8_t spr_r = 128, spr_g = 128, spr_b = 128;
  int32_t pr = 100, pg = 100, pb = 100;
};
ScreenTintState g_screen_tint;
uint8_t Percent(uint8_t base, int32_t percent) {
  return static_cast<uint8_t>(std::clamp(base * percent / 100, 0, 255));
}
}  // namespace

void CaptureScreenTint() {
  GetMapTint(&g_screen_tint.map_r, &g_screen_tint.map_g, &g_screen_tint.map_b);
  SPR_GetBright2(&g_screen_tint.spr_r, &g_screen_tint.spr_g, &g_screen_tint.spr_b);
}
void SetScreenTintPercent(int32_t r, int32_t g, int32_t b) {
  g_screen_tint.pr = r;
  g_screen_tint.pg = g;
  g_screen_tint.pb = b;
}
void RestoreScreenTint() {
  const ScreenTintState& t = g_screen_tint;
  SetMapTint(t.map_r, t.map_g, t.map_b);
  SPR_SetBright2(t.spr_r, t.spr_g, t.spr_b);
}
void ApplyScreenTint() {
  const ScreenTintState& t = g_screen_tint;
  SetMapTint(Percent(t.map_r, t.pr), Percent(t.map_g, t.pg), Percent(t.map_b, t.pb));
  SPR_SetBright2(Percent(t.spr_r, t.pr), Percent(t.spr_g, t.pg), Percent(t.spr_b, t.pb));
}
void GetScreenTintPercent(int32_t* r, int32_t* g, int32_t* b) {
  if (r) *r = g_screen_tint.pr;
  if (g) *g = g_screen_tint.pg;
  if (b) *b = g_screen_tint.pb;
}
