// The monster techniques drawn with lines and particles, run from one fixed fight: one monster
// user at cell (40, 41) facing right, the leader four cells to its right, a follower four cells
// to its left, the view at (30, 30), so the user stands at screen (192, 192).
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "combat/attack_action.h"
#include "combat/battle_numbers.h"
#include "combat/damage_popups.h"
#include "combat/hit_sequencer.h"
#include "core/game_state.h"
#include "core/random.h"
#include "core/settings.h"
#include "engine/display.h"
#include "engine/sound.h"
#include "engine/sound_front.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_phase.h"
#include "monsters/technique_effects_lines.h"
#include "monsters/technique_effects_status.h"
#include "party/conditions.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/png_file.h"
#include "platform/video.h"
#include "tests/monsters/monster_fixture.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/demo_battle_pictures.h"
#include "tools/lib/demo_monsters.h"
#include "tools/lib/msaf_writer.h"
#include "tools/lib/pac_writer.h"
#include "tools/lib/wav_writer.h"

namespace monster_testing {
namespace {

constexpr uint32_t kSeed = 4242;
constexpr int32_t kTickBound = 400;
constexpr int32_t kUserX = 40, kUserY = 41;

// An effect file of `animations` animations, each an 8 x 8 block shown for `ticks` ticks.
std::vector<uint8_t> EffectFile(int32_t animations, uint16_t ticks) {
  MsafFile f;
  f.pictures = {"spark.bmp"};
  f.patterns = {{MsafCell{0, 4, 4, 8, 8, 0, 0}}};
  for (int32_t k = 0; k < animations; ++k) f.animations.push_back({MsafShow(0, ticks), MsafEnd()});
  return BuildMsaf(f);
}

std::vector<PacMemberSource> EffectFiles() {
  const std::vector<BmpRgb> palette = {{0, 0, 0}, {250, 200, 80}};
  std::vector<PacMemberSource> members = {
      {"spark.bmp", BuildBmp8(8, 8, std::vector<uint8_t>(64, 1), palette), false},
      {"body.bmp", BuildBmp8(20, 40, std::vector<uint8_t>(800, 1), palette), false},
      {"tec06390.msa", EffectFile(4, 30), false},
      {"tec08190.MSA", EffectFile(2, 10), false},
      {"mag0010.MSA", EffectFile(7, 10), false},
  };
  for (const char* kind : {"brei", "bref", "breb"})
    for (int32_t facing = 0; facing < 8; ++facing)
      members.push_back(
          {std::string(kind) + std::to_string(facing) + ".msa", EffectFile(1, 40), false});
  return members;
}

class MonsterTechLinesTest : public MonsterTest {
 protected:
  void SetUp() override {
    MonsterTest::SetUp();
    previous_state_ = SetGameState(kStateDungeon);
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    ResetTechniqueState();
    ClearMonsterTechLines(-1);
    // The files the effects load themselves, and the loop sound of the bombs and orbs.
    const std::vector<PacMemberSource> members = EffectFiles();
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", members));
    const tools::WavShape shape{1, 8000, 16};
    const std::vector<uint8_t> wav = tools::BuildWav(shape, tools::MakeSilence(shape, 4000));
    std::filesystem::create_directories(data_ / "WAV");
    ASSERT_TRUE(platform::WriteFileAtomic(data_ / "WAV" / "108b.wav", wav.data(), wav.size()));
    platform::SetHeadlessAudioRate(8000);
    ResetSoundFrontEnd();
    GameSettings.MusicSwitch = 1;
    ASSERT_EQ(InitSound(nullptr), 1);
  }
  void TearDown() override {
    ShutdownSound();
    ResetSoundFrontEnd();
    // What a case that stops mid-effect leaves: the effect sprites, the technique's file, lines.
    DeleteEffectSprites(-1);
    SPR_FreeAnime(kMonsterTechAnimeSlot, 1);
    ClearMonsterTechEffect();
    ClearMonsterTechLines(-1);
    SetGameState(previous_state_);
    MonsterTest::TearDown();
  }
  int32_t SetUpFight(int32_t technique, int32_t facing = 6) {
    MonsterTechData[static_cast<size_t>(technique - kFirstTechAttack)].targeting = 3;
    MonsterRecordData record = Record(1, static_cast<int16_t>(technique));
    record.stats.str = 20;
    GiveType(0, 7, record);
    PlaceMember(0, 0, 44, 41);
    PlaceMember(1, 1, 36, 41);
    for (int32_t m : {0, 1}) PartyMember[static_cast<size_t>(m)].stats.hp = 999;
    for (int32_t m : {0, 1}) PartyMember[static_cast<size_t>(m)].stats.max_hp_base = 999;
    user_ = Put(0, kUserX, kUserY, facing);
    MapView.origin_x = MapView.origin_y = 30;
    GameSrand(kSeed);
    StartMonsterTech(user_, technique);
    AddMonsterTechTarget(0);
    return user_;
  }
  // One dungeon tick of the fight's updates.
  static void Tick() {
    UpdateMonsterTech();
    UpdateHitSequencer();
    UpdateDamagePopups();
    UpdateEffectKills();
    SPR_UpdateSpriteAnime();
  }
  // Ticks until the runner collects the technique; the ticks taken, and the most line records
  // and effect sprites seen at once.
  struct RunFigures {
    int32_t ticks = kTickBound + 1;
    int32_t most_lines = 0;
    int32_t most_sprites = 0;
    bool sprite_outside = false;
  };
  static RunFigures RunToEnd() {
    RunFigures r;
    r.ticks = RunTechniqueToEnd(kTickBound, [&r] {
      r.most_lines = std::max(r.most_lines, CountMonsterTechLines());
      r.most_sprites = std::max(r.most_sprites, LiveEffectSprites());
      r.sprite_outside = r.sprite_outside || SprAnime[kEffectSpriteFirst - 1].Used ||
                         SprAnime[kEffectSpriteFirst + kEffectSpriteCount].Used;
    });
    return r;
  }
  // Ticks until the beam's growing step has run its frame f.
  static void RunToBeamFrame(int32_t f) {
    for (int32_t t = 0; t < kTickBound; ++t) {
      Tick();
      if (MonsterTechEffect.phase == 3 && MonsterTechEffect.frame == f + 1) return;
    }
  }
  // The line records alone, drawn over a black picture.
  static std::unique_ptr<platform::Surface> OverlayOnBlack() {
    auto frame = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
    std::fill(frame->pixels.begin(), frame->pixels.end(), uint16_t{0});
    DrawMonsterTechOverlay(frame.get());
    return frame;
  }
  // An 8-bit grey in the 5-6-5 screen.
  static uint16_t Grey(int32_t v) {
    return static_cast<uint16_t>(((v >> 3) << 11) | ((v >> 2) << 5) | (v >> 3));
  }
  static bool Hurt(int32_t member) { return PartyMember[static_cast<size_t>(member)].stats.hp < 999; }
  int32_t user_ = -1;
  int32_t previous_state_ = 0;
};

// Which members each technique strikes from the fixed fight (the beams strike only through the
// attack action, which none of these runs): the breath reaches the leader 64 pixels ahead at
// its tenth frame, the orbs fly into the leader, the others strike every field member, and the
// streaks strike one member.
struct LineCase {
  int32_t technique;
  int32_t hurt;          // how many of the two members are hit
  bool leader_hit;       // when one is: the leader
  int32_t sprites;       // most effect sprites alive at once
  bool lines;            // draws line records
};
const LineCase kLineCases[] = {
    {54, 2, false, 128, false}, {64, 1, true, 1, false},  {65, 1, true, 1, false},
    {67, 1, true, 1, false},    {116, 1, true, 1, false}, {97, 0, false, 0, true},
    {98, 0, false, 0, true},    {99, 0, false, 0, true},  {100, 0, false, 0, true},
    {101, 0, false, 0, true},   {103, 0, false, 0, true}, {118, 0, false, 0, true},
    {113, 1, true, 3, false},   {114, 2, false, 0, true}, {115, 2, false, 32, false},
    {125, 2, false, 0, true},   {127, 1, false, 0, true},
};

TEST_F(MonsterTechLinesTest, EveryLineTechniqueEndsLandsItsHitsAndLeavesNothingBehind) {
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(c.technique);
    SetUpFight(c.technique);
    const RunFigures r = RunToEnd();
    EXPECT_LE(r.ticks, kTickBound);
    EXPECT_FALSE(r.sprite_outside);
    EXPECT_EQ(r.most_sprites, c.sprites);
    EXPECT_EQ(r.most_lines > 0, c.lines);
    EXPECT_LE(r.most_lines, kMonsterTechLineCount);
    EXPECT_EQ(IsMonsterTechRunning(), 0);
    EXPECT_EQ(LiveEffectSprites(), 0);
    EXPECT_EQ(CountMonsterTechLines(), 0);
    EXPECT_EQ(MonsterTechLine.any, 0u);
    EXPECT_EQ(IsSoundChannelBusy(15), 0);
    int32_t red = 0, green = 0, blue = 0;
    GetScreenTintPercent(&red, &green, &blue);
    EXPECT_EQ(red, 100);
    EXPECT_EQ(green, 100);
    EXPECT_EQ(blue, 100);
    EXPECT_EQ(Hurt(0) + Hurt(1), c.hurt);
    if (c.hurt == 1 && c.leader_hit) {
      EXPECT_TRUE(Hurt(0));
    }
    TearDown();
    SetUp();
  }
}

// The bombs' loop sound plays on channel 15 from the bombs' release until frame 30 of their
// fall; the orbs' from their flight until they burst.
TEST_F(MonsterTechLinesTest, TheLoopSoundHoldsChannelFifteenOnlyWhileTheBombsAndOrbsFly) {
  for (int32_t technique : {115, 113}) {
    SCOPED_TRACE(technique);
    SetUpFight(technique);
    bool busy_in_flight = false;
    for (int32_t t = 0; t < kTickBound && MonsterTechEffect.phase != kMonsterTechEnded; ++t) {
      Tick();
      if (MonsterTechEffect.phase == 3 && MonsterTechEffect.frame == 10)
        busy_in_flight = IsSoundChannelBusy(15) != 0;
    }
    EXPECT_TRUE(busy_in_flight);
    EXPECT_EQ(IsSoundChannelBusy(15), 0);
    TearDown();
    SetUp();
  }
}

// The widest beam: it grows 16 lines a frame up to 191, two records each, so it holds 382
// records from frame 12 of its growth; the fading takes 24 a frame and ends in the eighth.
TEST_F(MonsterTechLinesTest, TheWidestBeamReachesItsFullWidthAndFadesInEightFrames) {
  SetUpFight(118);
  std::vector<int32_t> growth, fading;
  for (int32_t t = 0; t < kTickBound && MonsterTechEffect.phase != kMonsterTechEnded; ++t) {
    const int32_t phase = MonsterTechEffect.pending ? MonsterTechEffect.pending_phase
                                                    : MonsterTechEffect.phase;
    Tick();
    if (phase == 3) growth.push_back(CountMonsterTechLines());
    if (phase == 4) fading.push_back(CountMonsterTechLines());
  }
  ASSERT_EQ(growth.size(), 26u);  // frames 0-25
  EXPECT_EQ(growth[0], 0);
  EXPECT_EQ(growth[1], 32);
  EXPECT_EQ(growth[11], 2 * 176);
  EXPECT_EQ(growth[12], 2 * 191);
  EXPECT_EQ(growth[25], 2 * 191);
  ASSERT_EQ(fading.size(), 8u);
  EXPECT_EQ(fading[0], 2 * 191);
  EXPECT_EQ(fading[1], 2 * 167);
  EXPECT_EQ(fading[7], 0);
}

// Technique 97 subtracts its colour and leaves the screen at full brightness; the others darken
// by 8 % a frame to 44 %.
TEST_F(MonsterTechLinesTest, TheSubtractingBeamKeepsTheScreenBright) {
  for (int32_t technique : {97, 99}) {
    SCOPED_TRACE(technique);
    SetUpFight(technique);
    int32_t darkest = 100;
    uint8_t mode = 255;
    for (int32_t t = 0; t < kTickBound && MonsterTechEffect.phase != kMonsterTechEnded; ++t) {
      Tick();
      int32_t red = 0, green = 0, blue = 0;
      GetScreenTintPercent(&red, &green, &blue);
      darkest = std::min(darkest, red);
      if (MonsterTechLine.lines[0].active) mode = MonsterTechLine.lines[0].mode;
    }
    EXPECT_EQ(darkest, technique == 97 ? 100 : 44);
    EXPECT_EQ(mode, technique == 97 ? kLineSubtract : kLineAdd);
    TearDown();
    SetUp();
  }
}

// With no member in their way the orbs fly on until the wall and burst there; with the wall
// gone, they burst at frame 80 of their flight at the latest, with no member hit.
TEST_F(MonsterTechLinesTest, OrbsBurstAtTheFirstWallOrAtFrameEightyAndStrikeNobody) {
  for (bool wall : {true, false}) {
    SCOPED_TRACE(wall);
    SetUpFight(113, 2);  // facing left: the follower stands there, moved out of the way
    PlaceMember(1, 1, 36, 60);
    PartyMember[1].stats.hp = PartyMember[1].stats.max_hp_base = 999;
    // From frame 32 the centre moves 16 pixels (one cell) a frame: cell 40 - (f - 32).
    if (wall) Wall(30, 41);
    int32_t flight_frames = 0;
    for (int32_t t = 0; t < kTickBound && MonsterTechEffect.phase != kMonsterTechEnded; ++t) {
      const bool flying = MonsterTechEffect.phase == 3;
      Tick();
      if (flying) ++flight_frames;
    }
    EXPECT_EQ(MonsterTechEffect.phase, kMonsterTechEnded);
    // The wall at cell 30 is met at frame 42; else the flight ends at frame 80.
    EXPECT_EQ(flight_frames, wall ? 43 : 81);
    EXPECT_FALSE(Hurt(0));
    EXPECT_FALSE(Hurt(1));
    EXPECT_EQ(MonsterTechEffect.target_count, 1);  // only the runner's target
    TearDown();
    SetUp();
  }
}

// The demo hydra's sleep ray as the monster runner starts a line technique: the ranged attack
// action plays the hydra's action animation (6 ticks, then the hit frame), and the beam is let go
// at the first frame after the darkening, 8, by which that frame has been shown; the attack
// action strikes the leader four cells ahead.
TEST_F(MonsterTechLinesTest, TheDemoHydrasSleepRayIsLetGoByItsActionsHitFrame) {
  ASSERT_TRUE(WriteMonsterFiles(tools::DemoMonsterFiles(), data_ / "DAT"));
  std::vector<PacMemberSource> members = EffectFiles();
  for (PacMemberSource& m : tools::DemoMonsterSprites()) members.push_back(std::move(m));
  for (PacMemberSource& m : tools::DemoBattlePictures()) members.push_back(std::move(m));
  ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", members));
  LoadHitAnimations();  // the sparks of the attack action's hits, which it waits for
  InitMonsters();
  LoadFloorMonsters(0, 3);
  ASSERT_EQ(GetMonsterTypeId(0), 5);
  ASSERT_EQ(MonsterRecord[0].attack_no[2], 98);
  PlaceMember(0, 0, 44, 41);
  PlaceMember(1, 1, 36, 41);
  for (int32_t m : {0, 1}) PartyMember[static_cast<size_t>(m)].stats.hp = 999;
  MapView.origin_x = MapView.origin_y = 30;
  const int32_t hydra = RegisterEventMonster(0, 3, kUserX, kUserY, 6);
  ASSERT_GE(hydra, 0);
  // The runner's taking up of the order: the attack state, the slot of the technique.
  Unit(hydra).state = 8;
  Unit(hydra).attack_slot = 2;
  LoadMonsterActionGraphics(hydra);
  GameSrand(kSeed);
  StartMonsterTech(hydra, 98);
  AddMonsterTechTarget(0);
  const MonsterTechRow* row = GetMonsterTechRow(98);
  ASSERT_NE(row, nullptr);
  BeginAttackAction(kAttackSideMonster, hydra, row->projectile * 4 + 3, row->reach, 0);
  int32_t release_frame = -1, ticks = 0;
  bool lines_seen = false;
  for (; ticks < kTickBound; ++ticks) {
    const int32_t phase = MonsterTechEffect.phase, frame = MonsterTechEffect.frame;
    UpdateMonsters();  // the dungeon tick animates the monsters first
    Tick();
    if (phase == 2 && MonsterTechEffect.pending && MonsterTechEffect.pending_phase == 3)
      release_frame = frame;
    lines_seen = lines_seen || CountMonsterTechLines() > 0;
    if (MonsterTechEffect.phase == kMonsterTechEnded && FinishMonsterTech()) break;
  }
  EXPECT_LT(ticks, kTickBound);
  EXPECT_EQ(release_frame, 8);
  EXPECT_TRUE(lines_seen);
  EXPECT_TRUE(Hurt(0));
  EXPECT_FALSE(Hurt(1));
  EXPECT_EQ(CountMonsterTechLines(), 0);
}

// The beam leaves from the middle of the first picture of the user's effect animation (its
// facing plus its hit animation): a 20 x 40 picture with its hot spot at (4, 30) puts it at
// (192 - 4 + 10, 192 - 30 + 20).
TEST_F(MonsterTechLinesTest, TheEffectOriginIsTheMiddleOfTheEffectAnimationsFirstPicture) {
  SetUpFight(97);
  MonsterRecord[0].hit_anime.fill(2);  // facing 6 + 2: animation 8
  MsafFile f;
  f.pictures = {"body.bmp"};
  f.patterns = {{MsafCell{0, 4, 30, 20, 40, 0, 0}}};
  for (int32_t k = 0; k < 9; ++k) f.animations.push_back({MsafShow(0, 10), MsafEnd()});
  const int32_t slot = static_cast<int32_t>(Unit(user_).bank) + 7;
  ASSERT_GT(LoadAnimeImage(BuildMsaf(f), "grpdata.pac", slot, 1000, 1), 0);
  int32_t x = -1, y = -1;
  GetMonsterEffectOrigin(user_, &x, &y);
  EXPECT_EQ(x, 198);
  EXPECT_EQ(y, 182);
  SPR_FreeAnime(slot, 1);
}

// A hit animation number far outside the user's data gives the plain screen position.
TEST_F(MonsterTechLinesTest, AnEffectOriginWithoutItsAnimationIsTheScreenPosition) {
  SetUpFight(97);
  MonsterRecord[0].hit_anime.fill(250);
  int32_t x = -1, y = -1;
  GetMonsterEffectOrigin(user_, &x, &y);
  EXPECT_EQ(x, (kUserX - 30) * 16 + 32);
  EXPECT_EQ(y, (kUserY - 30) * 16 + 16);
}

TEST_F(MonsterTechLinesTest, AFullTableDrawsEveryRecordAndTakesNoMore) {
  for (int32_t i = 0; i < kMonsterTechLineCount; ++i)
    AddMonsterTechLine(i, 0, i % 480, 639, i % 480, 0x0821, kLineAdd);
  AddMonsterTechLine(kMonsterTechLineCount, 0, 0, 10, 10, 0xFFFF, kLinePlain);
  EXPECT_EQ(CountMonsterTechLines(), kMonsterTechLineCount);
  auto frame = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  std::fill(frame->pixels.begin(), frame->pixels.end(), uint16_t{0});
  DrawMonsterTechOverlay(frame.get());
  // Rows 0-31 carry two records (i and i + 480), the others one.
  EXPECT_EQ(frame->pixels[static_cast<size_t>(10) * frame->pitch_pixels + 320], 0x1042);
  EXPECT_EQ(frame->pixels[static_cast<size_t>(100) * frame->pitch_pixels + 320], 0x0821);
  ClearMonsterTechLines(5);
  EXPECT_EQ(CountMonsterTechLines(), kMonsterTechLineCount - 1);
  ClearMonsterTechLines(kMonsterTechLineCount);
  EXPECT_EQ(CountMonsterTechLines(), kMonsterTechLineCount - 1);
  ClearMonsterTechLines(-1);
  EXPECT_EQ(CountMonsterTechLines(), 0);
}

// Technique 101 (all three colours rising and falling over the width) facing right, on the call
// of frame 3 of its growth: n = 18 lines, tip = O + 3 x 128 = (576, 192), near = (256, 192).
// Line 18 + i runs from (256, 183 + i) to (576, 183 + i) in intensity (i + 1) x 240 / 9 up to
// the middle (clamped to 240) and (18 - i) x 240 / 9 after it.
TEST_F(MonsterTechLinesTest, GoldenFrameOfABeamMidGrowth) {
  SetUpFight(101);
  RunToBeamFrame(3);
  ASSERT_EQ(MonsterTechEffect.phase, 3);
  ASSERT_EQ(CountMonsterTechLines(), 36);
  const auto frame = OverlayOnBlack();
  const auto at = [&](int x, int y) {
    return frame->pixels[static_cast<size_t>(y) * frame->pitch_pixels + x];
  };
  EXPECT_EQ(at(400, 183), Grey(26));   // i = 0
  EXPECT_EQ(at(400, 190), Grey(213));  // i = 7: 8 x 240 / 9
  EXPECT_EQ(at(400, 192), Grey(240));  // i = 9, clamped
  EXPECT_EQ(at(400, 200), Grey(26));   // i = 17
  EXPECT_EQ(at(400, 182), 0);
  EXPECT_EQ(at(400, 201), 0);
  EXPECT_EQ(at(576, 192), Grey(240));  // the tip
  EXPECT_EQ(at(577, 192), 0);
  if (const char* png = std::getenv("VOSTRIM_MLINES_PNG"))
    platform::WritePng(png, platform::SurfaceToRgb(*frame));
  EXPECT_TRUE(testing_support::MatchesGolden(*frame, "monster_tech_beam_growth"));
}

// The same beam facing down-right (D = (1, 1), P = (1, -1)): near = O + (64, 64), the joint
// M = O + (42, 42), and a = ((19 / 4 - (i + 2) / 2), -(19 / 4 - (i + 1) / 2)) puts line 18 + i on
// the diagonal x - y = 7 - i from M + a to the tip + a.
TEST_F(MonsterTechLinesTest, ADiagonalBeamLaysItsLinesSideBySideAlongTheDiagonal) {
  SetUpFight(101, 7);
  RunToBeamFrame(3);
  ASSERT_EQ(CountMonsterTechLines(), 36);
  const auto frame = OverlayOnBlack();
  const auto at = [&](int x, int y) {
    return frame->pixels[static_cast<size_t>(y) * frame->pitch_pixels + x];
  };
  // 200 pixels along from the joint: line 0 starts at O + (42 + 3, 42 - 4), line 9 at
  // O + (42 - 1, 42 + 1).
  EXPECT_EQ(at(192 + 45 + 200, 192 + 38 + 200), Grey(26));
  EXPECT_EQ(at(192 + 41 + 200, 192 + 43 + 200), Grey(240));
  EXPECT_EQ(at(192 + 46 + 200, 192 + 38 + 200), 0);  // x - y = 8: no line
  const MonsterTechLineRecord& last = MonsterTechLine.lines[18 + 17];
  // Line 17: a = (4 - 9, -(4 - 9)) = (-5, 5); the tip is O + 3 x 128 x (1, 1).
  EXPECT_EQ(last.x1, 192 + 42 - 5);
  EXPECT_EQ(last.y1, 192 + 42 + 5);
  EXPECT_EQ(last.x2, 192 + 384 - 5);
  EXPECT_EQ(last.y2, 192 + 384 + 5);
}

// The records the sweeping ray, the spiral and the rainbow beam write. The sweeping ray's origin
// is (192, 160), 32 above the user; at frame 8 of the sweep its head points at angle 64 (right,
// 640 pixels out) and the trail entry 8 behind it still holds frame 0's point straight above.
// The spiral's first ring starts 256 pixels below its origin, the user's position moved by
// (32, -280).
TEST_F(MonsterTechLinesTest, TheCircleBeamSpiralAndRainbowBeamWriteTheirRecordsFromTheirOrigin) {
  struct RecordCase {
    int32_t technique, phase, frame;  // the state after the call of that frame
    int32_t line;
    MonsterTechLineRecord expected;
  };
  const uint16_t head = static_cast<uint16_t>((10 << 11) | ((80 >> 2) << 5) | 30);
  const RecordCase cases[] = {
      {114, 3, 2, 1, {1, 191, 160, 191, 160 - 256, kLineAdd, head}},
      {114, 4, 8, 0, {1, 190, 160, 830, 160, kLineAdd, head}},
      {114, 4, 8, 35, {1, 193, 160, 193, 160 - 640, kLineAdd, 15}},
      {125, 3, 2, 3, {1, 225, -88, 225, -88 + 128, kLineAdd, head}},
      {125, 4, 0, 2, {1, 224, -88, 224, -88 + 256, kLineAdd, head}},
      // The widest beam changes its colours each frame: at frame 1 (16 lines, red and green
      // rising over the width, h = 8) its edge line 0 is (30, 30, 0); at frame 2 (32 lines,
      // green alone, h = 16) it is (0, 15, 0). a = (n / 2) x (0, -1).
      {118, 3, 1, 0, {1, 192, 191, 256, 184, kLineAdd, (3 << 11) | (7 << 5)}},
      {118, 3, 2, 0, {1, 192, 190, 256, 176, kLineAdd, 3 << 5}},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.technique * 100 + c.line);
    SetUpFight(c.technique);
    for (int32_t t = 0; t < kTickBound; ++t) {
      Tick();
      if (MonsterTechEffect.phase == c.phase && MonsterTechEffect.frame == c.frame + 1) break;
    }
    ASSERT_EQ(MonsterTechEffect.phase, c.phase);
    const MonsterTechLineRecord& r = MonsterTechLine.lines[static_cast<size_t>(c.line)];
    EXPECT_EQ(r.active, c.expected.active);
    EXPECT_EQ(r.x1, c.expected.x1);
    EXPECT_EQ(r.y1, c.expected.y1);
    EXPECT_EQ(r.x2, c.expected.x2);
    EXPECT_EQ(r.y2, c.expected.y2);
    EXPECT_EQ(r.mode, c.expected.mode);
    EXPECT_EQ(r.colour, c.expected.colour);
    TearDown();
    SetUp();
  }
}

