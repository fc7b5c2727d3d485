/*
 * Shows and changes the equipment of the character on screen through three panels: the slots, the
 * candidates for the chosen slot and a description. Each panel is a foreground and background pair
 * in StatusBuf, allocated on the first step of the opening slide and freed when the closing slide
 * ends. Input first picks a slot, then an entry, and EquipCandidate carries out the exchange with
 * the bag. The window's PRM fields hold the shared state; PRM4 is the slide position while the
 * panels move and the list row while an entry is chosen, so it has to be reset between those uses.
 */
#include "menus/equipment_tab.h"

#include <algorithm>
#include <string>

#include "core/game_text.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "engine/digits.h"
#include "engine/font_engine.h"
#include "engine/mouse_regions.h"
#include "engine/sound_front.h"
#include "magic/spell_data.h"
#include "menus/character_page.h"
#include "menus/character_tabs.h"
#include "menus/item_use.h"
#include "menus/menu_windows.h"
#include "menus/status_tab.h"
#include "party/growth.h"
#include "party/party_member.h"
#include "party/party_sprites.h"

// Holds the visible rows, not the whole list: an item id, a spell number plus 1 for the quick-cast
// slot, or 0 for the empty entry. DrawEquipmentList fills it, so that must run before a row is
// read.
std::array<int32_t, kEquipListRows> EquipCandidates{};
int32_t EquipListCount = 0;
[[maybe_unused]] const bool kStateListed = ListGameState(EquipCandidates, EquipListCount);

