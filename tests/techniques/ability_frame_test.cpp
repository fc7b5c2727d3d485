// Whole frames of an ability's close-up stage on the headless backend, drawn by the dungeon's
// own draw pass with the demo's stage pictures: the duel's approach with the two afterimage
// trails, and the backdrop behind the zoomed view once the strike has landed.
#include <gtest/gtest.h>

#include <memory>

#include "combat/damage_popups.h"
#include "dungeon/dungeon_draw.h"
#include "dungeon/dungeon_state.h"
#include "engine/display.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_draw.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "platform/video.h"
#include "techniques/ability_toolkit.h"
#include "techniques/technique_overlays.h"
#include "tests/techniques/technique_fixture.h"
#include "tests/world/map_fixture.h"
#include "tools/lib/demo_abilities.h"

namespace {

using technique_test::kActorX;
using technique_test::kActorY;
using technique_test::kOrigin;
using technique_test::TechniqueTest;

constexpr uint16_t Rgb565(int r5, int g6, int b5) { return static_cast<uint16_t>((r5 << 11) | (g6 << 5) | b5); }
constexpr uint16_t kBlack = 0;

// "stage.bmp": 32 x 16, the left half white (the actor), the right half orange (255, 128, 0)
// (the monster); one 16 x 16 piece each with its hot spot at its middle.
std::vector<uint8_t> StagePicture() {
  std::vector<uint8_t> p(32 * 16);
  for (size_t i = 0; i < p.size(); ++i) p[i] = i % 32 < 16 ? 1 : 2;
  const std::vector<BmpRgb> pal = {{0, 0, 0}, {255, 255, 255}, {255, 128, 0}};
  return BuildBmp8(32, 16, p, pal);
}
std::vector<uint8_t> FlatSet(int16_t source_x) {
  MsafFile f;
  f.pictures = {"stage.bmp"};
  MsafCell c;
  c.hot_x = c.hot_y = 8;
  c.width = c.height = 16;
  c.source_x = source_x;
  f.patterns = {{c}};
  f.animations.assign(16, {MsafShow(0, 8), MsafShow(0, 8)});
  return BuildMsaf(f);
}

class AbilityFrameTest : public TechniqueTest {
 protected:
  std::vector<PacMemberSource> ExtraMembers() override {
    return {{"stage.bmp", StagePicture(), false},
            {"walk.msa", FlatSet(0), false},
            {"foe.msa", FlatSet(16), false},
            {"GRP001.BMP", tools::DemoAbilityBackdrop(), false},
            {"ablfx.bmp", tools::DemoAbilityEffectPicture(), false},
            {"tec09900.msa", tools::DemoAbilityActorAnimation(), false}};
  }
  void SetUp() override {
    TechniqueTest::SetUp();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    WriteArchive();
    // A floor of black chips: the afterimages add onto black.
    map_test::MakeCurrentMap(technique_test::kMapCells, technique_test::kMapCells);
    MapChipSheet.width = MapChipSheet.height = 128;
    MapChipSheet.pixels.assign(128 * 128, 1);
    MapChipSheet.palette.assign(256, 0);
    OpenMapView(kOrigin, kOrigin);
    work_ = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
    frame_ = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
    DungeonWorkSurface = work_.get();
    DrawSurface = frame_.get();
    SPR_SetTargetSurface(work_.get());
    ResetDungeonDraw();
    ResetEffectPopups();
    CaptureScreenTint();
    SetScreenTintPercent(100, 100, 100);
    ASSERT_GT(SPR_LoadAnime("grpdata.pac", "walk.msa", 0, 0), 0);
    ASSERT_GT(SPR_LoadAnime("grpdata.pac", "foe.msa", 6, 100), 0);
    ASSERT_GT(SPR_LoadAnime("grpdata.pac", "foe.msa", 7, 200), 0);
    SPR_SetSpriteAnime2(0, 320, 240, 0, 0, 0);
  }
  // The stage is left in mid-scene: what it changed of the view, the tint and the sprite
  // engine goes back to a fresh program's state for the tests that follow.
  void TearDown() override {
    AbortTechnique();
    FreeTechniquePicture();
    SetDungeonZoom(0);
    SetDungeonZoomRects(32, 16, 576, 448, 32, 16, 576, 448);
    SetDungeonSubMode(kSubModePlay);
    SetScreenTintPercent(100, 100, 100);
    ApplyScreenTint();
    ResetDungeonDraw();
    SPR_SetTargetSurface(nullptr);
    DungeonWorkSurface = nullptr;
    DrawSurface = nullptr;
    map_test::ResetMapWorld();
    TechniqueTest::TearDown();
  }
  // Ability 99 on a monster one square right and one down of the actor, screen (384, 304),
  // chosen with two clicks on its square (the first is the menu's own). Member 0 (STR 20,
  // spirit 100) strikes a monster of DUR 0 with every element weighed at 100 %.
  void StartDuel() {
    PartyMemberRecord& a = PartyMember[0];
    a.stats.str = 20;
    a.stats.spirit = 100;
    a.elements.fill(4000);
    monster_ = PutMonster(kActorX + 4, kActorY + 4);
    ASSERT_GE(monster_, 0);
    MonsterRecord[0].element_bytes.fill(3);
    MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(monster_)];
    u.stats.hp = u.stats.max_hp_base = 5000;
    u.stats.dur = 0;
    u.stats.spirit = 100;
    SPR_SetSpriteAnime2(kMonsterSpriteFirst + monster_, 384, 304, 0, 6, 0);
    TechniqueDataRecord& t = Tech(tools::kDemoSequenceAbility, 2, 3);
    t.area_radius = 2;
    t.ability = 1;
    t.actor_anime = 1;
    ASSERT_EQ(StartTechnique(0, tools::kDemoSequenceAbility), 1);
    for (int32_t click = 0; click < 2; ++click) {
      Mouse(384, 304, true);
      UpdateTechnique();
      Mouse(384, 304);
    }
    ASSERT_EQ(GetTechniquePhase(), kTechniqueRunning);
    ASSERT_EQ(TechniqueState.hits.count, 1);
    ASSERT_EQ(TechniqueState.hits.slot[0].unit, monster_);
  }
  // Ticks until the handler has run step `step` at frame `frame`, then draws the dungeon frame.
  void RunTo(int32_t step, uint32_t frame) {
    for (int32_t n = 0; n < 600 && GetTechniquePhase() == kTechniqueRunning; ++n) {
      UpdateTechnique();
      SPR_UpdateSpriteAnime();
      UpdateDamagePopups();
      UpdateEffectKills();
      if (TechniqueState.step == step && TechniqueState.step_frames == frame + 1) break;
    }
    ASSERT_EQ(TechniqueState.step, step);
    ASSERT_EQ(TechniqueState.step_frames, frame + 1);
    std::fill(frame_->pixels.begin(), frame_->pixels.end(), kBlack);
    DrawDungeonFrame();
  }
  uint16_t At(int32_t x, int32_t y) const { return frame_->pixels[static_cast<size_t>(y * 640 + x)]; }

