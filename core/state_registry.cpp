#include "core/state_registry.h"

#include <algorithm>

namespace state_registry {
namespace {

// Filled while the program's variables are defined, before anything runs; read by the reset.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

void Add(Entry entry) { Entries().push_back(std::move(entry)); }

}  // namespace state_registry

void RestoreListedState(StateLife scope) {
  for (state_registry::Entry& e : state_registry::Entries()) {
    if (scope == StateLife::kGame && e.life != StateLife::kGame) continue;
    if (e.rebuild)
      e.rebuild(e.address);
    else
      std::memcpy(e.address, e.start.data(), e.size);
  }
}

bool IsStateListed(const void* address) {
  const auto& entries = state_registry::Entries();
  return std::any_of(entries.begin(), entries.end(),
                     [address](const state_registry::Entry& e) { return e.address == address; });
}
