/*
 * Keeps the menu windows as records in one array, with a stack of the windows covered by the
 * current one. Opening pushes the current window and runs the new one's toggle; closing runs the
 * toggle again and either uncovers the window below at once or leaves an animation for updates to
 * finish. UpdateMenuWindows steps the closing window before the current one, MenuInput passes the
 * pad on only while nothing opens or closes, and DrawMenuWindows paints from back to front.
 * InitMenuSystem loads the pictures that the panel and badge drawing need. Shared helpers for
 * panels, text, mouse regions and brightness live here too.
 */
#include "menus/menu_windows.h"

#include <algorithm>

#include "core/settings.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "engine/bmp_picture.h"
#include "engine/digits.h"
#include "engine/font_engine.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"
#include "engine/raster_indexed.h"
#include "engine/raster_rects.h"
#include "engine/software_cursor.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_draw.h"
#include "magic/effect_runtime.h"
#include "magic/spell_targets.h"
#include "menus/character_page.h"
#include "menus/character_tabs.h"
#include "menus/command_cross.h"
#include "menus/equipment_tab.h"
#include "menus/item_menu.h"
#include "menus/item_menu_frame.h"
#include "menus/life_bar.h"
#include "menus/magic_menus.h"
#include "menus/party_overview.h"
#include "menus/settings_window.h"
#include "menus/spell_tabs.h"
#include "menus/status_tab.h"
#include "monsters/monster_placement.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "world/map_view.h"

// Indexed by window id. PRM1 to PRM5 and STATE mean something different in each window: PRM3 is
// the vertical place of the life bar but the number of entries in the magic menu.
std::array<MenuWindowRecord, kMenuWindowCount> MenuWindow{};
// top is -1 when nothing is stacked; current, opening and closing hold window ids, or -1 for none.
MenuWindowStackRecord MenuWindowStack{};
// 0 leaves the live view, 1 asks for a snapshot, 2 repeats it, and 3 shows it one last time before
// going back to 0.
uint32_t MenuBackdropMode = 0;
BrightnessRampRecord BrightnessRamp{};
int32_t MenuBrightness = 100;
// Goes up by one per UpdateMenuWindows call and animates the border in DrawMenuHighlight.
uint32_t MenuFrameCounter = 0;
int32_t CrossHighlight = -1;
int32_t CrossSelected = 0;
std::array<int32_t, 2> CrossCursorPos{48, 48};
// The frozen screen shown behind the windows, into which the list menus blend their panels.
// BackdropSnapshot receives the same pixels at the same moment.
Canvas16 MenuScreen;
Canvas16 BackdropSnapshot;
ImageBuf MenuPanelImage;
ImageBuf MenuConsImage;
ImageBuf MenuItemMarks;
ImageBuf MenuMarks;
std::array<Canvas16, kStatusBufCount> StatusBuf;
std::array<Canvas16, 2> fg_buf;
std::array<Canvas16, 2> bg_buf;
[[maybe_unused]] const bool kStateListed =
    ListGameState(BackdropSnapshot, BrightnessRamp, CrossCursorPos, CrossHighlight, CrossSelected,
                  MenuBackdropMode, MenuBrightness, MenuConsImage, MenuFrameCounter, MenuItemMarks,
                  MenuMarks, MenuPanelImage, MenuScreen, MenuWindow, MenuWindowStack, StatusBuf,
                  bg_buf, fg_buf);

