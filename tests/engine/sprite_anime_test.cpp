// Animation files (loading, validation, the data_ud override) and the command interpreter.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "tests/engine/sprite_test_support.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/pac_writer.h"

namespace {

using sprite_test::LoadTestAnime;
using sprite_test::SimpleFile;

// Neither the slot nor the first cell is 0, so a lookup that leaves out one of these bases does
// not give the right answer by chance.
constexpr int kSlot = 7;
constexpr int kFirst = 100;

// Instance i owns the sixteen sprites from 16 * i to 16 * i + 15, one for each cell a pattern can
// have, and the tests read the result of an update from there.
class SpriteAnimeTest : public sprite_test::SpriteEngineTest {
 protected:
  // The pattern instance i shows (its first sprite's cell), or -1 when it shows none.
  static int ShownPattern(int i) {
    // Taking a cell for a pattern works only where pattern n consists of the single cell n, as in
    // the files these tests play, and for instances on kSlot. With the first cell at 100, a sprite
    // showing cell 101 means pattern 1.
    const SpriteRecord& s = Sprite[16 * i];
    if (!s.Used) return -1;
    return s.Cell - static_cast<int>(Anime[kSlot].FirstCell);
  }
};

// ---- loading ----

TEST_F(SpriteAnimeTest, LoadsCellsPatternsAndCommands) {
  MsafFile f;
  f.pictures = {"a.bmp", "b.bmp"};
  MsafCell c0{0, 3, 4, 16, 24, 32, 8, 0x100, 128, 128, 128};
  MsafCell c1{1, -2, -5, 8, 8, 0, 0, 0, 200, 100, 50};
  // Cells are stored pattern after pattern, and c0, used twice, is stored twice: c0, c1, c0 go to
  // cells 100, 101 and 102. The load returns this count of 3.
  f.patterns = {{c0}, {c1, c0}, {}};
  f.animations = {{MsafShow(1, 4, 3, -2, 77), MsafEnd()}, {MsafShow(0, 1)}};
  ASSERT_EQ(LoadTestAnime(kSlot, kFirst, f), 3);
  const AnimeSlot& a = Anime[kSlot];
  EXPECT_EQ(a.AnimeCount, 2u);
  EXPECT_EQ(a.CellCount, 3u);
  EXPECT_EQ(a.FirstCell, static_cast<uint32_t>(kFirst));
  // A pattern starts where the cells before it end: 0, then 1, then 1 + 2 = 3. The empty third
  // pattern starts at the total, one past the last cell.
  EXPECT_EQ(a.PatternStart, (std::vector<uint16_t>{0, 1, 3}));
  const GraphicCell& g = GraphicTable[kFirst + 1];
  EXPECT_EQ(g.HotX, -2);
  EXPECT_EQ(g.HotY, -5);
  EXPECT_EQ(g.Red, 200);
  EXPECT_EQ(g.Blue, 50);
  EXPECT_EQ(GraphicTable[kFirst + 2].SourceX, 32);
  EXPECT_EQ(GraphicTable[kFirst + 2].Mode, 0x100);
  EXPECT_EQ(GraphicTable[kFirst + 2].Pixels, nullptr);  // no pictures were loaded
  // The length counts commands, the end command included, and not ticks.
  EXPECT_EQ(SPR_GetAnimeLength(kSlot, 0), 2);
  EXPECT_EQ(SPR_GetAnimeUserCode(kSlot, 0, 0), 77);
  EXPECT_EQ(SPR_GetAnimeCellCount(kSlot, 0, 0), 2);
  // Step 0 shows pattern 1, which starts at cell 1 of the file; its second cell is therefore 100 +
  // 1 + 1 = 102.
  EXPECT_EQ(SPR_GetAnimeCellIndex(kSlot, 0, 0, 1), kFirst + 2);
  EXPECT_EQ(SPR_GetAnimeCount(kSlot), 2u);
}

// Every way a file can disagree with its own header or with the tables is refused as a
// missing animation: nothing loaded, the slot free.
TEST_F(SpriteAnimeTest, RefusesFilesThatDoNotFit) {
  auto valid = [] { return SimpleFile(2, {{MsafShow(1, 1), MsafEnd()}}); };
  // A case spoils the file either before it is built, through edit_file, or in the finished bytes,
  // through edit_bytes, where the header can be made to contradict what follows it. A null
  // function means no edit of that kind.
  struct Case {
    const char* what;
    int first_cell;
    std::function<void(MsafFile&)> edit_file;
    std::function<void(std::vector<uint8_t>&)> edit_bytes;
  };
  // The valid file has two cells, two patterns and one picture, which sets the first bad values:
  // first cell 5631 would need cell 5632, while pattern 2 and picture 1 are one past the last.
  // Among the byte edits, 12 is in the pattern count, 18 in the animation count, and 20 to 32 hold
  // the first picture's name.
  const Case cases[] = {
      {"MSAF followed by a non-zero byte", kFirst, nullptr, [](auto& b) { b[4] = 'X'; }},
      {"wrong magic", kFirst, nullptr, [](auto& b) { b[0] = 'N'; }},
      {"nine pictures", kFirst,
       [](MsafFile& f) { f.pictures.assign(9, "p.bmp"); }, nullptr},
      {"cells past cell 5631", 5631, nullptr, nullptr},
      {"negative first cell", -1, nullptr, nullptr},
      {"seventeen cells in a pattern", kFirst,
       [](MsafFile& f) { f.patterns[0].assign(17, MsafCell{}); }, nullptr},
      {"picture index out of range", kFirst,
       [](MsafFile& f) { f.patterns[1][0].picture = 1; }, nullptr},
      {"show of a pattern out of range", kFirst,
       [](MsafFile& f) { f.animations[0][0].b = 2; }, nullptr},
      {"picture name without its NUL", kFirst, nullptr,
       [](auto& b) { std::memset(b.data() + 20, 'a', 13); }},
      {"file cut short by one byte", kFirst, nullptr, [](auto& b) { b.pop_back(); }},
      {"pattern count larger than the file", kFirst, nullptr, [](auto& b) { b[12] = 200; }},
      {"animation count larger than the file", kFirst, nullptr,
       [](auto& b) { b[18] = 1; }},
      {"header only", kFirst, nullptr, [](auto& b) { b.resize(19); }},
  };
  for (const Case& c : cases) {
    MsafFile f = valid();
    if (c.edit_file) c.edit_file(f);
    std::vector<uint8_t> bytes = BuildMsaf(f);
    if (c.edit_bytes) c.edit_bytes(bytes);
    EXPECT_EQ(LoadAnimeImage(bytes, "grpdata.pac", kSlot, c.first_cell, 0), 0) << c.what;
    // The result alone is not enough: a refusal halfway through must not leave counts in the slot.
    EXPECT_EQ(Anime[kSlot].AnimeCount, 0u) << c.what;
    EXPECT_EQ(Anime[kSlot].CellCount, 0u) << c.what;
  }
  // The unedited file loads, also with its cells ending exactly on cell 5631.
  EXPECT_EQ(LoadTestAnime(kSlot, 5630, valid()), 2);
}

TEST_F(SpriteAnimeTest, DataUdOverrideIsReadAndCannotClimbOut) {
  namespace fs = std::filesystem;
  fs::create_directories(data_ / "data_ud");
  // The file is saved as Walk.saf and asked for as walk.saf, so the lookup must not depend on
  // letter case.
  ASSERT_TRUE(WriteMsaf(data_ / "data_ud" / "Walk.saf", SimpleFile(3, {{MsafShow(2, 1)}})));
  // There is no archive at all: the override alone is read, and its picture is reported
  // missing by a message box.
  EXPECT_EQ(SPR_LoadAnime("grpdata.pac", "walk.saf", kSlot, kFirst), 3);
  EXPECT_EQ(Anime[kSlot].AnimeCount, 1u);
  // A missing picture does not fail the load: the three cells are there, and the loss is only
  // reported.
  EXPECT_FALSE(platform::MessageBoxLog().empty());
  // The slot must be empty again, or the zero counts checked after the refused names would not
  // hold.
  SPR_FreeAnime(kSlot, 0);
  // A file beside the folder is out of reach however the name is written.
  ASSERT_TRUE(WriteMsaf(data_ / "outside.saf", SimpleFile(1, {{MsafShow(0, 1)}})));
  for (const char* name : {"../outside.saf", "..\\outside.saf", "/outside.saf", "sub/../../outside.saf"}) {
    EXPECT_EQ(SPR_LoadAnime("grpdata.pac", name, kSlot, kFirst), 0) << name;
    EXPECT_EQ(Anime[kSlot].AnimeCount, 0u) << name;
  }
  // A missing override and a missing archive: nothing, no message.
  size_t boxes = platform::MessageBoxLog().size();
  EXPECT_EQ(SPR_LoadAnime("grpdata.pac", "none.saf", kSlot, kFirst), 0);
  EXPECT_EQ(platform::MessageBoxLog().size(), boxes);
}

TEST_F(SpriteAnimeTest, OverrideAnimationsWithArchivePictures) {
  namespace fs = std::filesystem;
  std::vector<uint8_t> px(16 * 8, 3);
  std::vector<BmpRgb> pal(256, BmpRgb{10, 20, 30});
  MsafFile in_archive = SimpleFile(1, {{MsafShow(0, 1)}});
  // The archive holds hero.bmp and hero.saf, while the file asks for Hero.bmp and the call for
  // HERO.SAF: archive names match whatever their case.
  in_archive.pictures = {"Hero.bmp"};
  ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac",
                              {{"hero.bmp", BuildBmp8(16, 8, px, pal), false},
                               {"hero.saf", BuildMsaf(in_archive), false}}));
  // From the archive alone: its one animation, its picture.
  EXPECT_EQ(SPR_LoadAnime("grpdata.pac", "HERO.SAF", kSlot, kFirst), 1);
  EXPECT_EQ(Anime[kSlot].AnimeCount, 1u);
  EXPECT_NE(GraphicTable[kFirst].Pixels, nullptr);
  EXPECT_EQ(GraphicTable[kFirst].PictureWidth, 16);
  SPR_FreeAnime(kSlot, 0);
  // The pixels belong to the slot's picture, so freeing the slot must also clear the pointers that
  // the cells hold to them.
  EXPECT_EQ(GraphicTable[kFirst].Pixels, nullptr);
  // With a file of that name in data_ud: its three animations, the picture from the archive;
  // a picture the archive lacks is reported by name and its cells have no pixels.
  MsafFile override_file = SimpleFile(2, {{MsafShow(0, 1)}, {MsafShow(1, 1)}, {MsafShow(0, 2)}});
  override_file.pictures = {"hero.bmp", "gone.bmp"};
  // Pattern 1 now takes its cell from gone.bmp, so cell 101 is the one left without pixels, while
  // cell 100 keeps those of hero.bmp.
  override_file.patterns[1][0].picture = 1;
  fs::create_directories(data_ / "data_ud");
  ASSERT_TRUE(WriteMsaf(data_ / "data_ud" / "hero.saf", override_file));
  // The result is the number of cells, 2, not the number of animations, 3.
  EXPECT_EQ(SPR_LoadAnime("grpdata.pac", "hero.saf", kSlot, kFirst), 2);
  EXPECT_EQ(Anime[kSlot].AnimeCount, 3u);
  EXPECT_NE(GraphicTable[kFirst].Pixels, nullptr);
  EXPECT_EQ(GraphicTable[kFirst + 1].Pixels, nullptr);
  ASSERT_FALSE(platform::MessageBoxLog().empty());
  // The message ends in a backslash followed by the letter n, two characters and not a line break.
  EXPECT_EQ(platform::MessageBoxLog().back(), "エラー: エラー(gone.bmp)\\n");
}

