#include "magic/casting.h"

int32_t GetMagicPhase() { return 0; }
void UpdateMagic() {}
int32_t FinishMagicCast() { return 1; }
int32_t CastEquippedItemMagic(int32_t) { return 0; }