namespace {

constexpr const char *kMenuArchive = "grpdata.pac";
// The menu sprite animations: their slot and first graphic cell.
constexpr int32_t kSystemAnimeSlot = 240, kSystemAnimeFirstCell = 5320;
// The menu pointer's cursor shape.
constexpr uint32_t kMenuPointerShape = 17;
constexpr int32_t kMenuPixels = kMenuScreenWidth * kMenuScreenHeight;

bool IsWindowId(int32_t window) { return window >= 0 && window < kMenuWindowCount; }
MenuWindowRecord &Window(int32_t window) { return MenuWindow[static_cast<size_t>(window)]; }

// The window under the current one, -1 none.
int32_t WindowBelow() {
  const MenuWindowStackRecord &s = MenuWindowStack;
  return s.top >= 0 ? s.stack[static_cast<size_t>(s.top)] : -1;
}

// Declared ahead because FinishSlideOut, above its body, has to call it.
void UpdateClosingWindow(int32_t window);

// The toggle column: 1 when the window is gone (or opened) at once, 0 when a
// close animation started. Ids without a toggle count as 1.
int32_t RunWindowToggle(int32_t window) {
  switch (window) {
    case kCommandCrossWindow:
      // The result of this toggle is not used: for the stack the cross is done at once, with no
      // close to wait for.
      ToggleCommandCross();
      return 1;
    case kPartyOverviewWindow:
      return TogglePartyOverview();
    case kItemMenuWindow:
      return ToggleItemMenu();
    case kSettingsWindow:
      return ToggleSettingsWindow();
    case kAbilityCrossWindow:
      return ToggleAbilityCross();
    case kMagicMenuWindow:
      return ToggleMagicMenu();
    case kTechniqueMenuWindow:
      return ToggleTechniqueMenu();
    case kStatusTabWindow:
      return ToggleCharacterStatusTab();
    case kEquipTabWindow:
      return ToggleCharacterEquipTab();
    case kSpellTabWindow:
      return ToggleCharacterTab15();
    case kTechniqueTabWindow:
      return ToggleCharacterTab16();
    default:
      return 1;
  }
}

// The windows that slide out after their toggle closed them (active 0, settled 1) and are
// stepped only while the stack names them as the closing window.
bool SlidesOut(int32_t window) {
  // The magic and technique menus are not among these, because they stay the current window while
  // they close and are stepped as such.
  if (window != kPartyOverviewWindow && window != kStatusTabWindow && window != kEquipTabWindow &&
      window != kSpellTabWindow && window != kTechniqueTabWindow)
    return false;
  const MenuWindowRecord &w = Window(window);
  return !w.active && w.settled;
}

// Plays a slide-out to its end at once (its own update frees what it held and hands on).
void FinishSlideOut(int32_t window) {
  MenuWindowStackRecord &s = MenuWindowStack;
  // The slot is lent to the older window while its updates run and then given back, so the newer
  // close carries on where it was.
  const int32_t closing = s.closing;
  s.closing = window;
  // The limit of 256 ends the loop even if an update never clears settled.
  for (int32_t tick = 0; tick < 256 && SlidesOut(window); ++tick) UpdateClosingWindow(window);
  s.closing = closing;
}

// A toggle that starts a close while another window still slides out takes the one closing
// slot from it; the earlier window, no longer stepped, would stay half closed for good (refusing
// to open again, or keeping the menu up with no window taking input: pressing keys quickly
// enough gets there). So that earlier slide-out is finished first.
int32_t RunToggle(int32_t window) {
  const int32_t closing = MenuWindowStack.closing;
  const int32_t result = RunWindowToggle(window);
  // Acts only if the toggle replaced another window's id in the slot and that window has not
  // finished its slide.
  if (closing != -1 && MenuWindowStack.closing != closing && SlidesOut(closing))
    FinishSlideOut(closing);
  return result;
}

bool ReopensWhenUncovered(int32_t window) {
  // The toggle of these windows is run once more when a close uncovers them; others just become
  // current.
  return window == kCommandCrossWindow || window == kPartyOverviewWindow ||
         window == kStatusTabWindow || window == kItemMenuWindow || window == kAbilityCrossWindow;
}

// The routine of the windows that run the same update while closing and while current;
// false for the others.
bool UpdateEitherColumn(int32_t window) {
  switch (window) {
    case kCommandCrossWindow:
      UpdateCommandCross();
      return true;
    case kPartyOverviewWindow:
      UpdatePartyOverview();
      return true;
    case kStatusTabWindow:
      UpdateCharacterScreen();
      return true;
    case kEquipTabWindow:
      UpdateCharacterEquipTab();
      return true;
    case kSpellTabWindow:
      UpdateCharacterTab15();
      return true;
    case kTechniqueTabWindow:
      UpdateCharacterTab16();
      return true;
    case kSettingsWindow:
      UpdateSettingsWindow();
      return true;
    case kTransitionWindow:
      UpdateMenuTransition();
      return true;
    default:
      return false;
  }
}

void UpdateClosingWindow(int32_t window) {
  if (UpdateEitherColumn(window)) return;
  // The item menu has one routine for closing and another for when it is current, so it cannot
  // share the common table. Ids not handled in either place do nothing here.
  if (window == kItemMenuWindow) UpdateItemMenu();
}

void UpdateCurrentWindow(int32_t window) {
  if (UpdateEitherColumn(window)) return;
  switch (window) {
    case kItemMenuWindow:
      // Once inactive, the item menu is left to its closing routine.
      if (Window(kItemMenuWindow).active) RunItemMenuState();
      break;
    case kAbilityCrossWindow:
      UpdateAbilityCross();
      break;
    case kMagicMenuWindow:
      UpdateMagicMenu();
      break;
    case kTechniqueMenuWindow:
      UpdateTechniqueMenu();
      break;
    default:
      break;
  }
}

// The input column: the routine of each window that reads the pad while it is
// current.
using InputRoutine = void (*)(const PadState &held, const PadState &pressed);
// The position in the table is the window id: MagicMenuInput stands at 12 and TechniqueMenuInput
// at 13. A null entry means that the window reads no pad here, so a new routine must go exactly at
// its window's number.
constexpr std::array<InputRoutine, kMenuWindowCount> kInputRoutines{CommandCrossInput,
                                                                    nullptr,
                                                                    PartyOverviewInput,
                                                                    CharacterStatusTabInput,
                                                                    ItemMenuInput,
                                                                    nullptr,
                                                                    nullptr,
                                                                    nullptr,
                                                                    nullptr,
                                                                    nullptr,
                                                                    nullptr,
                                                                    AbilityCrossInput,
                                                                    MagicMenuInput,
                                                                    TechniqueMenuInput,
                                                                    EquipTabInput,
                                                                    CharacterTab15Input,
                                                                    CharacterTab16Input,
                                                                    nullptr,
                                                                    nullptr,
                                                                    nullptr,
                                                                    nullptr,
                                                                    nullptr,
                                                                    nullptr,
                                                                    nullptr};

// One step of the frozen backdrop a draw. A failed lock leaves the step for the
// next draw.
void DrawMenuBackdrop(platform::Surface *surface) {
  if (MenuBackdropMode == 0 || !surface) return;
  SurfaceDesc desc;
  if (LockSurface(surface, &desc) != 0) return;
  const int32_t pitch = desc.pitch / 2;
  // Limited to the smaller of surface and canvas, so the row copies stay inside both.
  const int32_t w = std::min(desc.width, kMenuScreenWidth);
  const int32_t h = std::min(desc.height, kMenuScreenHeight);
  auto copy_out = [&](const Canvas16 &from) {
    // A canvas that has been freed or has another size is skipped, which leaves the live view on
    // the surface.
    if (from.size() != static_cast<size_t>(kMenuPixels)) return;
    for (int32_t y = 0; y < h; ++y)
      std::copy_n(&from[static_cast<size_t>(y * kMenuScreenWidth)], w,
                  desc.pixels + static_cast<ptrdiff_t>(y) * pitch);
  };
  switch (MenuBackdropMode) {
    case 1:
      // The life bar and the leader marker are drawn before this, so they become part of the
      // frozen picture if they are showing. Where the surface is smaller than the canvas, the zero
      // fill remains.
      AllocCanvas16(&BackdropSnapshot, kMenuScreenWidth, kMenuScreenHeight, 0);
      AllocCanvas16(&MenuScreen, kMenuScreenWidth, kMenuScreenHeight, 0);
      for (int32_t y = 0; y < h; ++y) {
        const uint16_t *row = desc.pixels + static_cast<ptrdiff_t>(y) * pitch;
        std::copy_n(row, w, &BackdropSnapshot[static_cast<size_t>(y * kMenuScreenWidth)]);
        std::copy_n(row, w, &MenuScreen[static_cast<size_t>(y * kMenuScreenWidth)]);
      }
      UnlockSurface(surface);
      // Hidden only after the copy, so the party still appears in the frozen picture.
      SetPartySpritesVisible(-1, 0);
      FreeOverlaySprites();
      MenuBackdropMode = 2;
      return;
    case 2:
      copy_out(MenuScreen);
      break;
    case 3:
      // Shows the picture once more and then lets the live view through. Only the snapshot is
      // freed; MenuScreen stays allocated.
      copy_out(MenuScreen);
      FreeCanvas16(&BackdropSnapshot);
      MenuBackdropMode = 0;
      break;
    default:
      break;
  }
  UnlockSurface(surface);
}

void ResetMenuState() {
  // Covers the stack and the loose values only; the window records are cleared separately by
  // InitMenuSystem.
  MenuWindowStack = MenuWindowStackRecord{};
  MenuBackdropMode = 0;
  BrightnessRamp = BrightnessRampRecord{};
  MenuBrightness = 100;
  MenuFrameCounter = 0;
  CrossHighlight = -1;
  CrossSelected = 0;
  CrossCursorPos = {48, 48};
}

}  // namespace

