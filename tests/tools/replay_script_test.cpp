// The replay language of vostrim-run: relative times, scenes, state checks, waits that hold
// the lines after them, and how a failed or never-reached check ends the run.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "dungeon/dungeon_state.h"
#include "monsters/monster_data.h"
#include "party/gold.h"
#include "party/items.h"
#include "party/party_member.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/headless.h"
#include "tests/support/demo_run.h"
#include "tests/support/harness.h"
#include "tests/tools/tool_run.h"
#include "tools/lib/replay_script.h"
#include "world/field_map_loader.h"
#include "world/game_variables.h"
#include "world/message_window.h"

namespace {

// Exercises the replay language from text to a finished run. The parser turns lines into steps
// that carry a time, a scene and a kind; StartReplay takes the script, the headless clock brings
// its steps due, and FinishReplay gives the exit code and the failures. The include tests work on
// files in a scratch folder, the run tests set the game's global state by hand, and the last test
// starts vostrim-run itself. Parse is for texts that must be good: a bad one fails the test but
// still returns the script, so callers assert the number of steps before indexing them.
ReplayScript Parse(const std::string& text) {
  ReplayScript script;
  std::string error;
  EXPECT_TRUE(ParseReplayText(text, "test.txt", &script, &error)) << error;
  return script;
}

TEST(ReplayScriptParse, BadLinesSayWhatIsWrong) {
  // Each line is bad in one way, and several lie just outside a limit: 2147483648 is 2^31, one
  // more than a signed 32-bit number holds, and var 256, level 8 and mp 8 are each one past the
  // last number allowed.
  struct Case {
    const char* line;
    const char* why;
  } cases[] = {
      {"+x key down UP", "bad time"},
      {"-5 close", "bad time"},
      {"2147483648 close", "bad time"},
      {"+100", "missing action"},
      {"100 key down NOPE", "unknown key"},
      {"100 char", "missing character"},
      {"100 fly away", "unknown input line"},
      {"100 scene", "missing scene name"},
      {"100 expect", "missing key"},
      {"100 expect cash 5", "unknown key cash"},
      {"100 expect gold", "bad value for gold"},
      {"100 expect gold lots", "bad value for gold"},
      {"100 expect gold 5 6", "unknown words after the check"},
      {"100 expect var 256 1", "bad var number (0 to 255)"},
      {"100 expect level 8 1", "bad level number (0 to 7)"},
      {"100 expect mp 8 1", "bad mp number (0 to 7)"},
      {"100 expect bag -1 1", "bad bag number (0 to 511)"},
      {"100 expect state nowhere", "bad value for state"},
      {"100 expect state >=title", "bad value for state"},
      {"100 expect x >=", "bad value for x"},
      {"100 expect x =>5", "bad value for x"},
      {"100 wait state field", "bad timeout"},
      {"100 wait state field -1", "bad timeout"},
      {"100 wait state field 1000 more", "unknown words after the check"},
      {"100 shot", "shot needs one FILE.png"},
      {"100 shot a.png b.png", "shot needs one FILE.png"},
      {"100 print", "missing key"},
      {"100 print gold 5", "unknown words after the key"},
      {"+1000 sum 0123456789abcdef", "a sum line's time is from the start of the run"},
      {"1000 sum", "sum needs one hex number"},
      {"1000 sum 12345678 9", "sum needs one hex number"},
      {"1000 sum 0123456789abcdef0", "sum needs one hex number"},  // 17 digits
      {"1000 sum 12g4", "sum needs one hex number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ReplayScript script;
    std::string error;
    // The comment and the blank line in front make the bad line the third, so the expected f.txt:3
    // also proves that lines without a step are counted.
    EXPECT_FALSE(ParseReplayText(std::string("# a comment\n\n") + c.line, "f.txt", &script,
                                 &error));
    EXPECT_EQ(error, std::string("f.txt:3: ") + c.why + ": " + c.line);
  }
}

TEST(ReplayScriptParse, LinesKeepTheirTimesScenesAndValues) {
  const ReplayScript script = Parse(
      "100 key down UP\n"
      "+34 key up UP\n"
      "# the old lines and the new mix\n"
      "200 scene The village road\n"
      "+0 expect state 7\n"
      "+5 wait var 21 2 3000\n"
      "300 char \n"
      "+1 shot road.png\n"
      "400 scene Town\n"
      "+1 expect bag 12 3\n"
      "+1 wait x >=108 5000\n"
      "+1 expect state !=title\n");
  // Twelve lines give eleven steps, because the comment makes none. From there on a step's index
  // is one less than a naive count of the lines, while its line number still counts the comment.
  ASSERT_EQ(script.steps.size(), 11u);
  const auto& s = script.steps;
  EXPECT_EQ(s[0].kind, ReplayStepKind::kInput);
  EXPECT_FALSE(s[0].relative);
  EXPECT_EQ(s[0].time, 100u);
  // Steps before the first scene line belong to a scene named (start), so that a failure there has
  // a name to report too.
  EXPECT_EQ(s[0].scene, "(start)");
  EXPECT_TRUE(s[1].relative);
  // A relative time is kept as written, 34 and not 100 + 34 = 134. The sum can't be made while
  // parsing, since a wait in between may hold for any length of time.
  EXPECT_EQ(s[1].time, 34u);
  EXPECT_EQ(s[1].line, 2);
  EXPECT_EQ(s[2].kind, ReplayStepKind::kScene);
  EXPECT_EQ(s[2].text, "The village road");
  EXPECT_EQ(s[3].kind, ReplayStepKind::kExpect);
  EXPECT_EQ(s[3].value, "dungeon");  // a state by number reads as its name
  EXPECT_EQ(s[3].scene, "The village road");
  EXPECT_EQ(s[4].kind, ReplayStepKind::kWait);
  EXPECT_EQ(ReplayKeyText(s[4].key), "var 21");
  EXPECT_EQ(s[4].value, "2");
  // The last number of a wait is its timeout: in "wait var 21 2 3000" the key is var 21, the value
  // 2 and the limit 3000 ms.
  EXPECT_EQ(s[4].timeout, 3000u);
  EXPECT_EQ(s[5].text, " char ");  // the typed space survives
  EXPECT_EQ(s[6].kind, ReplayStepKind::kShot);
  EXPECT_EQ(s[6].text, "road.png");
  EXPECT_EQ(s[7].kind, ReplayStepKind::kScene);
  EXPECT_EQ(s[8].scene, "Town");
  EXPECT_EQ(ReplayKeyText(s[8].key), "bag 12");
  EXPECT_EQ(s[8].value, "3");
  EXPECT_EQ(s[8].compare, ReplayCompare::kEqual);
  // The sign is split from the value: ">=108" becomes kAtLeast and "108". A value with no sign,
  // such as the bag's 3, means kEqual.
  EXPECT_EQ(s[9].compare, ReplayCompare::kAtLeast);
  EXPECT_EQ(s[9].value, "108");
  EXPECT_EQ(s[10].compare, ReplayCompare::kNotEqual);
  EXPECT_EQ(s[10].value, "title");
}

// Replay files beside each other in a scratch folder, one taking in another's lines.
class ReplayIncludeTest : public testing_support::HeadlessTest {
 protected:
  // Binary mode keeps the line ends as given, which the byte-for-byte comparison of a rewritten
  // file needs. The temporary stream closes at the end of the statement, so the text is on disk
  // before Load reads it.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(root_ / name, std::ios::binary) << text;
  }
  bool Load(const std::string& name, ReplayScript* script, std::string* error) {
    return LoadReplayFile(root_ / name, script, error);
  }
};

TEST_F(ReplayIncludeTest, AnIncludedFilesLinesComeInItsPlaceWithTheSceneCarriedOn) {
  Write("route.txt", "# the shared way\n+10 key down UP\n+0 scene Road\n+5 expect gold 3\n");
  Write("main.txt", "0 scene Start\n+1 key up UP\ninclude route.txt\n+7 close\n");
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(Load("main.txt", &script, &error)) << error;
  // Two steps come before the include, three from route.txt and one after it; neither the include
  // line nor the comment in route.txt makes a step.
  ASSERT_EQ(script.steps.size(), 6u);
  const auto& s = script.steps;
  EXPECT_EQ(s[1].time, 1u);
  EXPECT_EQ(s[2].time, 10u);       // route.txt's first line, after main.txt's second
  EXPECT_EQ(s[2].line, 2);         // numbered in its own file
  EXPECT_EQ(s[2].scene, "Start");  // the scene before the include goes on into it
  EXPECT_EQ(s[4].scene, "Road");
  EXPECT_EQ(s[4].value, "3");
  EXPECT_EQ(s[5].scene, "Road");   // and the included file's scene on after it
  EXPECT_EQ(s[5].time, 7u);
}

// A sum line keeps its time from the start of the run and its sum as 16 hex digits; writing
// the sums anew keeps every other line as it was and puts the new block, with its heading, at
// the end in place of the old one.
TEST_F(ReplayIncludeTest, SumLinesReadAsWrittenAndAreWrittenAnewInOneBlockAtTheEnd) {
  Write("run.txt",
        "# a run\n0 scene Start\n+500 key down UP\n1000 sum 00ff\n+20 key up UP\n"
        "2000 sum 0000000000000abc\n");
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(Load("run.txt", &script, &error)) << error;
  ASSERT_EQ(script.steps.size(), 5u);
  EXPECT_EQ(script.steps[2].kind, ReplayStepKind::kSum);
  EXPECT_FALSE(script.steps[2].relative);
  EXPECT_EQ(script.steps[2].time, 1000u);
  // The file says 00ff; the parser fills it up to 16 digits, so that it compares as text with what
  // StateSumText writes.
  EXPECT_EQ(script.steps[2].value, "00000000000000ff");
  EXPECT_EQ(StateSumText(0xabc), "0000000000000abc");

  // Written twice on purpose. The first call replaces the loose sum lines, one of them in the
  // middle of the file; the second has to find the block that the first one left, heading
  // included, or headings would pile up with every rewrite.
  ASSERT_TRUE(WriteStateSums(root_ / "run.txt", {{1000, 0x11}, {2000, 0xfedcba9876543210ull}},
                             &error))
      << error;
  ASSERT_TRUE(WriteStateSums(root_ / "run.txt", {{1000, 0x22}, {2000, 0x33}, {3000, 0x44}},
                             &error))
      << error;
  std::ifstream in(root_ / "run.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // The line "+20 key up UP" stood between the two old sums and now follows the key press
  // directly, its text unchanged.
  EXPECT_EQ(text,
            "# a run\n0 scene Start\n+500 key down UP\n+20 key up UP\n"
            "# ---- The game's state once a second, as a run of this replay summed it. Written by\n"
            "# vostrim-run --write-sums (bash scripts/replay-sums.sh writes every replay's anew).\n"
            "1000 sum 0000000000000022\n2000 sum 0000000000000033\n3000 sum 0000000000000044\n");
}

TEST_F(ReplayIncludeTest, BadIncludesSayWhatIsWrong) {
  Write("bad.txt", "+1 close\n100 fly away\n");
  Write("self.txt", "include self.txt\n");
  // An include takes a plain file name beside the including file, so names with a folder or dots
  // for the parent are refused before any reading. An error inside the included file is wrapped:
  // the outer file and line, then the inner file, line and reason, then the include line.
  struct Case {
    const char* line;
    std::string why;  // after "main.txt:1: "
  } cases[] = {
      {"include", "include takes one file name: include"},
      {"include a.txt b.txt", "include takes one file name: include a.txt b.txt"},
      {"include ../main.txt", "bad include file name: include ../main.txt"},
      {"include sub/route.txt", "bad include file name: include sub/route.txt"},
      {"include ..", "bad include file name: include .."},
      {"include missing.txt",
       "cannot read " + (root_ / "missing.txt").string() + ": include missing.txt"},
      {"include bad.txt", (root_ / "bad.txt").string() + ":2: unknown input line: 100 fly away" +
                              ": include bad.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Write("main.txt", std::string(c.line) + "\n");
    ReplayScript script;
    std::string error;
    EXPECT_FALSE(Load("main.txt", &script, &error));
    EXPECT_EQ(error, (root_ / "main.txt").string() + ":1: " + c.why);
  }
  // The sums belong to the replay that is run: an included file's are refused.
  Write("summed.txt", "+10 key down UP\n2000 sum 00000000000000ff\n");
  // The sum line itself is well formed; it is refused only because it arrives through an include.
  Write("main.txt", "include summed.txt\n");
  {
    ReplayScript script;
    std::string error;
    EXPECT_FALSE(Load("main.txt", &script, &error));
    EXPECT_EQ(error, (root_ / "main.txt").string() + ":1: " + (root_ / "summed.txt").string() +
                         ":2: sum lines belong to the replay that is run, not to a file it takes "
                         "in: 2000 sum 00000000000000ff: include summed.txt");
  }
  // A file that takes itself in stops at the nesting limit instead of reading on forever.
  Write("main.txt", "include self.txt\n");
  ReplayScript script;
  std::string error;
  EXPECT_FALSE(Load("main.txt", &script, &error));
  EXPECT_NE(error.find("includes nested too deep"), std::string::npos) << error;
  // Included files include others four levels deep: main, then f1 ... f4 load; an include in f4
  // (a fifth level) is refused.
  for (int levels : {4, 5}) {
    SCOPED_TRACE(levels);
    Write("main.txt", "include f1.txt\n");
    // Each file includes the next and the last holds a plain step. With 4 levels f4 closes the
    // chain and all load; with 5, f4 is written anew to include f5, and that include is one too
    // many.
    for (int n = 1; n <= levels; ++n)
      Write("f" + std::to_string(n) + ".txt",
            n < levels ? "include f" + std::to_string(n + 1) + ".txt\n" : "100 close\n");
    ReplayScript chain;
    const bool loaded = Load("main.txt", &chain, &error);
    EXPECT_EQ(loaded, levels == 4) << error;
    if (!loaded) {
      EXPECT_NE(error.find("includes nested too deep"), std::string::npos) << error;
    }
  }
  // A text without a file of its own has no folder to include from.
  EXPECT_FALSE(ParseReplayText("include route.txt\n", "t.txt", &script, &error));
  EXPECT_EQ(error, "t.txt:1: include needs a replay file: include route.txt");
}

// The script played on the headless clock alone, with the game's state set by the test.
class ReplayRunTest : public testing_support::HeadlessTest {
 protected:
  // The state, the gold and the variables are globals that outlive a test, so each run starts from
  // known values: the title, no battle, no gold, all variables cleared. The checks below count on
  // them, for example "found 0" and "found title".
  void SetUp() override {
    HeadlessTest::SetUp();
    SetGameState(kStateTitle);
    SetFieldBattle(0);
    SetMoney(0);
    ClearGameVariables();
  }
  void TearDown() override {
    SetMoney(0);
    ClearGameVariables();
    SetGameState(kStateStartUp);
    HeadlessTest::TearDown();
  }
  // Moves the clock to ms, noting when each key press and close request arrived.
  void RunUntil(uint32_t ms) {
    // IdlePass has to move the clock on, or this loop would not end. The event queue is emptied
    // after each pass, so the time noted is that of the pass which delivered the event. A target
    // that the clock has already reached does nothing.
    while (platform::NowMs() < ms) {
      platform::IdlePass();
      platform::Event e{};
      while (platform::PollEvent(e)) {
        const uint32_t now = platform::NowMs();
        if (e.kind == platform::EventKind::KeyDown) key_times_.push_back(now);
        if (e.kind == platform::EventKind::CloseRequested) close_times_.push_back(now);
      }
    }
  }
  std::vector<uint32_t> key_times_, close_times_;
};

TEST_F(ReplayRunTest, AWaitHoldsTheLinesAfterItUntilItsStateHolds) {
  // The wait starts at 200 and could last until 1200. When it holds at 420, relative lines count
  // from that moment, and an absolute time already gone by, 250, is played at once. Lines then go
  // by their due time and not by their place in the text: X at 420 and C at 422 come before Z at
  // 430, although Z is written first.
  StartReplay(Parse(
      "100 scene Money\n"
      "+50 expect gold 0\n"      // at 150
      "200 wait gold 500 1000\n"  // from 200: holds at 420
      "+10 key down Z\n"          // 430
      "+5 expect var 3 7\n"       // 435
      "+0 print gold\n"
      "250 key down X\n"          // after the wait: not before it held, 420
      "+2 key down C\n"));        // 422
  // Set before the run, since the check on var 3 comes due at 435, inside the second RunUntil.
  GameVariables[3] = 7;
  testing::internal::CaptureStdout();
  // Stops one millisecond short of 420, so the gold set next is first seen by the wait at 420.
  // Gold set before the run would fail the check for 0 at 150.
  RunUntil(419);
  EXPECT_TRUE(key_times_.empty());
  SetMoney(500);
  RunUntil(1000);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "scene: Money\nprint: gold 500\n");
  EXPECT_EQ(key_times_, (std::vector<uint32_t>{420, 422, 430}));
  const ReplayResult result = FinishReplay();
  EXPECT_EQ(result.code, 0);
  EXPECT_TRUE(result.failures.empty());
  // A run whose checks all pass does not ask the game to close; in this script no line does so
  // either.
  EXPECT_TRUE(close_times_.empty());
}

TEST_F(ReplayRunTest, AFailedCheckNamesItsSceneAndClosesTheGame) {
  // The closing time is when the check failed: 100 + 20 = 120 and 10 + 10 = 20 for an expect, but
  // 200 + 300 = 500 for a wait, which fails only once its timeout is used up.
  struct Case {
    const char* script;
    uint32_t closed_at;
    const char* says;
  } cases[] = {
      {"100 scene Shop\n+20 expect gold 10\n+1 key down Z\n", 120,
       "replay: scene Shop: expected gold 10, found 0"},
      {"50 expect state field\n", 50, "replay: scene (start): expected state field, found title"},
      {"10 scene Road\n200 wait state field 300\n+1 key down Z\n", 500,
       "replay: scene Road: expected state field, found title (after 300 ms)"},
      {"10 scene Bank\n+10 expect gold >=1\n", 20,
       "replay: scene Bank: expected gold >=1, found 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // The clock must go back to the start for each case. Left at 2000 by the case before,
    // RunUntil(2000) would return at once and nothing would be played.
    platform::ResetHeadless();
    key_times_.clear();
    close_times_.clear();
    StartReplay(Parse(c.script));
    RunUntil(2000);
    const ReplayResult result = FinishReplay();
    EXPECT_EQ(result.code, 3);
    EXPECT_EQ(result.failures, (std::vector<std::string>{c.says}));
    // Comparing the whole list also proves that the close request came exactly once.
    EXPECT_EQ(close_times_, (std::vector<uint32_t>{c.closed_at}));
    EXPECT_TRUE(key_times_.empty()) << "nothing after a failed check is played";
  }
}

TEST_F(ReplayRunTest, ACheckWhoseTimeNeverCameFailsTheRun) {
  // The check is due at 100 + 4900 = 5000 but the run stops at 1000. FinishReplay has to count it
  // as a failure, or a game that ended early would pass with its checks unread.
  StartReplay(Parse("100 scene End\n+4900 expect gold 0\n"));
  RunUntil(1000);
  const ReplayResult result = FinishReplay();
  EXPECT_EQ(result.code, 3);
  EXPECT_EQ(result.failures, (std::vector<std::string>{
                                 "replay: scene End: the game ended before line 2 (expected "
                                 "gold 0)"}));
}

TEST(ReplayScriptCompare, ValuesCompareAsWritten) {
  struct Case {
    ReplayCompare compare;
    const char* expected;
    const char* found;
    bool holds;
  } cases[] = {
      {ReplayCompare::kEqual, "field", "field", true},
      {ReplayCompare::kEqual, "5", "50", false},
      {ReplayCompare::kNotEqual, "title", "field", true},
      {ReplayCompare::kNotEqual, "title", "title", false},
      {ReplayCompare::kAtLeast, "108", "108", true},
      {ReplayCompare::kAtLeast, "108", "109", true},
      {ReplayCompare::kAtLeast, "108", "99", false},  // as numbers, not as text
      {ReplayCompare::kAtMost, "-1", "-1", true},
      {ReplayCompare::kAtMost, "10", "9", true},
      {ReplayCompare::kAtMost, "10", "11", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.expected) + " / " + c.found);
    // The expected value comes before the found one, and the comparison reads from the found side:
    // kAtMost with "10" and "9" holds because 9 is at most 10.
    EXPECT_EQ(ReplayValueHolds(c.compare, c.expected, c.found), c.holds);
  }
}

TEST_F(ReplayRunTest, KeysReadTheGamesState) {
  // Each value set from here on differs from its resting value and mostly from the others, so a
  // key that read the wrong place would show up in the table below.
  ClearPartyMembers();
  AddPartyMember(2, 5);  // into roster slot 0
  FieldParty[0] = {1, 2, 0};
  PartyMember[2].x = 12;
  PartyMember[2].y = 34;
  AddItemToBag(0, 40, 3, 0);
  SetMoney(1234);
  GameVariables[21] = 2;
  CurrentMapNo = 3;
  MessageWindow.visible = 1;
  SetDungeonPhase(kPhaseMonsters);  // 12
  PartyMember[2].stats.hp = 57;
  PartyMember[2].stats.mp = 9;
  // All units are cleared first, because the monsters key counts the active ones: with units 4 and
  // 30 switched on it must give 2, whatever an earlier test left behind.
  for (MonsterUnitRecord& u : MonsterUnit) u.active = 0;
  MonsterUnit[4].active = 1;
  MonsterUnit[30].active = 1;
  platform::SetVirtualTime(4321);
  struct Case {
    const char* key;
    std::string value;
  } cases[] = {
      {"state", "title"}, {"gold", "1234"}, {"var 21", "2"}, {"var 20", "0"},
      {"level 2", "5"},   {"level 3", "0"}, {"party", "1"},  {"x", "12"},
      {"y", "34"},        {"bag 40", "3"},  {"bag 41", "0"}, {"map", "3"},
      {"message", "1"},   {"typing", "0"},  {"phase", "12"},
      {"hp 2", "57"},     {"mp 2", "9"},    {"hp 3", "0"},   {"monsters", "2"},
      {"clock", "4321"},  {"onmap", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ReplayScript script;
    std::string error;
    // The key goes through the real parser, as in "0 expect hp 2 57", but nothing is played: the
    // step's key is read directly and compared with the value.
    ASSERT_TRUE(ParseReplayLine(std::string("0 expect ") + c.key + " " + c.value, 1, &script,
                                &error))
        << error;
    EXPECT_EQ(ReadReplayKey(script.steps[0].key), c.value);
  }
  SetGameState(kStateDungeon);
  EXPECT_EQ(ReplayStateName(GetGameState(), IsFieldBattle() != 0), "dungeon");
  SetFieldBattle(1);
  // The state number is still that of the dungeon; the battle flag alone changes the name, so a
  // script can tell the two apart.
  EXPECT_EQ(ReplayStateName(GetGameState(), IsFieldBattle() != 0), "battle");
  EXPECT_EQ(ReplayStateName(kStateEnding, false), "ending");
  // A state number without a name reads as the number itself.
  EXPECT_EQ(ReplayStateName(9, false), "9");
  MessageWindow.text_pending = 1;
  // Typing needs both a visible window and pending text. In the table above the window was visible
  // with no text pending and gave 0; here both are set, and then the window is taken away.
  EXPECT_EQ(ReadReplayKey({ReplayKeyKind::kTyping, 0}), "1");
  MessageWindow.visible = 0;
  EXPECT_EQ(ReadReplayKey({ReplayKeyKind::kTyping, 0}), "0") << "no window, nothing written";
  MessageWindow.text_pending = 0;
  // TearDown puts back the gold, the variables and the game state but not these globals, so the
  // test clears them itself before the next one runs.
  SetFieldBattle(0);
  CurrentMapNo = 0;
  PartyBag = ItemBag{};
  FieldParty[0] = {0, 0xFFFFFFFF, 0xFFFFFFFF};
  ClearPartyMembers();
}

// The checks in a real run: vostrim-run on the demo data from the opening.
class ReplayCommandTest : public testing_support::DemoRunTest {};

TEST_F(ReplayCommandTest, ChecksPassOrFailTheRunWithTheScene) {
  // Decide held a moment skips the logo, then the opening proper.
  const std::string kSkipOpening =
      "0 scene Opening\n1500 key down RETURN\n+100 key up RETURN\n"
      "3500 key down RETURN\n+100 key up RETURN\n";
  // Three exit codes are told apart: 0 for a run whose checks pass, 3 for a check that fails or
  // times out, 1 for a shot that can't be written.
  struct Case {
    std::string script;
    int code;
    const char* says;
  } cases[] = {
      {kSkipOpening + "+0 wait state title 30000\n+0 scene Title\n+100 expect gold 0\n"
       "+1 shot title.png\n+1 close\n",
       0, "scene: Title"},
      {kSkipOpening + "+0 wait state title 30000\n+0 scene Title\n+100 expect gold 5\n"
       "+1 close\n",
       3, "replay: scene Title: expected gold 5, found 0"},
      {"0 scene Opening\n+100 shot no-such-folder/opening.png\n+1 close\n", 1,
       "replay: line 2: cannot write no-such-folder/opening.png"},
      {"0 scene Opening\n+0 wait state field 2000\n+1 close\n", 3,
       "replay: scene Opening: expected state field, found opening (after 2000 ms)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::ofstream(root_ / "play.txt") << c.script;
    // The 60000 ms limit leaves room for the longest script: the opening's keys end at 3600 and
    // the wait for the title may take 30000 more.
    const tool_testing::RunResult r = tool_testing::RunTool(
        root_, "vostrim-run", {"--data", data_.string(), "--input", "play.txt", "--ms", "60000"});
    EXPECT_EQ(r.code, c.code) << r.out << r.err;
    // Both outputs are searched together, so the table need not say which stream a line goes to.
    EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
  }
  // Only the first case takes this shot, so the file shows that its shot line was really played;
  // the relative name lands in the folder where the tool was started.
  EXPECT_TRUE(std::filesystem::exists(root_ / "title.png"));
}

}  // namespace
