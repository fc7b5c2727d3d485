#include "party/party_sprites.h"

#include <array>

#include "core/game_observer.h"
#include "engine/sprite_tables.h"

namespace {
std::array<uint8_t, 64> g_monster_shadow{};
std::array<uint8_t, 8> g_member_shadow{};
}  // namespace

void ShowMonsterShadow(int32_t mode, int32_t slot) { NotifyObserver(__func__, {mode, slot}); }
void LoadFieldMemberSpriteArmed(int32_t member, int32_t field_slot, int32_t a, int32_t b,
                                int32_t facing, int32_t sprite_base) {
  NotifyObserver(__func__, {member, field_slot, a, b, facing, sprite_base});
}
void LoadMemberAnimeSet(int32_t member, int32_t set) { NotifyObserver(__func__, {member, set}); }
void LoadMemberSpriteAt(int32_t bank, int32_t member) {
  NotifyObserver(__func__, {bank, member});
}

void SetMonsterShadow(int32_t slot, int32_t shown) {
  if (slot >= 0 && slot < static_cast<int32_t>(g_monster_shadow.size()))
    g_monster_shadow[slot] = shown ? 1 : 0;
}
int32_t GetMonsterShadow(int32_t slot) {
  if (slot < 0 || slot >= static_cast<int32_t>(g_monster_shadow.size())) return 0;
  return g_monster_shadow[slot];
}

void SetMemberShadow(int32_t roster_slot, int32_t shown) {
  if (roster_slot >= 0 && roster_slot < static_cast<int32_t>(g_member_shadow.size()))
    g_member_shadow[roster_slot] = shown ? 1 : 0;
}
int32_t GetMemberShadow(int32_t roster_slot) {
  if (roster_slot < 0 || roster_slot >= static_cast<int32_t>(g_member_shadow.size())) return 0;
  return g_member_shadow[roster_slot];
}

void ClearShadowFlags() {
  g_member_shadow.fill(0);
  g_monster_shadow.fill(0);
}

void FreeShadowSprites() {
  for (int32_t i = 3; i <= 106; ++i) SPR_FreeSpriteAnime(i);
  ClearShadowFlags();
}

void UpdateMemberShadows() {}
void UpdateMonsterShadows(int32_t) {}

void LoadMemberBattleAnime(int32_t field_slot) { NotifyObserver("LoadMemberBattleAnime", {field_slot}); }
