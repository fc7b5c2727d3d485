// The title's load screen on the headless backend: two saves made beforehand, the slot list,
// the highlighted slot's party, play time and place, loading, the buzz of an empty slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "engine/digits.h"
#include "engine/sound_front.h"
#include "frontend/load_screen.h"
#include "frontend/save_files.h"
#include "party/party_member.h"
#include "platform/png_file.h"
#include "tests/frontend/frontend_fixture.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/demo_sounds.h"
#include "world/field_map_loader.h"
#include "world/game_variables.h"
#include "world/transfers.h"

namespace {

using namespace frontend_test;
namespace fs = std::filesystem;

// A game of its own in a slot: members m0 and m1 in roster slots 0 and 1 on map `map`.
void SaveGameInSlot(int32_t slot, int32_t m0, int32_t m1, uint32_t play_time, int32_t episode,
                    int32_t map = 5) {
  ClearPartyMembers();
  for (auto& e : PartyRoster) e = PartyRosterEntry{0, 0xFFFFFFFFu, -1};
  FieldParty.fill(FieldPartyEntry{0, 0xFFFFFFFFu, 0xFFFFFFFFu});
  PartyRoster[0] = {1, static_cast<uint32_t>(m0), 0};
  PartyRoster[1] = {1, static_cast<uint32_t>(m1), -1};
  FieldParty[0] = {1, static_cast<uint32_t>(m0), 0};
  for (int32_t m : {m0, m1}) {
    PartyMemberRecord& r = PartyMember[static_cast<size_t>(m)];
    r.stats.level = static_cast<uint8_t>(12 + m);
    r.stats.hp = static_cast<uint16_t>(m == m0 ? 150 : 0);
    r.stats.max_hp_base = 150;
    r.stats.mp = 9;
    r.stats.max_mp_base = 90;
    r.used = 1;
  }
  PartyMember[static_cast<size_t>(m0)].x = 40;
  PartyMember[static_cast<size_t>(m0)].y = 24;
  PartyMember[static_cast<size_t>(m0)].direction = 2;
  PartyMember[static_cast<size_t>(m0)].field_slot = 0;
  GameVariables[kGameVarEpisode] = episode;
  CurrentMapNo = static_cast<uint32_t>(map);
  StartPlayClock(play_time);
  ReadSaveSlotHeaders();
  ASSERT_EQ(SaveGame(slot), 1);
  ClearPartyMembers();
  ClearGameVariables();
  CurrentMapNo = 0;
}

class LoadScreenTest : public FrontEndTest {
 protected:
  void WriteExtraData() override {
    testing_support::WriteFieldMapFiles(data_, {5, 66, 68});  // the maps the slots are saved on
    // Only the buzz of a refused slot can sound.
    ASSERT_TRUE(tools::WriteDemoSounds(data_));
    fs::rename(data_ / "WAV" / "148.wav", data_ / "WAV" / "028.wav");
    fs::remove(data_ / "WAV" / "147.wav");
    fs::remove(data_ / "WAV" / "149.wav");
    SaveGameInSlot(0, 3, 6, 3723000, 1);  // 1 h 2 min 3 s
    SaveGameInSlot(2, 0, 5, 45000, 4);
    SaveGameInSlot(3, 1, 2, 60000, 1, 66);  // the inn 穴熊亭
    SaveGameInSlot(4, 1, 2, 60000, 1, 68);  // a map without a place name
  }
  // From the title menu into the load screen, its windows open and its input running.
  void OpenLoad() {
    TransferRequest = TransferRequestRecord{};
    EnterTitleMenu();
    SelectTitleItem(1);
    Tap(kKeyEnter);
    ASSERT_TRUE(RunUntil([] { return SequenceState.step == kTitleLoadScreen &&
                                     SubScreenInputAllowed(); }, 2000));
  }
  static bool AnySoundBusy() {
    for (int32_t c = 0; c < kSoundChannelCount; ++c)
      if (IsSoundChannelBusy(c)) return true;
    return false;
  }
};

TEST_F(LoadScreenTest, WithTwoFilledSlots) {
  OpenLoad();
  Tap(kArrowDown);
  Tap(kArrowUp);
  for (int i = 0; i < 4; ++i) Pass();
  ASSERT_EQ(SubScreenState.sub_cursor, 0);
  EXPECT_EQ(SaveSlotHeaders[0].play_time, 3723000u);
  const ImageBuf sheet = DecodedMember("win.bmp");
  int32_t ink = -1;
  for (int32_t x = 0; x < 8 && ink < 0; ++x)
    if (sheet.pixels[12 * static_cast<size_t>(sheet.width) + x] != 0) ink = x;
  ASSERT_GE(ink, 0);
  const uint16_t edge = PixelOf(sheet, ink, 12);
  // The five windows at rest: their left edges.
  EXPECT_EQ(ScreenPixel(40 + ink, 74 + 100), edge);
  EXPECT_EQ(ScreenPixel(40 + ink, 324 + 60), edge);
  EXPECT_EQ(ScreenPixel(380 + ink, 74 + 90), edge);
  EXPECT_EQ(ScreenPixel(380 + ink, 276 + 20), edge);
  EXPECT_EQ(ScreenPixel(260 + ink, 24 + 20), edge);
  // Member 3's figure in roster slot 0 at (384, 84): the head's centre, frame 0 to 3 at (20, 11)
  // to (20, 9) of its 40x40 frame, is light; member 6 in roster slot 1 sits 44 lower.
  const ImageBuf figures3 = DecodedMember("load03.bmp");
  const uint16_t head = PixelOf(figures3, 20, 9);
  EXPECT_EQ(ScreenPixel(384 + 20, 84 + 9), head);
  EXPECT_EQ(ScreenPixel(384 + 20, 128 + 9), PixelOf(DecodedMember("load06.bmp"), 20, 9));
  EXPECT_NE(ScreenPixel(384 + 20, 172 + 9), PixelOf(DecodedMember("load06.bmp"), 20, 9));
  EXPECT_TRUE(testing_support::MatchesGolden(platform::LastPresentedFrame(), "load_screen"));
}

// Pixels of the place line's band (y 332-351) from x0 to x1 in the green of text colour 3's
// edge (0, 31, 0), in which the place's name is set (the font's shading keeps red and blue low).
int32_t PlaceNameInk(int32_t x0, int32_t x1) {
  const platform::Surface& frame = platform::LastPresentedFrame();
  int32_t n = 0;
  for (int32_t y = 332; y < 352; ++y)
    for (int32_t x = x0; x < x1; ++x) {
      const uint16_t p = frame.pixels[static_cast<size_t>(y) * frame.pitch_pixels + x];
      if ((p >> 11) <= 8 && (p & 0x1F) <= 8 && ((p >> 5) & 0x3F) >= 56) ++n;
    }
  return n;
}

// The place line "儲存場所：" and the place's name in colour 3, at (48, 332): five 20-pixel
// characters, so the name begins at x 148. Slot 0 was saved on map 5 (an eleven-character
// name), slot 3 in the inn (map 66, three characters: up to x 208), slot 4 on map 68, which
// has no name, and slot 1 is empty (its line has no name either).
TEST_F(LoadScreenTest, ThePlaceLineNamesThePlaceOfTheSave) {
  OpenLoad();
  Tap(kArrowDown);
  Tap(kArrowUp);
  Pass();
  ASSERT_EQ(SubScreenState.sub_cursor, 0);
  EXPECT_EQ(PlaceNameInk(48, 148), 0);
  EXPECT_GT(PlaceNameInk(148, 148 + 11 * 20), 40);
  Tap(kArrowDown);
  Pass();
  EXPECT_EQ(PlaceNameInk(48, 600), 0);  // slot 1, empty
  Tap(kArrowDown);
  Tap(kArrowDown);
  Pass();
  ASSERT_EQ(SubScreenState.sub_cursor, 3);
  EXPECT_EQ(PlaceNameInk(48, 148), 0);
  EXPECT_GT(PlaceNameInk(148, 208), 20);
  EXPECT_EQ(PlaceNameInk(208, 600), 0);
  EXPECT_TRUE(testing_support::MatchesGolden(platform::LastPresentedFrame(), "load_screen_inn"));
  Tap(kArrowDown);
  Pass();
  ASSERT_EQ(SubScreenState.sub_cursor, 4);
  EXPECT_EQ(PlaceNameInk(48, 600), 0);
}

// True when every pixel that the number's glyphs (DrawNumber with the format given, colour row
// 0) put on an empty picture is that pixel of the frame, and there are such pixels.
bool ShowsNumber(const platform::Surface& frame, int32_t spacing, int32_t digits, int32_t x,
                 int32_t value, int32_t style) {
  constexpr int32_t kY = 284;
  std::vector<uint16_t> alone(640 * 480, 0);
  SetNumberFormat(spacing, digits, 0, 0);
  DrawNumber(PixelTarget{640, 480, alone.data()}, x, kY, value, style);
  int32_t ink = 0;
  for (int32_t y = kY; y < kY + 20; ++y)
    for (int32_t px = x; px < std::min(x + 48, 640); ++px) {
      const uint16_t want = alone[static_cast<size_t>(y) * 640 + px];
      if (want == 0) continue;
      ++ink;
      if (frame.pixels[static_cast<size_t>(y) * frame.pitch_pixels + px] != want) return false;
    }
  return ink > 0;
}

// The load screen with a digit sheet whose every glyph cell, digits and signs alike, is inked:
// the demo's sheet has only the digits. Pixel (x, y) of the sheet is ink where a hash of it says.
class PlayTimeTest : public LoadScreenTest {
 protected:
  void WriteExtraData() override {
    LoadScreenTest::WriteExtraData();
    constexpr int32_t kWidth = 300, kHeight = 32;
    std::vector<uint8_t> px(static_cast<size_t>(kWidth) * kHeight, 0);
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x)
        if (((static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u)) % 3 == 0)
          px[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] = 17;
    std::array<BmpRgb, 256> palette{};
    palette[17] = palette[33] = BmpRgb{255, 255, 255};  // colour row 0 is palette row 2
    std::vector<PacMemberSource> members = FrontEndMembers();
    for (PacMemberSource& m : members)
      if (m.name == "Hdigit.bmp") m.data = BuildBmp8(kWidth, kHeight, px, palette);
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", members));
  }
};

