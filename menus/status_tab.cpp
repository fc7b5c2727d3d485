/*
 * Runs the status tab of the character screen: it composes the stats, element and class panels
 * into the full-screen canvas pair 1 and slides them in and out by different edges. The toggle
 * prepares a slide and the backdrop, the update counts it and composes everything on the first
 * step, and the draw cuts the moving pieces out of the canvases. PRM2 counts the opening and PRM3
 * the closing; PRM5 is 1 when the tab was opened from the party overview, and then the top of the
 * page slides in too. Once settled, the tab is part of MenuScreen and the draw does nothing.
 */
#include "menus/status_tab.h"

#include <algorithm>
#include <array>

#include "engine/digits.h"
#include "engine/raster_lines.h"
#include "menus/character_page.h"
#include "menus/character_tabs.h"
#include "menus/menu_windows.h"
#include "menus/party_overview.h"
#include "party/growth.h"
#include "party/party_member.h"

namespace {

constexpr int32_t kScreenW = kMenuScreenWidth, kScreenH = kMenuScreenHeight;
constexpr int32_t kElementBarWidth = 144;
// The opening ends on update 14 (13 * 48 = 624 is short of 640) and the closing on update 13 (624
// is past 576). The opening offsets in DrawCharacterStatusTab are built around 640.
constexpr int32_t kStatusStep = 48, kStatusOpen = 640, kStatusClose = 576;

MenuWindowRecord &Win() { return MenuWindow[kStatusTabWindow]; }

// The compose functions write at full-screen coordinates, so they do nothing until
// UpdateCharacterScreen has allocated both canvases at that size.
bool PageReady() {
  const size_t n = static_cast<size_t>(kScreenW) * kScreenH;
  return fg_buf[1].size() == n && bg_buf[1].size() == n;
}

// A column of label bars: the place of the first, the distance down to the next, and the size of
// each.
struct Column {
  int32_t x, y, step, length, height;
};
constexpr std::array<Column, 3> kStatusColumns{{{56, 221, 28, 84, 8}, {152, 221, 28, 84, 8},
                                                {248, 221, 28, 160, 8}}};
// In the order of the member record's elements; ComposeStatusStats uses one index for both.
constexpr std::array<std::array<uint8_t, 3>, 6> kElementColours{
    {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {192, 112, 0}, {255, 255, 0}, {255, 255, 255}}};

void Cell(int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h) {
  DrawPictureCell(fg_buf[1].data(), kScreenW, kScreenH, MenuConsImage, x, y, sx, sy, w, h);
}

// The source position comes before the destination here, while Cell takes the destination first.
void Piece(uint16_t *dst, int32_t pitch, int32_t height, int32_t sx, int32_t sy, int32_t w, int32_t h,
           int32_t x, int32_t y) {
  DrawCanvasPair(dst, pitch, height, fg_buf[1], bg_buf[1], kScreenW, kScreenH, sx, sy, w, h, x, y);
}

}  // namespace

// The bands are up to 20, 21-60, 61-139, 140-179 and from 180 up, so 139 gives face 2 and 140
// gives face 3.
int32_t SpiritFace(int32_t spirit) {
  if (spirit < 21) return 0;
  if (spirit <= 60) return 1;
  if (spirit <= 139) return 2;
  if (spirit <= 179) return 3;
  return 4;
}

// A value of 5000 gives 5000 * 144 / 30000 = 24 pixels, so six equal elements fill the bar. The
// division rounds down: 4999 gives 23. With 100 pixels used, 30000 is cut to the 44 that remain.
int32_t ElementSegmentLength(int32_t value, int32_t x_done) {
  const int32_t length = value * kElementBarWidth / 30000;
  // Values past the sum of 30000, or below 0, would draw past the bar's ends.
  return std::clamp(length, 0, std::max(kElementBarWidth - x_done, 0));
}

