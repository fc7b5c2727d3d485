// The settings store file: numbers, names without case, other keys and lines kept as they were.
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/harness.h"

namespace {

using platform::ReadSetting;
using platform::SettingRead;
using platform::SettingWrite;
using platform::WriteSetting;

// Each test plants raw text in the store file, calls ReadSetting or WriteSetting, and checks the
// returned status together with the output value or the file itself. The helpers go straight to
// the file, so malformed text can be set up and the exact bytes written can be compared.
class SettingsStoreTest : public testing_support::HeadlessTest {
 protected:
  // Opening truncates, so each call replaces the whole store; the stream closes on return, which
  // flushes the text before ReadSetting opens the file.
  static void WriteStore(const std::string& text) {
    std::ofstream out(platform::SettingsFilePath(), std::ios::binary);
    out << text;
  }
  static std::string StoreText() {
    std::ifstream in(platform::SettingsFilePath(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(SettingsStoreTest, NumbersAsTheyAreStored) {
  struct Case {
    const char* text;
    SettingRead result;
    uint32_t value;
  };
  // Accepted numbers run from -2147483648 to 4294967295, and negatives come back as their 32-bit
  // two's complement pattern, so -1 and 4294967295 read alike.
  const Case cases[] = {
      {"0", SettingRead::Ok, 0},
      {"4294967295", SettingRead::Ok, 0xFFFFFFFFu},
      {"-1", SettingRead::Ok, 0xFFFFFFFFu},
      {"-2147483648", SettingRead::Ok, 0x80000000u},
      {"  17\t", SettingRead::Ok, 17},
      {"4294967296", SettingRead::Unreadable, 0},
      {"-2147483649", SettingRead::Unreadable, 0},
      {"", SettingRead::Unreadable, 0},
      {"-", SettingRead::Unreadable, 0},
      {"+5", SettingRead::Unreadable, 0},
      {"12abc", SettingRead::Unreadable, 0},
      {"0x10", SettingRead::Unreadable, 0},
      {"1 2", SettingRead::Unreadable, 0},
  };
  for (const Case& c : cases) {
    WriteStore(std::string("[K]\nV=") + c.text + "\r\n");
    // A marker value: a failed read must leave the caller's variable untouched.
    uint32_t value = 12345;
    EXPECT_EQ(ReadSetting("K", "V", &value), c.result) << "'" << c.text << "'";
    EXPECT_EQ(value, c.result == SettingRead::Ok ? c.value : 12345u) << c.text;
  }
}

TEST_F(SettingsStoreTest, MissingKeysAndValues) {
  uint32_t value = 0;
  EXPECT_EQ(ReadSetting("K", "V", &value), SettingRead::NoKey);  // no file
  WriteStore("[Other]\nV=1\n");
  EXPECT_EQ(ReadSetting("K", "V", &value), SettingRead::NoKey);
  // V exists only under [Other], so NoValue proves that the search stops at the end of [K].
  WriteStore("[K]\nW=1\n[Other]\nV=1\n");
  EXPECT_EQ(ReadSetting("K", "V", &value), SettingRead::NoValue);
  EXPECT_EQ(ReadSetting("k", "w", &value), SettingRead::Ok);  // names match without case
  EXPECT_EQ(value, 1u);
}

TEST_F(SettingsStoreTest, WritesKeepEverythingElse) {
  WriteStore("# kept\n[A]\nX=1\n\n[K]\nV=junk\nW=2\n\n[B]\nY=3\nnot a value line\n");
  EXPECT_EQ(WriteSetting("K", "v", 7), SettingWrite::Written);   // replaced where it stands
  EXPECT_EQ(WriteSetting("k", "Z", 8), SettingWrite::Written);   // added at the end of its key
  EXPECT_EQ(WriteSetting("New", "Q", 9), SettingWrite::Written); // a new key at the end
  // The replaced line takes the caller's spelling (V=junk becomes v=7), while the header stays [K]
  // although "k" was passed. Z=8 goes in before the blank line that ends the section.
  EXPECT_EQ(StoreText(),
            "# kept\n[A]\nX=1\n\n[K]\nv=7\nW=2\nZ=8\n\n[B]\nY=3\nnot a value line\n\n[New]\nQ=9\n");
  uint32_t value = 0;
  EXPECT_EQ(ReadSetting("K", "V", &value), SettingRead::Ok);
  EXPECT_EQ(value, 7u);
  EXPECT_EQ(ReadSetting("K", "Z", &value), SettingRead::Ok);
  EXPECT_EQ(value, 8u);
  EXPECT_EQ(ReadSetting("B", "Y", &value), SettingRead::Ok);
  EXPECT_EQ(value, 3u);
  // No temporary file is left beside the store.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(platform::SettingsFilePath().parent_path()))
    files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);
}

TEST_F(SettingsStoreTest, AnOversizedStoreIsNotOneOfOurs) {
  // The valid entry takes 8 bytes and comes first, so NoKey shows that the file is refused whole,
  // not read up to a limit.
  WriteStore("[K]\nV=1\n" + std::string((1 << 20) + 1, '#'));
  uint32_t value = 0;
  EXPECT_EQ(ReadSetting("K", "V", &value), SettingRead::NoKey);
  EXPECT_EQ(WriteSetting("K", "V", 2), SettingWrite::NoStore);
  // The refused write must neither truncate nor extend the file.
  EXPECT_EQ(std::filesystem::file_size(platform::SettingsFilePath()), 8u + (1 << 20) + 1);
}

}  // namespace
