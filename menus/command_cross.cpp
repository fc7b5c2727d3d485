/*
 * Runs two icon crosses around the selected member and a marker bobbing above that member. For
 * both crosses, a toggle starts an animation, the update steps it and adjusts the window stack at
 * its end, and the input turns the chosen arm into a window to open or close. They share
 * CrossHighlight, CrossSelected, CrossCursorPos and the CrossIcons picture, which the command
 * cross loads on opening and frees after closing, so the ability cross relies on the command cross
 * lying open beneath it. The draw step also moves the highlight box, and button 0 takes effect
 * only once the box has arrived.
 */
#include "menus/command_cross.h"

#include <algorithm>

#include "core/settings.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/party_walk.h"
#include "engine/bmp_picture.h"
#include "engine/digits.h"
#include "engine/mouse_regions.h"
#include "engine/raster_blend.h"
#include "engine/sound_front.h"
#include "magic/effect_runtime.h"
#include "menus/menu_windows.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "world/field_state.h"
#include "world/map_view.h"

ImageBuf CrossIcons;
LeaderMarkerRecord LeaderMarker;
[[maybe_unused]] const bool kStateListed = ListGameState(CrossIcons, LeaderMarker);

namespace {

constexpr int32_t kIcon = 32;
constexpr std::array<int32_t, kCrossArmCount> kArmDx{-32, 0, 32, 0, 0};
constexpr std::array<int32_t, kCrossArmCount> kArmDy{0, -32, 0, 32, 0};
// The wave ends on 1, so wrapping from the last entry to the first is a one-pixel step like the
// others.
constexpr std::array<int32_t, 16> kBob{0, 1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1};
// Icon rows of "grp007.bmp".
constexpr int32_t kCommandRow = 0, kCommandLitRow = 32, kAbilityRow = 64, kAbilityLitRow = 96;
// Cells of the panel picture.
constexpr int32_t kMarkerX = 240, kMarkerY = 32, kMarkerW = 16, kMarkerH = 24;
// 36 is the 32-pixel icon plus 2 on each side, hence the offset of -2 when the box is drawn.
constexpr int32_t kBoxX = 200, kBoxY = 32, kBoxSize = 36;
// The swing: four times the icon size at the start and at rest, the radius of
// the circle.
constexpr int16_t kSwingStartSize = 896, kRestSize = 128;
constexpr int32_t kSwingRadius = 192;
constexpr uint8_t kRestAngle = 128;
constexpr int32_t kRevealWidth = 32, kRevealStep = 3;
constexpr uint32_t kCrossGroup = 1, kAbilityGroup = 8;

MenuWindowRecord &Cross() { return MenuWindow[kCommandCrossWindow]; }
MenuWindowRecord &Ability() { return MenuWindow[kAbilityCrossWindow]; }

bool IsArm(int32_t arm) { return arm >= 0 && arm < kCrossArmCount; }

// The screen point of the selected field member (-1 meaning the first slot).
void SelectedMemberPos(int32_t *x, int32_t *y) {
  int32_t slot = GetSelectedFieldSlot();
  // If the entry in use is empty the point stays (0, 0), so callers get defined coordinates even
  // with no member to follow.
  if (slot < 0 || slot > 2) slot = 0;
  const FieldPartyEntry &e = FieldParty[static_cast<size_t>(slot)];
  *x = 0;
  *y = 0;
  if (e.used) GetMemberScreenPos(e.member, x, y);
}

// Top left corner of an arm's cell. The arm indexes the offset arrays unchecked, so it must be 0
// to 4. With the centre at (320, 240), arm 0 gives (272, 224).
void ArmCell(int32_t arm, int32_t *x, int32_t *y) {
  int32_t cx, cy;
  GetCrossCentre(&cx, &cy);
  *x = cx + kArmDx[static_cast<size_t>(arm)] - 16;
  *y = cy + kArmDy[static_cast<size_t>(arm)] - 16;
}

// Region numbers equal arm numbers, which lets the input code use a hotspot index as an arm
// directly.
void SetArmHotspots(uint32_t group) {
  for (int32_t arm = 0; arm < kCrossArmCount; ++arm) {
    int32_t x, y;
    ArmCell(arm, &x, &y);
    SetMouseRegion(group, static_cast<uint32_t>(arm), x, y, kIcon, kIcon, 1);
  }
}

// An angle counts 256 to a full turn, so cosine is the sine read 64 entries further on. The mask
// is applied before the addition, so the index can reach 319 and SineTable needs at least 320
// entries. The shift by 12 takes out a scale of 4096.
int32_t Cos192(int32_t t) {
  return (kSwingRadius * SineTable[static_cast<size_t>((t & 255) + 64)]) >> 12;
}
int32_t Sin192(int32_t t) { return (kSwingRadius * SineTable[static_cast<size_t>(t & 255)]) >> 12; }

// A locked surface to draw the crosses on.
struct Target {
  uint16_t *pixels = nullptr;
  int32_t pitch = 0;
  int32_t height = 0;
};

// The blitters get raw pointers, so the source rectangle is checked here. An empty picture draws
// nothing.
bool Inside(const ImageBuf &img, int32_t sx, int32_t sy, int32_t w, int32_t h) {
  return !img.pixels.empty() && img.palette.size() >= 256 && sx >= 0 && sy >= 0 && w > 0 && h > 0 &&
         sx + w <= img.width && sy + h <= img.height;
}
void Piece(const Target &t, const ImageBuf &img, int32_t x, int32_t y, int32_t sx, int32_t sy,
           int32_t w, int32_t h) {
  if (!Inside(img, sx, sy, w, h)) return;
  BlitIndexed(t.pixels, x, y, t.pitch, t.height, w, h, img.pixels.data(), sx, sy, img.width,
              img.palette.data(), 0, nullptr);
}
void Icon(const Target &t, int32_t arm, int32_t row) {
  int32_t x, y;
  ArmCell(arm, &x, &y);
  Piece(t, CrossIcons, x, y, kIcon * arm, row, kIcon, kIcon);
}
void IconRow(const Target &t, int32_t row) {
  for (int32_t arm = 0; arm < kCrossArmCount; ++arm) Icon(t, arm, row);
}

// The highlight box slides 8 pixels a frame on each axis toward the highlighted
// arm (the last step only as far as the cell, so a box whose target moved with
// the leader still arrives) and is added onto the picture; once it stands still
// the arm counts as selected.
void MoveAndDrawBox(const Target &t, const ImageBuf &panel) {
  if (!IsArm(CrossHighlight)) return;
  int32_t tx, ty;
  ArmCell(CrossHighlight, &tx, &ty);
  // From 100 toward 68 the calls give 92, 84, 76 and 68. The fifth call finds no movement, and
  // that is the one that sets CrossSelected.
  const auto toward = [](int32_t from, int32_t to) { return from + std::clamp(to - from, -8, 8); };
  const std::array<int32_t, 2> before = CrossCursorPos;
  CrossCursorPos = {toward(before[0], tx), toward(before[1], ty)};
  if (Inside(panel, kBoxX, kBoxY, kBoxSize, kBoxSize))
    AddBlitIndexed(t.pixels, CrossCursorPos[0] - 2, CrossCursorPos[1] - 2, t.pitch, t.height,
                   kBoxSize, kBoxSize, panel.pixels.data(), kBoxX, kBoxY, panel.width,
                   panel.palette.data(), 0, nullptr);
  if (CrossCursorPos == before) CrossSelected = CrossHighlight;
}

// A null surface or a failed lock skips the drawing. A return inside the callback leaves just the
// callback, so the unlock still follows.
template <typename Draw>
void WithSurface(platform::Surface *surface, Draw draw) {
  if (!surface) return;
  SurfaceDesc desc;
  if (LockSurface(surface, &desc) != 0) return;
  draw(Target{desc.pixels, desc.pitch / 2, desc.height});
  UnlockSurface(surface);
}

// The arm under the pointer, else the held direction (down, up, right, left,
// centre).
int32_t ArmFromInput(const PadState &held) {
  // The centre under the pointer is passed over so that a held direction can still win. With
  // neither, the centre is returned, so the highlight slides back when a direction is released.
  const int32_t h = MenuHotspotAt(-1);
  if (IsArm(h) && h != kCrossCentre) return h;
  if (held.down) return 3;
  if (held.up) return 1;
  if (held.right) return 2;
  if (held.left) return 0;
  return kCrossCentre;
}
int32_t ClickedArm() {
  const int32_t h = MenuHotspotAt(-1);
  return IsArm(h) ? h : kCrossCentre;
}

}  // namespace