// Frees the panel buffers but not MenuScreen or BackdropSnapshot, which callers handle themselves.
void FreeMenuCanvases() {
  FreeCanvas16(&PanelTemplate);
  for (Canvas16 &c : StatusBuf) FreeCanvas16(&c);
  for (Canvas16 &c : fg_buf) FreeCanvas16(&c);
  for (Canvas16 &c : bg_buf) FreeCanvas16(&c);
}

uint16_t MenuColour(uint8_t r, uint8_t g, uint8_t b) { return MakeColour16(r, g, b); }

void SetMenuFontColours(int32_t slot, uint16_t text, uint16_t edge) {
  FontSlot record;
  record.text_colour = text;
  record.second_colour = edge;
  record.shadow_colour = 0;
  SetFontColors(slot, record);
}

// ---- Shared drawers
// ---------------------------------------------------------------------------

void FillMenuPanelGradient(uint16_t *dst, int32_t x, int32_t y, int32_t dst_w, int32_t dst_h,
                           int32_t w, int32_t h, uint16_t top, uint16_t bottom,
                           int32_t brightness) {
  if (!dst || dst_w < 1 || dst_h < 1) return;
  // Clamped before the cast, since a brightness of 300 would otherwise wrap to 44.
  const auto level = static_cast<uint8_t>(std::clamp(brightness, 0, 255));
  // The tint writes blue first, which is why the call below passes index 2, then 1, then 0.
  std::array<uint8_t, 3> a{}, b{};  // blue, green, red
  TintColour16ToRGB(a.data(), top, level, level, level);
  TintColour16ToRGB(b.data(), bottom, level, level, level);
  // The gradient draws unclipped: keep the rectangle inside the buffer.
  const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  // The gradient runs over the clipped height, so a panel partly outside the buffer still shows
  // both end colours in its visible part.
  const int32_t x1 = std::min(x + w, dst_w), y1 = std::min(y + h, dst_h);
  if (x1 <= x0 || y1 <= y0) return;
  GradientFillRect(dst, x0, y0, dst_w, dst_h, x1 - x0, y1 - y0, a[2], a[1], a[0], b[2], b[1], b[0]);
}

// Frame and fill may go to different buffers, and a null pointer leaves out that part. The frame
// is made of 8x8 tiles from MenuPanelImage; without that picture only the fill is drawn.
void DrawMenuPanel(uint16_t *frame_dst, uint16_t *fill_dst, int32_t x, int32_t y, int32_t dst_w,
                   int32_t dst_h, int32_t w, int32_t h, int32_t brightness) {
  const ImageBuf &panel = MenuPanelImage;
  const auto level = static_cast<uint8_t>(std::clamp(brightness, 0, 255));
  // 24x168 is the reach of the tiles used: the rightmost starts at 16, the lowest at 160, and each
  // is 8 pixels wide and high.
  if (frame_dst && panel.palette.size() >= 256 && panel.width >= 24 && panel.height >= 168 &&
      panel.pixels.size() >= static_cast<size_t>(panel.width) * panel.height) {
    // The brightness goes into a copy of the palette, so the loaded picture stays unchanged for
    // the next panel.
    std::array<uint16_t, 256> palette{};
    AdjustPaletteRGB(palette.data(), panel.palette.data(), level, level, level);
    auto tile = [&](int32_t sx, int32_t sy, int32_t px, int32_t py) {
      BlitIndexed(frame_dst, px, py, dst_w, dst_h, 8, 8, panel.pixels.data(), sx, sy, panel.width,
                  palette.data(), 0, nullptr);
    };
    // For a width that is no multiple of 8, one more tile is used and the row moves back by 4. A
    // width of 96 gives tiles from 8 to 88, where the right corner begins. A width of 100 gives
    // across = 12 and tiles from 4 to 92, again ending at the corner.
    const int32_t shift_x = (w % 8) ? 4 : 0, shift_y = (h % 8) ? 4 : 0;
    const int32_t across = (w - 8) / 8 + ((w % 8) ? 1 : 0);
    const int32_t down = (h - 8) / 8 + ((h % 8) ? 1 : 0);
    for (int32_t i = 1; i < across; ++i) {
      tile(8, 144, x + 8 * i - shift_x, y);
      tile(8, 160, x + 8 * i - shift_x, y + h - 8);
    }
    for (int32_t i = 1; i < down; ++i) {
      tile(0, 152, x, y + 8 * i - shift_y);
      tile(16, 152, x + w - 8, y + 8 * i - shift_y);
    }
    // The corners come last because a shifted edge tile starts 4 pixels inside the first corner,
    // which has to cover it.
    tile(0, 144, x, y);
    tile(16, 144, x + w - 8, y);
    tile(0, 160, x, y + h - 8);
    tile(16, 160, x + w - 8, y + h - 8);
  }
  FillMenuPanelGradient(fill_dst, x, y, dst_w, dst_h, w, h, MenuColour(0, 0, 255),
                        MenuColour(255, 255, 255), brightness);
}

