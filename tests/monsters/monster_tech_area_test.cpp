// The monster techniques that move their user or strike the cells around it, run tick by tick
// from one set-up: who each one strikes, where the user goes and that it comes back.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "combat/damage_popups.h"
#include "combat/hit_sequencer.h"
#include "core/game_state.h"
#include "core/random.h"
#include "engine/display.h"
#include "engine/sound_front.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_draw.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/technique_effects_area.h"
#include "monsters/technique_effects_lines.h"
#include "monsters/technique_effects_status.h"
#include "platform/png_file.h"
#include "platform/video.h"
#include "tests/monsters/monster_fixture.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/msaf_writer.h"
#include "tools/lib/pac_writer.h"

namespace monster_testing {
namespace {

constexpr int32_t kTickBound = 400;
constexpr int32_t kBodySlot = kMonsterBankFirst;      // the user's own animations (bank 0)
constexpr int32_t kEffectSlot = kMonsterBankFirst + 1;  // its effect animations
constexpr int32_t kCellFirst = 3712;

// The set-up, with the view at (30, 30) so a cell (x, y) is on the screen at
// ((x - 30) x 16 + 32, (y - 30) x 16 + 16): the user at (40, 41) facing right, screen
// (192, 192); member 0 one grid step (four cells, 64 pixels) to its right at (44, 41), member
// 1 one step to its left at (36, 41); monster B one step below it at (40, 45), monster C two
// steps below at (40, 49).
class MonsterTechAreaTest : public MonsterTest {
 protected:
  void SetUp() override {
    MonsterTest::SetUp();
    previous_state_ = SetGameState(kStateDungeon);
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    ResetTechniqueState();
    // A 16 x 16 white block, its hot spot the middle of its bottom edge.
    const std::vector<BmpRgb> palette = {{0, 0, 0}, {255, 255, 255}};
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac",
                                {{"block.bmp", BuildBmp8(16, 16, std::vector<uint8_t>(256, 1), palette),
                                  false}}));
  }
  void TearDown() override {
    SetGameState(previous_state_);
    MonsterTest::TearDown();
  }
  // The user's own animations 0-23 (standing, walking, hurt) show the block for `body_ticks`
  // and end on a two-tick End (so the end is reported); its effect slot holds 17 animations of
  // `effect_ticks`.
  void LoadAnimations(uint16_t body_ticks, uint16_t effect_ticks) {
    MsafFile f;
    f.pictures = {"block.bmp"};
    f.patterns = {{MsafCell{0, 8, 16, 16, 16, 0, 0}}};
    f.animations.assign(24, {MsafShow(0, body_ticks), MsafEnd(2)});
    ASSERT_GT(LoadAnimeImage(BuildMsaf(f), "grpdata.pac", kBodySlot, kCellFirst, 1), 0);
    f.animations.assign(17, {MsafShow(0, effect_ticks), MsafEnd(2)});
    ASSERT_GT(LoadAnimeImage(BuildMsaf(f), "grpdata.pac", kEffectSlot, kCellFirst + 8, 1), 0);
  }
  int32_t SetUpFight(int32_t technique, int32_t type_id = 7) {
    GiveType(0, type_id, Record(1, static_cast<int16_t>(technique)));
    PlaceMember(0, 0, 44, 41);
    PlaceMember(1, 1, 36, 41);
    MapView.origin_x = MapView.origin_y = 30;
    user_ = Put(0, 40, 41, 6);
    b_ = Put(0, 40, 45, 0);
    c_ = Put(0, 40, 49, 0);
    GameSrand(4242);
    return user_;
  }
  template <typename Watch>
  static int32_t RunToEnd(Watch watch) {
    return RunTechniqueToEnd(kTickBound, watch);
  }
  static int32_t RunToEnd() {
    return RunTechniqueToEnd(kTickBound, [] {});
  }
  int32_t user_ = -1, b_ = -1, c_ = -1;
  int32_t previous_state_ = 0;
};

// Who is struck, worked from each course over the set-up: the spin probes the eight points one
// step around the user; the reach and the dash run right into member 0; the loop leap and the
// blast of 105 strike the 5 x 5 grid (two steps), the blast of 104 the eight neighbours; the
// leap falls on the first member within three steps along its facing; the swallow takes the
// member of the target entry; the impact leaves the blows to the attack action (none here).
struct StrikeCase {
  int32_t technique;
  bool member0, member1, monster_b, monster_c;
  bool user_removed;
};
constexpr StrikeCase kStrikeCases[] = {
    {59, true, true, true, false, false},    {63, true, true, true, false, false},
    {11, true, false, false, false, false},  {102, true, false, false, false, false},
    {106, false, false, false, false, false}, {107, true, false, false, false, false},
    {44, true, false, false, false, false},  {57, true, false, false, false, false},
    {58, true, true, true, true, false},     {121, true, false, false, false, false},
    {104, true, true, true, false, true},    {105, true, true, true, true, true},
};

