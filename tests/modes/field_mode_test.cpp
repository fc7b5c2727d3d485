// Field mode through the real frame loop on the headless backend: a small field map and map
// scripts built at test time, the pacing and frame skip, the transfer hand-over, the function
// keys, the border clears and the field background in its three modes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/settings.h"
#include "engine/bmp_picture.h"
#include "engine/display.h"
#include "engine/image_buf.h"
#include "engine/input.h"
#include "engine/raster_rects.h"
#include "engine/sprite_tables.h"
#include "frontend/frontend_stage.h"
#include "menus/menu_windows.h"
#include "modes/field_mode.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/headless.h"
#include "platform/png_file.h"
#include "platform/video.h"
#include "shell/frame_state.h"
#include "shell/program.h"
#include "tests/support/call_recorder.h"
#include "tests/support/harness.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/map_writer.h"
#include "tools/lib/menu_pictures.h"
#include "tools/lib/msaf_writer.h"
#include "tools/lib/pac_writer.h"
#include "tools/lib/script_asm.h"
#include "world/choice_list.h"
#include "world/event_host.h"
#include "world/event_pictures.h"
#include "world/field_map_loader.h"
#include "world/field_objects.h"
#include "world/field_render.h"
#include "world/field_state.h"
#include "world/script_vm.h"
#include "world/transfers.h"

namespace {

constexpr int32_t kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E;
constexpr int32_t kIdleMap = 1, kBusyMap = 2, kPartyMap = 3, kLoopMap = 4;

std::vector<uint8_t> Assemble(const std::string& source) {
  std::vector<uint8_t> file;
  std::string error;
  EXPECT_TRUE(AssembleScript(source, &file, &error)) << error;
  return file;
}

// A tileset of four 16x16 tiles: tile t is a two-colour checker of indices 4t + 1 and 4t + 2.
std::vector<uint8_t> Tileset() {
  constexpr int32_t w = 64;
  std::vector<uint8_t> px(static_cast<size_t>(w) * 16);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < w; ++x)
      px[static_cast<size_t>(y * w + x)] =
          static_cast<uint8_t>(4 * (x / 16) + 1 + (((x / 4) + (y / 4)) & 1));
  std::vector<BmpRgb> pal(256);
  const BmpRgb base[4] = {{40, 160, 60}, {200, 180, 90}, {60, 90, 210}, {150, 60, 40}};
  for (int t = 0; t < 4; ++t) {
    pal[static_cast<size_t>(4 * t + 1)] = base[t];
    pal[static_cast<size_t>(4 * t + 2)] =
        BmpRgb{static_cast<uint8_t>(base[t].r / 2), static_cast<uint8_t>(base[t].g / 2),
               static_cast<uint8_t>(base[t].b / 2)};
  }
  return BuildBmp8(w, 16, px, pal);
}

// 48 x 40 cells (or wider): diagonal bands of the four tiles and a block of tile 3 near the
// start point.
MapFileLayers FieldMapSource(uint32_t width = 48) {
  MapFileLayers m;
  m.width = width;
  m.height = 40;
  m.tiles.resize(width * 40);
  for (uint32_t y = 0; y < 40; ++y)
    for (uint32_t x = 0; x < width; ++x)
      m.tiles[y * width + x] = static_cast<uint16_t>(((x + y) / 3) % 3);
  for (uint32_t y = 18; y < 22; ++y)
    for (uint32_t x = 20; x < 26; ++x) m.tiles[y * width + x] = 3;
  return m;
}

// Palette words that pass the palette level and colour balance unchanged: 5 bits of blue and
// an even 6-bit green (the palette arithmetic works at 5 bits a channel).
uint16_t Pal(int32_t i) { return static_cast<uint16_t>((i & 31) | ((i >> 5) << 6)); }

uint16_t PixelAt(Surface* surface, int32_t x, int32_t y) {
  SurfaceDesc d;
  if (LockSurface(surface, &d) != 0) return 0xDEAD;
  const uint16_t v = d.pixels[static_cast<ptrdiff_t>(y) * (d.pitch / 2) + x];
  UnlockSurface(surface);
  return v;
}

// The party's figures: member m is a 10x20 block of colour index m + 1 with a two-pixel dark
// band along its top edge; walking, it alternates with the same block raised by two pixels. The
// hot spot is the middle of the bottom edge, where the figure's feet stand.
constexpr int32_t kFigureWidth = 10, kFigureHeight = 20;
const BmpRgb kFigureColours[4] = {{250, 60, 60}, {60, 250, 60}, {60, 60, 250}, {250, 250, 60}};

