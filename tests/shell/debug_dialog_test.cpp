// The debug start dialog driven headless: its first look with and without "kx00.dbg", the
// controls, and what GO starts and saves.
#include "shell/debug_dialog.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/game_state.h"
#include "core/settings.h"
#include "dungeon/field_battle.h"
#include "engine/image_buf.h"
#include "party/party_member.h"
#include "platform/files.h"
#include "shell/frame_state.h"
#include "shell/program.h"
#include "tests/support/harness.h"
#include "tools/lib/party_writer.h"
#include "world/game_commands.h"
#include "world/game_variables.h"
#include "world/transfers.h"
#include "world/world_map.h"

namespace {

// Every test begins with the dialog closed, fresh party data, zeroed game variables and an empty
// transfer request. What a test finds in them after GO was therefore put there by that start and
// not by an earlier one.
class DebugDialogTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The dialog's state is global, so it is cleared before a test as well as after it.
    ResetDebugDialog();
    InitPartyData();
    GameVariables.fill(0);
    TransferRequest = TransferRequestRecord{};
    SetWorldMapNode(0);
    SetDungeonTestMode(0);
    SetGameState(kStateDebugDialog);
  }
  void TearDown() override {
    ResetDebugDialog();
    HeadlessTest::TearDown();
  }
  std::filesystem::path SettingsPath() { return platform::ConfigDir() / "kx00.dbg"; }
  // The length lets a test cut the record short: 111 drops its last byte and 0 leaves a file that
  // exists but is empty. It must not exceed the encoded size, because the write takes that many
  // bytes straight from the buffer.
  void WriteSettings(const DebugStartSettingsRecord& r, size_t length = kDebugStartSettingsBytes) {
    auto bytes = EncodeDebugStartSettings(r);
    std::ofstream(SettingsPath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(length));
  }
  // A file that cannot be read comes back as an empty vector, so callers assert the size before
  // they index into it.
  std::vector<uint8_t> ReadSettingsBytes() {
    auto bytes = platform::ReadFileBytes(SettingsPath());
    return bytes ? *bytes : std::vector<uint8_t>{};
  }
  // The numbers differ from the dialog's built-in ones (story 1, the other edits 0, levels 1), so
  // a control that shows one of them must have got it from the file.
  static DebugStartSettingsRecord StoredRecord() {
    DebugStartSettingsRecord r{};
    r.start_mode = 2;
    r.story_number = 7;
    r.progress_number = 12;
    r.map_number = 33;
    r.depth = 4;
    r.start_x = 40;
    r.start_y = 50;
    // Odd characters are joined and the levels run from 10 to 17; character 3, for example, gets
    // {1, 13}.
    for (uint32_t n = 0; n < 8; ++n) r.members[n] = {n % 2, 10 + n};
    r.sortie = {3, -1, 9};  // 9 names no character
    r.boss_battle_abort = 1;
    r.dungeon_shortcut = 1;
    return r;
  }
  // The dialog must have been opened before, since it refuses commands until then. Taking the
  // event does not mean that it acts on it: unknown ids, disabled buttons and a hidden dialog pass
  // this check too.
  static void Click(int32_t id) {
    EXPECT_TRUE(OfferEventToDebugDialog(platform::Event{platform::EventKind::DialogCommand, id}));
  }
  // Walks the ids from the dungeon button to the opening button, so the four mode ids must stay
  // consecutive. Comparing the whole list proves both that the right button is ticked and that no
  // other is.
  static std::vector<int32_t> CheckedModes() {
    std::vector<int32_t> ids;
    for (int32_t id = kDebugModeDungeon; id <= kDebugModeOpening; ++id)
      if (IsDebugDialogChecked(id)) ids.push_back(id);
    return ids;
  }
};

TEST_F(DebugDialogTest, WithoutAFileOffersTheStoryMapWithCharacterZero) {
  OpenDebugDialog();
  EXPECT_NE(DebugDialogWindow, nullptr);
  EXPECT_TRUE(IsDebugDialogShown());
  EXPECT_EQ(CheckedModes(), std::vector<int32_t>{kDebugModeStory});
  EXPECT_EQ(GetDebugDialogText(kDebugStoryNumber), "1");
  for (int32_t id :
       {kDebugProgressNumber, kDebugMapNumber, kDebugDepth, kDebugStartX, kDebugStartY})
    EXPECT_EQ(GetDebugDialogText(id), "0") << id;
  // All eight level edits show 1, also for the seven characters that are not joined.
  for (int32_t n = 0; n < 8; ++n) {
    EXPECT_EQ(IsDebugDialogChecked(DebugJoinedBoxId(n)), n == 0) << n;
    EXPECT_EQ(IsDebugDialogChecked(DebugSortieBoxId(n)), n == 0) << n;
    EXPECT_EQ(GetDebugDialogText(DebugLevelEditId(n)), "1") << n;
  }
  EXPECT_FALSE(IsDebugDialogChecked(kDebugBossBattleAbort));
  EXPECT_FALSE(IsDebugDialogChecked(kDebugDungeonShortcut));
  EXPECT_TRUE(IsDebugDialogEnabled(kDebugModeWorldMap));
}

