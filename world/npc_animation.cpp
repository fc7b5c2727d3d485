/*
 * Keeps the field's sprites in step with the game's records. Animation files for NPCs and event
 * sprites are packed into one run of graphic cells, tracked by NpcAnimeSlot and AnimeCellTotal;
 * loading adds at the end of the run, and unloading moves the later animations down.
 * UpdatePartyFollow and several of the unit operations change only records such as PartyMember,
 * NpcSlot and EventSprite. UpdateFieldSprites then carries position, animation number, layer and
 * brightness to the sprite instances, so a lasting change to these belongs in the record, not on
 * the instance.
 */
#include "world/npc_animation.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/debug_messages.h"
#include "core/game_state.h"
#include "core/state_registry.h"
#include "engine/raster_rects.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "party/party_member.h"
#include "party/party_sprites.h"
#include "party/roster.h"
#include "world/event_host.h"
#include "world/field_objects.h"
#include "world/field_state.h"
#include "world/field_walk.h"
#include "world/unit_movement.h"
#include "world/unit_registry.h"

// NPC animation a owns entries 2a and 2a + 1, the second being its second set; event animation e
// owns kFirstEventAnimeEntry + e. first_cell counts from kPackedCellFirst, not from the start of
// GraphicTable.
std::array<NpcAnimeEntry, kNpcAnimeEntryCount> NpcAnimeSlot{};
// Cells held by the loaded entries, and thereby the offset at which LoadEntry puts the next file.
uint32_t AnimeCellTotal = 0;
// Holds offsets from the followed unit rather than screen positions, because UpdateFieldSprites
// places the marks anew on each call.
std::array<FeelMarkRecord, kFeelMarkCount> FeelMark{};

