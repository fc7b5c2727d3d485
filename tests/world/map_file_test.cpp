// Map files: the layer decoders, the writer's coding read back, and the loaders' results.
#include <gtest/gtest.h>

#include <random>

#include "tests/world/map_fixture.h"
#include "tools/lib/le_bytes.h"
#include "tools/lib/map_writer.h"
#include "tools/lib/pac_writer.h"

namespace {

// Lays the values out low byte first, the form in which the encoder's output bytes are compared
// below.
std::vector<uint8_t> Words(std::initializer_list<uint16_t> w) {
  std::vector<uint8_t> out;
  for (uint16_t v : w) AppendLe16(out, v);
  return out;
}

// One decoder case: `capacity` is the size of the destination layer in elements, and the length of
// `expected` is also the count the decoder must return.
struct Rle16Case {
  const char* name;
  std::vector<uint16_t> coded;
  size_t capacity;
  std::vector<uint16_t> expected;
};

// In the coding, two equal elements in a row announce a run and the next element is its total
// length, the pair included: {3, 3, 4, 9} gives four 3s, then a literal 9.
TEST(MapLayerDecode, Rle16Cases) {
  const Rle16Case cases[] = {
      {"run of zero writes nothing", {5, 5, 0}, 8, {}},
      {"run of one", {7, 7, 1}, 8, {7}},
      {"run then literal", {3, 3, 4, 9}, 8, {3, 3, 3, 3, 9}},
      {"two equal last elements are literals", {1, 6, 6}, 8, {1, 6, 6}},
      {"run without its count is literals", {2, 4, 4}, 8, {2, 4, 4}},
      {"run stops at the layer end", {8, 8, 1000, 2}, 5, {8, 8, 8, 8, 8}},
      {"literals stop at the layer end", {1, 2, 3, 4}, 2, {1, 2}},
  };
  for (const Rle16Case& c : cases) {
    std::vector<uint8_t> src;
    for (uint16_t v : c.coded) AppendLe16(src, v);
    // The fill value exposes an element that is counted in the result but was not written.
    std::vector<uint16_t> dst(c.capacity, 0xEEEE);
    size_t n = DecodeRle16(dst, src.data(), src.size());
    EXPECT_EQ(n, c.expected.size()) << c.name;
    dst.resize(n);
    EXPECT_EQ(dst, c.expected) << c.name;
  }
}

TEST(MapLayerDecode, Rle8CountIsLittleEndianAndShortRunsAreLiterals) {
  std::vector<uint8_t> dst(400, 0);
  // The count bytes 0x2C, 0x01 make 0x012C = 300. Read the other way round they would make 11265,
  // more than the 400 bytes of the buffer.
  const uint8_t run[] = {9, 9, 0x2C, 0x01};
  EXPECT_EQ(DecodeRle8(dst, run, 4), 300u);
  EXPECT_EQ(std::count(dst.begin(), dst.end(), 9), 300);
  // Three bytes: the pair cannot carry its two count bytes, so all three are literals.
  const uint8_t short_run[] = {4, 4, 1};
  std::vector<uint8_t> small(8, 0xEE);
  ASSERT_EQ(DecodeRle8(small, short_run, 3), 3u);
  EXPECT_EQ(small[0], 4);
  EXPECT_EQ(small[1], 4);
  EXPECT_EQ(small[2], 1);
  // An odd byte after the last word of a 16-bit layer is no element.
  std::vector<uint16_t> words(4, 0);
  const uint8_t odd[] = {1, 0, 2};
  EXPECT_EQ(DecodeRle16(words, odd, 3), 1u);
}

// The writer's coding decodes to what was written, for runs of every length class.
TEST(MapWriter, LayersRoundTripThroughTheDecoders) {
  // The fixed seed gives the same layers on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    std::vector<uint16_t> w;
    std::vector<uint8_t> b;
    while (w.size() < 3000) {
      // With only four values, neighbouring draws are often equal and merge into one longer run.
      uint16_t v = static_cast<uint16_t>(rng() % 4);
      // A length of 70000 is more than a 16-bit count can hold (65535), so such a run has to be
      // coded in several parts.
      size_t len = rng() % 6 == 0 ? 70000 : 1 + rng() % 5;
      w.insert(w.end(), len, v);
      b.insert(b.end(), len, static_cast<uint8_t>(v));
    }
    std::vector<uint8_t> cw = EncodeRle16(w), cb = EncodeRle8(b);
    std::vector<uint16_t> dw(w.size());
    std::vector<uint8_t> db(b.size());
    ASSERT_EQ(DecodeRle16(dw, cw.data(), cw.size()), w.size());
    ASSERT_EQ(DecodeRle8(db, cb.data(), cb.size()), b.size());
    EXPECT_EQ(dw, w);
    EXPECT_EQ(db, b);
  }
  // A pair at the very end needs no count, because nothing follows that could be taken for one.
  // Three 5s become the pair and the count 3, and the 1 after them stays a literal.
  EXPECT_EQ(EncodeRle16(std::vector<uint16_t>{5, 5}), Words({5, 5}));
  EXPECT_EQ(EncodeRle16(std::vector<uint16_t>{5, 5, 5, 1}), Words({5, 5, 3, 1}));
}

