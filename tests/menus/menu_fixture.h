// A dungeon-mode menu fixture: the menu pictures and a test font in place, one field member
// (member 0 on roster slot 0) and a second roster member in reserve, and menu ticks run as the
// dungeon runs them (input, update, draw) on a 640x480 frame that shows a plain field until the
// backdrop freezes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/game_state.h"
#include "core/settings.h"
#include "dungeon/dungeon_state.h"
#include "engine/bmp_picture.h"
#include "engine/display.h"
#include "engine/font_engine.h"
#include "engine/mouse_regions.h"
#include "magic/casting.h"
#include "magic/spell_data.h"
#include "menus/command_cross.h"
#include "menus/magic_menus.h"
#include "menus/menu_windows.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "platform/video.h"
#include "techniques/technique_machine.h"
#include "tests/support/harness.h"
#include "tools/lib/font_writer.h"
#include "tools/lib/magic_writer.h"
#include "tools/lib/menu_pictures.h"
#include "tools/lib/pac_writer.h"
#include "world/map_view.h"

namespace menus_test {

// The colour the plain field is filled with before the backdrop freezes.
inline uint16_t FieldColour() { return static_cast<uint16_t>((6 << 11) | (20 << 5) | 6); }
inline uint16_t Rgb565(int r, int g, int b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

class MenuTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    PixelFormat = PixelFormatRecord{31, 63, 31, 3, 2, 3, 0, 5, 11, 0xF800, 0x07E0, 0x001F};
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", tools::MenuPictures()));
    ASSERT_TRUE(tools::WriteTestFontFile(data_ / "DAT" / "FONT16.DAT", 16));
    LoadFont(0, 16);
    ASSERT_EQ(LoadImage8FromPac("grpdata.pac", "grp004.bmp", &MenuPanelImage), 1);
    ASSERT_EQ(LoadImage8FromPac("grpdata.pac", "menumark.bmp", &MenuMarks), 1);
    MenuWindow = {};
    MenuWindowStack = MenuWindowStackRecord{};
    BrightnessRamp = BrightnessRampRecord{};
    MenuBackdropMode = 0;
    GameSettings = GameSettingsRecord{};
    ClearPartyMembers();
    FieldParty = {};
    PartyRoster = {};
    for (auto& rows : MagicLearnTable) rows.fill({});
    for (auto& rows : TechLearnTable) rows.fill({});
    TechniqueData.fill({});
    for (int32_t m : {0, 1}) {
      PartyMemberRecord& r = PartyMember[static_cast<size_t>(m)];
      r.used = 1;
      r.stats.hp = r.stats.max_hp_base = 50;
      r.stats.mp = r.stats.max_mp_base = 40;
    }
    PartyMember[0].x = 10;
    PartyMember[0].y = 8;
    PartyMember[0].field_slot = 0;
    FieldParty[0] = {1, 0, 0};
    PartyRoster[0] = {1, 0, 0};
    PartyRoster[1] = {1, 1, -1};
    PartyCommand.selected = 0;
    MapView = MapViewState{};
    SetDungeonPhase(0);
    SetFieldBattle(0);
    SetGameState(kStateDungeon);
    ClearMagicCast();
    FinishTechnique();
    MouseHitState = MouseHitStateRecord{};
    MouseHitState.hovered = -1;
    MouseHitState.x = MouseHitState.y = 0xFFFF;
    frame_ = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  }
  void TearDown() override {
    CloseAllMenuWindows();
    FreeCommandCrossIcons();
    FreeImageBuf(&MenuPanelImage);
    FreeImageBuf(&MenuMarks);
    FreeFonts();
    MenuWindow = {};
    ClearPartyMembers();
    FieldParty = {};
    PartyRoster = {};
    SetFieldBattle(0);
    ClearMagicCast();
    FinishTechnique();
    GameSettings = GameSettingsRecord{};
    SetGameState(kStateStartUp);
    HeadlessTest::TearDown();
  }

  // 38 spells "法術N" costing 5 MP, spell 21 a support spell; each with a description.
  static void LoadSpells() {
    std::string source;
    for (int n = 0; n < 38; ++n) {
      source += "spell " + std::to_string(n) + " 法術" + std::to_string(n) + "\n";
      source += "cost 5\ntarget 1\ncategory " + std::string(n == 21 ? "2" : "1") + "\n";
      source += "text 第" + std::to_string(n) + "號法術的說明文字，一行二十四個字，寫得長一點才會換行。\n";
    }
    MagicFiles files;
    std::string error;
    ASSERT_TRUE(BuildMagicFiles(source, &files, &error)) << error;
    ASSERT_TRUE(ParseMagicFile(files.magic));
  }
  static void Learn(int32_t member, std::initializer_list<int32_t> spells) {
    for (int32_t s : spells)
      MagicLearnTable[static_cast<size_t>(member)][static_cast<size_t>(s)].flags = kLearned | 1;
  }

  // One menu tick as the dungeon runs it: input, update, draw; the field is drawn under the menu
  // until the backdrop is frozen.
  void Tick(const PadState& held = {}, const PadState& pressed = {}) {
    if (GetMenuBackdropMode() <= 1)
      std::fill(frame_->pixels.begin(), frame_->pixels.end(), FieldColour());
    MenuInput(held, pressed);
    UpdateMenuWindows();
    DrawMenuWindows(frame_.get());
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }
  static PadState Held(bool up, bool down) {
    PadState p;
    p.up = up;
    p.down = down;
    return p;
  }
  static PadState Button(int index) {
    PadState p;
    p.button[static_cast<size_t>(index)] = 1;
    return p;
  }
  void Decide() { Tick({}, Button(0)); }
  void Cancel() { Tick(Button(1), Button(1)); }

  // The command cross, then the ability cross, each settled; then the window asked for.
  void OpenFromAbilityCross(int32_t window) {
    OpenMenuWindow(kCommandCrossWindow);
    Ticks(17);
    ASSERT_EQ(MenuWindow[kCommandCrossWindow].settled, 1u);
    OpenMenuWindow(kAbilityCrossWindow);
    Ticks(11);
    ASSERT_EQ(MenuWindow[kAbilityCrossWindow].settled, 1u);
    OpenMenuWindow(window);
  }
  uint16_t Px(int x, int y) const {
    return frame_->pixels[static_cast<size_t>(y) * frame_->pitch_pixels + x];
  }

  std::unique_ptr<platform::Surface> frame_;
};

}  // namespace menus_test
