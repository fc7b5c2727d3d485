// The battle resources, the hit sparks and the battle numbers on a headless surface.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "combat/battle_numbers.h"
#include "engine/digits.h"
#include "engine/sprite_anime_file.h"
#include "engine/display.h"
#include "engine/sprite_engine.h"
#include "engine/sprite_tables.h"
#include "tests/support/harness.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/demo_battle_pictures.h"
#include "tools/lib/msaf_writer.h"
#include "tools/lib/pac_writer.h"

namespace {

// The icon picture: 80 x 48, each cell filled with its own index (10 + cell number) so a pixel
// tells which cell was copied; index 0 (transparent) elsewhere.
constexpr uint8_t kLevelUpIndex = 10, kExpIndex = 11, kGoldIndex = 12, kDamageIndex = 13,
                  kMissIndex = 14, kDeathBlowIndex = 15;

std::vector<uint8_t> IconPicture() {
  std::vector<uint8_t> px(80 * 48, 0);
  auto fill = [&](int x0, int y0, int w, int h, uint8_t v) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) px[static_cast<size_t>(y * 80 + x)] = v;
  };
  fill(0, 0, 48, 16, kLevelUpIndex);
  fill(48, 0, 16, 16, kExpIndex);
  fill(64, 0, 16, 16, kGoldIndex);
  fill(0, 16, 36, 16, kDamageIndex);
  fill(48, 16, 32, 16, kMissIndex);
  fill(0, 32, 60, 16, kDeathBlowIndex);
  return px;
}

// Hit file i: (i % 3) + 1 cells in one pattern, animation 0 shows it 3 ticks, then 2 more.
std::vector<uint8_t> HitFile(int i) {
  MsafFile f;
  f.pictures = {"bhitpic.bmp"};
  std::vector<MsafCell> cells;
  for (int k = 0; k < i % 3 + 1; ++k) cells.push_back(MsafCell{0, 4, 4, 8, 8, 0, 0});
  f.patterns = {cells};
  f.animations = {{MsafShow(0, 3), MsafShow(0, 2), MsafEnd()}};
  return BuildMsaf(f);
}

class BattleNumbersTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    std::vector<BmpRgb> pal(256);
    for (int i = 1; i < 256; ++i) pal[static_cast<size_t>(i)] = BmpRgb{static_cast<uint8_t>(i * 16), 100, 50};
    std::vector<uint8_t> digits(300 * 32, 1);  // every digit glyph solid
    std::vector<PacMemberSource> members = {
        {"btlicn.BMP", BuildBmp8(80, 48, IconPicture(), pal), false},
        {"Hdigit.bmp", BuildBmp8(300, 32, digits, pal), false},
        {"bhitpic.bmp", BuildBmp8(8, 8, std::vector<uint8_t>(64, 3), pal), false},
    };
    for (int i = 0; i < kHitAnimeCount; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "bhit%02d.msa", i);
      members.push_back({name, HitFile(i), false});
    }
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", members));
    ASSERT_NE(InitDisplay(nullptr), 0u);
    SPR_Init(1, "grpdata.pac", SystemBackSurface);
    ASSERT_EQ(LoadDigitSheet(), 1);
    surface_ = CreateOffscreenSurface(640, 480, 0);
    ASSERT_NE(surface_, nullptr);
  }
  void TearDown() override {
    FreeBattleResources();
    FreeDigitSheet();
    FreeOffscreenSurface(surface_);
    SPR_Release();
    ReleaseDisplay();
    HeadlessTest::TearDown();
  }
  // The icon index whose colour the pixel holds: 10-15 a cell, 0 nothing, -1 something else.
  int IconAt(int x, int y) {
    SurfaceDesc d;
    EXPECT_EQ(LockSurfaceAlt(surface_, &d), 0);
    const uint16_t v = d.pixels[static_cast<size_t>(y * (d.pitch / 2) + x)];
    UnlockSurface(surface_);
    if (v == 0) return 0;
    for (int i = 10; i <= 15; ++i)
      if (v == BattleIcons.palette[static_cast<size_t>(i)]) return i;
    return -1;
  }
  // True when the pixel holds anything.
  bool Drawn(int x, int y) { return IconAt(x, y) != 0; }
  void Clear() { ClearSurface(surface_); }

  Surface* surface_ = nullptr;
};