namespace {

constexpr int32_t kScreenW = kMenuScreenWidth, kScreenH = kMenuScreenHeight;
constexpr uint32_t kEquipGroup = 4;
constexpr int32_t kSlotsW = 352, kSlotsH = 120, kListW = 208, kListH = 260, kDetailW = 352,
                  kDetailH = 132;
constexpr int32_t kSlotsX = 40, kSlotsY = 196, kListX = 392, kListY = 196, kDetailX = 40,
                  kDetailY = 324;
constexpr int16_t kSlide = 640, kSlideStep = 48;
constexpr int32_t kQuickCastSlot = 3;

MenuWindowRecord &Win() { return MenuWindow[kEquipTabWindow]; }

// The panel functions draw through raw pointers using w and h, so they ask here first whether both
// canvases exist at exactly that size.
bool Ready(int32_t fg, int32_t w, int32_t h) {
  const size_t n = static_cast<size_t>(w) * h;
  return StatusBuf[static_cast<size_t>(fg)].size() == n &&
         StatusBuf[static_cast<size_t>(fg) + 1].size() == n;
}

void EmptyPanel(int32_t fg, int32_t w, int32_t h) {
  Canvas16 &f = StatusBuf[static_cast<size_t>(fg)];
  std::fill(f.begin(), f.end(), MenuKeyColor());
  DrawMenuPanel(f.data(), StatusBuf[static_cast<size_t>(fg) + 1].data(), 0, 0, w, h, w, h, 128);
}

void PutPanel(int32_t fg, int32_t w, int32_t h, int32_t x, int32_t y) {
  PresentRegion(x, y, w, h, StatusBuf[static_cast<size_t>(fg)], StatusBuf[static_cast<size_t>(fg) + 1], w,
                h);
}

void DrawPanelAt(uint16_t *dst, int32_t pitch, int32_t height, int32_t fg, int32_t w, int32_t h,
                 int32_t x, int32_t y) {
  DrawCanvasPair(dst, pitch, height, StatusBuf[static_cast<size_t>(fg)],
                 StatusBuf[static_cast<size_t>(fg) + 1], w, h, 0, 0, w, h, x, y);
}

void Name(int32_t fg, int32_t w, int32_t h, int32_t slot, int32_t x, int32_t y, Big5View text) {
  DrawFontString(StatusBuf[static_cast<size_t>(fg)].data(), x, y, w, h, slot, text);
}

void Icon(int32_t fg, int32_t w, int32_t h, int32_t x, int32_t y, int32_t column) {
  if (column < 0) return;
  DrawPictureCell(StatusBuf[static_cast<size_t>(fg)].data(), w, h, MenuItemMarks, x, y, column, 0, 20, 20);
}

// Icon columns are 20 pixels apart, so kind 3 gives 40. Icon skips the -1 that stands for no
// picture.
int32_t KindIconColumn(int32_t item) {
  if (item <= 0) return -1;
  const int32_t kind = GetItemKind(item);
  return kind >= 1 ? (kind - 1) * 20 : -1;
}

std::string SpellName(int32_t spell) {
  char name[32] = {};
  GetMagicName(spell, name);
  return name;
}

bool Learned(int32_t member, int32_t spell) {
  if (spell < 0 || spell >= kMagicLearnRows) return false;
  return (MagicLearnTable[static_cast<size_t>(member)][static_cast<size_t>(spell)].flags & kLearned) != 0;
}

// Walks the list entries of the chosen slot in order: each(index, candidate, icon column, name).
template <typename Each>
int32_t ForEachEntry(int32_t member, int32_t slot, Each each) {
  // The list and the description panel both walk the entries this way, so an index means the same
  // entry in both. Spells are passed as number plus 1 to keep 0 free for the empty entry.
  int32_t n = 0;
  if (slot == kQuickCastSlot) {
    const int32_t count = std::min(GetMagicCount(), kMagicLearnRows);
    for (int32_t spell = 0; spell < count; ++spell)
      if (Learned(member, spell)) each(n++, spell + 1, 40, SpellName(spell));
  } else {
    // Entries follow bag slots, so an item lying in two slots is listed twice.
    for (int32_t b = 0; b < GetBagUsedSlots(0); ++b) {
      const auto id = static_cast<int32_t>(PartyBag.slots[static_cast<size_t>(b)].item);
      if (ItemFitsSlot(id, slot, member)) each(n++, id, KindIconColumn(id), std::string(GetItemDisplayName(id)));
    }
  }
  // The empty entry closes the list for every slot, so the count is at least 1 and taking
  // something off can be chosen even when nothing fits.
  each(n++, 0, -1, ToBig5(slot == 0 ? "空手" : "未裝備").bytes());
  return n;
}

void Redraw() {
  DrawEquipmentSlots(1);
  DrawEquipmentList(1);
  DrawEquipmentDetail(1);
}

void ScrollBack() {
  MenuWindowRecord &w = Win();
  w.PRM2 = static_cast<int16_t>(std::max(w.PRM2 - 1, 0));
}
void ScrollOn() {
  MenuWindowRecord &w = Win();
  // The first shown entry stops where the last page is still full: three entries more than there
  // are rows allow a scroll of 3.
  if (EquipListCount > kEquipListRows)
    w.PRM2 = static_cast<int16_t>(std::min(w.PRM2 + 1, EquipListCount - kEquipListRows));
}

void SlotInput(const PadState &held, const PadState &pressed) {
  MenuWindowRecord &w = Win();
  const int32_t hover = MenuHotspotAt(-1);
  if (hover >= 0 && hover <= 3 && hover != w.PRM3) {
    PlaySoundEffect("147");
    w.PRM3 = static_cast<int16_t>(hover);
  }
  if (pressed.up) --w.PRM3;
  if (pressed.down) ++w.PRM3;
  w.PRM3 = static_cast<int16_t>(std::clamp<int32_t>(w.PRM3, 0, 3));
  if (pressed.button[0] || MenuHotspotAt(3) == w.PRM3) {
    // The state changes before the drawing because the list is filled in this state only. The list
    // is then drawn before the slot panel, whose preview reads EquipCandidates. Resetting PRM4
    // matters too, as it can still hold 640 from the slide.
    w.STATE = kEquipChoosingEntry;
    w.PRM2 = 0;
    w.PRM4 = 0;
    DrawEquipmentList(1);
    DrawEquipmentDetail(1);
    DrawEquipmentSlots(1);
    PlaySoundEffect("148");
  }
  CharacterTabInput(held, pressed);
}

void EntryInput(const PadState &held, const PadState &pressed) {
  MenuWindowRecord &w = Win();
  // Last row the cursor may take. With five entries this is 4, so a pointer on hotspot 12, row 8,
  // is pulled back to row 4.
  const int32_t last = std::min(EquipListCount - 1, kEquipListRows - 1);
  bool moved = false;
  const int32_t hover = MenuHotspotAt(-1);
  if (hover >= 4 && hover <= 15) {
    const int32_t row = std::min(hover - 4, last);
    if (row != w.PRM4) {
      PlaySoundEffect("147");
      moved = true;
    }
    w.PRM4 = static_cast<int16_t>(row);
  }
  if (held.up) {
    // At the top row the cursor stays put and the list moves instead. It is redrawn at once so
    // that EquipCandidates matches the new scroll before the preview is drawn further down.
    if (--w.PRM4 < 0) {
      w.PRM4 = 0;
      if (EquipListCount > kEquipListRows) {
        ScrollBack();
        DrawEquipmentList(1);
      }
      PlaySoundEffect("147");
    }
  }
  if (held.down) {
    if (++w.PRM4 > last) {
      w.PRM4 = static_cast<int16_t>(std::max(last, 0));
      if (EquipListCount > kEquipListRows) {
        ScrollOn();
        DrawEquipmentList(1);
      }
      PlaySoundEffect("147");
    }
  }
  if (held.up || held.down || moved) {
    // Takes the pointer along with the keys; otherwise the hover test above would pull the row
    // back to the old pointer position on the next call.
    if (held.up || held.down) WarpCursorToRegion(kEquipGroup, w.PRM4 + 4);
    // Asks the two panels to redraw just what depends on the row. It returns to 0 afterwards so
    // that later redraws are complete.
    w.PRM5 = 1;
    DrawEquipmentSlots(1);
    DrawEquipmentDetail(1);
    w.PRM5 = 0;
  }
  const int32_t arrow = MenuHotspotAt(1);
  if (arrow == 16 || arrow == 17) {
    if (arrow == 16)
      ScrollBack();
    else
      ScrollOn();
    DrawEquipmentList(1);
    DrawEquipmentSlots(1);
    DrawEquipmentDetail(1);
    PlaySoundEffect("147");
  } else if (pressed.button[0] || (MenuHotspotAt(3) >= 4 && MenuHotspotAt(3) - 4 == w.PRM4)) {
    const int32_t member = CharacterScreenMember();
    const int32_t value = EquipCandidates[static_cast<size_t>(std::clamp<int32_t>(w.PRM4, 0, kEquipListRows - 1))];
    if (member >= 0 && EquipCandidate(member, w.PRM3, value)) {
      // Set before Redraw, so the list comes out empty and the slot panel shows no preview. That
      // is why Redraw can draw the slots ahead of the list.
      w.STATE = kEquipChoosingSlot;
      Redraw();
      ComposeCharacterPage(1);
      CachePageCopy();
      ComposeStatusStats(0);
      ComposeClassPanel(0);
      PlaySoundEffect("148");
    } else {
      // The bag has no room for what comes off: nothing changes.
      PlaySoundEffect("028");
    }
  }
  if (pressed.button[1] || MenuMouseButton(2)) {
    w.STATE = kEquipChoosingSlot;
    Redraw();
    PlaySoundEffect("149");
  }
}

}  // namespace