std::vector<PacMemberSource> PartyFigures() {
  std::vector<PacMemberSource> out;
  std::vector<uint8_t> px(static_cast<size_t>(4 * kFigureWidth * kFigureHeight));
  for (int32_t y = 0; y < kFigureHeight; ++y)
    for (int32_t x = 0; x < 4 * kFigureWidth; ++x)
      px[static_cast<size_t>(y * 4 * kFigureWidth + x)] =
          static_cast<uint8_t>(y < 2 ? 9 : x / kFigureWidth + 1);
  std::vector<BmpRgb> pal(256);
  for (int m = 0; m < 4; ++m) pal[static_cast<size_t>(m + 1)] = kFigureColours[m];
  pal[9] = BmpRgb{20, 20, 20};
  out.push_back({"figures.bmp", BuildBmp8(4 * kFigureWidth, kFigureHeight, px, pal), false});
  for (int m = 0; m < 4; ++m) {
    MsafFile f;
    f.pictures = {"figures.bmp"};
    MsafCell cell;
    cell.width = kFigureWidth;
    cell.height = kFigureHeight;
    cell.source_x = static_cast<int16_t>(m * kFigureWidth);
    cell.hot_x = kFigureWidth / 2;
    cell.hot_y = kFigureHeight;
    MsafCell raised = cell;
    raised.hot_y = kFigureHeight + 2;
    f.patterns = {{cell}, {raised}};
    for (int a = 0; a < 8; ++a) f.animations.push_back({MsafShow(0, 30000), MsafEnd()});
    for (int a = 0; a < 8; ++a) f.animations.push_back({MsafShow(0, 4), MsafShow(1, 4), MsafEnd()});
    const std::vector<uint8_t> file = BuildMsaf(f);
    out.push_back({"char0" + std::to_string(m) + "00.msa", file, false});
    if (m == 0) out.push_back({"char000b.msa", file, false});
  }
  return out;
}

class FieldModeTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    WriteData();
    StartGameAsInARealRun();  // start-up: every subsystem comes up as in a real run
    ASSERT_EQ(GetGameState(), kStateOpening);
  }
  void TearDown() override {
    ShutdownGame();
    HeadlessTest::TearDown();
  }

  void WriteData() {
    const auto tileset = Tileset();
    std::vector<PacMemberSource> members;
    char name[32];
    for (int32_t map : {kIdleMap, kBusyMap, kPartyMap, kLoopMap}) {
      std::snprintf(name, sizeof name, "Fld%03d.bmp", FieldGraphicsSetTable[map]);
      members.push_back({name, tileset, false});
      std::snprintf(name, sizeof name, "Evt_%03d.map", map);
      members.push_back({name, BuildMapFile(FieldMapSource(map == kPartyMap ? 120 : 48)), false});
    }
    ASSERT_TRUE(WritePacArchive(data_ / "mapdata.pac", members));
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", PartyFigures()));
    WriteFile("SCR/scr_001.scr", Assemble("block 0\n ChangeMap 1\n OpEnd\n"));
    WriteFile("SCR/scr_002.scr", Assemble("block 0\n ChangeMap 2\n OpWaitFrames 10000\n OpEnd\n"));
    // The party's map puts the leader where the transfer's camera looks.
    WriteFile("SCR/scr_003.scr", Assemble("block 0\n ChangeMap 3\n RefreshFieldView\n OpEnd\n"));
    // A runaway: map changes in a loop that never waits.
    WriteFile("SCR/scr_004.scr",
              Assemble("block 0\nagain:\n ChangeMap 4\n OpInc v0\n OpJump again\n"));
  }
  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    auto path = data_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  // Requests field map `map` with the leader at unit position (x, y) and enters field mode.
  void EnterField(int32_t map, int32_t x = 48, int32_t y = 40) {
    SetTransfer(kTransferFieldMap, map, 0, x, y, 0);
    SetGameState(kStateFieldMapChange);
    RunGameFrame();  // 3 -> 4
    RunGameFrame();  // the start sub-state
    ASSERT_EQ(GetGameState(), kStateField);
    ASSERT_EQ(FieldModeState, kFieldModeRun);
  }
  // Moves the clock by ms and runs one pass of the frame loop.
  void Pass(uint32_t ms) {
    platform::AdvanceVirtualTime(ms);
    RunGameFrame();
  }
  void Key(int32_t code, bool held) { platform::SetKeyHeld(code, held); }
  // Opens the return-to-title choice with F4, waits for the list to take input, moves onto the
  // line and decides.
  void ChooseTitleChoiceLine(int32_t line) {
    constexpr int32_t kDown = 208, kEnter = 28;
    Key(kF4, true);
    Pass(34);
    Key(kF4, false);
    for (int i = 0; i < 40 && !ChoiceList.ready; ++i) Pass(34);
    for (int i = 0; i < 4 && ChoiceList.cursor != line; ++i) {
      Key(kDown, true);
      Pass(34);
      Key(kDown, false);
      Pass(34);
    }
    ASSERT_EQ(ChoiceList.cursor, line);
    ASSERT_EQ(FieldSubMode, kFieldTitleChoice);
    Key(kEnter, true);
    Pass(34);
    Key(kEnter, false);
  }

};