namespace {

constexpr const char* kGrpArchive = "grpdata.pac";

// The followers' gaps on the trail and the positions they took on the previous call.
int32_t g_gap2 = 6, g_gap3 = 6;
// Row 0 belongs to FieldParty[1] and row 1 to FieldParty[2], each as x, y.
std::array<std::array<int32_t, 2>, 2> g_follower_last{};
// Nothing reads this constant; it exists so that its initializer runs and hands the variables to
// ListGameState.
[[maybe_unused]] const bool kStateListed =
    ListGameState(AnimeCellTotal, FeelMark, NpcAnimeSlot, g_follower_last, g_gap2, g_gap3);

int32_t EntrySlot(int32_t entry) { return kNpcAnimeDataSlot + entry; }

// Moves every entry that lay above the freed one down, in increasing order, so that no
// animation overwrites one that has not moved yet.
void PackFrom(uint32_t freed_first) {
  // Example: entries lie at 0 (10 cells), 10 (5 cells) and 15 (8 cells). Freeing the middle one
  // gives freed_first 10, the last entry moves from 15 to 10, and p ends at 18, the same as the
  // reduced total.
  std::vector<int32_t> above;
  for (int32_t i = 0; i < kNpcAnimeEntryCount; ++i)
    if (NpcAnimeSlot[i].loaded && NpcAnimeSlot[i].first_cell > freed_first) above.push_back(i);
  std::stable_sort(above.begin(), above.end(), [](int32_t a, int32_t b) {
    return NpcAnimeSlot[a].first_cell < NpcAnimeSlot[b].first_cell;
  });
  uint32_t p = freed_first;
  for (int32_t i : above) {
    SPR_MoveAnimeCells(EntrySlot(i), kPackedCellFirst + static_cast<int32_t>(p));
    NpcAnimeSlot[i].first_cell = p;
    p += NpcAnimeSlot[i].cell_count;
  }
}

void UnloadEntry(int32_t entry) {
  NpcAnimeEntry& e = NpcAnimeSlot[entry];
  if (!e.loaded) return;
  e.loaded = 0;
  SPR_FreeAnime(EntrySlot(entry), 1);
  // The total is unsigned, so the subtraction is capped to stop it wrapping round to a huge
  // offset.
  AnimeCellTotal -= std::min(AnimeCellTotal, e.cell_count);
  // Needs the entry's old first_cell, so the two fields are cleared only afterwards.
  PackFrom(e.first_cell);
  e.first_cell = 0;
  e.cell_count = 0;
}

void LoadEntry(int32_t entry, const char* file) {
  NpcAnimeEntry& e = NpcAnimeSlot[entry];
  e.loaded = 1;
  // Taken before the total grows, so the file starts right behind the cells already in use.
  e.first_cell = AnimeCellTotal;
  e.cell_count = 0;
  SPR_FreeAnime(EntrySlot(entry), 0);
  // The packed animations must stay below the emotion marks' cells: a file that would reach
  // them is not kept, and the cells it wrote over are put back.
  std::vector<GraphicCell> above(GraphicTable.begin() + kFeelMarkCellFirst,
                                 GraphicTable.begin() + kUserGraphicFirst);
  int32_t n = SPR_LoadAnime(kGrpArchive, file, EntrySlot(entry),
                            kPackedCellFirst + static_cast<int32_t>(e.first_cell));
  // The cell count is known only once the file is loaded, hence the check comes after the fact.
  // With 10 cells left below the marks a file of 10 is kept and one of 11 is dropped. The 64-bit
  // sum cannot overflow.
  if (n > 0 && kPackedCellFirst + static_cast<int64_t>(e.first_cell) + n > kFeelMarkCellFirst) {
    DebugPrint("%s: %d cells do not fit below the emotion marks", file, n);
    SPR_FreeAnime(EntrySlot(entry), 0);
    std::copy(above.begin(), above.end(), GraphicTable.begin() + kFeelMarkCellFirst);
    n = 0;
  }
  // A negative result counts as no cells; cast directly it would become a huge unsigned count.
  e.cell_count = static_cast<uint32_t>(std::max(n, 0));
  AnimeCellTotal += e.cell_count;
}


// Wraps instead of clamping: 256 gives 0 and -1 gives 255.
uint8_t ByteOf(int32_t v) { return static_cast<uint8_t>(v & 0xFF); }

// The party table record of a party or NPC slot, -1 for none.
int32_t SlotObject(int32_t slot, int32_t kind) {
  // A party slot leads through FieldParty to its member, so an unused slot has no record. An NPC
  // slot maps straight to its record whether or not the slot is in use. Event sprites have no such
  // record and end at the final -1, so operations that support them must branch before calling
  // this.
  if (kind == kSpriteKindParty) {
    if (slot < 0 || slot >= 3 || !FieldParty[slot].used) return -1;
    const int32_t object = static_cast<int32_t>(FieldParty[slot].member);
    return IsPartyMemberIndex(object) ? object : -1;
  }
  if (kind == kSpriteKindNpc || kind == kSpriteKindNpc2) {
    if (slot < 0 || slot >= kNpcSlotCount) return -1;
    return kFirstNpcObject + slot;
  }
  return -1;
}

// Does not check n; the caller must have done so.
void StartEventSpriteInstance(int32_t n) {
  const EventSpriteEntry& e = EventSprite[n];
  SPR_SetSpriteAnime2(kEventSpriteInstance + n, FieldScreenX(e.x), FieldScreenY(e.y), e.z,
                      kEventAnimeDataSlot + static_cast<int32_t>(e.file),
                      static_cast<int32_t>(e.anime));
}

}  // namespace

// ---- Animation files -----------------------------------------------------------------------------

void LoadNpcAnime(int32_t a, int32_t number, int32_t letter, int32_t second, int32_t monster) {
  if (a < 0 || a >= kNpcAnimeCount) {
    DebugMessage("そ、そこはだめ[%d]\n(NPCアニメは 0～47)", a);
    return;
  }
  const int32_t set = second ? 1 : 0;
  // Example: a = 5, number 7, letter 'a' and a nonzero second give entry 11 and "char070a.msa";
  // with monster set the file is "mnst007a.msa".
  const int32_t entry = 2 * a + set;
  // Kind 1 or 2 picks this same entry. Unloading first closes its gap and lowers AnimeCellTotal
  // before LoadEntry reads it as the new start.
  if (NpcAnimeSlot[entry].loaded) UnloadNpcAnime(a, 1 + set);
  char file[48];
  const char c = static_cast<char>(letter);
  if (monster)
    std::snprintf(file, sizeof file, "mnst%03d%c.msa", number, c);
  else
    std::snprintf(file, sizeof file, "char%02d0%c.msa", number, c);
  LoadEntry(entry, file);
}

