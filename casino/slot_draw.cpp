/*
 * Draws the slot machine from the state kept by casino/slot_machine.cpp, and loads and frees its
 * pictures. DrawSlotMachine picks the work by screen_state: preparing and leaving paint lamps,
 * reels and pay icons into the background picture itself, playing redraws the moving parts on the
 * surface, and the other states put up the whole background. LoadSlotMachine has to run before the
 * first of those frames. Drawing also writes shared state: it marks overlays as used or free,
 * clears CasinoCoinsChanged and turns kPanelRedraw into kPanelShown, which the game steps wait
 * for.
 */
#include "casino/slot_draw.h"

#include <algorithm>
#include <cstdio>

#include "casino/casino_purse.h"
#include "casino/slot_machine.h"
#include "core/game_text.h"
#include "core/settings.h"
#include "engine/bmp_picture.h"
#include "engine/digits.h"
#include "engine/picture_draw.h"
#include "engine/raster_indexed.h"
#include "engine/raster_rects.h"
#include "world/message_window.h"

namespace {

constexpr const char* kArchive = "grpdata.pac";
constexpr int kScreenW = 640, kScreenH = 480;
constexpr int kPalettes = kSlotSymbolHeight;  // one per shaded reel row
constexpr int kPaletteSize = 256;
constexpr int kPanelW = 480, kPanelH = 72;
// fade_counter and the panel's open_counter run up to the constant of the same name in
// casino/slot_machine.cpp, so both values have to change together.
constexpr int kFadeSteps = 8;
constexpr int kCounterX = 452, kCoinValueY = 194, kPurseY = 272;
constexpr int kCounterW = 84, kCounterH = 20;

SlotMachineStateRecord& S() { return SlotMachineState; }

// Line k lights lamp kLineLamp[k].
constexpr std::array<int, kSlotLineCount> kLineLamp = {2, 1, 3, 0, 4};

// All palettes lie in one flat table: 256 entries for each shaded row, kPalettes rows for each
// symbol. The result is null while the table is empty, before loading and after freeing, and
// DrawReelRow then draws nothing.
uint16_t* ShadedPalette(int symbol, int r) {
  std::vector<uint16_t>& p = S().shaded_palettes;
  const size_t at = (static_cast<size_t>(symbol) * kPalettes + static_cast<size_t>(r)) * kPaletteSize;
  if (at + kPaletteSize > p.size()) return nullptr;
  return p.data() + at;
}

// A 16-bit picture that a drawing goes into, with the offset of the background's origin in it.
struct Target {
  uint16_t* pixels;
  int width, height;
  int ox, oy;
  ImageBuf* image;  // the background itself, or null for the screen
};

Target ScreenTarget(uint16_t* pixels) {
  return {pixels, kScreenW, kScreenH, kSlotOriginX, kSlotOriginY, nullptr};
}
Target BackgroundTarget() {
  ImageBuf& bg = S().background;
  return {bg.pixels16.empty() ? nullptr : bg.pixels16.data(), bg.width, bg.height, 0, 0, &bg};
}

// One reel row: 96 pixels of a symbol's picture row through a palette.
void DrawReelRow(const Target& t, int x, int y, const ImageBuf& symbol, int picture_row,
                 const uint16_t* palette) {
  if (!t.pixels || !palette || y < 0 || y >= t.height) return;
  // Only the first 96 columns belong to the reel; DrawPayIcons takes its small icons from column
  // 96 on. The source row is read without further checks, so a narrower picture is refused here.
  if (picture_row >= symbol.height || symbol.width < kSlotReelWidth) return;
  const uint8_t* src = symbol.pixels.data() + static_cast<size_t>(picture_row) * symbol.width;
  uint16_t* row = t.pixels + static_cast<size_t>(y) * t.width;
  for (int i = 0; i < kSlotReelWidth; ++i)
    if (x + i >= 0 && x + i < t.width) row[x + i] = palette[src[i]];
}

// A strip runs upwards: row r of the window shows strip row position - r - 1, so a growing
// position moves the symbols down. When position is exactly 5 symbol heights, the top, middle and
// bottom of the window show strip entries 4, 3 and 2, which SlotSymbolAt gives for offsets 1, 2
// and 3.
void DrawReels(const Target& t) {
  for (int k = 0; k < kSlotReelCount; ++k) {
    const SlotReel& reel = SlotReels[static_cast<size_t>(k)];
    const int x = t.ox + kSlotReelLeft + kSlotReelPitch * k;
    for (int r = 0; r < kSlotReelHeight; ++r) {
      int q = reel.position - r - 1;
      if (q < 0) q += kSlotTurn;
      const int symbol = reel.strip[static_cast<size_t>(q / kSlotSymbolHeight) % kSlotStripLength];
      const ImageBuf& pic = S().symbols[static_cast<size_t>(symbol)];
      if (pic.pixels.empty() || pic.palette.size() < kPaletteSize) continue;
      const int picture_row = (kSlotSymbolHeight - (q + 1) % kSlotSymbolHeight) % kSlotSymbolHeight;
      const uint16_t* palette = pic.palette.data();
      // The upper symbol uses the shaded palettes in order and the lower one in reverse, so the
      // shading mirrors; the middle symbol keeps the picture's own palette.
      if (r < kSlotSymbolHeight) palette = ShadedPalette(symbol, r);
      if (r >= 2 * kSlotSymbolHeight) palette = ShadedPalette(symbol, kSlotReelHeight - 1 - r);
      DrawReelRow(t, x, t.oy + kSlotReelTop + r, pic, picture_row, palette);
    }
  }
}

// A part of the parts picture; into the background or onto the screen.
void DrawPart(const Target& t, int x, int y, int sx, int sy, int w, int h, int brightness) {
  if (!t.pixels) return;
  if (t.image) {
    DrawImage8ToImage(t.image, x, y, &S().parts, sx, sy, w, h, 0, 0, brightness, nullptr);
    return;
  }
  DrawImage8ToScreen(t.pixels, x + t.ox, y + t.oy, &S().parts, sx, sy, w, h, 0, 0, brightness,
                     nullptr);
}

void DrawLamps(const Target& t) {
  for (int line = 0; line < kSlotLineCount; ++line) {
    const int lamp = kLineLamp[static_cast<size_t>(line)];
    const bool lit = line < S().coins_inserted;
    DrawPart(t, 376, 116 + 56 * lamp, lit ? 16 : 0, 0, 16, 16, 128);
  }
}

// Three icons stand for each symbol: 0-2 in rows on the left, 3-5 on the right, 6 larger between
// them. Symbol 4, for example, starts at x 392 and y 8 + 25 = 33.
void DrawPayIcons() {
  ImageBuf& bg = S().background;
  for (int symbol = 0; symbol < kSlotSymbolCount; ++symbol) {
    const ImageBuf& pic = S().symbols[static_cast<size_t>(symbol)];
    for (int j = 0; j < 3; ++j) {
      if (symbol == 6) {
        DrawImage8ToImage(&bg, 176 + 66 * j, 16, &pic, 96, 0, 64, 48, 0, 0, 128, nullptr);
      } else {
        const int x = symbol < 3 ? 8 + 33 * j : 392 + 33 * j;
        const int y = 8 + 25 * (symbol < 3 ? symbol : symbol - 3);
        DrawImage8ToImage(&bg, x, y, &pic, 96, 0, 32, 24, 0, 0, 128, nullptr);
      }
    }
  }
}

// Puts a rectangle of the background back on the screen (background pixels).
void RestoreBackground(uint16_t* pixels, int x, int y, int w, int h) {
  const ImageBuf& bg = S().background;
  if (bg.pixels16.empty()) return;
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, bg.width), y1 = std::min(y + h, bg.height);
  for (int yy = y0; yy < y1; ++yy) {
    const int sy = yy + kSlotOriginY;
    if (sy < 0 || sy >= kScreenH) continue;
    for (int xx = x0; xx < x1; ++xx) {
      const int sx = xx + kSlotOriginX;
      if (sx >= 0 && sx < kScreenW)
        pixels[sy * kScreenW + sx] = bg.pixels16[static_cast<size_t>(yy) * bg.width + xx];
    }
  }
}