bool ItemFitsSlot(int32_t item, int32_t slot, int32_t member) {
  if (item <= 0 || !IsMemberId(member)) return false;
  ItemData d;
  GetItemData(item, &d);
  // The item must have the member's own bit set: member 2 needs the bit worth 4.
  if (d.price == kItemPriceNone || !((d.equip_mask >> member) & 1u)) return false;
  switch (slot) {
    case 0: return d.kind >= kItemKindFirstWeapon && d.kind <= kItemKindLastWeapon;
    case 1: return d.kind >= kItemKindFirstArmour && d.kind <= kItemKindLastArmour;
    case 2: return d.kind == kItemKindAccessory;
    default: return false;
  }
}

// Returns 1 once value is in the slot, or 0 with the equipment unchanged. A value of 0 takes off
// what is there. The quick-cast slot holds a spell number plus 1 and has no exchange with the bag.
int32_t EquipCandidate(int32_t member, int32_t slot, int32_t value) {
  PartyMemberRecord *r = ExistingMember(member);
  if (!r || slot < 0 || slot > kQuickCastSlot) return 0;
  int16_t &field = r->equipment[static_cast<size_t>(slot)];
  // Copied because field is a reference and is overwritten below, while the old item is still
  // needed for the weapon kind comparison.
  const int32_t old = field;
  if (slot != kQuickCastSlot) {
    // The exchange with the bag is tried first and undone when the bag cannot take the item
    // coming off (no free slot, or its stack full): the item is never lost.
    const ItemBag saved = PartyBag;
    // Taking the new item out comes first, as this may free the room the old one needs.
    if (value > 0 && RemoveItemFromBag(0, value, 1, 0) == kBagNotHeld) return 0;
    if (old > 0 && AddItemToBag(0, old, 1, 0) != kBagDone) {
      PartyBag = saved;
      return 0;
    }
  }
  field = static_cast<int16_t>(value);
  SetUnitCondition(kSideMember, member, kCondCursedWeapon, 0, 0);
  if (value == 177 || (value == 185 && r->special_weapon == 0))
    SetUnitCondition(kSideMember, member, kCondCursedWeapon, 1, 0);
  // A new weapon of the same kind keeps the loaded sprite. A member off the map has no field slot
  // to load one into.
  if (slot == 0 && GetItemKind(old) != GetItemKind(value) && r->field_slot != kOffMapFieldSlot)
    LoadMemberSpriteAt(r->field_slot, member);
  return 1;
}

