/*
 * Loads party members' animation files into sprite data slots and runs the shadow sprites that
 * follow members and units. A load goes through a file name built from member, weapon look and
 * set, and the main file's end cell is noted per field slot so that a second set can be placed
 * right behind it. So LoadFieldMemberSprite or its armed variant has to run before
 * LoadMemberBattleAnime for the same slot. Loading a field sprite also turns that member's shadow
 * on. The shadow flags are shared state: the Show and Set functions change them, and the two
 * update functions read them to move the shadow instances.
 */
#include "party/party_sprites.h"

#include <cstdio>

#include "core/debug_messages.h"
#include "core/game_state.h"
#include "core/state_registry.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "party/items.h"
#include "party/monster_link.h"
#include "party/party_member.h"

std::array<ShadowEntry, kMemberShadowCount> MemberShadow{};
std::array<ShadowEntry, kUnitShadowCount> MonsterShadow{};

namespace {

constexpr const char* kArchive = "grpdata.pac";
// Units 0-31 are the ones UpdateMonsterShadows looks at when all is 0.
constexpr int32_t kDungeonMonsterCount = 32;
constexpr int32_t kOffScreen = -999;
constexpr char kSetCodes[] = "0123456789abcdefghijklmnopqrstuvwxyz";
// The length of kSetCodes without its terminating zero, so index 35 ('z') is the last valid one.
constexpr int32_t kSetCount = 36;
constexpr int32_t kFieldLeaderSet = 11;  // 'b'

// The first graphic cell after each field slot's main file, where its second set goes.
std::array<int32_t, kFieldSlots> g_cells_end{};
// Its initialiser runs at program start and hands the shadow arrays and the cell ends to the state
// registry; the bool itself is not read.
[[maybe_unused]] const bool kStateListed = ListGameState(MemberShadow, MonsterShadow, g_cells_end);

bool IsFieldSlot(int32_t s) { return s >= 0 && s < kFieldSlots; }
bool IsMemberShadowSlot(int32_t r) { return r >= 0 && r < kMemberShadowCount; }
bool IsUnitShadowSlot(int32_t i) { return i >= 0 && i < kUnitShadowCount; }


// Frees data slot `slot` and loads the member's file of `set` into it; the cells it used.
int32_t LoadMemberFile(int32_t member, int32_t set, int32_t allow_field_look, int32_t slot,
                       int32_t first_cell) {
  // The slot is freed before the name is built, so a set without a name leaves the slot empty and
  // counts as 0 cells.
  SPR_FreeAnime(slot, 0);
  char name[32];
  if (!BuildMemberSpriteName(name, sizeof name, member, set, allow_field_look)) {
    DebugMessage("キャラ%d のアニメセット%d はありません", member, set);
    return 0;
  }
  return SPR_LoadAnime(kArchive, name, slot, first_cell);
}

// The roster slot whose entry stands in field slot s, -1 when none.
int32_t RosterSlotOnField(int32_t s) {
  for (int32_t r = 0; r < static_cast<int32_t>(PartyRoster.size()); ++r)
    if (PartyRoster[static_cast<size_t>(r)].used && PartyRoster[static_cast<size_t>(r)].field_slot == s)
      return r;
  return -1;
}

// Builds the shadow as a copy of the owner's instance, then gives it the shadow draw mode, with
// priority 0 where LoadFieldSprite gives members 126-128.
void MakeShadowOf(int32_t shadow, int32_t owner) {
  SPR_SetSpriteAnime2(shadow, 0, 0, 0, 0, 0);
  SPR_CopySpriteAnime(shadow, owner);
  SPR_SetSpriteAnimeMode(shadow, kShadowDrawMode);
  SPR_SetSpriteAnimePriority(shadow, 0);
  SPR_SetSpriteAnimeLayer(shadow, 0);
}

void LoadFieldSprite(int32_t member, int32_t s, int32_t x, int32_t y, int32_t facing,
                     int32_t first_cell, int32_t allow_field_look) {
  // Both the field slot and the member record must already be marked used, so the party entries
  // are filled in before a sprite is loaded.
  if (!IsFieldSlot(s) || !FieldParty[static_cast<size_t>(s)].used || !IsMemberId(member) ||
      !PartyMember[static_cast<size_t>(member)].used)
    return;
  SPR_FreeAnime(2 * s, 1);
  const int32_t cells = LoadMemberFile(member, 0, allow_field_look, 2 * s, first_cell);
  // With first cell 320 and a file of 50 cells the end is 370, where LoadMemberBattleAnime starts
  // the second set. A failed load gives 0 cells and leaves the end at first_cell.
  g_cells_end[static_cast<size_t>(s)] = first_cell + cells;
  SPR_SetSpriteAnime2(s, x, y, 0, 2 * s, facing);
  SPR_SetSpriteAnimePriority(s, static_cast<uint8_t>(128 - s));
  // Sets the shadow flag to shown on each load; a caller that wants no shadow must hide it after
  // this call.
  const int32_t r = RosterSlotOnField(s);
  if (r >= 0) ShowMemberShadow(r);
}

}  // namespace

