// The world-map travel screen: its place table, loading the bars of the current place, the fade,
// the marker's walk and the transfers it asks for, cancelling, the function keys, the frame-rate
// count, and one whole presented frame.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/image_buf.h"
#include "engine/input.h"
#include "engine/software_cursor.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_engine.h"
#include "engine/sprite_tables.h"
#include "modes/world_map_mode.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/video.h"
#include "tests/support/call_recorder.h"
#include "tests/world/message_fixture.h"
#include "tools/lib/demo_pictures.h"
#include "tools/lib/msaf_writer.h"
#include "world/message_window.h"
#include "world/transfers.h"
#include "world/world_map.h"

namespace {

using message_testing::Bmp;
using message_testing::MessageTest;

// The marker: one 12x16 cell standing on its hot spot, the same picture in every animation.
MsafFile MarkerSprite() {
  MsafFile f;
  f.pictures = {"mark.bmp"};
  MsafCell cell;
  cell.hot_x = 6;
  cell.hot_y = 16;
  cell.width = 12;
  cell.height = 16;
  f.patterns = {{cell}};
  for (int a = 0; a < 16; ++a) f.animations.push_back({MsafShow(0, 30000), MsafEnd()});
  return f;
}

// The marker's picture (a light edge round a darker body) and its animation file.
void AddMarker(std::vector<PacMemberSource>* members) {
  members->push_back({"mark.bmp",
                      Bmp(12, 16,
                          [](int32_t x, int32_t y) -> uint8_t {
                            return static_cast<uint8_t>(x == 0 || x == 11 || y == 0 ? 250 : 200);
                          }),
                      false});
  members->push_back({"char0000.msa", BuildMsaf(MarkerSprite()), false});
}

class WorldMapTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    WritePictures();
    FullScreen = 1;
    ASSERT_NE(InitDisplay(nullptr), 0u);
    ResetInputState();
    InitInput(kInputKeyboard | kInputMouse);
    KeyMode = kKeyModeKeyMouse;
    SetKeyBindingsForKeyMode();
    SPR_Init(1, "grpdata.pac", SystemBackSurface);
    ResetWorldMap();
    ResetTransfers();
    TransferRequest = TransferRequestRecord{};
    testing_support::Calls().Clear();
  }
  void TearDown() override {
    ResetWorldMap();
    ClearCursorShape(-1);
    FreeCursorImage();
    ResetCursorState();
    SPR_Release();
    ResetInputState();
    ReleaseDisplay();
    MessageTest::TearDown();
  }

  // The screen's pictures, the window sheet, the digits and the marker in a fresh grpdata.pac.
  void WritePictures() {
    std::vector<PacMemberSource> members;
    members.push_back({"win.bmp", message_testing::WindowSheetBmp(), false});
    members.push_back({"Hdigit.bmp",
                       Bmp(300, 32,
                           [](int32_t x, int32_t y) -> uint8_t {
                             // Small digits (10x12 from row 20) with a mark of their own.
                             return (x < 100 && y > 21 && y < 30 && (x % 10) > 1 &&
                                     (x % 10) < 8 && ((x % 10) + y + x / 10) % 3 != 0)
                                        ? 17
                                        : 0;
                           }),
                       false});
    members.push_back({"move00.bmp",
                       Bmp(576, 448,
                           [](int32_t x, int32_t y) -> uint8_t {
                             return static_cast<uint8_t>(((x / 32 + y / 32) % 2 ? 60 : 100) +
                                                         (x * 40) / 576);
                           }),
                       false});
    members.push_back({"move01.bmp", Bmp(16, 16, [](int32_t, int32_t) -> uint8_t { return 3; }),
                       false});
    AddMarker(&members);
    members.push_back({"point.bmp",
                       Bmp(8, 8,
                           [](int32_t x, int32_t y) -> uint8_t {
                             return static_cast<uint8_t>(x + y < 8 ? 240 : 0);
                           }),
                       false});
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", members));
  }

  // One tick of the screen, due: the clock has passed the next-tick time, 33 ms after the
  // last tick, by one millisecond.
  int32_t Tick() {
    platform::AdvanceVirtualTime(34);
    return UpdateWorldMap();
  }
  static void Hold(int32_t key, bool held) { platform::SetKeyHeld(key, held); }
  static int32_t Key(int32_t input) { return KeyLayoutAt(0).keys[static_cast<size_t>(input)][0]; }
  // Presses a key for one tick and lets it go for the next. The last tick's result.
  int32_t Press(int32_t key) {
    Hold(key, true);
    Tick();
    Hold(key, false);
    return Tick();
  }
  // Ticks until every bar has slid in and the fade-in has ended.
  void TickUntilSettled() {
    for (int i = 0; i < 40 && !(IsChoiceListReady() == 2 && WorldMapState.brightness == 128); ++i)
      ASSERT_EQ(Tick(), -1);
    ASSERT_EQ(WorldMapState.brightness, 128);
  }
  // Ticks until the screen leaves; the number of ticks taken, or -1 when it does not.
  int32_t TickUntilLeft(int32_t limit = 200) {
    for (int32_t i = 1; i <= limit; ++i)
      if (Tick() == 4) return i;
    return -1;
  }
  static void PointAtBar(int32_t k) {
    platform::SetMousePosition(kChoiceBarX + kChoiceBarWidth / 2,
                               ChoiceBarY(k, ChoiceList.count) + kChoiceBarHeight / 2);
  }
  static int32_t MarkerX() {
    int32_t x = 0, y = 0, anime = 0;
    SPR_GetSpriteAnimePos(0, &x, &y, &anime);
    return x;
  }
  static int32_t MarkerY() {
    int32_t x = 0, y = 0, anime = 0;
    SPR_GetSpriteAnimePos(0, &x, &y, &anime);
    return y;
  }
  static int32_t MarkerAnime() {
    int32_t x = 0, y = 0, anime = 0;
    SPR_GetSpriteAnimePos(0, &x, &y, &anime);
    return anime;
  }
};

