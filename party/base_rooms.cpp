/*
 * Defines the home base's globals and lists them as game state.
 */
#include "party/base_rooms.h"

#include "core/state_registry.h"

std::array<BaseRoomEntry, kBaseRoomCount> BaseRoom{};
int16_t BaseStage = 0;
[[maybe_unused]] const bool kStateListed = ListGameState(BaseRoom, BaseStage);
