// One running game per user: a lock file named after the window title in the runtime folder
// ($XDG_RUNTIME_DIR, else a folder of the user's that only the user may enter).
#pragma once

#include <string_view>

namespace platform {

// True when this process now holds the lock; false when another process holds it.
// The lock is held until ReleaseInstanceLock or the process ends.
bool AcquireInstanceLock(std::string_view title);
void ReleaseInstanceLock();

}  // namespace platform
