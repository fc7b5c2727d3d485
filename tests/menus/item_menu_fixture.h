// A headless machine with the menu pictures, an item table, a party bag and a roster, for the
// item menu and the character screens.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/random.h"
#include "core/settings.h"
#include "engine/bmp_picture.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"
#include "menus/character_page.h"
#include "menus/character_tabs.h"
#include "menus/equipment_tab.h"
#include "menus/item_menu.h"
#include "menus/party_overview.h"
#include "menus/item_use.h"
#include "menus/menu_windows.h"
#include "party/conditions.h"
#include "party/items.h"
#include "party/party_member.h"
#include "platform/joystick.h"
#include "platform/video.h"
#include "tests/support/harness.h"
#include "engine/digits.h"
#include "engine/font_engine.h"
#include "shell/frame_state.h"
#include "tools/lib/demo_pictures.h"
#include "tools/lib/demo_screens.h"
#include "tools/lib/font_writer.h"
#include "tools/lib/item_writer.h"
#include "tools/lib/menu_pictures.h"
#include "tools/lib/pac_writer.h"

namespace menu_testing {

class MenuScreenTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", Pictures()));
    LoadImage8FromPac("grpdata.pac", "grp004.bmp", &MenuPanelImage);
    LoadImage8FromPac("grpdata.pac", "itmmrk.bmp", &MenuItemMarks);
    LoadImage8FromPac("grpdata.pac", "menumark.bmp", &MenuMarks);
    LoadImage8FromPac("grpdata.pac", "cons.bmp", &MenuConsImage);
    MenuWindow = {};
    MenuWindowStack = MenuWindowStackRecord{};
    BrightnessRamp = BrightnessRampRecord{};
    MenuBackdropMode = 0;
    MenuFrameCounter = 0;  // the highlights' hue phase
    GameSettings = GameSettingsRecord{};
    KeyMode = kKeyModeJoystick;  // the pad only: the pointer takes no part
    platform::SetHeadlessJoystickAttached(true);  // (joystick mode reads the keys without one)
    ClearPartyMembers();
    PartyRoster = {};
    for (PartyRosterEntry& e : PartyRoster) e = {0, 0xFFFFFFFFu, -1};
    FieldParty = {};
    for (FieldPartyEntry& e : FieldParty) e = {0, 0xFFFFFFFFu, 0xFFFFFFFFu};
    MagicLearnTable = {};
    TechLearnTable = {};
    ClearPartyBag();
    ItemMenuState = ItemMenuStateRecord{};
    ItemUseState = ItemUseStateRecord{};
    ItemPageIds = {};
    ResetScreenGlobals();
    SetGameState(kStateField);
    frame_ = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  }
  void TearDown() override {
    CloseAllMenuWindows();
    FreeImageBuf(&MenuPanelImage);
    FreeImageBuf(&MenuItemMarks);
    FreeImageBuf(&MenuMarks);
    FreeImageBuf(&MenuConsImage);
    FreeDigitSheet();
    FreeFonts();
    MenuWindow = {};
    ClearPartyMembers();
    ClearPartyBag();
    GameSettings = GameSettingsRecord{};
    KeyMode = kKeyModeKeyboard;
    ResetScreenGlobals();
    SetGameState(kStateStartUp);
    HeadlessTest::TearDown();
  }
 public:
  // The screens' module-level variables as a fresh program has them.
  static void ResetScreenGlobals() {
    ItemMenuState = ItemMenuStateRecord{};
    ItemUseState = ItemUseStateRecord{};
    PartyOverviewState = PartyOverviewStateRecord{};
    CharacterScreenMode = kCharacterScreenNever;
    TabStripOffset = 0;
    CharacterTabIndex = 0;
    EquipCandidates = {};
    EquipListCount = 0;
  }

 protected:
  // The menu pictures with the screens' own (icons, marks, class labels, faces) and the digits.
  virtual std::vector<PacMemberSource> Pictures() {
    std::vector<PacMemberSource> members = tools::MenuPictures();
    tools::AddScreenPictures(&members);
    for (PacMemberSource& m : tools::DemoScreenPictures()) members.push_back(std::move(m));
    return members;
  }
  // The game fonts from test glyph files, and the digit sheet: what whole frames need.
  void LoadFontsAndDigits() {
    std::filesystem::create_directories(data_ / "dat");
    for (int32_t size : {12, 16, 20})
      ASSERT_TRUE(tools::WriteTestFontFile(data_ / "dat" / ("font" + std::to_string(size) + ".dat"),
                                           size));
    BuildGameFonts();
    ASSERT_EQ(LoadDigitSheet(), 1);
  }
  uint16_t Px(int x, int y) const {
    return frame_->pixels[static_cast<size_t>(y) * frame_->pitch_pixels + x];
  }

  static void LoadItems(const std::string& source) {
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(BuildItemFile(source, &file, &error)) << error;
    ASSERT_TRUE(ParseItemTable(file));
  }
  // Member m in roster slot s with its HP and SP and their maxima (no class row: the maxima are
  // the stored bases).
  static void AddMember(int32_t s, int32_t m, int hp, int max_hp, int mp, int max_mp) {
    PartyMemberRecord& r = PartyMember[static_cast<size_t>(m)];
    r.used = 1;
    r.stats.level = 1;
    r.stats.hp = static_cast<uint16_t>(hp);
    r.stats.max_hp_base = static_cast<uint16_t>(max_hp);
    r.stats.mp = static_cast<uint16_t>(mp);
    r.stats.max_mp_base = static_cast<uint16_t>(max_mp);
    r.current_class = 200;  // no class row: no class percentages
    r.field_slot = kOffMapFieldSlot;
    PartyRoster[static_cast<size_t>(s)] = {1, static_cast<uint32_t>(m), -1};
  }
  static PartyMemberRecord& Member(int32_t m) { return PartyMember[static_cast<size_t>(m)]; }
  static std::vector<std::pair<int, int>> Bag() {
    std::vector<std::pair<int, int>> out;
    for (uint32_t i = 0; i < PartyBag.used; ++i)
      out.emplace_back(PartyBag.slots[i].item, PartyBag.slots[i].count);
    return out;
  }

  // One menu tick as the field and the dungeon run it: input, update, draw.
  void Tick(const PadState& held = {}, const PadState& pressed = {}) {
    MenuInput(held, pressed);
    UpdateMenuWindows();
    ShowMenuMemberSprites();
    DrawMenuWindows(frame_.get());
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }
  // A key that goes down this tick (and is held).
  void Press(int32_t PadState::*key) {
    PadState p;
    p.*key = 1;
    Tick(p, p);
  }
  void Button(int32_t b) {  // 1-10
    PadState p;
    p.button[static_cast<size_t>(b - 1)] = 1;
    Tick(p, p);
  }
  void Decide() { Button(1); }
  void Cancel() { Button(2); }

  // Freezes the backdrop as a screen over the field does, opens the item menu and waits for it.
  void OpenItemMenu() {
    SetMenuBackdropMode(1);
    DrawMenuWindows(frame_.get());
    OpenMenuWindow(kItemMenuWindow);
    Ticks(9);
    ASSERT_EQ(MenuWindow[kItemMenuWindow].settled, 1u);
  }
  MenuWindowRecord& Items() { return MenuWindow[kItemMenuWindow]; }
  // From the command bar: the command (0 use, 1 discard, 2 sort), decided.
  void Choose(int32_t command) {
    for (int i = 0; i < command; ++i) Press(&PadState::right);
    Decide();
    Tick();  // the list is composed
  }
  // From the list: the cursor to a page position, then decide.
  void PickPosition(int32_t position) {
    for (int i = 0; i < position / 2; ++i) Press(&PadState::down);
    if (position % 2) Press(&PadState::right);
    ASSERT_EQ(Items().PRM1, position);
    Decide();
  }

  std::unique_ptr<platform::Surface> frame_;
};

}  // namespace menu_testing
