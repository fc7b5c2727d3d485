/*
 * Checks how field maps are decoded, loaded, overlaid, tinted and released. Tests that load gather
 * their files in memory with AddMap and AddMember, and WriteMapArchive has to run after the last
 * of them, since the loader reads the packed mapdata.pac. A load fills the globals FieldMap,
 * MapWidth and MapHeight, which later calls and the assertions share. Cell multiplies by the
 * current MapWidth, so its indexes hold only for the map loaded at that moment. The home base
 * tests lay stage and room overlays along the same path, and the last test hands the graphics out
 * and back.
 */
#include "world/field_map_loader.h"
#include "world/map_composer.h"

#include <gtest/gtest.h>

#include "tests/world/field_fixture.h"
#include "tools/lib/le_bytes.h"

namespace {

using field_testing::Cell;
using field_testing::FieldTest;
using field_testing::FilledMap;

// The four layers try the run coding in different ways: tiles mix short runs with a 9 at every
// seventh cell, objects hold one non-zero word among zeros, collision is 290 threes followed by 34
// to 43 (290 to 299 cut to a byte), and events differ in every cell, so they contain no runs.
MapFileLayers MixedMap() {
  MapFileLayers m;
  m.width = 20;
  m.height = 15;  // 300 cells: the collision layer holds a run longer than 255
  for (int i = 0; i < 300; ++i) {
    m.tiles.push_back(static_cast<uint16_t>(i % 7 == 0 ? 9 : i / 50));
    m.objects.push_back(static_cast<uint16_t>(i == 5 ? 0x1234 : 0));
    m.attrs.push_back(static_cast<uint8_t>(i < 290 ? 3 : i));
    m.flags.push_back(static_cast<uint16_t>(i * 97));
  }
  return m;
}

TEST_F(FieldTest, AMapFileDecodesAllFourLayers) {
  const MapFileLayers m = MixedMap();
  FieldMapRecord out;
  int32_t w = 0, h = 0;
  ASSERT_EQ(DecodeFieldMapFile(BuildMapFile(m), &out, &w, &h), kMapFileLoaded);
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 15);
  EXPECT_EQ(out.tiles, m.tiles);
  EXPECT_EQ(out.objects, m.objects);
  EXPECT_EQ(out.collision, m.attrs);
  EXPECT_EQ(out.events, m.flags);
}

TEST_F(FieldTest, LoadingSetsTheSizeAndTheLayers) {
  AddMap("Evt_012.map", MixedMap());
  WriteMapArchive();
  EXPECT_EQ(LoadEventMapFile("Evt_012.map"), kMapFileLoaded);
  EXPECT_EQ(MapWidth, 20);
  EXPECT_EQ(MapHeight, 15);
  ASSERT_TRUE(FieldMapLoaded());
  // Cell(3, 2) is 2 * 20 + 3 = 43, the index the event value was made from.
  EXPECT_EQ(FieldMap.events[Cell(3, 2)], static_cast<uint16_t>(43 * 97));
}

