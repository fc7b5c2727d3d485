/*
 * Keeps the party's HP and SP bar in a canvas of its own and slides it over the screen as a menu
 * window. DrawLifeBar rebuilds the canvas from the members' stats. AddLifeBarDamage and
 * CutLifeBarDamage only adjust the trail lengths, and DrawLifeBarWindow shrinks and paints those
 * trails once per drawn frame before copying the canvas to the surface. PRM1 is the slide step,
 * PRM3 the current y and PRM4 tells whether trails need work; settled stays 1 until the bar has
 * slid out completely.
 */
#include "menus/life_bar.h"

#include <algorithm>

#include "core/state_registry.h"
#include "engine/digits.h"
#include "engine/raster_blend.h"
#include "menus/menu_windows.h"
#include "party/growth.h"
#include "party/life_bar_link.h"
#include "party/party_member.h"

Canvas16 LifeBarCanvas;
std::array<int32_t, kFieldSlots> LifeBarHpTrail{};
std::array<int32_t, kFieldSlots> LifeBarMpTrail{};
// Counts drawn frames since the last loss or full redraw; only the HP trail waits for it.
int32_t LifeBarTrailClock = 0;
[[maybe_unused]] const bool kStateListed =
    ListGameState(LifeBarCanvas, LifeBarHpTrail, LifeBarMpTrail, LifeBarTrailClock);

namespace {

// Gauge lengths in pixels and their trails' scale (pixels x 1024).
constexpr int32_t kHpGaugeWidth = 74, kHpGaugeHeight = 17;
constexpr int32_t kMpGaugeWidth = 75, kMpGaugeHeight = 10;
constexpr int32_t kHpTrailFull = kHpGaugeWidth * 1024;
constexpr int32_t kMpTrailFull = kMpGaugeWidth * 1024;
constexpr int32_t kSlotColumn = 180;
constexpr int32_t kSlideStep = 16, kShownY = 16, kHiddenY = -48;
// The HP trail waits this many drawn frames after a loss before it shrinks.
constexpr int32_t kTrailWait = 15;
constexpr int32_t kTrailShrink = 2048;  // 2 pixels a frame

MenuWindowRecord &Bar() { return MenuWindow[kLifeBarWindow]; }

// The member of a used field slot, -1 otherwise.
int32_t SlotMember(int32_t slot) {
  if (slot < 0 || slot >= 3) return -1;
  const FieldPartyEntry &e = FieldParty[static_cast<size_t>(slot)];
  if (!e.used || !IsMemberId(static_cast<int32_t>(e.member))) return -1;
  return static_cast<int32_t>(e.member);
}

bool CanvasReady() {
  // False until DrawLifeBar has allocated the canvas, and the drawing helpers then do nothing.
  return LifeBarCanvas.size() == static_cast<size_t>(kLifeBarWidth * kLifeBarHeight);
}

// A cell of "LifeBar2.bmp" into the canvas; a cell the picture does not hold
// draws nothing.
bool CellInPicture(int32_t sx, int32_t sy, int32_t w, int32_t h) {
  const ImageBuf &img = Bar().image;
  return !img.pixels.empty() && img.palette.size() >= 256 && sx >= 0 && sy >= 0 && w > 0 && h > 0 &&
         sx + w <= img.width && sy + h <= img.height;
}
void DrawCell(int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h) {
  if (!CanvasReady() || !CellInPicture(sx, sy, w, h)) return;
  const ImageBuf &img = Bar().image;
  BlitIndexed(LifeBarCanvas.data(), x, y, kLifeBarWidth, kLifeBarHeight, w, h, img.pixels.data(),
              sx, sy, img.width, img.palette.data(), 0, nullptr);
}
void EraseWithShape(int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h) {
  if (!CanvasReady() || !CellInPicture(sx, sy, w, h)) return;
  const ImageBuf &img = Bar().image;
  SilhouetteBlitIndexed(LifeBarCanvas.data(), x, y, kLifeBarWidth, kLifeBarHeight, w, h,
                        img.pixels.data(), sx, sy, img.width, MenuKeyColor(), nullptr);
}

// How much of a gauge `length` pixels long the value fills; an empty maximum
// fills nothing.
int32_t GaugeFill(int32_t value, int32_t max, int32_t length) {
  if (max <= 0) return 0;
  // The division rounds down: 30 of 120 HP on a 74 pixel gauge fills 18 pixels. A value above the
  // maximum stops at the full length.
  return std::clamp(value * length / max, 0, length);
}

void DrawValueLines(int32_t slot, int32_t member) {
  if (!CanvasReady()) return;
  const PartyMemberRecord &r = PartyMember[static_cast<size_t>(member)];
  const int32_t x = kSlotColumn * slot + 153;
  DrawDebugText(LifeBarCanvas.data(), x, 22, kLifeBarWidth, kLifeBarHeight, "%03d/%03d", r.stats.hp,
                GetMemberMaxHP(member));
  DrawDebugText(LifeBarCanvas.data(), x, 32, kLifeBarWidth, kLifeBarHeight, "%03d/%03d", r.stats.mp,
                GetMemberMaxMP(member));
}

// A trail over the lost part of a gauge: the lost part erased in the key
// colour, then the trail strip from the new gauge end, cut to the gauge's own
// cell.
void DrawTrail(int32_t x, int32_t y, int32_t cell_y, int32_t fill, int32_t length, int32_t height,
               int32_t trail) {
  // The lost part is erased first because a shrinking trail covers less than in the frame before,
  // and its old end would stay visible.
  EraseWithShape(x + fill, y, 4 + fill, cell_y, length - fill, height);
  DrawCell(x + fill, y, 4 + fill, cell_y, std::min(trail / 1024, length - fill), height);
}

}  // namespace