// ---- Panels
// -----------------------------------------------------------------------------------

void DrawEquipmentSlots(int32_t flags) {
  const int32_t m = CharacterScreenMember();
  MenuWindowRecord &w = Win();
  if (!Ready(0, kSlotsW, kSlotsH) || m < 0) return;
  uint16_t *fg = StatusBuf[0].data();
  uint16_t *bg = StatusBuf[1].data();
  SetPageFont(1);
  // When PRM5 is set, the panel stays and just the 42 by 72 block with the preview figures is
  // cleared, since names and current values do not depend on the list row.
  if (w.PRM5 == 0)
    EmptyPanel(0, kSlotsW, kSlotsH);
  else
    FillRect16(fg, 304, 12, kSlotsW, kSlotsH, 42, 72, MenuKeyColor());
  const PixelTarget t{kSlotsW, kSlotsH, fg};
  const PartyMemberRecord &r = PartyMember[static_cast<size_t>(m)];
  if (w.PRM5 == 0) {
    for (int32_t k = 0; k < 4; ++k) DrawLabelBar(fg, bg, 22, 24 + 24 * k, kSlotsW, kSlotsH, 132, 8);
    const std::array<std::array<int32_t, 4>, 3> items{{{46, 20, 24, 16}, {46, 44, 24, 38}, {46, 68, 24, 60}}};
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t id = r.equipment[static_cast<size_t>(k)];
      const auto &p = items[static_cast<size_t>(k)];
      Name(0, kSlotsW, kSlotsH, 1, p[0], p[1],
           id > 0 ? Big5View::FromBytes(GetItemDisplayName(id))
                  : Big5View(ToBig5(k == 0 ? "空手" : "未裝備")));
      Icon(0, kSlotsW, kSlotsH, p[2], p[3], KindIconColumn(id));
    }
    // Stored as spell number plus 1, so 0 means none and the name lookup subtracts 1.
    const int32_t spell = r.equipment[kEquipSpell];
    if (spell != 0) {
      Icon(0, kSlotsW, kSlotsH, 24, 82, 40);
      Name(0, kSlotsW, kSlotsH, 1, 46, 92, Big5View::FromBytes(SpellName(spell - 1)));
    } else {
      Name(0, kSlotsW, kSlotsH, 1, 46, 92, ToBig5("未裝備"));
    }
    for (int32_t k = 0; k < 3; ++k) {
      DrawLabelBar(fg, bg, 158, 24 + 24 * k, kSlotsW, kSlotsH, 124, 8);
      DrawPictureCell(fg, kSlotsW, kSlotsH, MenuConsImage, 164, 10 + 24 * k, 0, 24 + 24 * k, 32, 24);
    }
    SetNumberFormat(12, 3, 0, 0);
    DrawNumber(t, 198, 13, GetMemberAttack(m), 0);
    DrawNumber(t, 198, 37, GetMemberDefence(m), 0);
    DrawNumber(t, 198, 61, GetMemberMagicPower(m), 0);
    SetNumberFormat(9, 3, 0, 0);
    const std::array<int32_t, 3> stats{GetMemberAttackStat(m), GetMemberDefenceStat(m), GetMemberMagicStat(m)};
    for (int32_t k = 0; k < 3; ++k) {
      DrawNumber(t, 232, 21 + 24 * k, 0, -12);
      DrawNumber(t, 241, 21 + 24 * k, stats[static_cast<size_t>(k)], 2);
      DrawNumber(t, 267, 21 + 24 * k, 0, -13);
      DrawPictureCell(fg, kSlotsW, kSlotsH, MenuConsImage, 286, 17 + 24 * k, 16, 96, 16, 16);
    }
  }
  SetNumberFormat(12, 3, 0, 0);
  // Without an item candidate there is nothing to compute, so the three rows get a fixed drawing
  // in place of a figure.
  if (w.STATE == kEquipChoosingSlot || w.PRM3 == kQuickCastSlot) {
    for (int32_t k = 0; k < 3; ++k) DrawNumber(t, 312, 13 + 24 * k, 0, -7);
  } else {
    const int32_t candidate = EquipCandidates[static_cast<size_t>(std::clamp<int32_t>(w.PRM4, 0, kEquipListRows - 1))];
    // The slots not being changed are passed as -1 and the empty entry as -2, which keeps the two
    // cases apart. Candidate 45 for slot 1 gives (-1, 45, -1), and the empty entry there gives
    // (-1, -2, -1).
    const int32_t preview = candidate >= 1 ? candidate : -2;
    std::array<int32_t, 3> with{-1, -1, -1};
    with[static_cast<size_t>(std::clamp<int32_t>(w.PRM3, 0, 2))] = preview;
    DrawNumber(t, 306, 13, GetMemberAttackWith(m, with[0], with[1], with[2]), 0);
    DrawNumber(t, 306, 37, GetMemberDefenceWith(m, with[0], with[1], with[2]), 0);
    DrawNumber(t, 306, 61, GetMemberMagicPowerWith(m, with[0], with[1], with[2]), 0);
  }
  if (flags & 1) PutPanel(0, kSlotsW, kSlotsH, kSlotsX, kSlotsY);
}

