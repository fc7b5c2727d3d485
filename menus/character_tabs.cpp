/*
 * Runs what the character screen's tabs have in common: input, switching tab or member, the
 * delayed redraw after a member switch, and the tab strip. Input either opens another tab's
 * window, leaves the screen, or has SwitchMember set STATE to 1 in the status window's record.
 * ComposeCharacterTab picks that up on later ticks: it blanks the panels, waits, then composes the
 * page and the current tab for the new member. That one record serves all four tabs, so the chosen
 * member survives a tab change.
 */
#include "menus/character_tabs.h"

#include <algorithm>

#include "core/state_registry.h"
#include "engine/mouse_regions.h"
#include "engine/sound_front.h"
#include "menus/character_page.h"
#include "menus/equipment_tab.h"
#include "menus/menu_windows.h"
#include "menus/spell_tabs.h"
#include "menus/status_tab.h"
#include "party/party_member.h"

int32_t CharacterScreenMode = kCharacterScreenNever;
int32_t TabStripOffset = 0;
int32_t CharacterTabIndex = 0;
// Only the call matters: it runs at program start and lists the three variables as game state. The
// bool is never read.
[[maybe_unused]] const bool kStateListed =
    ListGameState(CharacterScreenMode, CharacterTabIndex, TabStripOffset);

namespace {

constexpr int32_t kScreenW = kMenuScreenWidth, kScreenH = kMenuScreenHeight;
constexpr std::array<int32_t, 4> kTabWindows{kStatusTabWindow, kEquipTabWindow, kSpellTabWindow,
                                             kTechniqueTabWindow};
constexpr int32_t kPageCopyW = 560, kPageCopyH = 164;

// Whichever tab is open, PRM1 holds the roster slot shown, STATE the phase of a member switch and
// PRM3 its tick count.
MenuWindowRecord &Page() { return MenuWindow[kStatusTabWindow]; }

void Leave() {
  // The mode is set before the window closes, so whatever runs on closing already finds the screen
  // being left; ReleasePageIfLeaving depends on it.
  CharacterScreenMode = kCharacterScreenLeaving;
  CloseMenuWindow();
  CharacterTabIndex = 0;
}

// The next used roster slot from window 3's member, stepping by `step`; the overview's cursor
// follows.
void SwitchMember(int32_t step) {
  MenuWindowRecord &w = Page();
  // Set even if no other slot is used; the same member is then blanked and composed again.
  w.STATE = 1;
  for (int32_t k = 1; k <= 7; ++k) {
    // The second % is needed because a C++ remainder can be negative: slot 0 with step -1 gives
    // -1, then 7. With k up to 7 the other seven slots are tried once each.
    const int32_t slot = ((w.PRM1 + step * k) % 8 + 8) % 8;
    if (!PartyRoster[static_cast<size_t>(slot)].used) continue;
    w.PRM1 = static_cast<uint8_t>(slot);
    // The slot is split into its lowest bit and the rest: slot 5 gives PRM3 = 1 and PRM4 = 2.
    MenuWindow[kPartyOverviewWindow].PRM3 = static_cast<int16_t>(slot & 1);
    MenuWindow[kPartyOverviewWindow].PRM4 = static_cast<int16_t>(slot >> 1);
    break;
  }
  // Restarts the wait, so quick presses in a row compose only the member finally reached.
  w.PRM3 = 0;
}

void ClearCanvas(Canvas16 &c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t cw, int32_t ch) {
  if (c.size() == static_cast<size_t>(cw) * ch) FillRect16(c.data(), x, y, cw, ch, w, h, MenuKeyColor());
}

void PutPageRegion() {
  // This blends onto MenuScreen as it stands, so the backdrop must have been restored before, as
  // ComposeCharacterTab does.
  if (MenuScreen.size() != static_cast<size_t>(kScreenW) * kScreenH) return;
  DrawCanvasPair(MenuScreen.data(), kScreenW, kScreenH, fg_buf[1], bg_buf[1], kScreenW, kScreenH, 40,
                 24, 560, 164, 40, 24);
}

// The current tab's panels without their content, while a member switch waits.
void BlankPanels(int32_t window) {
  const bool screen = MenuScreen.size() == static_cast<size_t>(kScreenW) * kScreenH;
  uint16_t *fg1 = fg_buf[1].size() == static_cast<size_t>(kScreenW) * kScreenH ? fg_buf[1].data() : nullptr;
  uint16_t *bg1 = bg_buf[1].size() == static_cast<size_t>(kScreenW) * kScreenH ? bg_buf[1].data() : nullptr;
  // The status tab's lower panels live in the same canvas pair as the page, so the whole pair is
  // put on the screen at once. The other tabs blank their lower part through their own functions
  // and need only the page region from here.
  if (window == kStatusTabWindow) {
    ClearCanvas(fg_buf[1], 40, 200, 376, 96, kScreenW, kScreenH);
    ClearCanvas(fg_buf[1], 433, 200, 164, 96, kScreenW, kScreenH);
    ClearCanvas(fg_buf[1], 40, 312, 556, 140, kScreenW, kScreenH);
    if (fg1 && bg1) {
      DrawMenuPanel(fg1, bg1, 40, 196, kScreenW, kScreenH, 384, 104, 128);
      DrawMenuPanel(fg1, bg1, 432, 196, kScreenW, kScreenH, 168, 104, 128);
      DrawMenuPanel(fg1, bg1, 40, 308, kScreenW, kScreenH, 560, 148, 128);
    }
    if (screen)
      DrawCanvasPair(MenuScreen.data(), kScreenW, kScreenH, fg_buf[1], bg_buf[1], kScreenW, kScreenH,
                     0, 0, kScreenW, kScreenH, 0, 0);
  } else if (window == kEquipTabWindow) {
    BlankEquipmentPanels();
    PutPageRegion();
  } else {
    PutPageRegion();
    BlankLearnedList();
  }
}

}  // namespace