// ---- the interpreter ----

TEST_F(SpriteAnimeTest, TwoShowsLoopingShowTheirPatternsForTheirTicks) {
  ASSERT_GT(LoadTestAnime(kSlot, kFirst, SimpleFile(2, {{MsafShow(0, 3), MsafShow(1, 2)}})), 0);
  SPR_SetSpriteAnime(5, 100, 50, kSlot, 0);
  // The first update already advances the tick to 1, so the three ticks of pattern 0 give two
  // updates on the first pass: tick 3 is reached on update 3, which moves on to pattern 1 at tick
  // 0. After the wrap on update 5 the tick starts from 0, and pattern 0 gets its full three
  // updates.
  const int expected[] = {0, 0, 1, 1, 0, 0, 0, 1, 1, 0};
  for (int update = 1; update <= 10; ++update) {
    SPR_UpdateSpriteAnime();
    EXPECT_EQ(ShownPattern(5), expected[update - 1]) << "update " << update;
    // The end is reported on the last update before the wrap, when the last command stands at tick
    // 1 of 2, and for that one update only.
    EXPECT_EQ(SPR_IsSpriteAnimeEnd(5), update == 4 || update == 9 ? 1 : 0) << "update " << update;
  }
}

TEST_F(SpriteAnimeTest, NewInstanceShowsNothingUntilItsFirstUpdateClearsAllParts) {
  ASSERT_GT(LoadTestAnime(kSlot, kFirst, SimpleFile(1, {{MsafShow(0, 5)}})), 0);
  for (int k = 0; k < 16; ++k) SPR_SetSprite(16 * 2 + k, 0, 0, 1, 1);  // left-overs
  SPR_SetSpriteAnime(2, 10, 20, kSlot, 0);
  // Setting up the instance does not touch its sprites; sprite 32, its first part, still has the
  // old cell until the update.
  EXPECT_EQ(Sprite[32].Cell, 1);
  SPR_UpdateSpriteAnime();
  EXPECT_EQ(ShownPattern(2), 0);
  EXPECT_EQ(Sprite[32].X, 10);
  // The pattern has one cell, so the update must free the other fifteen parts, or old sprites
  // would go on being drawn beside it.
  for (int k = 1; k < 16; ++k) EXPECT_EQ(Sprite[32 + k].Used, 0) << k;
  EXPECT_EQ(SpriteDrawListCount(), 1);
}