void DrawCounter(uint16_t* pixels, int y, int32_t value) {
  RestoreBackground(pixels, kCounterX, y, kCounterW, kCounterH);
  SetNumberFormat(12, 7, 0, 0);
  DrawNumber(PixelTarget{kScreenW, kScreenH, pixels}, kCounterX + kSlotOriginX, y + kSlotOriginY,
             value, 0);
}

void DrawCounters(uint16_t* pixels) {
  DrawCounter(pixels, kCoinValueY, S().coin_value);
  if (!CasinoCoinsChanged) return;
  DrawCounter(pixels, kPurseY, GetCasinoPurse());
  CasinoCoinsChanged = 0;
}

// ---- The message panel ----

void PanelText(uint16_t* pixels, int dx, int dy, const char* utf8, int colour) {
  const SlotPanelRecord& p = S().panel;
  const int32_t kept = GetTextColor();
  SetTextColor(colour);
  DrawTagText(pixels, p.x + kSlotOriginX + 10 + dx, p.y + kSlotOriginY + 10 + dy, kScreenW,
              kScreenH, ToBig5(utf8));
  SetTextColor(kept);
}

void PanelMark(uint16_t* pixels, int dx, int dy, int sx) {
  const SlotPanelRecord& p = S().panel;
  DrawImage8ToScreen(pixels, p.x + kSlotOriginX + 10 + dx, p.y + kSlotOriginY + 10 + dy,
                     &S().parts, sx, 16, 20, 24, 0, 0, 128, nullptr);
}

