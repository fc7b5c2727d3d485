#include "engine/mouse_regions.h"

void InitMouseRegions() {}