TEST(WorldMapTable, ConnectionsNamesAndEmptyEntries) {
  for (int32_t n = 0; n < kWorldMapLocationCount; ++n) {
    const WorldMapLocation& place = WorldMapLocations[static_cast<size_t>(n)];
    bool ended = false;
    int32_t used = 0;
    for (int8_t c : place.connections) {
      if (c == -1) {
        ended = true;
        continue;
      }
      EXPECT_FALSE(ended) << "a used connection after -1 at " << n;
      EXPECT_GE(c, 0);
      EXPECT_LT(c, 30) << n;
      EXPECT_NE(c, n);
      ++used;
    }
    if (n < 30) {
      EXPECT_EQ(place.used, 1u);
      EXPECT_GT(used, 0) << n;
      EXPECT_FALSE(ToBig5(place.name).empty()) << n;
    } else {
      EXPECT_EQ(place.used, 0u);
      EXPECT_EQ(used, 0);
    }
  }
  // Numbers outside the table stand for an empty place.
  for (int32_t n : {-1, 30, 32, 33, 1000}) {
    const WorldMapLocation& place = WorldMapLocationAt(n);
    EXPECT_EQ(place.connections[0], -1) << n;
    EXPECT_EQ(place.map, 0);
    EXPECT_EQ(place.arrival_x, 40);
    EXPECT_EQ(place.arrival_y, 40);
    EXPECT_EQ(place.direction, 4);
  }
  EXPECT_EQ(WorldMapLocationAt(5).map, 1);
  EXPECT_EQ(WorldMapLocationAt(0).arrival_y, 528);
}