// Slot 0 was saved after 3723000 ms: 1 hour at (484, 284) in 3 large digits, 2 minutes at 530 and
// 3 seconds at 566 in 2 digits, colons at 518 and 554, the label at 392. Empty slot 1 shows the
// dash glyphs at 494, 530 and 566 between the same colons.
TEST_F(PlayTimeTest, PlayTimeFieldsFollowTheHighlightedSlot) {
  OpenLoad();
  Tap(kArrowDown);
  Tap(kArrowUp);
  Pass();
  ASSERT_EQ(SubScreenState.sub_cursor, 0);
  const platform::Surface slot0 = platform::LastPresentedFrame();
  Tap(kArrowDown);
  Pass();
  ASSERT_EQ(SubScreenState.sub_cursor, 1);
  const platform::Surface slot1 = platform::LastPresentedFrame();
  for (const platform::Surface* frame : {&slot0, &slot1}) {
    EXPECT_TRUE(ShowsNumber(*frame, 12, 3, 392, 0, -3));  // the label
    EXPECT_TRUE(ShowsNumber(*frame, 12, 2, 518, 0, -2));
    EXPECT_TRUE(ShowsNumber(*frame, 12, 2, 554, 0, -2));
  }
  EXPECT_TRUE(ShowsNumber(slot0, 12, 3, 484, 1, 0));
  EXPECT_TRUE(ShowsNumber(slot0, 12, 2, 530, 2, 3));
  EXPECT_TRUE(ShowsNumber(slot0, 12, 2, 566, 3, 3));
  EXPECT_FALSE(ShowsNumber(slot0, 12, 2, 530, 3, 3));  // not 3 minutes
  EXPECT_FALSE(ShowsNumber(slot0, 12, 2, 566, 2, 3));  // nor 2 seconds
  for (int32_t x : {494, 530, 566}) EXPECT_TRUE(ShowsNumber(slot1, 12, 2, x, 0, -7)) << x;
  EXPECT_FALSE(ShowsNumber(slot1, 12, 2, 530, 2, 3));
}

