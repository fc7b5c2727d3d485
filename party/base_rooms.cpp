#include "party/base_rooms.h"

std::array<BaseRoomEntry, kBaseRoomCount> BaseRoom{};
int16_t BaseStage = 0;