// The patterns mix short and long runs. Tiles change almost every cell but hold pairs (cells 7 and
// 8 are both 3), attributes come in blocks of 13 and 26 cells, and objects and flags are mostly
// zero.
MapFileLayers SampleLayers(uint32_t w, uint32_t h) {
  MapFileLayers m;
  m.width = w;
  m.height = h;
  for (uint32_t i = 0; i < w * h; ++i) {
    m.tiles.push_back(static_cast<uint16_t>(i % 7 == 0 ? 3 : i % 5));
    m.objects.push_back(static_cast<uint16_t>(i % 11 == 0 ? 2 : 0));
    m.attrs.push_back(static_cast<uint8_t>(i / 13 % 3 == 0 ? 64 : 1));
    m.flags.push_back(static_cast<uint16_t>(i % 17 == 0 ? 1024 : 0));
  }
  return m;
}

// Comparing whole vectors checks the cell count of each layer too; width and height are left to
// the calling test.
void ExpectLayers(const TileMap& t, const MapFileLayers& m) {
  EXPECT_EQ(t.tiles, m.tiles);
  EXPECT_EQ(t.objects, m.objects);
  EXPECT_EQ(t.attrs, m.attrs);
  EXPECT_EQ(t.flags, m.flags);
}

class MapLoadTest : public map_test::MapEngineTest {
 protected:
  // A failed ASSERT here returns only from this helper, so the calling test still carries on.
  void WritePac(std::vector<PacMemberSource> members) {
    ASSERT_TRUE(WritePacArchive(data_ / "mapdata.pac", members));
  }
};

TEST_F(MapLoadTest, LoadsAMemberIntoTheRecordAndLeavesTheMapSizeToTheCaller) {
  // A width of 300 does not fit in one byte.
  MapFileLayers m = SampleLayers(300, 3);
  // The member is stored and requested in different letter case, so the lookup must ignore case.
  WritePac({{"DUN_0100.map", BuildMapFile(m)}});
  // A value unlike the map's own width of 300 would reveal a loader that writes it.
  MapWidth = 12;
  TileMap t;
  ASSERT_EQ(LoadMapFromPac("mapdata.pac", "dun_0100.MAP", &t), 1);
  EXPECT_EQ(t.width, 300);
  EXPECT_EQ(t.height, 3);
  EXPECT_EQ(t.cell_width, 16);
  EXPECT_EQ(t.cell_height, 16);
  EXPECT_EQ(t.cell_count, 900u);
  ExpectLayers(t, m);
  EXPECT_EQ(MapWidth, 12);
}

