#include "magic/casting.h"

#include "dungeon/dungeon_mode.h"
#include "magic/spell_data.h"
#include "monsters/monster_techniques.h"
#include "party/conditions.h"
#include "party/party_member.h"

int32_t GetMagicPhase() { return 0; }
void UpdateMagic() {}
int32_t CastEquippedItemMagic(int32_t) { return 0; }

MagicCastRecord MagicCast{};

namespace {
int32_t g_casting = 0;
int32_t g_menu_target = 0;
constexpr int32_t kSilence = 204;
constexpr int32_t kFieldBattleBarredSpell = 37;
}  // namespace

int32_t CanCastMagic(int32_t side, int32_t who, int32_t spell) {
  if (side == 1 || side == 3) return GetUnitCondition(1, who, kSilence) == 0 ? 1 : 0;
  const PartyMemberRecord* m = ExistingMember(who);
  if (!m || FindMagicData(spell) == nullptr) return 0;
  if (m->stats.mp < GetMagicCost(spell)) return 0;
  if (GetUnitCondition(0, who, kSilence) != 0) return 0;
  if (spell == kFieldBattleBarredSpell && IsFieldBattle()) return 0;
  return 1;
}

void SetMagicMenuTarget(int32_t member) { g_menu_target = member; }
int32_t GetMagicMenuTarget() { return g_menu_target; }

int32_t StartMagicCast(int32_t, int32_t, int32_t spell) {
  if (spell < 0 || IsMonsterTechRunning()) return 0;
  g_casting = 1;
  MagicCast.spell = spell;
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

void ClearMagicCast() {
  MagicCast.active = 0;
  MagicCast.phase = 0;
  MagicCast.step = 0;
}
