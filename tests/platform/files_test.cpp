#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/game_text.h"
#include "core/utilities.h"
#include "platform/clock.h"
#include "platform/files.h"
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
