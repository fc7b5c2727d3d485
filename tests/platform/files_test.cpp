#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/game_files.h"
#include "core/game_text.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/settings_store.h"
#include "platform/text.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HeadlessTest;

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class FilesTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    WriteFile(data_ / "DAT" / "Char.dat", "char");
    WriteFile(data_ / "grpdata.pac", "pac");
    WriteFile(data_ / "Scr" / "scr_001.SCR", "scr");
    WriteFile(root_ / "outside.txt", "secret");
  }
};

TEST_F(FilesTest, GameNamesResolveWithBackslashesAndAnyCase) {
  struct Case {
    const char* name;
    const char* found;  // relative to the data folder; null when refused or missing
  };
  const Case cases[] = {
      {"DAT\\Char.dat", "DAT/Char.dat"},
      {"dat\\CHAR.DAT", "DAT/Char.dat"},
      {"dat/char.dat", "DAT/Char.dat"},
      {"GRPDATA.PAC", "grpdata.pac"},
      {"SCR\\scr_001.scr", "Scr/scr_001.SCR"},
      {"DAT\\missing.dat", nullptr},
      {"DAT", nullptr},  // a folder is no file
      {"..\\outside.txt", nullptr},
      {"DAT\\..\\..\\outside.txt", nullptr},
      {"\\outside.txt", nullptr},
      {"/etc/passwd", nullptr},
      {"C:\\outside.txt", nullptr},
      {"DAT\\\\Char.dat", nullptr},
      {".\\grpdata.pac", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    auto path = platform::ResolveDataPath(c.name);
    if (c.found) {
      ASSERT_TRUE(path.has_value()) << c.name;
      EXPECT_EQ(*path, data_ / c.found) << c.name;
    } else {
      EXPECT_FALSE(path.has_value()) << c.name;
    }
  }
}

TEST_F(FilesTest, TheExactNameWinsOverAnotherCase) {
  WriteFile(data_ / "DAT" / "CHAR.DAT", "upper");
  auto path = platform::ResolveDataPath("DAT\\CHAR.DAT");
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, data_ / "DAT" / "CHAR.DAT");
}

// Below the data folder no symbolic link is followed, whether it leads out of the folder or
// stays inside; the lookup says what stands in the way.
TEST_F(FilesTest, NoLinkBelowTheDataFolderIsFollowed) {
  fs::create_directories(root_ / "away");
  WriteFile(root_ / "away" / "x.dat", "away");
  fs::create_symlink(root_ / "outside.txt", data_ / "DAT" / "Out.dat");
  fs::create_symlink("Char.dat", data_ / "DAT" / "In.dat");
  fs::create_symlink(data_ / "DAT", data_ / "Linked");
  fs::create_symlink(root_ / "away", data_ / "Away");
  fs::create_symlink(root_ / "nothing-there", data_ / "DAT" / "Dangling.dat");
  using platform::DataFileAccess;
  struct Case {
    const char* name;
    DataFileAccess access;
  };
  const Case cases[] = {
      {"DAT\\Char.dat", DataFileAccess::kReadable},
      {"DAT\\Out.dat", DataFileAccess::kLink},
      {"DAT\\In.dat", DataFileAccess::kLink},
      {"dat\\IN.DAT", DataFileAccess::kLink},  // found by another letter case: still a link
      {"DAT\\Dangling.dat", DataFileAccess::kLink},
      {"Linked\\Char.dat", DataFileAccess::kLink},
      {"away\\x.dat", DataFileAccess::kLink},
      {"DAT\\missing.dat", DataFileAccess::kMissing},
      {"DAT\\Char.dat\\more", DataFileAccess::kMissing},  // a file is no folder
      {"..\\outside.txt", DataFileAccess::kMissing},
      {"DAT", DataFileAccess::kNotAFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::CheckDataFile(c.name).access, c.access);
    const bool readable = c.access == DataFileAccess::kReadable;
    EXPECT_EQ(platform::ResolveDataPath(c.name).has_value(), readable);
    EXPECT_EQ(platform::OpenDataFile(c.name) != nullptr, readable);
    EXPECT_EQ(platform::ReadDataFileBytes(c.name).has_value(), readable);
    EXPECT_EQ(platform::ReadDataFilePrefix(c.name, 2).has_value(), readable);
    std::array<uint8_t, 8> buffer{};
    EXPECT_EQ(ReadWholeFile(c.name, buffer, 0), readable ? 4u : 0u);
  }
  // Mounted discs are looked up the same way.
  EXPECT_FALSE(platform::ResolvePathIn(data_, "Linked\\Char.dat").has_value());
  EXPECT_EQ(platform::OpenFileIn(data_, "DAT\\Out.dat"), nullptr);
  EXPECT_NE(platform::OpenFileIn(data_, "dat\\char.dat"), nullptr);
}

