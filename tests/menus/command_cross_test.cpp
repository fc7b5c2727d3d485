// The command cross and the ability cross: the swings, the highlight box, and what each arm
// opens or closes.
#include "menus/command_cross.h"

#include <gtest/gtest.h>

#include "core/game_state.h"
#include "core/settings.h"
#include "dungeon/dungeon_state.h"
#include "engine/bmp_picture.h"
#include "engine/display.h"
#include "engine/mouse_regions.h"
#include "menus/menu_windows.h"
#include "party/party_member.h"
#include "platform/video.h"
#include "tests/support/harness.h"
#include "tools/lib/menu_pictures.h"
#include "tools/lib/pac_writer.h"
#include "world/map_view.h"

namespace {

// The leader stands on dungeon cell (10, 8) with the view at the origin: its screen point is
// (10 x 16 + 32, 8 x 16 + 16) = (192, 144), so the cross centre is (240, 176).
constexpr int32_t kCx = 240, kCy = 176;

class CrossTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    PixelFormat = PixelFormatRecord{31, 63, 31, 3, 2, 3, 0, 5, 11, 0xF800, 0x07E0, 0x001F};
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", tools::MenuPictures()));
    ASSERT_EQ(LoadImage8FromPac("grpdata.pac", "grp004.bmp", &MenuPanelImage), 1);
    MenuWindow = {};
    MenuWindowStack = MenuWindowStackRecord{};
    BrightnessRamp = BrightnessRampRecord{};
    GameSettings = GameSettingsRecord{};
    ClearPartyMembers();
    FieldParty = {};
    PartyMember[0].used = 1;
    PartyMember[0].x = 10;
    PartyMember[0].y = 8;
    FieldParty[0] = {1, 0, 0};
    MapView = MapViewState{};
    SetDungeonPhase(0);
    SetGameState(kStateDungeon);
    MouseHitState = MouseHitStateRecord{};
    MouseHitState.hovered = -1;  // the pointer over no region
    MouseHitState.x = MouseHitState.y = 0xFFFF;
    frame_ = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  }
  void TearDown() override {
    CloseAllMenuWindows();
    FreeCommandCrossIcons();
    FreeImageBuf(&MenuPanelImage);
    MenuWindow = {};
    ClearPartyMembers();
    FieldParty = {};
    GameSettings = GameSettingsRecord{};
    SetGameState(kStateStartUp);
    HeadlessTest::TearDown();
  }

  // One menu tick as the field and the dungeon run it: input, update, draw.
  void Tick(const PadState& held = {}, const PadState& pressed = {}) {
    MenuInput(held, pressed);
    UpdateMenuWindows();
    DrawMenuWindows(frame_.get());
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }
  // Opens the command cross and lets it swing in.
  void OpenCross() {
    OpenMenuWindow(kCommandCrossWindow);
    Ticks(17);
    ASSERT_EQ(MenuWindow[kCommandCrossWindow].settled, 1u);
  }
  // Holds the arm's direction until the box has arrived on it.
  // The highlight follows the held direction (the centre when none is held).
  static PadState Toward(int32_t arm) {
    PadState held;
    held.left = arm == 0;
    held.up = arm == 1;
    held.right = arm == 2;
    held.down = arm == 3;
    return held;
  }
  void Steer(int32_t arm, int max_ticks = 12) {
    steered_ = arm;
    for (int i = 0; i < max_ticks && CrossSelected != arm; ++i) Tick(Toward(arm));
    ASSERT_EQ(CrossSelected, arm);
  }
  // Decides with the direction of the last steer still held.
  void Decide() {
    PadState pressed;
    pressed.button[0] = 1;
    Tick(Toward(steered_), pressed);
  }
  void Cancel() {
    PadState pressed;
    pressed.button[1] = 1;
    Tick({}, pressed);
  }
  uint16_t Px(int x, int y) const {
    return frame_->pixels[static_cast<size_t>(y) * frame_->pitch_pixels + x];
  }

  std::unique_ptr<platform::Surface> frame_;
  int32_t steered_ = kCrossCentre;
};

TEST_F(CrossTest, TheCrossSwingsInInSeventeenTicksAroundTheLeader) {
  OpenMenuWindow(kCommandCrossWindow);
  EXPECT_EQ(MenuWindowStack.opening, 0);
  Ticks(16);
  EXPECT_EQ(MenuWindow[kCommandCrossWindow].settled, 0u);
  EXPECT_EQ(MenuWindow[kCommandCrossWindow].PRM1, 128);  // 16 x 8
  Tick();
  EXPECT_EQ(MenuWindow[kCommandCrossWindow].settled, 1u);
  EXPECT_EQ(MenuWindowStack.opening, -1);
  EXPECT_EQ(MenuWindow[kCommandCrossWindow].PRM2, 128);
  // The box starts on the centre cell, whose top-left is the centre less 16.
  EXPECT_EQ(CrossCursorPos, (std::array<int32_t, 2>{kCx - 16, kCy - 16}));
  int32_t cx = 0, cy = 0;
  GetCrossCentre(&cx, &cy);
  EXPECT_EQ(cx, kCx);
  EXPECT_EQ(cy, kCy);
}

