#include "shell/program.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "casino/casino_purse.h"
#include "core/data_notices.h"
#include "core/desktop_depth.h"
#include "core/game_text.h"
#include "core/state_registry.h"
#include "dungeon/field_battle.h"
#include "engine/input.h"
#include "engine/music_window.h"
#include "engine/pac_archive.h"
#include "party/gold.h"
#include "party/growth.h"
#include "platform/files.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "shell/debug_dialog.h"
#include "shell/frame_state.h"

uint32_t WindowedStart = 0;


namespace {

constexpr const char* kWindowTitle = "VOSTRIM TALWREN";
bool g_quit_posted = false;
int g_main_window_token = 0;  // MainWindow points here while the window exists

// The latest letters typed, one buffer per hidden word.
struct TypedWord {
  const char* word;
  std::array<char, 8> typed;  // the word's length plus the terminating zero at most
};
std::array<TypedWord, 5> g_typed_words{{
    {"plumbix", {}}, {"zerk", {}}, {"glimt", {}}, {"qor", {}}, {"yelk", {}}}};
uint32_t g_dungeon_test_toggle = 0;
[[maybe_unused]] const bool kStateListed =
    ListProgramState(WindowedStart, g_quit_posted, g_typed_words, g_main_window_token,
                     g_dungeon_test_toggle);

bool EqualNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char ca = *a, cb = *b;
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb - 'A' + 'a');
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

void RunTypedWordAction(size_t word) {
  switch (word) {
    case 0:
      DebugOverlayFlag = DebugOverlayFlag == 0 ? 1 : 0;
      break;
    case 1:
      if (GetCasinoPurse() + 10000 <= 999999) AddCasinoPurse(10000);
      break;
    case 2:
      if (static_cast<int64_t>(GetMoney()) + 100000 <= 99999999) AddMoney(100000, 0);
      break;
    case 3:
      GainClassExp(1000);
      ShareExpAll(5000);
      break;
    case 4:
      g_dungeon_test_toggle = ~g_dungeon_test_toggle;
      SetDungeonTestMode(g_dungeon_test_toggle != 0 ? 1 : 0);
      break;
    default:
      break;
  }
}

bool IsTypedWordCharacter(int32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ';
}

// The archives every mode of the game draws from. A folder without them is no game data (often
// the wrong folder), and one whose archive cannot be read would play on without pictures or
// maps: say so plainly rather than start on a black screen.
constexpr std::array<const char*, 2> kRequiredArchives = {"grpdata.pac", "mapdata.pac"};

bool DataFolderHasArchives() {
  const std::string folder = PrintableName(platform::DataDir().string());
  for (const char* archive : kRequiredArchives) {
    const PacArchiveCheck check = CheckPacArchive(archive);
    switch (check.state) {
      case PacArchiveState::kReadable:
        continue;
      case PacArchiveState::kMissing:
        std::fprintf(stderr,
                     "vostrim: the data folder %s has no %s; build the demo data with "
                     "'build/vostrim-demo DIR' (or 'bash scripts/run.sh', which builds and starts "
                     "it) and start in DIR or with VOSTRIM_DATA=DIR\n",
                     folder.c_str(), archive);
        break;
      case PacArchiveState::kUnreadable:
        std::fprintf(stderr, "vostrim: %s in the data folder %s cannot be read (%s)\n", archive,
                     folder.c_str(), UnreadableReason(check.file).c_str());
        break;
      case PacArchiveState::kDamaged:
        std::fprintf(stderr,
                     "vostrim: %s in the data folder %s is damaged (no archive, or its directory "
                     "does not fit the file); build the demo data again with "
                     "'build/vostrim-demo DIR'\n",
                     archive, folder.c_str());
        break;
    }
    return false;
  }
  return true;
}

// Ends the program's own resources on every way out of GameMain.
void LeaveProgram() {
  platform::CloseWindow();
  MainWindow = nullptr;
  platform::ReleaseInstanceLock();
}

}  // namespace

void MatchTypedWords(uint8_t character) {
  for (size_t i = 0; i < g_typed_words.size(); ++i) {
    TypedWord& w = g_typed_words[i];
    size_t n = std::strlen(w.word);
    std::memmove(w.typed.data(), w.typed.data() + 1, n - 1);
    w.typed[n - 1] = static_cast<char>(character);
    w.typed[n] = 0;
    // Until n characters were typed the buffer starts with a zero and cannot match.
    if (w.typed[0] != 0 && EqualNoCase(w.word, w.typed.data())) RunTypedWordAction(i);
  }
}

void DestroyMainWindow() {
  platform::CloseWindow();
  MainWindow = nullptr;
  g_quit_posted = true;  // what the destroy message does: post the quit
}

void HandleWindowEvent(const platform::Event& event) {
  switch (event.kind) {
    case platform::EventKind::CloseRequested:
      ShutdownGame();
      DestroyMainWindow();
      break;
    case platform::EventKind::Character:
      if (IsTypedWordCharacter(event.code)) MatchTypedWords(static_cast<uint8_t>(event.code));
      break;
    default:
      break;  // keys are read from the keyboard state, not from messages
  }
}

int GameMain() {
  g_quit_posted = false;
  if (platform::CurrentBackend().single_instance && !platform::AcquireInstanceLock(kWindowTitle))
    return 0;
  if (!DataFolderHasArchives()) {
    platform::ReleaseInstanceLock();
    return 1;
  }
  platform::InstallCloseSignals();
  platform::OpenWindow(kWindowTitle);
  MainWindow = &g_main_window_token;
  platform::SetSystemCursorVisible(false);

  ScreenWidth = 640;
  ScreenHeight = 480;
  ScreenBitsPerPixel = 16;
  WindowedStart = 1;
  FullScreen = 1;
  if (platform::ShiftHeldAtStart()) FullScreen = 0;
  if (FullScreen == 1) WindowedStart = 0;
  if (FullScreen == 0 && !IsDesktopDepth(16)) {
    ShowGameMessageBox(ToBig5("警告"), ToBig5("這不是16BitsColor模式\n請起動16BitsColor模式"));
    LeaveProgram();
    return 0;
  }

  DebugOverlayFlag = 0;
  InitDisplay(MainWindow);
  InitInput(0x17);

  const int code = RunMessageLoop();
  LeaveProgram();
  return code;
}

int RunMessageLoop() {
  g_quit_posted = false;
  while (!g_quit_posted) {
    if (platform::EventPending()) {
      platform::Event event;
      if (!platform::PollEvent(event)) continue;
      if (OfferEventToDebugDialog(event)) continue;
      HandleWindowEvent(event);
    } else {
      DispatchMusicWindowMessages();  // the CD drive's end-of-track notices
      RunGameFrame();
      if (!g_quit_posted) platform::IdlePass();
    }
  }
  return 0;
}