TEST_F(MapLoadTest, FailuresLeaveTheOldLayers) {
  MapFileLayers good = SampleLayers(4, 4);
  std::vector<uint8_t> bad_magic = BuildMapFile(SampleLayers(2, 2));
  bad_magic[8] = 'X';
  std::vector<uint8_t> huge = BuildMapFile(SampleLayers(2, 2));
  StoreLe32(huge, 16, 40000);  // wider than a signed 16-bit count
  std::vector<uint8_t> too_many = BuildMapFile(SampleLayers(2, 2));
  // Each side fits a signed 16-bit count, but the product is 900,000,000 cells, so it is the size
  // of the whole map that is refused.
  StoreLe32(too_many, 16, 30000);
  StoreLe32(too_many, 20, 30000);
  std::vector<uint8_t> short_head = BuildMapFile(good);
  // Thirty bytes keep the width and height at 16 and 20 but end before the layer offsets, which
  // start at 40.
  short_head.resize(30);
  WritePac({{"good.map", BuildMapFile(good)},
            {"magic.map", bad_magic},
            {"huge.map", huge},
            {"many.map", too_many},
            {"short.map", short_head}});
  TileMap t;
  // A good map goes in first, so that each failure below has old contents to preserve.
  ASSERT_EQ(LoadMapFromPac("mapdata.pac", "good.map", &t), 1);
  const struct {
    const char* member;
    // -2 means the archive or member was not found, -1 that it was found but its contents were
    // refused.
    int32_t result;
  } cases[] = {{"missing.map", -2}, {"magic.map", -1}, {"huge.map", -1}, {"many.map", -1},
               {"short.map", -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(LoadMapFromPac("mapdata.pac", c.member, &t), c.result) << c.member;
    EXPECT_EQ(t.width, 4) << c.member;
    ExpectLayers(t, good);
  }
  EXPECT_EQ(LoadMapFromPac("nothing.pac", "good.map", &t), -2);
}

TEST_F(MapLoadTest, LayerOffsetsAreHonouredAndBytesOutsideTheFileAreNotRead) {
  MapFileLayers m = SampleLayers(5, 4);
  std::vector<uint8_t> file = BuildMapFile(m);
  // Move the tile layer behind eight bytes of filler: its offset and the next one shift,
  // the others stay where they are.
  uint32_t tiles_at = 60;
  // Five offsets stand at 40 to 56: the four layers, then the end of the last. Two bytes are
  // enough to read one in a file this small.
  uint32_t objects_at = file[44] | (file[45] << 8);
  std::vector<uint8_t> tiles(file.begin() + tiles_at, file.begin() + objects_at);
  std::vector<uint8_t> moved(file.begin(), file.begin() + 60);
  moved.insert(moved.end(), file.begin() + objects_at, file.end());
  moved.insert(moved.end(), 8, 0xAB);
  uint32_t new_tiles = static_cast<uint32_t>(moved.size());
  moved.insert(moved.end(), tiles.begin(), tiles.end());
  // The layers now lie: objects..end first, then the tiles. Give each its own offset.
  uint32_t shift = objects_at - 60;
  // The objects now start at 60, so the other three starts and the end offset all drop by the
  // length of the tile layer taken out.
  for (int i = 1; i < 5; ++i) {
    uint32_t v = moved[40 + 4 * i] | (moved[41 + 4 * i] << 8);
    StoreLe32(moved, 40 + 4 * i, v - shift);
  }
  StoreLe32(moved, 40, new_tiles);
  // Layer 1's length is layer 2's offset minus its own: negative here, so it is empty.
  TileMap t;
  ASSERT_EQ(LoadMapFromBytes(moved, &t), 1);
  EXPECT_EQ(t.objects, m.objects);
  EXPECT_EQ(t.attrs, m.attrs);
  EXPECT_EQ(t.flags, m.flags);
  // An empty layer still gets its full 5 * 4 = 20 cells, all zero.
  EXPECT_EQ(t.tiles, std::vector<uint16_t>(20, 0));
  // An end offset far past the file reads only what is there.
  std::vector<uint8_t> cut = BuildMapFile(m);
  StoreLe32(cut, 56, 0xFFFFFFF0u);
  ASSERT_EQ(LoadMapFromBytes(cut, &t), 1);
  EXPECT_EQ(t.flags, m.flags);
}

TEST_F(MapLoadTest, LooseFileReadsTheLayersOneAfterAnother) {
  MapFileLayers m = SampleLayers(6, 6);
  ASSERT_TRUE(WriteMapFile(data_ / "EVT_085.MAP", m));
  TileMap t;
  ASSERT_EQ(LoadMapFromFile("evt_085.map", &t), 1);
  ExpectLayers(t, m);
  EXPECT_EQ(LoadMapFromFile("none.map", &t), -2);
}

TEST_F(MapLoadTest, UnloadReleasesLayersViewAndSlots) {
  MapFileLayers m = SampleLayers(40, 30);
  WritePac({{"a.map", BuildMapFile(m)}});
  ASSERT_EQ(LoadMapFromPac("mapdata.pac", "a.map", &CurrentTileMap), 1);
  ASSERT_EQ(LoadMapFromPac("mapdata.pac", "a.map", &PartTileMap), 1);
  // Loading leaves the map size alone, so it is set here before the view buffers are allocated.
  // The 40 * 30 = 1200 cells then give 1200 / 16 = 75 grid entries.
  MapWidth = 40;
  MapHeight = 30;
  AllocMapViewBuffers();
  EXPECT_EQ(MapBlockGrid.size(), 75u);
  UnloadTileMap();
  EXPECT_TRUE(CurrentTileMap.tiles.empty());
  EXPECT_TRUE(PartTileMap.attrs.empty());
  EXPECT_TRUE(MapView.buffer.empty());
  EXPECT_TRUE(MapBlockGrid.empty());
  // The fixture's SetUp filled the sheet, so finding it empty shows that unloading the map
  // releases the chips as well.
  EXPECT_TRUE(MapChipSheet.pixels.empty());
}

}  // namespace