// Mark 1: the decide key; mark 2: the cancel key; mark 3: any key.
void MarkOne(uint16_t* pixels) {
  for (int i = 0; i < 3; ++i) PanelMark(pixels, 20 * i, 28, 40 * i);
}
void MarkTwo(uint16_t* pixels) {
  PanelMark(pixels, 200, 28, 20);
  PanelMark(pixels, 220, 28, 60);
}
void MarkThree(uint16_t* pixels) {
  for (int i = 0; i < 5; ++i) PanelMark(pixels, 20 * i, 28, 20 * i);
}

void TwoOptions(uint16_t* pixels, const char* question, const char* yes, const char* no) {
  PanelText(pixels, 0, 0, question, 0);
  MarkOne(pixels);
  MarkTwo(pixels);
  PanelText(pixels, 60, 28, yes, 1);
  PanelText(pixels, 240, 28, no, 1);
}

void OnlyStop(uint16_t* pixels) {
  PanelText(pixels, 0, 0, "硬幣不夠", 0);
  MarkOne(pixels);
  PanelText(pixels, 60, 28, "停止", 1);
}

// Runs once for each redraw request, so a step without a text here keeps the last one on the
// screen: step 2 still shows the question of step 1, and steps 6-9 the stop text of step 5.
void DrawPanelTexts(uint16_t* pixels) {
  const SlotMachineStateRecord& s = S();
  const bool no_coins = s.panel.no_coins != 0;
  switch (s.panel.game_step) {
    case 1:
      if (no_coins)
        OnlyStop(pixels);
      else
        TwoOptions(pixels, "玩一次<c2１枚硬幣>。要玩嗎？", "去玩", "算啦");
      break;
    case 3: TwoOptions(pixels, "請投入硬幣", "硬幣投入", "這樣就好"); break;
    case 4: TwoOptions(pixels, "遊戲開始", "開始", "停止"); break;
    case 5:
      PanelText(pixels, 0, 0, "轉盤停止！", 0);
      MarkThree(pixels);
      PanelText(pixels, 100, 28, "停止", 1);
      break;
    case 10:
      if (no_coins)
        OnlyStop(pixels);
      else
        TwoOptions(pixels, "接下來是獎金遊戲、要玩嗎？", "當然", "算了");
      break;
    // A reach that misses on the third reel leaves multiplier and bonus_end alone, so the bonus
    // goes on and its question is asked. A win with another symbol has just started the bonus_end
    // countdown, which leads to the plain question.
    case 11:
      if (no_coins)
        OnlyStop(pixels);
      else if (s.multiplier != 1 && s.bonus_end == 0)
        TwoOptions(pixels, "獎金遊戲繼續。要玩嗎？", "當然", "算了");
      else
        TwoOptions(pixels, "要再玩一次嗎？", "當然", "算了");
      break;
    default: break;
  }
}