// Files that cannot be used free the old layers and keep the old size.
TEST_F(FieldTest, UnusableMapFilesLeaveNoLayers) {
  std::vector<uint8_t> good = BuildMapFile(FilledMap(4, 4, 1));
  std::vector<uint8_t> no_nul = good;
  no_nul[8] = 'X';
  std::vector<uint8_t> wrong_magic = good;
  wrong_magic[0] = 'm';
  std::vector<uint8_t> huge = good;
  StoreLe32(huge, 16, 70000);
  std::vector<uint8_t> too_many_cells = good;
  // Width is at byte 16 and height at byte 20. Both sides are smaller than the 70000 above, so
  // this case aims at their product, 900 million cells.
  StoreLe32(too_many_cells, 16, 30000);
  StoreLe32(too_many_cells, 20, 30000);
  const std::vector<uint8_t> short_head(good.begin(), good.begin() + 30);
  AddMember("nonul.map", no_nul);
  AddMember("magic.map", wrong_magic);
  AddMember("huge.map", huge);
  AddMember("cells.map", too_many_cells);
  AddMember("short.map", short_head);
  AddMember("prev.map", BuildMapFile(FilledMap(9, 7, 2)));
  WriteMapArchive();
  const struct {
    const char* name;
    int32_t result;
  } cases[] = {{"nonul.map", kMapFileNotMap}, {"magic.map", kMapFileNotMap},
               {"huge.map", kMapFileNotMap},  {"cells.map", kMapFileNotMap},
               {"short.map", kMapFileNotMap}, {"absent.map", kMapFileMissing}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round loads a good map first, so there are layers to lose and a size of 9 x 7 to keep.
    // Otherwise the state left by the previous bad file would already satisfy the checks below.
    ASSERT_EQ(LoadEventMapFile("prev.map"), kMapFileLoaded);
    EXPECT_EQ(LoadEventMapFile(c.name), c.result);
    EXPECT_FALSE(FieldMapLoaded());
    EXPECT_TRUE(FieldMap.tiles.empty());
    EXPECT_EQ(MapWidth, 9);
    EXPECT_EQ(MapHeight, 7);
  }
}

// Layer lengths come from the header; lengths that are negative or run past the file are cut
// to the file, and the layers are read one after another from byte 60 whatever the offsets say.
TEST_F(FieldTest, DamagedLayerOffsetsNeverReadOutsideTheFile) {
  std::vector<uint8_t> file = BuildMapFile(FilledMap(4, 4, 5));
  const std::vector<uint8_t> intact = file;
  struct Case {
    const char* what;
    uint32_t offsets[5];
  };
  const Case cases[] = {
      {"end far past the file", {60, 66, 72, 78, 0xFFFFFFF0u}},
      {"offsets going backwards", {60, 40, 20, 10, 0}},
      {"all zero", {0, 0, 0, 0, 0}},
      {"first layer the whole 32-bit range", {0, 0xFFFFFFFFu, 0, 0, 0}},
  };
  // Five offsets from byte 40 bound four layers, a length being the next offset minus the layer's
  // own: the second case gives 40 - 60 = -20 for the tiles. Only sizes are checked, since a cut
  // layer need not give back its original values.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    file = intact;
    for (int k = 0; k < 5; ++k)
      StoreLe32(file, 40 + 4 * static_cast<size_t>(k), c.offsets[k]);
    FieldMapRecord out;
    int32_t w = 0, h = 0;
    EXPECT_EQ(DecodeFieldMapFile(file, &out, &w, &h), kMapFileLoaded);
    EXPECT_EQ(out.tiles.size(), 16u);
    EXPECT_EQ(out.collision.size(), 16u);
  }
  // The first layer is read from 60 even when the header says it starts later.
  file = intact;
  StoreLe32(file, 40, 100);
  // The tile layer stays 8 bytes long: the run [5, 5, 15] and the last 5 as a literal.
  StoreLe32(file, 44, 108);
  FieldMapRecord out;
  int32_t w = 0, h = 0;
  // A reader that went to byte 100 would miss the tiles at byte 60. With the length right and only
  // the start wrong, the run of 15 and the literal still give 16 fives.
  ASSERT_EQ(DecodeFieldMapFile(file, &out, &w, &h), kMapFileLoaded);
  EXPECT_EQ(out.tiles, std::vector<uint16_t>(16, 5));
}

