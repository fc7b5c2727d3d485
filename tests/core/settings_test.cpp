// The settings: first start, stored values, what is written back and what never is.
#include "core/settings.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/files.h"
#include "platform/settings_store.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kNames[10] = {"MessageWait", "KeyWait",    "EffectSkip",  "FrameSkip",
                                    "KeyConfig",   "PadConfig",  "VoiceSwitch", "MusicSwitch",
                                    "EndingFlag",  "KeyMode"};

class SettingsTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    GameSettings = GameSettingsRecord{};
    EndingFlag = 0;
    KeyMode = 3;  // as InitGame sets it before the settings load
  }
  void TearDown() override {
    KeyMode = 3;
    HeadlessTest::TearDown();
  }
  static fs::path StoreFile() { return platform::SettingsFilePath(); }
  static std::string StoreText() {
    std::ifstream in(StoreFile());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void WriteStore(const std::string& text) {
    std::ofstream out(StoreFile());
    out << text;
  }
  // The ten values in memory, in load order.
  static std::vector<int32_t> InMemory() {
    const GameSettingsRecord& g = GameSettings;
    return {g.MessageWait, g.KeyWait,     g.EffectSkip,  g.FrameSkip, g.KeyConfig,
            g.PadConfig,   g.VoiceSwitch, g.MusicSwitch, EndingFlag,  KeyMode};
  }
  // The ten values in the store; -100 for one that cannot be read.
  static std::vector<int32_t> Stored() {
    std::vector<int32_t> v;
    for (const char* name : kNames) {
      uint32_t value = 0;
      auto r = platform::ReadSetting(kSettingsKeyPath, name, &value);
      v.push_back(r == platform::SettingRead::Ok ? static_cast<int32_t>(value) : -100);
    }
    return v;
  }
};

