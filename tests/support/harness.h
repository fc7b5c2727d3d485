// Test harness: a fresh headless machine per test, with its own data, settings, save, cache
// and runtime folders, and helpers for comparing frames.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "platform/backend.h"
#include "platform/png_file.h"
#include "platform/video.h"

namespace testing_support {

// A new empty folder under the system's temporary folder.
std::filesystem::path MakeTempDir(const std::string& label);

// Selects the headless backend and points every folder of the game at a private temporary tree.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the headless backend again with other options (pixel layout, SHIFT, desktop depth).
  void Reselect(const platform::BackendOptions& options);
  // Opens the game window with the default settings, brings up the 640x480 display and the
  // keyboard, mouse and joystick, and runs the first frame: start-up as in a real run.
  void StartGameAsInARealRun();
  // Makes the test's data folder the demo's (data_ becomes a link to DemoDataDir()).
  void UseDemoData();
  // The cache folder holds the fonts a first start builds; a test of building or reading font
  // files empties it first.
  void EmptyFontCache();

  std::filesystem::path root_;
  std::filesystem::path data_;
  int window_token_ = 0;  // stands for the game window's handle
  // The shared demo data as the test found it (its files' names, sizes and times), when used.
  std::string demo_data_seen_;
};

// Writes the two archives the game will not start without ("grpdata.pac", "mapdata.pac") into
// dir, each with one member that nothing asks for: enough for a run that needs no pictures.
void WriteBareArchives(const std::filesystem::path& dir);
// Writes the tables that the start-up reads into dir's "DAT" folder, each with a count of 0
// rows: a start on them says nothing of missing tables.
void WriteEmptyTables(const std::filesystem::path& dir);

// Writes "mapdata.pac" into dir with one small field map file ("Evt_NNN.map") for each map
// number: enough for a save made on those maps to load. Replaces any "mapdata.pac" there.
void WriteFieldMapFiles(const std::filesystem::path& dir, std::initializer_list<int32_t> maps);

// FNV-1a over the visible pixels of a surface.
uint64_t FrameHash(const platform::Surface& surface);

// Compares a frame with tests/golden/NAME.png by decoded pixels. When VOSTRIM_UPDATE_GOLDEN=1
// the golden file is written instead. On a mismatch the frame is written into the test's own
// folder, which a failed test keeps.
::testing::AssertionResult MatchesGolden(const platform::Surface& surface, const std::string& name);
// The same for a picture already widened to 24 bits (a PNG a run wrote); NAME may hold a folder.
::testing::AssertionResult MatchesGoldenPicture(const platform::RgbImage& picture,
                                                const std::string& name);

// Path of a program built beside the tests (the tools).
std::filesystem::path ToolPath(const std::string& name);

// The demo's data folder, which the build makes once with vostrim-demo for every test that
// plays it. It is read only: a test that needs other data copies what it needs.
std::filesystem::path DemoDataDir();

}  // namespace testing_support
