/*
 * Runs the whole game from start-up to shutdown, both inside the test through GameMain and as the
 * vostrim-run command in a process of its own. Inside the test, the backend, closes and callbacks
 * are set up before GameMain, which returns only when the game ends; the start and stop traces and
 * the game state are then compared. For the command, exit status, printed text and the files left
 * in the test's folder are what counts. The last tests need no main loop: they hand typed
 * characters and pad states straight to the functions that handle them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <array>

#include "casino/casino_purse.h"
#include "core/game_state.h"
#include "core/settings.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/field_battle.h"
#include "engine/input.h"
#include "facilities/home_base.h"
#include "monsters/monster_data.h"
#include "party/cursor_sheet.h"
#include "party/gold.h"
#include "party/items.h"
#include "party/party_member.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/instance_lock.h"
#include "platform/joystick.h"
#include "platform/png_file.h"
#include "platform/video.h"
#include "shell/debug_dialog.h"
#include "shell/frame_state.h"
#include "shell/game_reset.h"
#include "shell/program.h"
#include "tests/support/harness.h"
#include "tools/lib/pac_writer.h"

namespace {

using testing_support::HeadlessTest;

// Both the trace kept in memory and the "InitGame: " lines printed by the command are compared
// with this list, so a step that is added or moved has to be changed here too.
const std::vector<std::string> kStartOrder = {
    "InitFontFace",      "ResetColorCycles",  "SPR_Init",          "InitMouseRegions",
    "InitMenuSystem",    "InitPartyData",     "InitItems",         "InitMonsters",
    "InitMagic",         "LoadTechniqueCommonAnime", "InitMapEngine", "InitMessageSystem",
    "InitFacilityState", "SetupCursorSheet",  "InitSound",         "CreateMusicWindow",
    "BuildGameFonts",    "LoadSettings"};

// This is not the start order reversed: sound is started near the end and is still the last to
// stop, after the music window and the music stream.
const std::vector<std::string> kStopOrder = {
    "FreeFonts",       "FreeDungeonModeImages", "FreeMapEngine",     "UnloadPartySprites",
    "FreeMonsters",    "FreeMessageSystem",     "FreeMenuSystem",    "FreeMagicArt",
    "FreeTechniqueCommonAnime", "SPR_Release",  "FreeCursorSheet",   "ReleaseDisplay",
    "ReleaseInput",    "DestroyMusicWindow",    "StopMusicStream",   "CloseMusicStream",
    "ShutdownSound"};

class ProgramTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // Without both archives the start ends with an error, so each test gets a bare pair in its
    // data folder.
    testing_support::WriteBareArchives(data_);
  }
  // Has to be called before GameMain. The held shift asks for the windowed start, and the colour
  // depth decides whether that start is allowed: 16 goes on to the debug dialog, 32 ends with a
  // warning.
  void StartWith(bool shift, int desktop_bpp) {
    platform::BackendOptions options;
    options.kind = platform::BackendKind::Headless;
    options.shift_held_at_start = shift;
    options.desktop_bits_per_pixel = desktop_bpp;
    Reselect(options);
  }
  // Runs a shell command with this test's folders; returns its exit status and output.
  int RunCommand(const std::string& arguments, std::string* output,
                 const std::string& environment = "") {
    // The command runs inside the test's folder, so relative names in the arguments are found
    // there. The environment text stands before the program as a shell assignment and holds for
    // this run only. Both output streams go to one file, which each run overwrites.
    std::string command = "cd '" + root_.string() + "' && VOSTRIM_DATA='" + data_.string() +
                          "' " + environment + " '" +
                          testing_support::ToolPath("vostrim-run").string() + "' " + arguments +
                          " > out.txt 2>&1";
    int status = std::system(command.c_str());
    std::ifstream in(root_ / "out.txt");
    output->assign(std::istreambuf_iterator<char>(in), {});
    // std::system returns a wait status that has to be unpacked. A run ended by a signal gives -1,
    // which no exit code can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(ProgramTest, StartsEverySubsystemInOrderAndStopsInOrder) {
  // Must be scheduled before GameMain, which would otherwise have nothing to end it.
  platform::ScheduleCloseAt(2000);
  EXPECT_EQ(GameMain(), 0);
  EXPECT_EQ(StartupTrace(), kStartOrder);
  EXPECT_EQ(ShutdownTrace(), kStopOrder);
  EXPECT_FALSE(platform::WindowIsOpen());
  EXPECT_GT(platform::PresentedFrameCount(), 10u);  // the title's frames ran meanwhile
}

TEST_F(ProgramTest, WindowedStartWaitsForTheDebugDialogUntilClosed) {
  StartWith(true, 16);
  platform::ScheduleCloseAt(500);
  EXPECT_EQ(GameMain(), 0);
  ASSERT_FALSE(StartupTrace().empty());
  // Opening the dialog is an extra step after those of the normal start.
  EXPECT_EQ(StartupTrace().back(), "OpenDebugDialog");
  EXPECT_EQ(GetGameState(), kStateDebugDialog);
  EXPECT_EQ(ShutdownTrace(), kStopOrder);
}

// No close is scheduled, because the program has to end by itself after one message box. The empty
// trace shows that the warning comes before any subsystem is started.
TEST_F(ProgramTest, ShiftOnADeepDesktopWarnsAndEnds) {
  StartWith(true, 32);
  EXPECT_EQ(GameMain(), 0);
  ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
  // The doubled backslash expects a backslash and the letter n as two characters, not a line
  // break.
  EXPECT_EQ(platform::MessageBoxLog()[0],
            "警告: 這不是16BitsColor模式\\n請起動16BitsColor模式");
  EXPECT_TRUE(StartupTrace().empty());
  EXPECT_FALSE(platform::WindowIsOpen());
}

TEST_F(ProgramTest, QuitStateShutsDownOnceAndEndsTheLoop) {
  // The state is changed from inside the running loop and no close is scheduled, so only the
  // shutdown state can make GameMain return.
  platform::ScheduleShot(100, [] { SetGameState(kStateShutdown); });
  EXPECT_EQ(GameMain(), 0);
  EXPECT_EQ(ShutdownTrace(), kStopOrder);
  ShutdownGame();  // a second shutdown does nothing
  EXPECT_EQ(ShutdownTrace(), kStopOrder);
}

TEST_F(ProgramTest, UnusedStatesDoNothingAndSetGameStateReturnsThePrevious) {
  for (int32_t state : {8, 9, 10, 13}) {
    SetGameState(state);
    RunGameFrame();
    EXPECT_EQ(GetGameState(), state);
  }
  // The loop above ended with state 13, which is therefore the previous state returned here.
  EXPECT_EQ(SetGameState(kStateTitle), 13);
  EXPECT_EQ(SetGameState(kStateField), kStateTitle);
  SetGameState(kStateFieldMapChange);
  RunGameFrame();
  EXPECT_EQ(GetGameState(), kStateField);
}

// The start-up and shutdown steps a run of the command reports on the debug channel.
std::vector<std::string> StepsOf(const std::string& output, const std::string& prefix) {
  std::vector<std::string> steps;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(prefix, 0) == 0) steps.push_back(line.substr(prefix.size()));
  return steps;
}

TEST_F(ProgramTest, CommandStartsAndStopsInOrderAndExitsZero) {
  testing_support::WriteEmptyTables(data_);
  // The scripted close at 2000 comes before the limit of 3000, so it is the close that ends the
  // run.
  std::ofstream(root_ / "close-at-2000.txt") << "2000 close\n";
  std::string output;
  ASSERT_EQ(RunCommand("--ms 3000 --input close-at-2000.txt", &output, "VOSTRIM_DEBUG=1"), 0)
      << output;
  EXPECT_EQ(StepsOf(output, "InitGame: "), kStartOrder);
  EXPECT_EQ(StepsOf(output, "ShutdownGame: "), kStopOrder);
  // Without the debug switch the channel is silent.
  ASSERT_EQ(RunCommand("--ms 300", &output), 0);
  // The output holds the error stream as well, so nothing may be printed on either.
  EXPECT_EQ(output, "");
}

TEST_F(ProgramTest, CommandRunsAndCloses) {
  std::ofstream(root_ / "close-at-2000.txt") << "2000 close\n";
  std::string output;
  EXPECT_EQ(RunCommand("--ms 3000 --input close-at-2000.txt --shot 1000:shot.png", &output), 0)
      << output;
  auto shot = platform::ReadPng(root_ / "shot.png");
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->width, 640);  // the presented frame, whatever the window's size
  EXPECT_EQ(shot->height, 480);
  EXPECT_EQ(RunCommand("--shift --desktop-bpp 32", &output), 0);
  EXPECT_EQ(output, "messagebox: 警告: 這不是16BitsColor模式\\n請起動16BitsColor模式\n");
  // An input file that is missing is a wrong call, with exit code 2, and the message has to name
  // the file.
  EXPECT_EQ(RunCommand("--input missing.txt", &output), 2);
  EXPECT_NE(output.find("missing.txt"), std::string::npos);
}

TEST_F(ProgramTest, CommandRefusesBadOptionsWithUsage) {
  // The list mixes unknown options, options without their value and values that do not parse.
  // 3000000000 is made of digits only but exceeds 2147483647, the largest signed 32-bit number,
  // and "100:" has a time but no file name.
  for (const char* arguments : {"--pixel 444", "--pixel", "--ms -5", "--ms 3000000000", "--ms x",
                                "--shot 100", "--shot 100:", "--shot x:a.png", "--desktop-bpp",
                                "--data", "--bogus", "--write-sums"}) {
    std::string output;
    EXPECT_EQ(RunCommand(arguments, &output), 2) << arguments;
    EXPECT_NE(output.find("usage: vostrim-run"), std::string::npos) << arguments;
  }
}

TEST_F(ProgramTest, OnlyASingleInstanceRunEndsAtOnceWhileAnotherHoldsTheLock) {
  // The test process holds the lock itself, and the command is the second process that meets it.
  ASSERT_TRUE(platform::AcquireInstanceLock("VOSTRIM TALWREN"));
  std::string output;
  // Were it to run, it would present frames and write the shot.
  EXPECT_EQ(RunCommand("--single-instance --ms 5000 --shot 200:shot.png", &output), 0);
  EXPECT_EQ(output, "");
  EXPECT_FALSE(std::filesystem::exists(root_ / "shot.png"));
  // A run that did not ask for the lock runs whoever holds it.
  EXPECT_EQ(RunCommand("--ms 500 --shot 200:shot.png", &output), 0) << output;
  EXPECT_TRUE(std::filesystem::exists(root_ / "shot.png"));
  // The shot of the unlocked run has to go, or the last check would pass on the old file.
  std::filesystem::remove(root_ / "shot.png");
  platform::ReleaseInstanceLock();
  EXPECT_EQ(RunCommand("--single-instance --ms 500 --shot 200:shot.png", &output), 0);
  EXPECT_TRUE(std::filesystem::exists(root_ / "shot.png"));
}

// The variable is removed from this process, and the commands started from it inherit that. It is
// set again at the end, so that later tests find their runtime folder.
TEST_F(ProgramTest, WithoutARuntimeFolderTheLockLivesInAFolderOnlyTheUserEnters) {
  ::unsetenv("XDG_RUNTIME_DIR");
  ASSERT_TRUE(platform::AcquireInstanceLock("VOSTRIM TALWREN"));
  const std::filesystem::path folder = root_ / "cache" / "vostrim" / "run";
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  // The mask drops the file type bits, leaving the permissions: everything for the owner, nothing
  // for group and others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(std::filesystem::exists(folder / ("VOSTRIM TALWREN-" +
                                                std::to_string(::getuid()) + ".lock")));
  std::string output;
  // The missing shot proves that the command looked in the same fallback folder and found the lock
  // there.
  EXPECT_EQ(RunCommand("--single-instance --ms 500 --shot 200:shot.png", &output), 0);
  EXPECT_FALSE(std::filesystem::exists(root_ / "shot.png"));
  platform::ReleaseInstanceLock();
  // A folder others may enter is not trusted with the lock: the game then runs unlocked.
  std::filesystem::permissions(folder, std::filesystem::perms::all);
  // True means here that the game may go on, not that a lock is held: the next run shows its
  // picture although this process has not released anything.
  ASSERT_TRUE(platform::AcquireInstanceLock("VOSTRIM TALWREN"));
  EXPECT_EQ(RunCommand("--single-instance --ms 500 --shot 200:shot.png", &output), 0);
  EXPECT_TRUE(std::filesystem::exists(root_ / "shot.png"));
  platform::ReleaseInstanceLock();
  ::setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
}

TEST_F(ProgramTest, ADataFolderWithoutTheArchivesSaysSoOnceAndExitsNonZero) {
  struct Case {
    std::string data;     // relative to the test's folder
    std::string missing;  // the archive named
  };
  // This folder gets the first archive only, so the check must pass it and name the second. The
  // file is written in upper case and must still be found under the lower-case name.
  std::filesystem::create_directories(root_ / "half");
  ASSERT_TRUE(WritePacArchive(root_ / "half" / "GRPDATA.PAC", {{"a.bmp", {1}, false}}));
  std::filesystem::create_directories(root_ / "empty");
  // A folder that does not exist is reported like an empty one, and where both archives are
  // missing only the first is named.
  for (const Case& c : {Case{"nowhere", "grpdata.pac"}, Case{"empty", "grpdata.pac"},
                        Case{"half", "mapdata.pac"}}) {
    std::string output;
    EXPECT_EQ(RunCommand("--data " + c.data + " --ms 2000 --shot 100:shot.png", &output), 1)
        << c.data;
    const std::string expected = "vostrim: the data folder " + c.data + " has no " + c.missing +
                                 "; build the demo data with 'build/vostrim-demo DIR' (or 'bash "
                                 "scripts/run.sh', which builds and starts it) and start in DIR "
                                 "or with VOSTRIM_DATA=DIR\n";
    // The whole output is compared, so a second line or a repeated one would fail too.
    EXPECT_EQ(output, expected);
    EXPECT_FALSE(std::filesystem::exists(root_ / "shot.png")) << "no frame is shown";
  }
}

// An archive that is there but cannot be read, or whose directory is damaged, ends the start
// as a missing one does: exit 1 and one line naming it, before any frame.
TEST_F(ProgramTest, AnArchiveThatCannotBeReadOrIsDamagedEndsTheStartWithItsLine) {
  const std::string damaged =
      " is damaged (no archive, or its directory does not fit the file); build the demo data "
      "again with 'build/vostrim-demo DIR'\n";
  const std::string link = " cannot be read (a symbolic link, which is not followed)\n";
  const std::string no_file = " cannot be read (no regular file)\n";
  auto bytes = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
  auto write = [](const std::filesystem::path& path, const std::vector<uint8_t>& content) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()),
               static_cast<std::streamsize>(content.size()));
  };
  struct Case {
    std::string data;     // a folder of the test's, with both archives sound but one
    std::string archive;  // the one made unusable
    std::function<void(const std::filesystem::path&)> spoil;
    std::string rest;     // the line after "vostrim: ARCHIVE in the data folder DATA"
  };
  // Each case spoils one archive and leaves the other sound, so the line printed must name the
  // right one. The FIFO has no writer, and a plain open for reading would wait on it for ever, so
  // that case also shows that the file's kind is checked without hanging.
  const std::vector<Case> cases = {
      {"empty", "grpdata.pac", [&](const auto& p) { write(p, {}); }, damaged},
      {"garbled", "grpdata.pac",
       [&](const auto& p) { write(p, bytes("these bytes are not an archive at all")); }, damaged},
      // The magic and a count of 1000 entries, which 20000 bytes of directory would need.
      {"long-directory", "mapdata.pac",
       [&](const auto& p) { write(p, bytes(std::string("PAC_FILE\0", 9) + "\xE8\x03\0\0" + "short")); },
       damaged},
      // A sound archive cut off inside its last member's head.
      {"cut-off", "mapdata.pac",
       [&](const auto& p) {
         // Cut to 37 bytes, the file still has its complete directory, so the damage shows only
         // when the entry is followed to its member.
         ASSERT_TRUE(WritePacArchive(p, {{"a.map", std::vector<uint8_t>(64, 1), true}}));
         // magic 9 + count 4 + one entry 20 = 33; the member's 8-byte head begins there.
         std::filesystem::resize_file(p, 33 + 4);
       },
       damaged},
      {"folder", "mapdata.pac", [](const auto& p) { std::filesystem::create_directories(p); },
       no_file},
      {"fifo", "grpdata.pac", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       no_file},
      {"link", "grpdata.pac",
       [&](const auto& p) {
         // The link points to a sound archive, so it is refused for being a link and not for what
         // it leads to.
         ASSERT_TRUE(WritePacArchive(root_ / "elsewhere.pac", {{"a.bmp", {1}, false}}));
         std::filesystem::create_symlink(root_ / "elsewhere.pac", p);
       },
       link},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    const std::filesystem::path folder = root_ / c.data;
    std::filesystem::create_directories(folder);
    testing_support::WriteBareArchives(folder);
    // The sound archive has to go first, because a FIFO or a link cannot be created where a file
    // already exists.
    std::filesystem::remove(folder / c.archive);
    c.spoil(folder / c.archive);
    std::string output;
    EXPECT_EQ(RunCommand("--data " + c.data + " --ms 2000 --shot 100:shot.png", &output), 1);
    EXPECT_EQ(output, "vostrim: " + c.archive + " in the data folder " + c.data + c.rest);
    EXPECT_FALSE(std::filesystem::exists(root_ / "shot.png")) << "no frame is shown";
  }
}

// A debug start file as the dialog stores it: the start mode, map, depth and position, and the
// first character joined at level 1 and sent onto the map.
std::string DebugStartFile(uint32_t mode, uint32_t map, uint32_t depth, uint32_t x, uint32_t y) {
  DebugStartSettingsRecord r{};
  r.start_mode = mode;
  r.story_number = 1;
  r.map_number = map;
  r.depth = depth;
  r.start_x = x;
  r.start_y = y;
  r.members[0] = {1, 1};
  r.sortie = {0, -1, -1};
  auto bytes = EncodeDebugStartSettings(r);
  // Built from a pair of iterators, the string keeps the zero bytes of the record, where a C
  // string would end at the first one.
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(ProgramTest, ADebugStartBeginsInItsModeAsTheDialogsGoWould) {
  struct Case {
    uint32_t mode;
    int32_t state, or_state;  // the opening may already have given way to the title
  };
  for (const Case c : {Case{0, kStateDungeon, kStateDungeon}, Case{1, kStateField, kStateField},
                       Case{2, kStateWorldMap, kStateWorldMap},
                       Case{3, kStateOpening, kStateTitle}}) {
    SCOPED_TRACE(c.mode);
    // All four starts run in one process, so the state left by the previous one is reset first,
    // and the headless platform likewise before its new schedule.
    ResetGame(GameReset::kProgramStart);  // each start is a program of its own
    const std::string file = DebugStartFile(c.mode, 2, 1, 40, 30);
    DebugStartSettingsRecord r{};
    // The record is encoded and decoded again, so the start gets what a file would have given it.
    ASSERT_TRUE(DecodeDebugStartSettings(
        std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()), &r));
    // Only leaves the record for the start-up to take, so it has to come before GameMain.
    RequestDebugStart(r);
    // Stays -1 if the callback never ran, which matches no case.
    int32_t state = -1;
    platform::ResetHeadless();
    // The state is read while the game is running; the close at 400 then ends the run.
    platform::ScheduleShot(300, [&] { state = GetGameState(); });
    platform::ScheduleCloseAt(400);
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(state == c.state || state == c.or_state) << state;
    EXPECT_EQ(DebugStartSettings.start_mode, c.mode);
    EXPECT_EQ(DebugStartSettings.map_number, 2u);
    EXPECT_FALSE(IsDebugDialogShown());
    // The start-up has used up the request, so asking again finds none and starts nothing.
    EXPECT_FALSE(RunRequestedDebugStart()) << "taken once";
  }
}

TEST_F(ProgramTest, TheCommandTakesADebugStartFileAndRefusesWhatIsNone) {
  std::ofstream(root_ / "field.dbg", std::ios::binary) << DebugStartFile(1, 2, 0, 40, 30);
  // Four bytes follow the 112 of the record, which makes 116 in all.
  std::ofstream(root_ / "long.dbg", std::ios::binary) << DebugStartFile(1, 2, 0, 40, 30) << "tail";
  std::ofstream(root_ / "short.dbg", std::ios::binary) << "12345";
  ASSERT_EQ(::mkfifo((root_ / "fifo.dbg").c_str(), 0600), 0);
  std::string output;
  EXPECT_EQ(RunCommand("--debug-start field.dbg --ms 500", &output), 0) << output;
  // The start was stored as GO stores it.
  std::ifstream stored(root_ / "config" / "vostrim" / "kx00.dbg", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}),
            DebugStartFile(1, 2, 0, 40, 30));
  // As the dialog does, a longer file gives its first 112 bytes.
  EXPECT_EQ(RunCommand("--debug-start long.dbg --ms 500", &output), 0) << output;
  // A file that is too short, one that is no regular file and one that is missing all get the same
  // line and exit code 2.
  for (const char* bad : {"short.dbg", "fifo.dbg", "missing.dbg"}) {
    EXPECT_EQ(RunCommand(std::string("--debug-start ") + bad + " --ms 500", &output), 2) << bad;
    EXPECT_EQ(output, std::string("vostrim-run: ") + bad + " is no 112-byte debug start file\n");
  }
}

// The windowed start's dialog reads kx00.dbg from the settings folder: a FIFO there must not
// hang the start (the dialog then shows its built-in choice).
TEST_F(ProgramTest, AFifoNamedLikeTheDebugStartFileDoesNotHangTheWindowedStart) {
  // The command inherits this process's environment, so both mean the same settings folder.
  ASSERT_EQ(::mkfifo((platform::ConfigDir() / "kx00.dbg").c_str(), 0600), 0);
  std::string output;
  EXPECT_EQ(RunCommand("--shift --ms 500", &output), 0) << output;
}

void Type(const std::string& text) {
  // The cast keeps a byte above 127 from becoming a negative character code where char is signed.
  for (char c : text) HandleWindowEvent({platform::EventKind::Character, static_cast<unsigned char>(c)});
}

class TypedWordsTest : public HeadlessTest {
 protected:
};

// The flag goes 0, 1, 0 with the two whole words, whatever their case. A space counts as a
// character and splits the word, while the digit and the hyphen are skipped, so "plu1m-bix" still
// reads as the word. "xplumbi" has all its letters but in the wrong order.
TEST_F(TypedWordsTest, OverlayWordInAnyCaseTogglesEachTime) {
  Type("PLUMBIX");
  EXPECT_EQ(DebugOverlayFlag, 1u);
  Type("plumbix");
  EXPECT_EQ(DebugOverlayFlag, 0u);
  Type("plum bix");  // a space breaks the word
  EXPECT_EQ(DebugOverlayFlag, 0u);
  Type("plu1m-bix");  // other characters are not recorded at all
  EXPECT_EQ(DebugOverlayFlag, 1u);
  Type("xplumbi");
  EXPECT_EQ(DebugOverlayFlag, 1u);
}

TEST_F(TypedWordsTest, CoinAndGoldWordsRespectTheirCaps) {
  struct Case {
    int32_t coins_before, coins_after;
  };
  // The word adds 10000 coins only below 990000: 989999 becomes 999999, while 990000 is left alone
  // instead of being filled up to the cap.
  for (Case c : {Case{990000, 990000}, Case{989999, 999999}, Case{0, 10000}}) {
    // Taking away the purse's own amount empties it, so the next line sets the exact starting
    // value.
    AddCasinoPurse(-GetCasinoPurse());
    AddCasinoPurse(c.coins_before);
    Type("zerk");
    EXPECT_EQ(GetCasinoPurse(), c.coins_after) << c.coins_before;
  }
  struct GoldCase {
    int32_t before, after;
  };
  // The same rule with 100000 gold and a limit of 99900000: 99899999 becomes 99999999, and
  // 99900000 gets nothing.
  for (GoldCase c : {GoldCase{99900000, 99900000}, GoldCase{99899999, 99999999},
                     GoldCase{1, 100001}}) {
    ASSERT_EQ(SetMoney(c.before), 1);
    Type("glimt");
    EXPECT_EQ(GetMoney(), c.after) << c.before;
  }
}

// The word flips a toggle of its own and copies that into the mode; it does not invert the mode.
// With the mode already 1, the first word therefore leaves 1 and only the second gives 0.
TEST_F(TypedWordsTest, DungeonTestWordKeepsItsOwnToggle) {
  SetDungeonTestMode(1);  // as the debug start dialog may do
  Type("yelk");
  EXPECT_EQ(GetDungeonTestMode(), 1);
  Type("yelk");
  EXPECT_EQ(GetDungeonTestMode(), 0);
  Type("YELK");
  EXPECT_EQ(GetDungeonTestMode(), 1);
}

using PadButtons = testing_support::HeadlessTest;

TEST_F(PadButtons, RearrangedByPadConfigOnlyForTheJoystick) {
  platform::SetHeadlessJoystickAttached(true);  // joystick mode reads the keys without one
  PadState pad;
  pad.up = 1;
  // Button i holds i + 1, so each number in an expected row tells which button it came from.
  for (size_t i = 0; i < 10; ++i) pad.button[i] = static_cast<int32_t>(i + 1);  // tell them apart
  struct Case {
    int32_t key_mode, pad_config;
    std::array<int32_t, 10> expected;
  };
  // Key mode 3 ignores the pad setting. In key mode 1, setting 1 swaps the first button with the
  // third and the fourth with the sixth, setting 2 passes three buttons round, and 0 or the
  // unknown 7 changes nothing. The last four buttons never move.
  const Case cases[] = {
      {3, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {1, 1, {3, 2, 1, 6, 5, 4, 7, 8, 9, 10}},
      {1, 2, {1, 2, 6, 3, 5, 4, 7, 8, 9, 10}},
      {1, 7, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (const Case& c : cases) {
    KeyMode = c.key_mode;
    GameSettings.PadConfig = c.pad_config;
    PadState out;
    GetPadButtons(&out, pad);
    EXPECT_EQ(out.button, c.expected) << c.key_mode << "/" << c.pad_config;
    EXPECT_EQ(out.up, 1);
  }
  // Joystick mode without a controller reads the keyboard, whose buttons stay as they are.
  platform::SetHeadlessJoystickAttached(false);
  // Setting 1 did rearrange the buttons above, so the unchanged row here is due to the missing
  // controller alone.
  KeyMode = 1;
  GameSettings.PadConfig = 1;
  PadState out;
  GetPadButtons(&out, pad);
  EXPECT_EQ(out.button, pad.button);
  // Both are globals and are put back for later tests; 3 is the key mode that a program start
  // gives.
  KeyMode = 3;
  GameSettings.PadConfig = 0;
}

}  // namespace