// The files name characters 0 and 2 only. The other boxes must fall back to a label that counts
// from one, so character 1 shows the number 2.
TEST_F(DebugDialogTest, TheJoinBoxesCarryTheCharactersNames) {
  PartyFiles files;
  std::string error;
  ASSERT_TRUE(BuildPartyFiles("char 0\n  name \"艾琳\"\nchar 2\n  name \"Bo\"\n", &files, &error))
      << error;
  ASSERT_TRUE(WritePartyFiles(files, data_ / "DAT"));
  // SetUp ran this before the files existed, so it has to run again, and before the dialog is
  // opened, for the names to be found.
  InitPartyData();
  OpenDebugDialog();
  const std::array<const char*, 8> labels = {"艾琳", "隊員2", "Bo", "隊員4",
                                             "隊員5", "隊員6", "隊員7", "隊員8"};
  for (int32_t n = 0; n < 8; ++n) {
    const platform::DialogControl* box = FindDebugDialogControl(DebugJoinedBoxId(n));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->label, labels[static_cast<size_t>(n)]) << n;
  }
  // Empties the global table again, so that what this test loaded does not reach later ones.
  CharacterDefaults.fill({});
}

// A file shorter than its 112 bytes, or of an unknown start mode, gives a story-map start.
TEST_F(DebugDialogTest, ShortFilesAndUnknownModes) {
  struct Case {
    const char* what;
    uint32_t mode;
    size_t length;
    const char* story;  // what the story edit shows
  };
  // The two kinds of bad file differ in what survives. A short file is dropped whole, so the story
  // edit shows the built-in 1. A file of full length with an unknown mode loses only the mode, and
  // its stored story 7 is kept.
  const Case cases[] = {{"111 bytes", 0, 111, "1"},
                        {"empty", 0, 0, "1"},
                        {"mode 7", 7, 112, "7"},
                        {"mode -1", 0xFFFFFFFF, 112, "7"}};
  for (const auto& c : cases) {
    ResetDebugDialog();
    auto r = StoredRecord();
    r.start_mode = c.mode;
    WriteSettings(r, c.length);
    OpenDebugDialog();
    EXPECT_EQ(CheckedModes(), std::vector<int32_t>{kDebugModeStory}) << c.what;
    EXPECT_EQ(GetDebugDialogText(kDebugStoryNumber), c.story) << c.what;
  }
  // The dialog of the last case is still open here, so GO shows that the story mode is also what
  // starts, and not the stored mode -1.
  Click(kDebugGo);
  EXPECT_EQ(GetGameState(), kStateFieldMapChange);
}

TEST_F(DebugDialogTest, AStoredWorldMapStartIsTickedAndDisabledAndStillStarts) {
  WriteSettings(StoredRecord());
  OpenDebugDialog();
  EXPECT_EQ(CheckedModes(), std::vector<int32_t>{kDebugModeWorldMap});
  EXPECT_FALSE(IsDebugDialogEnabled(kDebugModeWorldMap));
  EXPECT_TRUE(IsDebugDialogEnabled(kDebugModeStory));
  const std::pair<int32_t, const char*> edits[] = {
      {kDebugStoryNumber, "7"}, {kDebugProgressNumber, "12"}, {kDebugMapNumber, "33"},
      {kDebugDepth, "4"},       {kDebugStartX, "40"},         {kDebugStartY, "50"}};
  for (auto [id, text] : edits) EXPECT_EQ(GetDebugDialogText(id), text) << id;
  for (int32_t n = 0; n < 8; ++n) {
    EXPECT_EQ(IsDebugDialogChecked(DebugJoinedBoxId(n)), n % 2 == 1) << n;
    EXPECT_EQ(IsDebugDialogChecked(DebugSortieBoxId(n)), n == 3) << n;  // -1 and 9 tick nothing
    EXPECT_EQ(GetDebugDialogText(DebugLevelEditId(n)), std::to_string(10 + n));
  }
  EXPECT_TRUE(IsDebugDialogChecked(kDebugBossBattleAbort));
  EXPECT_TRUE(IsDebugDialogChecked(kDebugDungeonShortcut));
  // A click on the disabled button changes nothing; the story button can be chosen and back.
  Click(kDebugModeWorldMap);
  EXPECT_EQ(CheckedModes(), std::vector<int32_t>{kDebugModeWorldMap});

  // The map number 33 is used twice, as the map of the transfer and as the world map's node, while
  // the depth 4 travels in param1.
  Click(kDebugGo);
  EXPECT_EQ(GetGameState(), kStateWorldMap);
  EXPECT_EQ(TransferRequest.kind, 2);
  EXPECT_EQ(TransferRequest.map, 33);
  EXPECT_EQ(TransferRequest.param1, 4);
  EXPECT_EQ(GetWorldMapNode(), 33);
  EXPECT_EQ(PartyRoster[0].used, 0u);  // no party set-up for the world map
  EXPECT_EQ(GameVariables[50], 0);
  // The switch is the opposite of the abort box: ticked gives 0 here, and the starts that leave
  // the box clear expect 1.
  EXPECT_EQ(BossBattleSwitch, 0u);
  EXPECT_EQ(GetDungeonTestMode(), 1);
}