void GetCrossCentre(int32_t *cx, int32_t *cy) {
  SelectedMemberPos(cx, cy);
  *cx += 48;
  *cy += 32;
}

// ---- Command cross
// ----------------------------------------------------------------------------

void ToggleCommandCross() {
  MenuWindowRecord &w = Cross();
  // active is the wanted state and settled the reached one. The animation runs while they differ,
  // and UpdateCommandCross makes them agree at its end.
  w.active = w.active ? 0 : 1;
  if (w.active) {
    if (w.settled == 1) {  // still swinging out: refused
      w.active = 0;
      return;
    }
    SetMenuHotspots();
    FreeDigitSheet();
    LoadDigitSheet();
    SetNumberFormat(10, 3, 0, 0);
    MenuWindowStack.opening = kCommandCrossWindow;
    w.settled = 0;
    w.PRM1 = 0;
    w.PRM2 = kSwingStartSize;
    w.PRM3 = 480;
    w.PRM5 = 128;
    w.image = MenuPanelImage;
    CrossSelected = CrossHighlight = kCrossCentre;
    LoadImage8FromPac("grpdata.pac", "grp007.bmp", &CrossIcons);
    SetArmHotspots(kCrossGroup);
  } else {
    w.PRM1 = kRestAngle;
    MenuWindowStack.closing = kCommandCrossWindow;
    const int32_t over = MenuWindowStack.current;
    if (over == kPartyOverviewWindow || over == kItemMenuWindow || over == kSettingsWindow) {
      CaptureScreenTint();
      DimForMenu(16);
    }
  }
}

