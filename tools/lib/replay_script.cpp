/*
 * Reads a timed replay script into steps, runs them against the game on the headless clock and
 * reports whether its checks held. A load function splits the text into lines, takes in included
 * files and appends steps to a ReplayScript; StartReplay copies these into one shared Runner and
 * schedules callbacks. ScheduleFrom queues lines up to the next wait, Poll repeats that wait's
 * check and queues the rest once it holds, and Run carries out the other kinds. FinishReplay comes
 * last, turning checks that never ran into a failure. State sums form a second path:
 * RecordStateSums collects them during a run and WriteStateSums puts them back into the replay
 * file.
 */
#include "tools/lib/replay_script.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/game_state.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/floor_builder.h"
#include "monsters/monster_data.h"
#include "party/gold.h"
#include "party/items.h"
#include "party/party_member.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/png_file.h"
#include "platform/video.h"
#include "shell/game_state_sum.h"
#include "world/field_map_loader.h"
#include "world/field_walk.h"
#include "world/game_variables.h"
#include "world/message_window.h"
#include "world/world_map.h"

namespace {

// The words are views into the line's own storage, not copies, so they last only as long as the
// text behind the line. After and the input branch of ParseReplayLine rely on this: they find a
// word's place in the line by subtracting pointers. A carriage return counts as a blank, so lines
// ending in CR LF read the same.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole text must be one decimal number: "12x", an empty text, a leading "+" and a number too
// large for a long all give false. Callers check the sign and the narrower range themselves.
bool ParseLong(std::string_view s, long& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The text of a line after one of its words, blanks around it dropped.
std::string_view After(std::string_view line, std::string_view word) {
  // The word must be a view into this same line, as Words gives it; the subtraction means nothing
  // for a copy of the text.
  std::string_view rest = line.substr(static_cast<size_t>(word.data() + word.size() - line.data()));
  const size_t first = rest.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return rest.substr(first, rest.find_last_not_of(" \t\r") - first + 1);
}

// Serves both directions: NormalValue looks a script's word up by name, ReplayStateName looks the
// running state up by number. Both give the same spelling, so checks can compare text.
struct StateName {
  int32_t state;
  const char* name;
};
constexpr StateName kStateNames[] = {
    {kStateStartUp, "startup"},      {kStateOpening, "opening"},
    {kStateTitle, "title"},          {kStateFieldMapChange, "mapchange"},
    {kStateField, "field"},          {kStateWorldMap, "world"},
    {kStateDungeonPrepare, "prepare"}, {kStateDungeon, "dungeon"},
    {kStateEnding, "ending"},        {kStateShutdown, "shutdown"},
    {kStateDebugDialog, "debug"},
};
// Kept out of the table because a battle has no state number of its own: it is the dungeon state
// with the field battle flag set. While the flag is set the key reads "battle", so a check for
// "dungeon" does not hold then.
constexpr const char* kBattleName = "battle";

struct KeyName {
  ReplayKeyKind kind;
  const char* name;
  // The largest number allowed, itself included; the smallest is 0.
  int32_t arg_max;  // -1: takes no number
};
constexpr KeyName kKeyNames[] = {
    {ReplayKeyKind::kState, "state", -1},
    {ReplayKeyKind::kMap, "map", -1},
    {ReplayKeyKind::kFloor, "floor", -1},
    {ReplayKeyKind::kGold, "gold", -1},
    {ReplayKeyKind::kVar, "var", kGameVariableCount - 1},
    {ReplayKeyKind::kLevel, "level", kPlayableMemberCount - 1},
    {ReplayKeyKind::kBag, "bag", kMaxItemId},
    {ReplayKeyKind::kParty, "party", -1},
    {ReplayKeyKind::kX, "x", -1},
    {ReplayKeyKind::kY, "y", -1},
    {ReplayKeyKind::kNode, "node", -1},
    {ReplayKeyKind::kMessage, "message", -1},
    {ReplayKeyKind::kTyping, "typing", -1},
    {ReplayKeyKind::kPhase, "phase", -1},
    {ReplayKeyKind::kHp, "hp", kPlayableMemberCount - 1},
    {ReplayKeyKind::kMp, "mp", kPlayableMemberCount - 1},
    {ReplayKeyKind::kMonsters, "monsters", -1},
    {ReplayKeyKind::kClock, "clock", -1},
    {ReplayKeyKind::kOnMap, "onmap", -1},
};

const KeyName& NameOf(ReplayKeyKind kind) {
  for (const KeyName& k : kKeyNames)
    if (k.kind == kind) return k;
  // Keeps the returned reference valid for a kind the table lacks. A new kind therefore needs its
  // own entry, or its messages would call it "state".
  return kKeyNames[0];
}

// NormalValue cuts exactly two characters after a match, so a prefix of another length would need
// a change there. Equality has no prefix: a bare value means equal.
constexpr struct {
  ReplayCompare compare;
  const char* prefix;
} kComparePrefixes[] = {{ReplayCompare::kNotEqual, "!="},
                        {ReplayCompare::kAtLeast, ">="},
                        {ReplayCompare::kAtMost, "<="}};

const char* PrefixOf(ReplayCompare compare) {
  for (const auto& p : kComparePrefixes)
    if (p.compare == compare) return p.prefix;
  return "";
}

// A check's expected value as ReadReplayKey would give it, after its comparison.
bool NormalValue(const ReplayKey& key, std::string_view text, ReplayCompare* compare,
                 std::string* out) {
  *compare = ReplayCompare::kEqual;
  // For ">=10" this leaves kAtLeast and the text "10"; for "10" nothing matches and the comparison
  // stays equal.
  for (const auto& p : kComparePrefixes)
    if (text.starts_with(p.prefix)) {
      *compare = p.compare;
      text.remove_prefix(2);
      break;
    }
  long n = 0;
  if (key.kind == ReplayKeyKind::kState) {
    // States have names, not an order.
    if (*compare != ReplayCompare::kEqual && *compare != ReplayCompare::kNotEqual) return false;
    if (text == kBattleName) {
      *out = kBattleName;
      return true;
    }
    for (const StateName& s : kStateNames)
      if (text == s.name) {
        *out = s.name;
        return true;
      }
    // A state may also be given by number. One that the table knows becomes its name here, since
    // ReadReplayKey gives the name and the two are compared as text.
    if (!ParseLong(text, n) || n < INT32_MIN || n > INT32_MAX) return false;
    *out = ReplayStateName(static_cast<int32_t>(n), false);
    return true;
  }
  // Writing the number out again drops leading zeros: "007" becomes "7", the form ReadReplayKey
  // gives. Without this an equality check on "007" could never hold.
  if (!ParseLong(text, n) || n < INT32_MIN || n > INT32_MAX) return false;
  *out = std::to_string(n);
  return true;
}

// ---- The run ----

struct Runner {
  // Scheduled callbacks keep indexes into this vector, so it must not change while a run is on.
  std::vector<ReplayStep> steps;
  // Runs parallel to steps. Sum lines are marked here too, and FinishReplay takes an unmarked
  // check as one whose time never came.
  std::vector<bool> done;  // expect and wait lines that were checked
  // Once set, Poll and Run return at once, so no later line acts and only the first failure is
  // reported.
  bool failed = false;
  int shots_failed = 0;
  std::vector<std::string> failures;
  // Each callback carries the number of the run that scheduled it and does nothing when this one
  // differs. The clock may still hold callbacks of an earlier run, whose indexes would otherwise
  // be used on the new steps.
  uint32_t generation = 0;
  std::string scene = "(start)";  // the scene that began last
  size_t ran = 0;        // lines run, and waits that held
  uint32_t last_ran = 0; // when the last of them ran
};

Runner& R() {
  static Runner runner;
  return runner;
}

// The headless clock, which every scheduled action runs by.
uint32_t Now() { return platform::NowMs(); }

// Records the first failure only, prints it at once and asks the platform to close the game at the
// present time, so a failed run does not play on to its end.
void Fail(const ReplayStep& step, const std::string& message) {
  Runner& r = R();
  if (r.failed) return;
  r.failed = true;
  const std::string line = "replay: scene " + step.scene + ": " + message;
  r.failures.push_back(line);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  platform::ScheduleCloseAt(Now());
}

// Gives, for example, "expected gold >=50", or "expected gold 50" for equality.
std::string Expected(const ReplayStep& step) {
  return "expected " + ReplayKeyText(step.key) + " " + PrefixOf(step.compare) + step.value;
}

void ScheduleFrom(size_t first, uint32_t release);

// Checks one wait and, while it does not hold, schedules itself again 1 ms later. The generation
// and index are passed by value so that a late call can be recognised before any step is touched.
void Poll(uint32_t generation, size_t i, uint32_t started) {
  Runner& r = R();
  if (generation != r.generation || r.failed) return;
  const ReplayStep& step = r.steps[i];
  const std::string found = ReadReplayKey(step.key);
  // The value is tested before the time limit, so a wait that comes true exactly at its limit
  // still passes, and a timeout of 0 means one single check.
  if (ReplayValueHolds(step.compare, step.value, found)) {
    r.done[i] = true;
    ++r.ran;
    r.last_ran = Now();
    // The lines after the wait are timed from the moment it held, not from when it was due to
    // start: a wait begun at 2000 that holds at 2350 puts a following "+100" line at 2450.
    ScheduleFrom(i + 1, Now());
  } else if (Now() - started >= step.timeout) {
    r.done[i] = true;
    Fail(step, Expected(step) + ", found " + found + " (after " + std::to_string(step.timeout) +
                   " ms)");
  } else {
    // started is handed on unchanged, so the timeout counts from the first check and not from the
    // latest one.
    platform::ScheduleShot(Now() + 1, [generation, i, started] { Poll(generation, i, started); });
  }
}

// Carries out one line at its time. Waits do not come through here, as ScheduleFrom hands them to
// Poll; sum lines do, scheduled by StartReplay.
void Run(uint32_t generation, size_t i) {
  Runner& r = R();
  if (generation != r.generation || r.failed) return;
  const ReplayStep& step = r.steps[i];
  // Counted before the line acts, so a check that fails is counted as well; ReplayPlayedOut looks
  // at failed first for that reason.
  ++r.ran;
  r.last_ran = Now();
  switch (step.kind) {
    case ReplayStepKind::kScene:
      r.scene = step.text;
      std::printf("scene: %s\n", step.text.c_str());
      std::fflush(stdout);
      break;
    case ReplayStepKind::kExpect: {
      r.done[i] = true;
      const std::string found = ReadReplayKey(step.key);
      if (!ReplayValueHolds(step.compare, step.value, found))
        Fail(step, Expected(step) + ", found " + found);
      break;
    }
    case ReplayStepKind::kShot: {
      const platform::Surface& frame = platform::LastPresentedFrame();
      // A picture that cannot be written does not stop the run or fail it: it is counted apart and
      // given to the caller in shots_failed. Before the first presented frame there are no pixels
      // to write.
      if (frame.pixels.empty() || !platform::WritePng(step.text, platform::SurfaceToRgb(frame))) {
        std::fprintf(stderr, "replay: line %d: cannot write %s%s\n", step.line, step.text.c_str(),
                     frame.pixels.empty() ? " (no frame presented yet)" : "");
        ++r.shots_failed;
      }
      break;
    }
    case ReplayStepKind::kPrint:
      std::printf("print: %s %s\n", ReplayKeyText(step.key).c_str(),
                  ReadReplayKey(step.key).c_str());
      std::fflush(stdout);
      break;
    case ReplayStepKind::kInput:
      // Played now, after what is already due at this time: the lines keep their order.
      platform::ScheduleInputAction(Now(), step.text, nullptr);
      break;
    case ReplayStepKind::kWait:
      break;
    case ReplayStepKind::kSum: {
      r.done[i] = true;
      // Both sides are 16 hex digits from StateSumText, so comparing the text compares the sums.
      const std::string found = StateSumText(GameStateSum());
      // A sum belongs to the moment it is taken, not to a place in the file.
      ReplayStep at = step;
      at.scene = r.scene;
      if (found != step.value)
        Fail(at, "at " + std::to_string(step.time) + " ms (second " +
                       std::to_string(step.time / 1000) +
                       ") play differs from the recording: the game's state sums " + found +
                       ", recorded " + step.value);
      break;
    }
  }
}

// Schedules the lines from first up to and including the next wait; release is when the wait
// before them held (0 at the start), and no line of theirs runs before it.
void ScheduleFrom(size_t first, uint32_t release) {
  Runner& r = R();
  const uint32_t generation = r.generation;
  // Held in 64 bits so that adding a line's time cannot wrap before the limit below is applied.
  int64_t previous = release;
  for (size_t i = first; i < r.steps.size(); ++i) {
    const ReplayStep& step = r.steps[i];
    if (step.kind == ReplayStepKind::kSum) continue;  // scheduled at the start
    // A relative line counts from the line before it, an absolute one has its own time but never
    // runs before release. With release 5000, "3000" runs at 5000, a following "+200" at 5200 and
    // then "6000" at 6000.
    int64_t at = step.relative ? previous + step.time : std::max<int64_t>(step.time, release);
    at = std::min<int64_t>(at, INT32_MAX);  // the clock compares by signed difference
    previous = at;
    const auto when = static_cast<uint32_t>(at);
    if (step.kind == ReplayStepKind::kWait) {
      // The due time doubles as the start of the timeout, so the wait's limit does not include the
      // time before it was due.
      platform::ScheduleShot(when, [generation, i, when] { Poll(generation, i, when); });
      return;
    }
    platform::ScheduleShot(when, [generation, i] { Run(generation, i); });
  }
}

}  // namespace

// Reads a key from words[at] on and leaves at on the first word after it, so the caller can go on
// with the value. In "1000 expect var 12 >=3" it starts at 2, takes "var" and "12", and leaves at
// on 4. After a failure at may already have moved.
bool ParseReplayKey(const std::vector<std::string_view>& words, size_t& at, ReplayKey* key,
                    std::string* error) {
  if (at >= words.size()) {
    *error = "missing key";
    return false;
  }
  for (const KeyName& k : kKeyNames) {
    if (words[at] != k.name) continue;
    ++at;
    key->kind = k.kind;
    key->arg = 0;
    if (k.arg_max >= 0) {
      long n = 0;
      // The number is checked here because ReadReplayKey uses it directly as an index into the
      // game's arrays.
      if (at >= words.size() || !ParseLong(words[at], n) || n < 0 || n > k.arg_max) {
        *error = std::string("bad ") + k.name + " number (0 to " + std::to_string(k.arg_max) + ")";
        return false;
      }
      key->arg = static_cast<int32_t>(n);
      ++at;
    }
    return true;
  }
  *error = "unknown key " + std::string(words[at]);
  return false;
}

// Equality compares text, which works because both sides have the same normal form. The ordered
// comparisons must go through numbers: as text "9" would come after "10". They are false when
// either side is not a number.
bool ReplayValueHolds(ReplayCompare compare, const std::string& expected,
                      const std::string& found) {
  switch (compare) {
    case ReplayCompare::kEqual: return found == expected;
    case ReplayCompare::kNotEqual: return found != expected;
    case ReplayCompare::kAtLeast:
    case ReplayCompare::kAtMost: {
      long e = 0, f = 0;
      if (!ParseLong(expected, e) || !ParseLong(found, f)) return false;
      return compare == ReplayCompare::kAtLeast ? f >= e : f <= e;
    }
  }
  return false;
}

std::string ReplayKeyText(const ReplayKey& key) {
  const KeyName& k = NameOf(key.kind);
  return k.arg_max >= 0 ? std::string(k.name) + " " + std::to_string(key.arg) : k.name;
}

// A state without a name gives its number, so a check or a print can still show it.
std::string ReplayStateName(int32_t state, bool field_battle) {
  if (state == kStateDungeon && field_battle) return kBattleName;
  for (const StateName& s : kStateNames)
    if (s.state == state) return s.name;
  return std::to_string(state);
}

// Each value is given in the text form that NormalValue makes of a script's expected value; a key
// whose form changes here must change there too.
std::string ReadReplayKey(const ReplayKey& key) {
  const int32_t leader = FieldLeader();
  // Null when there is no leader; x and y then read -1, so a wait on a position does not touch a
  // missing record.
  const PartyMemberRecord* l = leader >= 0 ? &PartyMember[static_cast<size_t>(leader)] : nullptr;
  int32_t value = 0;
  switch (key.kind) {
    case ReplayKeyKind::kState:
      return ReplayStateName(GetGameState(), IsFieldBattle() != 0);
    case ReplayKeyKind::kMap: value = CurrentMapNo; break;
    case ReplayKeyKind::kFloor: value = GetDungeonFloor(); break;
    case ReplayKeyKind::kGold: value = GetMoney(); break;
    case ReplayKeyKind::kVar: value = GameVariables[static_cast<size_t>(key.arg)]; break;
    case ReplayKeyKind::kLevel: value = GetMemberLevel(key.arg); break;
    case ReplayKeyKind::kBag: value = CountItemInBag(0, key.arg); break;
    case ReplayKeyKind::kParty:
      // Counts entries that are in use and also hold a real member's number; a used entry alone is
      // not enough.
      for (const PartyRosterEntry& e : PartyRoster)
        if (e.used && IsMemberId(static_cast<int32_t>(e.member))) ++value;
      break;
    case ReplayKeyKind::kX: value = l ? l->x : -1; break;
    case ReplayKeyKind::kY: value = l ? l->y : -1; break;
    case ReplayKeyKind::kNode: value = GetWorldMapNode(); break;
    case ReplayKeyKind::kMessage: value = MessageWindow.visible ? 1 : 0; break;
    // The key asks whether text is being typed, the opposite of what the function tells, hence 0
    // for idle.
    case ReplayKeyKind::kTyping: value = IsMessageWindowIdle() ? 0 : 1; break;
    case ReplayKeyKind::kPhase: value = GetDungeonPhase(); break;
    case ReplayKeyKind::kHp: value = PartyMember[static_cast<size_t>(key.arg)].stats.hp; break;
    case ReplayKeyKind::kMp: value = PartyMember[static_cast<size_t>(key.arg)].stats.mp; break;
    case ReplayKeyKind::kMonsters:
      for (const MonsterUnitRecord& u : MonsterUnit) value += u.active ? 1 : 0;
      break;
    case ReplayKeyKind::kClock: return std::to_string(platform::NowMs());
    case ReplayKeyKind::kOnMap:
      for (const FieldPartyEntry& f : FieldParty) value += f.used ? 1 : 0;
      break;
  }
  return std::to_string(value);
}

// Turns one line into at most one step at the end of the script. Blank lines and "#" lines succeed
// without adding one. A step is added only after its whole line has been accepted, so a refused
// line leaves the script as it was.
bool ParseReplayLine(std::string_view line, int number, ReplayScript* script, std::string* error) {
  const auto words = Words(line);
  if (words.empty() || words[0].front() == '#') return true;
  auto fail = [&](const std::string& why) {
    *error = why + ": " + std::string(line);
    return false;
  };
  ReplayStep step;
  step.line = number;
  std::string_view time = words[0];
  if (time.front() == '+') {
    step.relative = true;
    time.remove_prefix(1);
  }
  long ms = 0;
  // Times are compared by signed difference, so they stay below 2^31 ms.
  if (!ParseLong(time, ms) || ms < 0 || ms > INT32_MAX) return fail("bad time");
  step.time = static_cast<uint32_t>(ms);
  if (words.size() < 2) return fail("missing action");
  step.scene = "(start)";
  // The nearest scene line above names the scene used in messages. Included files append to the
  // same steps, so a scene begun in one goes on for the lines after the include.
  for (auto it = script->steps.rbegin(); it != script->steps.rend(); ++it)
    if (it->kind == ReplayStepKind::kScene) {
      step.scene = it->text;
      break;
    }
  const std::string_view what = words[1];
  if (what == "scene") {
    step.kind = ReplayStepKind::kScene;
    step.text = After(line, what);
    if (step.text.empty()) return fail("missing scene name");
    step.scene = step.text;
  } else if (what == "expect" || what == "wait") {
    step.kind = what == "expect" ? ReplayStepKind::kExpect : ReplayStepKind::kWait;
    size_t at = 2;
    std::string why;
    if (!ParseReplayKey(words, at, &step.key, &why)) return fail(why);
    // The comparison and its value are one word: ">=50" is read, while ">= 50" is refused because
    // nothing follows the prefix in that word.
    if (at >= words.size() || !NormalValue(step.key, words[at], &step.compare, &step.value))
      return fail("bad value for " + ReplayKeyText(step.key));
    ++at;
    if (step.kind == ReplayStepKind::kWait) {
      long timeout = 0;
      if (at >= words.size() || !ParseLong(words[at], timeout) || timeout < 0 ||
          timeout > INT32_MAX)
        return fail("bad timeout");
      step.timeout = static_cast<uint32_t>(timeout);
      ++at;
    }
    // Leftover words are an error, so a timeout written after an expect is refused and not
    // silently ignored.
    if (at != words.size()) return fail("unknown words after the check");
  } else if (what == "print") {
    step.kind = ReplayStepKind::kPrint;
    size_t at = 2;
    std::string why;
    if (!ParseReplayKey(words, at, &step.key, &why)) return fail(why);
    if (at != words.size()) return fail("unknown words after the key");
  } else if (what == "sum") {
    step.kind = ReplayStepKind::kSum;
    // Sums are taken at times of the run itself, whatever the waits before them held.
    if (step.relative) return fail("a sum line's time is from the start of the run");
    uint64_t sum = 0;
    // Sums use all 64 bits and so do not go through ParseLong. At most 16 hex digits are accepted,
    // which cannot overflow, and the parse must reach the end of the word.
    if (words.size() != 3 || words[2].size() > 16 ||
        std::from_chars(words[2].data(), words[2].data() + words[2].size(), sum, 16).ptr !=
            words[2].data() + words[2].size())
      return fail("sum needs one hex number");
    // Written out again at full width, so "ff" in a file equals the padded text that Run compares
    // it with.
    step.value = StateSumText(sum);
  } else if (what == "shot") {
    step.kind = ReplayStepKind::kShot;
    if (words.size() != 3) return fail("shot needs one FILE.png");
    step.text = words[2];
  } else {
    step.kind = ReplayStepKind::kInput;
    // The input action keeps its blanks: "char " then a space types a space.
    std::string_view action =
        line.substr(static_cast<size_t>(words[0].data() + words[0].size() - line.data()));
    std::string why;
    // Checked while reading, so a misspelt action is reported with its line before the game starts
    // and not in the middle of a run.
    if (!platform::CheckInputAction(action, &why)) return fail(why);
    step.text = action;
  }
  script->steps.push_back(std::move(step));
  return true;
}

namespace {

// A replay may take in the lines of another file of its folder ("include NAME" on a line of its
// own), so that two replays walking one route share it; a few levels are enough for any story,
// and the limit stops a file that takes itself in.
constexpr int kMaxIncludeDepth = 4;

bool ParseReplayLines(std::string_view text, const std::string& name,
                      const std::filesystem::path* folder, int depth, ReplayScript* script,
                      std::string* error);

// False with the reason in why: its own, or the included file's "FILE:LINE: why".
bool IncludeReplayFile(const std::filesystem::path& folder, std::string_view file, int depth,
                       ReplayScript* script, std::string* why) {
  // Only a file beside the one that names it: no folders, no way out of the replays' folder.
  if (file.empty() || file.find_first_of("/\\") != std::string_view::npos || file == "." ||
      file == "..") {
    *why = "bad include file name";
    return false;
  }
  // The file that is run has depth 0, so includes are accepted at depths 0 to 3 and a file at
  // depth 4 can take in no other.
  if (depth >= kMaxIncludeDepth) {
    *why = "includes nested too deep";
    return false;
  }
  const std::filesystem::path path = folder / std::filesystem::path(std::string(file));
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = "cannot read " + path.string();
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // The same folder is passed on, as an accepted name never leads out of it. The steps go to the
  // end of the same script, so a "+N" on the included file's first line counts from the line
  // before the include.
  return ParseReplayLines(text, path.string(), &folder, depth + 1, script, why);
}

// Reads the lines in order and stops at the first bad one; steps from the lines before it stay in
// the script, so a caller must not run a script after false.
bool ParseReplayLines(std::string_view text, const std::string& name,
                      const std::filesystem::path* folder, int depth, ReplayScript* script,
                      std::string* error) {
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a newline is still read, and a final newline does not make an extra
    // empty line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    std::string why;
    const auto words = Words(line);
    bool ok = false;
    if (!words.empty() && words[0] == "include") {
      if (!folder) why = "include needs a replay file";
      else if (words.size() != 2) why = "include takes one file name";
      else ok = IncludeReplayFile(*folder, words[1], depth, script, &why);
      if (!ok) why += ": " + std::string(line);
    } else {
      ok = ParseReplayLine(line, number, script, &why);
      if (ok && depth > 0 && !script->steps.empty() &&
          script->steps.back().kind == ReplayStepKind::kSum && script->steps.back().line == number) {
        why = "sum lines belong to the replay that is run, not to a file it takes in: " +
              std::string(line);
        ok = false;
      }
    }
    // Each level puts its own place in front, so an error in an included file shows the way to it:
    // "a:3: b:7: bad time: LINE: include b".
    if (!ok) {
      *error = name + ":" + std::to_string(number) + ": " + why;
      return false;
    }
  }
  return true;
}

}  // namespace