TEST_F(SpriteAnimeTest, ShowPlacesEveryCellWithTheInstanceSettings) {
  MsafFile f = SimpleFile(1, {{MsafShow(1, 9, 4, -6)}});
  // This becomes pattern 1, with cells 101 to 103 behind the single cell of pattern 0, which makes
  // 4 cells in all.
  f.patterns.push_back(std::vector<MsafCell>(3, MsafCell{0, 0, 0, 10, 20, 0, 0, 0, 128, 128, 128}));
  ASSERT_EQ(LoadTestAnime(kSlot, kFirst, f), 4);
  SPR_SetSpriteAnime2(3, 100, 200, 7, kSlot, 0);
  SPR_SetSpriteAnimeLayer(3, 150);
  SPR_SetSpriteAnimePartPriority(3, 1, 42);
  SPR_SetSpriteAnimePartPriority(3, 16, 1);   // outside 0-15: nothing
  SPR_SetSpriteAnimePartPriority(3, -1, 1);
  SPR_SetSpriteAnimeBright2(3, 10, 20, 30);
  // A scale of 256 is the natural size, so 512 doubles the width from 10 to 20 and 128 halves the
  // height from 20 to 10.
  SPR_SetSpriteAnimeScale(3, 512, 128);
  SPR_UpdateSpriteAnime();
  for (int k = 0; k < 3; ++k) {
    const SpriteRecord& s = Sprite[48 + k];
    EXPECT_EQ(s.Used, 1);
    // The command's offset is added to the instance's position: 100 + 4 = 104, and 200 - 6 = 194
    // for Y.
    EXPECT_EQ(s.X, 104);
    EXPECT_EQ(s.Y, 194);
    EXPECT_EQ(s.Z, 7);
    EXPECT_EQ(s.Cell, kFirst + 1 + k);
    EXPECT_EQ(s.Layer, 150);
    // Part 1 was given its own priority; parts 0 and 2 keep the default of 128.
    EXPECT_EQ(s.Priority, k == 1 ? 42 : 128);
    EXPECT_EQ(s.Red, 10);
    EXPECT_EQ(s.DrawMode, 2u);
    EXPECT_EQ(s.DestWidth, 20);
    EXPECT_EQ(s.DestHeight, 10);
  }
  EXPECT_EQ(SPR_GetSpriteAnimeCellCount(3), 3);
  EXPECT_EQ(Sprite[48 + 3].Used, 0);
}

