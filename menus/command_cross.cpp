#include "menus/command_cross.h"

void UpdateLeaderMarker() {}