TEST_F(FieldModeTest, AFieldMapEnteredByTransferIsPresentedThroughTheViewWindow) {
  EnterField(kIdleMap);
  const uint64_t before = platform::PresentedFrameCount();
  for (int i = 0; i < 6; ++i) Pass(34);
  EXPECT_EQ(CurrentMapNo, kIdleMap);  // the map script loaded it on the first tick
  ASSERT_TRUE(FieldMapLoaded());
  EXPECT_EQ(platform::PresentedFrameCount() - before, 6u);
  EXPECT_EQ(FieldTickCount, 6u);
  const platform::Surface& frame = platform::LastPresentedFrame();
  EXPECT_TRUE(testing_support::MatchesGolden(frame, "field_mode_plain"));
  // The leader at units (48, 40) puts the camera at (12, 10): cell (i, j) has its top-left at
  // (16 i - 16 - 96 + 32, 16 j - 16 - 80 + 16). The block of tile 3 over cells 20-25 x 18-21 so
  // spans (240, 208)-(336, 272); the checker's first colour at its corners, other tiles round it.
  auto at = [&](int32_t x, int32_t y) {
    return frame.pixels[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)];
  };
  const uint16_t block = at(240, 208);
  EXPECT_EQ(at(244, 212), block);  // the checker's 4x4 squares: (1, 1) is the first colour again
  EXPECT_EQ(at(335, 271), block);  // the last cell's last pixel
  EXPECT_NE(at(243, 208), at(244, 208));
  for (auto [x, y] : {std::pair{239, 208}, {240, 207}, {336, 271}, {335, 272}})
    EXPECT_NE(at(x, y), block) << x << "," << y;
  // Outside the 576x448 view window the frame is black.
  for (auto [x, y] : {std::pair{31, 100}, {608, 100}, {100, 15}, {100, 464}})
    EXPECT_EQ(at(x, y), 0) << x << "," << y;
  EXPECT_NE(at(32, 16), 0);
}

TEST_F(FieldModeTest, TransferKindsChooseTheNextFrameState) {
  struct Case {
    int32_t kind;
    int32_t state;
  };
  for (const Case c : {Case{kTransferDungeon, kStateDungeonPrepare},
                       Case{kTransferFieldMap, kStateFieldMapChange},
                       Case{kTransferWorldMap, kStateWorldMap}, Case{kTransferTitle, kStateTitle},
                       Case{kTransferEnding, kStateEnding}, Case{7, kStateField}}) {
    SCOPED_TRACE(c.kind);
    EnterField(kIdleMap);
    Pass(34);
    SetTransfer(c.kind, kIdleMap, 0, 48, 40, 0);
    TransferPending = 1;
    const uint64_t presented = platform::PresentedFrameCount();
    Pass(34);  // the tick comes due with the transfer pending: no work, no picture
    EXPECT_EQ(platform::PresentedFrameCount(), presented);
    EXPECT_EQ(TransferPending, 0u);
    EXPECT_EQ(FieldModeState, kFieldModeEnd);
    Pass(1);
    EXPECT_EQ(GetGameState(), c.state);
    EXPECT_EQ(FieldModeState, kFieldModeStart);
    EXPECT_FALSE(FieldMapLoaded());  // the end sub-state always runs
    if (c.state == kStateField) {
      Pass(1);  // an unknown kind starts field mode again on the same map
      EXPECT_EQ(FieldModeState, kFieldModeRun);
      Pass(34);
      EXPECT_TRUE(FieldMapLoaded());
    }
  }
}

TEST_F(FieldModeTest, FrameSkipSpeedsThePlayTicksAndPresentsEveryFewOfThem) {
  struct Case {
    int32_t frame_skip;
    uint32_t step_ms;  // the smallest step after which the next tick is due
    uint64_t presented_per_30;
  };
  for (const Case c : {Case{0, 34, 30}, Case{1, 17, 15}, Case{2, 12, 10}}) {
    SCOPED_TRACE(c.frame_skip);
    GameSettings.FrameSkip = c.frame_skip;
    EnterField(kIdleMap);
    Pass(34);  // the first play tick raises the divisor: the period after the next one is short
    Pass(34);
    const uint32_t ticks = FieldTickCount;
    const uint64_t presented = platform::PresentedFrameCount();
    Pass(c.step_ms - 1);
    EXPECT_EQ(FieldTickCount, ticks) << "due before the period";
    Pass(1);
    EXPECT_EQ(FieldTickCount, ticks + 1);
    for (int i = 1; i < 30; ++i) Pass(c.step_ms);
    EXPECT_EQ(FieldTickCount, ticks + 30);
    EXPECT_EQ(platform::PresentedFrameCount() - presented, c.presented_per_30);
    SetTransfer(kTransferFieldMap, kIdleMap, 0, 48, 40, 0);
    TransferPending = 1;
    Pass(1);
    Pass(1);
  }
}

TEST_F(FieldModeTest, TheTickRateSetsThePeriodAndIgnoresNonPositiveRates) {
  EnterField(kIdleMap);
  EXPECT_EQ(FieldTickPeriod, 33u);
  EXPECT_EQ(FieldKeyColour(), MakeColour16(255, 0, 255));
  for (auto [rate, period] : {std::pair{60, 16u}, {0, 16u}, {-5, 16u}, {30, 33u}, {1000, 1u}}) {
    SetFieldTickRate(rate);
    EXPECT_EQ(FieldTickPeriod, period) << rate;
  }
}