bool ParseReplayText(std::string_view text, const std::string& name, ReplayScript* script,
                     std::string* error) {
  // Text alone has no folder to look in, so the null folder makes any include line an error.
  return ParseReplayLines(text, name, nullptr, 0, script, error);
}

bool LoadReplayFile(const std::filesystem::path& path, ReplayScript* script, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path.string();
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  const std::filesystem::path folder = path.parent_path();
  return ParseReplayLines(text, path.string(), &folder, 0, script, error);
}

// Replaces the whole Runner, so nothing of the last run stays but its generation, raised by one to
// disown callbacks still on the clock.
void StartReplay(const ReplayScript& script) {
  Runner& r = R();
  const uint32_t generation = r.generation + 1;
  r = Runner{};
  r.generation = generation;
  r.steps = script.steps;
  r.done.assign(r.steps.size(), false);
  const uint32_t start = Now();
  // Sum lines are all scheduled now, from the start time, because ScheduleFrom skips them and a
  // wait must neither delay them nor hold them back.
  for (size_t i = 0; i < r.steps.size(); ++i)
    if (r.steps[i].kind == ReplayStepKind::kSum)
      platform::ScheduleShot(start + r.steps[i].time, [generation, i] { Run(generation, i); });
  ScheduleFrom(0, start);
}