  int32_t monster_ = -1;
  std::unique_ptr<platform::Surface> work_, frame_;
};

TEST_F(AbilityFrameTest, TheApproachDragsBluishAfterimagesBehindBothDuellists) {
  StartDuel();
  RunTo(0, 4);
  EXPECT_EQ(GetDungeonSubMode(), kSubModeTechnique);
  EXPECT_EQ(DungeonZoom.on, 0u);
  // Frame 4 of the approach: each tick the actor goes 24 right from (320, 240) and the monster
  // 24 left from (384, 304). Afterimage i shows where its head was i + 1 updates before: the
  // actor is at 320 + 24 x 5 = 440 and its images 0-3 at 416, 392, 368, 344; the monster at
  // 384 - 120 = 264 and its images at 288, 312, 336, 360. Images 4 on have no place yet.
  const uint16_t white = Rgb565(31, 63, 31);
  EXPECT_EQ(At(440, 240), white);
  EXPECT_EQ(At(264, 304), Rgb565(31, 32, 0));
  // Image i adds the picture at red and green (16 - i) x 32 / 15 and blue (16 - i) x 128 / 15
  // (capped at 128 for an added sprite) of 128: white's 248 per channel becomes
  // 248 x f / 128, shifted down to the screen's 5 or 6 bits; the saturating add then works on
  // each channel without its lowest bit.
  //   image 0: f 34, 128 -> 65, 248 -> (8, 16, 31) -> (8, 16, 30)
  //   image 1: f 32, 128 -> 62, 248 -> (7, 15, 31) -> (6, 14, 30)
  //   image 2: f 29, 119 -> 56, 230 -> (7, 14, 28) -> (6, 14, 28)
  //   image 3: f 27, 110 -> 52, 213 -> (6, 13, 26) -> (6, 12, 26)
  const uint16_t actor_images[4] = {Rgb565(8, 16, 30), Rgb565(6, 14, 30), Rgb565(6, 14, 28),
                                    Rgb565(6, 12, 26)};
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t x = 320 + 24 * (4 - i);
    EXPECT_EQ(At(x - 8, 232), actor_images[i]) << "image " << i;
    EXPECT_EQ(At(x + 7, 247), actor_images[i]) << "image " << i;
    EXPECT_EQ(At(x + 8, 240), kBlack) << "image " << i;  // the 8-pixel gap to the next image
  }
  EXPECT_EQ(At(320 - 8, 240), kBlack);  // where image 4 would stand
  // The monster's orange (248, 128, 0) at f 34 and 32: red 65 and 62 -> 8 and 7 -> 8 and 6,
  // green 34 and 32 -> 8, blue 0.
  EXPECT_EQ(At(384 - 24 * 4, 304), Rgb565(8, 8, 0));
  EXPECT_EQ(At(384 - 24 * 3, 304), Rgb565(6, 8, 0));
  // Nothing is drawn outside the battle view.
  EXPECT_EQ(At(31, 240), kBlack);
  EXPECT_TRUE(testing_support::MatchesGolden(*frame_, "ability_approach_trails"));
}