TEST_F(SpriteAnimeTest, ShadowPlacesOneSpriteOnTheGround) {
  MsafFile f = SimpleFile(0, {{MsafShow(0, 9, 4, -6)}});
  f.patterns.push_back(std::vector<MsafCell>(3, MsafCell{0, 0, 0, 10, 20, 0, 0, 0, 128, 128, 128}));
  ASSERT_EQ(LoadTestAnime(kSlot, kFirst, f), 3);
  SPR_SetSpriteAnime(4, 100, 200, kSlot, 0);
  SPR_SetSpriteAnimeMode(4, 0x2000);
  SPR_UpdateSpriteAnime();
  EXPECT_EQ(Sprite[64].X, 104);
  // The offset of 4 still moves the shadow sideways, but the vertical offset of -6 is left out, so
  // it stays at the instance's own Y.
  EXPECT_EQ(Sprite[64].Y, 200);
  EXPECT_EQ(Sprite[64].DrawMode, 0x2000u);
  EXPECT_EQ(Sprite[65].Used, 0);
  // The count is still that of the pattern's cells, although only one sprite is placed.
  EXPECT_EQ(SprAnime[4].SpriteCount, 3);
}

TEST_F(SpriteAnimeTest, LoopsRunTheirBodyTheGivenNumberOfTimes) {
  struct Case {
    uint16_t count;
    int body_updates;  // of the first 40 updates
  };
  // Pattern 1 fills update 1, and the body starts on update 2, one update for each turn. Three
  // turns take updates 2 to 4; an endless loop takes 2 to 40, which is 39. The closing show of 100
  // ticks keeps the animation from wrapping within the 40 updates.
  for (Case c : {Case{3, 3}, Case{1, 1}, Case{0, 39}}) {
    // Each case loads into the same slot, so what the case before left in the instances and the
    // slot has to go first.
    sprite_test::ResetSpriteWorld();
    SPR_FreeAnime(kSlot, 0);
    ASSERT_GT(LoadTestAnime(kSlot, kFirst,
                            SimpleFile(2, {{MsafShow(1, 2), MsafLoop(c.count), MsafShow(0, 1),
                                            MsafLoopEnd(), MsafShow(1, 100)}})),
              0);
    SPR_SetSpriteAnime(0, 0, 0, kSlot, 0);
    int body = 0;
    for (int u = 0; u < 40; ++u) {
      SPR_UpdateSpriteAnime();
      body += ShownPattern(0) == 0;
    }
    EXPECT_EQ(body, c.body_updates) << "count " << c.count;
  }
}

// The first update advances the tick before it reads command 0, also when command 0 opens a
// loop: a count above that first tick keeps the loop start and its body runs count times; a
// count the tick already covers (1, endless 0, or 2 at double speed) passes the loop start
// over unopened, so its loop end finds no open loop and stops the animation.
TEST_F(SpriteAnimeTest, LoopStartAsTheFirstCommand) {
  struct Case {
    uint16_t count;
    bool double_speed;
    int body_updates;  // of the first 40 updates
    uint16_t halted;
  };
  // The 40s do not mean that the body ran 40 times. A halted animation keeps the picture it had,
  // so pattern 0 stays on show and is counted on each update.
  const Case cases[] = {{3, false, 3, 0}, {2, false, 2, 0}, {3, true, 3, 0},
                        {1, false, 40, 1}, {0, false, 40, 1}, {2, true, 40, 1}};
  for (const Case& c : cases) {
    sprite_test::ResetSpriteWorld();
    SPR_FreeAnime(kSlot, 0);
    ASSERT_GT(LoadTestAnime(kSlot, kFirst,
                            SimpleFile(2, {{MsafLoop(c.count), MsafShow(0, 1), MsafLoopEnd(),
                                            MsafShow(1, 100)}})),
              0);
    SPR_SetSpriteAnime(0, 0, 0, kSlot, 0);
    SPR_SetSpriteAnimeDoubleSpeed(0, c.double_speed ? 1 : 0);
    int body = 0;
    for (int u = 0; u < 40; ++u) {
      SPR_UpdateSpriteAnime();
      body += ShownPattern(0) == 0;
    }
    EXPECT_EQ(body, c.body_updates) << "count " << c.count << " double " << c.double_speed;
    EXPECT_EQ(SprAnime[0].Halted, c.halted) << "count " << c.count << " double " << c.double_speed;
  }
}

