#include "tests/support/harness.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "core/data_notices.h"
#include "core/settings.h"
#include "engine/display.h"
#include "engine/input.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/instance_lock.h"
#include "platform/png_file.h"
#include "shell/frame_state.h"
#include "frontend/ending.h"
#include "frontend/frontend_stage.h"
#include "frontend/opening.h"
#include "frontend/title_screen.h"
#include "modes/mode_links.h"
#include "world/event_host.h"
#include "world/field_map_loader.h"
#include "world/field_state.h"
#include "tools/lib/map_writer.h"
#include "tools/lib/pac_writer.h"
#include "tests/support/call_recorder.h"

namespace testing_support {
namespace fs = std::filesystem;

fs::path MakeTempDir(const std::string& label) {
  std::string pattern = (fs::temp_directory_path() / ("vostrim-" + label + "-XXXXXX")).string();
  char* made = ::mkdtemp(pattern.data());
  if (!made) throw std::runtime_error("cannot make a temporary folder");
  return fs::path(made);
}

void HeadlessTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string label = std::string(info->name()).substr(0, 40);
  for (char& c : label)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  root_ = MakeTempDir(label);
  data_ = root_ / "data";
  for (const char* sub : {"data", "config", "share", "cache", "runtime"})
    fs::create_directories(root_ / sub);
  ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (root_ / "share").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
  platform::BackendOptions options;
  options.kind = platform::BackendKind::Headless;
  Reselect(options);
  // A test that boots parts of the game without InitGame still finds every floor wired.
  LinkSubsystems();
  Calls().Clear();
  SetGameObserver(&Calls());
  ForgetDataNotices();
}

void HeadlessTest::Reselect(const platform::BackendOptions& options) {
  platform::SelectBackend(options);
  platform::SetDataDir(data_);
}

void HeadlessTest::TearDown() {
  SetGameObserver(nullptr);
  platform::ReleaseInstanceLock();
  platform::ResetHeadless();
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void WriteBareArchives(const fs::path& dir) {
  for (const char* archive : {"grpdata.pac", "mapdata.pac"})
    if (!WritePacArchive(dir / archive, {{"none.dat", {1, 2, 3}, false}}))
      throw std::runtime_error(std::string("cannot write ") + archive);
}

void WriteFieldMapFiles(const fs::path& dir, std::initializer_list<int32_t> maps) {
  MapFileLayers one_cell;
  one_cell.width = one_cell.height = 1;
  std::vector<PacMemberSource> members;
  for (int32_t map : maps) {
    char name[32];
    std::snprintf(name, sizeof name, "Evt_%03d.map", map);
    members.push_back({name, BuildMapFile(one_cell), false});
  }
  if (!WritePacArchive(dir / "mapdata.pac", members))
    throw std::runtime_error("cannot write mapdata.pac");
}

void WriteEmptyTables(const fs::path& dir) {
  fs::create_directories(dir / "DAT");
  for (const char* table : {"Char.dat", "Class.dat", "ClssChng.dat", "Tech.dat", "MgcLarn.dat",
                            "TechLarn.dat", "item.dat", "mnstr2.dat", "MnstrAct.dat",
                            "MnstTech.dat", "Magic.dat", "MgcAttr.dat"}) {
    std::ofstream out(dir / "DAT" / table, std::ios::binary);
    out.write("\0\0\0\0", 4);
    if (!out) throw std::runtime_error(std::string("cannot write ") + table);
  }
}

uint64_t FrameHash(const platform::Surface& s) {
  uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      uint16_t p = s.pixels[static_cast<size_t>(y) * s.pitch_pixels + x];
      h = (h ^ (p & 0xFF)) * 1099511628211ull;
      h = (h ^ (p >> 8)) * 1099511628211ull;
    }
  }
  return h;
}

::testing::AssertionResult MatchesGolden(const platform::Surface& surface,
                                         const std::string& name) {
  return MatchesGoldenPicture(platform::SurfaceToRgb(surface), name);
}

::testing::AssertionResult MatchesGoldenPicture(const platform::RgbImage& actual,
                                                const std::string& name) {
  fs::path golden = fs::path(VOSTRIM_GOLDEN_DIR) / (name + ".png");
  const char* update = std::getenv("VOSTRIM_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    fs::create_directories(golden.parent_path());
    if (!platform::WritePng(golden, actual))
      return ::testing::AssertionFailure() << "cannot write " << golden;
    return ::testing::AssertionSuccess();
  }
  auto expected = platform::ReadPng(golden);
  if (!expected) return ::testing::AssertionFailure() << "no golden frame " << golden;
  fs::path written = fs::path(VOSTRIM_BINARY_DIR) / (name + ".actual.png");
  fs::create_directories(written.parent_path());
  if (expected->width != actual.width || expected->height != actual.height) {
    platform::WritePng(written, actual);
    return ::testing::AssertionFailure() << "size differs from " << golden << "; see " << written;
  }
  for (size_t i = 0; i < actual.rgb.size(); ++i) {
    if (actual.rgb[i] != expected->rgb[i]) {
      platform::WritePng(written, actual);
      size_t pixel = i / 3;
      return ::testing::AssertionFailure()
             << "first difference at (" << pixel % actual.width << "," << pixel / actual.width
             << ") against " << golden << "; see " << written;
    }
  }
  return ::testing::AssertionSuccess();
}

fs::path ToolPath(const std::string& name) { return fs::path(VOSTRIM_BINARY_DIR) / name; }

void HeadlessTest::StartGameAsInARealRun() {
  GameSettings = GameSettingsRecord{};
  ASSERT_TRUE(platform::OpenWindow("VOSTRIM TALWREN"));
  MainWindow = &window_token_;
  ScreenWidth = 640;
  ScreenHeight = 480;
  ScreenBitsPerPixel = 16;
  InitDisplay(MainWindow);
  InitInput(0x17);
  RunGameFrame();
}

bool PrepareDemoRun(const fs::path& dir) {
  const std::string command =
      "'" + ToolPath("vostrim-demo").string() + "' '" + dir.string() + "' > /dev/null";
  if (std::system(command.c_str()) != 0) return false;
  ResetFrameState();
  ResetInputState();
  ResetFrontEndStage();
  ResetTitleScreen();
  ResetOpening();
  ResetEnding();
  GameSettings = GameSettingsRecord{};
  ResetFieldMode();
  ResetFieldMapState();
  ResetEventHost();
  return true;
}

}  // namespace testing_support