void DrawWrappedText(uint16_t *dst, int32_t x, int32_t y, int32_t dst_w, int32_t dst_h,
                     int32_t per_line, int32_t font_slot, const char *text) {
  if (!dst || !text || per_line < 1) return;
  const std::string_view all(text);
  // Lines break by byte count, so the text must consist of two-byte characters throughout. With
  // per_line = 10, a text of 50 bytes gives lines of 20, 20 and 10 bytes, 16 pixels apart.
  const size_t line_bytes = 2 * static_cast<size_t>(per_line);
  for (size_t at = 0, line = 0; at < all.size(); at += line_bytes, ++line)
    DrawFontString(dst, x, y + 16 * static_cast<int32_t>(line), dst_w, dst_h, font_slot,
                   Big5View::FromBytes(all.substr(at, line_bytes)));
}

void DrawMenuHighlight(uint16_t *dst, int32_t x, int32_t y, int32_t dst_w, int32_t dst_h, int32_t w,
                       int32_t h) {
  if (!dst || dst_w < 1 || dst_h < 1) return;
  // The frame is drawn into a picture record of the rectangle, then copied back in place.
  const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int32_t x1 = std::min(x + w, dst_w), y1 = std::min(y + h, dst_h);
  if (x1 <= x0 || y1 <= y0) return;
  // The picture keeps the full w by h even if the rectangle is clipped, so the border is not
  // squeezed and its outer part is simply not copied back.
  ImageBuf view;
  view.width = w;
  view.height = h;
  view.pixels16.assign(static_cast<size_t>(w) * h, 0);
  auto row = [&](int32_t yy) { return dst + static_cast<ptrdiff_t>(yy) * dst_w; };
  // The target's pixels are fetched first because the border covers only part of the picture and
  // all of it is copied back. With x = -3 the copy starts at column 3 of the picture and column 0
  // of the target.
  for (int32_t yy = y0; yy < y1; ++yy)
    std::copy(row(yy) + x0, row(yy) + x1, &view.pixels16[static_cast<size_t>((yy - y) * w + x0 - x)]);
  DrawRainbowBorder(&view, 0, 0, w, h, MenuFrameCounter, 2);
  for (int32_t yy = y0; yy < y1; ++yy) {
    const uint16_t *from = &view.pixels16[static_cast<size_t>((yy - y) * w + x0 - x)];
    std::copy(from, from + (x1 - x0), row(yy) + x0);
  }
}

uint16_t MenuKeyColor() {
  // The transparent colour of the menu canvases. It is close to black but not 0, so black can
  // still be drawn on them. With a green loss of 2, green becomes 8 >> 2 = 2; with 3 it becomes 1.
  return static_cast<uint16_t>((1u << PixelFormat.RedPos) |
                               ((8u >> PixelFormat.GreenLoss) << PixelFormat.GreenPos) |
                               (1u << PixelFormat.BluePos));
}

// ---- Queries
// ----------------------------------------------------------------------------------

int32_t IsMenuWindowActive(int32_t window, int32_t) {
  // The second parameter is not read. An id out of range counts as inactive.
  return IsWindowId(window) ? static_cast<int32_t>(Window(window).active) : 0;
}
int32_t IsMenuWindowSettled(int32_t window) {
  return IsWindowId(window) ? static_cast<int32_t>(Window(window).settled) : 0;
}
int32_t GetMenuWindow() { return MenuWindowStack.current; }
// A running opening or closing counts as an active menu even if no window is current.
int32_t IsMenuActive() {
  const MenuWindowStackRecord &s = MenuWindowStack;
  return (s.current == -1 && s.closing == -1 && s.opening == -1) ? 0 : 1;
}

// -1 leaves a value as it is, so -1 itself cannot be stored this way. PRM1 keeps only the low
// byte: 256 is stored as 0.
void SetMenuWindowParams(int32_t window, int32_t prm1, int32_t prm2, int32_t prm3, int32_t prm4,
                         int32_t prm5) {
  if (!IsWindowId(window)) return;
  MenuWindowRecord &w = Window(window);
  if (prm1 != -1) w.PRM1 = static_cast<uint8_t>(prm1 & 0xFF);
  if (prm2 != -1) w.PRM2 = static_cast<int16_t>(prm2);
  if (prm3 != -1) w.PRM3 = static_cast<int16_t>(prm3);
  if (prm4 != -1) w.PRM4 = static_cast<int16_t>(prm4);
  if (prm5 != -1) w.PRM5 = static_cast<int16_t>(prm5);
}

// Switching off goes through mode 3, so the frozen picture is shown once more and the snapshot is
// freed by the draw. Values other than 0 and 1 change nothing.
void SetMenuBackdropMode(int32_t on) {
  if (on == 1)
    MenuBackdropMode = 1;
  else if (on == 0)
    MenuBackdropMode = 3;
}
int32_t GetMenuBackdropMode() { return static_cast<int32_t>(MenuBackdropMode); }

// ---- The stack
// --------------------------------------------------------------------------------

void OpenMenuWindow(int32_t window) {
  MenuWindowStackRecord &s = MenuWindowStack;
  if (!IsWindowId(window)) return;
  // Only one window moves at a time. The request is dropped, not queued, and the stack is left
  // untouched.
  if (s.closing != -1 || s.opening != -1 || window == s.current) return;
  if (s.top >= kMenuStackDepth - 1) return;  // all eight entries in use
  ++s.top;
  // From a closed menu this pushes -1, so closing that first window later finds -1 below it and
  // the menu ends.
  s.stack[static_cast<size_t>(s.top)] = s.current;
  // Set before the toggle, since a toggle with nothing to show undoes both the push and this line
  // itself. For the same reason nothing may touch the stack after the toggle.
  s.current = window;
  RunToggle(window);
}

