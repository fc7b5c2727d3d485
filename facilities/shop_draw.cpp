#include "facilities/shop_draw.h"

int32_t CountItemEquipped(int32_t) { return 0; }