TEST_F(WorldMapTest, LoadingShowsTheConnectedPlacesInTableOrder) {
  SetWorldMapNode(0);
  EXPECT_EQ(WorldMapState.tick_period, 10);
  EXPECT_EQ(Tick(), -1);
  EXPECT_EQ(WorldMapState.sub_state, kWorldMapRun);
  EXPECT_EQ(WorldMapState.tick_period, 33);
  EXPECT_EQ(WorldMapState.back_surface_choice, 2u);
  EXPECT_EQ(WorldMapState.brightness, 0);
  EXPECT_EQ(WorldMapState.target_brightness, 128);
  EXPECT_FALSE(WorldMapState.world_picture.pixels.empty());
  EXPECT_FALSE(WorldMapState.second_picture.pixels.empty());
  EXPECT_FALSE(WindowSheet.pixels.empty());
  EXPECT_FALSE(DigitSheet.Picture.pixels.empty());
  ASSERT_EQ(ChoiceList.count, 5);
  // The bars hold the names of places 1, 3, 4, 5 and 7: the same bars come from those names.
  std::vector<ImageBuf> shown(ChoiceList.bars.begin(), ChoiceList.bars.begin() + 5);
  CloseChoices();
  ClearChoices();
  for (int32_t n : {1, 3, 4, 5, 7})
    AddChoiceBar(ToBig5(WorldMapLocations[static_cast<size_t>(n)].name));
  ASSERT_EQ(ChoiceList.count, 5);
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(ChoiceList.bars[k].pixels16, shown[k].pixels16) << k;
    EXPECT_EQ(ChoiceList.bars[k].pixels, shown[k].pixels) << k;
  }
  EXPECT_NE(shown[0].pixels16, shown[1].pixels16);
  // Character 0's sprite goes into data slot 0 and the marker stands at the place.
  EXPECT_EQ(SPR_GetAnimeCount(0), 16u);  // the 16 animations of "char0000.msa"
  EXPECT_EQ(SPR_GetSpriteAnimeNo(0, nullptr), 0);  // the marker stands facing down
  EXPECT_EQ(SprAnime[0].DataSlot, 0);
}

TEST_F(WorldMapTest, FadesInOverSixteenTicksAndOnlyTicksWhenDue) {
  SetWorldMapNode(1);
  Tick();
  std::vector<int32_t> levels;
  for (int i = 0; i < 18; ++i) {
    Tick();
    levels.push_back(WorldMapState.brightness);
  }
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(levels[i], static_cast<int32_t>(8 * (i + 1))) << i;
  EXPECT_EQ(levels[16], 128);
  EXPECT_EQ(levels[17], 128);
  // A call before the clock has passed the next-tick time does nothing, not even a frame: 33 ms
  // after a tick it is reached, not passed.
  const uint64_t frames = platform::PresentedFrameCount();
  platform::AdvanceVirtualTime(10);
  EXPECT_EQ(UpdateWorldMap(), -1);
  EXPECT_EQ(platform::PresentedFrameCount(), frames);
  platform::AdvanceVirtualTime(23);
  EXPECT_EQ(UpdateWorldMap(), -1);
  EXPECT_EQ(platform::PresentedFrameCount(), frames);
  platform::AdvanceVirtualTime(1);
  UpdateWorldMap();
  EXPECT_EQ(platform::PresentedFrameCount(), frames + 1);
}

// Called on every millisecond, the screen ticks every 34 ms: the next tick is 33 ms on and
// comes once the clock is past it.
TEST_F(WorldMapTest, OnAMillisecondClockTheScreenTicksEvery34Ms) {
  SetWorldMapNode(0);
  Tick();  // loads; the period is 33 from now on
  const uint32_t loaded = platform::NowMs();
  std::vector<uint32_t> times;
  uint64_t frames = platform::PresentedFrameCount();
  for (int ms = 0; ms < 11 + 34 * 4 + 1; ++ms) {
    platform::AdvanceVirtualTime(1);
    UpdateWorldMap();
    if (platform::PresentedFrameCount() != frames) {
      frames = platform::PresentedFrameCount();
      times.push_back(platform::NowMs());
    }
  }
  ASSERT_EQ(times.size(), 5u);
  for (size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], 34u) << i;
  // The loading tick set its next time with the period of before the load, 10 ms.
  EXPECT_EQ(times[0] - loaded, 11u);
}

struct WalkCase {
  int32_t from, bar, to;
  int32_t start_x, start_y, end_x, end_y;
  int32_t direction;  // of the walk, as the marker faces
  int32_t map, x, y, facing;
};