uint32_t ToggleLifeBar() {
  MenuWindowRecord &w = Bar();
  w.active = w.active ? 0 : 1;
  if (w.active) {
    // Closing leaves settled at 1 on purpose of the slide: DrawLifeBarWindow goes on moving the
    // bar out and clears it at the end.
    w.settled = 1;
    w.PRM1 = kSlideStep;
    w.PRM3 = kHiddenY;
    w.PRM4 = 1;
  }
  return w.active;
}

void SetLifeBarVisible(int32_t flag) {
  const bool shown = IsMenuWindowActive(kLifeBarWindow) != 0;
  // Toggles only on a real change, so asking twice for the same state does not start the slide
  // again.
  if ((flag != 0) != shown) ToggleLifeBar();
}

void DrawLifeBar() {
  AllocCanvas16(&LifeBarCanvas, kLifeBarWidth, kLifeBarHeight, MenuKeyColor());
  for (int32_t s = 0; s < kFieldSlots; ++s) {
    const int32_t m = SlotMember(s);
    if (m < 0) continue;
    const PartyMemberRecord &r = PartyMember[static_cast<size_t>(m)];
    const int32_t x0 = kSlotColumn * s;
    DrawCell(x0 + 16, 8, 0, 0, 140, 32);
    DrawCell(x0 + 54, 10, 4, 32, GaugeFill(r.stats.hp, GetMemberMaxHP(m), kHpGaugeWidth),
             kHpGaugeHeight);
    DrawCell(x0 + 74, 27, 4, 72, GaugeFill(r.stats.mp, GetMemberMaxMP(m), kMpGaugeWidth),
             kMpGaugeHeight);
    DrawValueLines(s, m);
    // The sheet holds one 12 pixel row per member number, so member 2 is taken from y 56.
    DrawCell(x0 + 97, 8, 80, 32 + 12 * m, 40, 12);
  }
  LifeBarTrailClock = 0;
}

void AddLifeBarDamage(int32_t field_slot, int32_t hp_lost, int32_t mp_lost) {
  const int32_t m = SlotMember(field_slot);
  if (m < 0) return;
  const size_t s = static_cast<size_t>(field_slot);
  // The products need 64 bits: a loss of 28340 HP times 75776 already exceeds a 32-bit int. Losing
  // 25 of 100 HP adds 18944, which is 18.5 pixels of trail.
  const int64_t max_hp = GetMemberMaxHP(m), max_mp = GetMemberMaxMP(m);
  if (max_hp > 0)
    LifeBarHpTrail[s] += static_cast<int32_t>(hp_lost * int64_t{kHpTrailFull} / max_hp);
  if (max_mp > 0)
    LifeBarMpTrail[s] += static_cast<int32_t>(mp_lost * int64_t{kMpTrailFull} / max_mp);
  if (hp_lost != 0 || mp_lost != 0) Bar().PRM4 = 1;
  // A new loss restarts the wait, so quick successive hits gather into one trail before it
  // shrinks.
  LifeBarTrailClock = 0;
  if (!CanvasReady()) return;
  FillRect16(LifeBarCanvas.data(), kSlotColumn * field_slot + 155, 22, kLifeBarWidth,
             kLifeBarHeight, 42, 20, MenuKeyColor());
  // The figures come from the member's stats, so the loss must already be taken off there. The
  // gauge picture is left for DrawTrail to correct.
  DrawValueLines(field_slot, m);
}

