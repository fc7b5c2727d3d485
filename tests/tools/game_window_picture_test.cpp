// What the player sees first, taken from the X server itself: the game started full screen on a
// bare X server (no window manager, as Xvfb comes) shows the whole of its frame from the
// window's top-left corner, scaled to the screen. The X server's picture of the window (xwd)
// is waited for until it shows the held logo of the opening and compared pixel for pixel with
// the headless game's frame of the same picture.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/png_file.h"
#include "tests/support/demo_run.h"
#include "tests/support/harness.h"
#include "tests/tools/desktop_session.h"
#include "tests/tools/tool_run.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using desktop_testing::EnvironmentWith;
using desktop_testing::FindProgram;
using desktop_testing::Spawn;

// An X window dump (the file xwd writes): its header's 32-bit words are most significant byte
// first; the pixels follow in the image's own byte order. Only the true-colour pictures of
// 24 and 32 bits a pixel are read. nullopt for anything else or a cut-off file.
std::optional<platform::RgbImage> ReadWindowDump(const std::string& bytes) {
  auto word = [&](size_t i) -> uint32_t {
    const size_t o = i * 4;
    if (o + 4 > bytes.size()) return 0;
    auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[o + k])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
  };
  if (bytes.size() < 100) return std::nullopt;
  const uint32_t header_size = word(0), format = word(2), width = word(4), height = word(5),
                 byte_order = word(7), bits_per_pixel = word(11), bytes_per_line = word(12),
                 red_mask = word(14), green_mask = word(15), blue_mask = word(16),
                 colours = word(19);
  if (format != 2 || (bits_per_pixel != 32 && bits_per_pixel != 24) || width == 0 ||
      height == 0 || width > 8192 || height > 8192)
    return std::nullopt;
  const size_t first = static_cast<size_t>(header_size) + static_cast<size_t>(colours) * 12;
  if (bytes.size() < first + static_cast<size_t>(bytes_per_line) * height) return std::nullopt;
  auto channel = [](uint32_t pixel, uint32_t mask) {
    if (mask == 0) return uint8_t{0};
    while ((mask & 1) == 0) mask >>= 1, pixel >>= 1;
    return static_cast<uint8_t>((pixel & mask) * 255 / mask);
  };
  platform::RgbImage image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.rgb.reserve(static_cast<size_t>(width) * height * 3);
  const size_t step = bits_per_pixel / 8;
  for (uint32_t y = 0; y < height; ++y) {
    const size_t row = first + static_cast<size_t>(y) * bytes_per_line;
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t pixel = 0;
      for (size_t k = 0; k < step; ++k) {
        const uint32_t b = static_cast<uint8_t>(bytes[row + x * step + k]);
        pixel |= byte_order == 0 ? b << (8 * k) : b << (8 * (step - 1 - k));
      }
      image.rgb.push_back(channel(pixel, red_mask));
      image.rgb.push_back(channel(pixel, green_mask));
      image.rgb.push_back(channel(pixel, blue_mask));
    }
  }
  return image;
}

uint32_t RgbAt(const platform::RgbImage& image, int x, int y) {
  const size_t o = (static_cast<size_t>(y) * image.width + x) * 3;
  return static_cast<uint32_t>(image.rgb[o]) << 16 | image.rgb[o + 1] << 8 | image.rgb[o + 2];
}

// How many pixels of the window's picture differ from the frame shown twice its size from the
// window's top-left corner; every pixel when the sizes do not fit.
size_t PixelsOffTheFrame(const platform::RgbImage& window, const platform::RgbImage& frame) {
  const size_t all = static_cast<size_t>(window.width) * window.height;
  if (window.width != 2 * frame.width || window.height != 2 * frame.height) return all ? all : 1;
  size_t off = 0;
  for (int y = 0; y < window.height; ++y)
    for (int x = 0; x < window.width; ++x)
      if (RgbAt(window, x, y) != RgbAt(frame, x / 2, y / 2)) ++off;
  return off;
}

class GameWindowPictureTest : public testing_support::HeadlessTest {};