TEST_F(MonsterTechAreaTest, EachEffectStrikesWhatItsCourseReachesAndHandsTheCellBack) {
  for (const StrikeCase& c : kStrikeCases) {
    SCOPED_TRACE(c.technique);
    // The user's own animation lasts 30 ticks: the spin's eight probes all run before it ends.
    LoadAnimations(30, 4);
    SetUpFight(c.technique);
    StartMonsterTech(user_, c.technique);
    AddMonsterTechTarget(0);
    EXPECT_LE(RunToEnd(), kTickBound);
    EXPECT_EQ(PartyMember[0].stats.hp < 50, c.member0);
    EXPECT_EQ(PartyMember[1].stats.hp < 50, c.member1);
    EXPECT_EQ(Unit(b_).stats.hp < 100, c.monster_b);
    EXPECT_EQ(Unit(c_).stats.hp < 100, c.monster_c);
    EXPECT_EQ(Unit(user_).active == 0, c.user_removed);
    if (!c.user_removed) {
      EXPECT_EQ(Unit(user_).x, 40);
      EXPECT_EQ(Unit(user_).y, 41);
      EXPECT_EQ(Unit(user_).facing, 6u);
    }
    EXPECT_EQ(IsMonsterTechRunning(), 0);
    EXPECT_EQ(LiveEffectSprites(), 0);
    EXPECT_EQ(IsSoundChannelBusy(kMonsterTechLoopChannel), 0);
    EXPECT_EQ(PartyMember[0].fine_x, 0);
    EXPECT_EQ(PartyMember[0].fine_y, 0);
    int32_t r = 0, g = 0, b = 0;
    GetScreenTintPercent(&r, &g, &b);
    EXPECT_EQ(r + g + b, 300);
    TearDown();
    SetUp();
  }
}

// The dash right from (40, 41) moves a cell a tick; with a wall at (50, 41) it stops on (49, 41)
// and strikes member 0 once, though the member is near the user for four ticks (x 42-45).
TEST_F(MonsterTechAreaTest, TheDashStopsBeforeTheWallAndStrikesAMemberItPassesOnce) {
  LoadAnimations(30, 4);
  SetUpFight(57);
  Wall(50, 41);
  StartMonsterTech(user_, 57);
  AddMonsterTechTarget(0);
  int32_t furthest = 0, bursts = 0;
  EXPECT_LE(RunToEnd([&] {
              furthest = std::max(furthest, Unit(user_).x);
              bursts = std::max(bursts, UnitHitList[0].count);
            }),
            kTickBound);
  EXPECT_EQ(furthest, 49);
  EXPECT_EQ(bursts, 1);
  EXPECT_LT(PartyMember[0].stats.hp, 50);
  EXPECT_EQ(PartyMember[1].stats.hp, 50);
  EXPECT_EQ(Unit(user_).x, 40);
}

// The leap on member 0 at (44, 41), facing right: placed ten cells back and 36 up, (34, 5), it
// falls nine ticks by (1, 4) and ends its fall on (43, 41), one cell before the member.
TEST_F(MonsterTechAreaTest, TheLeapEndsItsFallOneCellBeforeItsTarget) {
  LoadAnimations(30, 4);
  SetUpFight(121);
  StartMonsterTech(user_, 121);
  AddMonsterTechTarget(0);
  int32_t fell_x = -1, fell_y = -1;
  EXPECT_LE(RunToEnd([&] {
              if (MonsterTechEffect.phase == 5 && fell_x < 0) {
                fell_x = Unit(user_).x;
                fell_y = Unit(user_).y;
              }
            }),
            kTickBound);
  EXPECT_EQ(fell_x, 43);
  EXPECT_EQ(fell_y, 41);
  EXPECT_EQ(MonsterTechEffect.target_count, 0);  // collected: the record is idle again
  EXPECT_LT(PartyMember[0].stats.hp, 50);
  EXPECT_EQ(Unit(user_).x, 40);
  EXPECT_EQ(Unit(user_).facing, 6u);
}

TEST_F(MonsterTechAreaTest, ALeapWithNoMemberAheadHitsNobody) {
  SetUpFight(121);
  PlaceMember(0, 0, 44, 61);  // far below the leap's line
  StartMonsterTech(user_, 121);
  AddMonsterTechTarget(1);
  EXPECT_LE(RunToEnd(), kTickBound);
  EXPECT_EQ(PartyMember[0].stats.hp, 50);
  EXPECT_EQ(PartyMember[1].stats.hp, 50);
  EXPECT_EQ(Unit(user_).x, 40);
  EXPECT_EQ(Unit(user_).y, 41);
}

