// The in-play menu: 24 numbered windows driven as a stack. Each window is a
// per-tick state machine over its record (toggle, update while closing, update
// while current, draw, input); this file owns the records, the stack and its
// open/close protocol, the frozen backdrop, the brightness ramp that dims the
// field under a menu, the fixed mouse layouts and the system's start-up and
// release.
#pragma once

#include <array>
#include <cstdint>

#include "engine/image_buf.h"
#include "engine/pad_state.h"
#include "engine/raster16.h"

namespace platform {
struct Surface;
}

// Window ids: 0 command cross, 1 life bar, 2 party overview, 3 character status
// tab, 4 item menu, 9 settings, 11 ability cross, 12 magic menu, 13 technique
// menu, 14-16 character tabs, 17 menu transition. The other ids are no window.
constexpr int32_t kMenuWindowCount = 24;
constexpr int32_t kCommandCrossWindow = 0;
constexpr int32_t kLifeBarWindow = 1;
constexpr int32_t kPartyOverviewWindow = 2;
constexpr int32_t kStatusTabWindow = 3;
constexpr int32_t kItemMenuWindow = 4;
constexpr int32_t kSettingsWindow = 9;
constexpr int32_t kAbilityCrossWindow = 11;
constexpr int32_t kMagicMenuWindow = 12;
constexpr int32_t kTechniqueMenuWindow = 13;
constexpr int32_t kEquipTabWindow = 14;
constexpr int32_t kSpellTabWindow = 15;
constexpr int32_t kTechniqueTabWindow = 16;
constexpr int32_t kTransitionWindow = 17;

struct MenuWindowRecord {
  uint32_t active = 0;   // 1 while open or opening
  uint32_t settled = 0;  // 1 once opened; stays 1 through the close animation
  int32_t STATE = 0;     // the window's own step (-1: an item menu that is closing)
  uint8_t PRM1 = 0;
  int16_t PRM2 = 0;
  int16_t PRM3 = 0;
  int16_t PRM4 = 0;
  int16_t PRM5 = 0;
  ImageBuf image;  // a picture the window holds (borrowed by the crosses)
};
extern std::array<MenuWindowRecord, kMenuWindowCount> MenuWindow;

constexpr int32_t kMenuStackDepth = 8;
struct MenuWindowStackRecord {
  int32_t current = -1;
  std::array<int32_t, kMenuStackDepth> stack{-1, -1, -1, -1, -1, -1, -1, -1};
  int32_t top = -1;
  int32_t closing = -1;
  int32_t opening = -1;
  int32_t transition_target = -1;
};
extern MenuWindowStackRecord MenuWindowStack;

// 0 none, 1 snapshot wanted at the next draw, 2 frozen, 3 release wanted at the
// next draw.
extern uint32_t MenuBackdropMode;
struct BrightnessRampRecord {
  uint32_t state = 0;  // 0 idle, 1 running, 2 finished this tick
  int32_t from = 0;
  int32_t to = 0;
  int32_t frames = 0;
  int32_t step = 0;
};
extern BrightnessRampRecord BrightnessRamp;
extern int32_t MenuBrightness;  // the last percentage applied by the ramp
extern uint32_t MenuFrameCounter;

// The command and ability crosses' highlight: the arm it heads for (-1 none),
// the arm it has reached and its box's top-left.
extern int32_t CrossHighlight;
extern int32_t CrossSelected;
extern std::array<int32_t, 2> CrossCursorPos;

// The screen copy full-screen menus compose into and the clean frozen copy they
// restore from.
constexpr int32_t kMenuScreenWidth = 640, kMenuScreenHeight = 480;
extern Canvas16 MenuScreen;
extern Canvas16 BackdropSnapshot;

// The menu pictures of "grpdata.pac" loaded at start-up.
extern ImageBuf MenuPanelImage;  // "grp004.bmp": frame tiles, marker and cursor cells
extern ImageBuf MenuConsImage;   // "cons.bmp"
extern ImageBuf MenuItemMarks;   // "itmmrk.bmp"
extern ImageBuf MenuMarks;       // "menumark.bmp"

// The near-black colour menu canvases are filled with and keyed blits skip.
uint16_t MenuKeyColor();

// The menu screens' canvases, each 640x480 in screen coordinates once allocated: the
// character and party panels, and the foreground and background pairs of the full-screen
// menus (the background is shown at 50 %, the foreground keyed over it).
constexpr int32_t kStatusBufCount = 8;
extern std::array<Canvas16, kStatusBufCount> StatusBuf;
extern std::array<Canvas16, 2> fg_buf;
extern std::array<Canvas16, 2> bg_buf;