int32_t WeaponLook(int32_t member) {
  if (!IsMemberId(member)) return 0;
  const int32_t weapon = PartyMember[static_cast<size_t>(member)].equipment[kEquipWeapon];
  if (weapon == 0) return 0;
  const int32_t kind = GetItemKind(weapon);
  const auto& kinds = CharacterDefaults[static_cast<size_t>(member)].look_weapon_kinds;
  // A kind not in the list ends in look 0, the same look as the first kind in the list.
  for (size_t look = 0; look < kinds.size(); ++look)
    if (kinds[look] == kind) return static_cast<int32_t>(look);
  return 0;
}

bool BuildMemberSpriteName(char* out, size_t out_size, int32_t member, int32_t set,
                           int32_t allow_field_look) {
  if (!out || out_size == 0) return false;
  int32_t look = WeaponLook(member);
  const bool field_look = allow_field_look && GetGameState() == kStateField;
  // The override comes before the range check, so member 0 in field mode gets set 11 whatever set
  // was asked for.
  if (field_look) {
    look = 0;
    if (member == 0) set = kFieldLeaderSet;
  }
  out[0] = '\0';
  // A set beyond the 36 codes names no file.
  if (set < 0 || set >= kSetCount) return false;
  // Member 3 with look 2 and set 11 gives "char032b.msa".
  std::snprintf(out, out_size, "char%02d%01d%c.msa", member, look, kSetCodes[set]);
  return true;
}

// ---- Shadows ----

void ClearShadowFlags() {
  for (ShadowEntry& e : MemberShadow) e.shown = 0;
  for (ShadowEntry& e : MonsterShadow) e.shown = 0;
}

void FreeShadowSprites() {
  for (int32_t r = 0; r < kMemberShadowCount; ++r) SPR_FreeSpriteAnime(kMemberShadowInstance + r);
  for (int32_t i = 0; i < kUnitShadowCount; ++i) SPR_FreeSpriteAnime(kUnitShadowInstance + i);
  ClearShadowFlags();
}

void ShowMemberShadow(int32_t r) {
  if (!IsMemberShadowSlot(r)) return;
  const int32_t s = PartyRoster[static_cast<size_t>(r)].field_slot;
  // A member off the map has field slot -1, which is stored as owner 65535; the flag is set but no
  // shadow sprite is made.
  MemberShadow[static_cast<size_t>(r)] = ShadowEntry{1, static_cast<uint16_t>(s)};
  if (IsFieldSlot(s)) MakeShadowOf(kMemberShadowInstance + r, s);
}

void ShowMonsterShadow(int32_t, int32_t i) {
  if (!IsUnitShadowSlot(i)) return;
  // Unit 5 gets shadow instance 16, which copies unit sprite 112.
  MonsterShadow[static_cast<size_t>(i)] = ShadowEntry{1, static_cast<uint16_t>(i)};
  MakeShadowOf(kUnitShadowInstance + i, kUnitSpriteInstance + i);
}

void SetMemberShadow(int32_t r, int32_t show) {
  if (!IsMemberShadowSlot(r)) return;
  // Showing sets the flag and the visibility only; the instance itself is built by
  // ShowMemberShadow. An index outside 0-7, such as the -1 of an emptied field entry, is ignored.
  MemberShadow[static_cast<size_t>(r)].shown = show ? 1 : 0;
  if (!show) SPR_FreeSpriteAnime(kMemberShadowInstance + r);
  SPR_ShowSpriteAnime(kMemberShadowInstance + r, show ? 1u : 0u);
}

void SetMonsterShadow(int32_t i, int32_t show) {
  if (!IsUnitShadowSlot(i)) return;
  MonsterShadow[static_cast<size_t>(i)].shown = show ? 1 : 0;
  if (!show) SPR_FreeSpriteAnime(kUnitShadowInstance + i);
}

int32_t IsMemberShadowShown(int32_t r) {
  return IsMemberShadowSlot(r) ? MemberShadow[static_cast<size_t>(r)].shown : 0;
}
int32_t IsMonsterShadowShown(int32_t i) {
  return IsUnitShadowSlot(i) ? MonsterShadow[static_cast<size_t>(i)].shown : 0;
}
int32_t GetMemberShadowOwner(int32_t r) {
  return IsMemberShadowSlot(r) ? MemberShadow[static_cast<size_t>(r)].owner : 0;
}
int32_t GetMonsterShadowOwner(int32_t i) {
  return IsUnitShadowSlot(i) ? MonsterShadow[static_cast<size_t>(i)].owner : 0;
}