TEST_F(LoadScreenTest, TheCursorStopsAtTheFirstAndLastSlot) {
  OpenLoad();
  for (int i = 0; i < 12; ++i) Tap(kArrowDown);
  EXPECT_EQ(SubScreenState.sub_cursor, 8);
  for (int i = 0; i < 12; ++i) Tap(kArrowUp);
  EXPECT_EQ(SubScreenState.sub_cursor, 0);
}

TEST_F(LoadScreenTest, AnEmptySlotBuzzesAndTheScreenStays) {
  OpenLoad();
  // The pointer rests on the title menu, over no slot: the first key move goes to slot 0.
  Tap(kArrowDown);
  Tap(kArrowDown);
  ASSERT_EQ(SubScreenState.sub_cursor, 1);
  ASSERT_FALSE(AnySoundBusy());
  Key(kKeyEnter, true);
  Pass();
  EXPECT_TRUE(AnySoundBusy());  // "028", the only sound there is
  Key(kKeyEnter, false);
  for (int i = 0; i < 20; ++i) Pass();
  EXPECT_EQ(SequenceState.step, kTitleLoadScreen);
  EXPECT_TRUE(SubScreenInputAllowed());
  EXPECT_EQ(TransferRequest.map, 0);
}

TEST_F(LoadScreenTest, DecideOnAUsedSlotLoadsItAndStartsPlay) {
  OpenLoad();
  for (int i = 0; i < 3; ++i) Tap(kArrowDown);
  ASSERT_EQ(SubScreenState.sub_cursor, 2);
  Tap(kKeyEnter);
  EXPECT_FALSE(AnySoundBusy());  // no buzz
  EXPECT_EQ(TransferRequest.map, 5);
  EXPECT_EQ(TransferRequest.x, 40);
  EXPECT_EQ(TransferRequest.y, 24);
  EXPECT_EQ(PartyRoster[1].member, 5u);
  EXPECT_EQ(GameVariables[kGameVarEpisode], 4);
  EXPECT_EQ(GetPlayTime(), 45000u);
  ASSERT_TRUE(RunUntil([] { return GetGameState() == kStateField; }, 4000));
}

TEST_F(LoadScreenTest, CancelGoesBackToTheTitleMenu) {
  OpenLoad();
  Tap(kKeyEsc);
  ASSERT_TRUE(RunUntil([] { return SequenceState.step == kTitleMenuStep; }, 2000));
  EXPECT_EQ(SubScreenState.active, 0);
  EXPECT_EQ(TransferRequest.map, 0);
}

}  // namespace