// The boxes are read in the order 0 to 7 and not in the order of the clicks. Clicking 7, 1, 4, 2,
// 5 therefore gives 1, 2, 4, and characters 5 and 7 are left out once the three places are full.
TEST_F(DebugDialogTest, FiveSortieBoxesKeepTheFirstThreeInCharacterOrder) {
  OpenDebugDialog();
  Click(DebugSortieBoxId(0));  // clear the built-in choice
  for (int32_t n = 0; n < 8; ++n) {
    // Character 0 is already joined by the built-in choice, and a click would untick it.
    if (n > 0) Click(DebugJoinedBoxId(n));
    SetDebugDialogText(DebugLevelEditId(n), std::to_string(n + 20));
  }
  for (int32_t n : {7, 1, 4, 2, 5}) Click(DebugSortieBoxId(n));
  Click(kDebugGo);
  EXPECT_EQ(DebugStartSettings.sortie, (std::array<int32_t, 3>{1, 2, 4}));
  for (size_t s = 0; s < 3; ++s) EXPECT_EQ(FieldParty[s].used, 1u);
  EXPECT_EQ(FieldParty[0].member, 1u);
  EXPECT_EQ(FieldParty[1].member, 2u);
  EXPECT_EQ(FieldParty[2].member, 4u);
  for (int32_t n = 0; n < 8; ++n) {
    EXPECT_EQ(PartyRoster[static_cast<size_t>(n)].member, static_cast<uint32_t>(n));
    EXPECT_EQ(GetMemberLevel(n), n + 20);
  }
  DebugStartSettingsRecord saved{};
  auto bytes = ReadSettingsBytes();
  ASSERT_EQ(bytes.size(), kDebugStartSettingsBytes);
  ASSERT_TRUE(DecodeDebugStartSettings(bytes, &saved));
  EXPECT_EQ(saved.sortie, (std::array<int32_t, 3>{1, 2, 4}));
  // Checks the file's layout without the decoder. Seven 4-byte fields and eight 8-byte member
  // pairs take 28 + 64 = 92 bytes, so the sortie starts at 92 and its third entry lies at 100.
  EXPECT_EQ(bytes[92], 1);
  EXPECT_EQ(bytes[100], 4);
}