// True once every line has run and nothing failed. A wait counts only when it holds and a sum only
// when it is taken, so the count reaches the number of steps exactly at the end. An empty script
// has played out at once, with last_ms 0.
bool ReplayPlayedOut(uint32_t* last_ms) {
  const Runner& r = R();
  if (r.failed || r.ran < r.steps.size()) return false;
  if (last_ms) *last_ms = r.last_ran;
  return true;
}

// Call after the game has ended. The code is 3 when a check failed or was never reached and 0
// otherwise; failed shots leave it alone.
ReplayResult FinishReplay() {
  Runner& r = R();
  ReplayResult result;
  result.shots_failed = r.shots_failed;
  if (!r.failed) {
    for (size_t i = 0; i < r.steps.size(); ++i) {
      const ReplayStep& step = r.steps[i];
      // Only checks can be missed in a way that fails the run. A scene, print, shot or input line
      // that never came is passed over.
      if (r.done[i] || (step.kind != ReplayStepKind::kExpect &&
                        step.kind != ReplayStepKind::kWait && step.kind != ReplayStepKind::kSum))
        continue;
      // A check whose time never came passed nothing: the run fails.
      const std::string what = step.kind == ReplayStepKind::kSum
                                   ? "the state sum at " + std::to_string(step.time) + " ms"
                                   : Expected(step);
      const std::string line = "replay: scene " + step.scene + ": the game ended before line " +
                               std::to_string(step.line) + " (" + what + ")";
      std::fprintf(stderr, "%s\n", line.c_str());
      r.failures.push_back(line);
      r.failed = true;
      break;
    }
  }
  result.failures = r.failures;
  result.code = r.failed ? 3 : 0;
  ++r.generation;  // actions still scheduled no longer belong to a run
  return result;
}