TEST_F(WorldMapTest, ChoosingAPlaceWalksThereAndTransfersToItsMap) {
  const WalkCase cases[] = {
      {0, 3, 5, 371, 174, 303, 248, 1, 1, 38, 64, 6},
      {2, 0, 8, 415, 190, 416, 46, 4, 31, 40, 40, 4},
      {13, 2, 16, 258, 149, 176, 156, 2, 0, 40, 40, 4},
      {6, 1, 21, 192, 303, 231, 287, 6, 0, 40, 40, 4},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.from);
    ResetWorldMap();
    TransferRequest = TransferRequestRecord{};
    SetWorldMapNode(c.from);
    Tick();
    // Made at the screen's centre on loading, then placed on the first running tick.
    EXPECT_EQ(MarkerX(), 320);
    EXPECT_EQ(MarkerY(), 240);
    Tick();
    EXPECT_EQ(MarkerX(), c.start_x);
    EXPECT_EQ(MarkerY(), c.start_y);
    EXPECT_EQ(MarkerAnime(), 0);
    TickUntilSettled();
    // Pointing at the bar lights it; a left click chooses it.
    PointAtBar(c.bar);
    Tick();
    EXPECT_EQ(ChoiceList.cursor, c.bar);
    platform::SetMouseButton(0, true);
    Tick();
    platform::SetMouseButton(0, false);
    EXPECT_EQ(WorldMapState.destination, c.to);
    EXPECT_EQ(WorldMapState.progress, 1);
    EXPECT_EQ(ChoiceList.state, 0);  // the list closes on the choice
    // The walk: 31 ticks in the walking pose, then the standing pose of that direction.
    int32_t walk_ticks = 0;
    while (WorldMapState.progress < kWorldMapWalkSteps && walk_ticks < 40) {
      Tick();
      ++walk_ticks;
      EXPECT_EQ(MarkerAnime(), 8 + c.direction);
    }
    EXPECT_EQ(walk_ticks, 31);
    Tick();
    EXPECT_EQ(MarkerX(), c.end_x);
    EXPECT_EQ(MarkerY(), c.end_y);
    EXPECT_EQ(MarkerAnime(), c.direction);
    EXPECT_EQ(GetWorldMapNode(), c.to);
    EXPECT_EQ(WorldMapState.target_brightness, 0);
    EXPECT_EQ(TransferRequest.kind, 0);  // not yet
    // The fade-out, then one tick to notice it has ended, then the leaving tick.
    EXPECT_EQ(TickUntilLeft(), 16 + 1 + 1);
    EXPECT_EQ(TransferRequest.kind, kTransferFieldMap);
    EXPECT_EQ(TransferRequest.origin_kind, 2);
    EXPECT_EQ(TransferRequest.origin_map, 0);
    EXPECT_EQ(TransferRequest.map, c.map);
    EXPECT_EQ(TransferRequest.x, c.x);
    EXPECT_EQ(TransferRequest.y, c.y);
    EXPECT_EQ(TransferRequest.direction, c.facing);
    EXPECT_EQ(WorldMapState.sub_state, kWorldMapLoad);
    EXPECT_EQ(WorldMapState.progress, 0);
    EXPECT_EQ(WorldMapState.destination, 0);
    EXPECT_TRUE(WorldMapState.world_picture.pixels.empty());
    EXPECT_TRUE(WindowSheet.pixels.empty());
    EXPECT_TRUE(DigitSheet.Picture.pixels.empty());
  }
}

TEST_F(WorldMapTest, CancellingGoesBackToTheCurrentPlaceAndTakesTheBarsAway) {
  SetWorldMapNode(2);
  Tick();
  TickUntilSettled();
  Hold(Key(kInputButton1 + 1), true);
  Tick();
  Hold(Key(kInputButton1 + 1), false);
  EXPECT_EQ(WorldMapState.target_brightness, 0);
  EXPECT_EQ(WorldMapState.progress, 0);
  EXPECT_EQ(TickUntilLeft(), 16 + 1 + 1);
  EXPECT_EQ(GetWorldMapNode(), 2);
  EXPECT_EQ(TransferRequest.kind, kTransferFieldMap);
  EXPECT_EQ(TransferRequest.map, 64);
  EXPECT_EQ(TransferRequest.x, 40);
  EXPECT_EQ(TransferRequest.y, 40);
  EXPECT_EQ(TransferRequest.direction, 4);
  // The cancelled list does not stay up for the field map, and the next visit has its own bars.
  EXPECT_EQ(ChoiceList.state, 0);
  SetWorldMapNode(1);
  Tick();
  EXPECT_EQ(ChoiceList.count, 1);
}