// Releases the status, foreground and background canvases.
void FreeMenuCanvases();

// ---- Drawers every menu screen shares
// A w x h panel at (x, y): its frame of 8x8 tiles from the panel picture into frame_dst and a
// blue-to-white gradient into fill_dst, both dst_w x dst_h; brightness 128 leaves the colours
// as they are.
void DrawMenuPanel(uint16_t *frame_dst, uint16_t *fill_dst, int32_t x, int32_t y, int32_t dst_w,
                   int32_t dst_h, int32_t w, int32_t h, int32_t brightness);
// Rows from the top colour toward the bottom colour, both scaled by brightness first. The part
// of the rectangle outside the buffer is not drawn.
void FillMenuPanelGradient(uint16_t *dst, int32_t x, int32_t y, int32_t dst_w, int32_t dst_h,
                           int32_t w, int32_t h, uint16_t top, uint16_t bottom,
                           int32_t brightness);
// A Big5 text in lines of per_line double-byte characters, line i at (x, y + 16 i).
void DrawWrappedText(uint16_t *dst, int32_t x, int32_t y, int32_t dst_w, int32_t dst_h,
                     int32_t per_line, int32_t font_slot, const char *text);
// The rainbow frame of a list row's cursor, stepping with the menu's frame counter.
void DrawMenuHighlight(uint16_t *dst, int32_t x, int32_t y, int32_t dst_w, int32_t dst_h, int32_t w,
                       int32_t h);
// A colour given as 8-bit channels in the screen's format.
uint16_t MenuColour(uint8_t r, uint8_t g, uint8_t b);
// Text and edge colours of a font slot; the slot's shadow colour becomes 0.
void SetMenuFontColours(int32_t slot, uint16_t text, uint16_t edge);

void InitMenuSystem();
void FreeMenuSystem();

int32_t IsMenuWindowActive(int32_t window, int32_t unused = 0);
int32_t IsMenuWindowSettled(int32_t window);
// The current window, -1 none.
int32_t GetMenuWindow();
// 0 only when no window is current, closing or opening.
int32_t IsMenuActive();
// Each argument that is not -1 is stored (PRM1 takes the low byte).
void SetMenuWindowParams(int32_t window, int32_t prm1, int32_t prm2, int32_t prm3, int32_t prm4,
                         int32_t prm5);
// 1 freezes the backdrop at the next draw, 0 releases it; other values do
// nothing.
void SetMenuBackdropMode(int32_t on);
int32_t GetMenuBackdropMode();

void OpenMenuWindow(int32_t window);
void CloseMenuWindow();
void RemoveMenuWindow(int32_t window);
void CloseAllMenuWindows();

// Once a tick while a menu is up. MenuInput answers 0 while an animation runs.
int32_t MenuInput(const PadState &held, const PadState &pressed);
void UpdateMenuWindows();
void DrawMenuWindows(platform::Surface *surface);
void ShowMenuMemberSprites();
// The portraits that the current window shows, drawn above the menu pictures.
void DrawMenuMemberSprites();
// What is drawn over the windows: the party overview's moved panel and badges, and the cast
// marker of the magic menu's target choice.
void DrawMenuOverlays(platform::Surface *surface);

// The fixed mouse layouts of the menu screens.
void SetMenuHotspots();
void SetTabHotspots(int32_t window);
void SetCharacterTabHotspots(int32_t group);
// The hovered region of the selected group when the button condition holds (-1:
// hovering is enough), else -1; always -1 with the pad.
int32_t MenuHotspotAt(int32_t button);
int32_t MenuMouseButton(int32_t button);

int32_t StartBrightnessRamp(int32_t from, int32_t to, int32_t frames);
void StepBrightnessRamp();
void DimForMenu(int32_t frames);
void UndimForMenu(int32_t frames);
void HideLifeBar();
void ShowLifeBarNow();
// A full-screen window begins to open: it becomes the opening window, its record starts from
// nothing and the life bar goes (at once with EffectSkip, else sliding out).
void BeginScreenWindowOpening(int32_t window);
// The window under the current one on the stack, -1 none.
int32_t MenuWindowBelow();
// The member id of a used roster slot 0-7, -1 otherwise.
int32_t RosterMemberAt(int32_t roster_slot);

// The menu debug panel: the current window's record in eight lines.
void DrawMenuDebugInfo(uint16_t *pixels, int32_t x, int32_t y, int32_t pitch, int32_t height);