void LoadEventAnime(int32_t e, int32_t number) {
  if (e < 0 || e >= kEventAnimeCount) {
    DebugMessage("そ、そこはだめ[%d]\n(イベントアニメは 0-15)", e);
    return;
  }
  if (NpcAnimeSlot[kFirstEventAnimeEntry + e].loaded) UnloadNpcAnime(e, 3);
  char file[48];
  std::snprintf(file, sizeof file, "event%03d.msa", number);
  LoadEntry(kFirstEventAnimeEntry + e, file);
}

// Kind 0 frees the second set of party slot n, which is not in NpcAnimeSlot and so moves no other
// animation. Kinds 1 and 4 unload an NPC's first set, 2 and 5 its second, 3 an event animation.
// Numbers out of range and entries not loaded are ignored, so the release loops can call this
// without checking.
void UnloadNpcAnime(int32_t n, int32_t kind) {
  switch (kind) {
    case 0:
      if (n >= 0 && n < 3) SPR_FreeAnime(2 * n + 1, 1);
      return;
    case 1:
    case 4:
    case 2:
    case 5: {
      if (n < 0 || n >= kNpcAnimeCount) return;
      UnloadEntry(2 * n + ((kind == 2 || kind == 5) ? 1 : 0));
      return;
    }
    case 3:
      if (n >= 0 && n < kEventAnimeCount) UnloadEntry(kFirstEventAnimeEntry + n);
      return;
    default: return;
  }
}

// Finds the palette through step 0 of animation 0 and tints it in place, so a second call starts
// from the colours the first one left. Without a palette nothing happens.
void TintAnimePalette(int32_t data_slot, int32_t level) {
  GraphicCell cell;
  SPR_GetAnimeStepGraphic(&cell, data_slot, 0, 0);
  if (!cell.Palette) return;
  // The cell borrows the palette of the slot's own picture, which the slot owns and may change.
  auto* palette = const_cast<uint16_t*>(cell.Palette);
  TintPalette(palette, palette, ByteOf(level));
}

// ---- Emotion marks -------------------------------------------------------------------------------

void LoadFeelMarks() {
  // The marks have a fixed place above the packed run and are not counted in AnimeCellTotal, so
  // packing does not move them.
  SPR_FreeAnime(kFeelMarkDataSlot, 0);
  SPR_LoadAnime(kGrpArchive, "Evmark.msa", kFeelMarkDataSlot, kFeelMarkCellFirst);
}

void ClearFeelMarkSprites() {
  // The instances go before the animation data they play from.
  for (int32_t m = 0; m < kFeelMarkCount; ++m) SPR_FreeSpriteAnime(kFeelMarkInstance + m);
  SPR_FreeAnime(kFeelMarkDataSlot, 1);
}

void ShowFeelMark(int32_t m, int32_t object, int32_t x_offset, int32_t height_offset,
                  int32_t anime, int32_t flags) {
  if (m < 0 || m >= kFeelMarkCount || !IsPartyMemberIndex(object)) return;
  // The record lets UpdateFieldSprites keep the mark on its unit. Both places add the same 20 to
  // the height; if they differed, the mark would jump at the next update.
  FeelMark[m] = FeelMarkRecord{static_cast<uint32_t>(object), x_offset, height_offset, anime};
  int32_t x, y;
  FieldScreenPos(object, &x, &y);
  SPR_FreeSpriteAnime(kFeelMarkInstance + m);
  SPR_SetSpriteAnime2(kFeelMarkInstance + m, x + x_offset, y,
                      PartyMember[object].z + height_offset + 20, kFeelMarkDataSlot, anime);
  SPR_SetSpriteAnimeFlags(kFeelMarkInstance + m, static_cast<uint16_t>(flags));
}

void StepFeelMark(int32_t m) {
  if (m < 0 || m >= kFeelMarkCount) return;
  // The record has to advance along with the instance, since UpdateFieldSprites passes f.anime on
  // and would otherwise bring back the old number. Each call adds 11 again: 3 becomes 14, then 25.
  FeelMark[m].anime += 11;
  SPR_ChangeSpriteAnime(kFeelMarkInstance + m, FeelMark[m].anime, 1);
}

// ---- Placement -----------------------------------------------------------------------------------