TEST_F(DebugDialogTest, GoStartsByTheModeAndSavesTheChoice) {
  struct Case {
    int32_t radio;
    int32_t state;
    int32_t transfer_kind;
    uint32_t saved_mode;
    bool party;
  };
  // Only the dungeon and story starts set up a party; the world map and the opening leave the
  // roster and the field party unused.
  const Case cases[] = {{kDebugModeDungeon, kStateDungeonPrepare, 0, 0, true},
                        {kDebugModeStory, kStateFieldMapChange, 1, 1, true},
                        {kDebugModeWorldMap, kStateWorldMap, 2, 2, false},
                        {kDebugModeOpening, kStateOpening, 3, 3, false}};
  EndingFlag = 1;
  for (const auto& c : cases) {
    ResetDebugDialog();
    InitPartyData();
    GameVariables.fill(0);
    SetGameState(kStateDebugDialog);
    // GO of the previous case saved its choice. Without this the next dialog would open with that
    // choice instead of the built-in one.
    std::filesystem::remove(SettingsPath());
    OpenDebugDialog();
    Click(c.radio);
    EXPECT_EQ(CheckedModes(), std::vector<int32_t>{c.radio});
    SetDebugDialogText(kDebugStoryNumber, "5");
    SetDebugDialogText(kDebugProgressNumber, " 8x");
    SetDebugDialogText(kDebugMapNumber, "21");
    SetDebugDialogText(kDebugStartX, "6");
    SetDebugDialogText(kDebugStartY, "9");
    Click(kDebugGo);
    EXPECT_EQ(GetGameState(), c.state) << c.radio;
    EXPECT_EQ(TransferRequest.kind, c.transfer_kind);
    EXPECT_EQ(TransferRequest.map, 21);
    EXPECT_EQ(TransferRequest.x, 6);
    EXPECT_EQ(TransferRequest.y, 9);
    EXPECT_EQ(GameVariables[0], 5);
    EXPECT_EQ(GameVariables[1], 8);
    EXPECT_EQ(GameVariables[2], 1);
    EXPECT_EQ(GameVariables[79], c.party ? 1 : 0);
    EXPECT_EQ(GameVariables[113], c.party ? 3 : 0);
    EXPECT_EQ(PartyRoster[0].used, c.party ? 1u : 0u);
    EXPECT_EQ(FieldParty[0].used, c.party ? 1u : 0u);
    EXPECT_EQ(BossBattleSwitch, 1u);
    EXPECT_FALSE(IsDebugDialogShown());
    auto bytes = ReadSettingsBytes();
    ASSERT_EQ(bytes.size(), kDebugStartSettingsBytes);
    EXPECT_EQ(bytes[0], c.saved_mode);
    EXPECT_EQ(bytes[4], 5);
    EXPECT_EQ(bytes[8], 8);
    // The hidden dialog takes the event but no click does anything any more.
    SetGameState(kStateDebugDialog);
    // The state was put back first, so a GO that still worked would show up as a change of state.
    Click(kDebugGo);
    EXPECT_EQ(GetGameState(), kStateDebugDialog);
  }
  EndingFlag = 0;
}

// Leading spaces are skipped and reading stops at the first character that is no digit, so a minus
// sign gives 0. A number above 4294967295 also gives 0. The last case rules out wrapping: its
// value is odd, and an odd number cannot wrap to 0 in 32 bits.
TEST_F(DebugDialogTest, EditsReadAsUnsignedNumbers) {
  const std::pair<const char*, uint32_t> cases[] = {{"12", 12},
                                                    {"  34", 34},
                                                    {"56abc", 56},
                                                    {"abc", 0},
                                                    {"", 0},
                                                    {"-5", 0},
                                                    {"4294967295", 4294967295u},
                                                    {"4294967296", 0},
                                                    {"99999999999999999999", 0}};
  for (auto [text, value] : cases) {
    ResetDebugDialog();
    OpenDebugDialog();
    SetDebugDialogText(kDebugMapNumber, text);
    Click(kDebugGo);
    EXPECT_EQ(DebugStartSettings.map_number, value) << '"' << text << '"';
  }
}

// A closed dialog refuses even a dialog command, and an open one still leaves characters and close
// requests to others.
TEST_F(DebugDialogTest, OnlyDialogCommandsAreTheDialogs) {
  EXPECT_FALSE(OfferEventToDebugDialog(platform::Event{platform::EventKind::DialogCommand, 1}));
  OpenDebugDialog();
  EXPECT_FALSE(OfferEventToDebugDialog(platform::Event{platform::EventKind::Character, 'a'}));
  EXPECT_FALSE(OfferEventToDebugDialog(platform::Event{platform::EventKind::CloseRequested, 0}));
  Click(12345);  // no such control
  Click(kDebugBossBattleAbort);
  EXPECT_TRUE(IsDebugDialogChecked(kDebugBossBattleAbort));
  Click(kDebugBossBattleAbort);
  EXPECT_FALSE(IsDebugDialogChecked(kDebugBossBattleAbort));
  EXPECT_EQ(GetGameState(), kStateDebugDialog);
}

TEST_F(DebugDialogTest, TheWindowedStartWaitsInStateThirteenUntilGo) {
  // SetUp left the dialog's state set, so the test goes back to the start-up state to let the
  // first frame open the dialog itself. The second frame must change nothing; GO then leads
  // through the map change, which takes one frame, to the field.
  SetGameState(kStateStartUp);
  WindowedStart = 1;
  RunGameFrame();
  EXPECT_EQ(GetGameState(), kStateDebugDialog);
  EXPECT_TRUE(IsDebugDialogShown());
  RunGameFrame();
  EXPECT_EQ(GetGameState(), kStateDebugDialog);
  Click(kDebugGo);
  EXPECT_EQ(GetGameState(), kStateFieldMapChange);
  RunGameFrame();
  EXPECT_EQ(GetGameState(), kStateField);
  // The first frame started the game for real, so it has to be shut down here, and the global
  // windowed switch is cleared for later tests.
  ShutdownGame();
  WindowedStart = 0;
}

}  // namespace