// The breath's picture stands 25 pixels ahead of the user at y - 16; a monster of type 128-130
// shows it 50 ahead and 70 lower at height 70, then, while it breathes, 10 above y - 16,
// swaying across the facing: 15 pixels from frame 5, 30 from frame 15.
TEST_F(MonsterTechLinesTest, ABigMonstersBreathStandsFartherOutAndSways) {
  struct BreathCase {
    int32_t type_id, phase, frame;
    int32_t x, y, z;
  };
  const BreathCase cases[] = {
      {7, 3, 0, 192 + 25, 176, 0},
      {128, 2, 17, 192 + 50, 176 + 70, 70},
      {130, 3, 3, 192 + 50, 176 - 10, 70},
      {129, 3, 10, 192 + 50, 176 - 10 + 15, 70},
      {128, 3, 20, 192 + 50, 176 - 10 + 30, 70},
  };
  for (const BreathCase& c : cases) {
    SCOPED_TRACE(c.type_id * 100 + c.frame);
    SetUpFight(65);
    MonsterTypeSlot[0].type_id = c.type_id;
    for (int32_t t = 0; t < kTickBound; ++t) {
      Tick();
      if (MonsterTechEffect.phase == c.phase && MonsterTechEffect.frame == c.frame + 1) break;
    }
    const SprAnimeRecord& a = SprAnime[kMonsterTechSprite];
    ASSERT_EQ(a.Used, 1);
    EXPECT_EQ(a.X, c.x);
    EXPECT_EQ(a.Y, c.y);
    EXPECT_EQ(a.Z, c.z);
    TearDown();
    SetUp();
  }
}