void UpdateCommandCross() {
  MenuWindowRecord &w = Cross();
  MenuWindowStackRecord &s = MenuWindowStack;
  if (w.active && !w.settled) {
    // Waits for the window that is closing to finish, so the two animations do not overlap.
    if (s.closing != -1) return;
    w.PRM1 = static_cast<uint8_t>(w.PRM1 + 8);
    w.PRM2 = static_cast<int16_t>(w.PRM2 - 48);
    // Steps of 8 bring the angle to 128 after 16 updates, when PRM2 is 896 - 16 * 48 = 128; the
    // 17th goes past and settles. EffectSkip settles on the first, so the end values are assigned
    // outright.
    if (GameSettings.EffectSkip || w.PRM1 > kRestAngle) {
      w.settled = 1;
      w.PRM1 = kRestAngle;
      w.PRM2 = kRestSize;
      w.PRM3 = 0;
      CrossSelected = CrossHighlight = kCrossCentre;
      int32_t x, y;
      ArmCell(kCrossCentre, &x, &y);
      CrossCursorPos = {x, y};
      s.opening = -1;
      // Placed again because the centre follows the selected member, whose point may have changed
      // since the swing began.
      SetArmHotspots(kCrossGroup);
    }
  } else if (!w.active && w.settled) {
    w.PRM1 = static_cast<uint8_t>(w.PRM1 - 8);
    w.PRM2 = static_cast<int16_t>(w.PRM2 + 48);
    // PRM1 is a byte and wraps: 128 falls to 0 in 16 updates, and the next subtraction gives 248.
    // The falling angle does not meet a value of 225 or more before that, so it marks the end.
    if (GameSettings.EffectSkip || w.PRM1 >= 225) {
      w.settled = 0;
      w.PRM1 = 224;
      w.PRM2 = kSwingStartSize;
      w.PRM3 = 480;
      w.PRM5 = 128;
      s.closing = -1;
      FreeCommandCrossIcons();
      if (s.top == -1) {
        // The whole menu has closed.
        if (GetGameState() == kStateField) FieldInputLock = 0;
      } else if (s.stack[static_cast<size_t>(s.top)] == kCommandCrossWindow) {
        SetMenuBackdropMode(1);  // a screen opened over the cross: freeze what is left
      } else {
        SetScreenTintPercent(40, 40, 40);
      }
    }
  }
}