void CloseMenuWindow() {
  MenuWindowStackRecord &s = MenuWindowStack;
  if (s.current == -1) return;
  // With 1 the window is gone and the one below takes over now. With 0 it stays current while its
  // animation runs, and its own update names the successor.
  if (RunToggle(s.current) == 1) {
    s.current = s.top >= 0 ? s.stack[static_cast<size_t>(s.top)] : -1;
    if (ReopensWhenUncovered(s.current)) RunToggle(s.current);
  }
  // The entry is popped in both cases, so an update that ends an animation later finds the stack
  // already one shorter.
  if (s.top >= 0) --s.top;
}

void RemoveMenuWindow(int32_t window) {
  MenuWindowStackRecord &s = MenuWindowStack;
  if (!IsWindowId(window)) return;
  bool found = false;
  // Looks only at stacked entries: a window that is merely current is not removed. Taking 2 out of
  // 0, 2, 11 leaves 0, 11 and lowers top from 2 to 1.
  for (int32_t p = 0; p < kMenuStackDepth && p <= s.top; ++p) {
    if (s.stack[static_cast<size_t>(p)] != window) continue;
    found = true;
    for (int32_t q = p; q < kMenuStackDepth - 1; ++q)
      s.stack[static_cast<size_t>(q)] = s.stack[static_cast<size_t>(q + 1)];
    s.stack[kMenuStackDepth - 1] = -1;
    --s.top;
    if (window == s.current) s.current = s.top >= 0 ? s.stack[static_cast<size_t>(s.top)] : -1;
    --p;  // the entry that moved down is looked at too
  }
  // Runs once, however many entries were taken out.
  if (found && (window == 2 || window == 3 || window == 14 || window == 15 || window == 16))
    RunToggle(window);
}

// Drops the whole menu without toggles or animations. What a normal close would restore bit by
// bit, such as sprites, sub mode, tint and backdrop, therefore has to be restored here.
void CloseAllMenuWindows() {
  MenuWindowStackRecord &s = MenuWindowStack;
  auto drop = [](int32_t window) {
    // -1 is a normal entry, pushed by an opening from a closed menu.
    if (!IsWindowId(window)) return;
    MenuWindowRecord &w = Window(window);
    w.active = 0;
    w.settled = 0;
    w.PRM1 = 0;
    w.PRM2 = w.PRM3 = w.PRM4 = w.PRM5 = 0;
  };
  // The current window is held apart from the stack, so the loop below would miss it.
  drop(s.current);
  for (int32_t p = 0; p <= s.top && p < kMenuStackDepth; ++p) {
    drop(s.stack[static_cast<size_t>(p)]);
    s.stack[static_cast<size_t>(p)] = -1;
  }
  SetPartySpritesVisible(-1, 1);
  SetMonsterSpriteAttr(-1, 1);
  SetDungeonSubMode(0);
  CrossHighlight = -1;
  CrossSelected = 0;
  CrossCursorPos = {48, 48};
  s.opening = s.closing = s.top = s.current = s.transition_target = -1;
  // Goes straight to 0, without the last frozen frame of mode 3, as the snapshot is freed in the
  // next step.
  MenuBackdropMode = 0;
  FreeCanvas16(&BackdropSnapshot);
  FreeMenuCanvases();
  FreeMagicMenuCanvases();
  SetScreenTintPercent(100, 100, 100);
}

// ---- Per tick
// ---------------------------------------------------------------------------------

int32_t MenuInput(const PadState &held, const PadState &pressed) {
  const MenuWindowStackRecord &s = MenuWindowStack;
  // The result is 0 only during an opening or closing. It is 1 otherwise, even if no window is
  // current or the current one has no input routine.
  if (s.closing != -1 || s.opening != -1) return 0;
  if (IsWindowId(s.current)) {
    const InputRoutine input = kInputRoutines[static_cast<size_t>(s.current)];
    if (input) input(held, pressed);
  }
  return 1;
}

void UpdateMenuWindows() {
  const MenuWindowStackRecord &s = MenuWindowStack;
  if (s.current != -1) SelectCursor(kMenuPointerShape);
  // Stepped even without a current window, so a ramp started by a closing menu still reaches its
  // end.
  StepBrightnessRamp();
  // The tab strip leaves by 4 pixels a tick and stops at -24, so from 0 it takes six ticks.
  if (CharacterScreenMode == kCharacterScreenLeaving)
    TabStripOffset = std::max(TabStripOffset - 4, -24);
  ++MenuFrameCounter;
  // Read both before stepping: a window's update may hand the current window
  // on.
  const int32_t closing = s.closing;
  if (closing != -1) UpdateClosingWindow(closing);
  // current is read after the closing update, so a window that was just handed control gets its
  // first step in the same tick.
  if (s.current != -1) UpdateCurrentWindow(s.current);
}

// The order of the calls is the order of depth, so moving one changes what covers what.
void DrawMenuWindows(platform::Surface *surface) {
  DrawLifeBarWindow(surface);
  DrawLeaderMarker(surface);
  DrawMenuBackdrop(surface);
  DrawCommandCross(surface);
  // The parts above can show without a current window. The backdrop in particular still has to
  // finish mode 3 after the menu has closed.
  if (MenuWindowStack.current == -1) return;
  DrawAbilityCross(surface);
  DrawPartyOverview(surface);
  DrawCharacterStatusTab(surface);
  DrawItemMenu(surface);
  DrawMagicMenu(surface);
  DrawTechniqueMenu(surface);
  DrawCharacterEquipTab(surface);
  DrawCharacterTab15(surface);
  DrawCharacterTab16(surface);
  DrawCharacterTabStrip(surface);
  DrawSettingsWindow(surface);
  // The portraits come after the windows, and the overlays last, so that the cast marker and a
  // moved panel lie on top of them.
  DrawMenuMemberSprites();
  DrawMenuOverlays(surface);
}

