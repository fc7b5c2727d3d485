#include "dungeon/dungeon_map.h"

#include "combat/battle_numbers.h"
#include "dungeon/automap.h"
#include "dungeon/chests_switches.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/floor_builder.h"
#include "magic/effect_runtime.h"
#include "party/roster.h"
#include "world/field_map_loader.h"
#include "world/map_composer.h"

namespace {

// A new view starts with a fresh automap and no switches, the screen tint is taken from the
// field's (a battle on a field map keeps the field's picture as it is), and the followers
// close up.
void OnMapViewOpened() {
  ResetAutomap();
  InitFloorSwitches();
  SetDungeonTint(FieldTint.red, FieldTint.green, FieldTint.blue);
  if (IsFieldBattle()) {
    SetScreenTintPercent(100, 100, 100);
    CaptureScreenTint();
  } else {
    SetScreenTintPercent(100, 100, 100);
    ApplyScreenTint();
    CaptureScreenTint();
    SetScreenTintPercent(100, 100, 100);
    ApplyScreenTint();
  }
  // The followers step up behind the leader on the new view.
  StepFollowers();
}

void OnMapEngineFreed() {
  FreeAutomap();
  ClearChests();
  FreeFloorSwitches();
}

}  // namespace

void RegisterDungeonMapListener() {
  SetMapEngineListener(kDungeonMapListener, {OnMapViewOpened, OnMapEngineFreed, FreeAutomap});
}

void DrawDungeonOverlays(Surface* surface) {
  DrawWeather(surface);
  DrawAutomap(surface);
  // The numbers of a floor switch's effect while they bounce over the members.
  if (SwitchEffect.state == 2) {
    for (const SwitchEffectRecord& n : SwitchEffect.numbers) {
      if (n.kind == 0) continue;
      DrawBattleNumber(surface, n.x, n.y, n.kind, n.value);
    }
  }
  DrawFloorCaption(surface);
}