int32_t FieldScreenX(int32_t pixel_x) {
  // The camera is held as steps of 8 pixels plus a remainder. With pixel_x 200, camX 10, remX 3
  // and no shake the result is 200 - 80 - 3 + 32 = 149.
  return pixel_x - 8 * FieldCamera.camX - FieldCamera.remX + ShakeOffset.x + 32;
}
int32_t FieldScreenY(int32_t pixel_y) {
  return pixel_y - 8 * FieldCamera.camY - FieldCamera.remY + ShakeOffset.y + 16;
}

// Either output pointer may be null when only one coordinate is wanted.
void FieldScreenPos(int32_t object, int32_t* x, int32_t* y) {
  int32_t px = 0, py = 0;
  GetObjectPos(object, &px, &py, nullptr, nullptr);
  if (x) *x = FieldScreenX(px);
  if (y) *y = FieldScreenY(py);
}

// Goes through party, NPCs, event sprites and emotion marks. A party member, NPC or event sprite
// that is not shown is only hidden and the rest of its update skipped, so its instance keeps its
// old position until it is shown again.
void UpdateFieldSprites() {
  for (int32_t k = 0; k < kFieldSlots; ++k) {
    if (!FieldParty[k].used || !IsPartyMemberIndex(static_cast<int32_t>(FieldParty[k].member)))
      continue;
    const int32_t object = static_cast<int32_t>(FieldParty[k].member);
    const PartyMemberRecord& r = PartyMember[object];
    SPR_ShowSpriteAnime(k, r.used);
    if (!r.used) continue;
    SPR_SetSpriteAnimeDoubleSpeed(k, 0);
    // Animations from 8 up are the moving ones: direction 3 shows number 3 while standing and 11
    // while moving.
    const bool standing = r.action == kActionIdle || r.action == kActionExtraSet ||
                          r.action == kActionDown;
    if (r.action == kActionRun) SPR_SetSpriteAnimeDoubleSpeed(k, 1);
    int32_t x, y;
    FieldScreenPos(object, &x, &y);
    const int32_t z = r.z + ((r.walk_flags & kWalkOnStairs) ? 4 : 0);
    // Subtracting k gives members on the same spot different y values, slot 0 keeping the largest.
    SPR_SetSpriteAnimePos2(k, x, y - k, z, standing ? r.direction : r.direction + 8);
    if (SprAnime[k].Used) SPR_SetSpriteAnimeBright(k, (r.walk_flags & kWalkShaded) ? 80 : 128);
  }

  for (int32_t n = 0; n < kNpcSlotCount; ++n) {
    if (!NpcSlotUsed[n]) continue;
    const int32_t object = kFirstNpcObject + n;
    const int32_t instance = kNpcSpriteInstance + n;
    PartyMemberRecord& r = PartyMember[object];
    const UnitMoveRecord& u = UnitMove[object];
    SPR_ShowSpriteAnime(instance, r.used);
    if (!r.used) continue;
    // Priority is stored relative to 128: SetUnitSpritePriority turns 200 into 72, and here it
    // becomes layer 200 again.
    SPR_SetSpriteAnimeLayer(instance, ByteOf(NpcSlot[n].priority + 128));
    SPR_SetSpriteAnimeDoubleSpeed(instance, 0);
    const bool standing = r.action == kActionIdle || r.action == kActionExtraSet;
    if (!standing && u.speed >= 8) SPR_SetSpriteAnimeDoubleSpeed(instance, 1);
    int32_t x, y;
    FieldScreenPos(object, &x, &y);
    SPR_SetSpriteAnimePos2(instance, x, y, r.z, standing ? r.direction : r.direction + 8);
    // Set back to 0 on every call, so the fade mode below goes away by itself once the unit is no
    // longer fading.
    SPR_SetSpriteAnimeMode(instance, 0);
    // The flag is both set and cleared here, so an NPC brightens again once it leaves a shaded
    // place.
    if (GetEventAt(r.x, r.y, 1, 1) & 32)
      r.walk_flags |= kWalkShaded;
    else
      r.walk_flags &= static_cast<uint16_t>(~kWalkShaded);
    if (u.kind == kMoveFade) {
      SPR_SetSpriteAnimeMode(instance, 2048);
      int32_t level = 128;
      if (u.speed > 0) {
        // Progress 0 fades out, any other value fades in. With speed 40 and step_count 10 the
        // level is 30 * 128 / 40 = 96 going out and 10 * 128 / 40 = 32 coming in. The clamp keeps
        // it within 0 to 128.
        const int32_t counter = std::clamp<int32_t>(u.step_count, 0, u.speed);
        level = u.progress == 0 ? (u.speed - counter) * 128 / u.speed : counter * 128 / u.speed;
      } else {
        level = u.progress == 0 ? 0 : 128;  // a fade of no ticks is over at once
      }
      SPR_SetSpriteAnimeBright(instance, ByteOf(level));
    } else {
      SPR_SetSpriteAnimeBright(instance, (r.walk_flags & kWalkShaded) ? 80 : 128);
    }
  }

  for (int32_t n = 0; n < static_cast<int32_t>(EventSprite.size()); ++n) {
    const EventSpriteEntry& e = EventSprite[n];
    if (!e.used) continue;
    const int32_t instance = kEventSpriteInstance + n;
    SPR_ShowSpriteAnime(instance, e.shown);
    if (!e.shown) continue;
    SPR_SetSpriteAnimeLayer(instance, ByteOf(e.priority + 128));
    SPR_SetSpriteAnimePos2(instance, FieldScreenX(e.x), FieldScreenY(e.y), e.z,
                           static_cast<int32_t>(e.anime));
  }

  for (int32_t m = 0; m < kFeelMarkCount; ++m) {
    const FeelMarkRecord& f = FeelMark[m];
    const int32_t object = static_cast<int32_t>(f.object);
    if (!IsPartyMemberIndex(object)) continue;
    const int32_t instance = kFeelMarkInstance + m;
    SPR_ShowSpriteAnime(instance, PartyMember[object].used);
    // An NPC's mark shares its layer; a mark over a party member gets the base layer 128.
    const int32_t priority =
        object >= kFirstNpcObject ? NpcSlot[object - kFirstNpcObject].priority : 0;
    SPR_SetSpriteAnimeLayer(instance, ByteOf(128 + priority));
    int32_t x, y;
    FieldScreenPos(object, &x, &y);
    SPR_SetSpriteAnimePos2(instance, x + f.x_offset, y,
                           PartyMember[object].z + f.height_offset + 20, f.anime);
  }
}

