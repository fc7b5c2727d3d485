// Dungeon mode tests: a small walled floor in the map engine and a field party of up to three
// standing on the grid, on a headless machine. Cells are 16 pixels; a block is 4 x 4 cells.
#pragma once

#include <gtest/gtest.h>

#include "core/game_state.h"
#include "dungeon/dungeon_draw.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/party_commands.h"
#include "dungeon/party_walk.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/sprite_engine.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "modes/dungeon_mode.h"
#include "party/party_member.h"
#include "party/party_sprites.h"
#include "party/roster.h"
#include "tests/support/harness.h"
#include "world/map_composer.h"
#include "world/map_file.h"
#include "world/map_view.h"

namespace dungeon_testing {

// The floor: 64 x 56 cells, every cell tile 0 and free.
constexpr int32_t kFloorWidth = 64, kFloorHeight = 56;

inline void MakeFloor(int32_t w = kFloorWidth, int32_t h = kFloorHeight) {
  MapWidth = w;
  MapHeight = h;
  TileMap& m = CurrentTileMap;
  m.width = static_cast<int16_t>(w);
  m.height = static_cast<int16_t>(h);
  m.cell_count = static_cast<uint32_t>(w * h);
  m.tiles.assign(m.cell_count, 0);
  m.objects.assign(m.cell_count, 0);
  m.attrs.assign(m.cell_count, 0);
  m.flags.assign(m.cell_count, 0);
}
// Gives the whole 4 x 4 block whose top-left cell is (bx, by) the attribute.
inline void SetBlockAttr(int32_t bx, int32_t by, uint8_t attr) {
  for (int32_t y = by; y < by + 4; ++y)
    for (int32_t x = bx; x < bx + 4; ++x)
      CurrentTileMap.attrs[static_cast<size_t>(y * MapWidth + x)] = attr;
}

inline void ResetDungeonWorld() {
  FreeMapEngine();
  UnloadTileMap();
  FreeShadowSprites();
  ClearShadowFlags();
  SPR_Release();
  ResetSpriteTables();
  MapView = MapViewState{};
  MapTint = MapTintRecord{};
  MapType = 1;
  MapWidth = 0;
  MapHeight = 0;
  ClearPartyMembers();
  PartyRoster.fill({0, 0xFFFFFFFFu, -1});
  FieldParty.fill({0, 0xFFFFFFFFu, 0xFFFFFFFFu});
  PartyTrailPoints = {};
  PartyCommand = PartyCommandRecord{};
  ResetCommandWithPhase(0);
  SetPressedDirection(0);
  SetRunFlag(0);
  SetCommandFlagB(0);
  ResetPartyCommandInput();
  SetDungeonSubMode(kSubModeNone);
  SetFieldBattle(0);
  SetStairsTaken(0);
  SetChoiceLatch(-1);
  SpriteBright = SpriteBrightRecord{};
  GraphicTable.fill(GraphicCell{});
  CaptureScreenTint();  // the untinted map and sprites are the base of the effect tint
  SetScreenTintPercent(100, 100, 100);
  ResetPartyWalk();
  ResetDungeonDraw();
  ResetDungeonModeClock();
  SetGameState(kStateDungeon);
}

class DungeonTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    ResetDungeonWorld();
    MakeFloor();
  }
  void TearDown() override {
    ResetDungeonWorld();
    HeadlessTest::TearDown();
  }
  // Member `member` in field slot `slot` (and roster slot `slot`) at the cell, facing down.
  static PartyMemberRecord& PlaceMember(int32_t slot, int32_t member, int32_t x, int32_t y) {
    PartyRoster[static_cast<size_t>(slot)] = {1, static_cast<uint32_t>(member), slot};
    FieldParty[static_cast<size_t>(slot)] = {1, static_cast<uint32_t>(member),
                                             static_cast<uint32_t>(slot)};
    PartyMemberRecord& m = PartyMember[static_cast<size_t>(member)];
    m.used = 1;
    m.stats.level = 1;
    m.stats.hp = 10;
    m.field_slot = static_cast<uint16_t>(slot);
    m.x = static_cast<int16_t>(x);
    m.y = static_cast<int16_t>(y);
    m.direction = 0;
    m.action = 0;
    return m;
  }
  // The view placed so that the leader stands 18 cells right and 14 down of its origin.
  static void CentreViewOn(const PartyMemberRecord& m) {
    MapView.origin_x = m.x - 18;
    MapView.origin_y = m.y - 14;
  }
};

}  // namespace dungeon_testing