namespace {
constexpr int32_t kPortraitInstance = 538;
bool MagicMenuChoosesTarget() {
  return MenuWindowStack.current == kMagicMenuWindow &&
         Window(kMagicMenuWindow).STATE == kMagicMenuChoosingTarget;
}
// The item menu's target choice shows the portraits too (its own draw puts them up).
bool ItemMenuChoosesTarget() {
  return MenuWindowStack.current == kItemMenuWindow && Window(kItemMenuWindow).STATE >= 2 &&
         ItemMenuState.mode == kItemMenuUse;
}
bool OverviewShown() {
  const MenuWindowRecord &w = Window(kPartyOverviewWindow);
  return MenuWindowStack.current == kPartyOverviewWindow && w.active && w.settled;
}
// The menu portraits: instance 538 + member of each used roster slot.
template <typename Each>
void ForEachRosterPortrait(Each each) {
  // The callback gets the roster slot for the place and an instance number that depends on the
  // member, so a member keeps the same portrait in whatever slot they stand.
  for (int32_t k = 0; k < 8; ++k) {
    const PartyRosterEntry &e = PartyRoster[static_cast<size_t>(k)];
    if (!e.used || !IsMemberId(static_cast<int32_t>(e.member))) continue;
    each(k, kPortraitInstance + static_cast<int32_t>(e.member));
  }
}
}  // namespace

void ShowMenuMemberSprites() {
  if (OverviewShown()) {
    const MenuWindowRecord &overview = Window(kPartyOverviewWindow);
    SetPartySpritesVisible(-3, 1);
    // The overview has two columns: column 1 in row 2 is slot 5, whose portrait goes to (356,
    // 324).
    const int32_t cursor = overview.PRM3 + 2 * overview.PRM4;
    ForEachRosterPortrait([&](int32_t k, int32_t instance) {
      SPR_SetSpriteAnimePos2(instance, 76 + 280 * (k % 2), 104 + 110 * (k / 2), 0,
                             k == cursor ? 1 : 0);
    });
    return;
  }
  // Both target choices use one row of eight, 64 pixels apart, so slot 2 is at x 236.
  if (!MagicMenuChoosesTarget() && !ItemMenuChoosesTarget()) return;
  ForEachRosterPortrait([](int32_t k, int32_t instance) {
    SPR_SetSpriteAnimePos2(instance, 108 + 64 * k, 432, 0, 0);
  });
}

void DrawMenuMemberSprites() {
  if (MenuWindowStack.current != kPartyOverviewWindow && !MagicMenuChoosesTarget()) return;
  ForEachRosterPortrait([](int32_t, int32_t instance) { SPR_DrawSpriteAnime(instance); });
}

namespace {
// The moved panel of the overview and the badges of its members: on the map, in reserve,
// out of the fight.
void DrawOverviewOverlays(platform::Surface *surface) {
  const MenuWindowRecord &w = Window(kPartyOverviewWindow);
  if (MenuWindowStack.current != kPartyOverviewWindow || !surface) return;
  SurfaceDesc desc;
  if (LockSurface(surface, &desc) != 0) return;
  const int32_t pitch = desc.pitch / 2;
  const uint32_t key = MenuKeyColor();
  constexpr size_t kPanel = static_cast<size_t>(kPanelWidth) * kPanelHeight;
  // PRM5 is the slot whose panel is being moved. The sizes are tested because these buffers may
  // have been freed.
  if (w.STATE == kOverviewMoving && w.PRM5 >= 0 && w.PRM5 < 8 && PanelTemplate.size() == kPanel &&
      StatusBuf[static_cast<size_t>(w.PRM5)].size() == kPanel) {
    // Without the mouse the panel floats near its slot: slot 3 gives (332, 142). With the mouse
    // its corner follows the pointer.
    int32_t x = 48 + 284 * (w.PRM5 % 2), y = 32 + 110 * (w.PRM5 / 2);
    if (PartyOverviewState.drag_by_mouse) {
      uint16_t mx = 0, my = 0;
      GetMouseScreenPos(&mx, &my);
      x = mx;
      y = my;
    }
    // The template is blended in first as a backing, and the member's own panel is then copied
    // over the same place.
    BlendBlit16(desc.pixels, x, y, pitch, desc.height, kPanelWidth, kPanelHeight,
                PanelTemplate.data(), 0, 0, kPanelWidth, key);
    Blit16(desc.pixels, x, y, pitch, desc.height, kPanelWidth, kPanelHeight,
           StatusBuf[static_cast<size_t>(w.PRM5)].data(), 0, 0, kPanelWidth, key);
  }
  // 600x32 is what the badges need: the furthest one starts at x 552 and is 48 wide, and the lower
  // row starts at y 16.
  if (w.settled && !MenuMarks.pixels.empty() && MenuMarks.palette.size() >= 256 &&
      MenuMarks.width >= 600 && MenuMarks.height >= 32) {
    ForEachRosterPortrait([&](int32_t k, int32_t instance) {
      // Taking off the base number turns the instance back into the member id.
      const PartyMemberRecord &r = PartyMember[static_cast<size_t>(instance - kPortraitInstance)];
      int32_t sx = 464, sy = 0;  // on the field
      // Tested first, so a removed member gets this badge with or without a field slot.
      if (r.action == kActionRemoved) {
        sx = 552;
      } else if (PartyRoster[static_cast<size_t>(k)].field_slot == -1) {
        sy = 16;  // in reserve
      }
      BlitIndexed(desc.pixels, 52 + 282 * (k % 2), 94 + 110 * (k / 2), pitch, desc.height, 48, 16,
                  MenuMarks.pixels.data(), sx, sy, MenuMarks.width, MenuMarks.palette.data(), 0,
                  nullptr);
    });
  }
  UnlockSurface(surface);
}
}  // namespace

void DrawMenuOverlays(platform::Surface *surface) {
  DrawOverviewOverlays(surface);
  if (MagicMenuChoosesTarget())
    DrawCastMarker(surface, 108 + 64 * Window(kMagicMenuWindow).PRM1, 440);
}

// ---- Start-up
// ---------------------------------------------------------------------------------