void DrawCommandCross(platform::Surface *surface) {
  if (GetDungeonPhase() != 0) return;
  const MenuWindowRecord &w = Cross();
  // At rest the cross is hidden while any window is closing. That includes the ability cross,
  // whose own draw paints the command icons during that time.
  const bool opening = w.active && !w.settled && MenuWindowStack.closing == -1;
  const bool closing = !w.active && w.settled;
  const bool at_rest = w.active && w.settled && MenuWindowStack.closing == -1;
  if (!opening && !closing && !at_rest) return;
  int32_t cx, cy;
  GetCrossCentre(&cx, &cy);
  WithSurface(surface, [&](const Target &t) {
    if (opening || closing) {
      const int32_t s = w.PRM2 / 4;
      const int32_t a = w.PRM1;
      // The paths must end on the resting cells or the icons jump when they settle. At angle 128
      // with s = 32, the left arm has cosine 192 and sine 0, giving cx + 192 - 192 - 16 - 32 = cx
      // - 48 and cy - 16, the same as ArmCell.
      const std::array<std::array<int32_t, 2>, 4> at{{
          {cx + kSwingRadius - Cos192(a + 128) - s / 2 - 32, cy - Sin192(a + 128) - s / 2},
          {cx - Cos192(a + 192) - s / 2, cy + kSwingRadius - Sin192(a + 192) - s / 2 - 32},
          {cx - kSwingRadius + Cos192(a + 128) - s / 2 + 32, cy + Sin192(a + 128) - s / 2},
          {cx + Cos192(a + 192) - s / 2, cy - kSwingRadius + Sin192(a + 192) - s / 2 + 32},
      }};
      if (s <= 0 || !Inside(CrossIcons, 0, kCommandRow, 4 * kIcon, kIcon)) return;
      for (int32_t arm = 0; arm < 4; ++arm)
        ScaleBlitIndexed(t.pixels, at[static_cast<size_t>(arm)][0], at[static_cast<size_t>(arm)][1],
                         t.pitch, t.height, s, s, CrossIcons.pixels.data(), kIcon * arm,
                         kCommandRow, kIcon, kIcon, CrossIcons.width, CrossIcons.palette.data(), 0,
                         nullptr);
      return;
    }
    IconRow(t, kCommandRow);
    int32_t lx, ly;
    SelectedMemberPos(&lx, &ly);
    MenuWindowRecord &cross = Cross();
    Piece(t, cross.image, lx - 8, ly - 72 - kBob[static_cast<size_t>(cross.PRM3 & 15)], kMarkerX,
          kMarkerY, kMarkerW, kMarkerH);
    // The bob and the box advance in the draw, and only while this window is current. Under the
    // ability cross the marker holds its height, and that cross moves the shared box.
    if (MenuWindowStack.current == kCommandCrossWindow) {
      cross.PRM3 = static_cast<int16_t>((cross.PRM3 + 1) % 16);
      MoveAndDrawBox(t, cross.image);
    }
    if (CrossSelected == CrossHighlight && IsArm(CrossHighlight))
      Icon(t, CrossHighlight, kCommandLitRow);
  });
}

