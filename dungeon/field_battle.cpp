/*
 * Lends the field's map to the map engine for a battle and takes it back afterwards, and also
 * handles leaving a dungeon by its exit. UseFieldMapForBattle moves the layers and pictures into
 * the map engine's globals and keeps the remaining settings in g_lent. TakeMapLayers and
 * GiveBackFieldGraphics are its counterparts, and ClearFieldActors removes what the battle added.
 * LeaveDungeon is separate: it turns the dungeon's table row into a map transfer and tears the
 * floor down.
 */
#include "dungeon/field_battle.h"

#include <utility>

#include "combat/battle_numbers.h"
#include "core/state_registry.h"
#include "dungeon/chests_switches.h"
#include "dungeon/floor_builder.h"
#include "engine/digits.h"
#include "engine/sprite_tables.h"
#include "magic/spell_data.h"
#include "menus/life_bar.h"
#include "menus/menu_windows.h"
#include "monsters/monster_data.h"
#include "monsters/monster_phase.h"
#include "party/party_sprites.h"
#include "party/roster.h"
#include "techniques/technique_machine.h"
#include "world/field_map_loader.h"
#include "world/field_objects.h"
#include "world/map_composer.h"
#include "world/map_file.h"
#include "world/transfers.h"

namespace {
int32_t g_dungeon_test_mode = 0;

// The field's graphics while the battle has them: the tileset and background are the map
// engine's pictures meanwhile; the object sheet (the sprite engine's pixels) is only kept.
struct LentFieldGraphics {
  FieldObjectSheetRecord object_sheet;
  int32_t bg_mode = 0, parallax_factor = 0, see_through_tile = 0;
};
LentFieldGraphics g_lent;
[[maybe_unused]] const bool kStateListed = ListGameState(g_lent);
[[maybe_unused]] const bool kProgramStateListed = ListProgramState(g_dungeon_test_mode);

// The giant boss's battle keeps the party's shadows hidden.
constexpr int32_t kGiantBossType = 138;
}  // namespace

void SetDungeonTestMode(int32_t flag) { g_dungeon_test_mode = flag; }
int32_t GetDungeonTestMode() { return g_dungeon_test_mode; }

void UseFieldMapForBattle(FieldMapRecord* layers) {
  UnloadMapObjects();
  int32_t cam_x = 0, cam_y = 0;
  GetCameraCell(&cam_x, &cam_y);
  SetGameState(kStateDungeon);
  CurrentTileMap.width = static_cast<int16_t>(MapWidth);
  CurrentTileMap.height = static_cast<int16_t>(MapHeight);
  CurrentTileMap.cell_width = 16;
  CurrentTileMap.cell_height = 16;
  // The field's collision layer becomes the engine's attrs and its events layer becomes flags;
  // TakeMapLayers reverses the same pairs. The caller's record is then reset, so it holds no
  // half-moved layers.
  if (layers) {
    CurrentTileMap.tiles = std::move(layers->tiles);
    CurrentTileMap.objects = std::move(layers->objects);
    CurrentTileMap.attrs = std::move(layers->collision);
    CurrentTileMap.flags = std::move(layers->events);
    *layers = FieldMapRecord{};
  }
  ImageBuf tileset, background;
  int32_t has_background = 0;
  ExportFieldGraphics(&tileset, &g_lent.object_sheet, &background, &g_lent.bg_mode,
                      &g_lent.parallax_factor, &g_lent.see_through_tile);
  has_background = background.Empty() ? 0 : 1;
  MapChipSheet = std::move(tileset);
  MapBackPicture = std::move(background);
  // An empty background picture means the field had none, and the map then runs as plain type 1.
  MapType = has_background ? 3 : 1;
  MapBackMode = static_cast<uint16_t>(g_lent.bg_mode);
  MapBackChip = static_cast<uint16_t>(g_lent.see_through_tile);
  for (PartyMemberRecord& m : PartyMember) {
    if (!m.used) continue;
    // Field 10 becomes cell 6, and BattleToFieldCell gives 10 again; field 11 also becomes 6, so
    // the odd half step is lost on the way back.
    m.x = static_cast<int16_t>(FieldToBattleCell(m.x));
    m.y = static_cast<int16_t>(FieldToBattleCell(m.y));
  }
  if (GetMonsterTypeId(0) == kGiantBossType)
    for (int32_t r = 0; r < 8; ++r) SetMemberShadow(r, 0);
  InitMapEngine();
  // The map record, pictures, map type and member cells are all in place before the view opens on
  // the converted camera cell.
  OpenMapView(FieldToBattleCell(cam_x), FieldToBattleCell(cam_y));
  RegisterNpcMonsters();
  InitMagic();
  FreeOverlaySprites();
  EnterDungeonMode();
  // Floor -1 can't be mistaken for a built floor, since GenerateDungeonFloor leaves the dungeon
  // for anything below 1.
  SetDungeonFloor(1, -1);
  ToggleLifeBar();
  LoadBattleResources();
  SetFieldBattle(1);
}