void InitMenuSystem() {
  SetMenuHotspots();
  for (MenuWindowRecord &w : MenuWindow) {
    w.active = 0;
    w.settled = 0;
    w.PRM1 = 0;
    w.PRM2 = w.PRM3 = w.PRM4 = 0;
  }
  ResetMenuState();
  ItemPageIds = {};
  SPR_LoadAnime(kMenuArchive, "System.msa", kSystemAnimeSlot, kSystemAnimeFirstCell);
  LoadImage8FromPac(kMenuArchive, "LifeBar2.bmp", &Window(kLifeBarWindow).image);
  LoadImage8FromPac(kMenuArchive, "grp004.bmp", &MenuPanelImage);
  LoadImage8FromPac(kMenuArchive, "cons.bmp", &MenuConsImage);
  LoadImage8FromPac(kMenuArchive, "itmmrk.bmp", &MenuItemMarks);
  LoadImage8FromPac(kMenuArchive, "menumark.bmp", &MenuMarks);
  // The records were cleared above, so this flip switches the bar on. It comes after the bar's
  // picture has been loaded.
  ToggleLifeBar();
  LoadDigitSheet();
  ResetLifeBarTrails();
}

void FreeMenuSystem() {
  FreeDigitSheet();
  FreeImageBuf(&Window(kLifeBarWindow).image);
  FreeImageBuf(&MenuPanelImage);
  FreeImageBuf(&MenuConsImage);
  FreeImageBuf(&MenuItemMarks);
  FreeImageBuf(&MenuMarks);
  for (MenuWindowRecord &w : MenuWindow) FreeImageBuf(&w.image);
  SPR_FreeAnime(kSystemAnimeSlot, 1);
  FreeCommandCrossIcons();
  FreeMagicMenuCanvases();
  FreeLifeBarCanvas();
  FreeCanvas16(&BackdropSnapshot);
  FreeCanvas16(&MenuScreen);
}

// ---- Mouse layouts
// ----------------------------------------------------------------------------

void SetCharacterTabHotspots(int32_t group) {
  const auto g = static_cast<uint32_t>(group);
  // Regions 32 to 36 are the five tabs, 56 pixels apart; 37 and 38 are the squares at the left and
  // right edges. Numbering from 32 keeps them clear of a page's own regions, such as 0 to 17 in
  // group 4.
  for (uint32_t k = 0; k < 5; ++k)
    SetMouseRegion(g, 32 + k, 312 + 56 * static_cast<int32_t>(k), 24, 48, 16, 1);
  SetMouseRegion(g, 37, 32, 32, 32, 32, 1);
  SetMouseRegion(g, 38, 576, 32, 32, 32, 1);
}

namespace {
void SetEquipSlotHotspots() {
  for (uint32_t k = 0; k < 4; ++k)
    SetMouseRegion(4, k, 69, 216 + 24 * static_cast<int32_t>(k), 128, 16, 1);
}
void SetScrollArrowHotspots(uint32_t group) {
  // The list menus read region 0 as up and region 1 as down.
  SetMouseRegion(group, 0, 158, 304, 32, 16, 1);
  SetMouseRegion(group, 1, 190, 304, 32, 16, 1);
}
void SetRosterSlotHotspots(uint32_t group) {
  // Slot k is region 5 + k; ChooseReviveTarget takes the 5 off again, so both must change
  // together.
  for (uint32_t k = 0; k < 8; ++k)
    SetMouseRegion(group, 5 + k, 88 + 64 * static_cast<int32_t>(k), 376, 56, 72, 1);
}
}  // namespace

void SetMenuHotspots() {
  // Group 2 has three overlapping sets of eight: small squares from 0, portrait areas from 8 and
  // whole panels from 16. In each, the number modulo 8 is 2 * row + column, so 3, 11 and 19 all
  // belong to the right panel of the second row.
  for (uint32_t r = 0; r < 4; ++r) {
    const int32_t ri = static_cast<int32_t>(r);
    SetMouseRegion(2, 2 * r, 40, 24 + 110 * ri, 16, 16, 1);
    SetMouseRegion(2, 2 * r + 1, 324, 24 + 110 * ri, 16, 16, 1);
    SetMouseRegion(2, 2 * r + 8, 48, 48 + 112 * ri, 56, 64, 1);
    SetMouseRegion(2, 2 * r + 9, 328, 48 + 112 * ri, 56, 64, 1);
    SetMouseRegion(2, 2 * r + 16, 40, 24 + 110 * ri, 276, 100, 1);
    SetMouseRegion(2, 2 * r + 17, 324, 24 + 110 * ri, 276, 100, 1);
  }
  SetEquipSlotHotspots();
  // Twelve rows of 20 pixels from y 208 end at 448, where regions 16 and 17 begin.
  for (uint32_t k = 0; k < 12; ++k)
    SetMouseRegion(4, 4 + k, 416, 208 + 20 * static_cast<int32_t>(k), 176, 20, 1);
  SetMouseRegion(4, 16, 472, 448, 32, 16, 1);
  SetMouseRegion(4, 17, 504, 448, 32, 16, 1);
  SetMouseRegion(7, 0, 64, 32, 80, 24, 1);
  SetMouseRegion(7, 1, 168, 32, 80, 24, 1);
  SetMouseRegion(7, 2, 272, 32, 80, 24, 1);
  SetMouseRegion(7, 3, 288, 352, 32, 16, 1);
  SetMouseRegion(7, 4, 320, 352, 32, 16, 1);
  SetRosterSlotHotspots(7);
  SetMouseRegion(11, 0, 48, 400, 64, 16, 1);
  SetMouseRegion(11, 1, 112, 400, 64, 16, 1);
}

void SetTabHotspots(int32_t window) {
  // Registers the regions that belong to the window being opened. The technique menu gets no
  // roster slots, since it has no target choice.
  switch (window) {
    case kStatusTabWindow:
      SetCharacterTabHotspots(3);
      break;
    case 15:
      SetCharacterTabHotspots(5);
      break;
    case 16:
      SetCharacterTabHotspots(6);
      break;
    case 14:
      SetEquipSlotHotspots();
      SetCharacterTabHotspots(4);
      break;
    case kMagicMenuWindow:
      SetScrollArrowHotspots(9);
      SetRosterSlotHotspots(9);
      break;
    case kTechniqueMenuWindow:
      SetScrollArrowHotspots(10);
      break;
    default:
      break;
  }
}