TEST_F(WorldMapTest, AChoiceDuringTheCancelledFadeStartsAWalkThatTheFadeCutsShort) {
  SetWorldMapNode(0);
  Tick();
  TickUntilSettled();
  // Cancel: the target becomes 0 after this tick's fade step, so the picture is still at 128.
  Hold(Key(kInputButton1 + 1), true);
  Tick();
  Hold(Key(kInputButton1 + 1), false);
  ASSERT_EQ(WorldMapState.target_brightness, 0);
  ASSERT_EQ(WorldMapState.brightness, 128);
  PointAtBar(2);
  Tick();  // 120
  platform::SetMouseButton(0, true);
  Tick();  // 112: the click chooses bar 2, place 0's third connection, place 4
  platform::SetMouseButton(0, false);
  EXPECT_EQ(WorldMapState.destination, 4);
  EXPECT_EQ(WorldMapState.progress, 1);
  EXPECT_EQ(WorldMapState.brightness, 112);
  // 14 more ticks fade to 0 while the walk goes on (progress 15), one tick sees the fade
  // ended, and the leaving tick transfers from the place the party has not left.
  for (int i = 0; i < 14; ++i) ASSERT_EQ(Tick(), -1);
  EXPECT_EQ(WorldMapState.brightness, 0);
  EXPECT_EQ(WorldMapState.progress, 15);
  EXPECT_EQ(TickUntilLeft(), 2);
  EXPECT_EQ(GetWorldMapNode(), 0);
  EXPECT_EQ(TransferRequest.map, 63);
  EXPECT_EQ(TransferRequest.x, 224);
  EXPECT_EQ(TransferRequest.y, 528);
  EXPECT_EQ(WorldMapState.progress, 0);
  EXPECT_EQ(WorldMapState.destination, 0);
}

TEST_F(WorldMapTest, APlaceNumberOutsideTheTableShowsNoBarsAndLeavesForMapZero) {
  for (int32_t node : {33, -4, 31}) {
    SCOPED_TRACE(node);
    ResetWorldMap();
    TransferRequest = TransferRequestRecord{};
    SetWorldMapNode(node);
    Tick();
    Tick();
    EXPECT_EQ(ChoiceList.count, 0);
    EXPECT_EQ(MarkerX(), kWorldMapOriginX);
    EXPECT_EQ(MarkerY(), kWorldMapOriginY);
    for (int i = 0; i < 15; ++i) Tick();
    Hold(Key(kInputButton1 + 1), true);
    Tick();
    Hold(Key(kInputButton1 + 1), false);
    // With no bars there is nothing to choose; cancel still leaves.
    EXPECT_EQ(TickUntilLeft(), 16 + 1 + 1);
    EXPECT_EQ(TransferRequest.map, 0);
    EXPECT_EQ(TransferRequest.x, 40);
    EXPECT_EQ(TransferRequest.direction, 4);
  }
}

TEST_F(WorldMapTest, FunctionKeysCountOnlyOnTheTickTheyGoDown) {
  SetWorldMapNode(0);
  Tick();
  EXPECT_EQ(WorldMapState.back_surface_choice, 2u);
  Hold(kKeyF5, true);
  Tick();
  EXPECT_EQ(WorldMapState.back_surface_choice, 1u);
  Tick();  // still held: no second toggle
  EXPECT_EQ(WorldMapState.back_surface_choice, 1u);
  EXPECT_EQ(WorldMapState.back_surface, VideoBackSurface);
  Hold(kKeyF5, false);
  Tick();
  Hold(kKeyF5, true);
  Tick();
  Hold(kKeyF5, false);
  EXPECT_EQ(WorldMapState.back_surface_choice, 2u);
  Tick();
  EXPECT_EQ(WorldMapState.back_surface, SystemBackSurface);
  // F7 goes to field mode at once, without the leaving step.
  Hold(kKeyF7, true);
  EXPECT_EQ(Tick(), 4);
  EXPECT_EQ(Tick(), -1);
  Hold(kKeyF7, false);
  EXPECT_EQ(WorldMapState.sub_state, kWorldMapRun);
  EXPECT_EQ(TransferRequest.kind, 0);
  EXPECT_EQ(TransferRequest.map, 0);
}

TEST_F(WorldMapTest, TheFrameRateIsMeasuredOncePastASecond) {
  SetWorldMapNode(0);
  for (int i = 0; i < 30; ++i) Tick();  // the 30th frame comes 29 x 34 = 986 ms after the first
  EXPECT_EQ(WorldMapState.frame_rate, 0u);
  EXPECT_EQ(WorldMapState.frame_count, 30u);
  Tick();  // 1020 ms after the first tick, the 31st frame: 31 x 1000 / 1020
  EXPECT_EQ(WorldMapState.frame_rate, 30u);
  EXPECT_EQ(WorldMapState.frame_count, 0u);
}