void GetMapViewOrigin(int32_t* x, int32_t* y) {
  if (x) *x = MapView.origin_x;
  if (y) *y = MapView.origin_y;
}

// The layers are gone from the engine's map after this call in either case; with a null `out` they
// are simply dropped.
void TakeMapLayers(FieldMapRecord* out) {
  FieldMapRecord layers;
  layers.tiles = std::move(CurrentTileMap.tiles);
  layers.objects = std::move(CurrentTileMap.objects);
  layers.collision = std::move(CurrentTileMap.attrs);
  layers.events = std::move(CurrentTileMap.flags);
  CurrentTileMap.tiles = {};
  CurrentTileMap.objects = {};
  CurrentTileMap.attrs = {};
  CurrentTileMap.flags = {};
  if (out) *out = std::move(layers);
}

// The pictures leave the engine's globals before the field gets them. g_lent supplies the other
// settings, so it is cleared after the import, and a second call would hand over empty pictures
// and default settings.
void GiveBackFieldGraphics() {
  ImageBuf tileset = std::move(MapChipSheet);
  ImageBuf background = std::move(MapBackPicture);
  MapChipSheet = ImageBuf{};
  MapBackPicture = ImageBuf{};
  MapType = 1;
  ImportFieldGraphics(&tileset, &g_lent.object_sheet, &background, g_lent.bg_mode,
                      g_lent.parallax_factor, g_lent.see_through_tile);
  g_lent = LentFieldGraphics{};
}

void ClearFieldActors() {
  ReleaseMapAnimSlots();
  FreeFloorMonsterTypes();
  FreeOverlaySprites();
  CloseAllMenuWindows();
  AbortTechnique();
  ResetPartyCommand();
  ResetCommandWithPhase(0);
  SetDungeonSubMode(kSubModeNone);
  SetFieldBattle(0);
  FreeBattleResources();
  for (int32_t slot = 0; slot < kFieldSlots; ++slot) {
    if (!FieldParty[static_cast<size_t>(slot)].used) continue;
    int32_t x = 0, y = 0, anime = 0;
    // The position is read before the sprite set is switched and written back after it, with the
    // animation value set to 0. Slot 1 gets set 2, slot 2 gets set 4.
    SPR_GetSpriteAnimePos(slot, &x, &y, &anime);
    SPR_SetSpriteAnimeData(slot, 2 * slot);
    SPR_ChangeSpriteAnime(slot, 0, kAnimeEndLoop);
    SPR_SetSpriteAnimePos(slot, x, y, 0);
  }
}

void LeaveDungeon() {
  const int32_t dungeon = GetDungeonNo();
  const DungeonEntry* entry = GetDungeonEntry(dungeon);
  // The row is copied; a dungeon number outside the table gives the defaults of DungeonEntry.
  const DungeonEntry exit = entry ? *entry : DungeonEntry{};
  // The transfer records the dungeon and floor being left, so it must come before
  // SetDungeonFloor(0, 0) wipes them.
  SetTransferToMap(0, dungeon, GetDungeonFloor(), exit.exit_map, exit.exit_x, exit.exit_y,
                   exit.exit_direction);
  FreeOverlaySprites();
  SetDungeonFloor(0, 0);
  FreeMonsters();
  StopWeather();
  UnloadTileMap();
  FreeFloorSwitches();
  ClearChests();
  FreeBattleResources();
  FreeDigitSheet();
  SetDungeonSubMode(kSubModeNone);
  SetDungeonPhase(kPhaseCommand);
  SetGameState(kStateFieldMapChange);
}