std::string StateSumText(uint64_t sum) {
  // Sixteen hex digits and the closing zero.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(sum));
  return text;
}

namespace {

// Takes one sum and schedules the next a second later, without an end of its own. The list behind
// the pointer must therefore outlive the scheduled calls. Times are kept relative to start: 1000,
// 2000, 3000 and so on.
void RecordSum(std::vector<RecordedSum>* sums, uint32_t at, uint32_t start) {
  sums->push_back({at - start, GameStateSum()});
  platform::ScheduleShot(at + 1000, [sums, start, next = at + 1000] {
    RecordSum(sums, next, start);
  });
}

// The heading of the block of sums; a file's old block goes with it.
constexpr std::string_view kSumHeading[] = {
    "# ---- The game's state once a second, as a run of this replay summed it. Written by",
    "# vostrim-run --write-sums (bash scripts/replay-sums.sh writes every replay's anew).",
};

// Picks out what an earlier WriteStateSums left, sum lines and heading alike, so that writing
// again replaces the block and does not add a second one.
bool IsSumLine(std::string_view line) {
  const auto words = Words(line);
  if (words.size() >= 2 && words[1] == "sum") return true;
  for (std::string_view heading : kSumHeading)
    if (line == heading) return true;
  return false;
}

}  // namespace

