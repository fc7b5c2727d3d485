// The game keeps its state in fixed global tables. Each file that defines some lists them once,
// right after their definitions, so that one reset can bring every one of them back to the value
// it had when the program began (the value of its definition):
//
//   std::array<TreasureChestRecord, kTreasureChestCount> TreasureChest{};
//   uint32_t g_chest_step = 0;
//   [[maybe_unused]] const bool kStateListed = ListGameState(TreasureChest, g_chest_step);
//
// A variable that can be copied as plain bytes goes back to the bytes it held when it was
// listed; any other (a vector, a picture, a stream with its worker) is destroyed and built again
// from its default, which is how such variables are defined. Constants are not listed.
//
// A few variables belong to the program rather than to one game and live on when the player
// returns to the title (the settings, the built fonts, the window, the sound device): they are
// listed with StateLife::kProgram.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

enum class StateLife {
  kGame,     // starts again with every new game: back to its start on the return to the title
  kProgram,  // the program's own: back to its start only when the whole program starts again
};

namespace state_registry {

struct Entry {
  void* address = nullptr;
  size_t size = 0;
  StateLife life = StateLife::kGame;
  std::vector<std::byte> start;  // plain bytes: as defined
  void (*rebuild)(void*) = nullptr;  // anything else: destroyed and built again
};

void Add(Entry entry);

template <typename T>
void Add(StateLife life, T& variable) {
  static_assert(!std::is_const_v<T>, "constants are no state");
  Entry e;
  e.address = std::addressof(variable);
  e.size = sizeof(T);
  e.life = life;
  if constexpr (std::is_trivially_copyable_v<T>) {
    const auto* bytes = reinterpret_cast<const std::byte*>(std::addressof(variable));
    e.start.assign(bytes, bytes + sizeof(T));
  } else {
    static_assert(std::is_default_constructible_v<T>, "state is built again from its default");
    // As at the program's start: zeroed storage, then the definition's default. (The compiler
    // would drop the zeroing as stores to storage a constructor is about to take; the empty
    // statement that may read all memory keeps them.)
    e.rebuild = [](void* p) {
      std::destroy_at(static_cast<T*>(p));
      std::memset(p, 0, sizeof(T));
      __asm__ __volatile__("" : : "r"(p) : "memory");
      std::construct_at(static_cast<T*>(p));
    };
  }
  Add(std::move(e));
}

}  // namespace state_registry

// Lists a file's game state (StateLife::kGame); true, for a namespace-scope constant to hold.
template <typename... T>
bool ListGameState(T&... variables) {
  (state_registry::Add(StateLife::kGame, variables), ...);
  return true;
}

// Lists state of the program that outlives a game.
template <typename... T>
bool ListProgramState(T&... variables) {
  (state_registry::Add(StateLife::kProgram, variables), ...);
  return true;
}

// Every listed variable back to its start-up value: with StateLife::kGame only those of a game,
// with StateLife::kProgram all of them.
void RestoreListedState(StateLife scope);

// True when the variable at address is listed (for the check that nothing was left out).
bool IsStateListed(const void* address);