TEST_F(AbilityFrameTest, TheBackdropFillsTheZoomedViewOnceTheStrikeHasLanded) {
  StartDuel();
  RunTo(4, 8);
  // The strike's last hit frame passed: the backdrop is drawn whole and opaque, with the
  // sprites over it, and the view is still zoomed.
  EXPECT_EQ(AbilityBackdrop.mode, 1);
  EXPECT_EQ(GetDungeonSubMode(), kSubModeTechniqueWindows);
  EXPECT_LT(MonsterUnit[static_cast<size_t>(monster_)].stats.hp, 5000);
  ASSERT_EQ(DungeonZoom.on, 1u);
  // The zoom closed in for frames 0-9: the last source rectangle is (32 + 16 x 9, 16 + 12 x 9)
  // sized (576 - 32 x 9, 448 - 24 x 9) = (176, 124) 288 x 232, drawn over the whole view.
  EXPECT_EQ(DungeonZoom.src_x, 176);
  EXPECT_EQ(DungeonZoom.src_y, 124);
  EXPECT_EQ(DungeonZoom.src_w, 288);
  EXPECT_EQ(DungeonZoom.src_h, 232);
  // The backdrop stands at (32, 16): its picture point (px, py) is work point (px + 32,
  // py + 16). Each work column shows twice (576 / 288); work row 124 + r starts at screen row
  // 16 + ceil(448 r / 232). The core (index 64, every point less than 24 from the picture's
  // middle (288, 224)) in screen column 320 (work 320, picture 288): picture rows 201-247 are
  // core, 200 and 248 the sky's first colour (index 65). Row 200 is r 92, screen rows 194-195;
  // row 201 is r 93 from screen row 196; row 247 is r 139 (rows 285-286), 248 starts at 287.
  // The palette at full strength keeps these colours: (255, 240, 208) and (144, 104, 200).
  const uint16_t core = Rgb565(31, 60, 26), sky = Rgb565(18, 26, 25);
  EXPECT_EQ(At(320, 195), sky);
  EXPECT_EQ(At(320, 196), core);
  EXPECT_EQ(At(320, 286), core);
  EXPECT_EQ(At(320, 287), sky);
  // Along screen row 256 (r 124, first shown at row 16 + ceil(124 x 448 / 232) = 256: picture
  // row 232, 8 below the middle) the core reaches 22 to each side: its left end, picture column
  // 266, is work 298, screen 32 + 2 x (298 - 176) = 276; column 265 (sky) shows at 274-275.
  EXPECT_EQ(At(275, 256), sky);
  EXPECT_EQ(At(276, 256), core);
  // The view's edge: the backdrop covers it from x 32, nothing lies left of it.
  EXPECT_NE(At(32, 240), kBlack);
  EXPECT_EQ(At(31, 240), kBlack);
  EXPECT_TRUE(testing_support::MatchesGolden(*frame_, "ability_backdrop_at_the_hit"));
}

}  // namespace
