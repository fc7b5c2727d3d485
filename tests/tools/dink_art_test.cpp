// The demo's art cut from the freedink-data package: the map chips' layout and a few of their
// pixels against the package's own tile sheets, the sounds' conversion, and vostrim-demo's
// message when the package is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/harness.h"
#include "tools/lib/bmp_writer.h"
#include "tests/tools/tool_run.h"
#include "tools/lib/demo_frontend_pictures.h"
#include "tools/lib/demo_party_sprites.h"
#include "tools/lib/dink_art.h"
#include "tools/lib/dink_art_sound.h"
#include "tools/lib/dink_art_tiles.h"

namespace {

// A 4 x 2 BMP of the project's writer, indices 1-8 in rows top first, white at entry 0.
std::vector<uint8_t> SmallBmp() {
  const std::vector<uint8_t> px = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<BmpRgb> palette(9, BmpRgb{10, 20, 30});
  palette[0] = {255, 255, 255};
  return BuildBmp8(4, 2, px, palette);
}

// A pack's frames by name: the digit before the last dash the direction, the letter before
// it the action, the digits after it the number; an entry whose span runs backwards or past
// the pack is skipped, a pack too short for its own table refused.
TEST(DinkArtPack, FramesAreReadWithTheirNames) {
  const std::vector<uint8_t> bmp = SmallBmp();
  std::vector<uint8_t> pack = BuildDinkPack({{"F06W3-12.BMP", bmp}, {"DEATH-01.BMP", bmp}});
  auto frames = ParseDinkPack(pack);
  ASSERT_TRUE(frames);
  ASSERT_EQ(frames->size(), 2u);
  const DinkFrame& a = (*frames)[0];
  EXPECT_EQ(a.name, "F06W3-12.BMP");
  EXPECT_EQ(a.direction, 3);
  EXPECT_EQ(a.action, 'W');
  EXPECT_EQ(a.number, 12);
  EXPECT_EQ(a.width, 4);
  EXPECT_EQ(a.height, 2);
  EXPECT_EQ(a.pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ((*frames)[1].direction, 0);  // "H" before the dash is no digit
  EXPECT_EQ((*frames)[1].number, 1);
  // The second entry's span made to run past the end: that frame is left out.
  const uint32_t past = static_cast<uint32_t>(pack.size() + 10);
  for (int k = 0; k < 4; ++k) pack[4 + 2 * 17 + k] = static_cast<uint8_t>(past >> (8 * k));
  frames = ParseDinkPack(pack);
  ASSERT_TRUE(frames);
  EXPECT_EQ(frames->size(), 1u);
  EXPECT_FALSE(ParseDinkPack(std::vector<uint8_t>(pack.begin(), pack.begin() + 20)));
  EXPECT_FALSE(ParseDinkPack(std::vector<uint8_t>{}));
}

// The keyed indices: the frame's white becomes 0 and the rest keep their entries when the
// palettes agree; the feet stand below the lowest row that is not all white.
TEST(DinkArtPack, KeyedIndicesAndFeet) {
  auto frame = DecodeStandardBmp8(SmallBmp());
  ASSERT_TRUE(frame);
  frame->pixels = {0, 2, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(DinkFeetRow(*frame), 1);
  EXPECT_EQ(KeyedIndices(*frame, frame->palette), (std::vector<uint8_t>{0, 2, 0, 0, 0, 0, 0, 0}));
  frame->pixels = {0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(DinkFeetRow(*frame), 2);  // nothing opaque: the whole height
}

// Each kind's chips follow the first row of 16 (one chip of every kind) in kind order, a
// block of side x side chips, row by row: grass, path, water and wall 3 x 3 (16, 25, 34, 43),
// trees 6 x 6 (52), roof 3 x 3 (88), boards 6 x 6 (97), then gravel, sand, fire and cobbles
// 3 x 3 (133, 142, 151, 160). A cell takes its place in the block, x and y taken modulo the side.
// The package's "Dink.ini" gives each sequence the point its frames stand on: the two numbers
// after the sequence number and its speed. Lines with fewer numbers (a speed only, or a word)
// give none; the names are matched without regard to case.
TEST(DinkArtFeet, TheFootPointsOfTheSequencesAreReadFromTheIni) {
  const std::string ini =
      "// comment\r\n"
      "load_sequence_now graphics\\dink\\walk\\ds-w1- 71 43 38 72 -14 -9 14 9\r\n"
      "LOAD_SEQUENCE graphics\\People\\Girl\\c03w3- 333 100 35 48 -14 -13 13 6\n"
      "load_sequence graphics\\foes\\bonca\\death\\f03x1- 551 75\n"
      "load_sequence graphics\\inter\\x- 12 BLACK\n"
      "set_sprite_info 71 1 1 2\n";
  const auto feet = ParseDinkFootPoints(ini);
  ASSERT_EQ(feet.size(), 2u);
  EXPECT_EQ(feet.at("graphics\\dink\\walk\\ds-w1-"), std::make_pair(38, 72));
  EXPECT_EQ(feet.at("graphics\\people\\girl\\c03w3-"), std::make_pair(35, 48));
  // A frame's sequence: its folder and its name without the frame number.
  EXPECT_EQ(DinkSequenceName("graphics/Dink/walk", "DS-W1-01.BMP"), "graphics\\dink\\walk\\ds-w1-");
  EXPECT_EQ(DinkSequenceName("graphics/People/Girl", "C03W3-12.BMP"),
            "graphics\\people\\girl\\c03w3-");
}

// A frame with a foot point is placed by it; one without by the middle of its bottom opaque row.
TEST(DinkArtFeet, TheHotSpotIsTheFootPointWhenThePackageGivesOne) {
  DinkFrame f;
  f.width = 20;
  f.height = 3;
  f.pixels.assign(60, 0);
  f.palette[0] = {255, 255, 255};  // white: the package's transparent colour
  f.palette[1] = {10, 20, 30};
  f.pixels[1 * 20 + 4] = 1;  // the lowest opaque pixel is in row 1
  EXPECT_EQ(DinkHotX(f), 10);
  EXPECT_EQ(DinkHotY(f), 2);
  f.foot_x = 7;
  f.foot_y = 1;
  EXPECT_EQ(DinkHotX(f), 7);
  EXPECT_EQ(DinkHotY(f), 1);
}

// The demo's figures read from the installed package get their foot points: the hero's
// walking frames facing down-left stand on (38, 72), as "ds-w1-" says.
TEST(DinkArtFeet, ThePackagesFramesGetTheirFootPoints) {
  const auto frames = ReadDinkPack(DinkDataDir() / "graphics" / "Dink" / "walk" / "dir.ff");
  ASSERT_TRUE(frames);
  int seen = 0;
  for (const DinkFrame& f : *frames)
    if (f.name.rfind("DS-W1-", 0) == 0) {
      ++seen;
      EXPECT_EQ(f.foot_x, 38) << f.name;
      EXPECT_EQ(f.foot_y, 72) << f.name;
    }
  EXPECT_GT(seen, 0);
}

TEST(DinkArtTiles, ACellTakesItsPlaceInItsKindsBlock) {
  struct Case {
    uint16_t kind;
    uint32_t x, y;
    uint16_t chip;
  };
  const Case cases[] = {
      {kChipGrass, 0, 0, 16},      {kChipGrass, 1, 2, 23},     {kChipGrass, 4, 5, 16 + 2 * 3 + 1},
      {kChipPath, 2, 0, 27},       {kChipWall, 5, 5, 43 + 8},  {kChipTrees, 7, 1, 52 + 6 + 1},
      {kChipTrees, 5, 5, 52 + 35}, {kChipRoof, 0, 0, 88},      {kChipWoodFloor, 0, 1, 103},
      {kChipDarkStone, 2, 2, 168}, {11, 3, 4, 11},             {200, 0, 0, 200},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FieldChipOfCell(c.kind, c.x, c.y), c.chip) << c.kind << " " << c.x << "," << c.y;
}

class DinkArtSheets : public ::testing::Test {
 protected:
  static uint8_t Pixel(const DinkFrame& f, int32_t x, int32_t y) {
    return f.pixels[static_cast<size_t>(y * f.width + x)];
  }
  std::filesystem::path tiles_ = DinkDataDir() / "Tiles";
  std::string error_;
};

// 169 chips in rows of 16: 11 rows. Chip 23 (grass, block place (1, 2)) sits at (112, 16) and
// is cut from Ts01 at (1 + 16, 1 + 32); chip 59 (trees, place (1, 1)) at (176, 48) from Ts01
// at (202 + 16, 202 + 16). The indices are the package's (its sheets share one palette).
TEST_F(DinkArtSheets, TheFieldSheetHoldsTheCutChips) {
  const auto bmp = DinkFieldChipSheet(tiles_, &error_);
  ASSERT_TRUE(bmp) << error_;
  const auto sheet = DecodeStandardBmp8(*bmp);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->width, 256);
  EXPECT_EQ(sheet->height, 176);
  EXPECT_EQ(Pixel(*sheet, 112, 16), 180);           // Ts01 (17, 33)
  EXPECT_EQ(Pixel(*sheet, 112 + 13, 16 + 7), 191);  // Ts01 (30, 40)
  EXPECT_EQ(Pixel(*sheet, 176, 48), 232);           // Ts01 (218, 218)
  EXPECT_EQ(Pixel(*sheet, 176 + 15, 48 + 15), 219); // Ts01 (233, 233)
  EXPECT_EQ(sheet->palette[180].r, 82);
  EXPECT_EQ(sheet->palette[180].g, 115);
  EXPECT_EQ(sheet->palette[180].b, 66);
}

// Eight chips in a row: 0 the palette's black (entry 255), 1 the floor from ts36 (120, 130),
// 2 the wall from ts40 (100, 100).
TEST_F(DinkArtSheets, TheDungeonSheetHoldsDarknessFloorAndWall) {
  std::vector<BmpRgb> palette;
  const auto bmp = DinkDungeonChipSheet(tiles_, &palette, &error_);
  ASSERT_TRUE(bmp) << error_;
  const auto sheet = DecodeStandardBmp8(*bmp);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->width, 128);
  EXPECT_EQ(sheet->height, 16);
  ASSERT_EQ(palette.size(), 256u);
  EXPECT_EQ(Pixel(*sheet, 5, 9), 255);
  EXPECT_EQ(Pixel(*sheet, 16, 0), 240);           // ts36 (120, 130)
  EXPECT_EQ(Pixel(*sheet, 32, 0), 218);           // ts40 (100, 100)
  EXPECT_EQ(Pixel(*sheet, 32 + 15, 7), 190);      // ts40 (115, 107)
}

// The title's background is the splash picture's rows 0-359 (above its "Loading" caption)
// stretched to 480: screen row y shows row y x 360 / 480, so row 40 shows row 30 and row 479
// row 359. Its white (entry 0, the key) is moved to another entry, so nothing is see-through.
TEST(DinkArtPictures, TheTitleBackgroundIsTheSplashAboveItsCaption) {
  const std::vector<PacMemberSource> title = tools::DemoTitlePictures();
  ASSERT_FALSE(title.empty());
  ASSERT_EQ(title[0].name, "title00.bmp");
  const auto bg = DecodeStandardBmp8(title[0].data);
  ASSERT_TRUE(bg);
  ASSERT_EQ(bg->width, 640);
  ASSERT_EQ(bg->height, 480);
  const auto at = [&](int32_t x, int32_t y) { return bg->pixels[static_cast<size_t>(y * 640 + x)]; };
  EXPECT_EQ(at(100, 40), 112);  // Splash (100, 30)
  EXPECT_EQ(at(639, 479), 250); // Splash (639, 359)
  EXPECT_EQ(at(320, 0), 130);   // Splash (320, 0)
  EXPECT_EQ(std::count(bg->pixels.begin(), bg->pixels.end(), 0), 0);
}

// A character's face: a three-pixel frame in the package's entry nearest old gold (48,
// (198, 165, 82)), the ground inside it the entry nearest dusk blue (227, (41, 57, 90)), and
// the figure enlarged four times from (4, 4), so each of its pixels is a 4 x 4 square.
TEST(DinkArtPictures, AFaceIsTheFigureEnlargedInAFrame) {
  const auto bmp = DemoMemberFace(0, 176, 156);
  ASSERT_TRUE(bmp);
  const auto face = DecodeStandardBmp8(*bmp);
  ASSERT_TRUE(face);
  ASSERT_EQ(face->width, 176);
  ASSERT_EQ(face->height, 156);
  const auto at = [&](int32_t x, int32_t y) { return face->pixels[static_cast<size_t>(y * 176 + x)]; };
  for (const auto& [x, y] : {std::pair{0, 0}, {2, 80}, {175, 155}, {100, 153}}) EXPECT_EQ(at(x, y), 48);
  EXPECT_EQ(at(3, 3), 227);
  EXPECT_EQ(at(172, 152), 227);
  // Somewhere inside, the figure: squares of four of one colour that is not the ground.
  int32_t figure = 0;
  for (int32_t y = 4; y + 4 <= 152; y += 4)
    for (int32_t x = 4; x + 4 <= 172; x += 4)
      if (at(x, y) != 227 && at(x + 3, y) == at(x, y) && at(x, y + 3) == at(x, y)) ++figure;
  EXPECT_GT(figure, 100);
  EXPECT_FALSE(DemoMemberFace(8, 176, 156));
}

TEST_F(DinkArtSheets, AMissingPackageIsNamedInTheMessage) {
  EXPECT_FALSE(DinkFieldChipSheet("/nonexistent/Tiles", &error_));
  EXPECT_EQ(error_, "cannot read /nonexistent/Tiles/Ts01.bmp (install freedink-data: bash scripts/deps.sh)");
}

// Mixing down averages the channels of a frame; resampling blends the two input frames about
// each output position.
TEST(DinkArtSound, MixDownAndResample) {
  // Stereo frames (100, 300), (-200, -400): mono 200, -300.
  EXPECT_EQ(MixDownAndResample({100, 300, -200, -400}, 2, 22050, 22050),
            (std::vector<int16_t>{200, -300}));
  // Doubling the rate puts a half-way blend between the frames (the last held).
  EXPECT_EQ(MixDownAndResample({0, 1000, 2000}, 1, 11025, 22050),
            (std::vector<int16_t>{0, 500, 1000, 1500, 2000, 2000}));
  // Halving keeps every other frame.
  EXPECT_EQ(MixDownAndResample({0, 10, 20, 30}, 1, 44100, 22050), (std::vector<int16_t>{0, 20}));
  EXPECT_TRUE(MixDownAndResample({1, 2}, 0, 22050, 22050).empty());
}

TEST(DinkArtSound, FadeOutTail) {
  std::vector<int16_t> s = {1000, 1000, 1000, 1000, 1000};
  FadeOutTail(&s, 4);
  // The last four scaled by 4/4, 3/4, 2/4 and 1/4.
  EXPECT_EQ(s, (std::vector<int16_t>{1000, 1000, 750, 500, 250}));
}

// The package's 8-bit stereo bird call (bird1.wav: 22050 Hz, 2.07 s) comes out 16-bit mono
// at the same rate; a file that is not there gives nothing.
TEST(DinkArtSound, APackageWavIsReadIntoMono) {
  const auto clip = ReadPackageWav(DinkDataDir() / "Sound" / "bird1.wav", 22050);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->rate, 22050u);
  EXPECT_NEAR(static_cast<double>(clip->samples.size()) / 22050, 2.07, 0.01);
  EXPECT_FALSE(ReadPackageWav("/nonexistent/x.wav", 22050));
  EXPECT_FALSE(ReadPackageOgg("/nonexistent/x.ogg", 22050, 1));
}

// Two seconds of the package's piece 5.ogg at 22050 Hz: 44100 samples, the last quarter second
// (5512 samples) faded, so that the last is at most 32767 / 5512 in size.
TEST(DinkArtSound, AnOggPieceIsDecodedAndCut) {
  const auto clip = ReadPackageOgg(DinkDataDir() / "Sound" / "5.ogg", 22050, 2.0);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples.size(), 44100u);
  EXPECT_LE(std::abs(clip->samples.back()), 5);
}

class DemoArtMissing : public testing_support::HeadlessTest {};

TEST_F(DemoArtMissing, TheDemoBuilderSaysWhatToInstall) {
  const tool_testing::RunResult run = tool_testing::RunTool(
      root_, "vostrim-demo", {(root_ / "out").string()}, {"VOSTRIM_ART_DIR=/nonexistent"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("/nonexistent/"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("install freedink-data: bash scripts/deps.sh"), std::string::npos) << run.err;
}

}  // namespace
