/*
 * Runs one on-screen list of up to eight choice bars, held in the global ChoiceList. AddChoiceBar
 * renders each text into its own image, StepChoices then slides the bars in call by call, and once
 * ready is set ChoiceInput returns the picked index and closes the list. DrawChoices only reads
 * the record, so it shows whatever the last step and input left there. MeasureTagText stands apart
 * and sizes a tagged text.
 */
#include "world/choice_list.h"

#include <algorithm>

#include "core/debug_messages.h"
#include "core/game_text.h"
#include "core/state_registry.h"
#include "engine/bmp_picture.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"
#include "engine/picture_draw.h"
#include "engine/raster16.h"
#include "engine/sound_front.h"
#include "world/message_window.h"

ChoiceListRecord ChoiceList;
[[maybe_unused]] const bool kStateListed = ListGameState(ChoiceList);
// Horizontal distance from the resting place, indexed by slide step: 528 at step 0, 0 at step 8.
const std::array<int16_t, 9> ChoiceSlideOffsets = {528, 410, 304, 212, 134, 80, 40, 14, 0};

namespace {

constexpr int32_t kScreenW = 640, kScreenH = 480;

bool LastBarIn() {
  return ChoiceList.count > 0 &&
         ChoiceList.slide_step[static_cast<size_t>(ChoiceList.count - 1)] >= 8;
}

}  // namespace

// Bars are 48 apart and centred among five slots, or among eight when there are more than five.
// Three bars start at 2 * 24 + 80 = 128; eight start at 40.
int32_t ChoiceBarY(int32_t k, int32_t n) {
  return n <= 5 ? 48 * k + (5 - n) * 24 + 80 : 48 * k + (8 - n) * 24 + 40;
}

void ClearChoices() { ChoiceList = ChoiceListRecord{}; }

void AddChoiceBar(Big5View text) {
  ChoiceListRecord& c = ChoiceList;
  // Bars are accepted only until StepChoices first runs on a non-empty list; closing or clearing
  // reopens it.
  if (c.state != 0) return;
  if (c.count >= kChoiceBarCount) {
    DebugMessage("%s", ToBig5("屬性最多８個").c_str());
    return;
  }
  ImageBuf& bar = c.bars[static_cast<size_t>(c.count)];
  AllocImage16(kChoiceBarWidth, kChoiceBarHeight, &bar);
  // Pixels left in the key colour are skipped when the bar is drawn, so the fill must precede the
  // frame and text.
  std::fill(bar.pixels16.begin(), bar.pixels16.end(), WindowKeyColour());
  LayWindowFrame(&bar);
  SetTextColor(9);
  DrawTagText(bar.pixels16.data(), 8, 8, kChoiceBarWidth, kChoiceBarHeight, text);
  ++c.count;
}

// Bar k starts on call 3k + 1 and is in on call 3k + 8, so eight bars take 29 calls. An empty list
// stays in state 0.
int32_t StepChoices() {
  ChoiceListRecord& c = ChoiceList;
  if (c.ready || c.count == 0) return c.ready;
  c.state = 1;
  const size_t n = static_cast<size_t>(c.count);
  if (GameSettings.EffectSkip) {
    for (size_t k = 0; k < n; ++k) c.slide_step[k] = 8;
  } else {
    // A bar follows once the bar before it has reached step 4, in the same call.
    for (size_t k = 0; k < n; ++k) {
      const bool may = k == 0 || c.slide_step[k - 1] >= 4;
      if (may && c.slide_step[k] < 8) ++c.slide_step[k];
    }
  }
  if (c.slide_step[n - 1] >= 8) {
    c.ready = 1;
    c.state = 2;
  }
  return c.ready;
}

// Returns the state, not the ready flag: 0 still open for bars, 1 sliding, 2 all in.
int32_t IsChoiceListReady() { return ChoiceList.state; }

void CloseChoices() {
  ClearMouseGroup(kChoiceMouseGroup);
  SelectMouseGroup(0);
  ChoiceListRecord& c = ChoiceList;
  c.ready = 0;
  c.state = 0;
  c.count = 0;
  c.cursor = 0;
  c.slide_step.fill(0);
  for (ImageBuf& bar : c.bars) FreeImageBuf(&bar);
}

