// Whole frames of the facility screens on the headless backend with the demo's
// pictures: a shop's buy list, the inn's save slots, the bank's deposit pad and
// the base map of the base building, each beside pixels worked from the window
// and picture geometry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/bmp_picture.h"
#include "facilities/facility_framework.h"
#include "facilities/facility_widgets.h"
#include "facilities/home_base.h"
#include "frontend/save_files.h"
#include "party/gold.h"
#include "party/items.h"
#include "party/party_member.h"
#include "platform/video.h"
#include "tests/facilities/facility_fixture.h"
#include "tests/frontend/frontend_fixture.h"
#include "tools/lib/demo_facilities.h"
#include "tools/lib/item_writer.h"
#include "tools/lib/menu_pictures.h"
#include "world/game_variables.h"

namespace {

using facility_testing::FacilityInput;

class FacilityFramesTest : public frontend_test::FrontEndTest, public FacilityInput {
 protected:
  void WriteExtraData() override {
    std::vector<PacMemberSource> members = frontend_test::FrontEndMembers();
    for (auto& group : {tools::DemoFacilityPictures(), tools::MenuPictures()})
      for (const PacMemberSource& m : group) members.push_back(m);
    for (PacMemberSource& m : members) m.stored = true;  // as the front end's own fixture
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", members));
  }
  void SetUp() override {
    FrontEndTest::SetUp();
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(BuildItemFile("item 1 藥草\n price 100\n kind 1\nitem 7 布衣\n price 25\n kind 1\n"
                              "item 8 石頭\n price 2000\n kind 1\n",
                              &file, &error))
        << error;
    ASSERT_TRUE(ParseItemTable(file));
    ClearFacilityState();
    ClearGameVariables();
    ClearPartyBag();
    InitFacilityState(1);
    SetBankBalance(0);
    KeyMode = kKeyModeKeyboard;
    PadLevel = PadPressed = PadRepeat = PadState{};
    after_tick = &Draw;
    screen_.width = 640;
    screen_.height = 480;
    screen_.pitch_pixels = 640;
    // A field view of two colours for the kinds that capture it.
    screen_.pixels.assign(640 * 480, 0);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        screen_.pixels[static_cast<size_t>(y) * 640 + x] =
            ((x / 32 + y / 32) % 2) ? MakeColour16(64, 160, 64) : MakeColour16(200, 180, 120);
  }
  void TearDown() override {
    after_tick = nullptr;
    ClearFacilityState();
    PadLevel = PadPressed = PadRepeat = PadState{};
    FrontEndTest::TearDown();
  }
  // The screen as the field's draw pass leaves it with the facility over it.
  static void Draw() {
    if (FacilityState.capture_pending) CaptureFacilityBackdrop(screen_.pixels.data());
    if (FacilityState.shop_style)
      DrawShopScreen(screen_.pixels.data());
    else
      DrawFacilityScreen(screen_.pixels.data());
  }
  // Opens a kind: the first drawn frame captures the view, then it runs.
  void Open(int kind, int sub_kind) {
    GameSettings.EffectSkip = 1;
    StartFacility(kind, sub_kind);
    for (int t = 0; t < 40 && FacilityState.state != kFacilityRun; ++t) Step();
    ASSERT_EQ(FacilityState.state, kFacilityRun);
  }
  // Ticks with a drawn frame after each, as in play.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  static uint16_t At(int x, int y) { return screen_.pixels[static_cast<size_t>(y) * 640 + x]; }
  // A window back's pixel: the window's picture at (dx, dy) from its corner.
  static uint16_t WindowPixel(int w, int dx, int dy) {
    const ImageBuf& p = FacilityState.windows[static_cast<size_t>(w)].picture;
    return p.pixels16[static_cast<size_t>(dy) * p.width + dx];
  }
  static void UseRosterOf(int member) {
    ClearPartyMembers();
    for (auto& e : PartyRoster) e = PartyRosterEntry{0, 0xFFFFFFFFu, -1};
    FieldParty.fill(FieldPartyEntry{0, 0xFFFFFFFFu, 0xFFFFFFFFu});
    PartyRoster[0] = {1, static_cast<uint32_t>(member), 0};
    FieldParty[0] = {1, static_cast<uint32_t>(member), 0};
    PartyMember[static_cast<size_t>(member)].used = 1;
    PartyMember[static_cast<size_t>(member)].field_slot = 0;
    PartyMember[static_cast<size_t>(member)].stats.level = 12;
    PartyMember[static_cast<size_t>(member)].stats.max_hp_base = 300;
    PartyMember[static_cast<size_t>(member)].stats.hp = 250;
  }

