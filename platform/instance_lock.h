// One running game per user: a lock file named after the window title in the runtime folder.
#pragma once

#include <string_view>

namespace platform {

// True when this process now holds the lock; false when another process holds it.
// The lock is held until ReleaseInstanceLock or the process ends.
bool AcquireInstanceLock(std::string_view title);
void ReleaseInstanceLock();

}  // namespace platform
