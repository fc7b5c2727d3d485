// What the game reads of its data folder, and what it tells the player of the data it asked for
// and could not use.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dungeon/floor_builder.h"
#include "engine/bmp_picture.h"
#include "engine/image_buf.h"
#include "facilities/home_base.h"
#include "party/items.h"
#include "party/party_member.h"
#include "platform/files.h"
#include "tests/support/harness.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/map_writer.h"
#include "tools/lib/script_asm.h"
#include "world/event_host.h"
#include "world/field_map_loader.h"
#include "world/game_commands.h"
#include "world/game_variables.h"
#include "world/script_vm.h"
#include "world/transfers.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ScriptFile(const std::string& source) {
  Bytes file;
  std::string error;
  EXPECT_TRUE(AssembleScript(source, &file, &error)) << error;
  return file;
}

Bytes MapFile() {
  MapFileLayers map;
  map.width = 4;
  map.height = 3;
  map.tiles.assign(12, 7);
  return BuildMapFile(map);
}

Bytes PictureFile() {
  const std::vector<uint8_t> pixels(8 * 2, 1);
  const std::vector<BmpRgb> palette(256, BmpRgb{10, 20, 30});
  return BuildBmp8(8, 2, pixels, palette);
}

class DataFolderTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    testing_support::WriteBareArchives(data_);
    ResetEventRuntime();
    ResetEventHost();
    ResetGameCommandCounters();
    ClearGameVariables();
    FieldParty.fill(FieldPartyEntry{0, 0, 0});
    InitFacilityState(1);
  }
  void TearDown() override {
    ResetEventHost();
    HeadlessTest::TearDown();
  }
  // What the test said on standard error while `action` ran.
  static std::string Said(const std::function<void()>& action) {
    ::testing::internal::CaptureStderr();
    action();
    return ::testing::internal::GetCapturedStderr();
  }
};

// A file the game asks for by a game name, and how the game shows that it read it.
struct LinkCase {
  const char* what;
  fs::path in_folder;  // where the name lies, relative to the test's folder
  Bytes bytes;
  std::function<bool()> read;
};

TEST_F(DataFolderTest, NoLinkUnderAGameNameIsFollowedInOrOutOfTheFolder) {
  ImageBuf picture;
  const std::vector<LinkCase> cases = {
      {"the loose map", "data/data_ud/Evt_063.map", MapFile(),
       [] { return LoadEventMapFile("Evt_063.map") == kMapFileLoaded; }},
      {"a script run by name", "data/SCR/outside_link.scr",
       ScriptFile("block 0\n OpWaitFrames 5\n OpEnd\n"),
       [] {
         RunScriptFile("outside_link");
         return EventContext.State != kScriptIdle;
       }},
      {"a picture", "data/pic.bmp", PictureFile(),
       [&] { return LoadImageFile("pic.bmp", &picture) == 1 && picture.width == 8; }},
      {"a picture from the folder above", "above.bmp", PictureFile(),
       [&] { return LoadImageFile("above.bmp", &picture) == 1 && picture.height == 2; }},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path name = root_ / c.in_folder;
    const fs::path outside = root_ / "elsewhere" / c.in_folder.filename();
    WriteBytes(outside, c.bytes);
    fs::create_directories(name.parent_path());
    // A link to a file outside the data folder.
    fs::create_symlink(outside, name);
    FreeImageBuf(&picture);
    EXPECT_FALSE(c.read());
    // A link that stays inside the folder it lies in is not followed either.
    fs::remove(name);
    const fs::path beside = name.parent_path() / ("copy-" + name.filename().string());
    WriteBytes(beside, c.bytes);
    fs::create_symlink(beside.filename(), name);
    EXPECT_FALSE(c.read());
    // The same bytes as a file of its own are read.
    fs::remove(name);
    WriteBytes(name, c.bytes);
    EXPECT_TRUE(c.read());
  }
  FreeImageBuf(&picture);
}