void CommandCrossInput(const PadState &held, const PadState &pressed) {
  SelectMouseGroup(static_cast<uint8_t>(kCrossGroup));
  // A cancel leaves -1, which shuts out further input until the highlight is set again, as
  // UpdateCommandCross does on settling.
  if (CrossHighlight == -1) return;
  CrossHighlight = ArmFromInput(held);
  const bool click = IsArm(MenuHotspotAt(-1)) && MenuMouseButton(3);
  // A key must wait for the box to reach its arm; a click acts at once on the arm under the
  // pointer.
  const bool keyed = (pressed.button[0] || pressed.button[2]) && CrossSelected == CrossHighlight;
  if (keyed || click) {
    PlaySoundEffect("148");
    if (click) CrossHighlight = ClickedArm();
    CrossSelected = CrossHighlight;
    switch (CrossSelected) {
      case 0:
        OpenMenuWindow(kPartyOverviewWindow);
        break;
      case 1:
        if (GetGameState() == kStateDungeon) OpenMenuWindow(kAbilityCrossWindow);
        break;
      case 2:
        OpenMenuWindow(kItemMenuWindow);
        break;
      case 3:
        OpenMenuWindow(kSettingsWindow);
        break;
      default:
        CloseMenuWindow();
        break;
    }
  } else if (pressed.button[1] || MenuMouseButton(2)) {
    CrossHighlight = -1;
    CloseMenuWindow();
  }
}

void FreeCommandCrossIcons() { FreeImageBuf(&CrossIcons); }

// ---- Ability cross
// ----------------------------------------------------------------------------

int32_t ToggleAbilityCross() {
  MenuWindowRecord &w = Ability();
  w.active = w.active ? 0 : 1;
  if (w.active) {
    // settled stays 1 while the closing reveal runs, so reopening during it is turned down.
    if (w.settled == 1) {  // refused
      w.active = 0;
      return 1;
    }
    MenuWindowStack.opening = kAbilityCrossWindow;
    w.settled = 0;
    w.PRM1 = 0;
    w.PRM2 = w.PRM3 = w.PRM4 = w.PRM5 = 0;
    w.image = MenuPanelImage;
    SetArmHotspots(kAbilityGroup);
    return 1;
  }
  w.PRM1 = kRevealWidth;
  MenuWindowStack.closing = kAbilityCrossWindow;
  return 0;
}

void UpdateAbilityCross() {
  MenuWindowRecord &w = Ability();
  MenuWindowStackRecord &s = MenuWindowStack;
  if (s.closing != -1 && s.closing != kAbilityCrossWindow) return;
  if (w.active && !w.settled) {
    // Steps of 3 give 33 on the eleventh update, which is past 32 and is pulled back to it.
    w.PRM1 = static_cast<uint8_t>(w.PRM1 + kRevealStep);
    if (w.PRM1 > kRevealWidth) {
      w.settled = 1;
      w.PRM1 = kRevealWidth;
      s.opening = -1;
    }
  } else if (!w.active && w.settled) {
    // Tested before subtracting because PRM1 is a byte: 32 falls by threes to 2, and one more step
    // would wrap to 255. At the end the command cross becomes current again with its centre
    // chosen.
    if (w.PRM1 < kRevealStep) {
      w.settled = 0;
      w.PRM1 = 0;
      s.closing = -1;
      CrossHighlight = CrossSelected = kCrossCentre;
      s.current = kCommandCrossWindow;
    } else {
      w.PRM1 = static_cast<uint8_t>(w.PRM1 - kRevealStep);
    }
  }
}

