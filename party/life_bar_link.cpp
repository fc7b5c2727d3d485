/*
 * Copies one set of function pointers and forwards each life bar call through it; the pointers are
 * tested one by one, so a partly filled set drops just the calls it lacks.
 */
#include "party/life_bar_link.h"

namespace {
LifeBarHandlers g_life_bar;
}  // namespace

void RegisterLifeBar(const LifeBarHandlers& handlers) { g_life_bar = handlers; }

void LifeBarDraw() {
  if (g_life_bar.draw) g_life_bar.draw();
}
void LifeBarAddDamage(int32_t field_slot, int32_t hp_lost, int32_t mp_lost) {
  if (g_life_bar.add_damage) g_life_bar.add_damage(field_slot, hp_lost, mp_lost);
}
void LifeBarCutDamage(int32_t field_slot, int32_t hp_gained, int32_t mp_gained) {
  if (g_life_bar.cut_damage) g_life_bar.cut_damage(field_slot, hp_gained, mp_gained);
}
void LifeBarSetVisible(int32_t flag) {
  if (g_life_bar.set_visible) g_life_bar.set_visible(flag);
}