TEST_F(WorldMapTest, AWholeFrameWithTheMarkerAndTheBars) {
  // The marker is character 0's sprite file, which the screen loads into data slot 0 itself.
  // The software cursor: one 8x8 arrow.
  ASSERT_EQ(LoadCursorImagePac("grpdata.pac", "point.bmp"), 1);
  const CursorFrame arrow = {0, 0, 8, 8};
  DefineCursor(1, 0, 0, 1, &arrow, 4);
  ASSERT_EQ(SelectCursor(1), 1);
  ShowCursorSprite(1);
  SetWorldMapNode(0);
  Tick();
  TickUntilSettled();
  // Past the first second the frame rate stands in the corner.
  while (WorldMapState.frame_rate == 0) Tick();
  EXPECT_EQ(WorldMapState.frame_rate, 30u);
  PointAtBar(1);
  Tick();
  ASSERT_EQ(ChoiceList.cursor, 1);
  const platform::Surface& frame = platform::LastPresentedFrame();
  ASSERT_EQ(frame.width, 640);
  EXPECT_TRUE(testing_support::MatchesGolden(frame, "world_map_choices"));
  // Beside the golden frame, a few pixels from the screen's geometry (palette entry i of the
  // test pictures is (i, 255 - i, i / 2)).
  auto at = [&](int32_t x, int32_t y) {
    return frame.pixels[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)];
  };
  auto entry = [](int32_t i) {
    return MakeColour16(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                        static_cast<uint8_t>(i / 2));
  };
  // The marker over place 0 at (339 + 32, 158 + 16): its 12x16 cell stands on the hot spot
  // (6, 16), over (365, 158)-(377, 174); its side columns are entry 250, the body 200. Its top
  // rows are under the lit bar 1 (drawn after the sprites, down to row 163).
  EXPECT_EQ(at(365, 170), entry(250));
  EXPECT_EQ(at(376, 173), entry(250));
  EXPECT_EQ(at(370, 173), entry(200));
  EXPECT_EQ(at(364, 170), entry(123));  // picture pixel (332, 154): 100 + 332 x 40 / 576
  // Below the hot spot the world picture: picture pixel (334, 158), a light square (entry 100)
  // plus 334 x 40 / 576 = 23.
  EXPECT_EQ(at(370, 174), entry(123));
  // Bar 0 at rest at (112, 80): the window sheet's corner tile, light ring (230) outside, dark
  // ring (40) inside it.
  EXPECT_EQ(at(112, 80), entry(230));
  EXPECT_EQ(at(113, 81), entry(40));
  EXPECT_EQ(at(527, 115), entry(230));  // its bottom-right corner, (112 + 415, 80 + 35)
  // Bar 1 lit in the tick of the change grows by e = 4: scaled into (104, 120, 424, 44), its
  // corner at (104, 120); the column left of it is the picture again.
  EXPECT_EQ(at(104, 120), entry(230));
  EXPECT_NE(at(103, 130), entry(230));
  // Half-way through a fade the picture is darker than the settled one.
  const uint64_t settled = testing_support::FrameHash(frame);
  Hold(Key(kInputButton1 + 1), true);
  for (int i = 0; i < 8; ++i) Tick();
  Hold(Key(kInputButton1 + 1), false);
  EXPECT_EQ(WorldMapState.brightness, 72);
  EXPECT_NE(testing_support::FrameHash(platform::LastPresentedFrame()), settled);
}