// A loop end that carries the step past the last command applies the end mode there: 3 starts
// again from command 0, 2 shows the command before the loop end again and again, 1 frees the
// instance.
TEST_F(SpriteAnimeTest, EndModesAtAFinalLoopEnd) {
  struct Case {
    uint16_t end_mode;
    int shown[8];  // pattern after updates 1-8, -1 for none
  };
  // The cases agree for five updates: pattern 0 once, then two turns of two updates with pattern
  // 1. On update 6 the loop is used up and the end mode decides. The restart begins at tick 0, so
  // pattern 0 now lasts two updates and pattern 1 returns on update 8.
  const Case cases[] = {{kAnimeEndLoop, {0, 1, 1, 1, 1, 0, 0, 1}},
                        {kAnimeEndHold, {0, 1, 1, 1, 1, 1, 1, 1}},
                        {kAnimeEndStop, {0, 1, 1, 1, 1, -1, -1, -1}}};
  for (const Case& c : cases) {
    sprite_test::ResetSpriteWorld();
    SPR_FreeAnime(kSlot, 0);
    ASSERT_GT(LoadTestAnime(kSlot, kFirst,
                            SimpleFile(2, {{MsafShow(0, 2), MsafLoop(2), MsafShow(1, 2),
                                            MsafLoopEnd()}})),
              0);
    SPR_SetSpriteAnime(0, 0, 0, kSlot, 0);
    SPR_SetSpriteAnimeFlags(0, c.end_mode);
    for (int u = 0; u < 8; ++u) {
      SPR_UpdateSpriteAnime();
      EXPECT_EQ(ShownPattern(0), c.shown[u]) << "end mode " << c.end_mode << " update " << u + 1;
    }
    EXPECT_EQ(SprAnime[0].Used, c.end_mode == kAnimeEndStop ? 0 : 1) << c.end_mode;
    // Reaching the end through an end mode is not a halt; that flag is for animations stopped by a
    // broken command list.
    EXPECT_EQ(SprAnime[0].Halted, 0) << c.end_mode;
  }
}

TEST_F(SpriteAnimeTest, DoubleSpeedAndPause) {
  ASSERT_GT(LoadTestAnime(kSlot, kFirst, SimpleFile(2, {{MsafShow(0, 3), MsafShow(1, 3)}})), 0);
  SPR_SetSpriteAnime(1, 0, 0, kSlot, 0);
  SPR_SetSpriteAnimeDoubleSpeed(1, 1);
  SPR_UpdateSpriteAnime();  // tick 2
  EXPECT_EQ(ShownPattern(1), 0);
  SPR_UpdateSpriteAnime();  // tick 4: one tick left over counts toward the next command
  EXPECT_EQ(ShownPattern(1), 1);
  EXPECT_EQ(SPR_GetSpriteAnimeTick(1), 1);
  SPR_SetSpriteAnimeFlags(1, kAnimeEndLoop | kAnimePaused);
  // While paused, neither step nor tick moves, and the leftover tick from double speed is kept.
  for (int u = 0; u < 5; ++u) SPR_UpdateSpriteAnime();
  EXPECT_EQ(ShownPattern(1), 1);
  EXPECT_EQ(SPR_GetSpriteAnimeTick(1), 1);
  EXPECT_EQ(SPR_GetSpriteAnimeStep(1), 1);
  // A flags word of 0 freezes the instance but still places its pattern.
  SPR_SetSpriteAnimeFlags(1, 0);
  // Sprite 16 is the first part of instance 1. With it freed, pattern 1 can show again only if the
  // frozen instance places it anew.
  SPR_FreeSprite(16);
  SPR_UpdateSpriteAnime();
  EXPECT_EQ(ShownPattern(1), 1);
}

TEST_F(SpriteAnimeTest, EndModes) {
  ASSERT_GT(LoadTestAnime(kSlot, kFirst, SimpleFile(2, {{MsafShow(0, 2), MsafShow(1, 2)}})), 0);
  // 1: plays once, then frees itself and its sprites.
  SPR_SetSpriteAnime(1, 0, 0, kSlot, 0);
  SPR_SetSpriteAnimeFlags(1, kAnimeEndStop);
  // 2: holds its last picture.
  SPR_SetSpriteAnime(2, 0, 0, kSlot, 0);
  SPR_SetSpriteAnimeFlags(2, kAnimeEndHold);
  // Pattern 0 takes update 1 and pattern 1 takes updates 2 and 3, so the end comes on update 4:
  // instance 1 is still in use after three updates and gone after the next.
  for (int u = 0; u < 3; ++u) SPR_UpdateSpriteAnime();
  EXPECT_EQ(SprAnime[1].Used, 1);
  SPR_UpdateSpriteAnime();
  EXPECT_EQ(SprAnime[1].Used, 0);
  EXPECT_EQ(Sprite[16].Used, 0);
  // A freed instance answers 0, the same as one still playing, so this query cannot tell that an
  // animation has ended and gone.
  EXPECT_EQ(SPR_IsSpriteAnimeEnd(1), 0);
  for (int u = 0; u < 10; ++u) SPR_UpdateSpriteAnime();
  EXPECT_EQ(ShownPattern(2), 1);
  EXPECT_EQ(SPR_GetSpriteAnimeStep(2), 1);
}