TEST_F(FieldTest, Map63IsReadFromTheOverrideFolderOnlyByItsExactName) {
  AddMap("Evt_063.map", FilledMap(3, 3, 1));
  AddMap("evt_064.map", FilledMap(3, 3, 4));
  WriteMapArchive();
  WriteLoose("data_ud/Evt_063.map", BuildMapFile(FilledMap(5, 2, 2)));
  // The two copies differ in size and tile to show the source: 5 wide with tile 2 is the loose
  // file, 3 wide with tile 1 the archive member.
  ASSERT_EQ(LoadEventMapFile("Evt_063.map"), kMapFileLoaded);
  EXPECT_EQ(MapWidth, 5);
  EXPECT_EQ(FieldMap.tiles[0], 2);
  // The archive finds its member in any letter case, but the override needs the exact spelling, so
  // this name passes the loose file by.
  ASSERT_EQ(LoadEventMapFile("EVT_063.MAP"), kMapFileLoaded);
  EXPECT_EQ(MapWidth, 3);
  EXPECT_EQ(FieldMap.tiles[0], 1);
  // Without the loose file, the exact name is missing even though the archive holds it.
  std::filesystem::remove(data_ / "data_ud/Evt_063.map");
  EXPECT_EQ(LoadEventMapFile("Evt_063.map"), kMapFileMissing);
}