void DrawEquipmentList(int32_t flags) {
  const int32_t m = CharacterScreenMember();
  MenuWindowRecord &w = Win();
  if (!Ready(2, kListW, kListH) || m < 0) return;
  SetPageFont(2);
  EmptyPanel(2, kListW, kListH);
  if (w.STATE == kEquipChoosingEntry) {
    EquipListCount = ForEachEntry(m, w.PRM3, [&](int32_t n, int32_t candidate, int32_t icon,
                                                 const std::string &name) {
      // PRM2 is the first entry shown: with PRM2 = 3, entry 5 lands on row 2. Entries outside the
      // view are still walked because the result must be the full count.
      const int32_t row = n - w.PRM2;
      if (row < 0 || row >= kEquipListRows) return;
      Icon(2, kListW, kListH, 12, 20 * row + 10, icon);
      Name(2, kListW, kListH, 2, 32, 20 * row + 12, Big5View::FromBytes(name));
      EquipCandidates[static_cast<size_t>(row)] = candidate;
    });
    // PRM1 is a byte, hence the cap; EquipListCount keeps the whole number.
    w.PRM1 = static_cast<uint8_t>(std::min(EquipListCount, 255));
  }
  if (flags & 1) PutPanel(2, kListW, kListH, kListX, kListY);
}