TEST_F(FieldModeTest, FunctionKeysOpenTheMenuOnceAndRespectARunningScript) {
  EnterField(kIdleMap);
  Pass(34);
  // F1 opens the item menu and F2 the party overview through the transition window: it dims the
  // field for 17 ticks and opens its target on the 18th, staying below it in the stack; a held
  // key starts no second transition. When the target has closed, the transition closes in 9
  // ticks (stepped twice a tick) and the field plays again.
  const std::array<std::pair<int32_t, int32_t>, 2> keys{{{kF1, 4}, {kF2, 2}}};
  for (const auto& [key, window] : keys) {
    SCOPED_TRACE(window);
    Key(key, true);
    Pass(34);
    EXPECT_EQ(FieldSubMode, kFieldMenu);
    EXPECT_EQ(GetMenuWindow(), kTransitionWindow);
    EXPECT_EQ(MenuWindowStack.transition_target, window);
    EXPECT_EQ(MenuWindowStack.top, 0);
    for (int i = 0; i < 17; ++i) Pass(34);
    EXPECT_EQ(GetMenuWindow(), kTransitionWindow);
    EXPECT_EQ(MenuWindow[kTransitionWindow].PRM1, 17);
    Pass(34);
    EXPECT_EQ(GetMenuWindow(), window);
    EXPECT_EQ(IsMenuWindowActive(window), 1);
    EXPECT_EQ(MenuWindowStack.top, 1);
    EXPECT_EQ(MenuWindowStack.stack[1], kTransitionWindow);
    for (int i = 0; i < 3; ++i) Pass(34);
    EXPECT_EQ(MenuWindowStack.top, 1);
    EXPECT_EQ(FieldSubMode, kFieldMenu);
    Key(key, false);
    CloseMenuWindow();
    EXPECT_EQ(GetMenuWindow(), kTransitionWindow);
    // The item menu fades for its 16-tick close countdown, the party overview slides out over
    // 20 ticks (1296 down by 72 while not negative, then the finish); each then lets go and
    // hands back to the transition, which starts to close.
    const int closing_ticks = window == 4 ? 16 : 20;
    for (int i = 0; i < closing_ticks - 1; ++i) Pass(34);
    EXPECT_EQ(MenuWindowStack.closing, window);
    EXPECT_EQ(FieldSubMode, kFieldMenu);
    Pass(34);
    EXPECT_EQ(MenuWindowStack.closing, kTransitionWindow);
    for (int i = 0; i < 8; ++i) Pass(34);
    EXPECT_EQ(IsMenuActive(), 1);
    Pass(34);
    EXPECT_EQ(IsMenuActive(), 0);
    EXPECT_EQ(MenuWindowStack.transition_target, -1);
    Pass(34);
    EXPECT_EQ(FieldSubMode, kFieldPlay);
    Pass(34);
  }

  // While a script runs F1 and F2 do nothing, F3 still opens the configuration screen.
  SetTransfer(kTransferFieldMap, kBusyMap, 0, 48, 40, 0);
  TransferPending = 1;
  for (int i = 0; i < 4; ++i) Pass(1);  // end, map change, start
  Pass(34);
  ASSERT_EQ(CurrentMapNo, kBusyMap);
  Key(kF1, true);
  Pass(34);
  EXPECT_EQ(GetMenuWindow(), -1);
  EXPECT_EQ(FieldSubMode, kFieldPlay);
  Key(kF1, false);
  Key(kF3, true);
  Pass(34);
  EXPECT_EQ(SequenceState.step, kTitleConfigScreen);
  EXPECT_EQ(SubScreenState.active, 1);
  EXPECT_EQ(FieldSubMode, kFieldConfig);
  EXPECT_EQ(GetMenuWindow(), -1);  // the settings window is not used
  Key(kF3, false);
  // The screen stays up while its windows slide in; cancel (Esc) closes it, after the slide out
  // the field plays again.
  for (int i = 0; i < 12; ++i) Pass(34);
  EXPECT_EQ(FieldSubMode, kFieldConfig);
  Key(0x01, true);
  Pass(34);
  Key(0x01, false);
  for (int i = 0; i < 12; ++i) Pass(34);
  EXPECT_EQ(FieldSubMode, kFieldPlay);
  EXPECT_EQ(SubScreenState.active, 0);
}

TEST_F(FieldModeTest, TheMenuKeyLocksWalkingOnlyWhileTheMenuIsOpen) {
  constexpr int32_t kSpace = 57;  // button 6, the menu key of the first key layout
  EnterField(kIdleMap);
  Pass(34);
  ASSERT_EQ(FieldInputLock, 0);
  Key(kSpace, true);
  Pass(34);
  EXPECT_EQ(FieldSubMode, kFieldMenu);
  EXPECT_EQ(FieldInputLock, 1);
  Key(kSpace, false);
  for (int32_t t = 0; t < 20; ++t) Pass(34);  // the command cross swings in (17 ticks) and stays
  // open: walking stays locked
  EXPECT_EQ(FieldSubMode, kFieldMenu);
  EXPECT_EQ(FieldInputLock, 1);
  constexpr int32_t kX = 45;  // button 2, cancel: the cross swings out (17 ticks) and the run ends
  Key(kX, true);
  Pass(34);
  Key(kX, false);
  for (int32_t t = 0; t < 20; ++t) Pass(34);
  EXPECT_EQ(FieldSubMode, kFieldPlay);
  EXPECT_EQ(FieldInputLock, 0);
}

TEST_F(FieldModeTest, TheTitleChoiceOfABlackFieldLeavesForTheTitleAtOnce) {
  EnterField(kIdleMap);
  Pass(34);
  Key(kF4, true);
  Pass(34);
  EXPECT_EQ(FieldSubMode, kFieldTitleChoice);
  Key(kF4, false);
  Pass(34);
  EXPECT_NE(IsChoiceListReady(), 0);
  EXPECT_EQ(FieldSubMode, kFieldTitleChoice);  // nothing chosen and the field not black
  EXPECT_EQ(FieldModeState, kFieldModeRun);
  FieldTint.red = FieldTint.target_red = 0;  // as after a script's fade to black
  Pass(34);
  EXPECT_EQ(FieldSubMode, kFieldPlay);
  EXPECT_EQ(TransferRequest.kind, kTransferTitle);
  EXPECT_EQ(FieldModeState, kFieldModeEnd);
  Pass(1);
  EXPECT_EQ(GetGameState(), kStateTitle);
}

