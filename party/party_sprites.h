// The party members' sprites on the map and the shadows of every unit.
//
// Field slot s shows as sprite instance s with its animation data in slots 2s (main file) and
// 2s + 1 (a second set) from graphic cell 320 x s; the member shadow of roster slot r is
// instance 3 + r; unit shadow i is instance 11 + i and follows unit sprite 107 + i.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int32_t kMemberShadowInstance = 3;
constexpr int32_t kMemberShadowCount = 8;
constexpr int32_t kUnitShadowInstance = 11;
constexpr int32_t kUnitShadowCount = 96;
constexpr int32_t kUnitSpriteInstance = 107;
constexpr int32_t kFieldSlotCellSpan = 320;
constexpr int32_t kOffMapAnimeSlot = 232;        // + member id
constexpr int32_t kOffMapAnimeFirstCell = 5208;
constexpr int32_t kShadowDrawMode = 8192;

struct ShadowEntry {
  uint16_t shown = 0;
  uint16_t owner = 0;  // member shadows: the field slot; unit shadows: the unit index
};
extern std::array<ShadowEntry, kMemberShadowCount> MemberShadow;
extern std::array<ShadowEntry, kUnitShadowCount> MonsterShadow;

// "char<member><look><set>.msa": the look is the equipped weapon's place among the member's five
// weapon kinds (0 without one); the set code is 0-9, then a-z. In field mode, when the caller
// allows the field look, the look is 0 and member 0 always uses set b. False (out empty) for a
// set beyond the 36 codes.
bool BuildMemberSpriteName(char* out, size_t out_size, int32_t member, int32_t set,
                           int32_t allow_field_look);
// The equipped weapon's place (0-4) among the five weapon kinds the member's sprites are drawn
// with; 0 without a weapon or for a kind that is not among them.
int32_t WeaponLook(int32_t member);

// ---- Shadows ----
void ClearShadowFlags();
void FreeShadowSprites();
void ShowMemberShadow(int32_t roster_slot);
void ShowMonsterShadow(int32_t ignored, int32_t unit);
void SetMemberShadow(int32_t roster_slot, int32_t show);
void SetMonsterShadow(int32_t unit, int32_t show);
int32_t IsMemberShadowShown(int32_t roster_slot);
int32_t IsMonsterShadowShown(int32_t unit);
int32_t GetMemberShadowOwner(int32_t roster_slot);
int32_t GetMonsterShadowOwner(int32_t unit);
// Once per drawn tick in field and dungeon mode.
void UpdateMemberShadows();
// all non-zero (field mode): every shown unit shadow; zero (dungeon mode): the first 32, for
// active monsters only.
void UpdateMonsterShadows(int32_t all);

// ---- Member sprites ----
void LoadFieldMemberSprite(int32_t member, int32_t field_slot, int32_t x, int32_t y,
                           int32_t facing, int32_t first_cell);
// The same with the weapon look in field mode too.
void LoadFieldMemberSpriteArmed(int32_t member, int32_t field_slot, int32_t x, int32_t y,
                                int32_t facing, int32_t first_cell);
// The main file into slot 2s from cell 320 x s, no instance (menus, the world-map marker).
void LoadMemberSpriteAt(int32_t field_slot, int32_t member);
void LoadMemberBattleAnime(int32_t field_slot, int32_t set);
void LoadMemberAnimeSet(int32_t member, int32_t set);
void LoadMemberExtraAnime(int32_t member, int32_t n);
void UnloadFieldMemberSprite(int32_t field_slot);
