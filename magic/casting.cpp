#include "magic/casting.h"

#include "monsters/monster_techniques.h"

int32_t GetMagicPhase() { return 0; }
void UpdateMagic() {}
int32_t CastEquippedItemMagic(int32_t) { return 0; }

namespace {
int32_t g_casting = 0;
}  // namespace

int32_t StartMagicCast(int32_t, int32_t, int32_t spell) {
  if (spell < 0 || IsMonsterTechRunning()) return 0;
  g_casting = 1;
  return 1;
}

int32_t StartMagicCastAt(int32_t side, int32_t caster, int32_t, int32_t, int32_t spell) {
  return StartMagicCast(side, caster, spell);
}

int32_t FinishMagicCast() {
  g_casting = 0;
  return 1;
}

int32_t IsMagicCastActive() { return g_casting; }

MagicCastRecord MagicCast{};

void ClearMagicCast() {
  MagicCast.active = 0;
  MagicCast.phase = 0;
  MagicCast.step = 0;
}