// The meteors are laid out from the generator as the fight seeded it: for each, a size from
// three draws, then its height, x and y; it shows animation size / 10 + 1 of the shower's file.
TEST_F(MonsterTechLinesTest, TheMeteorsAreLaidOutFromTheirDraws) {
  SetUpFight(54);
  for (int32_t t = 0; t < kTickBound; ++t) {
    Tick();
    if (MonsterTechEffect.pending && MonsterTechEffect.pending_phase == 3) break;  // placed
  }
  Lcg lcg{kSeed};
  for (int32_t k = 0; k < 128; ++k) {
    SCOPED_TRACE(k);
    const int32_t a = lcg.Next() % 20, b = lcg.Next() % 20, c = lcg.Next() % 20;
    const int32_t size = std::clamp(std::abs(a + b + c - 29), 0, 29);
    const int32_t z = lcg.Next() % 480 + 480;
    const int32_t x = z + lcg.Next() % 640 - 10 * (size - 15);
    const int32_t y = lcg.Next() % 480;
    const SprAnimeRecord& m = SprAnime[static_cast<size_t>(kMonsterTechSprite + k)];
    ASSERT_EQ(m.Used, 1);
    EXPECT_EQ(m.X, x);
    EXPECT_EQ(m.Y, y);
    EXPECT_EQ(m.Z, z);
    EXPECT_EQ(m.AnimeNo, size / 10 + 1);
    EXPECT_EQ(m.Layer, 255);
  }
}

}  // namespace
}  // namespace monster_testing