  static inline platform::Surface screen_;
};

TEST_F(FacilityFramesTest, AShopsBuyList) {
  GameVariables[0] = 2;  // town table 1 at rank 2: 1, 7, 8
  SetMoney(1050);
  ASSERT_EQ(AddItemToBag(0, 1, 3, 1), 1);
  Open(kFacilityItemShop, 0);
  Decide();
  Move(kDown);
  Frames(3);
  ASSERT_EQ(FacilityState.screen, 1);
  ASSERT_EQ(FacilityState.list[0].cursor, 1);
  // Window 5 (8, 60) is at (40, 76) on the screen: its frame's corner.
  EXPECT_EQ(At(40 + 1, 76 + 1), WindowPixel(5, 1, 1));
  // Window 6 is closed in the item shop: its place shows the shop's backdrop.
  EXPECT_EQ(At(32 + 400, 16 + 150), FacilityState.clean_backdrop.pixels16[150 * 576 + 400]);
  // The list row's border: x = 8 + 8, y = 24 + 4 + 60 + 8 on the composition, 16 + 96 high.
  const int bx = 32 + 16, by = 16 + 96;
  EXPECT_NE(At(bx, by), FacilityState.windows[5].picture.pixels16[(96 - 60) * 332 + 8]);
  // The face stands at (420, 294) while window 0 is open: its middle pixel.
  const ImageBuf& face = FacilityState.face;
  ASSERT_FALSE(face.Empty());
  EXPECT_EQ(At(420 + 64, 294 + 70), face.palette[face.pixels[70 * face.width + 64]]);
  EXPECT_TRUE(testing_support::MatchesGolden(screen_, "facility_shop_buy"));
}

// The town weapon shop of the first chapter (rank 1) with the demo's own items: its stock row
// holds the ids 170, 260, 240, 280 and 320, listed by id, each with a record, so all five rows
// show a name and a price, and the sixth row stays empty.
TEST_F(FacilityFramesTest, TheWeaponShopsListWithTheDemosItems) {
  std::ifstream in(std::filesystem::path(VOSTRIM_GOLDEN_DIR).parent_path().parent_path() / "demo" /
                   "items.txt");
  const std::string items((std::istreambuf_iterator<char>(in)), {});
  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(BuildItemFile(items, &file, &error)) << error;
  ASSERT_TRUE(ParseItemTable(file));
  GameVariables[0] = 1;
  SetMoney(1000);
  UseRosterOf(0);
  Open(kFacilityEquipmentShop, 0);
  Decide();
  Frames(3);
  ASSERT_EQ(FacilityState.screen, 1);
  ASSERT_EQ(FacilityState.list[0].count, 5);
  const int32_t expected_ids[5] = {170, 240, 260, 280, 320};
  for (int32_t r = 0; r < 5; ++r) {
    EXPECT_EQ(FacilityState.stock[static_cast<size_t>(r)].id, expected_ids[r]) << r;
    ItemData item{};
    GetItemData(expected_ids[r], &item);
    EXPECT_GT(item.price, 0) << r;
  }
  // Window 5 (8, 60) draws its contents from (10, 10) inside it, at (50, 86) on the screen: row
  // r's name from (20, 24 r + 4), its price from (200, 24 r + 5). Count the pixels that differ
  // from the window's own picture inside the name's and the price's places (clear of the
  // cursor's border, which runs on the row's edges).
  const auto ink = [](int32_t r, int32_t dx0, int32_t dx1) {
    int32_t n = 0;
    for (int32_t dy = 24 * r + 6; dy < 24 * r + 20; ++dy)
      for (int32_t dx = dx0; dx < dx1; ++dx)
        n += At(50 + dx, 86 + dy) != WindowPixel(5, 10 + dx, 10 + dy);
    return n;
  };
  for (int32_t r = 0; r < 5; ++r) {
    EXPECT_GT(ink(r, 20, 20 + 3 * 20), 30) << "row " << r << "'s name";
    EXPECT_GT(ink(r, 200, 200 + 6 * 12), 20) << "row " << r << "'s price";
  }
  EXPECT_EQ(ink(5, 0, 272), 0) << "no sixth row";
  EXPECT_TRUE(testing_support::MatchesGolden(screen_, "facility_weapon_shop"));
}

TEST_F(FacilityFramesTest, TheInnsSaveSlots) {
  UseRosterOf(3);
  CurrentMapNo = 0;  // the wine cellar, which the place line names
  testing_support::WriteFieldMapFiles(data_, {0});
  ReadSaveSlotHeaders();
  ASSERT_EQ(SaveGame(1), 1);
  SetMoney(480);
  Open(kFacilityInn, 0);
  Move(kDown);
  Decide();
  Move(kDown);
  Frames(3);
  ASSERT_EQ(FacilityState.screen, 2);
  // The darkened field where no window stands: 200/8 = 25 x 48 / 128 = 9 red
  // units in the sand squares, at composition (560, 300) = screen (592, 316).
  EXPECT_EQ(At(592, 316), FacilityState.clean_backdrop.pixels16[300 * 576 + 560]);
  EXPECT_NE(At(592, 316), screen_.pixels[0]);
  // Window 5's frame at (40, 76) and window 7's at (376, 272).
  EXPECT_EQ(At(40 + 1, 76 + 1), WindowPixel(5, 1, 1));
  EXPECT_EQ(At(376 + 1, 272 + 1), WindowPixel(7, 1, 1));
  EXPECT_TRUE(testing_support::MatchesGolden(screen_, "facility_inn_save"));
}

TEST_F(FacilityFramesTest, TheBanksDepositPad) {
  SetMoney(12345);
  SetBankBalance(995000);
  Open(kFacilityBank, 0);
  Decide();
  Frames(3);
  ASSERT_EQ(FacilityState.screen, 1);
  // Window 5 (344, 60): its frame at (376, 76); window 6 (344, 256) at (376, 272).
  EXPECT_EQ(At(376 + 1, 76 + 1), WindowPixel(5, 1, 1));
  EXPECT_EQ(At(376 + 1, 272 + 1), WindowPixel(6, 1, 1));
  // Window 3 has closed: the darkened view is back at its place.
  EXPECT_EQ(At(40 + 20, 24 + 20), FacilityState.clean_backdrop.pixels16[28 * 576 + 28]);
  // The balance bar's first line starts blue at window 6's text corner + (0, 15):
  // (344 + 10, 256 + 10 + 15) on the composition.
  EXPECT_EQ(At(32 + 354, 16 + 281), MakeColour16(0, 0, 255));
  // The digit border of the thousands: (344 + 4 x 12 + 79, 60 + 10), 14 x 24.
  EXPECT_NE(At(32 + 471, 16 + 70), WindowPixel(5, 471 - 344, 10));
  EXPECT_TRUE(testing_support::MatchesGolden(screen_, "facility_bank"));
}

TEST_F(FacilityFramesTest, TheBaseMapWhileARoomIsChosen) {
  SetMoney(9000);
  ASSERT_EQ(AddItemToBag(0, 458, 1, 1), 1);  // the weapon shop can be built
  Open(kFacilityBaseBuilding, 0);
  Move(kDown);
  Decide();  // build
  for (int i = 0; i < 3; ++i) Move(kDown);
  Decide();  // the weapon shop
  ASSERT_EQ(FacilityState.screen, 3);
  Decide();  // yes: choose its room on the map
  Move(kDown);
  Frames(3);
  ASSERT_EQ(FacilityState.screen, 4);
  ASSERT_EQ(FacilityState.cursor[2], 1);
  // The base picture at (70, 80), opaque at brightness 128 away from the rooms.
  const ImageBuf& base = FacilityState.extra[0];
  ASSERT_EQ(base.width, 500);
  EXPECT_EQ(At(70 + 5, 80 + 5), base.palette[base.pixels[5 * 500 + 5]]);
  EXPECT_EQ(At(70 + 499, 80 + 223), base.palette[base.pixels[223 * 500 + 499]]);
  EXPECT_TRUE(testing_support::MatchesGolden(screen_, "facility_base_map"));
}

}  // namespace