void ResetPartyFollow() {
  g_gap2 = 6;
  g_gap3 = 6;
  // With the positions at 0, 0 the next update takes a follower anywhere else on the trail as
  // having moved.
  g_follower_last = {};
}

void UpdatePartyFollow() {
  if (const PartyMemberRecord* leader = FieldLeaderRecord()) {
    const int16_t action = leader->action;
    const int32_t wanted = action == kActionIdle ? 6
                           : action == kActionWalk ? 9
                           : action == kActionRun  ? 12
                                                   : 0;
    // One gap changes by one step per call, and the second waits until the first has arrived, so
    // followers spread out or close up gradually. From standing to running, g_gap2 takes 6 calls
    // from 6 to 12, then g_gap3 takes another 6.
    if (g_gap2 != wanted)
      g_gap2 += g_gap2 < wanted ? 1 : -1;
    else if (g_gap3 != wanted)
      g_gap3 += g_gap3 < wanted ? 1 : -1;
  }
  // Trail indices of the two followers: gaps of 6 and 6 give entries 6 and 13, gaps of 12 and 12
  // give 12 and 25.
  const int32_t entries[2] = {g_gap2, g_gap2 + g_gap3 + 1};
  for (int32_t f = 0; f < 2; ++f) {
    const FieldPartyEntry& slot = FieldParty[f + 1];
    if (!slot.used || !IsPartyMemberIndex(static_cast<int32_t>(slot.member))) continue;
    const PartyTrailEntry& t = PartyTrail[std::clamp(entries[f], 0, kPartyTrailLength - 1)];
    PartyMemberRecord& r = PartyMember[slot.member];
    r.x = static_cast<int16_t>(t.x);
    r.y = static_cast<int16_t>(t.y);
    r.z = static_cast<int16_t>(t.z);
    r.direction = static_cast<int16_t>(t.direction);
    r.walk_flags = t.walk_flags;
    // Must be compared before g_follower_last is overwritten below. A follower whose trail entry
    // has not moved stands idle whatever action the trail recorded.
    const bool still = t.x == g_follower_last[f][0] && t.y == g_follower_last[f][1];
    r.action = still ? kActionIdle : static_cast<int16_t>(t.action);
    g_follower_last[f] = {t.x, t.y};
  }
  // Comes after the trail copy so that it overrides the actions just written. The value 2 holds
  // the party for one call and then clears itself; other nonzero values stay until changed
  // elsewhere.
  if (FieldInputLock != 0) {
    for (const FieldPartyEntry& slot : FieldParty)
      if (slot.used && IsPartyMemberIndex(static_cast<int32_t>(slot.member)))
        PartyMember[slot.member].action = kActionIdle;
    if (FieldInputLock == 2) FieldInputLock = 0;
  }
}

