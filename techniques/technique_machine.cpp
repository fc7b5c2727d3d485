#include "techniques/technique_machine.h"

#include "dungeon/dungeon_mode.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "party/conditions.h"
#include "party/growth.h"
#include "party/items.h"
#include "party/party_member.h"

namespace {
// The shared technique set: the block mark (0) and the target cursor (1) of the spells and
// techniques.
constexpr int32_t kTechniqueCommonSlot = 241;
constexpr int32_t kTechniqueCommonFirstCell = 5304;
}  // namespace

void LoadTechniqueCommonAnime() {
  SPR_FreeAnime(kTechniqueCommonSlot, 1);
  SPR_LoadAnime("grpdata.pac", "grp003.msa", kTechniqueCommonSlot, kTechniqueCommonFirstCell);
}
void FreeTechniqueCommonAnime() { SPR_FreeAnime(kTechniqueCommonSlot, 1); }

int32_t HandleTechniqueInput(PadState, PadState) { return 1; }
void UpdateTechnique() {}
void AbortTechnique() {}
int32_t GetTechniqueTarget() { return -1; }
void DrawTechniqueOverlay(platform::Surface*) {}
void CaptureScreenEffect(platform::Surface*) {}
int32_t GetTechniquePrompt() { return 0; }

namespace {
int32_t g_technique_phase = 0;
int32_t g_technique_id = 0;
}  // namespace

int32_t GetTechniquePhase() { return g_technique_phase; }
int32_t GetTechniqueId() { return g_technique_id; }
void SetRunningTechnique(int32_t id, int32_t phase) {
  g_technique_id = id;
  g_technique_phase = phase;
}

int32_t FinishTechnique() {
  g_technique_phase = 0;
  return 1;
}

namespace {
// Weapon item kinds that a technique's weapon mask counts from.
constexpr int32_t kFirstWeaponKind = 7;
constexpr int32_t kTechniqueSealed = 205;
}  // namespace

int32_t CanUseTechnique(int32_t member, int32_t id) {
  const PartyMemberRecord* m = ExistingMember(member);
  if (!m || id < 0 || id >= kTechniqueCapacity) return 0;
  const TechniqueDataRecord& t = TechniqueData[static_cast<size_t>(id)];
  const int32_t bit = GetItemKind(m->equipment[kEquipWeapon]) - kFirstWeaponKind;
  if (bit < 0 || bit > 15 || !(t.weapon_kinds & (1u << bit))) return 0;
  if (m->stats.mp < t.mp_cost) return 0;
  if (GetUnitCondition(0, member, kTechniqueSealed) != 0) return 0;
  return 1;
}

int32_t StartTechnique(int32_t member, int32_t id) {
  if (g_technique_phase != 0 || !CanUseTechnique(member, id)) return 0;
  g_technique_id = id;
  g_technique_phase = 13;
  UseMemberMP(member, TechniqueData[static_cast<size_t>(id)].mp_cost);
  SetDungeonPhase(9);
  return 1;
}