void ComposeStatusStats(int32_t flags) {
  const int32_t m = CharacterScreenMember();
  if (!PageReady() || m < 0) return;
  uint16_t *fg = fg_buf[1].data();
  uint16_t *bg = bg_buf[1].data();
  SetNumberFormat(10, 3, 0, 0);
  // The insides of both panels go back to the key colour first; without this the old digits would
  // remain under the new ones when the page is composed again.
  FillRect16(fg, 44, 200, kScreenW, kScreenH, 376, 96, MenuKeyColor());
  FillRect16(fg, 436, 200, kScreenW, kScreenH, 160, 96, MenuKeyColor());
  DrawMenuPanel(fg, bg, 40, 196, kScreenW, kScreenH, 384, 104, 128);
  DrawMenuPanel(fg, bg, 432, 196, kScreenW, kScreenH, 168, 104, 128);
  for (const Column &c : kStatusColumns)
    for (int32_t k = 0; k < 3; ++k)
      DrawLabelBar(fg, bg, c.x, c.y + k * c.step, kScreenW, kScreenH, c.length, c.height);
  for (int32_t k = 0; k < 3; ++k) {
    Cell(56, 206 + 28 * k, 0, 24 + 24 * k, 32, 24);
    Cell(152, 206 + 28 * k, 32, 24 + 24 * k, 32, 24);
  }
  Cell(248, 214, 224, 48, 96, 16);
  Cell(248, 242, 224, 64, 32, 16);
  Cell(248, 270, 224, 80, 32, 16);
  const PixelTarget page{kScreenW, kScreenH, fg};
  const std::array<std::array<int32_t, 3>, 6> values{{{96, 212, GetMemberAttack(m)},
                                                      {96, 240, GetMemberDefence(m)},
                                                      {96, 268, GetMemberMagicPower(m)},
                                                      {192, 212, GetMemberAttackStat(m)},
                                                      {192, 240, GetMemberDefenceStat(m)},
                                                      {192, 268, GetMemberMagicStat(m)}}};
  SetNumberFormat(10, 3, 0, 0);
  for (const auto &v : values) DrawNumber(page, v[0], v[1], v[2], 0);
  const PartyMemberRecord &r = PartyMember[static_cast<size_t>(m)];
  SetNumberFormat(10, 8, 0, 0);
  // The cap is the largest eight-digit number, and it is applied while the value is still
  // unsigned, so a huge count cannot turn negative in the cast.
  DrawNumber(page, 310, 240, static_cast<int32_t>(std::min<uint32_t>(r.stats.exp, 99999999)), 0);
  DrawNumber(page, 310, 268, ExpToNextLevel(m), 0);
  Cell(376, 214, 320 + 16 * SpiritFace(r.stats.spirit), 48, 16, 16);
  // Six elements in two columns of three: k = 4 falls in column 1, row 1, at x 520, y 260.
  for (int32_t k = 0; k < 6; ++k)
    DrawLabelBar(fg, bg, 440 + 80 * (k / 3), 240 + 20 * (k % 3), kScreenW, kScreenH, 72, 8);
  // The bar's bed is 144 pixels wide and slanted: every second row starts one pixel further right,
  // as the coloured segments do.
  for (int32_t i = 0; i < 8; ++i)
    DrawLine16(bg, 442 + i / 2, 217 + i, 586 + i / 2, 217 + i, kScreenW, kScreenH, 0, 0);
  // x is where the next segment starts, so x - 442 is the part of the bar already used.
  int32_t x = 442;
  for (int32_t k = 0; k < 6; ++k) {
    const int32_t value = r.elements[static_cast<size_t>(k)];
    const int32_t length = ElementSegmentLength(value, x - 442);
    const auto &c = kElementColours[static_cast<size_t>(k)];
    if (length > 0) {
      for (int32_t i = 0; i < 10; ++i) {
        // Each row fades from a pale tint to the element's colour, and the tint deepens downward.
        // For pure red the left end goes from (255, 255, 255) in row 0 to (255, 165, 165) in row
        // 9.
        auto start = [&](uint8_t component) { return component == 0 ? 255 - 10 * i : 255; };
        DrawGradientLine(fg, x + i / 2, 213 + i, x + i / 2 + length, 213 + i, kScreenW, kScreenH,
                         start(c[0]), start(c[1]), start(c[2]), c[0], c[1], c[2]);
      }
    }
    const int32_t j = k / 3, row = k % 3;
    Cell(444 + 80 * j, 233 + 20 * row, 320 + 16 * k, 64, 16, 16);
    SetNumberFormat(10, 3, 0, 0);
    // Shown in hundredths of the stored value, so 5000 reads as 50.
    DrawNumber(page, 468 + 80 * j, 231 + 20 * row, value / 100, 0);
    x += length;
  }
  if (flags & 1) {
    PresentRegion(37, 196, 386, 106, fg_buf[1], bg_buf[1]);
    PresentRegion(429, 196, 174, 106, fg_buf[1], bg_buf[1]);
  }
}

