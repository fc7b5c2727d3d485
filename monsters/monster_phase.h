// The monsters' phase and action runner (least version until the monster phase is built: no
// monster action is ever pending).
#pragma once

#include <cstdint>

int32_t CountPendingMonsterActions();
