#include "tests/support/harness.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "engine/display.h"
#include "engine/input.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/instance_lock.h"
#include "platform/png_file.h"
#include "shell/frame_state.h"
#include "modes/mode_links.h"
#include "shell/game_reset.h"
#include "tools/lib/map_writer.h"
#include "world/field_state.h"
#include "tools/lib/pac_writer.h"
#include "tests/support/call_recorder.h"
#include "tests/support/game_globals.h"

namespace testing_support {
namespace fs = std::filesystem;

namespace {

// The game's variables are copied before the first test, for the check after each one; the
// floors are wired first, as a real run wires them once at its start.
class GameVariablesAtStart : public ::testing::Environment {
 public:
  void SetUp() override {
    LinkSubsystems();
    RememberGameVariablesAtStart();
  }
};
[[maybe_unused]] ::testing::Environment* const kGameVariablesAtStart =
    ::testing::AddGlobalTestEnvironment(new GameVariablesAtStart);

// The names, sizes and change times of the files below dir: what a writer would change.
std::string FolderListing(const fs::path& dir) {
  std::string listing;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
    listing += e.path().lexically_relative(dir).string();
    if (e.is_regular_file(ec))
      listing += " " + std::to_string(e.file_size(ec)) + " " +
                 std::to_string(e.last_write_time(ec).time_since_epoch().count());
    listing += "\n";
  }
  return listing;
}

// The running test's own folder, where a frame that differs from its golden frame is written.
fs::path g_test_folder;

}  // namespace

fs::path MakeTempDir(const std::string& label) {
  std::string pattern = (fs::temp_directory_path() / ("vostrim-" + label + "-XXXXXX")).string();
  char* made = ::mkdtemp(pattern.data());
  if (!made) throw std::runtime_error("cannot make a temporary folder");
  return fs::path(made);
}

void HeadlessTest::SetUp() {
  // Whatever ran before in this program, the test begins where a fresh program does.
  ResetGame(GameReset::kProgramStart);
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string label = std::string(info->name()).substr(0, 40);
  for (char& c : label)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  root_ = MakeTempDir(label);
  g_test_folder = root_;
  data_ = root_ / "data";
  for (const char* sub : {"data", "config", "share", "cache", "runtime"})
    fs::create_directories(root_ / sub);
  ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (root_ / "share").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
  // The fonts a first start would build, already in the cache (a test of the building clears
  // them): drawn once for the whole build instead of in every start-up. Copies, so that a test
  // writing a font file there changes only its own.
  std::error_code ec;
  fs::create_directories(root_ / "cache" / "vostrim");
  for (const auto& font : fs::directory_iterator(fs::path(VOSTRIM_FONT_CACHE_DIR), ec))
    fs::copy_file(font.path(), root_ / "cache" / "vostrim" / font.path().filename(), ec);
  platform::BackendOptions options;
  options.kind = platform::BackendKind::Headless;
  Reselect(options);
  // A test that boots parts of the game without InitGame still finds every floor wired.
  LinkSubsystems();
  Calls().Clear();
  SetGameObserver(&Calls());
}

void HeadlessTest::Reselect(const platform::BackendOptions& options) {
  platform::SelectBackend(options);
  platform::SetDataDir(data_);
}

void HeadlessTest::TearDown() {
  SetGameObserver(nullptr);
  // The reset must bring back everything the test changed: what it leaves would reach the next
  // test in this program, and a player's next game.
  ResetGame(GameReset::kProgramStart);
  std::string left;
  for (const std::string& v : GameVariablesChangedSinceStart()) left += "\n  " + v;
  EXPECT_TRUE(left.empty()) << "the reset left these variables as the test made them:" << left;
  // Every test that plays the demo reads the same folder: none may change it (the folder's
  // permissions stop other users, not root).
  if (!demo_data_seen_.empty()) {
    EXPECT_EQ(FolderListing(DemoDataDir()), demo_data_seen_)
        << "the test changed the shared demo data";
  }
  platform::ReleaseInstanceLock();
  platform::ResetHeadless();
  g_test_folder.clear();
  // A failed test keeps its folder: the frames and outputs it wrote are there to look at.
  if (HasFailure()) {
    std::fprintf(stderr, "the failed test's files are in %s\n", root_.c_str());
    return;
  }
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
  // The frame that differs goes into the test's own folder (kept when the test fails).
  const auto write_actual = [&] {
    const fs::path folder = g_test_folder.empty() ? MakeTempDir("golden") : g_test_folder;
    const fs::path written = folder / (name + ".actual.png");
    fs::create_directories(written.parent_path());
    platform::WritePng(written, actual);
    return written;
  };
  if (expected->width != actual.width || expected->height != actual.height) {
    const fs::path written = write_actual();
    return ::testing::AssertionFailure() << "size differs from " << golden << "; see " << written;
  }
  for (size_t i = 0; i < actual.rgb.size(); ++i) {
    if (actual.rgb[i] != expected->rgb[i]) {
      const fs::path written = write_actual();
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
  ASSERT_TRUE(platform::OpenWindow("VOSTRIM TALWREN"));
  MainWindow = &window_token_;
  ScreenWidth = 640;
  ScreenHeight = 480;
  ScreenBitsPerPixel = 16;
  InitDisplay(MainWindow);
  InitInput(0x17);
  RunGameFrame();
}

fs::path DemoDataDir() { return fs::path(VOSTRIM_DEMO_DATA_DIR); }



void HeadlessTest::EmptyFontCache() {
  std::error_code ec;
  fs::remove_all(root_ / "cache" / "vostrim", ec);
}

void HeadlessTest::UseDemoData() {
  ASSERT_TRUE(fs::exists(DemoDataDir() / "grpdata.pac")) << "no demo data at " << DemoDataDir();
  fs::remove_all(data_);  // what a fixture wrote before is the demo's now
  fs::create_directory_symlink(DemoDataDir(), data_);
  platform::SetDataDir(data_);
  demo_data_seen_ = FolderListing(DemoDataDir());
}

}  // namespace testing_support