void ResetPartyFieldUnits() {
  if (GetGameState() != kStateField) return;
  for (int32_t k = 0; k < kFieldSlots; ++k) {
    if (!FieldParty[k].used || !IsPartyMemberIndex(static_cast<int32_t>(FieldParty[k].member)))
      continue;
    PartyMemberRecord& r = PartyMember[FieldParty[k].member];
    // Party slot k uses animation data slots 2k and 2k + 1, the same pair ReleasePartyAnimes
    // frees.
    r.anime_slot = static_cast<int16_t>(2 * k);
    r.box_width = 8;
    r.box_depth = 4;
  }
  RegisterParty();
}

void ReloadFieldParty() {
  ReloadFieldPartySprites();
  ResetPartyFieldUnits();
}

// ---- Release -------------------------------------------------------------------------------------

void ReleaseFieldAnimes(int32_t all) {
  // Sprites are removed before the animations they play. With all zero the NPCs' first sets and
  // event animations 0 to 3 stay loaded, while second sets and event animations from 4 up go.
  if (all) {
    for (int32_t n = 0; n < kNpcSlotCount; ++n) RemoveNpcSprite(n);
    for (int32_t n = 0; n < kEventSpriteCount; ++n) RemoveEventSprite(n);
    for (int32_t a = 0; a < 24; ++a) UnloadNpcAnime(a, 1);
  }
  for (int32_t a = 0; a < 24; ++a) UnloadNpcAnime(a, 2);
  if (all)
    for (int32_t e = 0; e < 4; ++e) UnloadNpcAnime(e, 3);
  for (int32_t e = 4; e < kEventAnimeCount; ++e) UnloadNpcAnime(e, 3);
}

void ReleasePartyAnimes(int32_t all) {
  for (int32_t k = 0; k < kFieldSlots; ++k) {
    if (!FieldParty[k].used) continue;
    if (all) {
      SetMemberShadow(static_cast<int32_t>(FieldParty[k].roster_slot), 0);
      SPR_FreeSpriteAnime(k);
      SPR_FreeAnime(2 * k, 1);
      SPR_FreeAnime(2 * k + 1, 1);
    } else {
      // Frees just the second set; the member's sprite, shadow and first set stay.
      UnloadNpcAnime(k, 0);
    }
  }
}

void ReleaseAllFieldAnimes() {
  ReleasePartyAnimes(1);
  ReleaseFieldAnimes(1);
}

void ResetNpcAnimations() {
  // Clears the records without freeing any animation data. Whatever is loaded has to be released
  // beforehand, because UnloadEntry afterwards takes every entry as not loaded.
  NpcAnimeSlot.fill(NpcAnimeEntry{});
  AnimeCellTotal = 0;
  FeelMark.fill(FeelMarkRecord{});
  ResetPartyFollow();
}

// The event sprite table and its operations are with the unit registry (world/unit_registry.cpp).

// ---- Unit sprite operations ----------------------------------------------------------------------

int32_t UnitSpriteInstance(int32_t slot, int32_t kind) {
  // Checks the range alone, not whether the slot is in use. A party slot is its own instance
  // number.
  switch (kind) {
    case kSpriteKindParty: return slot >= 0 && slot < 3 ? slot : -1;
    case kSpriteKindNpc:
    case kSpriteKindNpc2: return slot >= 0 && slot < kNpcSlotCount ? kNpcSpriteInstance + slot : -1;
    case kSpriteKindEvent:
      return slot >= 0 && slot < static_cast<int32_t>(EventSprite.size())
                 ? kEventSpriteInstance + slot
                 : -1;
    default: return -1;
  }
}

