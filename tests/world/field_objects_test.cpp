#include "world/field_objects.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "dungeon/chests_switches.h"
#include "party/party_member.h"
#include "tests/world/field_fixture.h"
#include "world/unit_registry.h"

namespace {

using field_testing::Cell;
using field_testing::FieldTest;

constexpr uint8_t kStaticColour = 50;
constexpr uint8_t kAnimatedColour = 60;
constexpr uint8_t kChestColour = 70;

// Map 1 uses tileset and object set 5. Tile t of the tileset is painted t + 1; the tile of cell
// (x, y) is (x + y) % 4. Object-set animation 0 is static (one command), 1 animated (two), 2 a
// chest picture with its hot spot 8 pixels in.
class FieldObjectsTest : public FieldTest {
 protected:
  static MapFileLayers BaseMap(int32_t w, int32_t h) {
    MapFileLayers m;
    m.width = w;
    m.height = h;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) m.tiles.push_back(static_cast<uint16_t>((x + y) % 4));
    m.objects.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    return m;
  }
  static uint8_t TileColour(int32_t x, int32_t y) { return static_cast<uint8_t>((x + y) % 4 + 1); }

  void WriteSet(const MapFileLayers& map) {
    AddMember("Fld005.bmp", TilesetBmp(4));
    std::vector<uint8_t> px(48 * 16);
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 48; ++x)
        px[static_cast<size_t>(y * 48 + x)] = x < 16   ? kStaticColour
                                              : x < 32 ? kAnimatedColour
                                                       : kChestColour;
    std::vector<BmpRgb> pal(256);
    AddMember("objpic.bmp", BuildBmp8(48, 16, px, pal));
    MsafFile f;
    f.pictures = {"objpic.bmp"};
    for (int p = 0; p < 3; ++p) {
      MsafCell c;
      c.width = 16;
      c.height = 16;
      c.source_x = static_cast<int16_t>(16 * p);
      c.hot_x = p == 2 ? 8 : 0;
      f.patterns.push_back({c});
    }
    f.animations = {{MsafShow(0, 1)}, {MsafShow(1, 4), MsafShow(0, 4)}, {MsafShow(2, 1)}};
    AddMember("Obj005.msa", BuildMsaf(f));
    AddMap("Evt_001.map", map);
    WriteMapArchive();
    ASSERT_EQ(LoadFieldMap(1), kMapFileLoaded);
    ASSERT_NE(FieldObjectSheet.pixels, nullptr);
  }

  static uint8_t Ring(int32_t x, int32_t y) {
    return FieldViewBuffer[static_cast<size_t>(y) * kFieldViewBufferWidth + static_cast<size_t>(x)];
  }
};

TEST_F(FieldObjectsTest, CameraSplitsPixelsTruncatingTowardZero) {
  const struct {
    int32_t x, y, cam_x, cam_y, rem_x, rem_y, origin_x, origin_y;
  } cases[] = {
      {100, 37, 12, 4, 4, 5, 592, 464},
      {8, 16, 1, 2, 0, 0, 600, 464},  // odd camX: the ring is shown from position 8
      {0, 8, 0, 1, 0, 0, 592, 472},
      {-9, -16, -1, -2, -1, 0, 600, 464},
  };
  for (const auto& c : cases) {
    SetFieldCamera(c.x, c.y, 5);
    EXPECT_EQ(FieldCamera.camX, c.cam_x) << c.x;
    EXPECT_EQ(FieldCamera.camY, c.cam_y) << c.y;
    EXPECT_EQ(FieldCamera.remX, c.rem_x) << c.x;
    EXPECT_EQ(FieldCamera.remY, c.rem_y) << c.y;
    EXPECT_EQ(FieldCamera.z, 5);
    EXPECT_EQ(RingOrigin.x, c.origin_x) << c.x;
    EXPECT_EQ(RingOrigin.y, c.origin_y) << c.y;
    int32_t x = 0, y = 0;
    GetCameraCell(&x, &y);
    EXPECT_EQ(x, c.cam_x);
    EXPECT_EQ(y, c.cam_y);
  }
}