TEST_F(FieldTest, GraphicsSetTableGivesTheTilesetOfEachMap) {
  const struct {
    int32_t map;
    int32_t set;
  } cases[] = {{0, 3},  {1, 5},   {13, 10}, {35, 22}, {53, 2}, {63, 0},  {64, 1}, {83, 0},
               {84, 0}, {85, 25}, {86, 0},  {87, 16}, {99, 3}, {100, 0}, {255, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(FieldGraphicsSetTable[static_cast<size_t>(c.map)], c.set) << c.map;
}

TEST_F(FieldTest, LoadFieldMapLoadsTheMapsTilesetAndAFreshViewBuffer) {
  AddMember("Fld000.bmp", TilesetBmp(2));
  AddMember("Fld025.bmp", TilesetBmp(5));
  AddMap("Evt_085.map", FilledMap(6, 6, 1));
  AddMap("Evt_200.map", FilledMap(7, 6, 1));
  WriteMapArchive();
  // Map 85 uses set 25, whose five tiles of 16 pixels make a width of 80; map 200 uses set 0, with
  // two tiles and 32.
  EXPECT_EQ(LoadFieldMap(85), kMapFileLoaded);
  EXPECT_EQ(FieldTileset.width, 80);
  EXPECT_EQ(FieldViewBuffer.size(), 608u * 480u);
  FieldViewBuffer[100] = 7;
  EXPECT_EQ(LoadFieldMap(200), kMapFileLoaded);
  EXPECT_EQ(FieldTileset.width, 32);
  EXPECT_EQ(FieldViewBuffer[100], 0);
  EXPECT_EQ(MapWidth, 7);
  EXPECT_EQ(LoadFieldMap(201), kMapFileMissing);
  EXPECT_FALSE(FieldMapLoaded());
  // Numbers past the table use set 0, like every map from 100 up.
  for (int32_t map : {-5, 256, 100000}) {
    EXPECT_EQ(LoadFieldMap(map), kMapFileMissing) << map;
    EXPECT_EQ(FieldTileset.width, 32) << map;
  }
}

TEST_F(FieldTest, OverlayCopiesAllLayersAndCutsWhatFallsOutside) {
  AddMap("base.map", FilledMap(10, 6, 1));
  MapFileLayers part;
  part.width = 4;
  part.height = 3;
  for (int i = 0; i < 12; ++i) {
    part.tiles.push_back(static_cast<uint16_t>(100 + i));
    part.objects.push_back(static_cast<uint16_t>(200 + i));
    part.attrs.push_back(static_cast<uint8_t>(i + 1));
    part.flags.push_back(static_cast<uint16_t>(300 + i));
  }
  AddMap("part.map", part);
  WriteMapArchive();
  ASSERT_EQ(LoadEventMapFile("base.map"), kMapFileLoaded);
  // The part is numbered row by row, four to a row, so map cell (9, 5) takes part cell (1, 1),
  // number 5, which is tile 105.
  OverlayMapFile("part.map", 8, 4);  // only columns 8-9 and rows 4-5 are inside
  EXPECT_EQ(FieldMap.tiles[Cell(8, 4)], 100);
  EXPECT_EQ(FieldMap.tiles[Cell(9, 5)], 105);
  EXPECT_EQ(FieldMap.objects[Cell(9, 4)], 201);
  EXPECT_EQ(FieldMap.collision[Cell(8, 5)], 5);
  EXPECT_EQ(FieldMap.events[Cell(9, 5)], 305);
  EXPECT_EQ(FieldMap.tiles[Cell(7, 4)], 1);
  // Without the cut, part column 2 of row 4 would go to index 4 * 10 + 10 = 50, which is this
  // cell.
  EXPECT_EQ(FieldMap.tiles[Cell(0, 5)], 1);  // nothing wrapped onto the next row
  OverlayMapFile("part.map", -2, -1);        // the part's lower right corner lands at (0..1, 0..1)
  EXPECT_EQ(FieldMap.tiles[Cell(0, 0)], 106);
  EXPECT_EQ(FieldMap.tiles[Cell(1, 1)], 111);
  EXPECT_EQ(FieldMap.tiles[Cell(2, 0)], 1);
}

TEST_F(FieldTest, AnOverlayThatIsMissingOrNoMapChangesNothing) {
  AddMap("base.map", FilledMap(5, 5, 3));
  // 80 bytes are more than the 60 before the layers, so this file is refused for its content and
  // not for its length.
  AddMember("junk.map", std::vector<uint8_t>(80, 'x'));
  WriteMapArchive();
  WriteLoose("data_ud/loose.map", BuildMapFile(FilledMap(5, 5, 9)));
  ASSERT_EQ(LoadEventMapFile("base.map"), kMapFileLoaded);
  const FieldMapRecord before = FieldMap;
  OverlayMapFile("junk.map", 0, 0);
  OverlayMapFile("absent.map", 0, 0);
  OverlayMapFile("loose.map", 0, 0);  // overlays never come from the override folder
  EXPECT_EQ(FieldMap.tiles, before.tiles);
  EXPECT_EQ(FieldMap.collision, before.collision);
  // With no map loaded an overlay has nothing to lay on.
  LoadEventMapFile("absent.map");
  // A failed load keeps MapWidth and MapHeight, so the overlay has to go by the layers, not by the
  // size, to know that no map is there.
  OverlayMapFile("base.map", 0, 0);
  EXPECT_FALSE(FieldMapLoaded());
}

// Each map has a tile number of its own, so a single cell tells which one was laid there last.
// Room maps are named by facility and level, with level 1 as a: facility 2 at level 3 is home_2c.
class HomeBaseTest : public FieldTest {
 protected:
  // The base map 240 x 180 of tile 1; each overlay a block of its own tile number.
  void WriteBase() {
    AddMember("Fld003.bmp", TilesetBmp(4));
    AddMap("evt_073.map", FilledMap(240, 180, 1));
    AddMap("evt_073a.map", FilledMap(4, 4, 2));
    AddMap("evt_073b.map", FilledMap(8, 110, 3));  // reaches down over room 2's plot
    AddMap("home_0a.map", FilledMap(20, 20, 10));
    AddMap("home_2c.map", FilledMap(20, 20, 22));
    AddMap("home_1b.map", FilledMap(20, 20, 11));
    WriteMapArchive();
  }
  uint16_t TileAt(int32_t x, int32_t y) { return FieldMap.tiles[Cell(x, y)]; }
};

TEST_F(HomeBaseTest, StageOneWithTwoRoomsLaysExactlyTheirOverlays) {
  WriteBase();
  BaseStage = 1;
  BaseRoom[0] = BaseRoomEntry{0, 1};  // lodging level 1: home_0a
  BaseRoom[2] = BaseRoomEntry{2, 3};  // facility 2 level 3: home_2c
  LoadHomeBase();
  ASSERT_TRUE(FieldMapLoaded());
  EXPECT_EQ(MapWidth, 240);
  EXPECT_EQ(TileAt(20, 108), 10);
  EXPECT_EQ(TileAt(39, 127), 10);
  EXPECT_EQ(TileAt(148, 108), 22);
  EXPECT_EQ(TileAt(84, 108), 1);  // room 1 is empty
  EXPECT_EQ(TileAt(56, 12), 1);   // no stage overlays at stage 1
  EXPECT_EQ(TileAt(164, 8), 1);
  EXPECT_EQ(FieldTileset.width, 64);
}

TEST_F(HomeBaseTest, StageThreeLaysBothStageMapsBeforeTheRooms) {
  WriteBase();
  BaseStage = 3;
  BaseRoom[0] = BaseRoomEntry{-1, 0};
  BaseRoom[2] = BaseRoomEntry{2, 3};
  LoadHomeBaseMaps();
  EXPECT_EQ(TileAt(56, 12), 2);
  EXPECT_EQ(TileAt(164, 8), 3);
  // evt_073b covers columns 164-171 and rows 8-117, room 2 columns 148-167 and rows 108-127. They
  // share cells from (164, 108) on, where the order of laying decides, while (171, 100) lies
  // outside the room and stays 3.
  EXPECT_EQ(TileAt(171, 100), 3);
  EXPECT_EQ(TileAt(164, 108), 22);  // the room, laid later, covers evt_073b
  EXPECT_EQ(TileAt(20, 108), 1);
}

TEST_F(HomeBaseTest, StageTwoLaysOnlyTheFirstStageMap) {
  WriteBase();
  BaseStage = 2;
  // The rooms stay as SetUp left them, so only cells of the stage maps are checked.
  LoadHomeBaseMaps();
  EXPECT_EQ(TileAt(56, 12), 2);
  EXPECT_EQ(TileAt(164, 8), 1);
}

TEST_F(FieldTest, FillCollisionRectCoversCellsOfBothCorners) {
  AddMap("m.map", FilledMap(4, 4, 0));
  WriteMapArchive();
  FillCollisionRect(3, 3, 4, 4, 7);  // nothing loaded yet: nothing happens
  ASSERT_EQ(LoadEventMapFile("m.map"), kMapFileLoaded);
  // Corners are in half cells and both are included: 3 / 2 = 1 and 4 / 2 = 2, so cells 1-2 are
  // filled each way.
  FillCollisionRect(3, 3, 4, 4, 7);
  std::vector<uint8_t> want(16, 0);
  for (auto [x, y] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}}) want[Cell(x, y)] = 7;
  EXPECT_EQ(FieldMap.collision, want);
  // 6 / 2 = 3 is the last of the four rows, and -1 is stored in a byte as 255.
  FillCollisionRect(-10, 6, 100, 100, -1);  // cut to the map: rows 3, every column
  for (int x = 0; x < 4; ++x) want[Cell(x, 3)] = 255;
  EXPECT_EQ(FieldMap.collision, want);
}

