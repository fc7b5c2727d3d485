/*
 * Stands in for the desktop with a machine held in memory: a clock that moves only when told to,
 * input that comes from a schedule, and a copy of the latest frame instead of a window. Scheduled
 * entries are closures keyed by time. RunDue runs those that are due, and they change key, mouse
 * or joystick state or append to the event queue, which PollEvent empties from the front. The
 * script functions in the second half turn text lines into such closures. All of this shares one
 * state object that Start replaces through ResetHeadless, so schedules have to be added after
 * Start.
 */
#include "platform/headless/headless_backend.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <vector>

#include "platform/audio.h"
#include "platform/headless.h"
#include "platform/joystick.h"

namespace platform::headless {
namespace {

struct State {
  uint32_t now = 0;
  bool window_open = false;
  std::deque<Event> queue;
  // A multimap keeps entries with equal keys in insertion order, which is what lets two actions
  // for the same ms run in the order they were added.
  std::multimap<uint32_t, std::function<void()>> schedule;
  Surface last_frame;
  uint64_t frame_count = 0;
  std::vector<std::string> message_boxes;
  std::function<void(bool)> present_observer;
  std::optional<uint32_t> last_idle_wake;
};

State& S() {
  static State state;
  return state;
}

// Runs every scheduled action that is due, in time order (same times in scheduling order).
void RunDue() {
  auto& schedule = S().schedule;
  while (!schedule.empty()) {
    auto it = schedule.begin();
    // The unsigned difference is read as signed: with now at 100 an entry for 150 gives -50 and
    // ends the loop, and once now is 150 it gives 0 and the entry runs.
    if (static_cast<int32_t>(S().now - it->first) < 0) break;
    // The action is moved out and its entry erased before the call, because an action may itself
    // add to the schedule or clear it. For the same reason begin() is fetched anew on each turn.
    auto action = std::move(it->second);
    schedule.erase(it);
    action();
  }
}

// The words are views into `line`, not copies. InputAction and ScheduleInputLine depend on that:
// they subtract line.data() from a word's data() to find where the rest of the text begins.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

bool ParseInt(std::string_view s, long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // The end-pointer test refuses trailing text: "12x" fails although 12 was parsed and already
  // stored in out.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

void Start(const BackendOptions&) { ResetHeadless(); }
uint32_t VirtualTime() { return S().now; }
void SetVirtualTime(uint32_t ms) {
  // Due actions are not run here; they wait for the next PollEvent, EventPending or IdlePass.
  S().now = ms;
  AdvanceHeadlessAudio(ms);
}

bool OpenWindow() {
  S().window_open = true;
  return true;
}
void CloseWindow() { S().window_open = false; }
bool WindowIsOpen() { return S().window_open; }

int32_t Present(const Surface& frame) {
  if (S().present_observer) S().present_observer(false);
  Surface& copy = S().last_frame;
  // The copy is always packed 640 x 480, while source rows lie pitch_pixels apart. The frame's own
  // width and height are not consulted, so it must hold at least 480 rows of 640 pixels.
  copy.width = 640;
  copy.height = 480;
  copy.pitch_pixels = 640;
  copy.layout = frame.layout;
  copy.pixels.resize(640 * 480);
  for (int y = 0; y < 480; ++y)
    std::copy_n(frame.pixels.data() + static_cast<size_t>(y) * frame.pitch_pixels, 640,
                copy.pixels.data() + static_cast<size_t>(y) * 640);
  ++S().frame_count;
  if (S().present_observer) S().present_observer(true);
  return kSurfaceOk;
}

const Surface& LastFrame() { return S().last_frame; }
uint64_t FrameCount() { return S().frame_count; }

bool PollEvent(Event& event) {
  // Running due actions first lets an event scheduled for the current ms be returned by this same
  // call.
  RunDue();
  if (S().queue.empty()) return false;
  event = S().queue.front();
  S().queue.pop_front();
  return true;
}

bool EventPending() {
  RunDue();
  return !S().queue.empty();
}

// A pass is a millisecond of virtual time. The sound device plays along with it, as a real
// one plays along with the wall clock: a sound started in a frame ends after its own length.
void IdlePass(std::optional<uint32_t> wake) {
  // The wake time is only recorded; the pass lasts one millisecond whatever it says. The clock
  // moves before RunDue, so an action due at now + 1 runs within this pass.
  S().last_idle_wake = wake;
  SetVirtualTime(S().now + 1);
  RunDue();
}

void ShowMessageBox(const std::string& caption_utf8, const std::string& text_utf8) {
  std::string text;
  // A line feed becomes a visible backslash and n, and carriage returns are dropped, so a text of
  // several lines stays on one line of the log.
  for (char c : text_utf8) {
    if (c == '\n')
      text += "\\n";
    else if (c != '\r')
      text.push_back(c);
  }
  std::string line = caption_utf8 + ": " + text;
  S().message_boxes.push_back(line);
  std::printf("messagebox: %s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace platform::headless

namespace platform {

namespace {

// The action of a line after its time; why is set on a bad one. Only checked unless schedule.
bool InputAction(uint32_t at, std::string_view line, bool schedule, std::string* why) {
  using headless::ParseInt;
  using headless::S;
  // `why` is written without a null test, so the three callers below pass a string of their own
  // and copy it out only if their caller wants it.
  auto fail = [&](const char* reason) {
    *why = reason;
    return false;
  };
  auto words = headless::Words(line);
  if (words.empty()) return fail("missing action");
  std::string_view what = words[0];
  auto push = [](Event e) { S().queue.push_back(e); };
  // Each branch checks its words before it gets here, so a check-only run finds the same mistakes
  // as a real one and leaves the schedule alone.
  auto at_time = [&](std::function<void()> action) {
    if (schedule) S().schedule.emplace(at, std::move(action));
  };
  if (what == "close" && words.size() == 1) {
    at_time([push] { push({EventKind::CloseRequested, 0}); });
  } else if (what == "key" && words.size() == 3 && (words[1] == "down" || words[1] == "up")) {
    int code = ScanCodeFromName(words[2]);
    if (code < 0) return fail("unknown key");
    bool down = words[1] == "down";
    // One action sets the held state and queues the event, so code that polls keys and code that
    // reads events see the same press.
    at_time([push, code, down] {
      SetKeyHeld(code, down);
      push({down ? EventKind::KeyDown : EventKind::KeyUp, code});
    });
  } else if (what == "char") {
    // What follows "char" is the character, and it may be a space: "MS char " then a space.
    std::string_view typed =
        line.substr(static_cast<size_t>(what.data() + what.size() - line.data()));
    // std::getline strips only the line feed, so a script with CR LF line ends still has the
    // carriage return here.
    if (!typed.empty() && typed.back() == '\r') typed.remove_suffix(1);
    if (typed.empty() || (typed[0] != ' ' && typed[0] != '\t')) return fail("missing character");
    // For "char  ab " typed is "  ab ": first is 2, the last visible character is at 3, and
    // substr(2, 2) gives "ab".
    size_t first = typed.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
      typed = " ";  // only blanks after "char": the space bar
    } else {
      // A visible character, or several typed at once ("MS char abc"), blanks around ignored.
      typed = typed.substr(first, typed.find_last_not_of(" \t") - first + 1);
      if (typed.find_first_of(" \t") != std::string_view::npos) return fail("unknown input line");
    }
    // An owned copy, since the action may run long after the caller's line is gone.
    std::string chars(typed);
    at_time([push, chars] {
      // The cast makes bytes from 0x80 up arrive as 128 to 255, not as negative numbers where char
      // is signed.
      for (char c : chars) push({EventKind::Character, static_cast<unsigned char>(c)});
    });
  } else if (what == "mouse" && words.size() == 3) {
    long x = 0, y = 0;
    if (!ParseInt(words[1], x) || !ParseInt(words[2], y)) return fail("bad position");
    at_time([x, y] { SetMousePosition(static_cast<int>(x), static_cast<int>(y)); });
  } else if (what == "button" && words.size() == 3 && (words[1] == "left" || words[1] == "right") &&
             (words[2] == "down" || words[2] == "up")) {
    int button = words[1] == "left" ? 0 : 1;
    bool down = words[2] == "down";
    at_time([button, down] { SetMouseButton(button, down); });
  } else if (what == "pad") {
    if (!ScheduleJoystickInput(at, {words.begin() + 1, words.end()}, why, schedule)) return false;
  } else {
    return fail("unknown input line");
  }
  return true;
}

}  // namespace

bool ScheduleInputLine(std::string_view line, std::string* error) {
  using headless::ParseInt;
  auto words = headless::Words(line);
  // Blank lines and lines whose first word starts with # count as good and schedule nothing.
  if (words.empty() || words[0].front() == '#') return true;
  std::string why;
  long ms = 0;
  // Times are compared by signed difference, so they stay below 2^31 ms.
  if (!ParseInt(words[0], ms) || ms < 0 || ms > INT32_MAX) {
    why = "bad time";
  } else {
    // The action is cut from the original text, not rebuilt from the words, so that the blanks
    // after "char" survive.
    const std::string_view action =
        line.substr(static_cast<size_t>(words[0].data() + words[0].size() - line.data()));
    if (InputAction(static_cast<uint32_t>(ms), action, true, &why)) return true;
  }
  if (error) *error = why + ": " + std::string(line);
  return false;
}

bool ScheduleInputAction(uint32_t ms, std::string_view action, std::string* error) {
  std::string why;
  if (InputAction(ms, action, true, &why)) return true;
  if (error) *error = why;
  return false;
}

bool CheckInputAction(std::string_view action, std::string* error) {
  std::string why;
  if (InputAction(0, action, false, &why)) return true;
  if (error) *error = why;
  return false;
}

bool ScheduleInputFile(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot read " + path.string();
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string why;
    // The first bad line ends the reading, but the lines before it stay scheduled.
    if (!ScheduleInputLine(line, &why)) {
      if (error) *error = path.string() + ":" + std::to_string(number) + ": " + why;
      return false;
    }
  }
  return true;
}

void ScheduleCloseAt(uint32_t ms) {
  headless::S().schedule.emplace(
      ms, [] { headless::S().queue.push_back({EventKind::CloseRequested, 0}); });
}

void ScheduleShot(uint32_t ms, std::function<void()> action) {
  headless::S().schedule.emplace(ms, std::move(action));
}

void SetPresentObserver(std::function<void(bool taken)> observer) {
  headless::S().present_observer = std::move(observer);
}

const std::vector<std::string>& MessageBoxLog() { return headless::S().message_boxes; }

std::optional<uint32_t> LastIdleWakeAt() { return headless::S().last_idle_wake; }

void ResetHeadless() {
  // Keys, mouse, joystick and sound keep their state outside State, so each needs its own reset
  // below.
  headless::S() = headless::State{};
  ResetHeadlessAudio();
  ResetHeadlessJoystick();
  // Covers every code in the key name table, whose highest is 0xDD.
  for (int i = 0; i < 256; ++i) SetKeyHeld(i, false);
  SetMousePosition(320, 240);
  for (int b = 0; b < 3; ++b) SetMouseButton(b, false);
  ForgetMouseButtonChanges();
  ForgetWakeTime();
}

}  // namespace platform