TEST_F(SpriteAnimeTest, BrokenLoopsStopTheAnimationAndEndlessLoopsCannotHang) {
  // There is room for sixteen open loops and this list nests seventeen, with its only show inside
  // the innermost.
  std::vector<MsafCommand> deep;
  for (int k = 0; k < 17; ++k) deep.push_back(MsafLoop(2));
  deep.push_back(MsafShow(0, 1));
  for (int k = 0; k < 17; ++k) deep.push_back(MsafLoopEnd());
  // Animation 0 nests too deep, 1 has a loop end without a loop, and 2 and 3 end in endless loops
  // that hold no show. No ticks pass in such a loop, so without a limit on the commands read, a
  // single update would never return.
  MsafFile f = SimpleFile(2, {deep,
                              {MsafShow(1, 2), MsafLoopEnd(), MsafShow(0, 1)},
                              {MsafShow(0, 2), MsafLoop(0), MsafLoopEnd()},
                              {MsafShow(0, 2), MsafLoop(0), MsafLoop(0), MsafLoopEnd(),
                               MsafLoopEnd()}});
  ASSERT_GT(LoadTestAnime(kSlot, kFirst, f), 0);
  for (int i = 0; i < 4; ++i) SPR_SetSpriteAnime(i, 0, 0, kSlot, i);
  for (int u = 0; u < 50; ++u) SPR_UpdateSpriteAnime();
  EXPECT_EQ(ShownPattern(0), -1);  // the seventeenth loop has no room: stopped
  EXPECT_EQ(SprAnime[0].LoopDepth, 16);
  EXPECT_EQ(SprAnime[0].Halted, 1);
  EXPECT_EQ(SprAnime[1].Halted, 1);  // loop end with no loop open: stopped on it
  // The step stays on the offending loop end, command 1, instead of moving past it.
  EXPECT_EQ(SPR_GetSpriteAnimeStep(1), 1);
  EXPECT_EQ(ShownPattern(1), 1);  // what it showed before stays
  // Loops that show nothing: each update gives up after its budget; the picture stays.
  for (int i : {2, 3}) {
    EXPECT_EQ(ShownPattern(i), 0) << i;
    EXPECT_EQ(SprAnime[i].Halted, 0) << i;
    EXPECT_EQ(SprAnime[i].Used, 1) << i;
  }
  // A restart runs the animation again from its first command.
  SPR_RestartSpriteAnime(1);
  EXPECT_EQ(SprAnime[1].Halted, 0);
  // The halted instance still had its old picture; freeing the sprite proves that the restarted
  // animation draws pattern 1 itself.
  SPR_FreeSprite(16);
  SPR_UpdateSpriteAnime();
  EXPECT_EQ(ShownPattern(1), 1);
  EXPECT_EQ(SprAnime[1].Halted, 0);
  // The tick reaches 2 here, so the animation comes to the same loop end and halts again: a
  // restart clears the halt but not its cause.
  SPR_UpdateSpriteAnime();
  EXPECT_EQ(SprAnime[1].Halted, 1);
}

TEST_F(SpriteAnimeTest, InvalidCommandIsReportedOnce) {
  MsafCommand bad{3, 1, 0, 0, 0, 0};
  ASSERT_GT(LoadTestAnime(kSlot, kFirst, SimpleFile(1, {{MsafShow(0, 1), bad}})), 0);
  SPR_SetSpriteAnime(9, 0, 0, kSlot, 0);
  size_t before = platform::MessageBoxLog().size();
  // The instance meets the bad command within these updates, and the updates after that must not
  // add further messages.
  for (int u = 0; u < 5; ++u) SPR_UpdateSpriteAnime();
  ASSERT_EQ(platform::MessageBoxLog().size(), before + 1);
  // The text names the instance (9), the slot (7) and the animation (0).
  EXPECT_NE(platform::MessageBoxLog().back().find("j:9 no:7 ano:0"), std::string::npos)
      << platform::MessageBoxLog().back();
}

TEST_F(SpriteAnimeTest, AnimeFramesCountsLoops) {
  struct Case {
    std::vector<MsafCommand> commands;
    int32_t frames;
  };
  // Loops multiply what they hold: 2 * 5 + 1 = 11, and nested 3 * (2 * 2 + 1) = 15. An endless
  // loop counts as a single turn, as does a loop that is never closed; a loop end without a loop
  // adds nothing, and neither does the 9 of the end command.
  const Case cases[] = {
      {{MsafLoop(2), MsafShow(0, 5), MsafLoopEnd(), MsafShow(0, 1)}, 11},
      {{MsafLoop(0), MsafShow(0, 5), MsafLoopEnd()}, 5},
      {{MsafLoop(1), MsafShow(0, 5), MsafLoopEnd()}, 5},
      {{MsafLoop(3), MsafLoop(2), MsafShow(0, 2), MsafLoopEnd(), MsafShow(0, 1), MsafLoopEnd()}, 15},
      {{MsafShow(0, 4), MsafLoopEnd(), MsafEnd(9), MsafShow(0, 1)}, 5},
      {{MsafLoop(4), MsafShow(0, 3)}, 3},
      {{}, 0},
  };
  // The cases go into one file as its animations, so the index of a case is also its animation
  // number.
  std::vector<std::vector<MsafCommand>> animations;
  for (const Case& c : cases) animations.push_back(c.commands);
  ASSERT_GT(LoadTestAnime(kSlot, kFirst, SimpleFile(1, animations)), 0);
  for (size_t n = 0; n < std::size(cases); ++n)
    EXPECT_EQ(SPR_GetAnimeFrames(kSlot, static_cast<int32_t>(n)), cases[n].frames) << n;
  EXPECT_EQ(SPR_GetAnimeFrames(kSlot, 99), 0);
  SPR_SetSpriteAnime(0, 0, 0, kSlot, 0);
  // Asked through an instance, the length is that of the animation it plays, here number 0 with 11
  // frames.
  EXPECT_EQ(SPR_GetSpriteAnimeFrames(0), 11);
}