TEST_F(FieldTest, TintFadeToBlackOverThirtyTicks) {
  StartFieldTintFade(0, 0, 0, 30, 1);
  std::vector<int> reds;
  // A fade of 30 ticks needs 31 steps, because step 0 shows the start. Step k shows 128 * (30 - k)
  // / 30 with the fraction dropped: 123 at k = 1 and 4 at k = 29. The extra turn checks that the
  // colour then holds.
  for (int t = 0; t < 32; ++t) {
    StepFieldTintFade();
    reds.push_back(FieldTint.red);
  }
  EXPECT_EQ(reds[0], 128);
  EXPECT_EQ(reds[1], 123);
  EXPECT_EQ(reds[29], 4);
  EXPECT_EQ(reds[30], 0);
  EXPECT_EQ(reds[31], 0);
  EXPECT_EQ(IsFieldTintFading(), 0);
  EXPECT_EQ(MapTint.g, 0);
  uint8_t r = 1, g = 1, b = 1;
  SPR_GetBright2(&r, &g, &b);
  EXPECT_EQ(r + g + b, 0);
}

TEST_F(FieldTest, TintFadeOfZeroTicksTakesOneAndReportsFadingUntilReached) {
  StartFieldTintFade(200, 100, 128, 0, 0);
  // A length of 0 becomes 1, so the fade still needs two steps and counts as running both before
  // the first and between them.
  EXPECT_EQ(FieldTint.length, 1);
  EXPECT_EQ(IsFieldTintFading(), 1);
  StepFieldTintFade();  // the only step shows the previous colour
  EXPECT_EQ(FieldTint.red, 128);
  EXPECT_EQ(IsFieldTintFading(), 1);
  StepFieldTintFade();
  EXPECT_EQ(FieldTint.red, 200);
  EXPECT_EQ(FieldTint.green, 100);
  EXPECT_EQ(IsFieldTintFading(), 0);
  uint8_t r = 0, g = 0, b = 0;
  SPR_GetBright2(&r, &g, &b);
  EXPECT_EQ(r, 200);
  EXPECT_EQ(MapTint.r, 200);
  SetFieldPaletteLevel(17);
  EXPECT_EQ(FieldTint.palette_level, 17);
}