// Returns the picked index, or -1 while nothing is picked. A pick empties the list before
// returning, so the caller gets only the number.
int32_t ChoiceInput() {
  ChoiceListRecord& c = ChoiceList;
  ++c.highlight;
  const int16_t old = c.cursor;
  int32_t result = -1;
  bool closed = false;
  // Kept in a local because CloseChoices zeroes the count.
  const int32_t n = c.count;
  if (c.ready && n > 0) {
    if ((PadPressed.button[0] || PadPressed.button[2]) && c.cursor != -1) {
      result = c.cursor;
      CloseChoices();
      closed = true;
    } else {
      bool moved = false;
      if (PadPressed.up) {
        // Up from 0 wraps to the last bar; from -1, no bar, it lands on 0.
        c.cursor =
            static_cast<int16_t>(c.cursor <= 0 ? (c.cursor == -1 ? 0 : n - 1) : c.cursor - 1);
        moved = true;
      }
      if (PadPressed.down) {
        c.cursor =
            static_cast<int16_t>(c.cursor == -1 ? 0 : (c.cursor >= n - 1 ? 0 : c.cursor + 1));
        moved = true;
      }
      if (moved) {
        c.cursor = std::max<int16_t>(c.cursor, 0);
        // The pointer must follow the keys, since in mouse mode the cursor is reread from the
        // hovered region below.
        WarpCursorToRegion(kChoiceMouseGroup, c.cursor);
      }
    }
  }
  if (closed && KeyModeInForce() == kKeyModeKeyMouse) {
    // The list is gone: no bar is under the mouse any more.
    c.cursor = -1;
  } else if (KeyModeInForce() == kKeyModeKeyMouse) {
    if (c.ready) {
      for (int32_t k = 0; k < n; ++k)
        SetMouseRegion(kChoiceMouseGroup, static_cast<uint32_t>(k), kChoiceBarX,
                       ChoiceBarY(k, n) - 8, kChoiceBarWidth, 52, 1);
      SelectMouseGroup(kChoiceMouseGroup);
      UpdateMouseRegions();
    }
    c.cursor = static_cast<int16_t>(c.ready ? GetClickedRegion(-1) : -1);
    // Clicks count only once the bars are in: before that the hovered region is another
    // screen's.
    const int32_t clicked = c.ready ? GetClickedRegion(3) : -1;
    if (clicked >= 0 && clicked < n) {
      PlaySoundEffect("148");
      result = clicked;
      CloseChoices();
      closed = true;
    }
  }
  // Restarts the highlight's growth whenever the cursor lands elsewhere.
  if (!closed && c.cursor != old && LastBarIn()) {
    c.highlight = 0;
    PlaySoundEffect("147");
  }
  return result;
}

void DrawChoices(Surface* surface) {
  ChoiceListRecord& c = ChoiceList;
  if (c.count < 1 || !surface) return;
  SurfaceDesc desc;
  if (LockSurface(surface, &desc) != 0) return;
  uint16_t* screen = desc.pixels;
  const int32_t n = c.count;
  const uint16_t key = WindowKeyColour();
  const bool all_in = LastBarIn();
  for (int32_t k = 0; k < n; ++k) {
    const ImageBuf& bar = c.bars[static_cast<size_t>(k)];
    if (bar.pixels16.empty()) continue;
    const int16_t step = c.slide_step[static_cast<size_t>(k)];
    const int32_t offset = ChoiceSlideOffsets[static_cast<size_t>(std::clamp<int16_t>(step, 0, 8))];
    // Even bars come in from the right, odd ones from the left.
    const int32_t x = k % 2 == 0 ? kChoiceBarX + offset : kChoiceBarX - offset;
    const int32_t y = ChoiceBarY(k, n);
    if (all_in && k == c.cursor && step >= 8) {
      // The chosen bar grows over two counts: highlight 0 gives e = 4, and 1 or more gives 8.
      // Shifting x by 2e and widening by 4e keeps it centred.
      const int32_t e = std::clamp(c.highlight * 4 + 4, 0, 8);
      DrawWindowGradient(screen, x + 4 - 2 * e, y - 4, 408 + 4 * e, 36 + e, 36 + e);
      ScaleBlit16(screen, x - 2 * e, y - 8, kScreenW, kScreenH, kChoiceBarWidth + 4 * e,
                  kChoiceBarHeight + 2 * e, bar.pixels16.data(), 0, 0, bar.width, bar.height,
                  bar.width, bar.height, key);
    } else {
      DrawWindowGradient(screen, x + 4, y + 4, 408, 28, 28);
      DrawImage16ToScreen(screen, x, y, &bar, 0, 0, bar.width, bar.height, key, 0, 128, nullptr);
    }
  }
  UnlockSurface(surface);
}

void MeasureTagText(Big5View big5, int32_t* widest, int32_t* lines) {
  const auto bytes = TagTextBytes(big5);
  const uint8_t* text = bytes.data();
  int32_t w = 0, n = 1, line = 0;
  for (int32_t i = 0; i < kTagTextBytes && text[i] != 0;) {
    const uint8_t c = text[i];
    // Taking both bytes together keeps a Big5 second byte equal to a backslash from being read as
    // a tag.
    if (c >= 128) {
      if (i + 1 >= kTagTextBytes || text[i + 1] == 0) break;
      ++line;
      i += 2;
    } else if (c == '\\' && i + 1 < kTagTextBytes && text[i + 1] == 'n') {
      w = std::max(w, line);
      line = 0;
      ++n;
      i += 2;
    } else {
      ++i;
    }
  }
  w = std::max(w, line);
  if (widest) *widest = w;
  if (lines) *lines = n;
}