void DrawPanelFrame(uint16_t* pixels) {
  const ImageBuf& f = S().panel.frame;
  DrawImage16ToScreen(pixels, S().panel.x + kSlotOriginX, S().panel.y + kSlotOriginY, &f, 0, 0,
                      f.width, f.height, BlitOpaque, 0, 128, nullptr);
}

void DrawPanel(uint16_t* pixels) {
  SlotPanelRecord& p = S().panel;
  switch (p.state) {
    case kPanelOpening:
    case kPanelClosing: {
      const ImageBuf& bg = S().background;
      const bool fits = !p.frame.pixels16.empty() && p.x + p.frame.width <= bg.width &&
                        p.y + p.frame.height <= bg.height && !bg.pixels16.empty();
      if (GameSettings.EffectSkip) {
        DrawPanelFrame(pixels);
      } else if (fits) {
        CrossFade16(pixels, p.x + kSlotOriginX, p.y + kSlotOriginY, kScreenW, p.frame.width,
                    p.frame.height, bg.pixels16.data(), p.x, p.y, bg.width,
                    p.frame.pixels16.data(), 0, 0, p.frame.width, p.open_counter * 4);
      }
      break;
    }
    case kPanelRedraw:
      DrawPanelFrame(pixels);
      DrawPanelTexts(pixels);
      // Step 1 of PlaySlotGame waits for this state, which tells it that the question has reached
      // the screen.
      p.state = kPanelShown;
      break;
    default: break;
  }
}

// ---- Overlays ----

void RestoreOverlays(uint16_t* pixels) {
  // Undoes the overlays of the last frame and frees their slots, so a banner that is not put up
  // again disappears.
  for (SlotOverlay& o : S().overlays) {
    if (o.state != 1) continue;
    RestoreBackground(pixels, o.x, o.y, o.width, o.height);
    o.state = 0;
  }
}

// Overlays stay inside the machine's picture (they slide in from beyond its edges): the clip is
// the background's rectangle, or the part of it given.
void DrawOverlay(uint16_t* pixels, const SlotOverlay& o, const Rect* within) {
  const ImageBuf& bg = S().background;
  Rect clip{kSlotOriginX, kSlotOriginY, kSlotOriginX + bg.width, kSlotOriginY + bg.height};
  if (within) {
    clip.left = std::max(clip.left, within->left);
    clip.top = std::max(clip.top, within->top);
    clip.right = std::min(clip.right, within->right);
    clip.bottom = std::min(clip.bottom, within->bottom);
  }
  const int x = o.x + kSlotOriginX, y = o.y + kSlotOriginY;
  // level has two meanings: brightness for an opaque overlay, see-through strength for a blended
  // one, where 0 is the most solid and 32 or more is invisible.
  if (!o.blended) {
    DrawImage8ToScreen(pixels, x, y, &S().parts, o.source_x, o.source_y, o.width, o.height, 0, 0,
                       o.level, &clip);
    return;
  }
  if (o.level >= 32) return;
  // The see-through draw takes no clip rectangle: the part is cut to the clip first.
  const int x0 = std::max(x, clip.left), y0 = std::max(y, clip.top);
  const int x1 = std::min(x + o.width, clip.right), y1 = std::min(y + o.height, clip.bottom);
  if (x1 <= x0 || y1 <= y0) return;
  // Where the left or top was cut, the source starts later by the same amount: an overlay at
  // screen x 20 with the clip at 32 loses 12 columns and reads from source_x + 12.
  DrawImage8AlphaToScreen(pixels, x0, y0, &S().parts, o.source_x + x0 - x, o.source_y + y0 - y,
                          x1 - x0, y1 - y0, 0, std::max<int>(o.level, 0));
}