TEST_F(FieldTest, BackgroundModesAndTheirLoad) {
  std::vector<uint8_t> px(32 * 8, 1);
  std::vector<BmpRgb> pal(4);
  AddMember("bg07.bmp", BuildBmp8(32, 8, px, pal));
  WriteMapArchive();
  EXPECT_EQ(LoadParallaxBackground(7, 3, 9), 1);
  EXPECT_EQ(FieldBackground.width, 32);
  EXPECT_EQ(FieldBgMode, 1);
  EXPECT_EQ(ParallaxFactor, 3);
  EXPECT_EQ(SeeThroughTile, 9);
  // The new factor is stored even when the picture cannot be loaded.
  EXPECT_EQ(LoadParallaxBackground(8, 2, 1), 0);  // missing: the old picture is gone too
  EXPECT_TRUE(FieldBackground.Empty());
  EXPECT_EQ(ParallaxFactor, 2);
  SetFieldIris(40);
  EXPECT_EQ(IrisRadius, 40);
  EXPECT_EQ(FieldBgMode, 2);
}

TEST_F(FieldTest, UnloadFreesTheMapAndItsGraphicsButKeepsTheSizeAndTint) {
  AddMember("Fld005.bmp", TilesetBmp(2));
  std::vector<uint8_t> px(32 * 8, 1);
  std::vector<BmpRgb> pal(4);
  AddMember("bg01.bmp", BuildBmp8(32, 8, px, pal));
  AddMap("Evt_001.map", FilledMap(6, 5, 1));
  WriteMapArchive();
  ASSERT_EQ(LoadFieldMap(1), kMapFileLoaded);
  LoadParallaxBackground(1, 4, 2);
  SetFieldIris(10);
  // Slots 3 and 280 lie in the two groups that UnloadMapObjects treats differently; a full unload
  // has to clear both.
  MapObject[3].used = 1;
  MapObject[280].used = 1;
  FieldViewReleased = 1;
  StartFieldTintFade(0, 0, 0, 4, 0);
  UnloadFieldMap();
  EXPECT_FALSE(FieldMapLoaded());
  EXPECT_TRUE(FieldViewBuffer.empty());
  EXPECT_TRUE(FieldTileset.Empty());
  EXPECT_TRUE(FieldBackground.Empty());
  EXPECT_EQ(FieldBgMode, 0);
  EXPECT_EQ(ParallaxFactor, 0);
  EXPECT_EQ(IrisRadius, 999);
  EXPECT_EQ(FieldViewReleased, 0);
  EXPECT_EQ(MapObject[3].used, 0);
  EXPECT_EQ(MapObject[280].used, 0);
  EXPECT_EQ(MapWidth, 6);
  EXPECT_EQ(MapHeight, 5);
  EXPECT_EQ(FieldTint.target_red, 0);  // a fade to black survives the change of map
  EXPECT_EQ(FieldTint.length, 4);
}

