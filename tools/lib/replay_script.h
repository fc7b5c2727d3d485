// Replays of input for the headless game, readable enough to play the whole game: besides the
// input lines of the headless backend, a line may give its time relative to the line before
// ("+N ..."), name the scene it begins ("MS scene NAME"), check the game's state at a time
// ("MS expect KEY VALUE"), hold the lines after it until a state holds ("MS wait KEY VALUE
// TIMEOUT_MS"), write the frame ("MS shot FILE.png") and, while a replay is being written, print
// what a key reads ("MS print KEY").
//
// A replay may also carry the checksum of the game's state as a recorded run had it
// ("MS sum HEX", MS from the start of the run, not held by waits): when it is played again, the
// first sum that differs fails the run at that second. vostrim-run --write-sums records them
// anew, once a second, in a block at the end of the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// What a check reads of the game.
enum class ReplayKeyKind {
  kState,    // the frame state by name (title, field, world, dungeon, battle, ending, ...)
  kMap,      // the field map number
  kFloor,    // the dungeon floor
  kGold,     // the party's gold
  kVar,      // story variable N
  kLevel,    // member M's level
  kBag,      // how many of item ITEM the party's bag holds
  kParty,    // how many members the roster holds
  kX,        // the leader's position (8-pixel units on field maps, cells in dungeons)
  kY,
  kNode,     // the world map's place
  kMessage,  // 1 while a message window is open
  kTyping,   // 1 while an open message window is still writing its text
  kPhase,    // the dungeon's turn phase (0 while the party's command is awaited)
  kHp,       // member M's hit points
  kMp,       // member M's magic points
  kMonsters, // how many monster units are active (on a dungeon floor or in a field battle)
  kClock,    // the game's clock in ms (virtual in a headless run)
  kOnMap,    // how many members walk the map (the field party)
};

struct ReplayKey {
  ReplayKeyKind kind = ReplayKeyKind::kState;
  int32_t arg = 0;  // var N, level M, bag ITEM
};

// Reads a key from a check's words ("gold", "var 21", ...) starting at words[at]; advances at.
bool ParseReplayKey(const std::vector<std::string_view>& words, size_t& at, ReplayKey* key,
                    std::string* error);
// The key as written ("var 21").
std::string ReplayKeyText(const ReplayKey& key);
// The value the game holds now, as a check compares it: a number, or the state's name.
std::string ReadReplayKey(const ReplayKey& key);
// The name of a frame state ("title"; "battle" for dungeon mode's battle on a field map), or
// its number when it has none.
std::string ReplayStateName(int32_t state, bool field_battle);

enum class ReplayStepKind { kInput, kScene, kExpect, kWait, kShot, kPrint, kSum };

// How a check's value is compared: VALUE, !=VALUE, and for numbers >=VALUE and <=VALUE.
enum class ReplayCompare { kEqual, kNotEqual, kAtLeast, kAtMost };
// True when the value found meets the expected one.
bool ReplayValueHolds(ReplayCompare compare, const std::string& expected, const std::string& found);

struct ReplayStep {
  ReplayStepKind kind = ReplayStepKind::kInput;
  int line = 0;          // in its file, from 1
  bool relative = false;
  uint32_t time = 0;     // ms: from the line before when relative, else from the start
  std::string text;      // the input action, the scene's name, the shot's file
  ReplayKey key;         // expect, wait, print
  ReplayCompare compare = ReplayCompare::kEqual;  // expect, wait
  std::string value;     // expect, wait: the value as ReadReplayKey gives it; sum: its hex
  uint32_t timeout = 0;  // wait
  std::string scene;     // the scene the line is in
};

struct ReplayScript {
  std::vector<ReplayStep> steps;
};

// Adds one line (blank lines and "#" comments add nothing); false with the reason.
bool ParseReplayLine(std::string_view line, int number, ReplayScript* script, std::string* error);
// A whole text or file; the error names the line ("FILE:LINE: why: text").
bool ParseReplayText(std::string_view text, const std::string& name, ReplayScript* script,
                     std::string* error);
bool LoadReplayFile(const std::filesystem::path& path, ReplayScript* script, std::string* error);

// Plays the script on the headless clock from now: the lines up to the first wait are
// scheduled at once, those after a wait when it holds. A check that fails prints
// "replay: scene NAME: expected KEY VALUE, found X" on standard error and closes the game.
void StartReplay(const ReplayScript& script);

// True once every line of the replay started last has run (and every wait held), with the
// time the last of them ran; false while lines are due or after a failed check.
bool ReplayPlayedOut(uint32_t* last_ms);

// After the run: 3 when a check failed or the game ended before a check's time came (said on
// standard error), else 0. shots_failed: shot lines whose frame could not be written.
struct ReplayResult {
  int code = 0;
  int shots_failed = 0;
  std::vector<std::string> failures;
};
ReplayResult FinishReplay();

// The sum as a sum line writes it: 16 hex digits.
std::string StateSumText(uint64_t sum);

// From now until the game ends: the game's state sum once a second, at whole seconds of the
// run (the first at 1000 ms), into *sums.
struct RecordedSum {
  uint32_t ms = 0;
  uint64_t sum = 0;
};
void RecordStateSums(std::vector<RecordedSum>* sums);

// Replaces the sum lines of a replay file (and the block's heading) with these, in a block at
// its end. False, with the reason, when the file cannot be read or written.
bool WriteStateSums(const std::filesystem::path& file, const std::vector<RecordedSum>& sums,
                    std::string* error);
