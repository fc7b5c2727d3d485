/*
 * Runs the magic menu and the technique menu through one set of routines, with a constant
 * ListMenuKind telling them apart. Toggle counts the learned entries, allocates the two shared
 * canvases and starts a short opening; Update then settles the window and, one call later,
 * composes list and detail and sets STATE to 1, from which the list takes input. The cursor is row
 * PRM4 within a view that starts at entry PRM5. Draw only copies finished canvases. Closing counts
 * PRM1 down and hands over to the ability cross, while a started cast or technique drops all menus
 * at once.
 */
#include "menus/magic_menus.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "core/game_text.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "engine/font_engine.h"
#include "engine/mouse_regions.h"
#include "engine/sound_front.h"
#include "engine/sprite_tables.h"
#include "magic/casting.h"
#include "magic/effect_runtime.h"
#include "magic/spell_data.h"
#include "menus/menu_windows.h"
#include "menus/party_overview.h"
#include "monsters/monster_placement.h"
#include "party/party_member.h"
#include "party/party_sprites.h"
#include "party/roster.h"
#include "techniques/technique_machine.h"

// Both menus compose into this one pair of canvases, so their contents belong to whichever menu
// was opened last.
Canvas16 MenuListCanvas;
Canvas16 MenuDetailCanvas;
// The call runs during static initialisation; the bool only gives it a place to stand.
[[maybe_unused]] const bool kStateListed = ListGameState(MenuDetailCanvas, MenuListCanvas);