TEST_F(CrossTest, WithEffectSkipBothSwingsFinishInOneTick) {
  GameSettings.EffectSkip = 1;
  OpenMenuWindow(kCommandCrossWindow);
  Tick();
  EXPECT_EQ(MenuWindow[kCommandCrossWindow].settled, 1u);
  CloseMenuWindow();
  EXPECT_EQ(IsMenuActive(), 1);  // the close is still to run
  Tick();
  EXPECT_EQ(MenuWindow[kCommandCrossWindow].settled, 0u);
  EXPECT_EQ(IsMenuActive(), 0);
}

TEST_F(CrossTest, TheDecideKeyWaitsForTheBoxToArrive) {
  OpenCross();
  PadState right;
  right.right = 1;
  PadState decide;
  decide.button[0] = 1;
  Tick(right, decide);  // highlight moves to the right arm; the box has not arrived
  EXPECT_EQ(CrossHighlight, 2);
  EXPECT_EQ(GetMenuWindow(), kCommandCrossWindow);
  // 32 pixels at 8 a frame: four moves (the first in that same tick), then a frame standing
  // still selects the arm.
  for (int i = 0; i < 2; ++i) Tick(right);
  EXPECT_NE(CrossSelected, 2);
  Tick(right);
  EXPECT_EQ(CrossCursorPos, (std::array<int32_t, 2>{kCx + 32 - 16, kCy - 16}));
  EXPECT_NE(CrossSelected, 2);
  Tick(right);
  EXPECT_EQ(CrossSelected, 2);
  Tick(right, decide);
  EXPECT_EQ(GetMenuWindow(), kItemMenuWindow);
}

// Each arm opens its window over the cross, which swings out and freezes the backdrop; the
// window's cancel brings the cross back with its swing.
TEST_F(CrossTest, EachArmOpensItsWindowAndTheCrossComesBackWhenItCloses) {
  struct Case {
    int32_t arm;
    int32_t window;
  };
  for (const Case c : {Case{0, kPartyOverviewWindow}, Case{2, kItemMenuWindow}}) {
    SCOPED_TRACE(c.arm);
    OpenCross();
    Steer(c.arm);
    Decide();
    EXPECT_EQ(GetMenuWindow(), c.window);
    EXPECT_EQ(MenuWindowStack.closing, kCommandCrossWindow);
    EXPECT_EQ(BrightnessRamp.state, 1u);  // the field dims under the screen
    Ticks(17);
    EXPECT_EQ(MenuWindowStack.closing, -1);
    EXPECT_EQ(MenuWindow[kCommandCrossWindow].settled, 0u);
    EXPECT_EQ(GetMenuBackdropMode(), 2);  // frozen at the next draw
    // The screen opens (the item menu shows on its ninth tick, the overview's panels slide in
    // over fourteen) and takes input from then on; once cancelled it closes (the item menu
    // fades for 16 ticks, the overview slides out over 20) before the cross swings in again.
    const bool items = c.window == kItemMenuWindow;
    Ticks(items ? 9 : 14);
    EXPECT_EQ(MenuWindowStack.opening, -1);
    Cancel();
    EXPECT_EQ(GetMenuWindow(), kCommandCrossWindow);
    EXPECT_EQ(MenuWindowStack.opening, kCommandCrossWindow);
    Ticks(items ? 15 : 19);
    EXPECT_EQ(MenuWindowStack.closing, -1);
    Ticks(17);
    EXPECT_EQ(MenuWindow[kCommandCrossWindow].settled, 1u);
    EXPECT_EQ(GetMenuBackdropMode(), 0);
    // The centre closes the cross and, with it, the menu.
    Steer(kCrossCentre);
    Decide();
    EXPECT_EQ(GetMenuWindow(), -1);
    EXPECT_EQ(IsMenuActive(), 1);
    Ticks(17);
    EXPECT_EQ(IsMenuActive(), 0);
    BrightnessRamp = BrightnessRampRecord{};
  }
  // Down opens the settings window.
  OpenCross();
  Steer(3);
  Decide();
  EXPECT_EQ(GetMenuWindow(), kSettingsWindow);
}