void RecordStateSums(std::vector<RecordedSum>* sums) {
  const uint32_t start = Now();
  platform::ScheduleShot(start + 1000,
                         [sums, start] { RecordSum(sums, start + 1000, start); });
}

// Keeps the file's other lines in order, drops the old sums and puts the new block at the end. The
// result goes to a second file first, which then takes the place of the old one, so a failed write
// leaves the replay as it was.
bool WriteStateSums(const std::filesystem::path& file, const std::vector<RecordedSum>& sums,
                    std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = "cannot read " + file.string();
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // The whole text is in memory by now; an open handle could keep Windows from replacing the file
  // below.
  in.close();
  std::string out;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Each kept line gets a newline, also a last one that had none, so the heading starts on a
    // line of its own.
    if (!IsSumLine(line)) out.append(line).append("\n");
  }
  while (out.size() >= 2 && out.ends_with("\n\n")) out.pop_back();
  for (std::string_view heading : kSumHeading) out.append(heading).append("\n");
  for (const RecordedSum& s : sums)
    out += std::to_string(s.ms) + " sum " + StateSumText(s.sum) + "\n";
  const std::filesystem::path temporary = file.string() + ".new";
  {
    // The inner block closes this stream before the rename.
    std::ofstream o(temporary, std::ios::binary | std::ios::trunc);
    o << out;
    // The text may still sit in the stream's buffer after the write, so a full disk may show only
    // at the flush; it must be noticed before the old file is replaced.
    if (!o.flush()) {
      *error = "cannot write " + temporary.string();
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    *error = "cannot replace " + file.string() + ": " + ec.message();
    return false;
  }
  return true;
}