TEST_F(FieldObjectsTest, RedrawPaintsTilesAndOnlyTheStaticDecorations) {
  MapFileLayers m = BaseMap(60, 40);
  m.objects[3 + 2 * 60] = 1;  // static, at (3, 2)
  m.objects[5 + 5 * 60] = 2;  // animated, at (5, 5)
  WriteSet(m);
  SetFieldCamera(16, 0, 0);  // camX 2: the ring starts at column 1
  for (auto [i, j] : {std::pair{0, 0}, {36, 29}, {1, 7}})
    EXPECT_EQ(Ring(16 * i + 5, 16 * j + 9), TileColour(i + 1, j)) << i << "," << j;
  EXPECT_EQ(Ring(32, 32), kStaticColour);
  EXPECT_EQ(Ring(47, 47), kStaticColour);
  EXPECT_EQ(Ring(64, 80), TileColour(5, 5));  // the animated one is left to its sprite
  // Rebuilding records the animated decoration only.
  RedrawFieldView(1);
  EXPECT_EQ(MapObject[0].used, 1);
  EXPECT_EQ(MapObject[0].x, 5);
  EXPECT_EQ(MapObject[0].y, 5);
  EXPECT_EQ(MapObject[0].set, kFieldObjectSlot);
  EXPECT_EQ(MapObject[0].anime, 1);
  EXPECT_EQ(MapObject[0].mode, kAnimeEndLoop);
  EXPECT_EQ(MapObject[1].used, 0);
  EXPECT_EQ(SprAnime[kMapObjectPoolFirst + 63].Used, 1);
}

TEST_F(FieldObjectsTest, ScrollingPaintsTheNewColumnOrRowOnly) {
  WriteSet(BaseMap(60, 40));
  SetFieldCamera(0, 0, 0);
  // Right by 16 pixels: the origin steps from 592 to 0 and column cx + 37 lands at ring x 0.
  FieldCamera.camX = 2;
  ScrollAccumulator.x = 16;
  ScrollFieldView();
  EXPECT_EQ(RingOrigin.x, 0);
  EXPECT_EQ(ScrollAccumulator.x, 0);
  for (int32_t j = 0; j < 30; ++j) EXPECT_EQ(Ring(7, 16 * j + 3), TileColour(38, j)) << j;
  EXPECT_EQ(Ring(16 + 7, 3), TileColour(1, 0));  // the rest is as the redraw left it
  // Down by 16: the origin wraps from 464 to 0 and row cy + 29 is painted at ring y 0.
  FieldCamera.camY = 2;
  ScrollAccumulator.y = 20;
  ScrollFieldView();
  EXPECT_EQ(RingOrigin.y, 0);
  EXPECT_EQ(ScrollAccumulator.y, 4);
  // Ring x 16 (k + 1) holds column cx + k for k < 37; the last one wraps to ring x 0.
  EXPECT_EQ(Ring(16 * 1 + 2, 2), TileColour(1, 30));
  EXPECT_EQ(Ring(16 * 37 + 2, 2), TileColour(37, 30));
  EXPECT_EQ(Ring(2, 2), TileColour(38, 30));
  // Back left: the origin steps back and column cx lands at ring x (origin + 16).
  FieldCamera.camX = 0;
  ScrollAccumulator.x = -16;
  ScrollFieldView();
  EXPECT_EQ(RingOrigin.x, 592);
  EXPECT_EQ(Ring(0 + 4, 16 * 3 + 4), TileColour(0, 3));
}

TEST_F(FieldObjectsTest, OnlyTheFirst256AnimatedDecorationsAreRecorded) {
  MapFileLayers m = BaseMap(20, 15);
  for (size_t k = 0; k < 300; ++k) m.objects[k] = 2;
  WriteSet(m);
  RedrawFieldView(1);
  EXPECT_EQ(MapObject[255].used, 1);
  EXPECT_EQ(MapObject[255].x, 255 % 20);
  EXPECT_EQ(MapObject[255].y, 255 / 20);
  EXPECT_EQ(MapObject[256].used, 0);
  // A door set afterwards takes its own record beyond the decorations.
  AddMapObject(257, 48, 1, 1, 0);
  EXPECT_EQ(MapObject[257].used, 1);
  AddMapObject(288, 48, 1, 1, 0);  // no such record: nothing happens
}