void SetUnitSpriteAnimeNo(int32_t slot, int32_t kind, int32_t number) {
  if (kind == kSpriteKindEvent) {
    if (UnitSpriteInstance(slot, kind) >= 0) EventSprite[slot].anime = static_cast<uint32_t>(number);
    return;
  }
  const int32_t object = SlotObject(slot, kind);
  // Units keep the number as their direction, so UpdateFieldSprites still adds 8 to it while they
  // move.
  if (object >= 0) PartyMember[object].direction = static_cast<int16_t>(number);
}

void SetUnitSpriteMode(int32_t slot, int32_t kind, int32_t mode) {
  const int32_t instance = UnitSpriteInstance(slot, kind);
  if (instance >= 0) SPR_SetSpriteAnimeFlags(instance, static_cast<uint16_t>(mode));
}

void SetUnitSpritePriority(int32_t slot, int32_t kind, int32_t priority) {
  if (UnitSpriteInstance(slot, kind) < 0) return;
  // The party's layer goes straight to the instance, since UpdateFieldSprites does not set one for
  // the party. For the other kinds it would be overwritten there, so they store it in the record.
  if (kind == kSpriteKindParty)
    SPR_SetSpriteAnimeLayer(slot, ByteOf(priority));
  else if (kind == kSpriteKindEvent)
    EventSprite[slot].priority = priority - 128;
  else
    NpcSlot[slot].priority = priority - 128;
}

int32_t IsUnitSpriteAnimating(int32_t slot, int32_t kind) {
  const int32_t instance = UnitSpriteInstance(slot, kind);
  if (instance < 0) return 0;
  uint16_t flags = 0;
  SPR_GetSpriteAnimeFlags(instance, &flags);
  // The remaining flags are compared as a whole: any bit set besides a lone 1 or 2 makes the
  // answer 0.
  const uint16_t rest = static_cast<uint16_t>(flags & ~kAnimeReachedEnd);
  return (flags & kAnimeReachedEnd) == 0 && (rest == 1 || rest == 2) ? 1 : 0;
}

void SetUnitSpriteShown(int32_t slot, int32_t kind, int32_t shown) {
  if (kind == kSpriteKindEvent) {
    const int32_t instance = UnitSpriteInstance(slot, kind);
    if (instance < 0) return;
    EventSprite[slot].shown = shown ? 1 : 0;
    // An event sprite may be marked as shown before its instance was ever started, so it is
    // started here when needed.
    if (shown && !SprAnime[instance].Used) StartEventSpriteInstance(slot);
    return;
  }
  const int32_t object = SlotObject(slot, kind);
  if (object < 0) return;
  PartyMember[object].used = shown ? 1 : 0;
  if (kind == kSpriteKindParty)
    SetMemberShadow(slot, shown);
  else
    SetMonsterShadow(slot, shown);
}

void SetUnitSpriteShadow(int32_t slot, int32_t kind, int32_t on) {
  if (kind == kSpriteKindParty) {
    if (slot >= 0 && slot < 3 && FieldParty[slot].used)
      SetMemberShadow(static_cast<int32_t>(FieldParty[slot].roster_slot), on);
  } else if ((kind == kSpriteKindNpc || kind == kSpriteKindNpc2) && slot >= 0 &&
             slot < kNpcSlotCount) {
    SetMonsterShadow(slot, on);
  }
}

void SetUnitSpriteExtra(int32_t slot, int32_t kind, int32_t direction, int32_t extra) {
  const int32_t object = SlotObject(slot, kind);
  if (object < 0) return;
  PartyMemberRecord& r = PartyMember[object];
  r.direction = static_cast<int16_t>(direction);
  // kActionExtraSet counts as standing in UpdateFieldSprites, so the direction is used there
  // without the 8 added for moving.
  r.action = extra ? kActionExtraSet : kActionIdle;
  // The second set lies one data slot after the first, for party and NPCs alike.
  const int32_t data_slot = (kind == kSpriteKindParty ? 2 * slot : r.anime_slot) + (extra ? 1 : 0);
  int32_t x, y;
  FieldScreenPos(object, &x, &y);
  SPR_SetSpriteAnime2(UnitSpriteInstance(slot, kind), x, y, r.z, data_slot, 1);
}

void SetUnitSpriteIdle(int32_t slot, int32_t kind) {
  const int32_t object = SlotObject(slot, kind);
  // Changes the action alone. A sprite switched to its second set stays on that data slot until
  // SetUnitSpriteExtra is called with extra 0.
  if (object >= 0) PartyMember[object].action = kActionIdle;
}