int32_t CharacterTabWindow(int32_t index) { return kTabWindows[static_cast<size_t>(std::clamp(index, 0, 3))]; }
int32_t CharacterTabOf(int32_t window) {
  for (size_t i = 0; i < kTabWindows.size(); ++i)
    if (kTabWindows[i] == window) return static_cast<int32_t>(i);
  return -1;
}

void ReleasePageIfLeaving() {
  // On a plain tab change the buffers stay, since the next tab shows the same page.
  if (CharacterScreenMode != kCharacterScreenLeaving) return;
  FreeCanvas16(&fg_buf[1]);
  FreeCanvas16(&bg_buf[1]);
  FreeCanvas16(&StatusBuf[6]);
  FreeCanvas16(&StatusBuf[7]);
}

void CachePageCopy() {
  const size_t n = static_cast<size_t>(kScreenW) * kScreenH;
  if (fg_buf[1].size() != n || bg_buf[1].size() != n) return;
  AllocCanvas16(&StatusBuf[6], kPageCopyW, kPageCopyH, MenuKeyColor());
  AllocCanvas16(&StatusBuf[7], kPageCopyW, kPageCopyH, MenuKeyColor());
  // StatusBuf[6] takes the background and [7] the foreground. The copy is opaque so that
  // key-coloured pixels are kept and the copy can itself be drawn keyed.
  Blit16(StatusBuf[6].data(), 0, 0, kPageCopyW, kPageCopyH, kPageCopyW, kPageCopyH, bg_buf[1].data(),
         40, 24, kScreenW, BlitOpaque);
  Blit16(StatusBuf[7].data(), 0, 0, kPageCopyW, kPageCopyH, kPageCopyW, kPageCopyH, fg_buf[1].data(),
         40, 24, kScreenW, BlitOpaque);
}

void CharacterTabInput(const PadState &, const PadState &pressed) {
  const int32_t before = CharacterTabIndex;
  if (pressed.left) {
    CharacterTabIndex = CharacterTabIndex == 0 ? 3 : CharacterTabIndex - 1;
    PlaySoundEffect("148");
  }
  if (pressed.right) {
    CharacterTabIndex = CharacterTabIndex == 3 ? 0 : CharacterTabIndex + 1;
    PlaySoundEffect("148");
  }
  // Clicks are looked at only if the pad left the tab unchanged. Left and right pressed together
  // cancel out, so that case also ends up in the mouse branch.
  if (CharacterTabIndex != before) {
    OpenMenuWindow(CharacterTabWindow(CharacterTabIndex));
  } else {
    const int32_t clicked = GetClickedRegion(3);
    // Regions 32 to 35 are the tabs in index order, so 34 opens tab 2; 36 leaves the screen.
    if (clicked >= 32 && clicked <= 35) {
      CharacterTabIndex = clicked - 32;
      OpenMenuWindow(CharacterTabWindow(CharacterTabIndex));
    } else if (clicked == 36) {
      Leave();
    }
    if (clicked >= 0) PlaySoundEffect("148");
  }
  if (pressed.button[1] || MenuMouseButton(2)) {
    Leave();
    PlaySoundEffect("149");
  }
  if (pressed.button[6] || MenuHotspotAt(3) == 37) {
    PlaySoundEffect("148");
    SwitchMember(-1);
  }
  if (pressed.button[7] || MenuHotspotAt(3) == 38) {
    PlaySoundEffect("149");
    SwitchMember(1);
  }
}