TEST_F(FieldObjectsTest, PooledSpritesFollowTheCameraWindow) {
  MapFileLayers m = BaseMap(80, 40);
  m.objects[5 + 5 * 80] = 2;
  WriteSet(m);
  SetFieldCamera(0, 0, 0);
  RedrawFieldView(1);
  UpdateMapObjects();
  ASSERT_EQ(MapObject[0].on_screen, 1);
  const int32_t instance = kMapObjectPoolFirst + MapObject[0].pool_slot;
  EXPECT_EQ(SprAnime[instance].Visible, 1);
  EXPECT_EQ(SprAnime[instance].X, 16 * 5 + 16);
  EXPECT_EQ(SprAnime[instance].Y, 16 * 5);
  EXPECT_EQ(SprAnime[instance].AnimeNo, 1);
  EXPECT_EQ(MapObject[0].pool_slot, 0);
  EXPECT_EQ(FindFreeMapObjectSprite(), 1);
  // 18 columns to the right, x - cx = -13: outside the window, the slot is given back.
  FieldCamera.camX = 36;
  UpdateMapObjects();
  EXPECT_EQ(MapObject[0].on_screen, 0);
  EXPECT_EQ(SprAnime[instance].Visible, 0);
  FieldCamera.camX = 34;  // x - cx = -12: inside again
  UpdateMapObjects();
  EXPECT_EQ(MapObject[0].on_screen, 1);
  EXPECT_EQ(SprAnime[kMapObjectPoolFirst + MapObject[0].pool_slot].X, 16 * 5 - 8 * 34 + 16);
}

TEST_F(FieldObjectsTest, MoreThan64OnScreenLeavesTheSurplusWithoutASprite) {
  MapFileLayers m = BaseMap(10, 10);
  for (size_t k = 0; k < 70; ++k) m.objects[k] = 2;
  WriteSet(m);
  RedrawFieldView(1);
  UpdateMapObjects();
  auto with_sprite = [] {
    int32_t n = 0;
    for (int32_t r = 0; r < 70; ++r) {
      const MapObjectRecord& o = MapObject[static_cast<size_t>(r)];
      n += o.used && o.on_screen && o.pool_slot < kMapObjectPoolCount;
    }
    return n;
  };
  EXPECT_EQ(with_sprite(), 64);
  EXPECT_EQ(MapObject[69].on_screen, 1);
  EXPECT_EQ(MapObject[69].pool_slot, kMapObjectNoSprite);
  EXPECT_EQ(FindFreeMapObjectSprite(), -1);
  // A pool slot comes free, but the records that found the pool full do not take it while they
  // stay in the window.
  MapObject[0].used = 0;
  UpdateMapObjects();
  EXPECT_EQ(FindFreeMapObjectSprite(), 0);
  EXPECT_EQ(MapObject[64].pool_slot, kMapObjectNoSprite);
  EXPECT_EQ(with_sprite(), 63);
  // Out of the window (rows below cy - 23) and back: the first of them to come back takes it.
  FieldCamera.camY = 200;
  UpdateMapObjects();
  EXPECT_EQ(MapObject[64].on_screen, 0);
  FieldCamera.camY = 0;
  UpdateMapObjects();
  EXPECT_EQ(with_sprite(), 64);
  EXPECT_EQ(MapObject[1].pool_slot, 0);
  EXPECT_EQ(MapObject[65].pool_slot, kMapObjectNoSprite);
}