TEST_F(FilesTest, AFolderOfTheDataFolderListsItsNamesAsTheyAreNow) {
  WriteFile(data_ / "DAT" / "Second.dat", "second");
  fs::create_symlink(data_ / "DAT", data_ / "Linked");
  auto sorted = [](std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> both = {"Char.dat", "Second.dat"};
  EXPECT_EQ(sorted(platform::ListDataFolder("DAT")), both);
  EXPECT_EQ(sorted(platform::ListDataFolder("dat")), both) << "found in any letter case";
  WriteFile(data_ / "DAT" / "Third.dat", "third");  // not a listing kept from before
  EXPECT_EQ(platform::ListDataFolder("DAT").size(), 3u);
  EXPECT_TRUE(platform::ListDataFolder("Linked").empty()) << "a link is never followed";
  EXPECT_TRUE(platform::ListDataFolder("DAT\\Char.dat").empty()) << "a file is no folder";
  EXPECT_TRUE(platform::ListDataFolder("Missing").empty());
  EXPECT_TRUE(platform::ListDataFolder("..").empty());
}

// The user folders are taken as the environment names them, but a file in them that is a link
// is never read, and a write puts a file of its own in the link's place.
TEST_F(FilesTest, UserFilesAreNotReadOrWrittenThroughLinks) {
  const fs::path save = platform::SaveDir() / "qpdata05.kxs";
  const fs::path debug_start = platform::ConfigDir() / "kx00.dbg";
  const fs::path font = platform::CacheDir() / "font16.dat";
  // (The harness put the built fonts into the cache; the link takes the font's place.)
  for (const fs::path& link : {save, debug_start, font}) {
    fs::remove(link);
    fs::create_symlink(root_ / "outside.txt", link);
  }
  std::array<uint8_t, 8> buffer{};
  EXPECT_EQ(ReadWholeFile("qpdata05.kxs", buffer, 0), 0u);
  EXPECT_EQ(ReadWholeFile("kx00.dbg", buffer, 0), 0u);
  for (const fs::path& link : {save, debug_start, font}) {
    EXPECT_EQ(platform::OpenFileForRead(link), nullptr) << link;
    EXPECT_FALSE(platform::ReadFileBytes(link).has_value()) << link;
    EXPECT_FALSE(platform::ReadFilePrefix(link, 2).has_value()) << link;
  }
  // The settings store as a link: not read, and kept as it is.
  WriteFile(root_ / "settings.txt", "[SoftWare\\QMB\\KX]\nMessageWait=7\n");
  fs::create_symlink(root_ / "settings.txt", platform::SettingsFilePath());
  uint32_t value = 0;
  EXPECT_EQ(platform::ReadSetting("SoftWare\\QMB\\KX", "MessageWait", &value),
            platform::SettingRead::NoKey);
  EXPECT_EQ(platform::WriteSetting("SoftWare\\QMB\\KX", "MessageWait", 1),
            platform::SettingWrite::NoStore);
  EXPECT_TRUE(fs::is_symlink(platform::SettingsFilePath()));
  // A save written into the slot replaces the link; the file it named keeps its bytes.
  const std::vector<uint8_t> bytes{4, 5, 6};
  ASSERT_EQ(WriteWholeFile("qpdata05.kxs", bytes), 3u);
  EXPECT_FALSE(fs::is_symlink(save));
  EXPECT_EQ(ReadWholeFile("qpdata05.kxs", buffer, 0), 3u);
  std::ifstream outside(root_ / "outside.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(outside), {}), "secret");
  std::ifstream settings(root_ / "settings.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(settings), {}),
            "[SoftWare\\QMB\\KX]\nMessageWait=7\n");
}

TEST_F(FilesTest, WholeFilesReadFromDataAndWriteOnlyTheGamesOwnFiles) {
  std::array<uint8_t, 8> buffer;
  buffer.fill(0xEE);
  EXPECT_EQ(ReadWholeFile("dat\\char.dat", buffer, 0), 4u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 4), "char");
  EXPECT_EQ(buffer[4], 0xEE);
  EXPECT_EQ(ReadWholeFile("DAT\\Char.dat", buffer, 2), 2u);  // a count reads only that much
  buffer.fill(0xEE);
  EXPECT_EQ(ReadWholeFile("DAT\\nothing.dat", buffer, 0), 0u);
  EXPECT_EQ(buffer[0], 0xEE);  // a missing file leaves the buffer as it was

  const std::vector<uint8_t> save{1, 2, 3};
  EXPECT_EQ(WriteWholeFile("qpdata01.kxs", save), 3u);
  EXPECT_TRUE(fs::exists(platform::SaveDir() / "qpdata01.kxs"));
  EXPECT_EQ(ReadWholeFile("qpdata01.kxs", buffer, 0), 3u);
  EXPECT_EQ(WriteWholeFile("kx00.dbg", save), 3u);
  EXPECT_TRUE(fs::exists(platform::ConfigDir() / "kx00.dbg"));
  // Data files are never written, and no name climbs out of its folder.
  EXPECT_EQ(WriteWholeFile("DAT\\Char.dat", save), 0u);
  EXPECT_EQ(WriteWholeFile("..\\qpdata01.kxs", save), 0u);
  EXPECT_EQ(WriteWholeFile("grpdata.pac", save), 0u);
  EXPECT_EQ(ReadWholeFile("..\\outside.txt", buffer, 0), 0u);
}

// A FIFO under a game name would block an open or read for ever; a device would never end.
TEST_F(FilesTest, FifosAndDevicesUnderGameNamesAreNoFiles) {
  fs::remove(data_ / "DAT" / "Char.dat");
  ASSERT_EQ(::mkfifo((data_ / "DAT" / "Char.dat").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((platform::ConfigDir() / "kx00.dbg").c_str(), 0600), 0);
  std::array<uint8_t, 8> buffer{};
  EXPECT_EQ(ReadWholeFile("DAT\\Char.dat", buffer, 0), 0u);
  EXPECT_EQ(ReadWholeFile("kx00.dbg", buffer, 0), 0u);
  EXPECT_EQ(platform::OpenDataFile("DAT\\Char.dat"), nullptr);
  EXPECT_EQ(platform::OpenFileForRead(data_ / "DAT" / "Char.dat"), nullptr);
  EXPECT_FALSE(platform::ReadFileBytes(platform::ConfigDir() / "kx00.dbg").has_value());
  EXPECT_EQ(platform::OpenFileForRead("/dev/zero"), nullptr);
  EXPECT_FALSE(platform::ReadFileBytes("/dev/zero").has_value());
  EXPECT_EQ(platform::OpenFileForRead(data_ / "DAT"), nullptr);  // nor is a folder
}

TEST_F(FilesTest, WholeFileReadsRefuseFilesPastTheirCapBeforeReading) {
  const fs::path big = data_ / "big.dat";
  {
    std::ofstream out(big, std::ios::binary);
    out << "0123456789";
  }
  EXPECT_EQ(platform::ReadFileBytes(big, 10)->size(), 10u);
  EXPECT_FALSE(platform::ReadFileBytes(big, 9).has_value());
  EXPECT_EQ(platform::ReadFilePrefix(big, 4)->size(), 4u);  // a prefix of any file
  // A sparse file just past the whole-file cap: refused at once, nothing allocated for it.
  fs::resize_file(big, platform::kMaxWholeFileBytes + 1);
  EXPECT_FALSE(platform::ReadFileBytes(big).has_value());
  EXPECT_FALSE(platform::ReadFileBytes(big, SIZE_MAX).has_value());
  EXPECT_EQ(platform::ReadFilePrefix(big, 3)->size(), 3u);
}

TEST_F(FilesTest, AtomicWritesUseFreshTemporariesAndClearThoseOfDeadWriters) {
  const fs::path dir = platform::SaveDir();
  const fs::path target = dir / "qpdata02.kxs";
  // What a write that died before its rename leaves: the temporary of a process now gone (no
  // pid reaches 999999999), of an older build without the random part, and one of a live
  // writer (this process), which must stay.
  const std::string own = std::to_string(::getpid());
  for (const char* name : {"qpdata02.kxs.tmp999999999.AbC123", "qpdata02.kxs.tmp999999998"})
    WriteFile(dir / name, "stale");
  WriteFile(dir / ("qpdata02.kxs.tmp" + own + ".XyZ789"), "busy");
  WriteFile(dir / "qpdata02.kxs.tmpnotapid", "other");  // not one of ours
  // A link where the old build put its temporary is never written through.
  ASSERT_EQ(::symlink((root_ / "outside.txt").c_str(), (dir / ("qpdata02.kxs.tmp" + own)).c_str()),
            0);
  const std::vector<uint8_t> save{7, 8, 9};
  ASSERT_EQ(WriteWholeFile("qpdata02.kxs", save), 3u);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  const std::vector<std::string> expected = {"qpdata02.kxs", "qpdata02.kxs.tmp" + own,
                                             "qpdata02.kxs.tmp" + own + ".XyZ789",
                                             "qpdata02.kxs.tmpnotapid"};
  EXPECT_EQ(left, expected);
  std::ifstream outside(root_ / "outside.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(outside), {}), "secret");
  std::array<uint8_t, 8> buffer{};
  EXPECT_EQ(ReadWholeFile("qpdata02.kxs", buffer, 0), 3u);
  EXPECT_EQ(buffer[0], 7);
}

// Without HOME and the XDG folders there is no place of the game's own: it says so and writes
// nothing, rather than putting its files in a shared folder.
TEST_F(FilesTest, WithoutHomeNothingIsWrittenAndTheGameSaysWhere) {
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    ::unsetenv(v);
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(platform::ConfigDir().empty());
  EXPECT_TRUE(platform::ConfigDir().empty());
  EXPECT_TRUE(platform::SaveDir().empty());
  EXPECT_EQ(WriteWholeFile("kx00.dbg", std::vector<uint8_t>{1}), 0u);
  EXPECT_EQ(WriteWholeFile("qpdata01.kxs", std::vector<uint8_t>{1}), 0u);
  EXPECT_EQ(platform::WriteSetting("Key", "Value", 1), platform::SettingWrite::NoStore);
  std::array<uint8_t, 8> buffer{};
  WriteFile(data_ / "kx00.dbg", "data");  // never taken from the data folder instead
  EXPECT_EQ(ReadWholeFile("kx00.dbg", buffer, 0), 0u);
  const std::string said = ::testing::internal::GetCapturedStderr();
  if (!home.empty()) ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (root_ / "share").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
  // Once per folder, naming it and what is missing.
  EXPECT_EQ(said,
            "vostrim: cannot write to ~/.config/vostrim: neither XDG_CONFIG_HOME nor HOME is set\n"
            "vostrim: cannot write to ~/.local/share/vostrim: neither XDG_DATA_HOME nor HOME is "
            "set\n");
  EXPECT_FALSE(fs::exists("/tmp/vostrim/kx00.dbg"));
}

// A folder that cannot be made (its path runs through a regular file) is said the same way, once
// for each folder, and nothing is kept there.
TEST_F(FilesTest, AFolderThatCannotBeMadeIsSaidOnceAndNothingIsWritten) {
  const std::array<const char*, 3> vars = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
  std::string expected;
  for (const char* v : vars) {
    const fs::path blocker = root_ / (std::string("file-") + v);
    WriteFile(blocker, "x");
    ::setenv(v, blocker.c_str(), 1);
    expected += "vostrim: cannot write to " + (blocker / "vostrim").string() + ": Not a directory\n";
  }
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(platform::ConfigDir().empty());
  EXPECT_TRUE(platform::ConfigDir().empty());
  EXPECT_TRUE(platform::SaveDir().empty());
  EXPECT_TRUE(platform::CacheDir().empty());
  EXPECT_EQ(WriteWholeFile("qpdata01.kxs", std::vector<uint8_t>{1}), 0u);
  EXPECT_EQ(platform::WriteSetting("Key", "Value", 1), platform::SettingWrite::NoStore);
  const std::string said = ::testing::internal::GetCapturedStderr();
  ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (root_ / "share").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
  EXPECT_EQ(said, expected);
}

TEST(Text, GameTextsConvertBothWays) {
  // "警告" in Big5 and the full-width digit 4.
  EXPECT_EQ(ToBig5("警告"), "\xC4\xB5\xA7\x69");
  EXPECT_EQ(platform::ToUtf8("\xC4\xB5\xA7\x69", platform::TextEncoding::Big5), "警告");
  EXPECT_EQ(platform::ToUtf8("\xA2\xB3", platform::TextEncoding::Big5), "４");
  // "エラー" in Shift-JIS.
  EXPECT_EQ(platform::ToUtf8("\x83\x47\x83\x89\x81\x5B", platform::TextEncoding::ShiftJis),
            "エラー");
  // A broken sequence shows a mark and the rest still converts.
  EXPECT_EQ(platform::ToUtf8("A\xC4 B", platform::TextEncoding::Big5), "A? B");
  EXPECT_EQ(platform::ToUtf8("AB\xC4", platform::TextEncoding::Big5), "AB?");
}

TEST(Clock, TimesCompareAcrossTheWrap) {
  EXPECT_TRUE(platform::TimeReached(5, 0xFFFFFFF0u));  // 21 ms after, across the wrap
  EXPECT_FALSE(platform::TimeReached(0xFFFFFFF0u, 5));
  EXPECT_TRUE(platform::TimeReached(100, 100));
  EXPECT_FALSE(platform::TimeReached(99, 100));
}

}  // namespace
