/*
 * Lists what one party member has learned, as names in five columns on a panel that slides up from
 * below and back down. The spell and technique windows run the same toggle, update and draw code
 * and share canvas pair 0, so one has to finish closing before the other allocates it. The active
 * and settled fields together give the state: 1 and 0 sliding in, 1 and 1 shown, 0 and 1 sliding
 * out, 0 and 0 gone. Drawing handles just the slides, because a settled list is painted into
 * MenuScreen.
 */
#include "menus/spell_tabs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dungeon/dungeon_state.h"
#include "engine/font_engine.h"
#include "magic/spell_data.h"
#include "menus/character_page.h"
#include "menus/character_tabs.h"
#include "menus/menu_windows.h"
#include "party/party_member.h"

namespace {

constexpr int32_t kScreenW = kMenuScreenWidth, kScreenH = kMenuScreenHeight;
constexpr int32_t kListW = 560, kListH = 260, kListX = 40, kListY = 196;
// PRM5 runs between 0 and 332 and the panel's top is drawn at 528 - PRM5. At 332 that gives 196,
// which is kListY, so these numbers have to change together.
constexpr int16_t kSlide = 332, kSlideStep = 48;
constexpr int32_t kSpellEntries = 38, kTechniqueEntries = 114;

// False until UpdateTab has allocated both canvases at 560 x 260 = 145600 pixels; composing or
// blanking before that would write outside them.
bool ListReady() {
  const size_t n = static_cast<size_t>(kListW) * kListH;
  return fg_buf[0].size() == n && bg_buf[0].size() == n;
}

// The member the two tabs show: the party overview's cursor, which the screen keeps on
// window 3's roster slot.
int32_t ListMember() {
  const MenuWindowRecord &o = MenuWindow[kPartyOverviewWindow];
  // The overview's grid is two columns wide: PRM3 = 1 and PRM4 = 2 give roster slot 1 + 2 * 2 = 5.
  return RosterMemberAt(o.PRM3 + 2 * o.PRM4);
}

template <typename Name>
void ComposeList(int32_t flags, bool spells, Name name_of) {
  const int32_t m = ListMember();
  if (!ListReady()) return;
  SetPageFont(1);
  std::fill(fg_buf[0].begin(), fg_buf[0].end(), MenuKeyColor());
  DrawMenuPanel(fg_buf[0].data(), bg_buf[0].data(), 0, 0, kListW, kListH, kListW, kListH, 128);
  if (m >= 0) {
    const int32_t count = spells ? kSpellEntries : kTechniqueEntries;
    int32_t n = 0;
    for (int32_t e = 0; e < count; ++e) {
      const LearnRow &row = spells ? MagicLearnTable[static_cast<size_t>(m)][static_cast<size_t>(e)]
                                   : TechLearnTable[static_cast<size_t>(m)][static_cast<size_t>(e)];
      if (!(row.flags & kLearned)) continue;
      // n counts learned entries, not table rows, so the gaps close up. The eighth learned name (n
      // = 7) goes to column 2 of row 1, at x 232, y 30.
      DrawFontString(fg_buf[0].data(), 16 + 108 * (n % 5), 12 + 18 * (n / 5), kListW, kListH, 1,
                     Big5View::FromBytes(name_of(e)));
      ++n;
    }
  }
  if (flags & 1) PresentRegion(kListX, kListY, kListW, kListH, fg_buf[0], bg_buf[0], kListW, kListH);
}

void Compose(int32_t window, int32_t flags) {
  if (window == kSpellTabWindow)
    ComposeSpellList(flags);
  else
    ComposeTechniqueList(flags);
}

int32_t ToggleTab(int32_t window) {
  MenuWindowRecord &w = MenuWindow[static_cast<size_t>(window)];
  MenuWindowStackRecord &s = MenuWindowStack;
  w.active = w.active ? 0 : 1;
  if (w.active) {
    if (w.settled) return 1;
    s.opening = window;
    w.settled = 0;
    w.STATE = 0;
    w.PRM1 = 0;
    w.PRM2 = w.PRM3 = w.PRM4 = w.PRM5 = 0;
    SetTabHotspots(window);
    const int32_t below = MenuWindowBelow();
    if (CharacterTabOf(below) >= 0) RemoveMenuWindow(below);
    return 1;
  }
  if (MenuScreen.size() == BackdropSnapshot.size() && !MenuScreen.empty()) {
    // The rows above 196 hold the character page, which stays up for the next tab. When the whole
    // screen is leaving, the backdrop comes back from row 0.
    const int32_t from = CharacterScreenMode == kCharacterScreenLeaving ? 0 : 196;
    std::copy(BackdropSnapshot.begin() + from * kScreenW, BackdropSnapshot.end(),
              MenuScreen.begin() + from * kScreenW);
  }
  if (s.opening == window) s.opening = -1;
  // Inactive with settled set is what marks the closing slide, so a tab closed halfway in also
  // starts out from the full 332.
  w.settled = 1;
  w.PRM5 = kSlide;
  SelectBackSurface(2);
  s.closing = window;
  return 1;
}

void UpdateTab(int32_t window) {
  MenuWindowRecord &w = MenuWindow[static_cast<size_t>(window)];
  MenuWindowStackRecord &s = MenuWindowStack;
  // The window still closing may be the other list tab, which frees canvas pair 0 when its slide
  // ends. Allocating before that would lose this tab's list.
  if (s.closing != -1 && s.closing != window) return;
  if (w.active && !w.settled) {
    if (w.PRM5 == 0) {
      AllocCanvas16(&fg_buf[0], kListW, kListH, MenuKeyColor());
      AllocCanvas16(&bg_buf[0], kListW, kListH, MenuKeyColor());
      Compose(window, 0);
    }
    w.PRM5 = static_cast<int16_t>(w.PRM5 + kSlideStep);
    // The seventh step reaches 7 * 48 = 336, past 332, so that update ends the slide and clamps
    // PRM5 to the resting place.
    if (w.PRM5 <= kSlide) return;
    w.settled = 1;
    w.PRM5 = kSlide;
    if (s.opening == window) s.opening = -1;
    if (MenuScreen.size() == static_cast<size_t>(kScreenW) * kScreenH)
      DrawCanvasPair(MenuScreen.data(), kScreenW, kScreenH, fg_buf[0], bg_buf[0], kListW, kListH, 0, 0,
                     kListW, kListH, kListX, kListY);
    return;
  }
  if (w.active && w.settled) {
    if (s.current == window) ComposeCharacterTab(window);
    return;
  }
  if (!w.active && w.settled) {
    w.PRM5 = static_cast<int16_t>(w.PRM5 - kSlideStep);
    // From 332 the seventh step gives -4. The canvases are freed no earlier, since DrawTab reads
    // them throughout the slide.
    if (w.PRM5 >= 0) return;
    w.settled = 0;
    w.PRM5 = 0;
    if (s.closing == window) s.closing = -1;
    FreeCanvas16(&fg_buf[0]);
    FreeCanvas16(&bg_buf[0]);
    ReleasePageIfLeaving();
  }
}

void DrawTab(int32_t window, platform::Surface *surface) {
  const MenuWindowRecord &w = MenuWindow[static_cast<size_t>(window)];
  const bool opening = w.active && !w.settled;
  const bool closing = !w.active && w.settled;
  if (!surface || (!opening && !closing)) return;
  SurfaceDesc desc;
  if (LockSurface(surface, &desc) != 0) return;
  const int32_t pitch = desc.pitch / 2;
  // The top of the page leaves upward with the list: PRM5 = 332 puts it at y 24, and 44, the last
  // step drawn, at -264.
  if (closing && CharacterScreenMode == kCharacterScreenLeaving)
    DrawCanvasPair(desc.pixels, pitch, desc.height, StatusBuf[7], StatusBuf[6], 560, 164, 0, 0, 560, 164,
                   40, w.PRM5 - 308);
  DrawCanvasPair(desc.pixels, pitch, desc.height, fg_buf[0], bg_buf[0], kListW, kListH, 0, 0, kListW,
                 kListH, kListX, 528 - w.PRM5);
  UnlockSurface(surface);
}

}  // namespace