TEST_F(FieldObjectsTest, AChestBlocksTwoCellsAndIsShownByItsOwnInstanceAndAPooledOne) {
  WriteSet(BaseMap(30, 20));
  SetFieldCamera(0, 0, 0);
  RedrawFieldView(1);
  AddMapGimmick(3, kFieldCommonSlot, 10, 6, 2);
  AddMapGimmick(32, kFieldCommonSlot, 1, 1, 2);  // no such chest: nothing
  const MapObjectRecord& r = MapObject[kMapGimmickFirst + 3];
  EXPECT_EQ(r.used, 1);
  EXPECT_EQ(r.mode, kAnimeEndHold);
  EXPECT_EQ(FieldMap.collision[Cell(10, 6)], 1);
  EXPECT_EQ(FieldMap.collision[Cell(9, 6)], 1);
  EXPECT_EQ(FieldMap.collision[Cell(11, 6)], 0);
  EXPECT_EQ(FieldMap.collision[Cell(1, 1)], 0);
  SPR_SetSpriteAnime(kChestInstanceFirst + 3, 0, 0, kFieldObjectSlot, 0);  // the chest code's
  UpdateMapObjects();
  const SprAnimeRecord& chest = SprAnime[kChestInstanceFirst + 3];
  EXPECT_EQ(chest.Visible, 1);
  EXPECT_EQ(chest.X, 16 * 10 + 16);
  EXPECT_EQ(chest.Y, 16 * 6);
  EXPECT_EQ(chest.Flags & kAnimeEndMask, kAnimeEndHold);
  EXPECT_EQ(r.on_screen, 1);
  SetMapGimmickAnim(3, 0, kAnimeEndStop);
  EXPECT_EQ(r.anime, 0);
  EXPECT_EQ(r.mode, kAnimeEndStop);
  FieldCamera.camY = 70;  // far below: the chest's own instance is hidden
  UpdateMapObjects();
  EXPECT_EQ(chest.Visible, 0);
  // A rebuild forgets doors and chests.
  RedrawFieldView(1);
  EXPECT_EQ(r.used, 0);
}

TEST_F(FieldObjectsTest, OcclusionPiecesAreCutToTheChestsBox) {
  MapFileLayers m = BaseMap(30, 20);
  m.objects[3 + 3 * 30] = 1;  // static decoration at (3, 3)
  WriteSet(m);
  SetFieldCamera(0, 0, 0);
  RedrawFieldView(1);
  AddMapGimmick(0, kFieldObjectSlot, 3, 3, 2);
  SPR_SetSpriteAnime(kChestInstanceFirst, 0, 0, kFieldObjectSlot, 2);
  UpdateMapObjects();
  SPR_UpdateSpriteAnime();
  RebuildOcclusionSprites(0);
  // The chest's box is x 24-40 (hot spot 8): the decoration's columns 32-39 are kept.
  ASSERT_EQ(OcclusionSpriteCount(), 1);
  const GraphicCell& piece = GraphicTable[kUserGraphicFirst];
  EXPECT_EQ(piece.Width, 8);
  EXPECT_EQ(piece.Height, 16);
  EXPECT_EQ(piece.SourceX, 0);
  EXPECT_EQ(piece.Pixels, FieldObjectSheet.pixels);
  const SpriteRecord& s = Sprite[kDirectSpriteFirst];
  EXPECT_EQ(s.Used, 1);
  EXPECT_EQ(s.Cell, kUserGraphicFirst);
  EXPECT_EQ(s.X, 16 * 3 - 16 + 32);
  EXPECT_EQ(s.Y, 16 * 3 - 16 + 16);
  RebuildOcclusionSprites(1);
  EXPECT_EQ(OcclusionSpriteCount(), 0);
  EXPECT_EQ(Sprite[kDirectSpriteFirst].Used, 0);
  // No map, no pieces.
  UnloadFieldMap();
  RebuildOcclusionSprites(0);
  EXPECT_EQ(OcclusionSpriteCount(), 0);
}

