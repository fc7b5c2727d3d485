// A fresh message system per test: 5-6-5 screen format, font slot 0 at 20 pixels with the test
// glyphs, the window pictures in a grpdata.pac written at test time, neutral input.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/game_text.h"
#include "core/settings.h"
#include "engine/bmp_picture.h"
#include "engine/digits.h"
#include "engine/display.h"
#include "engine/font_engine.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"
#include "platform/joystick.h"
#include "platform/video.h"
#include "tests/support/harness.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/font_writer.h"
#include "tools/lib/pac_writer.h"
#include "world/choice_list.h"
#include "world/message_window.h"
#include "world/tag_text.h"

namespace message_testing {

// An 8-bit picture of w x h whose pixel (x, y) is index f(x, y), palette entry i = (i, 255 - i,
// i/2).
template <typename F>
std::vector<uint8_t> Bmp(int32_t w, int32_t h, F f) {
  std::vector<uint8_t> pixels(static_cast<size_t>(w * h));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) pixels[static_cast<size_t>(y * w + x)] = f(x, y);
  std::vector<BmpRgb> palette(256);
  for (int i = 0; i < 256; ++i)
    palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                       static_cast<uint8_t>(i / 2)};
  return BuildBmp8(w, h, pixels, palette);
}

// "win.bmp": a light outer ring and a dark inner ring in each 8x8 tile, transparent inside.
inline std::vector<uint8_t> WindowSheetBmp() {
  return Bmp(24, 24, [](int32_t x, int32_t y) -> uint8_t {
    const int32_t tx = x % 8, ty = y % 8;
    const int32_t edge = std::min({tx, ty, 7 - tx, 7 - ty});
    return edge == 0 ? 230 : edge == 1 ? 40 : 0;
  });
}

class MessageTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    InitFontFace();
    ResetTextColors();
    GameSettings = GameSettingsRecord{};
    GameSettings.MessageWait = 1;
    KeyMode = kKeyModeJoystick;
    platform::SetHeadlessJoystickAttached(true);  // (joystick mode reads the keys without one)
    PadPressed = PadState{};
    PadRepeat = PadState{};
    PadLevel = PadState{};
    MouseState = MouseStateRecord{};
    InitMouseRegions();
    WritePictures();
    // The test glyphs stand in for a built font file; InitMessageSystem finds the file.
    ASSERT_TRUE(tools::WriteTestFontFile(data_ / "dat" / "font20.dat", 20));
    InitMessageSystem();
    ClearChoices();
    LoadImage8FromPac("grpdata.pac", "win.bmp", &WindowSheet);
  }
  void TearDown() override {
    CloseChoices();
    FreeMessageSystem();
    FreeImageBuf(&WindowSheet);
    FreeFonts();
    HeadlessTest::TearDown();
  }

  void WritePictures() {
    std::vector<PacMemberSource> members;
    members.push_back({"win.bmp", WindowSheetBmp(), false});
    members.push_back({"Botan.bmp",
                       Bmp(40, 20,
                           [](int32_t x, int32_t y) -> uint8_t {
                             return (x % 20 > 4 && x % 20 < 15 && y > 4 && y < 15)
                                        ? (x < 20 ? 200 : 90)
                                        : 0;
                           }),
                       false});
    for (const char* face : {"face03A.bmp", "face000.bmp", "face012.bmp"})
      members.push_back({face,
                         Bmp(96, 96,
                             [](int32_t x, int32_t y) -> uint8_t {
                               return static_cast<uint8_t>((x / 12 + y / 12) % 2 ? 120 : 180);
                             }),
                         false});
    members.push_back({"win01.bmp",
                       Bmp(544, 132,
                           [](int32_t x, int32_t y) -> uint8_t {
                             return static_cast<uint8_t>(x < 6 || y < 6 || x > 537 || y > 125 ? 250
                                                                                              : 10);
                           }),
                       false});
    members.push_back({"itmmrk.bmp",
                       Bmp(60, 20,
                           [](int32_t x, int32_t y) -> uint8_t {
                             return static_cast<uint8_t>((x + y) % 5 ? 60 + x : 0);
                           }),
                       false});
    members.push_back({"Hdigit.bmp",
                       Bmp(300, 32,
                           [](int32_t x, int32_t y) -> uint8_t {
                             return (x < 120 && y > 2 && y < 18 && (x % 12) > 2 && (x % 12) < 10 &&
                                     ((x % 12) + y + x / 12) % 3 != 0)
                                        ? 17
                                        : 0;
                           }),
                       false});
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", members));
  }

  // A fresh 640x480 back surface filled with one colour.
  std::unique_ptr<platform::Surface> Screen(uint16_t colour = 0x1082) {
    auto s = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
    std::fill(s->pixels.begin(), s->pixels.end(), colour);
    return s;
  }

  static std::string B5(const char* utf8) { return ToBig5(utf8).bytes(); }
};

}  // namespace message_testing