int32_t MenuHotspotAt(int32_t button) {
  // In joystick mode the mouse is ignored: -1 reads as no region, and MenuMouseButton answers 0 in
  // the same way.
  if (KeyModeInForce() == kKeyModeJoystick) return -1;
  return GetClickedRegion(button);
}
int32_t MenuMouseButton(int32_t button) {
  if (KeyModeInForce() == kKeyModeJoystick) return 0;
  return IsMouseButtonOnScreen(static_cast<uint16_t>(button));
}

// ---- Brightness and the life bar's place
// ------------------------------------------------------

int32_t StartBrightnessRamp(int32_t from, int32_t to, int32_t frames) {
  // A ramp in progress is never replaced: the request is refused with 0 and the old one runs on.
  if (BrightnessRamp.state != 0) return 0;
  // A start of -1 continues from the present brightness.
  BrightnessRamp = BrightnessRampRecord{1, from == -1 ? MenuBrightness : from, to, frames, 0};
  MenuBrightness = BrightnessRamp.from;
  return 1;
}

void StepBrightnessRamp() {
  BrightnessRampRecord &r = BrightnessRamp;
  // The finished state lasts until the next step, and until then a new ramp is still refused.
  if (r.state == 2) {
    r.state = 0;
    return;
  }
  if (r.state != 1) return;
  // Linear in whole numbers: from 100 to 40 over 8 frames, step 1 gives 100 - 7 = 93 and step 8
  // gives 40. Steps 0 to 8 make nine calls. A length of 0 or less jumps to the end value and
  // avoids the division.
  const int32_t value = r.frames <= 0 ? r.to : r.from + (r.to - r.from) * r.step / r.frames;
  SetScreenTintPercent(value, value, value);
  MenuBrightness = value;
  ++r.step;
  if (r.step > r.frames) r.state = 2;
}

void DimForMenu(int32_t frames) {
  // With effects skipped, the tint and the life bar are put in their final state at once, as no
  // ramp will run.
  if (GameSettings.EffectSkip) {
    SetScreenTintPercent(40, 40, 40);
    ShowLifeBarNow();
  } else {
    StartBrightnessRamp(100, 40, frames);
  }
}

void UndimForMenu(int32_t frames) {
  if (GameSettings.EffectSkip)
    SetScreenTintPercent(100, 100, 100);
  else
    StartBrightnessRamp(40, 100, frames);
}

void HideLifeBar() {
  MenuWindowRecord &w = Window(kLifeBarWindow);
  w.active = 0;
  w.settled = 0;
  // Minus the bar's height, so it lies wholly above the top edge.
  w.PRM3 = -48;
}

void BeginScreenWindowOpening(int32_t window) {
  if (!IsWindowId(window)) return;
  MenuWindowRecord &w = Window(window);
  MenuWindowStack.opening = window;
  // With effects skipped the bar disappears at once. Otherwise only its active flag is cleared,
  // and its own draw routine slides it out.
  if (GameSettings.EffectSkip)
    HideLifeBar();
  else
    Window(kLifeBarWindow).active = 0;
  w.settled = 0;
  w.STATE = 0;
  w.PRM1 = 0;
  w.PRM2 = w.PRM3 = w.PRM4 = w.PRM5 = 0;
}

int32_t MenuWindowBelow() { return WindowBelow(); }

// Gives -1 for a slot out of range, an unused slot or an invalid member, so callers need a single
// test.
int32_t RosterMemberAt(int32_t slot) {
  if (slot < 0 || slot >= 8) return -1;
  const PartyRosterEntry &e = PartyRoster[static_cast<size_t>(slot)];
  const auto m = static_cast<int32_t>(e.member);
  return (e.used && IsMemberId(m)) ? m : -1;
}

void ShowLifeBarNow() {
  MenuWindowRecord &w = Window(kLifeBarWindow);
  w.active = 1;
  w.settled = 1;
  // The resting place, set directly so that no slide is played. Recomposing afterwards makes the
  // bar show the party's present values.
  w.PRM3 = 16;
  DrawLifeBar();
}

// ---- Debug panel
// ------------------------------------------------------------------------------

void DrawMenuDebugInfo(uint16_t *pixels, int32_t x, int32_t y, int32_t pitch, int32_t height) {
  const int32_t current = MenuWindowStack.current;
  const bool shown = IsWindowId(current);
  // Stands in when no window is current, so the same lines can be printed without reading outside
  // MenuWindow; the text is then dark green instead of white.
  const MenuWindowRecord none{};
  const MenuWindowRecord &w = shown ? Window(current) : none;
  const uint16_t colour =
      shown ? static_cast<uint16_t>(0xFFFF)
            : static_cast<uint16_t>(((16u >> 3) << PixelFormat.RedPos) |
                                    ((128u >> PixelFormat.GreenLoss) << PixelFormat.GreenPos) |
                                    ((16u >> 3) << PixelFormat.BluePos));
  DrawDebugTextColor(pixels, x, y, pitch, height, colour, "WINDOW INFOMATION.");
  DrawDebugTextColor(pixels, x, y + 8, pitch, height, colour, "NO   :%04d", shown ? current : 0);
  DrawDebugTextColor(pixels, x, y + 16, pitch, height, colour, "STATE:%04d", w.STATE);
  DrawDebugTextColor(pixels, x, y + 24, pitch, height, colour, "PRM1 :%04d", w.PRM1);
  DrawDebugTextColor(pixels, x, y + 32, pitch, height, colour, "PRM2 :%04d", w.PRM2);
  DrawDebugTextColor(pixels, x, y + 40, pitch, height, colour, "PRM3 :%04d", w.PRM3);
  DrawDebugTextColor(pixels, x, y + 48, pitch, height, colour, "PRM4 :%04d", w.PRM4);
  DrawDebugTextColor(pixels, x, y + 56, pitch, height, colour, "PRM5 :%04d", w.PRM5);
}