TEST_F(GameWindowPictureTest, AFullScreenStartOnABareXServerShowsTheWholeFrame) {
  const bool in_ci = std::getenv("CI") != nullptr;
  if (!FindProgram("Xvfb") || !FindProgram("xwd")) {
    if (in_ci) FAIL() << "Xvfb and xwd are installed by scripts/deps.sh";
    GTEST_SKIP() << "needs Xvfb and xwd (x11-apps)";
  }
  UseDemoData();
  // No font face: the opening's logo is a picture, and building fonts is not what is watched.
  const std::vector<std::string> game_env = {"VOSTRIM_DATA=" + data_.string(),
                                             "SDL_AUDIODRIVER=dummy",
                                             "SDL_FRAMEBUFFER_ACCELERATION=0",
                                             "VOSTRIM_FONT_FACE=No Such Face For vostrim"};

  // The headless game's frame of the logo, held from 1.5 s to 3 s of the opening.
  const tool_testing::RunResult headless = tool_testing::RunTool(
      root_, "vostrim-run", {"--data", data_.string(), "--ms", "2100", "--shot", "2000:logo.png"},
      game_env);
  ASSERT_EQ(headless.code, 0) << headless.err;
  const std::optional<platform::RgbImage> logo = platform::ReadPng(root_ / "logo.png");
  ASSERT_TRUE(logo);
  ASSERT_EQ(logo->width, 640);
  ASSERT_EQ(logo->height, 480);
  // The demo's logo: black margins around a disc of radius 90 centred at (320, 200).
  EXPECT_EQ(RgbAt(*logo, 0, 0), 0u);
  EXPECT_EQ(RgbAt(*logo, 639, 479), 0u);
  EXPECT_NE(RgbAt(*logo, 320, 200 - 60), 0u);

  // A screen twice the picture's size: full screen shows it scaled by two from the corner.
  desktop_testing::PrivateXServer xserver("1280x960x24", root_ / "xvfb.txt");
  ASSERT_FALSE(xserver.display().empty()) << tool_testing::Slurp(root_ / "xvfb.txt");
  std::vector<std::string> env = game_env;
  env.push_back("DISPLAY=" + xserver.display());
  const fs::path err = root_ / "game-err.txt";
  pid_t game = Spawn({testing_support::ToolPath("vostrim").string()}, EnvironmentWith(env), err);
  ASSERT_GT(game, 0);

  // xwd's picture of the game's window, polled until it shows the logo (or the game is gone).
  const fs::path dump = root_ / "window.xwd";
  const std::string command = "xwd -silent -display " + xserver.display() +
                              " -name 'VOSTRIM TALWREN' -out '" + dump.string() + "' 2>/dev/null";
  std::optional<platform::RgbImage> best;
  size_t best_off = SIZE_MAX;
  const auto end = std::chrono::steady_clock::now() + 120s;
  while (best_off != 0 && std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (::waitpid(game, &status, WNOHANG) == game) {
      game = -1;
      break;
    }
    if (std::system(command.c_str()) == 0) {
      if (auto window = ReadWindowDump(tool_testing::Slurp(dump))) {
        const size_t off = PixelsOffTheFrame(*window, *logo);
        if (off <= best_off) best_off = off, best = std::move(window);  // the latest of equals
      }
    }
    std::this_thread::sleep_for(50ms);
  }
  desktop_testing::Stop(game);
  ASSERT_NE(game, -1) << "the game ended early: " << tool_testing::Slurp(err);
  ASSERT_TRUE(best) << "xwd found no game window: " << tool_testing::Slurp(err);
  if (best_off != 0) {
    const fs::path seen = fs::path(VOSTRIM_BINARY_DIR) / "window-at-start.png";
    platform::WritePng(seen, *best);
    ADD_FAILURE() << best_off << " pixels of the window are not the logo; the window's picture "
                  << "closest to it is " << seen;
  }
  // The window covers the screen, and the screen's middle row of the disc is the disc: the
  // frame's (320, 140) at twice the size is the window's (640, 280). A picture offset by the
  // window's place or shown at the size of a window the server never had would put the margin
  // there.
  ASSERT_EQ(best->width, 1280);
  ASSERT_EQ(best->height, 960);
  EXPECT_EQ(RgbAt(*best, 640, 280), RgbAt(*logo, 320, 140));
  EXPECT_EQ(RgbAt(*best, 641, 281), RgbAt(*logo, 320, 140));
  EXPECT_EQ(RgbAt(*best, 0, 0), 0u);
  EXPECT_EQ(RgbAt(*best, 1279, 959), 0u);
}

}  // namespace