TEST_F(FieldModeTest, ReturningToTheTitleFadesToBlackAndLeavesOnTheThirtyFirstTick) {
  EnterField(kIdleMap);
  Pass(34);
  ASSERT_NO_FATAL_FAILURE(ChooseTitleChoiceLine(0));  // " 回到標題畫面 ": the fade to black starts
  EXPECT_EQ(IsFieldTintFading(), 1);
  EXPECT_EQ(FieldModeState, kFieldModeRun);
  int32_t ticks = 0;
  while (FieldModeState == kFieldModeRun && ticks < 100) {
    Pass(34);
    ++ticks;
  }
  EXPECT_EQ(ticks, 31);
  EXPECT_EQ(FieldTint.red, 0);
  EXPECT_EQ(TransferRequest.kind, kTransferTitle);
  Pass(1);
  EXPECT_EQ(GetGameState(), kStateTitle);
}

// A script waiting for a choice of its own can read the answer first: the list is then gone
// with neither line taken here and no fade running, and the field goes back to play instead of
// waiting for good.
TEST_F(FieldModeTest, ATitleChoiceWhoseListAnotherReaderTookReturnsToPlay) {
  EnterField(kIdleMap);
  Pass(34);
  Key(kF4, true);
  Pass(34);
  Key(kF4, false);
  for (int i = 0; i < 40 && !ChoiceList.ready; ++i) Pass(34);
  ASSERT_EQ(FieldSubMode, kFieldTitleChoice);
  CloseChoices();  // as the script's own ChoiceInputCmd does when it takes the click
  Pass(34);
  EXPECT_EQ(FieldSubMode, kFieldPlay);
  EXPECT_EQ(FieldTint.red, 128);
  EXPECT_EQ(FieldModeState, kFieldModeRun);
}

TEST_F(FieldModeTest, ChoosingToContinueReturnsToPlayAtOnce) {
  EnterField(kIdleMap);
  Pass(34);
  ASSERT_NO_FATAL_FAILURE(ChooseTitleChoiceLine(1));
  EXPECT_EQ(FieldSubMode, kFieldPlay);
  EXPECT_EQ(IsFieldTintFading(), 0);
  EXPECT_EQ(FieldTint.red, 128);
}

TEST_F(FieldModeTest, TheBorderIsBlackenedTwiceAfterStartAndAfterAFullScreenPicture) {
  EnterField(kIdleMap);
  EXPECT_EQ(FieldBorderClears, 2);
  FillRectRGB(DrawSurface, 0, 0, 640, 480, 255, 255, 255);
  Pass(34);
  EXPECT_EQ(PixelAt(DrawSurface, 0, 0), 0);
  EXPECT_EQ(PixelAt(DrawSurface, 620, 470), 0);
  Pass(34);
  EXPECT_EQ(FieldBorderClears, 0);
  FillRectRGB(DrawSurface, 0, 0, 640, 480, 255, 255, 255);
  Pass(34);
  const uint16_t white = MakeColour16(255, 255, 255);
  EXPECT_EQ(PixelAt(DrawSurface, 0, 0), white);      // the border is left alone now
  EXPECT_NE(PixelAt(DrawSurface, 100, 100), white);  // the view window is copied
  OpenEventPictures(1);
  ASSERT_NE(GetEventPictureMode(), 0);
  Pass(34);
  EXPECT_EQ(FieldBorderClears, 2);
  CloseEventPictures();
}

TEST_F(FieldModeTest, ABattleBorrowsTheFieldMapAndGivesItBackAsItWas) {
  EnterField(kIdleMap);
  Pass(34);
  Pass(34);
  const uint64_t picture = testing_support::FrameHash(platform::LastPresentedFrame());
  const int32_t cam_x = FieldCamera.camX, cam_y = FieldCamera.camY;
  ASSERT_EQ(cam_x % 2, 0);
  ASSERT_EQ(cam_y % 2, 0);
  PartyMemberRecord& unit = PartyMember[40];
  unit.used = 1;
  unit.x = 20;  // even: survives
  unit.y = 31;  // odd: comes back one unit smaller
  HandFieldMapToBattle();
  EXPECT_EQ(GetGameState(), kStateDungeon);
  EXPECT_EQ(FieldViewReleased, 1);
  EXPECT_FALSE(FieldMapLoaded());
  EXPECT_EQ(unit.x, 11);
  EXPECT_EQ(unit.y, 16);
  // While the map is lent the field neither works nor draws (its run state is kept).
  const uint64_t presented = platform::PresentedFrameCount();
  const uint32_t ticks = FieldTickCount;
  EXPECT_EQ(FieldModeFrame(), kFieldModeContinues);
  platform::AdvanceVirtualTime(34);
  EXPECT_EQ(FieldModeFrame(), kFieldModeContinues);
  EXPECT_EQ(platform::PresentedFrameCount(), presented);
  EXPECT_EQ(FieldTickCount, ticks + 1);
  EXPECT_EQ(FieldModeState, kFieldModeRun);

  TakeFieldMapBack();
  EXPECT_EQ(GetGameState(), kStateField);
  EXPECT_EQ(FieldViewReleased, 0);
  EXPECT_TRUE(FieldMapLoaded());
  EXPECT_EQ(FieldCamera.camX, cam_x);
  EXPECT_EQ(FieldCamera.camY, cam_y);
  EXPECT_EQ(unit.x, 20);
  EXPECT_EQ(unit.y, 30);
  Pass(34);
  EXPECT_EQ(platform::PresentedFrameCount(), presented + 1);
  EXPECT_EQ(testing_support::FrameHash(platform::LastPresentedFrame()), picture);
  unit = PartyMemberRecord{};
}

