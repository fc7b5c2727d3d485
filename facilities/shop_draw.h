// The shop screens' drawing and what they show of the party (least version until the shops are
// built: nobody has gear equipped).
#pragma once

#include <cstdint>

// How many equipment slots of the roster's members hold the item.
int32_t CountItemEquipped(int32_t item);
