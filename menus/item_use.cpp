/*
 * Takes an item from the menu's picked entry to its effect on a roster member and writes the
 * message panel that goes with it. DrawItemTargetPanels first prepares the figures and marks who
 * may take the item. ItemTargetDecide then removes one unit, stores item and target and switches
 * to the effect state, where each tick advances a recovery, a stat rise or a learning. ToResult
 * ends the effect, and ComposeItemUseMessage prints what ResultText builds. PRM1 to PRM5 change
 * meaning with the state and the item's kind, so the order in which they are read, cleared and set
 * matters.
 */
#include "menus/item_use.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "core/game_text.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "engine/digits.h"
#include "engine/font_engine.h"
#include "engine/sound_front.h"
#include "engine/sprite_tables.h"
#include "menus/character_page.h"
#include "menus/item_menu.h"
#include "menus/life_bar.h"
#include "menus/menu_windows.h"
#include "party/growth.h"
#include "party/party_member.h"
#include "party/party_sprites.h"

ItemUseStateRecord ItemUseState;
[[maybe_unused]] const bool kStateListed = ListGameState(ItemUseState);

namespace {

constexpr int32_t kScreenW = kMenuScreenWidth, kScreenH = kMenuScreenHeight;
constexpr int32_t kPortraitFirst = 538;
constexpr int32_t kPortraitVariant = 9;
constexpr int32_t kRosterSlots = 8;
// The last item ids with checks of their own.
constexpr int32_t kLastCheckedItem = 17;
constexpr int32_t kFullCureItem = 17;
constexpr int32_t kReviveItem = 15;
// A member in this action state or above has left the fight.
constexpr int16_t kActionOut = kActionRemoved;
constexpr int32_t kLineBytes = 54;

constexpr std::array<const char *, 5> kStatLabels{"MHP", "MSP", "STR", "DUR", "MGC"};
constexpr std::array<const char *, 5> kStatNames{"最大ＨＰ", "最大ＳＰ", "力量", "護身符", "賢明"};

MenuWindowRecord &Win() { return MenuWindow[kItemMenuWindow]; }

// Both buffers must have the full screen size before anything is drawn, since the drawing calls
// get raw pointers along with the screen's dimensions.
bool CanvasesReady() {
  const size_t n = static_cast<size_t>(kScreenW) * kScreenH;
  return fg_buf[0].size() == n && bg_buf[0].size() == n;
}

// Joins the bytes low one first, so 0x2C, 0x01 gives 300 whatever the alignment of the field or
// the byte order of the machine.
uint16_t Le16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

int32_t MemberAt(int32_t slot) { return RosterMemberAt(slot); }

PartyMemberRecord &Member(int32_t m) { return PartyMember[static_cast<size_t>(m)]; }

bool AnyAilment(int32_t m) {
  for (int32_t c = kCondPoison; c <= kCondPossessed; ++c)
    if (GetUnitCondition(kSideMember, m, c)) return true;
  return false;
}

ItemUseFields FieldsOf(int32_t item) {
  ItemData d;
  GetItemData(item, &d);
  return ReadItemUseFields(d);
}

int32_t StatValue(int32_t m, int32_t stat) {
  switch (stat) {
    case 0: return GetMemberMaxHP(m);
    case 1: return GetMemberMaxMP(m);
    case 2: return GetMemberAttackStat(m);
    case 3: return GetMemberDefenceStat(m);
    default: return GetMemberMagicStat(m);
  }
}

void RaiseStatBase(int32_t m, int32_t stat, int32_t gain) {
  // The sums are made in int and cut to the field's range before the cast, so a raise cannot wrap:
  // a strength of 32760 plus 20 becomes 32767, not a negative number. The two maxima are unsigned
  // fields and stop at 65535.
  UnitStats &s = Member(m).stats;
  switch (stat) {
    case 0: s.max_hp_base = static_cast<uint16_t>(std::min(s.max_hp_base + gain, 0xFFFF)); break;
    case 1: s.max_mp_base = static_cast<uint16_t>(std::min(s.max_mp_base + gain, 0xFFFF)); break;
    case 2: s.str = static_cast<int16_t>(std::min(s.str + gain, 0x7FFF)); break;
    case 3: s.dur = static_cast<int16_t>(std::min(s.dur + gain, 0x7FFF)); break;
    default: s.mgc = static_cast<int16_t>(std::min(s.mgc + gain, 0x7FFF)); break;
  }
  // The stored bases stay within what every other rule keeps them in.
  CapGrownStats(s);
}

void ClearNumberArea(int32_t x, int32_t y, int32_t w, int32_t h) {
  FillRect16(fg_buf[0].data(), x, y, kScreenW, kScreenH, w, h, MenuKeyColor());
}

// "%03d/%03d" of HP and SP with their maxima for one roster slot's figure.
void DrawRecoveryNumbers(int32_t slot, int32_t m) {
  // Slot 2 starts at x 216. One 64 by 16 clear covers both lines, which are 8 pixels apart.
  const int32_t x = 64 * slot + 88;
  ClearNumberArea(x, 432, 64, 16);
  const UnitStats &s = Member(m).stats;
  DrawDebugText(fg_buf[0].data(), x, 432, kScreenW, kScreenH, "%03d/%03d", s.hp, GetMemberMaxHP(m));
  DrawDebugText(fg_buf[0].data(), x, 440, kScreenW, kScreenH, "%03d/%03d", s.mp, GetMemberMaxMP(m));
}

// Adds to HP or SP without passing below 0 or above what the field holds.
void AddTo(uint16_t &value, int32_t n) { value = static_cast<uint16_t>(std::clamp(value + n, 0, 0xFFFF)); }

// One single-target recovery bit: true when it has finished.
bool StepOne(uint16_t &value, int32_t &counter, int32_t amount, int32_t maximum, int32_t step) {
  bool done = false;
  AddTo(value, step);
  counter += step;
  if (counter >= amount) {
    // Gives back what the last step added beyond the amount. With an amount of 12 and a step of 5
    // the counter runs 5, 10, 15; the third call takes 3 back, so 12 points were given in all.
    AddTo(value, -(counter - amount));
    counter = amount;
    done = true;
  }
  // A full gauge ends the recovery even if part of the amount is left over, and a value above the
  // maximum is brought down to it.
  if (value >= maximum) {
    value = static_cast<uint16_t>(std::max(maximum, 0));
    done = true;
  }
  return done;
}

// One party recovery bit: true when the last used roster slot of the loop is done.
bool StepParty(bool hp, int32_t amount, int32_t step) {
  ItemUseStateRecord &u = ItemUseState;
  bool last_done = false;
  for (int32_t j = 0; j < kRosterSlots; ++j) {
    const int32_t m = MemberAt(j);
    if (m < 0) continue;
    int32_t &counter = (hp ? u.hp_counter : u.sp_counter)[static_cast<size_t>(j)];
    uint16_t &value = hp ? Member(m).stats.hp : Member(m).stats.mp;
    const int32_t maximum = hp ? GetMemberMaxHP(m) : GetMemberMaxMP(m);
    // The finish is normally reported one call after the last points were given: 12 points in
    // steps of 5 go out as 5, 5 and 2, and the fourth call arrives here. A last member who is
    // already full reports it on the third call.
    if (counter >= amount) {
      last_done = true;
      continue;
    }
    const int32_t add = std::min(step, amount - counter);
    AddTo(value, add);
    // The counter also advances for a member who is already full, so the used slots stay in step
    // and the last one can speak for them all.
    counter += add;
    last_done = false;
    if (value >= maximum) {
      value = static_cast<uint16_t>(std::max(maximum, 0));
      last_done = counter >= amount;
    }
  }
  return last_done;
}

// The effect has ended: the result is shown next.
void ToResult() { ReturnToPickedEntry(kItemMenuResult, -1); }

// Splits a Big5 text into lines of at most 54 bytes, never inside a double-byte character.
void DrawMessageText(std::string_view text) {
  uint16_t *fg = fg_buf[0].data();
  size_t at = 0;
  int32_t line = 0;
  do {
    // last_whole follows the end of the last character that still fits. After 53 single bytes a
    // double-byte character would end at 55, so the line is cut at 53 and that character opens the
    // next one.
    size_t end = at, last_whole = at;
    while (end < text.size() && end - at < static_cast<size_t>(kLineBytes)) {
      const auto c = static_cast<uint8_t>(text[end]);
      // A byte from 0x81 to 0xFE leads a pair and moves on by two; a lead byte at the very end of
      // the text has no partner and counts as one.
      end += (c >= 0x81 && c <= 0xFE && end + 1 < text.size()) ? 2 : 1;
      if (end - at <= static_cast<size_t>(kLineBytes)) last_whole = end;
    }
    // Forces at least one byte of progress so that the outer loop cannot stand still.
    if (last_whole == at && at < text.size()) last_whole = std::min(text.size(), at + 1);
    DrawFontString(fg, 48, 376 + 22 * line, kScreenW, kScreenH, 0,
                   Big5View::FromBytes(text.substr(at, last_whole - at)));
    at = last_whole;
    ++line;
  } while (at < text.size() && 376 + 22 * line < kItemMessageY + kItemMessageH);
}

std::string ResultText() {
  const ItemMenuStateRecord &m = ItemMenuState;
  const int32_t member = MemberAt(m.target);
  if (member < 0) return {};
  const std::string name = GetCharacterName(member);
  const ItemUseFields f = FieldsOf(m.used_item);
  char out[160] = {};
  auto with_name = [&](const char *utf8) {
    // The format is converted to Big5 before the name goes in, so the whole line has one encoding.
    // Big5 trail bytes start at 0x40, above the percent sign's 0x25, so the conversion cannot
    // bring in a false format mark.
    std::snprintf(out, sizeof out, ToBig5(utf8).c_str(), name.c_str());
  };
  if (f.kind == 1) {
    // The whole flag word is compared, not single bits: 0xFF0 is bits 4 to 11 together, and a mix
    // without a case of its own, such as 0x30, gives an empty message.
    switch (f.flags) {
      case 0x1: with_name("%s的ＨＰ回復了。"); break;
      case 0x2: with_name("%s的ＳＰ回復了。"); break;
      case 0x3: with_name("%s的ＨＰ及ＳＰ回復了。"); break;
      case 0x4: return ToBig5("隊伍的ＨＰ回復了。").bytes();
      case 0x8: return ToBig5("隊伍的ＳＰ回復了。").bytes();
      case 0xC: return ToBig5("隊伍的ＨＰ及ＳＰ回復了。").bytes();
      case 0x10: with_name("%s的中毒醫好了。"); break;
      case 0x20: with_name("%s的麻痺醫好了。"); break;
      case 0x40: with_name("%s醒過來了。"); break;
      case 0x80: with_name("%s回到我方。"); break;
      case 0x100: with_name("%s可以說話了！！"); break;
      case 0x200: with_name("%s的記憶恢復了！！"); break;
      case 0x400: with_name("%s的身體溶化了。"); break;
      case 0x800: with_name("%s的附身惡靈被趕走了。"); break;
      case 0xFF0: with_name("%s所有的狀態異常已經回復！！"); break;
      case 0x1000: with_name("%s回復意識了。"); break;
      case 0x1FF3: with_name("%s的所有狀態完全回復。"); break;
      default: return {};
    }
    return out;
  }
  if (f.kind == 2) {
    // In the result state PRM3 holds the index of the raised stat, left there by
    // ApplyStatIncrease. The clamp keeps the lookup in kStatNames in range.
    const int32_t stat = std::clamp<int32_t>(Win().PRM3, 0, 4);
    const int32_t gain = ItemUseState.stat_gain;
    int32_t digits = 1;
    for (int32_t v = std::abs(gain); v >= 10; v /= 10) ++digits;
    char number[32] = {};
    FormatFullWidth(gain, digits, number, sizeof number);
    std::snprintf(out, sizeof out, ToBig5("%s的%s提升了%s。").c_str(), name.c_str(),
                  ToBig5(kStatNames[static_cast<size_t>(stat)]).c_str(), number);
    return out;
  }
  if (f.kind == 3 || f.kind == 4) {
    // This function runs again whenever the result message is composed. The flag, set by
    // ItemTargetDecide, lets the spirit rise happen only the first time.
    if (ItemUseState.spirit_due) {
      AddMemberSpirit(member, 2);
      ItemUseState.spirit_due = 0;
    }
    ItemData d;
    GetItemData(m.used_item, &d);
    // The length is bounded by the field because a name that fills it completely has no
    // terminator.
    const std::string item_name(d.name.data(), strnlen(d.name.data(), d.name.size()));
    std::snprintf(out, sizeof out, ToBig5("%s學會了『%s』。").c_str(), name.c_str(),
                  item_name.c_str());
    return out;
  }
  return {};
}

// The figures of the roster for the target choice, bright when the member may take the item.
void ShowTargetFigures(int32_t item) {
  ItemUseStateRecord &u = ItemUseState;
  for (int32_t k = 0; k < kRosterSlots; ++k) {
    const int32_t m = MemberAt(k);
    // Cleared before the empty-slot test so that a vacant slot cannot keep the mark of an earlier
    // choice.
    u.usable[static_cast<size_t>(k)] = 0;
    if (m < 0) continue;
    LoadMemberExtraAnime(m, kPortraitVariant);
    SPR_SetSpriteAnime(kPortraitFirst + m, 64 * k + 108, 432, kOffMapAnimeSlot + m, 0);
    u.usable[static_cast<size_t>(k)] = CanMemberUseItem(k, item);
    SPR_SetSpriteAnimeBright(kPortraitFirst + m, u.usable[static_cast<size_t>(k)] ? 128 : 64);
  }
}

int32_t PickedItem() {
  // A position outside the page gives 0, which ItemTargetDecide refuses as no item.
  const int32_t pos = ItemMenuState.picked_position;
  return (pos >= 0 && pos < kItemPageIdCount) ? ItemPageIds[static_cast<size_t>(pos)] : 0;
}

}  // namespace

