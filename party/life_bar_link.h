// The life bar, drawn by the menus, shows the field party's points. The party's records and the
// script commands tell it of a change through these calls, which reach the functions the life
// bar registers at start-up (LinkSubsystems); with none registered they do nothing.
#pragma once

#include <cstdint>

struct LifeBarHandlers {
  void (*draw)() = nullptr;
  void (*add_damage)(int32_t field_slot, int32_t hp_lost, int32_t mp_lost) = nullptr;
  void (*cut_damage)(int32_t field_slot, int32_t hp_gained, int32_t mp_gained) = nullptr;
  void (*set_visible)(int32_t flag) = nullptr;
};
void RegisterLifeBar(const LifeBarHandlers& handlers);

// Redraws the bars from the records.
void LifeBarDraw();
// A member on the map lost (or regained) points: the bar shows the change as it runs down.
void LifeBarAddDamage(int32_t field_slot, int32_t hp_lost, int32_t mp_lost);
void LifeBarCutDamage(int32_t field_slot, int32_t hp_gained, int32_t mp_gained);
void LifeBarSetVisible(int32_t flag);