namespace {

// Nine rows fit the list canvas: the first text line is at y 30 and the last at 30 + 22 * 8 = 206,
// inside the 240 pixels.
constexpr int32_t kRows = 9;
constexpr int32_t kRowPitch = 22;
// The decide search of the magic menu runs over every learn row; the technique menu's list over
// the techniques that have a learn row the menus show.
constexpr int32_t kSpellSearchCount = kMagicLearnRows;
constexpr int32_t kTechniqueListCount = 114;
constexpr int32_t kFieldBattleBarredSpell = 37;
constexpr int32_t kDetailCharsPerLine = 24;
// Instance and animation are bases to which the member id is added: member 3 uses instance 541 and
// animation 235. The menu window code moves and draws the same instances through a constant of its
// own, so the two must stay equal.
constexpr int32_t kPortraitInstance = 538, kPortraitAnime = 232, kPortraitVariant = 9;
// Actions at or above this value count as down, so the tests compare with >= and < and not for
// equality.
constexpr int16_t kDownAction = kActionDown;
// PRM1 climbs to this value while a window opens and falls from it while the window closes.
constexpr uint8_t kOpenTicks = 8;

// A w by h rectangle at (sx, sy) of the MenuMarks sheet and the point (x, y) where it is put.
struct Cell {
  int32_t sx, sy, w, h, x, y;
};

// What tells the two menus apart.
struct ListMenuKind {
  int32_t window;
  // Must be the group that SetTabHotspots fills for the same window, or the arrows and roster
  // slots would not be found.
  uint8_t mouse_group;
  std::array<Cell, 2> headers;
  // When set, the description turns grey together with its list row; otherwise only the row does.
  bool grey_detail_when_unusable;
  // When set, the cancel button is read straight from the mouse; otherwise through
  // MenuMouseButton, which answers 0 in joystick mode.
  bool cancel_mouse_every_mode;
};
constexpr ListMenuKind kMagicKind{kMagicMenuWindow,
                                  9,
                                  {{{64, 31, 48, 17, 48, 9}, {160, 31, 48, 17, 172, 8}}},
                                  false,
                                  false};
constexpr ListMenuKind kTechniqueKind{kTechniqueMenuWindow,
                                      10,
                                      {{{112, 32, 48, 16, 48, 9}, {160, 31, 48, 17, 172, 8}}},
                                      true,
                                      true};

MenuWindowRecord &Window(int32_t window) { return MenuWindow[static_cast<size_t>(window)]; }
bool IsTechnique(const ListMenuKind &kind) { return kind.window == kTechniqueMenuWindow; }

uint16_t White() { return MenuColour(255, 255, 255); }
// Grey in channel units: red 10, green 80 less the green loss, blue 10.
uint16_t Grey() {
  // The value 10 goes into red and blue as it is, while green is scaled from 8 bits: a loss of 2
  // gives 80 >> 2 = 20, a loss of 3 gives 10.
  return static_cast<uint16_t>((10u << PixelFormat.RedPos) |
                               ((80u >> PixelFormat.GreenLoss) << PixelFormat.GreenPos) |
                               (10u << PixelFormat.BluePos));
}
// Text and edge in one colour, the other two black.
void SetSlot0Colours(uint16_t text) { SetMenuFontColours(0, text, text); }

// The selected field member: its member id (-1 none) and roster slot.
struct Member {
  int32_t id = -1;
  int32_t roster_slot = -1;
};
// Looked up afresh on each call, so list, cursor and cast follow the selected field slot. A slot
// number outside FieldParty falls back to slot 0; an unused slot or an invalid member gives -1 for
// both values.
Member SelectedMember() {
  int32_t slot = GetSelectedFieldSlot();
  if (slot < 0 || slot >= static_cast<int32_t>(FieldParty.size())) slot = 0;
  const FieldPartyEntry &e = FieldParty[static_cast<size_t>(slot)];
  Member m;
  if (!e.used || !IsMemberId(static_cast<int32_t>(e.member))) return m;
  m.id = static_cast<int32_t>(e.member);
  m.roster_slot = static_cast<int32_t>(e.roster_slot);
  return m;
}

// The range test has to come first because both numbers index MagicLearnTable directly. A spell
// rejected here is missing from the list and from the decide search alike.
bool SpellLearned(int32_t member, int32_t spell) {
  if (!IsMemberId(member) || spell < 0 || spell >= kMagicLearnRows) return false;
  if (!(MagicLearnTable[static_cast<size_t>(member)][static_cast<size_t>(spell)].flags & kLearned))
    return false;
  // On field maps only the support spells count.
  return GetGameState() != kStateField || GetMagicCategory(spell) == kMagicCategorySupport;
}
bool TechniqueLearned(int32_t member, int32_t technique) {
  if (!IsMemberId(member) || technique < 0 || technique >= kTechLearnRows) return false;
  return (TechLearnTable[static_cast<size_t>(member)][static_cast<size_t>(technique)].flags &
          kLearned) != 0;
}

// The n-th learned spell below `limit`; `skip_barred` leaves out the spell a battle on a field
// map bars (the decide search does, the list does not).
int32_t NthLearnedSpell(int32_t member, int32_t n, int32_t limit, bool skip_barred) {
  // n counts down at each match: with spells 2, 5 and 9 learned and n = 1, spell 2 lowers n to 0
  // and spell 5 is returned. A negative n matches nothing and ends in -1.
  for (int32_t spell = 0; spell < limit; ++spell) {
    if (!SpellLearned(member, spell)) continue;
    if (skip_barred && spell == kFieldBattleBarredSpell && IsFieldBattle()) continue;
    if (n-- == 0) return spell;
  }
  return -1;
}
int32_t NthLearnedTechnique(int32_t member, int32_t n) {
  // The && lets n drop only for techniques that are learned.
  for (int32_t t = 0; t < kTechniqueListCount; ++t)
    if (TechniqueLearned(member, t) && n-- == 0) return t;
  return -1;
}
// Uses the same limit and the same test as NthLearnedTechnique, so each position from 0 to the
// count minus 1 finds an entry for that member.
int32_t CountLearnedTechniques(int32_t member) {
  int32_t n = 0;
  for (int32_t t = 0; t < kTechniqueListCount; ++t) n += TechniqueLearned(member, t) ? 1 : 0;
  return n;
}

// n is a position in the list counted from its very first entry, not from the first row in view;
// the result is a spell or technique id, or -1.
int32_t EntryAt(const ListMenuKind &kind, int32_t n) {
  return IsTechnique(kind) ? LearnedTechniqueAt(n) : LearnedSpellAt(n);
}
bool Usable(const ListMenuKind &kind, int32_t member, int32_t entry) {
  return IsTechnique(kind) ? CanUseTechnique(member, entry) != 0
                           : CanCastMagic(0, member, entry) != 0;
}

// A text field of a record, copied up to its end or its first zero byte.
template <size_t N>
std::string_view Field(const std::array<char, N> &field) {
  // Nothing is copied: the view points into the record and is valid only as long as the record is.
  // A field filled to its last byte has no zero, in which case the length is N.
  const auto *end = static_cast<const char *>(std::memchr(field.data(), 0, N));
  return std::string_view(field.data(), end ? static_cast<size_t>(end - field.data()) : N);
}
// An id without a record gives an empty name, so callers need no check of their own before
// drawing.
std::string_view EntryName(const ListMenuKind &kind, int32_t entry) {
  if (IsTechnique(kind)) {
    if (entry < 0 || entry >= kTechniqueCapacity) return {};
    return Field(TechniqueData[static_cast<size_t>(entry)].name);
  }
  const MagicDataRecord *m = FindMagicData(entry);
  return m ? Field(m->name) : std::string_view{};
}
int32_t EntryCost(const ListMenuKind &kind, int32_t entry) {
  if (IsTechnique(kind))
    return entry >= 0 && entry < kTechniqueCapacity ? TechniqueData[static_cast<size_t>(entry)].mp_cost
                                                    : 0;
  return GetMagicCost(entry);
}
std::string_view EntryDescription(const ListMenuKind &kind, int32_t entry) {
  if (IsTechnique(kind)) {
    if (entry < 0 || entry >= kTechniqueCapacity) return {};
    return Field(TechniqueData[static_cast<size_t>(entry)].description);
  }
  const MagicDataRecord *m = FindMagicData(entry);
  return m ? Field(m->description) : std::string_view{};
}

// Compares sizes instead of testing for emptiness, so a canvas of other dimensions is refused as
// well as a freed one before its raw pointer is used.
bool CanvasReady(const Canvas16 &c, int32_t w, int32_t h) {
  return c.size() == static_cast<size_t>(w) * static_cast<size_t>(h);
}

// If the sheet is absent, has a short palette or does not reach as far as the cell, the mark is
// left out and the rest of the menu is still drawn.
void MarkCell(uint16_t *dst, int32_t dst_w, int32_t dst_h, const Cell &c) {
  const ImageBuf &marks = MenuMarks;
  if (marks.pixels.empty() || marks.palette.size() < 256 || c.sx + c.w > marks.width ||
      c.sy + c.h > marks.height)
    return;
  BlitIndexed(dst, c.x, c.y, dst_w, dst_h, c.w, c.h, marks.pixels.data(), c.sx, c.sy, marks.width,
              marks.palette.data(), 0, nullptr);
}

// Repaints the whole list. Filling with the key colour removes the rows of the previous
// composition and leaves the gaps transparent when Draw copies the canvas.
void DrawList(const ListMenuKind &kind) {
  Canvas16 &canvas = MenuListCanvas;
  if (!CanvasReady(canvas, kMenuListWidth, kMenuListHeight)) return;
  const MenuWindowRecord &w = Window(kind.window);
  SetSlot0Colours(White());
  std::fill(canvas.begin(), canvas.end(), MenuKeyColor());
  DrawPanelBorder(canvas.data(), 0, 0, kMenuListWidth, kMenuListHeight, kMenuListWidth,
                  kMenuListHeight, 128);
  for (const Cell &c : kind.headers) MarkCell(canvas.data(), kMenuListWidth, kMenuListHeight, c);
  const Member m = SelectedMember();
  for (int32_t r = 0; r < kRows; ++r) {
    const int32_t entry = EntryAt(kind, w.PRM5 + r);
    // Learned entries have no gaps in list positions, so the first -1 is the end of the list.
    if (entry < 0) break;
    // Font slot 0 is shared, so the colour is set before the name and the cost of each row; a row
    // that can't be used turns grey but stays selectable.
    SetSlot0Colours(Usable(kind, m.id, entry) ? White() : Grey());
    const int32_t y = 30 + kRowPitch * r;
    DrawFontString(canvas.data(), 16, y, kMenuListWidth, kMenuListHeight, 0,
                   Big5View::FromBytes(EntryName(kind, entry)));
    std::array<char, 16> cost{};
    FormatFullWidth(EntryCost(kind, entry), 2, cost.data(), cost.size());
    DrawFontText(canvas.data(), 192, y, kMenuListWidth, kMenuListHeight, 0, "%s", cost.data());
  }
  if (IsTechnique(kind)) SetSlot0Colours(White());
}

// The portraits of the roster for the target choice of spell 21: a member who is down is shown
// bright, the others dim.
void MakePortraits() {
  // Lifts the 40 percent tint that Update applied when the window settled.
  SetScreenTintPercent(100, 100, 100);
  for (int32_t k = 0; k < static_cast<int32_t>(PartyRoster.size()); ++k) {
    const PartyRosterEntry &e = PartyRoster[static_cast<size_t>(k)];
    const auto p = static_cast<int32_t>(e.member);
    if (!e.used || !IsMemberId(p)) continue;
    LoadMemberExtraAnime(p, kPortraitVariant);
    // Freed before it is set, so the portraits can be built again while an earlier set still
    // exists.
    SPR_FreeSpriteAnime(kPortraitInstance + p);
    // The instance goes by member and the place by roster slot. The place is provisional:
    // ShowMenuMemberSprites moves the portraits to their row during the target choice.
    SPR_SetSpriteAnime(kPortraitInstance + p, 32 + 64 * k, 256, kPortraitAnime + p, 0);
    const bool down = PartyMember[static_cast<size_t>(p)].action >= kDownAction;
    SPR_SetSpriteAnimeBright(kPortraitInstance + p, down ? 128 : 64);
  }
}

// After clearing the panel this shows the portraits while a target is chosen, nothing if the
// cursor is on no entry, and otherwise the description.
void DrawDetail(const ListMenuKind &kind, int32_t flags) {
  Canvas16 &canvas = MenuDetailCanvas;
  if (!CanvasReady(canvas, kMenuDetailWidth, kMenuDetailHeight)) return;
  const MenuWindowRecord &w = Window(kind.window);
  SetSlot0Colours(White());
  if (flags & 1) {
    // 528x116 at (8, 8) is the 544x132 panel less 8 pixels on each side, which spares the border.
    FillRect16(canvas.data(), 8, 8, kMenuDetailWidth, kMenuDetailHeight, 528, 116, MenuKeyColor());
  } else {
    std::fill(canvas.begin(), canvas.end(), MenuKeyColor());
    DrawPanelBorder(canvas.data(), 0, 0, kMenuDetailWidth, kMenuDetailHeight, kMenuDetailWidth,
                    kMenuDetailHeight, 128);
  }
  if (!IsTechnique(kind) && w.STATE == kMagicMenuChoosingTarget) {
    MakePortraits();
    return;
  }
  const int32_t entry = EntryAt(kind, w.PRM4 + w.PRM5);
  if (entry < 0) return;
  if (kind.grey_detail_when_unusable && !Usable(kind, SelectedMember().id, entry))
    SetSlot0Colours(Grey());
  // Lines of 24 double-byte characters; the last line takes what is left.
  const std::string_view text = EntryDescription(kind, entry);
  // Only whole characters are counted, so an odd last byte starts no line of its own. 30
  // characters give a line of 24 and one of 6, because substr shortens the last piece.
  const size_t chars = text.size() / 2, per_line = kDetailCharsPerLine;
  for (size_t first = 0, line = 0; first < chars; first += per_line, ++line) {
    const std::string_view part = text.substr(2 * first, 2 * per_line);
    DrawFontString(canvas.data(), 24, 12 + 20 * static_cast<int32_t>(line), kMenuDetailWidth,
                   kMenuDetailHeight, 0, Big5View::FromBytes(part));
  }
  SetSlot0Colours(White());
}

// Writes both flags directly instead of running the crosses' toggles, so they appear or vanish
// without an animation.
void ShowCrosses(uint32_t shown) {
  for (int32_t cross : {kCommandCrossWindow, kAbilityCrossWindow}) {
    Window(cross).active = shown;
    Window(cross).settled = shown;
  }
}

// Returns 0 only when a close animation begins. CloseMenuWindow then leaves this window current,
// which is how Update keeps being called until the close is over.
int32_t Toggle(const ListMenuKind &kind) {
  MenuWindowRecord &w = Window(kind.window);
  MenuWindowStackRecord &s = MenuWindowStack;
  w.active = w.active ? 0 : 1;
  if (!w.active) {
    ShowCrosses(1);
    // While this is set, MenuInput and OpenMenuWindow refuse to act, so nothing can interrupt the
    // countdown.
    s.closing = kind.window;
    // The close counts down from fully open, also after the target choice used the counter
    // as its cursor.
    w.PRM1 = kOpenTicks;
    UndimForMenu(9);
    return 0;
  }
  if (w.settled == 1) return 1;
  ShowCrosses(0);
  w.settled = 0;
  w.STATE = 0;
  w.PRM1 = 0;
  w.PRM2 = w.PRM3 = w.PRM4 = w.PRM5 = 0;
  // From here on PRM3 is the number of entries; the row limit and the scroll tests in Input and
  // Draw depend on it.
  w.PRM3 = static_cast<int16_t>(IsTechnique(kind) ? CountLearnedTechniques(SelectedMember().id)
                                                  : CountLearnedMagic(GetSelectedFieldSlot(), 1));
  if (w.PRM3 > 0) {
    SetDungeonSubMode(0);
    SetSlot0Colours(White());
    // Holds back input until Update has finished the opening and clears it.
    s.opening = kind.window;
    AllocCanvas16(&MenuListCanvas, kMenuListWidth, kMenuListHeight, MenuKeyColor());
    AllocCanvas16(&MenuDetailCanvas, kMenuDetailWidth, kMenuDetailHeight, MenuKeyColor());
    SetTabHotspots(kind.window);
    DimForMenu(8);
    return 1;
  }
  // Nothing learned: the window is dropped at once and the crosses stay.
  w.active = 0;
  // OpenMenuWindow has already pushed the previous window and made this one current, so both steps
  // are taken back here.
  s.current = s.top >= 0 ? s.stack[static_cast<size_t>(s.top)] : -1;
  if (s.top >= 0) {
    s.stack[static_cast<size_t>(s.top)] = -1;
    --s.top;
  }
  ShowCrosses(1);
  return 1;
}

void Compose(const ListMenuKind &kind) {
  if (IsTechnique(kind)) {
    DrawTechniqueMenuList();
    DrawTechniqueDetail(0);
  } else {
    DrawMagicMenuList();
    DrawMagicDetail(0);
  }
}

// Each call does one step, chosen by active, settled and STATE: opening, first composition or
// closing. An open menu with STATE above 0 needs nothing here.
void Update(const ListMenuKind &kind) {
  MenuWindowRecord &w = Window(kind.window);
  MenuWindowStackRecord &s = MenuWindowStack;
  if (w.active && !w.settled) {
    // Eight calls raise PRM1 from 0 to 8 and the ninth settles the window.
    if (w.PRM1 < kOpenTicks) {
      ++w.PRM1;
      return;
    }
    s.opening = -1;
    w.settled = 1;
    w.STATE = 0;
    SetDungeonSubMode(1);
    // Asks the next backdrop draw to freeze the screen into MenuScreen.
    SetMenuBackdropMode(1);
    SetScreenTintPercent(40, 40, 40);
  } else if (w.active && w.STATE == 0) {
    // Waits for the call after settling, because the panels are blended into the picture that the
    // draw in between has frozen. If none was taken, the size test skips the blend.
    Compose(kind);
    if (CanvasReady(MenuScreen, kMenuScreenWidth, kMenuScreenHeight)) {
      BlendGradientFillRect(MenuScreen.data(), kMenuListX, kMenuListY, kMenuScreenWidth,
                            kMenuScreenHeight, kMenuListWidth, kMenuListHeight, 0, 0, 255, 255,
                            255, 255);
      BlendGradientFillRect(MenuScreen.data(), kMenuDetailX, kMenuDetailY, kMenuScreenWidth,
                            kMenuScreenHeight, kMenuDetailWidth, kMenuDetailHeight, 0, 0, 255, 255,
                            255, 255);
    }
    // Ends the composing step, so the blend is not laid over its own result in the next call.
    w.STATE = 1;
  } else if (!w.active && w.settled) {
    // True only in the first closing call, before the countdown below, so the view and its sprites
    // come back once and at the start of the close.
    if (w.PRM1 == kOpenTicks) {
      SetMenuBackdropMode(0);
      SetPartySpritesVisible(-1, 1);
      SetMonsterSpriteAttr(-1, 1);
      SetDungeonSubMode(0);
    }
    if (w.PRM1 > 0) {
      --w.PRM1;
      return;
    }
    SetScreenTintPercent(100, 100, 100);
    s.opening = s.closing = -1;
    w.settled = 0;
    // The cross is named outright and not read from the stack, since CloseMenuWindow has already
    // popped its entry.
    MenuWindowRecord &cross = Window(kAbilityCrossWindow);
    cross.settled = 1;
    cross.PRM1 = 32;  // fully shown
    s.current = kAbilityCrossWindow;
  }
}

void Draw(const ListMenuKind &kind, platform::Surface *surface) {
  const MenuWindowRecord &w = Window(kind.window);
  if (!w.active || !w.settled || !surface) return;
  SurfaceDesc desc;
  if (LockSurface(surface, &desc) != 0) return;
  // The pitch is in bytes and a pixel takes two, so half of it is the row length in pixels.
  const int32_t pitch = desc.pitch / 2;
  if (CanvasReady(MenuListCanvas, kMenuListWidth, kMenuListHeight))
    Blit16(desc.pixels, kMenuListX, kMenuListY, pitch, desc.height, kMenuListWidth,
           kMenuListHeight, MenuListCanvas.data(), 0, 0, kMenuListWidth, MenuKeyColor());
  if (CanvasReady(MenuDetailCanvas, kMenuDetailWidth, kMenuDetailHeight))
    Blit16(desc.pixels, kMenuDetailX, kMenuDetailY, pitch, desc.height, kMenuDetailWidth,
           kMenuDetailHeight, MenuDetailCanvas.data(), 0, 0, kMenuDetailWidth, MenuKeyColor());
  // An arrow is lit if entries lie beyond that edge. With 12 entries, PRM5 = 2 lights the lower
  // one (12 > 11) and PRM5 = 3 does not (12 > 12).
  const bool up_lit = w.PRM5 >= 1, down_lit = w.PRM3 > w.PRM5 + kRows;
  MarkCell(desc.pixels, pitch, desc.height, Cell{384, up_lit ? 32 : 48, 32, 16, 152, 304});
  MarkCell(desc.pixels, pitch, desc.height, Cell{416, down_lit ? 32 : 48, 32, 16, 184, 304});
  // The first row's text is at 72 + 30 = 102 on the screen, so the frame starts one pixel above
  // it.
  DrawMenuHighlight(desc.pixels, 72, 101 + kRowPitch * w.PRM4, pitch, desc.height, 224, 22);
  UnlockSurface(surface);
}

void Redetail(const ListMenuKind &kind, int32_t flags) {
  if (IsTechnique(kind))
    DrawTechniqueDetail(flags);
  else
    DrawMagicDetail(flags);
}
void Relist(const ListMenuKind &kind) {
  if (IsTechnique(kind))
    DrawTechniqueMenuList();
  else
    DrawMagicMenuList();
}

// The target of spell 21 among the roster: only a member who is down may be chosen.
void ChooseReviveTarget(const PadState &held, const PadState &pressed) {
  // During the target choice PRM1 is the chosen roster slot, 0-7, and no longer the opening
  // counter.
  MenuWindowRecord &w = Window(kMagicMenuWindow);
  if (held.left && pressed.left) {
    w.PRM1 = static_cast<uint8_t>(w.PRM1 == 0 ? 7 : w.PRM1 - 1);
    PlaySoundEffect("147");
  }
  if (held.right && pressed.right) {
    w.PRM1 = static_cast<uint8_t>(w.PRM1 == 7 ? 0 : w.PRM1 + 1);
    PlaySoundEffect("147");
  }
  const int32_t hovered = MenuHotspotAt(-1);
  // Regions 5 to 12 are the eight roster slots, so region 7 is slot 2. The sound is kept for a
  // change of slot.
  if (hovered >= 5 && hovered <= 12) {
    const auto slot = static_cast<uint8_t>(hovered - 5);
    if (slot != w.PRM1) PlaySoundEffect("147");
    w.PRM1 = slot;
  }
  if (pressed.button[0] || MenuMouseButton(3)) {
    // The remainder keeps the index inside the roster whatever PRM1 holds.
    const PartyRosterEntry &e = PartyRoster[w.PRM1 % PartyRoster.size()];
    const auto target = static_cast<int32_t>(e.member);
    if (!e.used || !IsMemberId(target) ||
        PartyMember[static_cast<size_t>(target)].action < kDownAction)
      return;
    // A cast that cannot start now leaves the choice open rather than closing the menu over
    // nothing.
    if (StartMagicCast(0, SelectedMember().roster_slot, kReviveSpell) != 1) {
      PlaySoundEffect("149");
      return;
    }
    PlaySoundEffect("148");
    // CloseAllMenuWindows does not free the portraits, so that has to happen here. The target is
    // passed on only after the cast was accepted.
    FreeMagicMenuPortraits();
    SetMagicMenuTarget(target);
    CloseAllMenuWindows();
    SetDungeonPhase(9);
    return;
  }
  if (pressed.button[1] || MenuMouseButton(2)) {
    // Must precede the redraw: in the choosing state DrawMagicDetail would build the portraits
    // again instead of writing the description.
    w.STATE = 1;
    w.PRM1 = 0;
    DrawMagicMenuList();
    DrawMagicDetail(0);
    FreeMagicMenuPortraits();
    PlaySoundEffect("149");
  }
}

// Turns the cursor into an id once more and checks that it can be used, since grey rows can be
// selected too. A refusal plays a sound and leaves the menu open.
void Decide(const ListMenuKind &kind) {
  MenuWindowRecord &w = Window(kind.window);
  const Member m = SelectedMember();
  const int32_t n = w.PRM4 + w.PRM5;
  if (IsTechnique(kind)) {
    const int32_t t = LearnedTechniqueAt(n);
    if (t < 0 || !CanUseTechnique(m.id, t)) {
      PlaySoundEffect("149");
      return;
    }
    PlaySoundEffect("148");
    CloseAllMenuWindows();
    StartTechnique(m.id, t);
    return;
  }
  const int32_t spell = NthLearnedSpell(m.id, n, kSpellSearchCount, true);
  if (spell < 0 || !CanCastMagic(0, m.id, spell)) {
    PlaySoundEffect("149");
    return;
  }
  PlaySoundEffect("148");
  if (spell == kReviveSpell) {
    // The state is set before DrawMagicDetail so that it builds the portraits, and PRM1, still 8
    // from the opening, becomes the slot cursor at 0.
    w.STATE = kMagicMenuChoosingTarget;
    w.PRM1 = 0;
    DrawMagicMenuList();
    DrawMagicDetail(0);
    return;
  }
  if (StartMagicCast(0, m.roster_slot, spell) == 1) {
    PlaySoundEffect("148");
    CloseAllMenuWindows();
    SetDungeonPhase(9);
  } else {
    PlaySoundEffect("149");
  }
}

void Input(const ListMenuKind &kind, const PadState &held, const PadState &pressed) {
  MenuWindowRecord &w = Window(kind.window);
  if (MenuWindowStack.opening == kind.window) return;
  // Comes before the hotspot queries below, which name no group themselves.
  SelectMouseGroup(kind.mouse_group);
  if (!IsTechnique(kind) && w.STATE == kMagicMenuChoosingTarget) {
    ChooseReviveTarget(held, pressed);
    return;
  }
  // Blocks input until Update has composed the panels.
  if (w.STATE != 1) return;
  bool decide = pressed.button[0] != 0;
  uint16_t col = 0, row = 0;
  // One column of nine 208x22 cells from (88, 102), in line with the text rows on the screen.
  if (GridCellAtWithGaps(&col, &row, 88, 102, 208, kRowPitch, 0, 0, 1, kRows) == 1) {
    if (row != w.PRM4) PlaySoundEffect("147");
    w.PRM4 = static_cast<int16_t>(row);
    Redetail(kind, 1);
    if (MenuMouseButton(3)) decide = true;
  }
  bool moved = false;
  if (held.up || MenuHotspotAt(1) == 0) {
    --w.PRM4;
    PlaySoundEffect("147");
    moved = true;
  }
  if (held.down || MenuHotspotAt(1) == 1) {
    ++w.PRM4;
    PlaySoundEffect("147");
    moved = true;
  }
  if (w.PRM4 < 0) {
    // Moving up from the top row keeps the cursor there and scrolls the view back by one entry, if
    // there is one.
    w.PRM4 = 0;
    if (w.PRM5 > 0) {
      --w.PRM5;
      Relist(kind);
    }
  }
  // The last row that holds an entry. With 3 entries it is 2, so a pointer over row 6 is brought
  // back to row 2 before the choice is acted on. With more than nine, passing row 8 scrolls down
  // instead.
  const int32_t last = std::min<int32_t>(w.PRM3, kRows) - 1;
  if (w.PRM4 > last) {
    w.PRM4 = static_cast<int16_t>(std::max(last, 0));
    if (w.PRM3 > w.PRM5 + kRows) {
      ++w.PRM5;
      Relist(kind);
    }
  }
  // Left until the row and the scroll position are final, so the description matches the
  // highlighted entry.
  if (moved) Redetail(kind, 1);
  if (decide) {
    Decide(kind);
    return;
  }
  const bool mouse_cancel = kind.cancel_mouse_every_mode ? IsMouseButtonOnScreen(2) != 0
                                                         : MenuMouseButton(2) != 0;
  if (held.button[1] || mouse_cancel) {
    PlaySoundEffect("149");
    CloseMenuWindow();
  }
}

}  // namespace