// A member behind a decoration: the part of the decoration over the member's box is put on
// the member again as a sprite piece, so the sort draws it over the member. The member's box is
// its sprite's cell at 8 x + fx - hot x, 8 y + fy - hot y, widened by width / 4 + 4, two pixels
// taller, raised by its height, against the decorations from row y >> 1 on.
TEST_F(FieldObjectsTest, AMemberOrNpcBehindADecorationGetsItsPieces) {
  MapFileLayers m = BaseMap(30, 20);
  m.objects[10 + 10 * 30] = 1;  // a static decoration: anchor box (144, 144)-(160, 160)
  m.objects[20 + 10 * 30] = 1;  // and one at (304, 144)-(320, 160)
  WriteSet(m);
  SetFieldCamera(0, 0, 0);
  RedrawFieldView(1);
  // Both units show the object set's animation 2: one 16x16 cell with its hot spot 8 in.
  FieldParty[0] = FieldPartyEntry{1, 0, 0};
  SPR_SetSpriteAnime(0, 0, 0, kFieldObjectSlot, 2);
  NpcSlot[0] = NpcSlotRecord{kFirstNpcObject, 0, 0, 1, 0};
  SPR_SetSpriteAnime(kNpcInstanceFirst, 0, 0, kFieldObjectSlot, 2);
  SPR_UpdateSpriteAnime();
  struct Case {
    int32_t member_y, member_z, npc_y;
    int32_t pieces;
    int32_t first_height;  // of the member's piece, when it has one
  };
  const Case cases[] = {
      // Units y 18: pixel 144, box (144, 144)-(168, 162); row 9 on holds the decoration's row
      // 10: the whole 16x16 part. The NPC at x 39 (pixel 312, box 304-328) likewise.
      {18, 0, 18, 2, 16},
      // Raised 16: the box is (144, 128)-(168, 146): two rows of the part are over it.
      {18, 16, 18, 2, 2},
      // In front (row 11 on): the decoration is behind the member and gives nothing.
      {22, 0, 18, 1, 0},
      {22, 0, 22, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member_y * 100 + c.member_z);
    PartyMember[0].x = 19;
    PartyMember[0].y = static_cast<int16_t>(c.member_y);
    PartyMember[0].z = static_cast<int16_t>(c.member_z);
    PartyMember[kFirstNpcObject].x = 39;
    PartyMember[kFirstNpcObject].y = static_cast<int16_t>(c.npc_y);
    RebuildOcclusionSprites(0);
    ASSERT_EQ(OcclusionSpriteCount(), c.pieces);
    if (c.first_height > 0) {
      const GraphicCell& piece = GraphicTable[kUserGraphicFirst];
      EXPECT_EQ(piece.Width, 16);
      EXPECT_EQ(piece.Height, c.first_height);
      EXPECT_EQ(piece.HotY, 0);
      EXPECT_EQ(piece.SourceY, 0);
      // The piece stands where the decoration is drawn: (16 i - 16 + 32, 16 j - 16 + 16).
      EXPECT_EQ(Sprite[kDirectSpriteFirst].X, 16 * 10 - 16 + 32);
      EXPECT_EQ(Sprite[kDirectSpriteFirst].Y, 16 * 10 - 16 + 16);
    }
    // The NPC's piece comes after the member's: the decoration at column 20.
    if (c.pieces > 0) {
      EXPECT_EQ(Sprite[kDirectSpriteFirst + c.pieces - 1].X, 16 * 20 - 16 + 32);
    }
  }
  // An NPC slot that is not active and an empty field slot give nothing.
  FieldParty[0] = FieldPartyEntry{};
  NpcSlot[0] = NpcSlotRecord{};
  PartyMember[0].y = 18;
  RebuildOcclusionSprites(0);
  EXPECT_EQ(OcclusionSpriteCount(), 0);
  SPR_FreeSpriteAnime(0);
  SPR_FreeSpriteAnime(kNpcInstanceFirst);
  RebuildOcclusionSprites(1);
}