// ---- The field background on its own ---------------------------------------------------------

class FieldRenderTest : public FieldModeTest {
 protected:
  void SetUp() override {
    FieldModeTest::SetUp();
    target_ = CreateOffscreenSurface(640, 480, kSurfaceCapsOffscreen);
    ASSERT_NE(target_, nullptr);
    FieldViewBuffer.assign(static_cast<size_t>(kFieldViewBufferWidth) * kFieldViewBufferHeight, 0);
    for (int32_t y = 0; y < kFieldViewBufferHeight; ++y)
      for (int32_t x = 0; x < kFieldViewBufferWidth; ++x)
        FieldViewBuffer[static_cast<size_t>(y * kFieldViewBufferWidth + x)] = RingIndex(x, y);
    FieldTileset.palette.resize(256);
    for (int i = 0; i < 256; ++i) FieldTileset.palette[static_cast<size_t>(i)] = Pal(i);
    FieldTint = FieldTintRecord{};
    RingOrigin = RingPoint{};
    ScrollAccumulator = RingPoint{};
    ShakeOffset = ShakeOffsetRecord{};
    FieldBgMode = 0;
  }
  void TearDown() override {
    FreeOffscreenSurface(target_);
    FieldModeTest::TearDown();
  }
  static uint8_t RingIndex(int32_t x, int32_t y) {
    return static_cast<uint8_t>(1 + (x * 7 + y * 13) % 255);
  }
  // A background of 256 x 256 whose index is its x coordinate, through an identity palette.
  void MakeBackground() {
    FieldBackground = ImageBuf{};
    FieldBackground.width = 256;
    FieldBackground.height = 256;
    FieldBackground.pixels.resize(256 * 256);
    for (int32_t y = 0; y < 256; ++y)
      for (int32_t x = 0; x < 256; ++x)
        FieldBackground.pixels[static_cast<size_t>(y * 256 + x)] = static_cast<uint8_t>(x);
    FieldBackground.palette.resize(256);
    for (int i = 0; i < 256; ++i)
      FieldBackground.palette[static_cast<size_t>(i)] = static_cast<uint16_t>(0x8000 | Pal(i));
  }
  Surface* target_ = nullptr;
};

TEST_F(FieldRenderTest, ThePlainModePutsTheRingStartAtScreenSixteenZeroAndWraps) {
  struct Case {
    RingPoint origin, accumulator;
    int32_t sx, sy;
  };
  for (const Case c : {Case{{0, 0}, {0, 0}, 16, 16}, Case{{592, 464}, {0, 0}, 0, 0},
                       Case{{600, 470}, {0, 0}, 8, 6}, Case{{0, 0}, {-20, -3}, 604, 13}}) {
    SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy);
    RingOrigin = c.origin;
    ScrollAccumulator = c.accumulator;
    ASSERT_EQ(DrawField(target_), 0);
    for (auto [x, y] : {std::pair{16, 0}, {100, 200}, {623, 479}, {16 + 607 - c.sx, 479 - c.sy},
                        {16 + 608 - c.sx, 480 - c.sy}}) {
      if (x >= 640 || y >= 480) continue;
      EXPECT_EQ(PixelAt(target_, x, y), Pal(RingIndex((c.sx + x - 16) % 608, (c.sy + y) % 480)))
          << x << "," << y;
    }
  }
  FieldViewBuffer.clear();
  EXPECT_EQ(DrawField(target_), 1);
}

TEST_F(FieldRenderTest, PaletteLevelZeroGreysTheFieldAndItsObjects) {
  FieldTileset.palette[5] = MakeColour16(248, 0, 0);
  FieldViewBuffer.assign(FieldViewBuffer.size(), 5);
  FieldTint.palette_level = 0;
  ASSERT_EQ(DrawField(target_), 0);
  const uint16_t v = PixelAt(target_, 200, 200);
  const int r = v >> 11, g = (v >> 6) & 31, b = v & 31;
  EXPECT_EQ(r, g);
  EXPECT_EQ(g, b);
  EXPECT_GT(r, 0);
  EXPECT_EQ(FieldObjectSheet.palette[5], v);
  EXPECT_EQ(FieldPaletteCopy[5], v);
}