int32_t LearnedSpellAt(int32_t n) {
  // The search ends at the smaller of the number of spells and the rows of the learn table, so
  // neither is overrun.
  return NthLearnedSpell(SelectedMember().id, n, std::min(GetMagicCount(), kMagicLearnRows),
                         false);
}
int32_t LearnedTechniqueAt(int32_t n) { return NthLearnedTechnique(SelectedMember().id, n); }

int32_t ToggleMagicMenu() { return Toggle(kMagicKind); }
void UpdateMagicMenu() { Update(kMagicKind); }
void DrawMagicMenu(platform::Surface *surface) { Draw(kMagicKind, surface); }
void MagicMenuInput(const PadState &held, const PadState &pressed) {
  Input(kMagicKind, held, pressed);
}
int32_t ToggleTechniqueMenu() { return Toggle(kTechniqueKind); }
void UpdateTechniqueMenu() { Update(kTechniqueKind); }
void DrawTechniqueMenu(platform::Surface *surface) { Draw(kTechniqueKind, surface); }
void TechniqueMenuInput(const PadState &held, const PadState &pressed) {
  Input(kTechniqueKind, held, pressed);
}

void DrawMagicMenuList() { DrawList(kMagicKind); }
void DrawMagicDetail(int32_t flags) { DrawDetail(kMagicKind, flags); }
void DrawTechniqueMenuList() { DrawList(kTechniqueKind); }
void DrawTechniqueDetail(int32_t flags) { DrawDetail(kTechniqueKind, flags); }

void FreeMagicMenuPortraits() {
  // Goes through all playable members and not just the roster, so it needs no record of which
  // portraits were built. Each instance is freed before the animation it shows.
  for (int32_t p = 0; p < kPlayableMemberCount; ++p) {
    SPR_FreeSpriteAnime(kPortraitInstance + p);
    SPR_FreeAnime(kPortraitAnime + p, 0);
  }
}

void FreeMagicMenuCanvases() {
  FreeCanvas16(&MenuListCanvas);
  FreeCanvas16(&MenuDetailCanvas);
}