TEST_F(CrossTest, UpOpensTheAbilityCrossOnlyInDungeonMode) {
  SetGameState(kStateField);
  OpenCross();
  Steer(1);
  Decide();
  EXPECT_EQ(GetMenuWindow(), kCommandCrossWindow);
  EXPECT_EQ(MenuWindowStack.top, 0);
  CloseAllMenuWindows();

  SetGameState(kStateDungeon);
  OpenCross();
  Steer(1);
  Decide();
  EXPECT_EQ(GetMenuWindow(), kAbilityCrossWindow);
  EXPECT_EQ(MenuWindow[kCommandCrossWindow].active, 1u);  // stays drawn below
  Ticks(9);  // the deciding tick already revealed 3 pixels
  EXPECT_EQ(MenuWindow[kAbilityCrossWindow].settled, 0u);
  Tick();  // 11 x 3 passes 32
  EXPECT_EQ(MenuWindow[kAbilityCrossWindow].settled, 1u);
  EXPECT_EQ(MenuWindow[kAbilityCrossWindow].PRM1, 32);
}

TEST_F(CrossTest, TheAbilityCrossArmsStartTheirCommandsAndTheCentreGoesBack) {
  OpenCross();
  Steer(1);
  Decide();
  Ticks(11);
  ASSERT_EQ(GetMenuWindow(), kAbilityCrossWindow);
  // Left: the magic menu, which a member without a learned spell does not get: the cross stays
  // current and up (the menus themselves are tested with their own fixture).
  Steer(0);
  Decide();
  EXPECT_EQ(GetMenuWindow(), kAbilityCrossWindow);
  EXPECT_EQ(MenuWindow[kMagicMenuWindow].active, 0u);
  EXPECT_EQ(MenuWindow[kAbilityCrossWindow].active, 1u);
  EXPECT_EQ(MenuWindow[kAbilityCrossWindow].settled, 1u);
  EXPECT_EQ(MenuWindowStack.top, 1);
  // Down does nothing; up starts the attack and leaves the cross up.
  Steer(3);
  Decide();
  EXPECT_EQ(GetMenuWindow(), kAbilityCrossWindow);
  Steer(1);
  Decide();
  EXPECT_EQ(GetDungeonPhase(), 9);
  EXPECT_EQ(GetMenuWindow(), kAbilityCrossWindow);
  SetDungeonPhase(0);
  // Right: the technique menu, likewise nothing without a learned technique.
  Steer(2);
  Decide();
  EXPECT_EQ(GetMenuWindow(), kAbilityCrossWindow);
  EXPECT_EQ(MenuWindow[kTechniqueMenuWindow].active, 0u);
  // The centre wipes the ability icons away in 11 ticks and makes the command cross current.
  Steer(kCrossCentre);
  Decide();
  EXPECT_EQ(MenuWindowStack.closing, kAbilityCrossWindow);
  Ticks(9);  // the deciding tick ran the first of the 11 steps
  EXPECT_EQ(GetMenuWindow(), kAbilityCrossWindow);
  Tick();
  EXPECT_EQ(GetMenuWindow(), kCommandCrossWindow);
  EXPECT_EQ(MenuWindowStack.closing, -1);
  EXPECT_EQ(CrossHighlight, kCrossCentre);
}

TEST_F(CrossTest, CancelClosesTheCrossWithoutChoosing) {
  OpenCross();
  Steer(2);
  Cancel();
  EXPECT_EQ(GetMenuWindow(), -1);
  EXPECT_EQ(CrossHighlight, -1);
  Ticks(15);  // the cancelling tick ran the first of the 17 steps
  EXPECT_EQ(IsMenuActive(), 1);
  Tick();
  EXPECT_EQ(IsMenuActive(), 0);
}

TEST_F(CrossTest, TheRestingCrossDrawsItsIconsInTheArmCells) {
  OpenCross();
  std::fill(frame_->pixels.begin(), frame_->pixels.end(), 0);
  Tick();
  // Each icon is a disc of its arm's colour: the middle of the cell's left edge lies inside
  // the disc, the cell's outer corner outside it (and outside the box on the centre).
  const std::array<int32_t, 5> dx{-32, 0, 32, 0, 0}, dy{0, -32, 0, 32, 0};
  for (size_t k = 0; k < 4; ++k) {
    const int32_t x = kCx + dx[k] - 16, y = kCy + dy[k] - 16;
    EXPECT_NE(Px(x + 3, y + 16), 0) << k;
    EXPECT_EQ(Px(x + (k == 2 ? 31 : 0), y + (k == 3 ? 31 : 0)), 0) << k;
  }
  // The leader marker 16x24 at (192 - 8, 144 - 72 - bob) with the bob 0 or 1 this frame.
  EXPECT_NE(Px(192, 144 - 72 + 4), 0);
  EXPECT_TRUE(testing_support::MatchesGolden(*frame_, "command_cross_at_rest"));
}

}  // namespace