TEST_F(BattleNumbersTest, TwelveHitFilesLoadWithConsecutiveCells) {
  LoadBattleResources();
  // File i holds (i % 3) + 1 cells: 1, 2, 3, 1, 2, 3, ...
  int32_t cell = kHitAnimeCellFirst;
  for (int32_t i = 0; i < kHitAnimeCount; ++i) {
    EXPECT_EQ(SPR_GetAnimeCellIndex(kHitAnimeSlotFirst + i, 0, 0, 0), cell) << i;
    cell += i % 3 + 1;
  }
  EXPECT_EQ(cell, 4848 + 24);
  EXPECT_FALSE(BattleIcons.Empty());
  EXPECT_EQ(BattleIcons.width, 80);
  FreeBattleResources();
  EXPECT_TRUE(BattleIcons.Empty());
  EXPECT_EQ(SPR_GetAnimeCount(kHitAnimeSlotFirst), 0u);
}

TEST_F(BattleNumbersTest, SparksTakeTheSixteenInstancesInTurn) {
  LoadBattleResources();
  for (int32_t n = 0; n < 16; ++n) {
    EXPECT_EQ(SpawnSubHitSpark(n, 100 + n, 200, 5, n % kHitAnimeCount), 5) << n;  // 3 + 2 ticks
    const SprAnimeRecord& a = SprAnime[static_cast<size_t>(211 + n)];
    EXPECT_EQ(a.Used, 1) << n;
    EXPECT_EQ(a.X, 100 + n);
    EXPECT_EQ(a.Z, 5);
    EXPECT_EQ(a.DataSlot, 16 + n % kHitAnimeCount);
    EXPECT_EQ(a.Flags, 1);
    EXPECT_EQ(a.Layer, 200);
  }
  // The seventeenth reuses the oldest, never the effect sprites behind the sparks.
  SpawnSubHitSpark(16, 400, 300, 0, 11);
  EXPECT_EQ(SprAnime[211].X, 400);
  EXPECT_EQ(SprAnime[211].DataSlot, 27);
  EXPECT_EQ(SprAnime[227].Used, 0);
  // The other callers' sparks stand 32 higher; an effect kill's spark lies on top of everything.
  ShowHitSpark(18, 50, 60, 4, 2);
  EXPECT_EQ(SprAnime[213].X, 50);
  EXPECT_EQ(SprAnime[213].Z, 36);
  ShowEffectHitSpark(0, 70, 80, 0, 3);
  EXPECT_EQ(SprAnime[578].Used, 1);
  EXPECT_EQ(SprAnime[578].Z, 32);
  EXPECT_EQ(SprAnime[578].Layer, 255);
  EXPECT_EQ(SprAnime[578].DataSlot, 19);
  // Effect-kill sparks keep to their sixteen instances: the seventeenth reuses the first.
  ShowEffectHitSpark(16, 90, 100, 0, 4);
  EXPECT_EQ(SprAnime[578].X, 90);
  EXPECT_EQ(SprAnime[578].DataSlot, 20);
  EXPECT_EQ(SprAnime[594].Used, 0);
  // A spark outside the twelve animations shows nothing.
  EXPECT_EQ(SpawnSubHitSpark(5, 0, 0, 0, 12), 0);
  EXPECT_EQ(SprAnime[216].X, 105);
}