// Counts the files renamed into place in the settings folder (each write of the store is one).
class StoreWriteCounter {
 public:
  StoreWriteCounter() {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) ::inotify_add_watch(fd_, platform::ConfigDir().c_str(), IN_MOVED_TO);
  }
  ~StoreWriteCounter() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Count() {
    int count = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
      for (ssize_t at = 0; at < n;) {
        auto* e = reinterpret_cast<inotify_event*>(buffer + at);
        if (e->len > 0 && std::string(e->name) == "settings.ini") ++count;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    return count;
  }
  bool Ready() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

TEST_F(SettingsTest, FirstStartWritesAndUsesTheDefaults) {
  ASSERT_FALSE(fs::exists(StoreFile()));
  StoreWriteCounter writes;
  ASSERT_TRUE(writes.Ready());
  LoadSettings();
  EXPECT_EQ(writes.Count(), 1) << "all ten defaults in one write";
  LoadSettings();
  EXPECT_EQ(writes.Count(), 0) << "nothing to write back once all are stored";
  SaveSettings();
  EXPECT_EQ(writes.Count(), 1);
  const std::vector<int32_t> defaults = {1, 1, 0, 0, 0, 0, 1, 1, 0, 3};
  EXPECT_EQ(InMemory(), defaults);
  EXPECT_EQ(Stored(), defaults);
  EXPECT_EQ(StoreText(),
            "[SoftWare\\QMB\\KX]\nMessageWait=1\nKeyWait=1\nEffectSkip=0\nFrameSkip=0\n"
            "KeyConfig=0\nPadConfig=0\nVoiceSwitch=1\nMusicSwitch=1\nEndingFlag=0\nKeyMode=3\n");
}

TEST_F(SettingsTest, StoredValuesReplaceTheDefaults) {
  WriteStore(
      "[SoftWare\\QMB\\KX]\nkeymode=1\nMusicSwitch=256\nVoiceSwitch=-1\nKeyWait = 2\n"
      "EndingFlag=1\nFrameSkip=0x10\n");
  LoadSettings();
  EXPECT_EQ(KeyMode, 1);                    // replaces the 3 InitGame set
  EXPECT_EQ(GameSettings.MusicSwitch, 0);   // only the low byte of 256
  EXPECT_EQ(GameSettings.VoiceSwitch, 255);
  EXPECT_EQ(GameSettings.KeyWait, 2);
  EXPECT_EQ(EndingFlag, 1);
  EXPECT_EQ(GameSettings.FrameSkip, 0);  // unreadable: the default in memory
  EXPECT_EQ(GameSettings.MessageWait, 1);
}

TEST_F(SettingsTest, DefaultIsNotWrittenOverAValueThatFailedToRead) {
  WriteStore("[SoftWare\\QMB\\KX]\nKeyWait=fast\nKeyConfig=99999999999\nKeyMode=\n");
  LoadSettings();
  EXPECT_EQ(GameSettings.KeyWait, 1);
  EXPECT_EQ(GameSettings.KeyConfig, 0);
  EXPECT_EQ(KeyMode, 3);
  std::string text = StoreText();
  EXPECT_NE(text.find("KeyWait=fast\n"), std::string::npos) << text;
  EXPECT_NE(text.find("KeyConfig=99999999999\n"), std::string::npos) << text;
  EXPECT_NE(text.find("KeyMode=\n"), std::string::npos) << text;
  // The values that were truly missing were written.
  EXPECT_NE(text.find("MessageWait=1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("EndingFlag=0\n"), std::string::npos) << text;
}

TEST_F(SettingsTest, AStoreThatCannotBeReadIsLeftAlone) {
  // Something is in the store's place that cannot be read as a file.
  fs::create_directories(StoreFile());
  LoadSettings();
  EXPECT_EQ(InMemory(), (std::vector<int32_t>{1, 1, 0, 0, 0, 0, 1, 1, 0, 3}));
  EXPECT_TRUE(fs::is_directory(StoreFile()));
  SetRegistryPath(kSettingsKeyPath);
  EXPECT_EQ(WriteRegistryDword("KeyWait", 2), -1);
  EXPECT_EQ(SaveSettings(), -1);
}

TEST_F(SettingsTest, SaveSettingsNeverWritesEndingFlag) {
  WriteStore("[SoftWare\\QMB\\KX]\nEndingFlag=1\n");
  LoadSettings();
  ASSERT_EQ(EndingFlag, 1);
  EndingFlag = 0;
  GameSettings.KeyWait = 2;
  KeyMode = 1;
  EXPECT_EQ(SaveSettings(), 1);
  EXPECT_EQ(Stored(), (std::vector<int32_t>{1, 2, 0, 0, 0, 0, 1, 1, 1, 1}));

  // On a fresh store SaveSettings writes the nine and nothing else.
  fs::remove(StoreFile());
  EXPECT_EQ(SaveSettings(), 1);
  std::string text = StoreText();
  EXPECT_EQ(text.find("EndingFlag"), std::string::npos) << text;
  EXPECT_EQ(text,
            "[SoftWare\\QMB\\KX]\nMessageWait=1\nKeyWait=2\nEffectSkip=0\nFrameSkip=0\n"
            "KeyConfig=0\nPadConfig=0\nVoiceSwitch=1\nMusicSwitch=1\nKeyMode=1\n");
}

TEST_F(SettingsTest, RegistryValueFunctions) {
  SetRegistryPath(kSettingsKeyPath);
  uint8_t buffer[8] = {};
  uint32_t size = 8;
  EXPECT_EQ(ReadRegistryValue("KeyWait", buffer, &size), -1);  // no key yet
  EXPECT_EQ(WriteRegistryDword("KeyWait", 0x01020304), 1);
  EXPECT_EQ(ReadRegistryValue("KeyWait", buffer, &size), 0);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ((std::vector<uint8_t>(buffer, buffer + 4)), (std::vector<uint8_t>{4, 3, 2, 1}));
  EXPECT_EQ(ReadRegistryValue("Nothing", buffer, &size), kRegistryValueMissing);
  size = 2;
  EXPECT_EQ(ReadRegistryValue("KeyWait", buffer, &size), kRegistryMoreData);
  EXPECT_EQ(size, 4u);
  // Another key path is another key.
  SetRegistryPath("SoftWare\\QMB\\Other");
  size = 8;
  EXPECT_EQ(ReadRegistryValue("KeyWait", buffer, &size), -1);
}

TEST_F(SettingsTest, NoConfigFolderMeansNoKey) {
  // The config home is a file, so the folder of the store cannot be made.
  fs::path blocker = root_ / "blocker";
  std::ofstream(blocker) << "x";
  ::setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
  LoadSettings();
  EXPECT_EQ(InMemory(), (std::vector<int32_t>{1, 1, 0, 0, 0, 0, 1, 1, 0, 3}));
  EXPECT_EQ(WriteRegistryDword("KeyWait", 1), -1);
  ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
}

}  // namespace