TEST_F(FieldRenderTest, ObjectSheetCellsDrawThroughTheFieldPalette) {
  static const uint8_t sheet[4] = {5, 5, 5, 5};
  static const uint16_t own_palette[256] = {};
  FieldObjectSheet.pixels = sheet;
  GraphicCell& object = GraphicTable[kFieldObjectFirstCell];
  GraphicCell& other = GraphicTable[kFieldObjectFirstCell + 1];
  object.Pixels = sheet;
  object.Palette = own_palette;
  static const uint8_t elsewhere[4] = {};
  other.Pixels = elsewhere;
  other.Palette = own_palette;
  ASSERT_EQ(DrawField(target_), 0);
  EXPECT_EQ(object.Palette, FieldObjectSheet.palette.data());
  EXPECT_EQ(other.Palette, own_palette);
  object = GraphicCell{};
  other = GraphicCell{};
  FieldObjectSheet = FieldObjectSheetRecord{};
}

TEST_F(FieldRenderTest, TheParallaxBackgroundFollowsTheCameraByItsFactor) {
  MakeBackground();
  FieldBgMode = 1;
  FieldCamera.camX = 4;  // 32 pixels
  FieldCamera.remX = 0;
  for (auto [factor, offset] : {std::pair{16, 32}, {8, 16}, {0, 0}}) {
    ParallaxFactor = static_cast<uint16_t>(factor);
    ASSERT_EQ(DrawField(target_), 0);
    // No map: every cell is tile 0, the background alone.
    const int32_t fx = ((RingOrigin.x + 32) % 608) % 16;
    EXPECT_EQ(PixelAt(target_, 32 + 20, 100), 0x8000 | Pal(20 - fx + offset)) << factor;
  }
}

TEST_F(FieldRenderTest, TheIrisOpensAnEllipseOnTheBackground) {
  MakeBackground();
  FieldBgMode = 2;
  for (auto [k, centre, corner] : {std::tuple{3, 0, 0}, {999, 2, 2}, {7, 0, 2}}) {
    SCOPED_TRACE(k);
    IrisRadius = static_cast<uint16_t>(k);
    ASSERT_EQ(DrawField(target_), 0);
    EXPECT_EQ(IrisCellGrid[15 * kIrisGridColumns + 19], centre);
    EXPECT_EQ(IrisCellGrid[0], corner);
  }
  IrisRadius = 3;
  ASSERT_EQ(DrawField(target_), 0);
  EXPECT_EQ(PixelAt(target_, 300, 200) & 0x8000, 0x8000);  // background everywhere
}

// A script looping on a map change does one tick's worth of work a tick and yields: the bound
// is 1 000 000 units, a map change weighs 15 625 (a 64th), the increment and the jump 1 each,
// so a tick that starts on the increment runs it, the jump, 63 more whole turns and one more map
// change: 64 map changes and 64 increments. A close request during it ends the message loop.
TEST_F(FieldModeTest, AScriptLoopingOnMapChangesYieldsEveryTickAndTheGameStillCloses) {
  EnterField(kLoopMap);
  Pass(34);
  ASSERT_EQ(EventContext.State, kScriptRunning);
  EXPECT_TRUE(EventContext.BoundReached);
  for (int tick = 0; tick < 3; ++tick) {
    const int32_t before = EventContext.Variables[0];
    Pass(34);
    EXPECT_EQ(EventContext.State, kScriptRunning);
    EXPECT_TRUE(EventContext.BoundReached);
    EXPECT_EQ(EventContext.Variables[0] - before, 64);
    EXPECT_EQ(CurrentMapNo, kLoopMap);
  }
  const uint32_t asked = platform::NowMs() + 100;
  platform::ScheduleCloseAt(asked);
  EXPECT_EQ(RunMessageLoop(), 0);
  EXPECT_FALSE(platform::WindowIsOpen());
  EXPECT_LE(platform::NowMs() - asked, 1000u);  // within a second on the game's clock
}

TEST(FieldSubMode, TheAccessorsSetAndReadIt) {
  for (uint32_t v : {9u, 0u, 10u}) {
    SetFieldSubMode(v);
    EXPECT_EQ(GetFieldSubMode(), v);
    EXPECT_EQ(FieldSubMode, v);
  }
  SetFieldSubMode(kFieldPlay);
}

}  // namespace