TEST_F(FieldObjectsTest, RingPiecesAreClippedAndWrapAroundTheRingEdge) {
  WriteSet(BaseMap(30, 20));
  std::fill(FieldViewBuffer.begin(), FieldViewBuffer.end(), 0);
  RingOrigin = {584, 0};
  BlitFieldRing(0, 0, 608, 480, 0, 0, 0, 0, 16, 16, 0, 0);
  EXPECT_EQ(Ring(600, 16), kStaticColour);
  EXPECT_EQ(Ring(607, 31), kStaticColour);
  EXPECT_EQ(Ring(7, 16), kStaticColour);  // continued on the other side of the ring
  EXPECT_EQ(Ring(8, 16), 0);
  EXPECT_EQ(Ring(599, 16), 0);
  std::fill(FieldViewBuffer.begin(), FieldViewBuffer.end(), 0);
  RingOrigin = {0, 0};
  BlitFieldRing(4, 4, 4, 4, 0, 0, 0, 0, 16, 16, 16, 0);  // only the clip's 4x4 square
  EXPECT_EQ(std::count(FieldViewBuffer.begin(), FieldViewBuffer.end(), kAnimatedColour), 16);
  EXPECT_EQ(Ring(20, 20), kAnimatedColour);
  // A source outside the object sheet paints nothing.
  std::fill(FieldViewBuffer.begin(), FieldViewBuffer.end(), 0);
  BlitFieldRing(0, 0, 608, 480, 0, 0, 0, 0, 16, 16, 1000, 0);
  EXPECT_EQ(std::count(FieldViewBuffer.begin(), FieldViewBuffer.end(), 0),
            static_cast<long>(FieldViewBuffer.size()));
}

TEST_F(FieldObjectsTest, TileNumbersPastTheTilesetPaintNothing) {
  MapFileLayers m = BaseMap(40, 30);
  m.tiles[0] = 4;  // first tile past a one-row sheet of four
  m.tiles[1] = 60000;
  WriteSet(m);
  SetFieldCamera(0, 0, 0);
  EXPECT_EQ(Ring(3, 3), 0);
  EXPECT_EQ(Ring(19, 3), 0);
  EXPECT_EQ(Ring(35, 3), TileColour(2, 0));
}

TEST_F(FieldObjectsTest, AScrolledInColumnGetsItsStaticDecorations) {
  MapFileLayers m = BaseMap(60, 40);
  m.objects[38 + 2 * 60] = 1;  // just right of the ring at camX 0
  m.objects[36 + 5 * 60] = 1;  // inside the ring already
  WriteSet(m);
  SetFieldCamera(0, 0, 0);
  EXPECT_EQ(Ring(16 * 36 + 3, 16 * 5 + 3), kStaticColour);
  FieldViewBuffer[static_cast<size_t>(16 * 5 + 3) * kFieldViewBufferWidth + 16 * 36 + 3] = 0;
  FieldCamera.camX = 2;
  ScrollAccumulator.x = 16;
  ScrollFieldView();
  // Column 38 is the new right column, at ring x 0: its tile and then its decoration.
  EXPECT_EQ(Ring(3, 16 * 2 + 3), kStaticColour);
  EXPECT_EQ(Ring(3, 16 * 4 + 3), TileColour(38, 4));
  // Decorations outside the new strip are not painted again.
  EXPECT_EQ(Ring(16 * 36 + 3, 16 * 5 + 3), 0);
}

TEST_F(FieldObjectsTest, ModeAndRestartReachThePooledSprite) {
  MapFileLayers m = BaseMap(20, 20);
  m.objects[2 + 2 * 20] = 2;
  WriteSet(m);
  SetFieldCamera(0, 0, 0);
  RedrawFieldView(1);
  SetMapObjectMode(0, kAnimeEndStop);
  UpdateMapObjects();
  const int32_t instance = kMapObjectPoolFirst + MapObject[0].pool_slot;
  EXPECT_EQ(SprAnime[instance].Flags & kAnimeEndMask, kAnimeEndStop);
  for (int t = 0; t < 5; ++t) SPR_UpdateSpriteAnime();
  EXPECT_EQ(SPR_GetSpriteAnimeStep(instance), 1);
  RestartMapObject(0);
  EXPECT_EQ(SPR_GetSpriteAnimeStep(instance), 0);
  SetMapObjectMode(-1, 0);  // no such record: nothing
  RestartMapObject(400);
}

}  // namespace
