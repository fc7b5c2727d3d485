// The ability stage's toolkit: afterimage trails (made hidden with a fading bluish glow, each
// image one update behind the one before it, an image over the previous one hidden, a shorter
// length showing and freeing only its images, never past the effect sprites), the trail colour,
// the graded hit sound, entering and leaving the stage, the map's animated chips and the
// backdrop with its faded palette.
#include <gtest/gtest.h>

#include "engine/color_cycle.h"
#include "engine/display.h"
#include "engine/sound_channels.h"
#include "engine/sound_front.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_data.h"
#include "party/party_sprites.h"
#include "platform/video.h"
#include "techniques/ability_toolkit.h"
#include "techniques/technique_overlays.h"
#include "tests/techniques/technique_fixture.h"
#include "tools/lib/wav_writer.h"

namespace {

using technique_test::TechniqueTest;

// The shared technique set holds "tec00290.msa" (one animation of 10 ticks).
constexpr int32_t kSet = kTechniqueSharedSet;

class AbilityToolkitTest : public TechniqueTest {
 protected:
  std::vector<PacMemberSource> ExtraMembers() override {
    // The backdrop: 576 x 448, entry 1 everywhere but (0, 0), entry 40 (a cycled one) there;
    // entry 1 is pure red, entry 40 pure blue.
    std::vector<uint8_t> pixels(576 * 448, 1);
    pixels[0] = 40;
    pixels[static_cast<size_t>(130) * 576 + 170] = 0;  // inside the part that mode 2 shows
    std::vector<BmpRgb> pal(256);
    pal[1] = BmpRgb{255, 0, 0};
    pal[40] = BmpRgb{0, 0, 255};
    return {{"GRP001.BMP", BuildBmp8(576, 448, pixels, pal), false}};
  }
  void SetUp() override {
    TechniqueTest::SetUp();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    ASSERT_GT(SPR_LoadAnime("grpdata.pac", "tec00290.msa", kSet, kTechniqueSharedCell), 0);
    // The members' own set (field slot x 2), which leaving the stage keeps.
    ASSERT_GT(SPR_LoadAnime("grpdata.pac", "tec00290.msa", 0, 0), 0);
    ClearAbilityTrails();
  }
  void TearDown() override {
    for (int32_t t = 0; t < kAbilityTrailCount; ++t) FreeAbilityTrail(t);
    SPR_FreeAnime(0, 1);
    TechniqueTest::TearDown();
  }
  // The two members' sprites (instances = field slots), shown, as dungeon mode keeps them.
  static void MakeMemberSprites() {
    for (int32_t k = 0; k < 2; ++k) {
      SPR_SetSpriteAnime2(k, 100 + 64 * k, 100, 0, 0, 0);
      SPR_ShowSpriteAnime(k, 1);
    }
  }
  static bool Shown(int32_t i) { return SprAnime[static_cast<size_t>(i)].Visible != 0; }
  static std::pair<int32_t, int32_t> Where(int32_t i) {
    int32_t x = 0, y = 0, a = 0;
    SPR_GetSpriteAnimePos(i, &x, &y, &a);
    return {x, y};
  }
  static std::array<int32_t, 3> Bright(int32_t i) {
    const SprAnimeRecord& r = SprAnime[static_cast<size_t>(i)];
    return {r.Red, r.Green, r.Blue};
  }
};

TEST_F(AbilityToolkitTest, ATrailIsMadeHiddenWithAFadingGlowAndFollowsItsHeadOneUpdateAnImage) {
  CreateAbilityTrail(0, 300, 100, 50, kSet, 0);
  const AbilityTrailRecord& t = AbilityTrail[0];
  EXPECT_EQ(t.active, 1u);
  EXPECT_EQ(t.length, 16);
  for (int32_t i = 0; i < 16; ++i) {
    EXPECT_TRUE(InstanceExists(300 + i)) << i;
    EXPECT_FALSE(Shown(300 + i)) << i;
    EXPECT_EQ(SprAnime[static_cast<size_t>(300 + i)].Layer, 215 - i);
    EXPECT_EQ(SprAnime[static_cast<size_t>(300 + i)].DrawMode, 0x800);
  }
  // (16 - i) x 32 / 15 and (16 - i) x 128 / 15.
  EXPECT_EQ(Bright(300), (std::array<int32_t, 3>{34, 34, 136}));
  EXPECT_EQ(Bright(307), (std::array<int32_t, 3>{19, 19, 76}));
  EXPECT_EQ(Bright(315), (std::array<int32_t, 3>{2, 2, 8}));

  // A second create of an active trail changes nothing.
  CreateAbilityTrail(0, 320, 0, 0, kSet, 0);
  EXPECT_EQ(t.first_instance, 300);
  EXPECT_FALSE(InstanceExists(320));

  UpdateAbilityTrails();  // no history yet: all hidden; image 0 now holds the head
  for (int32_t i = 0; i < 16; ++i) EXPECT_FALSE(Shown(300 + i));
  SetAbilityTrailHead(0, 15, 110, 50, kSet, 0);
  UpdateAbilityTrails();
  EXPECT_TRUE(Shown(300));
  EXPECT_EQ(Where(300), std::make_pair(100, 50));
  EXPECT_FALSE(Shown(301));
  SetAbilityTrailHead(0, 1, 120, 999, 0, 0);  // mask 1: only x
  UpdateAbilityTrails();
  EXPECT_EQ(Where(300), std::make_pair(110, 50));
  EXPECT_EQ(Where(301), std::make_pair(100, 50));
  EXPECT_TRUE(Shown(301));
  // The head stands still: image 1 lies under image 0 and is hidden.
  UpdateAbilityTrails();
  UpdateAbilityTrails();
  EXPECT_EQ(Where(300), std::make_pair(120, 50));
  EXPECT_FALSE(Shown(301));
  EXPECT_TRUE(Shown(302));
  EXPECT_EQ(Where(302), std::make_pair(110, 50));
}

TEST_F(AbilityToolkitTest, AShortenedTrailShowsAndFreesOnlyItsImages) {
  CreateAbilityTrail(1, 240, 0, 0, kSet, 0);
  SetAbilityTrailLength(1, 2);
  for (int32_t x = 10; x <= 60; x += 10) {
    SetAbilityTrailHead(1, 3, x, 0, 0, 0);
    UpdateAbilityTrails();
  }
  EXPECT_TRUE(Shown(240));
  EXPECT_TRUE(Shown(241));
  for (int32_t i = 2; i < 16; ++i) EXPECT_FALSE(Shown(240 + i)) << i;
  FreeAbilityTrail(1);
  EXPECT_FALSE(InstanceExists(240));
  EXPECT_FALSE(InstanceExists(241));
  EXPECT_TRUE(InstanceExists(242));
  EXPECT_EQ(AbilityTrail[1].active, 0u);
  EXPECT_EQ(AbilityTrail[1].length, 0);
  EXPECT_EQ(AbilityTrail[1].first_instance, -1);
  SPR_FreeSpriteAnime(242);
}

TEST_F(AbilityToolkitTest, ATrailNeverReachesTheMapsAnimatedChips) {
  SPR_SetSpriteAnime2(kMapAnimSpriteFirst, 7, 8, 0, kSet, 0);
  CreateAbilityTrail(2, 345, 0, 0, kSet, 0);
  EXPECT_EQ(AbilityTrail[2].length, 10);  // instances 345-354
  SetAbilityTrailLength(2, 16);
  EXPECT_EQ(AbilityTrail[2].length, 10);
  for (int32_t x = 10; x <= 200; x += 10) {
    SetAbilityTrailHead(2, 3, x, 0, 0, 0);
    UpdateAbilityTrails();
  }
  EXPECT_EQ(Where(kMapAnimSpriteFirst), std::make_pair(7, 8));
  FreeAbilityTrail(2);
  EXPECT_TRUE(InstanceExists(kMapAnimSpriteFirst));
  // A first instance outside the effect sprites makes no trail at all.
  CreateAbilityTrail(3, 100, 0, 0, kSet, 0);
  EXPECT_EQ(AbilityTrail[3].active, 0u);
  SPR_FreeSpriteAnime(kMapAnimSpriteFirst);
}

TEST_F(AbilityToolkitTest, TheTrailColourLightsOneChannelAndFadesAlongTheTrail) {
  CreateAbilityTrail(0, 300, 0, 0, kSet, 0);
  SetAbilityTrailColour(0, 1);  // red 128, the others 32; image i x (16 - i) / 15
  EXPECT_EQ(Bright(300), (std::array<int32_t, 3>{136, 34, 34}));
  EXPECT_EQ(Bright(315), (std::array<int32_t, 3>{8, 2, 2}));
  SetAbilityTrailColour(0, 7);  // no such colour: all three low
  EXPECT_EQ(Bright(300), (std::array<int32_t, 3>{34, 34, 34}));
  // One image: its one colour, no division by zero.
  SetAbilityTrailLength(0, 1);
  SetAbilityTrailColour(0, 0);
  EXPECT_EQ(Bright(300), (std::array<int32_t, 3>{32, 32, 128}));
}

TEST_F(AbilityToolkitTest, TheHitSoundIsGradedByTheTicksSinceTheLastOne) {
  // Only "093" and "095" exist: the three grades play two, zero and one sounds that exist.
  const tools::WavShape shape;
  const std::vector<uint8_t> tone = tools::MakeTone(shape, 440, 0.5, 22050);
  for (const char* name : {"093", "095"})
    ASSERT_TRUE(tools::WriteWav(data_ / "WAV" / (std::string(name) + ".wav"), shape, tone));
  ASSERT_EQ(InitSound(nullptr), 1);
  auto loaded = [] {
    int32_t n = 0;
    for (const platform::SoundBuffer& b : SoundChannels) n += static_cast<bool>(b);
    return n;
  };
  struct Case {
    int32_t ticks;
    int32_t sounds;
  };
  for (const Case c : {Case{4, 1}, Case{5, 0}, Case{9, 0}, Case{10, 1}, Case{40, 1}}) {
    for (int32_t ch = 0; ch < kSoundChannelCount; ++ch) FreeSoundChannel(ch);
    int32_t ticks = c.ticks;
    PlayAbilityHitSound(&ticks);
    EXPECT_EQ(loaded(), c.sounds) << c.ticks;
    EXPECT_EQ(ticks, 0);
  }
  ShutdownSound();
  ResetSoundFrontEnd();
}

TEST_F(AbilityToolkitTest, TheStageHidesAllButTheActorAndItsTargetsAndLeavingRestoresEverything) {
  const int32_t target = PutMonster(technique_test::kActorX + 2, technique_test::kActorY);
  const int32_t other = PutMonster(technique_test::kActorX - 2, technique_test::kActorY + 2);
  ASSERT_GE(target, 0);
  ASSERT_GE(other, 0);
  TechniqueState.actor = 0;
  TechniqueState.hits.count = 1;
  TechniqueState.hits.slot[0] = {0, target};
  MakeMemberSprites();
  SetMemberShadow(0, 1);
  SetMemberShadow(1, 1);
  SetScreenTintPercent(50, 60, 70);

  SetAbilityStage(1, 1);
  EXPECT_EQ(GetDungeonSubMode(), kSubModeTechnique);
  EXPECT_EQ(GetTechniquePrompt(), 1);
  EXPECT_TRUE(Shown(0));   // the actor, field slot 0
  EXPECT_FALSE(Shown(1));  // member 1
  EXPECT_EQ(IsMemberShadowShown(0), 0);
  EXPECT_EQ(IsMemberShadowShown(1), 0);
  EXPECT_TRUE(Shown(kMonsterSpriteFirst + target));
  EXPECT_FALSE(Shown(kMonsterSpriteFirst + other));
  EXPECT_EQ(IsMonsterShadowShown(target), 0);

  SetAbilityStage(0, 0);
  EXPECT_EQ(GetDungeonSubMode(), kSubModePlay);
  EXPECT_EQ(GetTechniquePrompt(), 0);
  EXPECT_TRUE(Shown(0));
  EXPECT_TRUE(Shown(1));
  EXPECT_EQ(IsMemberShadowShown(0), 1);
  EXPECT_EQ(IsMemberShadowShown(1), 1);
  // Every monster comes back, the first target too.
  EXPECT_TRUE(Shown(kMonsterSpriteFirst + target));
  EXPECT_TRUE(Shown(kMonsterSpriteFirst + other));
  EXPECT_EQ(IsMonsterShadowShown(target), 1);
  EXPECT_EQ(SprAnime[static_cast<size_t>(kMonsterSpriteFirst + other)].Layer, 128);
  EXPECT_EQ(SprAnime[0].Layer, 128);  // 128 minus the actor's instance 0
  int32_t r = 0, g = 0, b = 0;
  GetScreenTintPercent(&r, &g, &b);
  EXPECT_EQ(r, 100);
  EXPECT_EQ(g, 100);
  EXPECT_EQ(b, 100);
}

TEST_F(AbilityToolkitTest, TheStagePlacesTheActorInItsPoseAndEachTargetAtItsRow) {
  const int32_t target = PutMonster(technique_test::kActorX + 2, technique_test::kActorY);
  TechniqueState.actor = 0;
  MakeMemberSprites();
  TechniqueState.work = {200, 300, 0};
  TechniqueState.pose = 0;
  TechniqueState.hits.count = 1;
  TechniqueState.hits.slot[0] = {0, target};
  AbilityTargetStage[0] = {1, static_cast<uint16_t>(target), 520, 260};
  PlaceAbilityStage(0);  // 0 places nothing
  EXPECT_NE(Where(0), std::make_pair(200, 300));
  PlaceAbilityStage(1);
  EXPECT_EQ(Where(0), std::make_pair(200, 300));
  EXPECT_EQ(Where(kMonsterSpriteFirst + target), std::make_pair(520, 260));
  EXPECT_EQ(SprAnime[static_cast<size_t>(kMonsterSpriteFirst + target)].AnimeNo, 7);
  AbilityTargetStage.fill({});
}

TEST_F(AbilityToolkitTest, TheMapsAnimatedChipsAreHiddenAndShownAgain) {
  SPR_SetSpriteAnime2(kMapAnimSpriteFirst, 0, 0, 0, kSet, 0);
  SPR_SetSpriteAnime2(kMapAnimSpriteLast, 0, 0, 0, kSet, 0);
  SPR_ShowSpriteAnime(kMapAnimSpriteFirst, 1);
  SPR_ShowSpriteAnime(kMapAnimSpriteLast, 1);
  ShowMapAnimSprites(0);
  EXPECT_FALSE(Shown(kMapAnimSpriteFirst));
  EXPECT_FALSE(Shown(kMapAnimSpriteLast));
  ShowMapAnimSprites(1);
  EXPECT_TRUE(Shown(kMapAnimSpriteFirst));
  EXPECT_TRUE(Shown(kMapAnimSpriteLast));
  SPR_FreeSpriteAnime(kMapAnimSpriteFirst);
  SPR_FreeSpriteAnime(kMapAnimSpriteLast);
}

TEST_F(AbilityToolkitTest, TheBackdropIsLoadedBlackAndDrawnWithItsFadedPalette) {
  LoadAbilityBackdrop();
  EXPECT_EQ(AbilityBackdrop.mode, 0);
  ASSERT_EQ(AbilityBackdrop.image.width, 576);
  EXPECT_EQ(AbilityBackdrop.faded[1], 0);
  EXPECT_EQ(ColorCycleSlot[14].FirstIndex, 32u);
  EXPECT_EQ(ColorCycleSlot[14].Count, 16u);
  EXPECT_EQ(ColorCycleSlot[14].Delay, 2u);
  EXPECT_EQ(ColorCycleSlot[14].Mode, 1u);
  EXPECT_EQ(ColorCycleSlot[15].FirstIndex, 48u);
  EXPECT_EQ(ColorCycleSlot[15].Mode, 1u);

  auto screen = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  AbilityBackdrop.mode = 1;
  DrawTechniquePicture(screen.get());
  auto at = [&](int32_t x, int32_t y) {
    return screen->pixels[static_cast<size_t>(y) * screen->pitch_pixels + x];
  };
  EXPECT_EQ(at(32 + 5, 16 + 5), 0);  // faded to black
  FadeAbilityBackdrop(128, 128, 128);
  DrawTechniquePicture(screen.get());
  // At factor 128 the faded palette is the picture's own: entry 1 red, entry 40 blue.
  const uint16_t red = 0xF800, blue = 0x001F;
  EXPECT_EQ(at(32 + 5, 16 + 5), red);
  EXPECT_EQ(at(32, 16), blue);  // the picture's (0, 0)
  EXPECT_EQ(at(31, 16), 0);      // left of the view
  EXPECT_EQ(at(32 + 575, 16 + 447), red);
  EXPECT_EQ(at(32 + 576, 16 + 447), 0);

  // Mode 2: the 256 x 192 part from (160, 128), opaque: index 0 covers what was there.
  for (uint16_t& p : screen->pixels) p = blue;
  AbilityBackdrop.mode = 2;
  DrawTechniquePicture(screen.get());
  EXPECT_EQ(at(32, 16), red);               // the picture's (160, 128)
  EXPECT_EQ(at(32 + 10, 16 + 2), 0);        // its (170, 130): index 0, drawn
  EXPECT_EQ(at(32 + 255, 16 + 191), red);
  EXPECT_EQ(at(32 + 256, 16 + 191), blue);  // past the part
  // Mode 3: the whole picture added with saturation onto the blue screen.
  for (uint16_t& p : screen->pixels) p = blue;
  AbilityBackdrop.mode = 3;
  DrawTechniquePicture(screen.get());
  // The screen's add keeps no lowest bit of a channel, and a channel that overflows saturates
  // and carries into the next one's lowest bit: red + blue is 0xF000 + 0x001E, blue + blue
  // saturates blue (0x1F) with the carry in green's bit 5.
  EXPECT_EQ(at(32 + 5, 16 + 5), 0xF01E);
  EXPECT_EQ(at(32, 16), 0x003F);
  EXPECT_EQ(at(31, 16), blue);
  FreeTechniquePicture();
  ResetColorCycles();
}

}  // namespace
