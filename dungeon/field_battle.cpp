#include "dungeon/field_battle.h"

#include <utility>

#include "engine/image_buf.h"
#include "party/party_member.h"
#include "core/game_state.h"
#include "world/field_map_loader.h"
#include "world/field_objects.h"

namespace {
int32_t g_dungeon_test_mode = 0;

struct LentFieldMap {
  FieldMapRecord layers;
  ImageBuf tileset, background;
  FieldObjectSheetRecord object_sheet;
  int32_t bg_mode = 0, parallax_factor = 0, see_through_tile = 0;
  int32_t origin_x = 0, origin_y = 0;
};
LentFieldMap g_lent_map;
}  // namespace

void SetDungeonTestMode(int32_t flag) { g_dungeon_test_mode = flag; }
int32_t GetDungeonTestMode() { return g_dungeon_test_mode; }

void UseFieldMapForBattle(FieldMapRecord* layers) {
  if (layers) g_lent_map.layers = std::move(*layers);
  ExportFieldGraphics(&g_lent_map.tileset, &g_lent_map.object_sheet, &g_lent_map.background,
                      &g_lent_map.bg_mode, &g_lent_map.parallax_factor,
                      &g_lent_map.see_through_tile);
  UnloadMapObjects();
  for (PartyMemberRecord& m : PartyMember) {
    if (!m.used) continue;
    m.x = static_cast<int16_t>((m.x + 2) / 2);
    m.y = static_cast<int16_t>((m.y + 2) / 2);
  }
  g_lent_map.origin_x = (FieldCamera.camX + 2) / 2;
  g_lent_map.origin_y = (FieldCamera.camY + 2) / 2;
  SetGameState(kStateDungeon);
}
void GetMapViewOrigin(int32_t* x, int32_t* y) {
  if (x) *x = g_lent_map.origin_x;
  if (y) *y = g_lent_map.origin_y;
}
void TakeMapLayers(FieldMapRecord* out) {
  if (out) *out = std::move(g_lent_map.layers);
  g_lent_map.layers = FieldMapRecord{};
}
void GiveBackFieldGraphics() {
  ImportFieldGraphics(&g_lent_map.tileset, &g_lent_map.object_sheet, &g_lent_map.background,
                      g_lent_map.bg_mode, g_lent_map.parallax_factor, g_lent_map.see_through_tile);
}