void ComposeClassPanel(int32_t flags) {
  const int32_t m = CharacterScreenMember();
  if (!PageReady() || m < 0) return;
  uint16_t *fg = fg_buf[1].data();
  uint16_t *bg = bg_buf[1].data();
  FillRect16(fg, 44, 312, kScreenW, kScreenH, 552, 140, MenuKeyColor());
  DrawMenuPanel(fg, bg, 40, 308, kScreenW, kScreenH, 560, 148, 128);
  SetNumberFormat(10, 3, 0, 0);
  const PixelTarget page{kScreenW, kScreenH, fg};
  const PartyMemberRecord &r = PartyMember[static_cast<size_t>(m)];
  for (int32_t k = 0; k < 6; ++k) {
    const ClassSlot &c = r.class_slots[static_cast<size_t>(k)];
    // An unused slot leaves its row empty; the rows after it do not move up, as y depends on k
    // alone.
    if (c.level == 0 && c.exp == 0) continue;
    const int32_t y = 321 + 22 * k;
    DrawLabelBar(fg, bg, 61, 330 + 22 * k, kScreenW, kScreenH, 512, 6);
    DrawClassLabel(fg, 76, y, kScreenW, kScreenH, c.class_no - 1, 2);
    // At level 4, j = 1 to 3 take the cell at source x 0 and j = 4 to 8 the one at 32.
    for (int32_t j = 1; j <= 8; ++j) Cell(160 + 20 * j, y, j < c.level ? 0 : 32, 96, 16, 16);
    if (c.level == 0) Cell(160, y, 32, 96, 16, 16);
    // Stored experience is ten times what is shown: 455 is drawn as 45, in front of the fixed 100.
    DrawNumber(page, 356, 326 + 22 * k, c.exp / 10, 2);
    DrawNumber(page, 386, 326 + 22 * k, 0, -10);
    DrawNumber(page, 396, 326 + 22 * k, 100, 2);
    Cell(466, y, 0, 96 + 16 * c.level, 64, 16);
  }
  if (flags & 1) PresentRegion(37, 308, 566, 150, fg_buf[1], bg_buf[1]);
}

void UpdateCharacterScreen() {
  MenuWindowRecord &w = Win();
  MenuWindowStackRecord &s = MenuWindowStack;
  // While another window slides out, such as the overview or tab this one replaces, the opening
  // waits and its count stands still.
  if (s.closing != -1 && s.closing != kStatusTabWindow) return;
  if (w.active && !w.settled) {
    if (w.PRM2 == 0) {
      AllocCanvas16(&fg_buf[1], kScreenW, kScreenH, MenuKeyColor());
      AllocCanvas16(&bg_buf[1], kScreenW, kScreenH, MenuKeyColor());
      ComposeCharacterPage(0);
      ComposeStatusStats(0);
      ComposeClassPanel(0);
      // The strip restarts at -8 when the character screen was not already up, so the mode must be
      // tested before the next line sets it. At 4 per update it reaches 24 after eight updates.
      if (CharacterScreenMode != kCharacterScreenShown) TabStripOffset = -8;
      CharacterScreenMode = kCharacterScreenShown;
      CachePageCopy();
    }
    if (w.PRM5 == 1) TabStripOffset = std::min(TabStripOffset + 4, 24);
    w.PRM2 = static_cast<int16_t>(w.PRM2 + kStatusStep);
    if (w.PRM2 >= kStatusOpen) {
      w.PRM2 = kStatusOpen;
      w.settled = 1;
      if (s.opening == kStatusTabWindow) s.opening = -1;
      if (BackdropSnapshot.size() == MenuScreen.size() && !MenuScreen.empty()) {
        // Starting from the plain backdrop removes whatever was painted on MenuScreen before; the
        // finished page then goes on top.
        MenuScreen = BackdropSnapshot;
        DrawCanvasPair(MenuScreen.data(), kScreenW, kScreenH, fg_buf[1], bg_buf[1], kScreenW, kScreenH,
                       0, 0, kScreenW, kScreenH, 0, 0);
      }
    }
    return;
  }
  if (w.active && w.settled) {
    if (s.current == kStatusTabWindow) ComposeCharacterTab(kStatusTabWindow);
    return;
  }
  if (!w.active && w.settled) {
    w.PRM3 = static_cast<int16_t>(w.PRM3 + kStatusStep);
    if (w.PRM3 <= kStatusClose) return;
    w.STATE = kStatusTabClosed;
    w.PRM3 = kStatusClose;
    w.settled = 0;
    if (s.closing == kStatusTabWindow) s.closing = -1;
    // Canvas pair 1 is not freed directly here, because a tab that follows draws on the same page.
    ReleasePageIfLeaving();
  }
}

