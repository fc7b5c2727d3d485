// The ability cross over a floor of the demo's cave: the command cross opened, its up arm taken,
// the ability icons revealed around the leader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "core/game_state.h"
#include "dungeon/party_walk.h"
#include "engine/bmp_picture.h"
#include "magic/effect_runtime.h"
#include "menus/command_cross.h"
#include "menus/menu_windows.h"
#include "platform/video.h"
#include "tests/dungeon/dungeon_fixture.h"
#include "world/map_composer.h"

namespace {

using dungeon_test::DungeonTest;

uint16_t Rgb565(int r, int g, int b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

class AbilityCrossDungeonTest : public DungeonTest {
 protected:
  void SetUp() override {
    DungeonTest::SetUp();
    UseDemoData();
    ASSERT_EQ(LoadDungeonTable(), 1);
    ASSERT_EQ(LoadImage8FromPac("grpdata.pac", "grp004.bmp", &MenuPanelImage), 1);
    MenuWindow = {};
    MenuWindowStack = MenuWindowStackRecord{};
    SetGameState(kStateDungeon);
  }
  void TearDown() override {
    CloseAllMenuWindows();
    FreeCommandCrossIcons();
    FreeImageBuf(&MenuPanelImage);
    MenuWindow = {};
    SetGameState(kStateStartUp);
    DungeonTest::TearDown();
  }
};

TEST_F(AbilityCrossDungeonTest, TheAbilityIconsStandAroundTheLeaderOverTheFloor) {
  ASSERT_EQ(Enter(dungeon_test::ClockForCentre(15), 1), kFloorBuilt);
  SetScreenTintPercent(100, 100, 100);
  ApplyScreenTint();
  ApplyMapTint();
  OpenMenuWindow(kCommandCrossWindow);
  for (int i = 0; i < 17; ++i) UpdateMenuWindows();
  ASSERT_EQ(MenuWindow[kCommandCrossWindow].settled, 1u);
  OpenMenuWindow(kAbilityCrossWindow);
  for (int i = 0; i < 11; ++i) UpdateMenuWindows();
  ASSERT_EQ(MenuWindow[kAbilityCrossWindow].settled, 1u);
  std::unique_ptr<platform::Surface> s =
      platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  ComposeMapView(s.get());
  DrawMenuWindows(s.get());
  // The cross centre is the leader's screen point plus (48, 32); each icon is a disc of its
  // arm's colour in the 32x32 cell 32 pixels from the centre: magic left (90, 60, 220), attack
  // up (230, 120, 40), technique right (40, 180, 170).
  int32_t lx = 0, ly = 0;
  GetMemberScreenPos(FieldParty[0].member, &lx, &ly);
  const int32_t cx = lx + 48, cy = ly + 32;
  ASSERT_TRUE(cx >= 48 && cx < 592 && cy >= 48 && cy < 432) << cx << "," << cy;
  auto at = [&](int32_t x, int32_t y) {
    return s->pixels[static_cast<size_t>(y) * s->pitch_pixels + x];
  };
  EXPECT_EQ(at(cx - 32 - 13, cy), Rgb565(90, 60, 220));
  EXPECT_EQ(at(cx, cy - 32 - 13), Rgb565(230, 120, 40));
  EXPECT_EQ(at(cx + 32 + 13, cy), Rgb565(40, 180, 170));
  EXPECT_TRUE(testing_support::MatchesGolden(*s, "ability_cross_in_dungeon"));
}

}  // namespace