void DrawEquipmentDetail(int32_t flags) {
  const int32_t m = CharacterScreenMember();
  MenuWindowRecord &w = Win();
  if (!Ready(4, kDetailW, kDetailH) || m < 0) return;
  SetPageFont(2);
  if (w.PRM5 == 1)
    FillRect16(StatusBuf[4].data(), 8, 8, kDetailW, kDetailH, 336, 118, MenuKeyColor());
  else
    EmptyPanel(4, kDetailW, kDetailH);
  // Quick-cast entries are left out because their candidates are spell numbers, which GetItemData
  // would take for item ids.
  if (w.STATE == kEquipChoosingEntry && w.PRM3 != kQuickCastSlot) {
    ForEachEntry(m, w.PRM3, [&](int32_t n, int32_t candidate, int32_t, const std::string &) {
      if (n - w.PRM2 != w.PRM4 || candidate <= 0) return;
      ItemData d;
      GetItemData(candidate, &d);
      // One byte longer than the field, leaving room for a terminator when the text fills it.
      char text[sizeof d.unread_96 + 1] = {};
      CopyItemDescription(d, text, sizeof text);
      DrawWrappedText(StatusBuf[4].data(), 24, 12, kDetailW, kDetailH, 19, 2, text);
    });
  }
  if (flags & 1) PutPanel(4, kDetailW, kDetailH, kDetailX, kDetailY);
}

void BlankEquipmentPanels() {
  if (!Ready(0, kSlotsW, kSlotsH) || !Ready(2, kListW, kListH) || !Ready(4, kDetailW, kDetailH)) return;
  EmptyPanel(0, kSlotsW, kSlotsH);
  EmptyPanel(2, kListW, kListH);
  EmptyPanel(4, kDetailW, kDetailH);
  // The panels are written into MenuScreen without being presented, and the coordinates hold only
  // if that buffer has the full screen size.
  if (MenuScreen.size() != static_cast<size_t>(kScreenW) * kScreenH) return;
  DrawPanelAt(MenuScreen.data(), kScreenW, kScreenH, 0, kSlotsW, kSlotsH, kSlotsX, kSlotsY);
  DrawPanelAt(MenuScreen.data(), kScreenW, kScreenH, 2, kListW, kListH, kListX, kListY);
  DrawPanelAt(MenuScreen.data(), kScreenW, kScreenH, 4, kDetailW, kDetailH, kDetailX, kDetailY);
}

// ---- Input, update and draw
// ---------------------------------------------------------------------------

void EquipTabInput(const PadState &held, const PadState &pressed) {
  SelectMouseGroup(kEquipGroup);
  if (Win().STATE == kEquipChoosingSlot)
    SlotInput(held, pressed);
  else
    EntryInput(held, pressed);
}

