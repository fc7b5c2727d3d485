#include "magic/casting.h"

MagicCastRecord MagicCast{};

void ClearMagicCast() {
  MagicCast.active = 0;
  MagicCast.phase = 0;
  MagicCast.step = 0;
}