void CharacterStatusTabInput(const PadState &held, const PadState &pressed) {
  // Input waits until the status window has finished opening.
  if (MenuWindowStack.opening == kStatusTabWindow) return;
  // The group has to be chosen before CharacterTabInput, which asks for clicked regions and
  // hotspots.
  SelectMouseGroup(3);
  CharacterTabInput(held, pressed);
}
void CharacterTab15Input(const PadState &held, const PadState &pressed) {
  SelectMouseGroup(5);
  CharacterTabInput(held, pressed);
}
void CharacterTab16Input(const PadState &held, const PadState &pressed) {
  SelectMouseGroup(6);
  CharacterTabInput(held, pressed);
}

void ComposeCharacterTab(int32_t window) {
  MenuWindowRecord &w = Page();
  // Runs once per switch: the backdrop replaces the old picture, and the empty frame and panels
  // are drawn on it. STATE 2 then lets the counting below start in the same tick.
  if (w.STATE == 1 && w.PRM3 == 0) {
    ClearCanvas(fg_buf[1], 41, 28, 556, 160, kScreenW, kScreenH);
    if (BackdropSnapshot.size() == MenuScreen.size()) MenuScreen = BackdropSnapshot;
    DrawPageFrame();
    BlankPanels(window);
    w.STATE = 2;
  }
  if (w.STATE != 2) return;
  w.PRM3 = static_cast<int16_t>(w.PRM3 + 1);
  // The blanking tick counts as 1, so the new member appears on the eleventh call. Another switch
  // meanwhile sets STATE to 1 and PRM3 to 0, which blanks and counts afresh.
  if (w.PRM3 < 11) return;
  w.PRM3 = 0;
  w.STATE = 0;
  ComposeCharacterPage(1);
  switch (window) {
    case kStatusTabWindow:
      ComposeStatusStats(1);
      ComposeClassPanel(1);
      break;
    case kEquipTabWindow:
      DrawEquipmentSlots(1);
      DrawEquipmentList(1);
      DrawEquipmentDetail(1);
      break;
    case kSpellTabWindow:
      ComposeSpellList(1);
      break;
    case kTechniqueTabWindow:
      ComposeTechniqueList(1);
      break;
    default:
      break;
  }
  // Comes last so that StatusBuf[6] and [7] hold the new member's page, not the previous one.
  CachePageCopy();
}

void DrawCharacterTabStrip(platform::Surface *surface) {
  if (CharacterScreenMode == kCharacterScreenNever || MenuWindowStack.closing == kPartyOverviewWindow ||
      !surface)
    return;
  SurfaceDesc desc;
  if (LockSurface(surface, &desc) != 0) return;
  // The surface's pitch is in bytes and a pixel takes two, hence the halving.
  const int32_t pitch = desc.pitch / 2, t = TabStripOffset;
  for (int32_t i = 0; i < 4; ++i) {
    const bool current = MenuWindowStack.current == CharacterTabWindow(i);
    // Each tab runs 4 pixels ahead of the one to its left and stops at y = 24, so they settle one
    // after another: t = 12 gives 12, 16, 20 and 24. The highlighted row follows the window
    // stack's current window, not CharacterTabIndex.
    DrawPictureCell(desc.pixels, pitch, desc.height, MenuMarks, 312 + 56 * i, std::min(t + 4 * i, 24),
                    224 + 48 * i, current ? 16 : 0, 48, 16);
  }
  DrawPictureCell(desc.pixels, pitch, desc.height, MenuMarks, 536, std::min(t + 16, 24), 416,
                  CharacterScreenMode == kCharacterScreenLeaving ? 16 : 0, 48, 16);
  // The arrows slide in from opposite sides: t from -24 to 24 moves the left one from x = -16 to
  // 32 and the right one from 632 to 584.
  DrawPictureCell(desc.pixels, pitch, desc.height, MenuMarks, std::min(t, 24) + 8, 40, 0, 16, 32, 20);
  DrawPictureCell(desc.pixels, pitch, desc.height, MenuMarks, 608 - std::min(t, 24), 40, 32, 16, 32,
                  20);
  UnlockSurface(surface);
}