// The loop leap's path: 9 moves up, 9 down-right, 18 left, 9 down-right, 9 up, 54 in all, and
// it ends where it began.
TEST_F(MonsterTechAreaTest, TheLoopLeapRunsItsClosedPathOfFiftyFourCells) {
  SetUpFight(58);
  StartMonsterTech(user_, 58);
  AddMonsterTechTarget(0);
  int32_t moves = 0, lx = 40, ly = 41, min_x = 40, max_x = 40, min_y = 41, max_y = 41;
  EXPECT_LE(RunToEnd([&] {
              const MonsterUnitRecord& u = Unit(user_);
              if (u.x != lx || u.y != ly) ++moves;
              lx = u.x;
              ly = u.y;
              min_x = std::min(min_x, u.x);
              max_x = std::max(max_x, u.x);
              min_y = std::min(min_y, u.y);
              max_y = std::max(max_y, u.y);
            }),
            kTickBound);
  // The last "move" counted is the hand-back at the end, onto the cell it already stands on.
  EXPECT_EQ(moves, 54);
  EXPECT_EQ(min_x, 40 - 9);
  EXPECT_EQ(max_x, 40 + 9);
  EXPECT_EQ(min_y, 41 - 9);
  EXPECT_EQ(max_y, 41 + 9);
}

// The giant's strike falls on the member of a used field entry drawn by rand() % 2.
TEST_F(MonsterTechAreaTest, TheGiantsStrikeFallsOnOneDrawnMember) {
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    LoadAnimations(30, 4);
    SetUpFight(1, kGiantMonsterType);
    GameSrand(seed);
    Lcg lcg{seed};
    const int32_t victim = lcg.Next() % 2;
    StartMonsterTech(user_, 1);
    AddMonsterTechTarget(0);
    int32_t darkest = 100;
    EXPECT_LE(RunToEnd([&] {
                int32_t r = 0, g = 0, b = 0;
                GetScreenTintPercent(&r, &g, &b);
                darkest = std::min(darkest, r);
              }),
              kTickBound);
    EXPECT_LT(PartyMember[static_cast<size_t>(victim)].stats.hp, 50);
    EXPECT_EQ(PartyMember[static_cast<size_t>(1 - victim)].stats.hp, 50);
    EXPECT_EQ(darkest, 100 - 8 * 7);  // the darkening's last frame
    TearDown();
    SetUp();
  }
}

// Mid-dash, after the tick of the second step's frame 4: the trail took the user's cell on
// frames 0, 2 and 4, when it stood on (40, 41), (42, 41) and (44, 41), so images 0-2 show at
// screen x 256, 224 and 192 (y 192), each a 16 x 16 block above its hot spot, the nearest the
// brightest; images 3-7 are hidden. The user's own sprite shows nothing (its set is empty).
TEST_F(MonsterTechAreaTest, TheDashDrawsItsAfterImagesAlongItsTrail) {
  MsafFile f;
  f.pictures = {"block.bmp"};
  f.patterns = {{MsafCell{0, 8, 16, 16, 16, 0, 0}}};
  f.animations = {{MsafShow(0, 200), MsafEnd(2)}};
  ASSERT_GT(LoadAnimeImage(BuildMsaf(f), "grpdata.pac", kEffectSlot, kCellFirst, 1), 0);
  SetUpFight(57);
  StartMonsterTech(user_, 57);
  AddMonsterTechTarget(0);
  for (int32_t t = 0; t < 100; ++t) {
    UpdateMonsterTech();
    SPR_UpdateSpriteAnime();
    if (MonsterTechEffect.phase == 2 && MonsterTechEffect.frame == 5) break;
  }
  ASSERT_EQ(MonsterTechEffect.phase, 2);
  const MonsterTechCell* trail = MonsterTechTrail();
  EXPECT_EQ(trail[0].x, 44);
  EXPECT_EQ(trail[1].x, 42);
  EXPECT_EQ(trail[2].x, 40);
  EXPECT_EQ(trail[3].x, -1);
  const auto frame = DrawSpritesOnBlack();
  const auto at = [&](int x, int y) { return PixelAt(*frame, x, y); };
  const auto blue = [&](int x, int y) { return at(x, y) & 0x1F; };
  const auto red = [&](int x, int y) { return at(x, y) >> 11; };
  for (int32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const int32_t x = 256 - 32 * k;
    EXPECT_NE(at(x - 8, 176), 0);   // the block's corners
    EXPECT_NE(at(x + 7, 191), 0);
    EXPECT_EQ(at(x - 9, 184), 0);   // and just outside them
    EXPECT_EQ(at(x + 8, 184), 0);
    EXPECT_EQ(at(x, 175), 0);
    EXPECT_EQ(at(x, 192), 0);
    EXPECT_GT(blue(x, 184), red(x, 184));  // tinted blue
  }
  EXPECT_GT(red(256, 184), red(192, 184));  // the newest image is the brightest
  EXPECT_EQ(at(160, 184), 0);                // image 3 has no cell yet
  if (const char* png = std::getenv("VOSTRIM_MTECH_PNG"))
    platform::WritePng(png, platform::SurfaceToRgb(*frame));
  EXPECT_TRUE(testing_support::MatchesGolden(*frame, "monster_tech_dash_trail"));
}

}  // namespace
}  // namespace monster_testing