// Takes the owner from the roster's current field slot, not from the stored owner, so a shadow
// follows its roster entry even after the field slots have been renumbered.
void UpdateMemberShadows() {
  for (int32_t r = 0; r < kMemberShadowCount; ++r) {
    const PartyRosterEntry& e = PartyRoster[static_cast<size_t>(r)];
    if (!e.used || !IsFieldSlot(e.field_slot)) continue;
    const int32_t s = e.field_slot;
    int32_t x = 0, y = 0, anime = 0;
    SPR_GetSpriteAnimePos(s, &x, &y, &anime);
    const int32_t shadow = kMemberShadowInstance + r;
    // Copied again on each update so that the shadow shows what its owner shows now.
    SPR_CopySpriteAnime(shadow, s);
    if (MemberShadow[static_cast<size_t>(r)].shown) {
      const int32_t z = e.member < PartyMember.size() ? PartyMember[e.member].z : 0;
      SPR_SetSpriteAnimePos2(shadow, x, y, z, anime);
    } else {
      // A hidden shadow is still copied from its owner, so it is parked at -999, -999 instead.
      SPR_SetSpriteAnimePos2(shadow, kOffScreen, kOffScreen, 0, anime);
    }
  }
}

void UpdateMonsterShadows(int32_t all) {
  const int32_t count = all ? kUnitShadowCount : kDungeonMonsterCount;
  for (int32_t i = 0; i < count; ++i) {
    // SetMonsterShadow has freed the sprite of a hidden unit shadow, so it is skipped here rather
    // than parked off screen as a member's is.
    if (!MonsterShadow[static_cast<size_t>(i)].shown) continue;
    if (!all && !IsMonsterUnitActive(i)) continue;
    const int32_t owner = kUnitSpriteInstance + i;
    int32_t x = 0, y = 0, anime = 0;
    SPR_GetSpriteAnimePos(owner, &x, &y, &anime);
    SPR_CopySpriteAnime(kUnitShadowInstance + i, owner);
    SPR_SetSpriteAnimePos2(kUnitShadowInstance + i, x, y, 0, anime);
  }
}

// ---- Member sprites ----

void LoadFieldMemberSprite(int32_t member, int32_t s, int32_t x, int32_t y, int32_t facing,
                           int32_t first_cell) {
  LoadFieldSprite(member, s, x, y, facing, first_cell, 1);
}

void LoadFieldMemberSpriteArmed(int32_t member, int32_t s, int32_t x, int32_t y, int32_t facing,
                                int32_t first_cell) {
  LoadFieldSprite(member, s, x, y, facing, first_cell, 0);
}

void LoadMemberSpriteAt(int32_t s, int32_t member) {
  if (!IsFieldSlot(s) || !IsMemberId(member)) return;
  // Slot 2 loads into data slot 4 from cell 640. The cell count is not kept: g_cells_end still
  // holds what LoadFieldSprite noted last.
  LoadMemberFile(member, 0, 1, 2 * s, kFieldSlotCellSpan * s);
}

void LoadMemberBattleAnime(int32_t s, int32_t set) {
  if (!IsFieldSlot(s) || !FieldParty[static_cast<size_t>(s)].used) return;
  const int32_t member = static_cast<int32_t>(FieldParty[static_cast<size_t>(s)].member);
  if (!IsMemberId(member)) return;
  // Passes 0 for the field look, so the equipped weapon shows in field mode too. Slot 1 loads into
  // data slot 3, and the main file in slot 2 stays.
  LoadMemberFile(member, set, 0, 2 * s + 1, g_cells_end[static_cast<size_t>(s)]);
}

void LoadMemberAnimeSet(int32_t member, int32_t set) {
  if (!IsMemberId(member)) return;
  const uint16_t s = PartyMember[static_cast<size_t>(member)].field_slot;
  // Off the map the record holds a value of 3 or more, and the set goes to the member's own data
  // slot: member 2 uses slot 234 from cell 5216.
  if (s < kFieldSlots) {
    LoadMemberBattleAnime(s, set);
    return;
  }
  LoadMemberFile(member, set, 0, kOffMapAnimeSlot + member, kOffMapAnimeFirstCell + 4 * member);
}

void LoadMemberExtraAnime(int32_t member, int32_t n) {
  if (!IsMemberId(member)) return;
  // This is the data slot LoadMemberAnimeSet uses for a member off the map, so each of the two
  // replaces what the other loaded.
  SPR_FreeAnime(kOffMapAnimeSlot + member, 0);
  char name[32];
  // The look is fixed at 0 and n is written in decimal, not through kSetCodes: member 2 with n 3
  // gives "char0203.msa".
  std::snprintf(name, sizeof name, "char%02d0%d.msa", member, n);
  SPR_LoadAnime(kArchive, name, kOffMapAnimeSlot + member, kOffMapAnimeFirstCell + 8 * member);
}

void UnloadFieldMemberSprite(int32_t s) {
  if (!IsFieldSlot(s)) return;
  // The shadow is found through the roster, so this must run while the roster entry still names
  // field slot s.
  const int32_t r = RosterSlotOnField(s);
  if (r >= 0) SetMemberShadow(r, 0);
  SPR_FreeSpriteAnime(s);
  SPR_FreeAnime(2 * s, 1);
  SPR_FreeAnime(2 * s + 1, 1);
}