TEST_F(FieldTest, UnloadMapObjectsKeepsTheLayersAndTileset) {
  AddMember("Fld005.bmp", TilesetBmp(2));
  AddMap("Evt_001.map", FilledMap(6, 5, 1));
  WriteMapArchive();
  ASSERT_EQ(LoadFieldMap(1), kMapFileLoaded);
  MapObject[3].used = 1;
  MapObject[270].used = 1;
  UnloadMapObjects();
  EXPECT_TRUE(FieldMapLoaded());
  EXPECT_FALSE(FieldTileset.Empty());
  EXPECT_TRUE(FieldViewBuffer.empty());
  EXPECT_EQ(FieldViewReleased, 1);
  EXPECT_EQ(MapObject[3].used, 0);
  EXPECT_EQ(MapObject[270].used, 1);  // doors and chests stay
  FieldMapRecord taken;
  // Taking the layers moves them out: 6 * 5 = 30 cells arrive in the record and the field has no
  // map afterwards.
  TakeFieldLayers(&taken);
  EXPECT_EQ(taken.tiles.size(), 30u);
  EXPECT_FALSE(FieldMapLoaded());
}

}  // namespace

namespace {

TEST_F(FieldTest, ABattleTakesTheGraphicsAndGivesThemBack) {
  AddMember("Fld005.bmp", TilesetBmp(3));
  std::vector<uint8_t> px(32 * 8, 1);
  std::vector<BmpRgb> pal(4);
  AddMember("bg02.bmp", BuildBmp8(32, 8, px, pal));
  AddMap("Evt_001.map", FilledMap(40, 30, 2));
  WriteMapArchive();
  ASSERT_EQ(LoadFieldMap(1), kMapFileLoaded);
  LoadParallaxBackground(2, 5, 6);
  // This empties the view buffer but leaves the tileset and the background, which the export then
  // moves into the caller's buffers.
  UnloadMapObjects();
  ImageBuf tileset, background;
  FieldObjectSheetRecord sheet;
  int32_t mode = 0, factor = 0, tile = 0;
  ExportFieldGraphics(&tileset, &sheet, &background, &mode, &factor, &tile);
  EXPECT_EQ(tileset.width, 48);
  EXPECT_FALSE(tileset.Empty());
  EXPECT_EQ(background.width, 32);
  EXPECT_EQ((std::vector<int32_t>{mode, factor, tile}), (std::vector<int32_t>{1, 5, 6}));
  EXPECT_TRUE(FieldTileset.Empty());  // the map engine owns them now
  EXPECT_TRUE(FieldBackground.Empty());
  // Cleared by hand, because otherwise the mode check below could pass on the value from before
  // the export.
  FieldBgMode = 0;
  // The import moves both pictures back out of the caller's buffers and builds the view buffer
  // again, which UnloadMapObjects had emptied.
  ImportFieldGraphics(&tileset, &sheet, &background, mode, factor, tile);
  EXPECT_EQ(FieldTileset.width, 48);
  EXPECT_FALSE(FieldTileset.Empty());
  EXPECT_FALSE(FieldBackground.Empty());
  EXPECT_TRUE(tileset.Empty());
  EXPECT_EQ(FieldBgMode, 1);
  ASSERT_EQ(FieldViewBuffer.size(), 608u * 480u);
  EXPECT_EQ(FieldViewBuffer[0], 3);  // redrawn: tile 2 of the tileset is painted 3
}

}  // namespace