// ---- the instance and cell interface ----

TEST_F(SpriteAnimeTest, FreeInstancesAnswerNothing) {
  // The 55 is there to be overwritten: for a free instance this query sets its output to -1.
  int32_t anime = 55;
  EXPECT_EQ(SPR_GetSpriteAnimeNo(10, &anime), -1);
  EXPECT_EQ(anime, -1);
  EXPECT_EQ(SPR_GetSpriteAnimeStep(10), -1);
  EXPECT_EQ(SPR_GetSpriteAnimeFrames(10), 0);
  EXPECT_EQ(SPR_GetSpriteAnimeCellCount(10), 0);
  EXPECT_EQ(SPR_GetSpriteAnimeSpriteId(10, 3), -1);
  // The position query behaves differently from the one above: it leaves the output as it was, so
  // a caller must set it beforehand. Null is accepted for values not wanted.
  int32_t x = 7;
  SPR_GetSpriteAnimePos(10, &x, nullptr, nullptr);
  EXPECT_EQ(x, 7);
  SPR_SetSpriteAnime(10, 0, 0, kSlot, 0);
  // 16 * 10 + 3 = 163. The number follows from the instance and part alone; no animation has been
  // loaded into the slot here.
  EXPECT_EQ(SPR_GetSpriteAnimeSpriteId(10, 3), 163);
}

TEST_F(SpriteAnimeTest, SetPosRestartsOnlyForAnotherAnimation) {
  ASSERT_GT(LoadTestAnime(kSlot, kFirst, SimpleFile(2, {{MsafShow(0, 2), MsafShow(1, 5)},
                                                       {MsafShow(1, 5)}})),
            0);
  SPR_SetSpriteAnime(0, 0, 0, kSlot, 0);
  for (int u = 0; u < 3; ++u) SPR_UpdateSpriteAnime();
  ASSERT_EQ(SPR_GetSpriteAnimeStep(0), 1);
  // Naming the animation already playing only moves the instance; step 1 and tick 1 are kept, so
  // this can be called on each frame without holding the animation at its start.
  SPR_SetSpriteAnimePos(0, 30, 40, 0);
  EXPECT_EQ(SPR_GetSpriteAnimeStep(0), 1);
  EXPECT_EQ(SPR_GetSpriteAnimeTick(0), 1);
  SPR_SetSpriteAnimePos(0, 30, 40, 1);
  EXPECT_EQ(SPR_GetSpriteAnimeStep(0), 0);
  EXPECT_EQ(SPR_GetSpriteAnimeTick(0), 0);
  int32_t x = 0, y = 0, a = 0;
  SPR_GetSpriteAnimePos(0, &x, &y, &a);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  EXPECT_EQ(a, 1);
}

TEST_F(SpriteAnimeTest, UserCellsOnlyInTheUserArea) {
  uint8_t pixel = 1;
  uint16_t palette[256] = {};
  // The user area is cells 5632 to 6143. The list takes its first and last cell, the neighbours
  // outside, and -1.
  for (int n : {5631, 5632, 6143, 6144, -1}) {
    GraphicTable.fill(GraphicCell{});
    SPR_SetUserGraphic(n, 1, 2, 3, 4, 0, 0, &pixel, palette, 1, 1, 0, 128, 128, 128);
    bool accepted = n == 5632 || n == 6143;
    // Two of the numbers, -1 and 6144, are not cells at all, so only the others are read back.
    if (n >= 0 && n < kGraphicCount) {
      GraphicCell g{};
      SPR_GetGraphic(&g, n);
      EXPECT_EQ(g.Width == 3, accepted) << n;
    }
    // The scan of the whole table also catches a refused write that landed in some other cell.
    int written = 0;
    for (const GraphicCell& g : GraphicTable) written += g.Width == 3;
    EXPECT_EQ(written, accepted ? 1 : 0) << n;
  }
}

