#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/game_state.h"
#include "engine/display.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_draw.h"
#include "engine/sprite_tables.h"
#include "monsters/technique_effects_status.h"
#include "platform/png_file.h"
#include "platform/video.h"
#include "tests/monsters/monster_fixture.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/msaf_writer.h"
#include "tools/lib/pac_writer.h"

namespace monster_testing {
namespace {



// The status cast of technique 41 with its animation: a 16 x 16 green block, hot spot at the
// middle of its bottom edge, held 20 ticks over the target member.
class MonsterTechFrameTest : public MonsterTest {
 protected:
  void SetUp() override {
    MonsterTest::SetUp();
    const std::vector<BmpRgb> palette = {{0, 0, 0}, {40, 220, 60}};
    const std::vector<uint8_t> block(16 * 16, 1);
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac",
                                       {{"spit.bmp", BuildBmp8(16, 16, block, palette), false}}));
    MsafFile f;
    f.pictures = {"spit.bmp"};
    f.patterns = {{MsafCell{0, 8, 16, 16, 16, 0, 0}}};
    f.animations = {{MsafShow(0, 20), MsafEnd()}};
    previous_state_ = SetGameState(kStateDungeon);
    SetPixelFormatFor(platform::PixelLayout::Rgb565);  // the pictures are converted as they load
    ASSERT_GT(LoadAnimeImage(BuildMsaf(f), "grpdata.pac", kMonsterTechAnimeSlot,
                             kEffectCellFirstForTest, 1),
              0);
  }
  void TearDown() override {
    SetGameState(previous_state_);
    MonsterTest::TearDown();
  }
  static constexpr int32_t kEffectCellFirstForTest = 3712;
  int32_t previous_state_ = 0;
};

// Member 1 stands at cell (36, 41) with the view at (30, 30): screen (6 x 16 + 32, 11 x 16 + 16)
// = (128, 192); the block covers x 120-135 and y 176-191.
TEST_F(MonsterTechFrameTest, TheStatusCastShowsItsAnimationOverTheTargetMidEffect) {
  MonsterTechData[1].targeting = 3;
  MonsterTechData[1].graphic = 1;
  MonsterTechCount = kMonsterTechCapacity;
  GiveType(0, 7, Record(1, 41));
  PlaceMember(0, 0, 44, 41);
  PlaceMember(1, 1, 36, 41);
  MapView.origin_x = MapView.origin_y = 30;
  const int32_t user = Put(0, 40, 41, 2);
  StartMonsterTech(user, 41);
  AddMonsterTechTarget(1);
  for (int32_t t = 0; t < 6; ++t) {
    UpdateMonsterTech();
    SPR_UpdateSpriteAnime();
  }
  ASSERT_EQ(MonsterTechEffect.phase, 2);  // still waiting for the animation
  const auto frame = DrawSpritesOnBlack();
  const auto at = [&](int x, int y) { return PixelAt(*frame, x, y); };
  const uint16_t green = MakeColour16(40, 220, 60);
  EXPECT_EQ(at(120, 176), green);
  EXPECT_EQ(at(135, 191), green);
  EXPECT_EQ(at(119, 184), 0);
  EXPECT_EQ(at(136, 184), 0);
  EXPECT_EQ(at(128, 175), 0);
  EXPECT_EQ(at(128, 192), 0);
  if (const char* png = std::getenv("VOSTRIM_MTECH_PNG"))
    platform::WritePng(png, platform::SurfaceToRgb(*frame));
  EXPECT_TRUE(testing_support::MatchesGolden(*frame, "monster_tech_status_cast"));
  // The animation ends: the result is drawn and the effect ends with sprite 227 gone.
  for (int32_t t = 0; t < 40 && MonsterTechEffect.phase != kMonsterTechEnded; ++t) {
    UpdateMonsterTech();
    SPR_UpdateSpriteAnime();
  }
  EXPECT_EQ(MonsterTechEffect.phase, kMonsterTechEnded);
  EXPECT_EQ(SprAnime[kMonsterTechSprite].Used, 0);
}

}  // namespace
}  // namespace monster_testing
