// A headless machine for the casino screens: 5-6-5 screen format, the demo's casino pictures
// with a window sheet, item marks and digit sheet in a grpdata.pac written at test time, the
// test glyphs as font, an item table holding the prizes, an empty bag and neutral input.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "casino/casino_purse.h"
#include "core/game_text.h"
#include "core/random.h"
#include "core/settings.h"
#include "engine/bmp_picture.h"
#include "engine/digits.h"
#include "engine/display.h"
#include "engine/font_engine.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"
#include "facilities/facility_framework.h"
#include "facilities/home_base.h"
#include "party/gold.h"
#include "party/items.h"
#include "platform/video.h"
#include "tests/support/harness.h"
#include "tests/world/message_fixture.h"
#include "tools/lib/demo_casino.h"
#include "tools/lib/demo_facilities.h"
#include "tools/lib/demo_pictures.h"
#include "tools/lib/font_writer.h"
#include "tools/lib/item_writer.h"
#include "tools/lib/pac_writer.h"
#include "world/field_map_loader.h"
#include "world/field_state.h"
#include "world/game_variables.h"
#include "world/message_window.h"
#include "world/tag_text.h"

namespace casino_testing {

// Pad inputs of one tick.
enum class Key { kNone, kDecide, kCancel, kUp, kDown, kLeft, kRight, kMaximum, kReset };

class CasinoTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    InitFontFace();
    ResetTextColors();
    GameSettings = GameSettingsRecord{};
    GameSettings.EffectSkip = 1;
    KeyMode = kKeyModeKeyboard;
    PadLevel = PadPressed = PadRepeat = PadState{};
    MouseState = MouseStateRecord{};
    InitMouseRegions();
    WritePictures();
    ASSERT_TRUE(tools::WriteTestFontFile(data_ / "dat" / "font20.dat", 20));
    InitMessageSystem();
    LoadImage8FromPac("grpdata.pac", "win.bmp", &WindowSheet);
    LoadDigitSheet();
    ClearFacilityState();
    ClearGameVariables();
    ClearPartyBag();
    ResetUltimateGear();
    InitFacilityState(1);
    SetMoney(0);
    SetCasinoPurse(0);
    LoadItems();
    SetFieldSubMode(kFieldPlay);
    FieldTint = FieldTintRecord{};
    FieldTickCount = 0;  // the phase of the selection borders
    GameSrand(1);
  }
  void TearDown() override {
    ClearFacilityState();
    ClearPartyBag();
    FreeDigitSheet();
    FreeMessageSystem();
    FreeImageBuf(&WindowSheet);
    FreeFonts();
    GameSettings = GameSettingsRecord{};
    PadLevel = PadPressed = PadRepeat = PadState{};
    SetFieldSubMode(kFieldPlay);
    HeadlessTest::TearDown();
  }

  void WritePictures() {
    std::vector<PacMemberSource> members = tools::DemoCasinoPictures();
    for (PacMemberSource& m : tools::DemoFacilityPictures())
      if (m.name == "shop00c.bmp") members.push_back(std::move(m));
    members.push_back({"win.bmp", tools::WindowSheetPicture(), false});
    members.push_back({"Hdigit.bmp", tools::DigitSheetPicture(), false});
    members.push_back({"itmmrk.bmp",
                       message_testing::Bmp(440, 20,
                                            [](int32_t x, int32_t y) -> uint8_t {
                                              const int32_t cx = x % 20 - 10, cy = y - 10;
                                              return cx * cx + cy * cy < 64 ? 40 + x / 20 * 9 : 0;
                                            }),
                       false});
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", members));
  }

  // Every prize and a few forgeable weapons as items; a record count that holds them all.
  static void LoadItems() {
    std::string source = "count 512\n";
    for (const CasinoPrizeRow& p : CasinoPrize)
      source += "item " + std::to_string(p.item) + " 獎品" + std::to_string(p.item % 100) +
                "\n  kind " + std::to_string(1 + p.item % 20) + "\n  price 10\n";
    source += "item 7 草藥\n  kind 1\n  price 20\n";
    source += "item 199 星砂之槍\n  kind 7\n  price 9000\n";
    source += "item 239 星砂之爪\n  kind 14\n  price 9000\n";
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(BuildItemFile(source, &file, &error)) << error;
    ASSERT_TRUE(ParseItemTable(file));
  }

  // One tick with the key held down for it (pressed and repeating), then released.
  static void Press(Key key) {
    PadPressed = PadRepeat = PadState{};
    switch (key) {
      case Key::kDecide: PadPressed.button[0] = PadRepeat.button[0] = 1; break;
      case Key::kCancel: PadPressed.button[1] = PadRepeat.button[1] = 1; break;
      case Key::kUp: PadRepeat.up = 1; break;
      case Key::kDown: PadRepeat.down = 1; break;
      case Key::kLeft: PadRepeat.left = 1; break;
      case Key::kRight: PadRepeat.right = 1; break;
      case Key::kMaximum: PadRepeat.button[6] = 1; break;
      case Key::kReset: PadRepeat.button[7] = 1; break;
      case Key::kNone: break;
    }
  }
  static void Release() { PadPressed = PadRepeat = PadState{}; }

  // A facility tick with a key, drawn on the screen as a field frame would be.
  void FacilityTick(Key key = Key::kNone) {
    Press(key);
    UpdateFacility();
    Release();
    DrawFacility(screen_.get());
  }
  // Opens the facility and ticks until its screen runs.
  void OpenFacility(int kind) {
    StartFacility(kind, 0);
    for (int t = 0; t < 40 && FacilityState.state != kFacilityRun; ++t) FacilityTick();
    ASSERT_EQ(FacilityState.state, kFacilityRun);
    FacilityTick();
  }
  // At least one tick without keys, then more until the screen runs again after a change of
  // windows.
  void Settle() {
    for (int t = 0; t < 40; ++t) {
      FacilityTick();
      if (FacilityState.state == kFacilityRun) break;
    }
  }
  void Step(Key key) {
    FacilityTick(key);
    Settle();
  }

  // A picture of the archive as the game decodes it.
  static ImageBuf Member(const char* name) {
    ImageBuf image;
    LoadImage8FromPac("grpdata.pac", name, &image);
    return image;
  }
  // The ink pixels (index not 0) of a part of an 8-bit picture that the screen does not show
  // unchanged at (screen_x, screen_y); *ink counts them all.
  int PartMismatches(const ImageBuf& picture, int sx, int sy, int w, int h, int screen_x,
                     int screen_y, int* ink) const {
    int wrong = 0;
    *ink = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t index = picture.pixels[static_cast<size_t>(sy + y) * picture.width + sx + x];
        if (index == 0) continue;
        ++*ink;
        wrong += Pixel(screen_x + x, screen_y + y) != picture.palette[index];
      }
    return wrong;
  }
  void ExpectPartShown(const ImageBuf& picture, int sx, int sy, int w, int h, int screen_x,
                       int screen_y) const {
    int ink = 0;
    EXPECT_EQ(PartMismatches(picture, sx, sy, w, h, screen_x, screen_y, &ink), 0)
        << "part at " << sx << "," << sy << " shown at " << screen_x << "," << screen_y;
    EXPECT_GT(ink, 0);
  }
  // A field view for the screens to capture: bands of colour.
  void PaintField() {
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        screen_->pixels[static_cast<size_t>(y) * 640 + x] =
            Colour(static_cast<uint8_t>(60 + (x / 40) * 8), static_cast<uint8_t>(90 + y / 6),
                   static_cast<uint8_t>(120 + ((x + y) / 64) * 10));
  }

  uint16_t Pixel(int x, int y) const { return screen_->pixels[static_cast<size_t>(y) * 640 + x]; }
  static uint16_t Colour(uint8_t r, uint8_t g, uint8_t b) { return MakeColour16(r, g, b); }
  static std::string B5(const char* utf8) { return ToBig5(utf8).bytes(); }

  std::unique_ptr<platform::Surface> screen_ =
      platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
};

}  // namespace casino_testing