// The screen on the demo's own pictures: the world picture fills the whole view on every frame,
// so each bar's name stands once, at the bar, and a bar that was enlarged leaves nothing behind
// when the choice moves on.
TEST_F(WorldMapTest, OnTheDemoPicturesEachBarIsDrawnOnceAndAMovedChoiceLeavesNothing) {
  std::vector<PacMemberSource> members = tools::DemoScreenPictures();
  AddMarker(&members);
  ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", members));
  SetWorldMapNode(0);
  Tick();
  TickUntilSettled();
  while (WorldMapState.frame_rate == 0) Tick();
  // Bar 0 lit and fully grown, then the pointer moves to bar 3, which grows in two ticks.
  PointAtBar(0);
  Tick();
  Tick();
  ASSERT_EQ(ChoiceList.cursor, 0);
  PointAtBar(3);
  Tick();
  Tick();
  ASSERT_EQ(ChoiceList.cursor, 3);
  ASSERT_EQ(ChoiceList.count, 5);
  const platform::Surface& frame = platform::LastPresentedFrame();
  ASSERT_EQ(frame.width, 640);
  const ImageBuf& world = WorldMapState.world_picture;
  ASSERT_EQ(world.width, 576);
  ASSERT_EQ(world.height, 448);
  auto at = [&](int32_t x, int32_t y) {
    return frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width) +
                        static_cast<size_t>(x)];
  };
  // The world picture at level 128: its own colours, from (32, 16).
  auto background = [&](int32_t x, int32_t y) {
    return world.palette[world.pixels[static_cast<size_t>(y - 16) * 576 +
                                      static_cast<size_t>(x - 32)]];
  };
  auto shows_background = [&](int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < x1; ++x)
        if (at(x, y) != background(x, y))
          return ::testing::AssertionFailure() << "(" << x << "," << y << ")";
    return ::testing::AssertionSuccess();
  };
  // Five bars rest at x 112 and y 80, 128, 176, 224, 272. Left and right of each, beyond even a
  // grown bar (2e = 16 pixels each side), the world picture alone.
  for (int32_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    const int32_t y = 80 + 48 * k;
    EXPECT_EQ(ChoiceBarY(k, 5), y);
    EXPECT_TRUE(shows_background(32, 96, y - 8, y + 44));
    EXPECT_TRUE(shows_background(544, 608, y - 8, y + 44));
    if (k == 3) continue;
    // At rest the bar stands where it is, once: every pixel of its picture that is not the
    // colour key is on the screen at (112 + i, y + j), the name included (the marker's 12x16
    // cell over place 0, at (365-376, 158-173), covers a corner of bar 1).
    const ImageBuf& bar = ChoiceList.bars[static_cast<size_t>(k)];
    int32_t compared = 0;
    for (int32_t j = 0; j < 36; ++j) {
      for (int32_t i = 0; i < 416; ++i) {
        const int32_t sx = 112 + i, sy = y + j;
        if (sx >= 365 && sx < 377 && sy >= 158 && sy < 174) continue;
        const uint16_t p = bar.pixels16[static_cast<size_t>(j) * 416 + static_cast<size_t>(i)];
        if (p == WindowKeyColour()) continue;
        ++compared;
        if (at(sx, sy) != p) {
          ADD_FAILURE() << "bar " << k << " pixel (" << i << "," << j << ")";
          j = 36;
          break;
        }
      }
    }
    EXPECT_GT(compared, 416 * 6);  // the frame and the name at the least
    // Just outside the rest bar the picture again; bar 0 was grown before over all of
    // (96, 72)-(544, 124), and none of that is left.
    const int32_t top = k == 0 ? y - 8 : y, bottom = k == 0 ? y + 44 : y + 36;
    EXPECT_TRUE(shows_background(96, 112, top, bottom));
    EXPECT_TRUE(shows_background(528, 544, top, bottom));
    EXPECT_TRUE(shows_background(112, 528, top, y));
    EXPECT_TRUE(shows_background(112, 528, y + 36, bottom));
  }
  // The frame tiles of the sheet: the bar's top-left corner tile has its gold outer line at
  // (0, 1) and the dark line inside at (1, 1); the corner pixel itself is transparent.
  const uint16_t gold = MakeColour16(232, 200, 96), dark = MakeColour16(48, 32, 16);
  EXPECT_EQ(at(112, 81), gold);
  EXPECT_EQ(at(113, 81), dark);
  EXPECT_EQ(at(527, 100), gold);  // the right edge, last column of the bar
  // The grown bar 3 is scaled into (112 - 16, 224 - 8, 416 + 32, 36 + 16): its left column is
  // the frame's gold line; one pixel further left is the picture.
  EXPECT_EQ(at(96, 240), gold);
  EXPECT_EQ(at(95, 240), background(95, 240));
  EXPECT_TRUE(testing_support::MatchesGolden(frame, "world_map_demo_moved_choice"));
}

}  // namespace