void UpdateCharacterEquipTab() {
  MenuWindowRecord &w = Win();
  MenuWindowStackRecord &s = MenuWindowStack;
  // Another window's closing slide has to finish before this tab moves.
  if (s.closing != -1 && s.closing != kEquipTabWindow) return;
  if (w.active && !w.settled) {
    // PRM4 is 0 only on the first step of the slide, which makes it the moment to allocate. The
    // slot panel is drawn with flags 0, so it is not presented at its resting place ahead of the
    // slide.
    if (w.PRM4 == 0) {
      const std::array<std::array<int32_t, 2>, 3> sizes{{{kSlotsW, kSlotsH}, {kListW, kListH}, {kDetailW, kDetailH}}};
      for (size_t k = 0; k < 3; ++k)
        for (size_t b = 0; b < 2; ++b)
          AllocCanvas16(&StatusBuf[2 * k + b], sizes[k][0], sizes[k][1], MenuKeyColor());
      EmptyPanel(2, kListW, kListH);
      EmptyPanel(4, kDetailW, kDetailH);
      DrawEquipmentSlots(0);
    }
    w.PRM4 = static_cast<int16_t>(w.PRM4 + kSlideStep);
    // The 14th step gives 14 * 48 = 672, the first value past 640, and ends the slide.
    if (w.PRM4 <= kSlide) return;
    SelectBackSurface(1);
    if (s.opening == kEquipTabWindow) s.opening = -1;
    w.PRM4 = kSlide;
    w.settled = 1;
    if (MenuScreen.size() == BackdropSnapshot.size() && !MenuScreen.empty()) {
      // Rows from 196 down are restored from the snapshot before the panels go in; the rows above
      // are left as they are.
      std::copy(BackdropSnapshot.begin() + 196 * kScreenW, BackdropSnapshot.end(),
                MenuScreen.begin() + 196 * kScreenW);
      DrawPanelAt(MenuScreen.data(), kScreenW, kScreenH, 0, kSlotsW, kSlotsH, kSlotsX, kSlotsY);
      DrawPanelAt(MenuScreen.data(), kScreenW, kScreenH, 2, kListW, kListH, kListX, kListY);
      DrawPanelAt(MenuScreen.data(), kScreenW, kScreenH, 4, kDetailW, kDetailH, kDetailX, kDetailY);
    }
    return;
  }
  if (w.active && w.settled) {
    if (s.current == kEquipTabWindow) ComposeCharacterTab(kEquipTabWindow);
    return;
  }
  if (!w.active && w.settled) {
    w.PRM4 = static_cast<int16_t>(w.PRM4 - kSlideStep);
    // From 640, thirteen steps leave 16 and the fourteenth gives -32, so closing takes as many
    // updates as opening.
    if (w.PRM4 >= 0) return;
    w.PRM4 = 0;
    w.settled = 0;
    if (s.closing == kEquipTabWindow) s.closing = -1;
    for (size_t k = 0; k < 6; ++k) FreeCanvas16(&StatusBuf[k]);
    ReleasePageIfLeaving();
  }
}