void PutOverlay(uint16_t* pixels, int slot, int x, int y, int sx, int sy, int w, int h,
                bool blended, int level) {
  // The slot remembers what was drawn, because DrawOverlaysOverReels draws it again in this frame
  // and RestoreOverlays wipes it in the next. Slot 0 holds the reach or win banner, 1-4 the upper
  // row, 5-12 the multiplier banners.
  SlotOverlay& o = S().overlays[static_cast<size_t>(slot)];
  o = SlotOverlay{1,
                  static_cast<int16_t>(x),
                  static_cast<int16_t>(y),
                  static_cast<int16_t>(w),
                  static_cast<int16_t>(h),
                  static_cast<int16_t>(sx),
                  static_cast<int16_t>(sy),
                  static_cast<uint8_t>(blended ? 1 : 0),
                  static_cast<int16_t>(level)};
  DrawOverlay(pixels, o, nullptr);
}

void DrawBonusBanners(uint16_t* pixels) {
  const SlotMachineStateRecord& s = S();
  const int b = s.bonus_counter, e = s.bonus_end;
  for (int i = 0; i < 4; ++i) {
    // Four copies 216 pixels apart move right by 4 a tick and wrap after 864; a negative v means
    // that the copy has not started yet. At counter 54 copy 3 is at x 0 and copy 2 at -216, just
    // outside.
    const int v = (i - 3) * 216 + 4 * b;
    if (v < 0) continue;
    // While the bonus ends the row slides up off the top: bonus_end 32 gives y 40, 16 gives 4 and
    // 1 gives -29.
    const int y = e > 0 ? 40 - (32 - e) * 72 / 32 : 40;
    PutOverlay(pixels, 1 + i, v % 864 - 216, y, 0, 104, 216, 32, false, 128);
  }
  for (int i = 0; i < 4; ++i) {
    const int v = 6 * b + 224 * i - 672;
    if (v < 0) continue;
    const int x = 576 - v % 896, m = (v / 2) % 248;
    switch (s.multiplier) {
      case 2:
        if (e > 0)
          PutOverlay(pixels, 5 + i, x, 72, 0, 136, 224, 24, true, 32 - e);
        else
          PutOverlay(pixels, 5 + i, x, 72, 0, 136, 224, 24, false, 128);
        break;
      case 4: {
        // The x4 banner sinks and fades: m 0 gives level 0, 124 gives 16 and 247 gives 32, which
        // is not drawn. The x8 banner below does the reverse and grows solid as it rises.
        const int level = e > 0 ? (64 - (248 - m) * 32 / 248 - e) / 2 : 32 - (248 - m) * 32 / 248;
        PutOverlay(pixels, 5 + i, x, m - 24, 0, 136, 200, 24, true, level);
        PutOverlay(pixels, 9 + i, x + 200, m - 24, 224, 136, 24, 24, true, level);
        break;
      }
      case 8: {
        const int level = e > 0 ? (64 - m * 32 / 248 - e) / 2 : 32 - m * 32 / 248;
        PutOverlay(pixels, 5 + i, x, 224 - m, 0, 136, 200, 24, true, level);
        PutOverlay(pixels, 9 + i, x + 200, 224 - m, 248, 136, 24, 24, true, level);
        break;
      }
      default: break;
    }
  }
}

// The reach banner slides in from the left, the win banner from the right.
void DrawReachAndWin(uint16_t* pixels) {
  const SlotMachineStateRecord& s = S();
  if (!s.showing) return;
  // d shrinks to 0 at tick 16, so the banner brakes as it arrives: the reach banner is at x -79 at
  // tick 0, 179 at tick 8 and 264 at tick 16. From tick 17 on the square would grow again, so the
  // final place is used.
  const int t = s.show_timer, d = (16 - t) * (16 - t);
  switch (s.panel.game_step) {
    case 7: PutOverlay(pixels, 0, t < 17 ? 264 - d * 134 / 100 : 264, 200, 0, 72, 112, 32, false, 128); break;
    case 8: PutOverlay(pixels, 0, 264, 200, 0, 72, 112, 32, false, 128); break;
    case 9: PutOverlay(pixels, 0, t < 17 ? d * 171 / 100 + 202 : 202, 200, 0, 40, 236, 32, false, 128); break;
    default: break;
  }
}

// DrawReels has just covered the overlays inside the reel windows. Clipping to each window keeps
// blended overlays from being blended a second time outside them.
void DrawOverlaysOverReels(uint16_t* pixels) {
  for (int k = 0; k < kSlotReelCount; ++k) {
    const int left = kSlotReelLeft + kSlotReelPitch * k + kSlotOriginX;
    const int top = kSlotReelTop + kSlotOriginY;
    const Rect clip{left, top, left + kSlotReelWidth, top + kSlotReelHeight};
    for (const SlotOverlay& o : S().overlays)
      if (o.state == 1) DrawOverlay(pixels, o, &clip);
  }
}