namespace {

TEST_F(FieldModeTest, ThePartyStandsAndWalksOnTheFieldWithTheFollowersOnItsTrail) {
  for (int32_t m : {0, 1, 2, 3}) AddPartyMember(m, 1);  // member 3 stays in reserve
  for (int32_t r : {0, 1, 2}) JoinFieldParty(r);
  EnterField(kPartyMap, 48, 40);
  for (int i = 0; i < 6; ++i) Pass(34);
  // The map script put the leader where the camera looks; the followers wait on the same spot.
  EXPECT_EQ(PartyMember[0].x, 48);
  EXPECT_EQ(PartyMember[2].x, 48);
  // A walk to the right, then a rest: the followers close up along the leader's trail.
  Key(kKeyRight, true);
  for (int i = 0; i < 64; ++i) Pass(34);
  Key(kKeyRight, false);
  for (int i = 0; i < 40; ++i) Pass(34);
  ASSERT_EQ(PartyMember[0].action, kActionIdle);
  EXPECT_GT(PartyMember[0].x, PartyMember[1].x);
  EXPECT_GT(PartyMember[1].x, PartyMember[2].x);
  EXPECT_EQ(PartyMember[3].field_slot, kOffMapFieldSlot);

  // Each figure stands on its position: the hot spot (the middle of its bottom edge) at the
  // unit's screen point (pixel - camera + the view window's corner at (32, 16)), field slot k
  // drawn k pixels higher; its colour fills the block above the two-pixel dark band.
  auto expect_figures = [&](const char* when) {
    const platform::Surface& frame = platform::LastPresentedFrame();
    for (int32_t k = 0; k < 3; ++k) {
      SCOPED_TRACE(testing::Message() << when << ": field slot " << k);
      const PartyMemberRecord& r = PartyMember[static_cast<size_t>(k)];
      const int32_t sx = r.x * 8 + r.fine_x - 8 * FieldCamera.camX - FieldCamera.remX + 32;
      const int32_t sy = r.y * 8 + r.fine_y - 8 * FieldCamera.camY - FieldCamera.remY + 16 - k -
                         r.z - (r.action == kActionWalk && SprAnime[k].Step == 1 ? 2 : 0);
      const BmpRgb c = kFigureColours[k];
      const uint16_t colour = static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) |
                                                    (c.b >> 3));
      auto at = [&](int32_t x, int32_t y) {
        return frame.pixels[static_cast<size_t>(y * frame.pitch_pixels + x)];
      };
      EXPECT_EQ(at(sx, sy - 1), colour);                    // the feet
      EXPECT_EQ(at(sx - 5, sy - kFigureHeight + 2), colour);  // the top-left corner below the band
      EXPECT_EQ(at(sx + 4, sy - 3), colour);                // the right edge
      EXPECT_NE(at(sx + 5, sy - 3), colour);                // just past it
    }
  };
  expect_figures("standing");
  EXPECT_TRUE(testing_support::MatchesGolden(platform::LastPresentedFrame(), "party_field_standing"));

  // Walking on: the leader plays its walking animation (direction + 8), the followers keep to
  // its trail behind it.
  Key(kKeyRight, true);
  for (int i = 0; i < 5; ++i) Pass(34);
  EXPECT_EQ(PartyMember[0].action, kActionWalk);
  EXPECT_EQ(SprAnime[0].AnimeNo, 6 + 8);
  EXPECT_GT(PartyMember[0].x, PartyMember[1].x);
  expect_figures("walking");
  EXPECT_TRUE(testing_support::MatchesGolden(platform::LastPresentedFrame(), "party_field_walking"));
  Key(kKeyRight, false);
}

}  // namespace

namespace {

TEST_F(FieldModeTest, TheMenuKeyOpensTheCommandCrossAroundTheLeaderOverTheField) {
  // The cross's pictures join the party's figures; the life bar's picture stays out of this
  // frame.
  std::vector<PacMemberSource> pictures = PartyFigures();
  for (PacMemberSource& member : tools::MenuPictures())
    if (member.name != "LifeBar2.bmp") pictures.push_back(std::move(member));
  ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", pictures));
  ASSERT_EQ(LoadImage8FromPac("grpdata.pac", "grp004.bmp", &MenuPanelImage), 1);
  for (int32_t m : {0, 1, 2}) AddPartyMember(m, 1);
  for (int32_t r : {0, 1, 2}) JoinFieldParty(r);
  EnterField(kPartyMap, 48, 40);
  for (int i = 0; i < 6; ++i) Pass(34);
  OpenMenuWindow(0);  // as the menu key does
  FieldInputLock = 1;
  SetFieldSubMode(kFieldMenu);
  for (int i = 0; i < 16; ++i) Pass(34);
  EXPECT_EQ(MenuWindow[0].settled, 0u);
  Pass(34);
  ASSERT_EQ(MenuWindow[0].settled, 1u);
  Pass(34);
  // The cross centre: the leader's cell (halved, as the field's 8-pixel units are) less the
  // camera's, in 16-pixel steps, plus the view corner (32, 16) and the cross offset (48, 32).
  int32_t cam_x = 0, cam_y = 0;
  GetCameraCell(&cam_x, &cam_y);
  const PartyMemberRecord& r = PartyMember[0];
  const int32_t cx = ((r.x + 2) / 2 - (cam_x + 2) / 2) * 16 + r.fine_x + 32 + 48;
  const int32_t cy = ((r.y + 2) / 2 - (cam_y + 2) / 2) * 16 + r.fine_y + 16 + 32;
  const platform::Surface& frame = platform::LastPresentedFrame();
  auto at = [&](int32_t x, int32_t y) {
    return frame.pixels[static_cast<size_t>(y * frame.pitch_pixels + x)];
  };
  auto rgb = [](int r8, int g8, int b8) {
    return static_cast<uint16_t>(((r8 >> 3) << 11) | ((g8 >> 2) << 5) | (b8 >> 3));
  };
  // The left icon's disc is blue (60, 140, 220) in its cell left of the centre; the up icon's
  // red (220, 80, 60) above it.
  EXPECT_EQ(at(cx - 32 - 13, cy), rgb(60, 140, 220));
  EXPECT_EQ(at(cx, cy - 32 - 13), rgb(220, 80, 60));
  EXPECT_TRUE(testing_support::MatchesGolden(frame, "command_cross_over_field"));
  // The centre closes the cross, and with it the menu.
  CloseMenuWindow();
  for (int i = 0; i < 18; ++i) Pass(34);
  EXPECT_EQ(IsMenuActive(), 0);
  EXPECT_EQ(FieldSubMode, kFieldPlay);
  EXPECT_EQ(FieldInputLock, 0);
}

}  // namespace
