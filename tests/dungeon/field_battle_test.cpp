// A battle on the field map through the real frame loop: the field hands its map to dungeon
// mode, the battle runs its first tick and ends, and the field takes its map back with every
// unit where it stood (an odd field coordinate comes back one less).
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "core/game_state.h"
#include "core/settings.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/field_battle.h"
#include "engine/display.h"
#include "engine/input.h"
#include "modes/field_mode.h"
#include "party/party_member.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/video.h"
#include "shell/frame_state.h"
#include "shell/program.h"
#include "tests/support/harness.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/map_writer.h"
#include "tools/lib/pac_writer.h"
#include "tools/lib/script_asm.h"
#include "world/field_map_loader.h"
#include "world/field_objects.h"
#include "world/field_state.h"
#include "world/map_file.h"
#include "world/map_view.h"
#include "world/transfers.h"

namespace {

constexpr int32_t kMap = 1;
constexpr int32_t kWidth = 48, kHeight = 40;

uint16_t TileAt(int32_t x, int32_t y) { return static_cast<uint16_t>((x + 3 * y) % 4); }

class FieldBattleTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    WriteData();
    StartGameAsInARealRun();
    ASSERT_EQ(GetGameState(), kStateOpening);
  }
  void TearDown() override {
    ShutdownGame();
    HeadlessTest::TearDown();
  }
  void WriteData() {
    std::vector<uint8_t> px(64 * 16);
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 64; ++x) px[static_cast<size_t>(y * 64 + x)] = static_cast<uint8_t>(x / 16 + 1);
    std::vector<BmpRgb> pal(256);
    for (int i = 0; i < 256; ++i) pal[static_cast<size_t>(i)] = BmpRgb{static_cast<uint8_t>(i * 40), 90, 30};
    MapFileLayers m;
    m.width = kWidth;
    m.height = kHeight;
    m.tiles.resize(kWidth * kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) m.tiles[static_cast<size_t>(y * kWidth + x)] = TileAt(x, y);
    char name[32];
    std::vector<PacMemberSource> members;
    std::snprintf(name, sizeof name, "Fld%03d.bmp", FieldGraphicsSetTable[kMap]);
    members.push_back({name, BuildBmp8(64, 16, px, pal), false});
    std::snprintf(name, sizeof name, "Evt_%03d.map", kMap);
    members.push_back({name, BuildMapFile(m), false});
    ASSERT_TRUE(WritePacArchive(data_ / "mapdata.pac", members));
    std::vector<uint8_t> script;
    std::string error;
    ASSERT_TRUE(AssembleScript("block 0\n ChangeMap 1\n OpEnd\n", &script, &error)) << error;
    auto path = data_ / "SCR/scr_001.scr";
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(script.data()), static_cast<std::streamsize>(script.size()));
  }
  void EnterField() {
    SetTransfer(kTransferFieldMap, kMap, 0, 48, 40, 0);
    SetGameState(kStateFieldMapChange);
    RunGameFrame();
    RunGameFrame();
    ASSERT_EQ(GetGameState(), kStateField);
    for (int i = 0; i < 3; ++i) Pass(34);
    ASSERT_TRUE(FieldMapLoaded());
  }
  void Pass(uint32_t ms) {
    platform::AdvanceVirtualTime(ms);
    RunGameFrame();
  }
};

TEST_F(FieldBattleTest, TheBattleTakesTheFieldMapAndGivesItBackWithUnitsAtTheirPlaces) {
  EnterField();
  int32_t cell_x = 0, cell_y = 0;
  GetCameraCell(&cell_x, &cell_y);
  // Map objects at even and odd field positions; the unit at (5, 9) stands at (3, 5) in the
  // battle and at (4, 8) after it.
  struct Unit {
    size_t record;
    int16_t x, y;
    int16_t battle_x, battle_y;
    int16_t after_x, after_y;
  } units[] = {
      {40, 5, 9, 3, 5, 4, 8},
      {41, 20, 31, 11, 16, 20, 30},
      {42, 0, 1, 1, 1, 0, 0},
      {43, 63, 64, 32, 33, 62, 64},
  };
  for (const Unit& u : units) {
    PartyMemberRecord& r = PartyMember[u.record];
    r.used = 1;
    r.x = u.x;
    r.y = u.y;
  }
  HandFieldMapToBattle();
  EXPECT_EQ(GetGameState(), kStateDungeon);
  EXPECT_EQ(IsFieldBattle(), 1);
  EXPECT_EQ(GetDungeonPhase(), kPhaseStartFieldBattle);
  for (const Unit& u : units) {
    EXPECT_EQ(PartyMember[u.record].x, u.battle_x) << u.record;
    EXPECT_EQ(PartyMember[u.record].y, u.battle_y) << u.record;
  }
  // The map engine has the field's layers, and the view opens at the converted camera cell.
  ASSERT_EQ(CurrentTileMap.tiles.size(), static_cast<size_t>(kWidth * kHeight));
  EXPECT_EQ(CurrentTileMap.tiles[static_cast<size_t>(7 * kWidth + 5)], TileAt(5, 7));
  EXPECT_EQ(MapWidth, kWidth);
  int32_t ox = 0, oy = 0;
  GetMapViewOrigin(&ox, &oy);
  EXPECT_EQ(ox, std::min(FieldToBattleCell(cell_x), kWidth - 36));
  EXPECT_EQ(oy, std::min(FieldToBattleCell(cell_y), kHeight - 28));

  // The first dungeon tick starts the battle: play.
  Pass(40);
  EXPECT_EQ(GetDungeonPhase(), kPhaseCommand);
  EXPECT_EQ(GetDungeonSubMode(), kSubModePlay);

  // The last monster falls: the battle ends and the field takes its map back.
  ClearFieldActors();
  EXPECT_EQ(IsFieldBattle(), 0);
  EXPECT_EQ(GetDungeonSubMode(), kSubModeNone);
  TakeFieldMapBack();
  EXPECT_EQ(GetGameState(), kStateField);
  EXPECT_TRUE(FieldMapLoaded());
  EXPECT_EQ(FieldMap.tiles[static_cast<size_t>(7 * kWidth + 5)], TileAt(5, 7));
  EXPECT_TRUE(CurrentTileMap.tiles.empty());
  EXPECT_EQ(FieldCamera.camX, 2 * ox - 2);
  EXPECT_EQ(FieldCamera.camY, 2 * oy - 2);
  for (const Unit& u : units) {
    EXPECT_EQ(PartyMember[u.record].x, u.after_x) << u.record;
    EXPECT_EQ(PartyMember[u.record].y, u.after_y) << u.record;
  }
  Pass(34);  // the field plays on
  EXPECT_EQ(GetGameState(), kStateField);
}

}  // namespace