void CutLifeBarDamage(int32_t field_slot, int32_t hp_gained, int32_t mp_gained) {
  const int32_t m = SlotMember(field_slot);
  if (m < 0) return;
  const size_t s = static_cast<size_t>(field_slot);
  // Gains are scaled like losses and stop at 0, so healing more than the pending trail leaves no
  // negative length.
  const int64_t max_hp = GetMemberMaxHP(m), max_mp = GetMemberMaxMP(m);
  if (max_hp > 0)
    LifeBarHpTrail[s] = std::max<int32_t>(
        0, LifeBarHpTrail[s] - static_cast<int32_t>(hp_gained * int64_t{kHpTrailFull} / max_hp));
  if (max_mp > 0)
    LifeBarMpTrail[s] = std::max<int32_t>(
        0, LifeBarMpTrail[s] - static_cast<int32_t>(mp_gained * int64_t{kMpTrailFull} / max_mp));
}

void DrawLifeBarWindow(platform::Surface *surface) {
  MenuWindowRecord &w = Bar();
  // Read before the clock advances: after a reset to 0 the HP trail holds for 16 drawn frames and
  // shrinks from the 17th.
  const bool ready = LifeBarTrailClock > kTrailWait;
  ++LifeBarTrailClock;
  bool any_trail = false;
  if (w.PRM4 == 1) {
    for (int32_t s = 0; s < kFieldSlots; ++s) {
      const int32_t m = SlotMember(s);
      if (m < 0) continue;
      const size_t i = static_cast<size_t>(s);
      const PartyMemberRecord &r = PartyMember[static_cast<size_t>(m)];
      if (!r.used) LifeBarHpTrail[i] = LifeBarMpTrail[i] = 0;
      const int32_t x0 = kSlotColumn * s;
      // A rest of one pixel or less counts as finished. A trail of 18944 is down to 512 after nine
      // shrinks, and as the shrink precedes the drawing, that ninth pass erases the lost part and
      // paints no strip.
      if (LifeBarHpTrail[i] > 1024) {
        any_trail = true;
        if (ready) LifeBarHpTrail[i] = std::max(0, LifeBarHpTrail[i] - kTrailShrink);
        const int32_t max_hp = GetMemberMaxHP(m);
        if (max_hp > 0)
          DrawTrail(x0 + 54, 10, 52, GaugeFill(r.stats.hp, max_hp, kHpGaugeWidth), kHpGaugeWidth,
                    kHpGaugeHeight, LifeBarHpTrail[i]);
      }
      if (LifeBarMpTrail[i] > 1024) {
        any_trail = true;
        // The SP trail shrinks from the first frame, without waiting for ready.
        LifeBarMpTrail[i] = std::max(0, LifeBarMpTrail[i] - kTrailShrink);
        const int32_t max_mp = GetMemberMaxMP(m);
        if (max_mp > 0)
          DrawTrail(x0 + 74, 27, 84, GaugeFill(r.stats.mp, max_mp, kMpGaugeWidth), kMpGaugeWidth,
                    kMpGaugeHeight, LifeBarMpTrail[i]);
      }
    }
  }
  if (!any_trail) {
    // Skips the trail loop from now on, until a new loss or the next opening of the bar sets PRM4
    // again.
    w.PRM4 = 0;
    LifeBarTrailClock = 0;
  }
  if (w.settled != 1) return;
  if (w.active) {
    // Opening goes from -48 to 16 in steps of 16, so the bar stands still from the fourth frame.
    w.PRM3 = static_cast<int16_t>(std::min<int32_t>(w.PRM3 + w.PRM1, kShownY));
  } else {
    w.PRM3 = static_cast<int16_t>(w.PRM3 - w.PRM1);
    // From 16 the bar passes 0, -16, -32 and -48; the fifth frame goes beyond that and ends the
    // slide.
    if (w.PRM3 < kHiddenY) {
      w.PRM3 = kHiddenY;
      w.settled = 0;
      return;
    }
  }
  if (!surface || !CanvasReady()) return;
  SurfaceDesc desc;
  if (LockSurface(surface, &desc) != 0) return;
  // The pitch is in bytes, and half of it is the row length in 16-bit pixels that the blit
  // expects.
  Blit16(desc.pixels, 32, w.PRM3, desc.pitch / 2, desc.height, kLifeBarWidth, kLifeBarHeight,
         LifeBarCanvas.data(), 0, 0, kLifeBarWidth, MenuKeyColor());
  UnlockSurface(surface);
}

void ResetLifeBarTrails() {
  LifeBarHpTrail.fill(0);
  LifeBarMpTrail.fill(0);
  LifeBarTrailClock = 0;
  // The bar needs another DrawLifeBar before it can be shown again.
  FreeLifeBarCanvas();
}

void FreeLifeBarCanvas() { FreeCanvas16(&LifeBarCanvas); }

void RegisterLifeBarLink() {
  // The functions are matched by position. The loss and gain functions have the same signature, so
  // swapping them would still compile.
  RegisterLifeBar({DrawLifeBar, AddLifeBarDamage, CutLifeBarDamage, SetLifeBarVisible});
}