void DrawCharacterStatusTab(platform::Surface *surface) {
  const MenuWindowRecord &w = Win();
  const bool opening = w.active && !w.settled;
  const bool closing = !w.active && w.settled;
  if (!surface || (!opening && !closing)) return;
  SurfaceDesc desc;
  if (LockSurface(surface, &desc) != 0) return;
  uint16_t *px = desc.pixels;
  const int32_t pitch = desc.pitch / 2, h = desc.height;
  if (opening) {
    // Every offset brings its piece home at 640: 640 - 616 = 24, 640 - 603 = 37, 1068 - 640 = 428
    // and 948 - 640 = 308. The pieces come from the top, left, right and bottom.
    const int32_t p = w.PRM2;
    if (w.PRM5 == 1) Piece(px, pitch, h, 37, 24, 566, 162, 37, p - 616);
    Piece(px, pitch, h, 37, 196, 388, 106, p - 603, 196);
    Piece(px, pitch, h, 428, 196, 176, 106, 1068 - p, 196);
    Piece(px, pitch, h, 37, 308, 576, 150, 37, 948 - p);
  } else {
    const int32_t q = w.PRM3;
    // The top of the page moves out just when the whole screen is leaving; on a switch to another
    // tab it stays where it is.
    if (CharacterScreenMode == kCharacterScreenLeaving) Piece(px, pitch, h, 32, 24, 566, 162, 32, 24 - q);
    Piece(px, pitch, h, 32, 196, 388, 106, 32 + q, 196);
    Piece(px, pitch, h, 32, 308, 576, 150, 32 - q, 308);
    Piece(px, pitch, h, 428, 196, 176, 106, 428, 196 + q);
  }
  UnlockSurface(surface);
}

int32_t ToggleCharacterStatusTab() {
  MenuWindowRecord &w = Win();
  MenuWindowStackRecord &s = MenuWindowStack;
  w.active = w.active ? 0 : 1;
  if (w.active) {
    if (w.settled) {  // still sliding out: refused
      w.active = 0;
      return 1;
    }
    s.opening = kStatusTabWindow;
    w.settled = 0;
    w.STATE = 0;
    w.PRM1 = static_cast<uint8_t>(OverviewCursorSlot());
    w.PRM2 = w.PRM3 = 0;
    SetTabHotspots(kStatusTabWindow);
    const int32_t below = MenuWindowBelow();
    // Coming from another tab, the page is already up, so PRM5 = 0 keeps its top still. Coming
    // from the overview, the overview is toggled shut and PRM5 = 1 brings the top in.
    if (below != kPartyOverviewWindow) {
      if (below >= 0) RemoveMenuWindow(below);
      w.PRM5 = 0;
    } else {
      if (BackdropSnapshot.size() == MenuScreen.size()) MenuScreen = BackdropSnapshot;
      TogglePartyOverview();
      w.PRM5 = 1;
    }
    return 1;
  }
  // A tab closed while it was still sliding in slides out like a settled one.
  if (s.opening == kStatusTabWindow) s.opening = -1;
  w.settled = 1;
  w.PRM3 = 0;
  s.closing = kStatusTabWindow;
  FreeImageBuf(&w.image);
  if (BackdropSnapshot.size() == MenuScreen.size() && !MenuScreen.empty()) {
    // Rows above 192 keep the page for the next tab; on leaving, the whole screen goes back to the
    // backdrop.
    const int32_t from = CharacterScreenMode == kCharacterScreenLeaving ? 0 : 192;
    std::copy(BackdropSnapshot.begin() + from * kScreenW, BackdropSnapshot.end(),
              MenuScreen.begin() + from * kScreenW);
  }
  return 1;
}