// ---- The record's fields
// --------------------------------------------------------------------------

ItemUseFields ReadItemUseFields(const ItemData &item) {
  ItemUseFields f;
  f.kind = item.kind;
  f.flags = item.use_effects;
  f.hp_amount = item.attack;   // a recovery item keeps its amounts where gear keeps attack
  f.sp_amount = item.defence;  // and defence
  // The first two rises are read from raw bytes and the other three from named fields. Each passes
  // through an unsigned 16-bit value, so none can come out negative.
  f.stat_rise = {Le16(&item.unread_32[14]), Le16(&item.unread_32[18]),
                 static_cast<uint16_t>(item.attack2), static_cast<uint16_t>(item.defence2),
                 static_cast<uint16_t>(item.magic2)};
  f.spell = item.teaches_spell;
  f.technique = item.teaches_technique;
  f.member_mask = item.equip_mask;
  return f;
}

void CopyItemDescription(const ItemData &item, char *out, size_t capacity) {
  if (!out || capacity == 0) return;
  const auto *text = reinterpret_cast<const char *>(item.unread_96.data());
  // One byte of the capacity is kept for the terminator, and the length is bounded because the
  // field may be filled without one.
  const size_t n = std::min(strnlen(text, item.unread_96.size()), capacity - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

// ---- Who may take an item
// -------------------------------------------------------------------------

int32_t CanUseRecoveryItem(int32_t slot, int32_t item) {
  const int32_t m = MemberAt(slot);
  if (m < 0) return 0;
  const UnitStats &s = Member(m).stats;
  const bool in_fight = Member(m).action <= kActionDown;  // not out of the fight
  const bool hp_short = s.hp < GetMemberMaxHP(m);
  const bool sp_short = s.mp < GetMemberMaxMP(m);
  if (item >= 1 && item <= 4) return hp_short && in_fight;
  if (item == 5 || item == 6) return sp_short && in_fight;
  // The condition number follows from the item id: item 7 asks for condition 200 and item 14 for
  // condition 207.
  if (item >= 7 && item <= 14) return in_fight && GetUnitCondition(kSideMember, m, item + 193) != 0;
  // Unlike the other checked items, revival does not ask for in_fight; being unconscious is the
  // only condition.
  if (item == kReviveItem) return GetUnitCondition(kSideMember, m, kCondUnconscious) != 0;
  if (item == 16) return in_fight && AnyAilment(m);
  if (item == kFullCureItem) return in_fight && (hp_short || sp_short || AnyAilment(m));
  return 1;
}

int32_t CanLearnSpellItem(int32_t slot, int32_t item) {
  const int32_t m = MemberAt(slot);
  // The spell field is one higher than its table row, so 0 turns into row -1 and is refused below.
  const int32_t row = FieldsOf(item).spell - 1;
  if (m < 0 || row < 0 || row >= kMagicLearnRows) return 0;
  const uint8_t flags = MagicLearnTable[static_cast<size_t>(m)][static_cast<size_t>(row)].flags;
  // Zero flags mean this member has no such entry to learn, and kLearned means it is already
  // known; both make the item unusable.
  return flags != 0 && !(flags & kLearned);
}

int32_t CanLearnTechniqueItem(int32_t slot, int32_t item) {
  const int32_t m = MemberAt(slot);
  // Used as the row directly, without the spell field's offset of one, so technique 0 is a valid
  // row.
  const int32_t row = FieldsOf(item).technique;
  if (m < 0 || row < 0 || row >= kTechLearnRows) return 0;
  const uint8_t flags = TechLearnTable[static_cast<size_t>(m)][static_cast<size_t>(row)].flags;
  return flags != 0 && !(flags & kLearned);
}

int32_t CanMemberUseItem(int32_t slot, int32_t item) {
  const int32_t m = MemberAt(slot);
  if (m < 0) return 0;
  const ItemUseFields f = FieldsOf(item);
  // The mask is indexed by member number, not by roster slot: a mask of 5 admits members 0 and 2
  // wherever they stand. This test comes before the checks by item id and kind.
  if (!((f.member_mask >> m) & 1u)) return 0;
  if (item >= 1 && item <= kLastCheckedItem) return CanUseRecoveryItem(slot, item);
  if (f.kind == 3) return CanLearnSpellItem(slot, item);
  if (f.kind == 4) return CanLearnTechniqueItem(slot, item);
  return 1;
}

// ---- Target choice and effect
// ---------------------------------------------------------------------

void DrawItemTargetPanels() {
  MenuWindowRecord &w = Win();
  ItemMenuStateRecord &m = ItemMenuState;
  ItemUseStateRecord &u = ItemUseState;
  if (w.STATE == kItemMenuTarget) {
    // The preparation below runs once per choice. Without this return the stat gain would be
    // rolled again on every tick.
    if (w.settled) return;
    const int32_t item = PickedItem();
    if (m.mode == kItemMenuDiscard) {
      // PRM3 keeps its value: only the message text is drawn again next.
      RemoveItemFromBag(0, item, 1, 0);
      const int16_t prm3 = w.PRM3;
      ReturnToPickedEntry(kItemMenuList, 1);
      w.PRM3 = prm3;
      return;
    }
    ComposeItemUseMessage(1);
    ShowTargetFigures(item);
    const ItemUseFields f = FieldsOf(item);
    if (CanvasesReady()) {
      uint16_t *fg = fg_buf[0].data();
      if (f.kind == 1 && (f.flags & 0xF)) {
        DrawDebugText(fg, 48, 432, kScreenW, kScreenH, "HP/MHP");
        DrawDebugText(fg, 48, 440, kScreenW, kScreenH, "SP/MSP");
        for (int32_t k = 0; k < kRosterSlots; ++k)
          if (MemberAt(k) >= 0 && ExistingMember(MemberAt(k))) DrawRecoveryNumbers(k, MemberAt(k));
      } else if (f.kind == 2) {
        u.stat_values = f.stat_rise;
        const auto first = std::find_if(u.stat_values.begin(), u.stat_values.end(),
                                        [](int32_t v) { return v != 0; });
        if (first != u.stat_values.end()) {
          const auto i = static_cast<int32_t>(first - u.stat_values.begin());
          // The remainder is moved up by one so that the gain is never 0: with a greatest rise of
          // 6, remainders 0 to 5 become 1 to 6. Only the first stat with a rise is rolled and
          // shown.
          u.stat_gain = GameRand() % *first + 1;
          // PRM2 carries the gain into the effect state, where ApplyStatIncrease counts up to it,
          // while stat_gain keeps it for the result text.
          w.PRM2 = static_cast<int16_t>(u.stat_gain);
          DrawDebugText(fg, 48, 432, kScreenW, kScreenH, "%s", kStatLabels[static_cast<size_t>(i)]);
          for (int32_t k = 0; k < kRosterSlots; ++k) {
            const int32_t mm = MemberAt(k);
            if (mm >= 0 && ExistingMember(mm))
              DrawDebugText(fg, 64 * k + 100, 432, kScreenW, kScreenH, "%03d", StatValue(mm, i));
          }
        }
      }
    }
    w.settled = 1;
    return;
  }
  if (w.STATE != kItemMenuEffect) return;
  const ItemUseFields f = FieldsOf(m.used_item);
  const int32_t member = MemberAt(m.target);
  // Relies on the mark stored during the target choice instead of asking CanMemberUseItem again.
  // The recovery removes its own reason: a member just healed to the maximum would no longer
  // qualify, and the effect would break off before its closing ticks.
  if (member < 0 || !((f.member_mask >> member) & 1u) ||
      !u.usable[static_cast<size_t>(std::clamp(m.target, 0, kRosterSlots - 1))]) {
    w.STATE = kItemMenuTarget;
    return;
  }
  switch (f.kind) {
    case 1:
      ApplyItemRecovery();
      break;
    case 2:
      // STATE is tested on each pass so that no further stat is handled once the effect state has
      // been left.
      for (int32_t i = 0; i < 5 && w.STATE == kItemMenuEffect; ++i)
        if (u.stat_values[static_cast<size_t>(i)] != 0) ApplyStatIncrease(i);
      break;
    case 3:
      // Nine calls only wait; the tenth shows the result and enters the spell as learned.
      if (++u.spell_ticks >= 10) {
        u.spell_ticks = 0;
        ToResult();
        w.PRM5 = 0;
        LearnMagicEntry(member, f.spell - 1);
      }
      break;
    case 4:
      if (++u.technique_ticks >= 10) {
        u.technique_ticks = 0;
        ToResult();
        w.PRM5 = 0;
        LearnTechniqueEntry(member, f.technique);
      }
      break;
    default:
      break;
  }
}

void ApplyItemRecovery() {
  MenuWindowRecord &w = Win();
  ItemMenuStateRecord &m = ItemMenuState;
  ItemUseStateRecord &u = ItemUseState;
  const int32_t member = MemberAt(m.target);
  if (member < 0) return;
  // ItemEffectSpeedUp sets PRM2 to 1, which turns steps of 5 points into steps of 20, even in the
  // middle of a recovery.
  const int32_t step = w.PRM2 == 0 ? 5 : 20;
  const ItemUseFields f = FieldsOf(m.used_item);
  // PRM3 counts the ticks since the decision, so the flags are loaded on the first tick only.
  // Later ticks work on the bits that are left.
  if (w.PRM3 == 0) u.pending = f.flags;
  UnitStats &s = Member(member).stats;
  for (uint32_t bit = 0; bit <= 12; ++bit) {
    const uint32_t mask = 1u << bit;
    if (!(u.pending & mask)) continue;
    // Stays true for cures and revival, which finish within one tick; the four recovery bits
    // replace it with their own progress.
    bool done = true;
    if (bit == 0) {
      done = StepOne(s.hp, u.hp_counter[0], f.hp_amount, GetMemberMaxHP(member), step);
    } else if (bit == 1) {
      done = StepOne(s.mp, u.sp_counter[0], f.sp_amount, GetMemberMaxMP(member), step);
    } else if (bit == 2) {
      done = StepParty(true, f.hp_amount, step);
    } else if (bit == 3) {
      done = StepParty(false, f.sp_amount, step);
    } else if (bit <= 11) {
      // Bits 4 to 11 stand for consecutive conditions: bit 6 clears kCondPoison + 2.
      SetUnitCondition(kSideMember, member, kCondPoison + static_cast<int32_t>(bit - 4), 0, 0);
    } else {
      // Bits run in rising order, so bit 0 may already have given HP in this tick. Setting 1 for
      // the full cure would throw that away.
      if (m.used_item != kFullCureItem) s.hp = 1;
      Member(member).action = kActionIdle;
      SetUnitCondition(kSideMember, member, kCondUnconscious, 0, 0);
    }
    if (done) u.pending &= ~mask;
  }
  if (CanvasesReady()) {
    // Either party bit changes several members, so the numbers of each filled slot are redrawn;
    // otherwise the target's are enough.
    if (f.flags & 0xC) {
      for (int32_t j = 0; j < kRosterSlots; ++j)
        if (MemberAt(j) >= 0) DrawRecoveryNumbers(j, MemberAt(j));
    } else {
      DrawRecoveryNumbers(m.target, member);
    }
  }
  w.PRM3 = static_cast<int16_t>(w.PRM3 + 1);
  if (u.pending != 0) return;
  // The tick that clears the last bit counts as the first, and the result follows on the ninth,
  // which leaves the final numbers in view for a moment.
  if (++u.done_ticks > 8) {
    u.done_ticks = 0;
    ToResult();
    DrawLifeBar();
    u.hp_counter = {};
    u.sp_counter = {};
  }
}

void ApplyStatIncrease(int32_t stat) {
  MenuWindowRecord &w = Win();
  ItemMenuStateRecord &m = ItemMenuState;
  const int32_t member = MemberAt(m.target);
  if (member < 0 || stat < 0 || stat > 4) return;
  const int32_t x = 64 * m.target + 102;
  if (CanvasesReady()) {
    ClearNumberArea(x, 432, 20, 8);
    // The shown number climbs by one every four ticks and stops at the full gain. The stat itself
    // is unchanged until the end, so adding to StatValue does not count the gain twice.
    DrawDebugTextColor(fg_buf[0].data(), x, 432, kScreenW, kScreenH, MenuColour(255, 0, 0), "%03d",
                       StatValue(member, stat) + std::min<int32_t>(w.PRM2, w.PRM3 / 4));
  }
  w.PRM3 = static_cast<int16_t>(w.PRM3 + 1);
  // With a gain of 3 the full number stands from the 13th call, and the 24th, where PRM3 / 4
  // reaches 6, ends the effect.
  if (w.PRM2 + 2 < w.PRM3 / 4) {
    RaiseStatBase(member, stat, w.PRM2);
    ToResult();
    // Set after ToResult, as the discard path also restores PRM3 only after its return to the
    // entry. ResultText reads the stat's index from here.
    w.PRM3 = static_cast<int16_t>(stat);
  }
}

void ItemTargetDecide() {
  MenuWindowRecord &w = Win();
  ItemMenuStateRecord &m = ItemMenuState;
  const int32_t item = PickedItem();
  // The unit is taken before the effect runs: an item no longer held is not used.
  if (item == 0 || CountItemInBag(0, item) == 0 || !CanMemberUseItem(w.PRM1, item)) {
    PlaySoundEffect("149");
    return;
  }
  m.used_item = item;
  // The chosen slot has to be saved before PRM1 is cleared two lines below.
  m.target = w.PRM1;
  w.STATE = kItemMenuEffect;
  w.PRM1 = 0;
  // PRM2 is not cleared here, since for a stat item it already holds the rolled gain.
  w.PRM3 = w.PRM4 = w.PRM5 = 0;
  // A use cut short (every menu closed at once) leaves its counters behind: start afresh.
  ItemUseState.done_ticks = ItemUseState.spell_ticks = ItemUseState.technique_ticks = 0;
  ItemUseState.hp_counter = {};
  ItemUseState.sp_counter = {};
  ItemUseState.spirit_due = 1;
  RemoveItemFromBag(0, item, 1, 0);
  PlaySoundEffect("148");
}

void ItemTargetCancel() {
  ReturnToPickedEntry(kItemMenuList, 0);
  FreeItemMemberSprites();
  PlaySoundEffect("149");
}

void ItemEffectSpeedUp() {
  // Stat items are left out because their PRM2 is the gain itself; writing 1 would change how much
  // the stat rises.
  if (FieldsOf(ItemMenuState.used_item).kind != 2) Win().PRM2 = 1;
}

// ---- The message panel
// ----------------------------------------------------------------------------

void ComposeItemUseMessage(int32_t flags) {
  if (!CanvasesReady()) return;
  MenuWindowRecord &w = Win();
  const bool dim = w.STATE == kItemMenuCommands;
  const uint16_t white = MenuColour(255, 255, 255);
  if (dim)
    SetMenuFontColours(0, MenuColour(80, 80, 80), MenuColour(64, 64, 64));
  else
    SetMenuFontColours(0, white, white);
  // PRM5 at 0 asks for the whole panel with its background. Any other value clears only the text
  // area inside the panel already drawn.
  if (w.PRM5 == 0) {
    FillRect16(fg_buf[0].data(), kItemMessageX, kItemMessageY, kScreenW, kScreenH, kItemMessageW,
               kItemMessageH, MenuKeyColor());
    DrawMenuPanel(fg_buf[0].data(), bg_buf[0].data(), kItemMessageX, kItemMessageY, kScreenW,
                  kScreenH, kItemMessageW, kItemMessageH, dim ? 80 : 128);
  } else {
    FillRect16(fg_buf[0].data(), 48, 376, kScreenW, kScreenH, 544, 72, MenuKeyColor());
  }
  std::string text;
  if (w.STATE == kItemMenuList) {
    // The list has two entries to a row: PRM1 at 1 and PRM4 at 3 give bag slot 7. A slot beyond
    // the used ones leaves the text empty.
    const int32_t slot = w.PRM1 + 2 * w.PRM4;
    ItemData d;
    if (slot < GetBagUsedSlots(0) && GetBagItemData(0, slot, &d)) {
      char description[sizeof d.unread_96 + 1];
      CopyItemDescription(d, description, sizeof description);
      text = description;
    }
  } else if (w.STATE == kItemMenuResult) {
    text = ResultText();
  }
  if (w.STATE >= kItemMenuList && w.STATE <= kItemMenuResult) DrawMessageText(text);
  // The font colours are shared with other menu text, so the dimmed ones must not outlast this
  // call.
  SetMenuFontColours(0, white, white);
  // Without bit 0 the panel is only composed in the canvases and a later present has to bring it
  // to the screen.
  if (flags & 1) PresentRegion(kItemMessageX, kItemMessageY, kItemMessageW, kItemMessageH, fg_buf[0], bg_buf[0]);
}