TEST_F(SpriteAnimeTest, FreeAnimeLeavesNoCellOnFreedPixelsAndFreesItsInstances) {
  ASSERT_GT(LoadTestAnime(kSlot, kFirst, SimpleFile(2, {{MsafShow(0, 2)}})), 0);
  ASSERT_GT(LoadTestAnime(kSlot + 1, kFirst + 10, SimpleFile(1, {{MsafShow(0, 2)}})), 0);
  // Give the slot a picture, as a load from an archive does.
  ImageBuf& pic = Anime[kSlot].Pictures[0];
  pic.width = pic.height = 8;
  pic.pixels.assign(64, 1);
  pic.palette.assign(256, 0xFFFF);
  for (int k = 0; k < 2; ++k) {
    GraphicTable[kFirst + k].Pixels = pic.pixels.data();
    GraphicTable[kFirst + k].Palette = pic.palette.data();
  }
  // A user cell may point into a loaded picture, although it does not belong to the slot.
  SPR_SetUserGraphic(5700, 0, 0, 8, 8, 0, 0, pic.pixels.data(), pic.palette.data(), 8, 8, 0, 128,
                     128, 128);
  SPR_MoveAnimeCells(kSlot, 300);  // the old cells keep their contents (and pointers)
  SPR_SetSpriteAnime(0, 0, 0, kSlot, 0);
  SPR_SetSpriteAnime(1, 0, 0, kSlot + 1, 0);
  SPR_SetSpriteAnime(2, 0, 0, kSlot, 0);
  SPR_UpdateSpriteAnime();
  SPR_FreeAnime(kSlot, 1);
  // After the move, five cells point at the picture: 100 and 101 from before, 300 and 301 now, and
  // user cell 5700. Freeing must therefore look for the pointers beyond the slot's current range,
  // or stale ones would remain.
  for (int n : {kFirst, kFirst + 1, 300, 301, 5700}) {
    EXPECT_EQ(GraphicTable[n].Pixels, nullptr) << n;
    EXPECT_EQ(GraphicTable[n].Width, 8) << n;  // the rest of the cell stays
  }
  EXPECT_EQ(SprAnime[0].Used, 0);
  EXPECT_EQ(SprAnime[2].Used, 0);
  EXPECT_EQ(SprAnime[1].Used, 1);
  // Freeing an instance takes its sprites along, while sprite 16 belongs to instance 1, which
  // plays the other slot.
  EXPECT_EQ(Sprite[0].Used, 0);
  EXPECT_EQ(Sprite[16].Used, 1);
  EXPECT_EQ(SPR_GetAnimeCount(kSlot), 0u);
}

TEST_F(SpriteAnimeTest, MoveAnimeCellsOverOverlappingRanges) {
  MsafFile f = SimpleFile(0, {{MsafShow(0, 1)}});
  std::vector<MsafCell> cells;
  // Each cell carries its own index in HotX, so a cell that is lost or copied twice shows up after
  // the move.
  for (int k = 0; k < 10; ++k) cells.push_back(MsafCell{0, static_cast<int16_t>(k), 0, 1, 1});
  f.patterns = {cells};
  // The moves go up by 4, down by 4 and nowhere, so source and target overlap. Copying upward from
  // the front would overwrite cell 104 with cell 100 before reading it, and the fifth cell would
  // end up with 0 instead of 4.
  for (int to : {kFirst + 4, kFirst - 4, kFirst}) {
    SPR_FreeAnime(kSlot, 0);
    GraphicTable.fill(GraphicCell{});
    ASSERT_EQ(LoadTestAnime(kSlot, kFirst, f), 10);
    SPR_MoveAnimeCells(kSlot, to);
    EXPECT_EQ(Anime[kSlot].FirstCell, static_cast<uint32_t>(to));
    for (int k = 0; k < 10; ++k) EXPECT_EQ(GraphicTable[to + k].HotX, k) << "to " << to << " k " << k;
  }
  // A move into the user cells is made; one past the last of the 6144 cells is refused.
  SPR_MoveAnimeCells(kSlot, 5630);
  EXPECT_EQ(Anime[kSlot].FirstCell, 5630u);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(GraphicTable[5630 + k].HotX, k) << k;
  SPR_MoveAnimeCells(kSlot, 6134);  // cells 6134-6143: the very end
  EXPECT_EQ(Anime[kSlot].FirstCell, 6134u);
  EXPECT_EQ(GraphicTable[6143].HotX, 9);
  SPR_MoveAnimeCells(kSlot, 6135);  // would need cell 6144
  // A refused move changes nothing: the slot keeps the first cell it had.
  EXPECT_EQ(Anime[kSlot].FirstCell, 6134u);
  SPR_MoveAnimeCells(kSlot, -1);
  EXPECT_EQ(Anime[kSlot].FirstCell, 6134u);
}

TEST_F(SpriteAnimeTest, CopySpriteAnimeTakesThePlaybackState) {
  ASSERT_GT(LoadTestAnime(kSlot, kFirst, SimpleFile(2, {{MsafShow(0, 2), MsafShow(1, 5)}})), 0);
  SPR_SetSpriteAnime(0, 11, 12, kSlot, 0);
  for (int u = 0; u < 3; ++u) SPR_UpdateSpriteAnime();
  SPR_SetSpriteAnime(1, 0, 0, kSlot, 0);
  SPR_SetSpriteAnimeLayer(1, 77);
  // The target comes first and the source second. Step, tick and position are taken over, but the
  // target keeps its own layer, 77.
  SPR_CopySpriteAnime(1, 0);
  EXPECT_EQ(SprAnime[1].Step, SprAnime[0].Step);
  EXPECT_EQ(SprAnime[1].Tick, SprAnime[0].Tick);
  EXPECT_EQ(SprAnime[1].X, 11);
  EXPECT_EQ(SprAnime[1].Layer, 77);
  SPR_CopySpriteAnime(1, 500);  // a free source frees the copy
  EXPECT_EQ(SprAnime[1].Used, 0);
}

}  // namespace