void DrawAbilityCross(platform::Surface *surface) {
  if (GetDungeonPhase() != 0) return;
  const int32_t closing_window = MenuWindowStack.closing;
  if (closing_window != -1 && closing_window != kAbilityCrossWindow) return;
  MenuWindowRecord &w = Ability();
  if (!w.settled && !w.active) return;
  int32_t cx, cy;
  GetCrossCentre(&cx, &cy);
  const int32_t p = w.PRM1;
  WithSurface(surface, [&](const Target &t) {
    const ImageBuf &img = CrossIcons;
    if (w.active && !w.settled) {
      if (p > 0) {
        // The arms grow outward from the centre cell, showing the part of the icon nearest to it,
        // and the centre icon grows from its middle. At p = 12 the left arm copies 12 columns from
        // column 20 to cx - 28, and the centre copies a 12-pixel square from (138, 74) to cx - 6.
        Piece(t, img, cx - 16 - p, cy - 16, 32 - p, kAbilityRow, p, 32);
        Piece(t, img, cx - 16, cy - 16 - p, 32, 96 - p, 32, p);
        Piece(t, img, cx + 16, cy - 16, 64, kAbilityRow, p, 32);
        Piece(t, img, cx - 16, cy + 16, 96, kAbilityRow, 32, p);
        Piece(t, img, cx - p / 2, cy - p / 2, 144 - p / 2, 80 - p / 2, p, p);
      }
    } else if (w.active) {
      IconRow(t, kAbilityRow);
      if (CrossSelected == CrossHighlight && IsArm(CrossHighlight))
        Icon(t, CrossHighlight, kAbilityLitRow);
    } else {
      IconRow(t, kAbilityRow);
      // The command icons grow back over the ability icons, again from the centre outward. At p =
      // 20, q is 12 and the left arm copies from column 20 to cx - 28.
      const int32_t q = 32 - p;
      if (q > 0) {
        Piece(t, img, cx - 48 + p, cy - 16, p, kCommandRow, q, 32);
        Piece(t, img, cx - 16, cy - 48 + p, 32, p, 32, q);
        Piece(t, img, cx + 16, cy - 16, 64, kCommandRow, q, 32);
        Piece(t, img, cx - 16, cy + 16, 96, kCommandRow, 32, q);
        Piece(t, img, cx - q / 2, cy - q / 2, 144 - q / 2, 16 - q / 2, q, q);
      }
    }
    if (MenuWindowStack.current == kAbilityCrossWindow && CrossHighlight != -1)
      MoveAndDrawBox(t, w.image);
  });
}

void AbilityCrossInput(const PadState &held, const PadState &pressed) {
  SelectMouseGroup(static_cast<uint8_t>(kAbilityGroup));
  // This window reads the mouse buttons in every key mode.
  const bool left = IsMouseButtonOnScreen(3) != 0;
  const bool decide1 = pressed.button[0] || left;
  const bool cancel = pressed.button[1] || IsMouseButtonOnScreen(2);
  const bool decide3 = pressed.button[2] || left;
  if (CrossHighlight != -1) CrossHighlight = ArmFromInput(held);
  // Button 0 waits for the box, while button 2 and a click do not. Pressed in mid-slide, button 2
  // acts on CrossSelected, the arm where the box last stood still.
  if ((decide1 && CrossSelected == CrossHighlight) || decide3) {
    if (MenuMouseButton(3)) CrossHighlight = CrossSelected = ClickedArm();
    const bool battle = GetGameState() == kStateDungeon;
    switch (CrossSelected) {
      case 0:
        if (battle) OpenMenuWindow(kMagicMenuWindow);
        break;
      case 1:
        // Both crosses also stop being drawn, since their draw functions return for a nonzero
        // phase.
        if (battle) SetDungeonPhase(9);  // the attack; the menu stays open
        break;
      case 2:
        if (battle) OpenMenuWindow(kTechniqueMenuWindow);
        break;
      case kCrossCentre:
        CrossHighlight = -1;
        CloseMenuWindow();
        break;
      default:
        break;
    }
  } else if (cancel) {
    CrossHighlight = -1;
    CloseMenuWindow();
  }
}

// ---- Leader marker
// ----------------------------------------------------------------------------

void UpdateLeaderMarker() {
  // Off while the command cross is active, because that cross draws its own marker once at rest.
  LeaderMarker.on = (GetDungeonPhase() != 0 || Cross().active) ? 0 : 1;
  LeaderMarker.phase = (LeaderMarker.phase + 1) % 16;
}

void DrawLeaderMarker(platform::Surface *surface) {
  if (!LeaderMarker.on || GetGameState() == kStateField) return;
  int32_t lx, ly;
  SelectedMemberPos(&lx, &ly);
  WithSurface(surface, [&](const Target &t) {
    // Here the bob is added, so the marker moves between 64 and 56 pixels above the point; in the
    // command cross it is subtracted and ranges from 72 to 80.
    Piece(t, MenuPanelImage, lx - 8, ly + kBob[LeaderMarker.phase & 15] - 64, kMarkerX, kMarkerY,
          kMarkerW, kMarkerH);
  });
}