void DrawCharacterEquipTab(platform::Surface *surface) {
  const MenuWindowRecord &w = Win();
  const bool opening = w.active && !w.settled;
  const bool closing = !w.active && w.settled;
  const bool settled = w.active && w.settled && MenuWindowStack.current == kEquipTabWindow;
  if (!surface || (!opening && !closing && !settled)) return;
  SurfaceDesc desc;
  if (LockSurface(surface, &desc) != 0) return;
  uint16_t *px = desc.pixels;
  const int32_t pitch = desc.pitch / 2, h = desc.height, p = w.PRM4;
  if (opening) {
    // The slot panel comes from the left, the list from the right and the description from below.
    // The later starts at 144 and 236 make all of them arrive at p = 392: 392 - 352 = 40, 640 -
    // 248 = 392 and 480 - 156 = 324.
    DrawPanelAt(px, pitch, h, 0, kSlotsW, kSlotsH, std::min<int32_t>(p, 392) - 352, 196);
    if (p >= 144) DrawPanelAt(px, pitch, h, 2, kListW, kListH, 640 - std::min(p - 144, 248), 196);
    if (p >= 236) DrawPanelAt(px, pitch, h, 4, kDetailW, kDetailH, 40, 480 - std::min(p - 236, 156));
  } else if (closing) {
    // The closing offsets give the resting places at p = 640, for example 640 - 600 = 40 for the
    // slot panel. The upper page slides off too, but only when the whole character screen is being
    // left.
    if (CharacterScreenMode == kCharacterScreenLeaving)
      DrawCanvasPair(px, pitch, h, StatusBuf[7], StatusBuf[6], 560, 164, 0, 0, 560, 164, 40, p - 616);
    DrawPanelAt(px, pitch, h, 0, kSlotsW, kSlotsH, p - 600, 196);
    DrawPanelAt(px, pitch, h, 2, kListW, kListH, 1032 - p, 196);
    DrawPanelAt(px, pitch, h, 4, kDetailW, kDetailH, 40, 964 - p);
  } else {
    // At rest the panels are already composed into MenuScreen, so just the slot marker, the row
    // highlight and the arrows are drawn. The marker's cell is 34 by 20 at row 256, hence the
    // minimum height of 276.
    const ImageBuf &cons = MenuConsImage;
    if (!cons.pixels.empty() && cons.palette.size() >= 256 && cons.width >= 34 && cons.height >= 276)
      ScaleBlitIndexed(px, 36, 216 + 24 * w.PRM3, pitch, h, 24, 16, cons.pixels.data(), 0, 256, 34, 20,
                       cons.width, cons.palette.data(), 0, nullptr);
    if (w.STATE == kEquipChoosingEntry) {
      DrawMenuHighlight(px, 400, 206 + 20 * w.PRM4, pitch, h, 192, 20);
      // The arrows switch to another cell when the list cannot move that way. For a list shorter
      // than the view, the lower limit is negative and both conditions hold.
      DrawPictureCell(px, pitch, h, MenuMarks, 472, 448, 384, w.PRM2 == 0 ? 48 : 32, 32, 16);
      DrawPictureCell(px, pitch, h, MenuMarks, 504, 448, 416,
                      w.PRM2 >= EquipListCount - kEquipListRows ? 48 : 32, 32, 16);
    }
  }
  UnlockSurface(surface);
}

int32_t ToggleCharacterEquipTab() {
  MenuWindowRecord &w = Win();
  MenuWindowStackRecord &s = MenuWindowStack;
  w.active = w.active ? 0 : 1;
  if (w.active) {
    if (w.settled) return 1;
    s.opening = kEquipTabWindow;
    w.settled = 0;
    w.STATE = 0;
    w.PRM1 = 0;
    // PRM4 must be 0 here, as that value makes the first update allocate the canvases.
    w.PRM2 = w.PRM3 = w.PRM4 = w.PRM5 = 0;
    SetTabHotspots(kEquipTabWindow);
    MenuWindow[kStatusTabWindow].STATE = 3;
    // The tab this one replaces closes.
    const int32_t below = MenuWindowBelow();
    if (CharacterTabOf(below) >= 0) RemoveMenuWindow(below);
    return 1;
  }
  // The panels are part of MenuScreen, so they are wiped there before the canvases slide away, or
  // a still copy would remain behind them. Leaving the screen restores all rows, and switching
  // tabs those from 196 down.
  if (MenuScreen.size() == BackdropSnapshot.size() && !MenuScreen.empty()) {
    if (CharacterScreenMode == kCharacterScreenLeaving) {
      MenuScreen = BackdropSnapshot;
      ComposeCharacterPage(0);
    } else {
      std::copy(BackdropSnapshot.begin() + 196 * kScreenW, BackdropSnapshot.end(),
                MenuScreen.begin() + 196 * kScreenW);
    }
  }
  SelectBackSurface(2);
  if (s.opening == kEquipTabWindow) s.opening = -1;
  // Set even if the opening slide had not finished, because the update runs the closing slide only
  // for an inactive window that counts as settled.
  w.settled = 1;
  s.closing = kEquipTabWindow;
  // PRM4 may hold the list row by now, so the slide position is put back to its resting value.
  w.PRM4 = kSlide;
  return 1;
}
