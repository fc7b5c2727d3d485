#include "dungeon/party_walk.h"

void AddMemberOverlays(uint32_t*) {}