// The order matters: restored pieces bring back the lamps and reels stored in the background, so
// the current ones are drawn afterwards, and the overlays go over the reels last.
void DrawPlayFrame(uint16_t* pixels) {
  RestoreOverlays(pixels);
  if (S().multiplier != 1) DrawBonusBanners(pixels);
  DrawReachAndWin(pixels);
  DrawPanel(pixels);
  DrawCounters(pixels);
  DrawLamps(ScreenTarget(pixels));
  DrawReels(ScreenTarget(pixels));
  DrawOverlaysOverReels(pixels);
}

void DrawWholeBackground(uint16_t* pixels) {
  const SlotMachineStateRecord& s = S();
  const ImageBuf& bg = s.background;
  // A counter of 5 gives brightness (5 - 1) * 128 / 8 = 64; at 8, or with EffectSkip, the picture
  // is drawn at full strength.
  if (!GameSettings.EffectSkip && s.fade_counter < kFadeSteps)
    DrawImage16ToScreen(pixels, kSlotOriginX, kSlotOriginY, &bg, 0, 0, bg.width, bg.height,
                        BlitOpaque, 3, std::max(s.fade_counter - 1, 0) * 128 / kFadeSteps,
                        nullptr);
  else
    DrawImage16ToScreen(pixels, kSlotOriginX, kSlotOriginY, &bg, 0, 0, bg.width, bg.height,
                        BlitOpaque, 0, 128, nullptr);
}

}  // namespace

void LoadSlotMachine() {
  SlotMachineStateRecord& s = S();
  LoadImage16FromPac(kArchive, "slot00.bmp", &s.background);
  LoadImage8FromPac(kArchive, "slot01.bmp", &s.parts);
  s.shaded_palettes.assign(static_cast<size_t>(kSlotSymbolCount) * kPalettes * kPaletteSize, 0);
  for (int n = 0; n < kSlotSymbolCount; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "reel_%02d.bmp", n);
    ImageBuf& pic = s.symbols[static_cast<size_t>(n)];
    LoadImage8FromPac(kArchive, name, &pic);
    if (pic.palette.size() < kPaletteSize) continue;
    for (int r = 0; r < kPalettes; ++r) {
      const uint8_t f = static_cast<uint8_t>(56 + r);
      AdjustPaletteRGB(ShadedPalette(n, r), pic.palette.data(), f, f, f);
    }
  }
  s.panel.state = kPanelClosed;
  s.panel.open_counter = 0;
  s.panel.x = 48;
  s.panel.y = 368;
  // Takes the background picture, so it has to come after slot00.bmp is loaded.
  MakeShadedBox(&s.panel.frame, s.panel.x, s.panel.y, kPanelW, kPanelH, &s.background, 0,
                &WindowSheet);
}

void FreeSlotMachine() {
  SlotMachineStateRecord& s = S();
  FreeImageBuf(&s.background);
  FreeImageBuf(&s.parts);
  for (ImageBuf& p : s.symbols) FreeImageBuf(&p);
  s.shaded_palettes = {};
  FreeImageBuf(&s.panel.frame);
  s.active = 0;
}

void DrawSlotMachine(Surface* surface) {
  SlotMachineStateRecord& s = S();
  if (!s.active) return;
  SurfaceDesc desc;
  if (LockSurface(surface, &desc) != 0) return;
  switch (s.screen_state) {
    case kSlotPrepare:
    case kSlotLeave: {
      // Both fades show only the background picture, so lamps, reels and icons are painted into it
      // first: on entry at their starting positions, on leaving where play ended. Each of the two
      // states lasts one update.
      const Target bg = BackgroundTarget();
      DrawLamps(bg);
      DrawReels(bg);
      DrawPayIcons();
      break;
    }
    case kSlotPlay: DrawPlayFrame(desc.pixels); break;
    default: DrawWholeBackground(desc.pixels); break;
  }
  UnlockSurface(surface);
}