TEST_F(BattleNumbersTest, IconsAndLabelsLandOnTheirColumns) {
  LoadBattleResources();
  // Damage total 7 at x = 100: L = 96, o = (64 - 48) / 2 = 8: label 104-139 at y 50, the digit
  // at x 142 three units higher.
  Clear();
  EXPECT_EQ(DrawBattleNumber(surface_, 100, 50, kNumberDamageTotal, 7), 0);
  EXPECT_EQ(IconAt(104, 50), kDamageIndex);
  EXPECT_EQ(IconAt(139, 65), kDamageIndex);
  EXPECT_EQ(IconAt(103, 50), 0);
  EXPECT_EQ(IconAt(140, 50), 0);
  EXPECT_TRUE(Drawn(142, 47));
  EXPECT_FALSE(Drawn(141, 47));
  EXPECT_FALSE(Drawn(142, 46));

  // Experience 25 at x = 30: L = ((30 - 32) / 64) x 64 + 32 = 32, o = (48 - 20) / 2 = 14: label
  // at 46-61, digits from 62 five units higher.
  Clear();
  DrawBattleNumber(surface_, 30, 100, kNumberExperience, 25);
  EXPECT_EQ(IconAt(46, 100), kExpIndex);
  EXPECT_EQ(IconAt(45, 100), 0);
  EXPECT_TRUE(Drawn(62, 95));
  EXPECT_FALSE(Drawn(62, 94));
  // Gold 3 at x = 170: L = 160, o = 19: label at 179.
  Clear();
  DrawBattleNumber(surface_, 170, 100, kNumberGold, 3);
  EXPECT_EQ(IconAt(179, 100), kGoldIndex);
  EXPECT_EQ(IconAt(178, 100), 0);
  // Level-up mark at x = 250: ((250 - 32) / 64) x 64 + 40 = 232.
  Clear();
  DrawBattleNumber(surface_, 250, 200, kNumberLevelUp, 0);
  EXPECT_EQ(IconAt(232, 200), kLevelUpIndex);
  EXPECT_EQ(IconAt(279, 215), kLevelUpIndex);
  EXPECT_EQ(IconAt(231, 200), 0);
  // The death blow at the point itself.
  Clear();
  DrawBattleNumber(surface_, 300, 300, kNumberDeathBlow, 999);
  EXPECT_EQ(IconAt(300, 300), kDeathBlowIndex);
  EXPECT_EQ(IconAt(359, 315), kDeathBlowIndex);
}

TEST_F(BattleNumbersTest, AMissShowsWhateverTheKindAndUnknownKindsNothing) {
  LoadBattleResources();
  for (int32_t kind = 0; kind <= 9; ++kind) {
    Clear();
    DrawBattleNumber(surface_, 200, 100, kind, kNumberMiss);
    EXPECT_EQ(IconAt(200, 100), kMissIndex) << kind;
    EXPECT_EQ(IconAt(231, 115), kMissIndex) << kind;
    EXPECT_EQ(IconAt(232, 100), 0) << kind;
  }
  Clear();
  DrawBattleNumber(surface_, 200, 100, 9, 50);
  for (int x = 150; x < 300; x += 7)
    for (int y = 80; y < 130; y += 5) EXPECT_FALSE(Drawn(x, y)) << x << "," << y;
}

TEST_F(BattleNumbersTest, ColouredNumbersSitSeventeenRight) {
  LoadBattleResources();
  // Three digits, blanks before the first: 5 is the third digit, at x + 17 + 20.
  Clear();
  DrawBattleNumber(surface_, 100, 100, kNumberGreen, 5);
  EXPECT_TRUE(Drawn(137, 100));
  EXPECT_FALSE(Drawn(136, 100));
  EXPECT_FALSE(Drawn(117, 100));
  Clear();
  DrawBattleNumber(surface_, 100, 100, kNumberWhite, 123);
  EXPECT_TRUE(Drawn(117, 100));
  EXPECT_FALSE(Drawn(116, 100));
  EXPECT_NE(DrawBattleNumber(nullptr, 0, 0, kNumberWhite, 1), 0);
}

TEST_F(BattleNumbersTest, TheDemoBattlePicturesLoad) {
  ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", tools::DemoBattlePictures()));
  LoadBattleResources();
  EXPECT_EQ(BattleIcons.width, 80);
  EXPECT_EQ(BattleIcons.height, 48);
  // Every spark: four steps of 2 ticks, one cell each.
  for (int32_t i = 0; i < kHitAnimeCount; ++i) {
    EXPECT_EQ(SPR_GetAnimeFrames(kHitAnimeSlotFirst + i, 0), 8) << i;
    EXPECT_EQ(SPR_GetAnimeCellIndex(kHitAnimeSlotFirst + i, 0, 0, 0), 4848 + 4 * i) << i;
  }
  // The damage label's plate is framed: its corner pixel differs from its inside.
  Clear();
  DrawBattleNumber(surface_, 100, 50, kNumberDamageTotal, 7);
  EXPECT_TRUE(Drawn(104, 50));
  EXPECT_TRUE(Drawn(110, 55));
}

}  // namespace
