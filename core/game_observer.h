// The one way to watch the game from outside (tests, tools): an observer that is told of the
// calls that leave no record to read back instead: whether a per-tick routine ran (the walk,
// the door sequence, a field battle, a wait asking again), and the operands of the script
// commands whose work is a sound, a message or a camera glide under way. Whatever a command
// stores in the game's tables is read from there. None is installed by default, and then
// nothing is recorded or kept.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

struct GameObserver {
  virtual ~GameObserver() = default;
  // name: the function called; args: its number operands; text: its string operand, if any.
  virtual void OnCall(std::string_view name, std::span<const int32_t> args,
                      std::string_view text) = 0;
};

inline GameObserver* g_game_observer = nullptr;

// Installs the observer (null removes it); the caller keeps it alive while installed.
inline void SetGameObserver(GameObserver* observer) { g_game_observer = observer; }
inline GameObserver* GetGameObserver() { return g_game_observer; }

inline void NotifyObserver(std::string_view name, std::initializer_list<int32_t> args,
                           std::string_view text) {
  if (!g_game_observer) return;
  g_game_observer->OnCall(name, std::span<const int32_t>(args.begin(), args.size()), text);
}
inline void NotifyObserver(std::string_view name, std::initializer_list<int32_t> args,
                           const char* text = nullptr) {
  NotifyObserver(name, args, text ? std::string_view(text) : std::string_view());
}