void ComposeSpellList(int32_t flags) {
  ComposeList(flags, true, [](int32_t spell) {
    char name[32] = {};
    GetMagicName(spell, name);
    return std::string(name);
  });
}

void ComposeTechniqueList(int32_t flags) {
  ComposeList(flags, false, [](int32_t technique) {
    const auto &name = TechniqueData[static_cast<size_t>(technique)].name;
    // strnlen stops at the array's size, so a name that fills it without a closing zero is still
    // read within bounds.
    return std::string(name.data(), strnlen(name.data(), name.size()));
  });
}

void BlankLearnedList() {
  if (!ListReady()) return;
  // A 4-pixel edge of the panel is kept on every side: 4 + 552 = 556 of 560 and 4 + 252 = 256 of
  // 260.
  FillRect16(fg_buf[0].data(), 4, 4, kListW, kListH, 552, 252, MenuKeyColor());
  if (MenuScreen.size() == static_cast<size_t>(kScreenW) * kScreenH)
    DrawCanvasPair(MenuScreen.data(), kScreenW, kScreenH, fg_buf[0], bg_buf[0], kListW, kListH, 0, 0,
                   kListW, kListH, kListX, kListY);
}

int32_t ToggleCharacterTab15() { return ToggleTab(kSpellTabWindow); }
int32_t ToggleCharacterTab16() { return ToggleTab(kTechniqueTabWindow); }
void UpdateCharacterTab15() { UpdateTab(kSpellTabWindow); }
void UpdateCharacterTab16() { UpdateTab(kTechniqueTabWindow); }
void DrawCharacterTab15(platform::Surface *surface) { DrawTab(kSpellTabWindow, surface); }
void DrawCharacterTab16(platform::Surface *surface) { DrawTab(kTechniqueTabWindow, surface); }