TEST_F(DataFolderTest, AFolderLinkedOutOfTheDataFolderLeadsNowhere) {
  // The whole script folder a link elsewhere: none of its scripts is run.
  WriteBytes(root_ / "elsewhere" / "scr_063.scr", ScriptFile("block 0\n OpWaitFrames 5\n OpEnd\n"));
  fs::create_symlink(root_ / "elsewhere", data_ / "SCR");
  TransferRequest.map = 63;
  EXPECT_EQ(StartMapScript(), 0);
  EXPECT_EQ(EventContext.State, kScriptIdle);
  fs::remove(data_ / "SCR");
  fs::create_directories(data_ / "SCR");
  fs::copy_file(root_ / "elsewhere" / "scr_063.scr", data_ / "SCR" / "scr_063.scr");
  EXPECT_EQ(StartMapScript(), 1);
  EXPECT_EQ(EventContext.State, kScriptRunning);
}

// The data folder's own name is the player's choice: it may be a link.
TEST_F(DataFolderTest, TheDataFolderItselfMayBeALink) {
  WriteBytes(data_ / "SCR" / "scr_010.scr", ScriptFile("block 0\n OpWaitFrames 5\n OpEnd\n"));
  fs::create_symlink(data_, root_ / "linked-data");
  platform::SetDataDir(root_ / "linked-data");
  TransferRequest.map = 10;
  EXPECT_EQ(StartMapScript(), 1);
}

struct NoticeCase {
  const char* what;
  std::function<void()> prepare;
  std::function<void()> ask;  // what the game does that reads the file
  std::string line;           // after "vostrim: "; DATA stands for the data folder
};

TEST_F(DataFolderTest, AFileTheGameCannotUseIsNamedOnceOnStandardError) {
  const std::string folder = data_.string();
  auto map_script = [](int32_t map) {
    return [map] {
      TransferRequest.map = map;
      StartMapScript();
    };
  };
  const std::vector<NoticeCase> cases = {
      {"a missing map script", [] {}, map_script(63),
       "the data folder DATA has no SCR\\scr_063.scr"},
      {"a script that is no script",
       [&] { WriteBytes(data_ / "SCR" / "scr_064.scr", Bytes{'E', 0, 'V', 0, 9}); },
       map_script(64), "SCR\\scr_064.scr in the data folder DATA is damaged"},
      {"a script behind a link",
       [&] {
         WriteBytes(root_ / "elsewhere.scr", ScriptFile("block 0\n OpEnd\n"));
         fs::create_symlink(root_ / "elsewhere.scr", data_ / "SCR" / "scr_065.scr");
       },
       map_script(65),
       "SCR\\scr_065.scr in the data folder DATA cannot be read (a symbolic link, which is not "
       "followed)"},
      {"a map the archive lacks", [] {}, [] { LoadFieldMap(200); },
       "mapdata.pac in the data folder DATA has no Evt_200.map"},
      {"the loose map as a folder",
       [&] { fs::create_directories(data_ / "data_ud" / "Evt_063.map"); },
       [] { LoadEventMapFile("Evt_063.map"); },
       "data_ud\\Evt_063.map in the data folder DATA cannot be read (no regular file)"},
      {"a missing table", [] {}, [] { LoadItemData(); },
       "the data folder DATA has no DAT\\item.dat"},
      {"a table cut short", [&] { WriteBytes(data_ / "DAT" / "Dungeon.dat", Bytes{1, 0}); },
       [] { LoadDungeonTable(); }, "DAT\\Dungeon.dat in the data folder DATA is damaged"},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    std::string line = "vostrim: " + c.line + "\n";
    line.replace(line.find("DATA"), 4, folder);
    EXPECT_EQ(Said(c.ask), line);
    // Asked for again, the file is not named again.
    EXPECT_EQ(Said(c.ask), "");
  }
}

// The line is all: the game goes on as it would without the file.
TEST_F(DataFolderTest, AMissingMapScriptLeavesTheMapWithoutAScript) {
  TransferRequest.map = 63;
  EXPECT_EQ(StartMapScript(), 0);
  EXPECT_EQ(EventContext.State, kScriptIdle);
  EXPECT_TRUE(EventContext.Code.empty());
  EXPECT_EQ(LoadItemData(), 0);
  EXPECT_EQ(GetItemCount(), 0);
}

}  // namespace
