// A started game on the headless backend with the demo's front-end pictures, the window sheet,
// the cursor and test font files: the tests step the frame loop with the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "core/game_state.h"
#include "core/settings.h"
#include "engine/bmp_picture.h"
#include "engine/display.h"
#include "engine/input.h"
#include "frontend/ending.h"
#include "frontend/frontend_stage.h"
#include "frontend/opening.h"
#include "frontend/title_screen.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/video.h"
#include "shell/frame_state.h"
#include "tests/support/harness.h"
#include "tools/lib/demo_frontend_pictures.h"
#include "tools/lib/demo_pictures.h"
#include "tools/lib/font_writer.h"
#include "tools/lib/pac_writer.h"

namespace frontend_test {

constexpr int32_t kKeyEsc = 0x01, kKeyEnter = 0x1C, kArrowUp = 0xC8, kArrowDown = 0xD0,
                  kArrowLeft = 0xCB, kArrowRight = 0xCD;

// The members of the fixture's "grpdata.pac", as the demo builder makes them.
inline std::vector<PacMemberSource> FrontEndMembers() {
  std::ifstream in(std::filesystem::path(VOSTRIM_GOLDEN_DIR).parent_path().parent_path() /
                   "demo" / "staff_roll.txt");
  const std::string staff_roll((std::istreambuf_iterator<char>(in)), {});
  std::vector<PacMemberSource> members = tools::DemoScreenPictures();
  for (auto& group : {tools::DemoTitlePictures(), tools::DemoConfigPictures(), tools::DemoLoadPictures(),
                      tools::DemoOpeningPictures(),
                      tools::DemoEndingPictures(tools::ParseStaffRoll(staff_roll))})
    for (const PacMemberSource& m : group) members.push_back(m);
  // Stored unpacked: the pictures are what these tests look at, and packing them anew for
  // every test cost it more than all the rest (the packer and the reader have their own tests).
  for (PacMemberSource& m : members) m.stored = true;
  return members;
}

// One member decoded as the game loads it (8-bit with its palette in the screen's format).
inline ImageBuf DecodedMember(const std::string& name) {
  ImageBuf image;
  for (const PacMemberSource& m : FrontEndMembers())
    if (m.name == name) DecodeBmp8(m.data, &image);
  return image;
}

inline uint16_t PixelOf(const ImageBuf& image, int32_t x, int32_t y) {
  return image.palette[image.pixels[static_cast<size_t>(y) * image.width + x]];
}

class FrontEndTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", FrontEndMembers()));
    std::filesystem::create_directories(data_ / "dat");
    for (int32_t size : {12, 16, 20})
      ASSERT_TRUE(tools::WriteTestFontFile(data_ / "dat" / ("font" + std::to_string(size) + ".dat"),
                                           size));
    WriteExtraData();
    StartGameAsInARealRun();  // start-up
    ASSERT_EQ(GetGameState(), kStateOpening);
  }
  void TearDown() override {
    ShutdownGame();
    HeadlessTest::TearDown();
  }

  // More data for a test's own fixture, written before the game starts.
  virtual void WriteExtraData() {}

  void Pass(uint32_t ms = 16) {
    platform::AdvanceVirtualTime(ms);
    RunGameFrame();
  }
  void Key(int32_t code, bool held) { platform::SetKeyHeld(code, held); }
  // Down for one tick, up for one tick.
  void Tap(int32_t code) {
    Key(code, true);
    Pass();
    Key(code, false);
    Pass();
  }
  // Steps 16 ms at a time until the condition holds or the time runs out; true when it held.
  bool RunUntil(const std::function<bool()>& done, uint32_t max_ms) {
    for (uint32_t t = 0; t < max_ms; t += 16) {
      if (done()) return true;
      Pass();
    }
    return done();
  }
  // From the opening straight to the title, through its intro to the menu.
  void EnterTitleMenu() {
    SetGameState(kStateTitle);
    Pass();
    title_start_ = platform::NowMs();
    ASSERT_TRUE(RunUntil([] { return SequenceState.step == kTitleMenuStep; }, 2000));
  }
  // Leaves the pointer at the bottom-left pixel of title item k (where a key move puts it).
  void SelectTitleItem(int32_t k) {
    Tap(kArrowDown);
    for (int i = 0; i < 4; ++i) Tap(kArrowUp);
    for (int i = 0; i < k; ++i) Tap(kArrowDown);
    ASSERT_EQ(SubScreenState.title_cursor, k);
  }
  uint16_t ScreenPixel(int32_t x, int32_t y) {
    const platform::Surface& s = platform::LastPresentedFrame();
    return s.pixels[static_cast<size_t>(y) * s.pitch_pixels + x];
  }

  uint32_t title_start_ = 0;
};

}  // namespace frontend_test
