/*
 * Runs timed picture sequences and sliding sub-screen windows on one shared 16-bit canvas. A due
 * tick in RunFrontEndTick updates the elapsed time, reads input, runs the main routine, lets the
 * scene drawer paint the canvas, copies it to the target surface and presents it. Pictures are
 * loaded packed into numbered slots, and the drawers unpack them through Picture8 on first use.
 * Sub-screens share an open counter and a close mark, from which slide distance, input permission
 * and the end of closing are all derived. OpenSubScreen comes first, then BeginSubScreenRun, then
 * StepSubScreenRun once per tick.
 */
#include "frontend/frontend_stage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/game_state.h"
#include "core/int_math.h"
#include "core/state_registry.h"
#include "engine/bmp_picture.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"
#include "engine/picture_draw.h"
#include "engine/raster_indexed.h"
#include "engine/raster_rects.h"
#include "engine/software_cursor.h"
#include "engine/sprite_engine.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "world/tag_text.h"

SequenceStateRecord SequenceState;
SubScreenStateRecord SubScreenState;
ImageBuf StageCanvas;
// The constant exists only so that its initialiser makes the call at program start. It must stay
// below the three objects, because globals of one source file are initialised in the order they
// are defined.
[[maybe_unused]] const bool kStateListed =
    ListProgramState(SequenceState, StageCanvas, SubScreenState);

// The steps grow by 4 each (4, 8, 12 up to 32). As the index falls from 8 to 0 while opening, a
// window moves fast at first and settles gently.
const std::array<int16_t, 9> OpenCurve = {0, 4, 12, 24, 40, 60, 84, 112, 144};

namespace {

constexpr int32_t kScreenW = 640, kScreenH = 480;

bool IsSlot(int32_t slot) { return slot >= 0 && slot < kStagePictureSlots; }
bool IsWindow(int32_t n) { return n >= 0 && n < kSubWindowCount; }

// The picture of a slot when it holds an 8-bit picture, else null: a picture that failed to
// load is simply not drawn.
const ImageBuf* Picture8(int32_t slot) {
  if (!IsSlot(slot)) return nullptr;
  ImageBuf& p = SequenceState.pictures[static_cast<size_t>(slot)];
  UnpackPicture(&SequenceState.packed[static_cast<size_t>(slot)], &p);
  // The palette must have all 256 entries, since DrawPicturePart copies that many without a
  // further check.
  if (p.pixels.empty() || p.palette.size() < 256) return nullptr;
  return &p;
}

void EnsureCanvas() {
  // Allocates only when the size is wrong, so the canvas keeps its contents from tick to tick.
  if (StageCanvas.width != kScreenW || StageCanvas.height != kScreenH ||
      StageCanvas.pixels16.size() != static_cast<size_t>(kScreenW * kScreenH))
    AllocImage16(kScreenW, kScreenH, &StageCanvas);
}

// The drawing step shared by the plain drawers: mode 4 and above blend by transparency
// level, the others scale the palette by the brightness.
void DrawPart8(const ImageBuf* pic, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w,
               int32_t h, int32_t opaque, int32_t mode, int32_t b) {
  const uint32_t key = opaque ? BlitOpaque : 0;
  uint16_t* screen = StagePixels();
  if (mode >= 4) {
    // Turns brightness into a transparency level: 128 gives 0, 64 gives 16 and 0 gives 32.
    DrawImage8AlphaToScreen(screen, x, y, pic, sx, sy, w, h, key, (128 - b) / 4);
    return;
  }
  DrawImage8ToScreen(screen, x, y, pic, sx, sy, w, h, key, mode, b, nullptr);
}

}  // namespace

uint16_t* StagePixels() {
  EnsureCanvas();
  return StageCanvas.pixels16.data();
}

// --- Stage -------------------------------------------------------------------------------------

void SetSequenceFrameRate(int32_t rate) {
  // A rate of 0 would divide by zero below. The period is cut to whole milliseconds, so 61 gives
  // 16.
  if (rate <= 0) return;
  SequenceState.tick_period = static_cast<int16_t>(1000 / rate);
}

void ResetSequenceClock() {
  SequenceState.clock_start = platform::NowMs();
  // Elapsed is otherwise refreshed only at the start of a tick, so without this the rest of the
  // current tick would still see the old time.
  SequenceState.elapsed = 0;
}

void AdvanceCue(uint32_t ms, uint8_t next_cue) {
  ++SequenceState.tick_counter;
  // The clock is not restarted here: ms counts from the last ResetSequenceClock, not from the
  // start of the cue.
  if (SequenceState.elapsed >= ms) {
    SequenceState.step = next_cue;
    SequenceState.tick_counter = 0;
    SequenceState.cue_done = 0;
  }
}

void LoadPicture(const char* member, int32_t slot) {
  if (!IsSlot(slot)) return;
  LoadPackedImage8FromPac("grpdata.pac", member, &SequenceState.pictures[static_cast<size_t>(slot)],
                          &SequenceState.packed[static_cast<size_t>(slot)]);
}

const ImageBuf* StagePicture(int32_t slot) { return Picture8(slot); }

void LoadOpeningPicture(int32_t scene, int32_t layer, int32_t slot) {
  char name[32];
  // Scene 3, layer 1 gives "open03b.bmp".
  std::snprintf(name, sizeof name, "open%02d%c.bmp", scene, static_cast<char>('a' + layer));
  LoadPicture(name, slot);
}

void LoadEndingPicture(int32_t n, int32_t slot) {
  char name[32];
  std::snprintf(name, sizeof name, "ed%02d.bmp", n);
  LoadPicture(name, slot);
}

void FreePicture(int32_t slot) {
  if (!IsSlot(slot)) return;
  FreeImageBuf(&SequenceState.pictures[static_cast<size_t>(slot)]);
  // The waiting packed data goes too, or a later draw could unpack it into the freed slot.
  SequenceState.packed[static_cast<size_t>(slot)] = PackedPicture{};
}

void FreePictureRange(int32_t first, int32_t last) {
  for (int32_t s = first; s <= last; ++s) FreePicture(s);
}

// Covers slots 0 to 63; slot 64 keeps its picture.
void FreePictures() { FreePictureRange(0, 63); }

void SetPictureFrames(int32_t slot, int32_t vertical, int32_t frame_width, int32_t frame_height) {
  if (!IsSlot(slot)) return;
  // The layout is separate from the picture: loading or freeing a slot leaves it alone, so a slot
  // reused for another strip needs a new call.
  SequenceState.frames[static_cast<size_t>(slot)] = {static_cast<uint16_t>(vertical),
                                                     static_cast<uint16_t>(frame_width),
                                                     static_cast<uint16_t>(frame_height)};
}

void InitSequenceScreen() {
  SetCursorClip(0, 0, kScreenW, kScreenH);
  LoadCursorImagePac("grpdata.pac", "point.bmp");
  // Four 24x24 cells side by side, starting at row 216 of the cursor picture.
  const CursorFrame frames[4] = {{0, 216, 24, 24}, {24, 216, 24, 24}, {48, 216, 24, 24},
                                 {72, 216, 24, 24}};
  DefineCursor(17, 4, 4, 4, frames, 4);
  SetKeyBindingsForKeyMode();
  // The clock, counter and cue start afresh, but the sub-state and global brightness stay as they
  // are; RunSequenceMain moves the sub-state on itself.
  ResetSequenceClock();
  SequenceState.tick_counter = 0;
  SequenceState.step = 0;
  SequenceState.surface_choice = 2;
}

void ReadSequenceInput() { RunInputStep(InputStep::FrontEnd); }

void PresentSequenceFrame(int32_t cursor_flag) {
  // The target is null until the first ComposeSequenceFrame, hence the fallback.
  Surface* source = SequenceState.target_surface ? SequenceState.target_surface : SystemBackSurface;
  BltFastClipped(DrawSurface, 0, 0, kScreenW, kScreenH, source, 0, 0, 0, nullptr);
  // In the title state the cursor is drawn whatever the flag says. It goes onto DrawSurface after
  // the copy, so it never leaves traces on the canvas or the back surface.
  if (GetGameState() == kStateTitle || (cursor_flag != 0 && KeyModeInForce() == kKeyModeKeyMouse))
    DrawCursor(DrawSurface);
  PresentFrame(MainWindow, DrawSurface);
}

void ComposeSequenceFrame(void (*scene_drawer)(uint16_t*)) {
  Surface* target = SequenceState.surface_choice == 1 ? VideoBackSurface : SystemBackSurface;
  SequenceState.target_surface = target;
  SPR_SetTargetSurface(target);
  SurfaceDesc desc;
  // The target is already recorded, so after a failed lock the caller still presents what that
  // surface held before.
  if (LockSurface(target, &desc) != 0) return;
  uint16_t* canvas = StagePixels();
  // The drawer runs only in sub-state 1. In the others the canvas is still copied, so the last
  // picture stays up while a sequence starts or finishes.
  if (SequenceState.sub_state == 1 && scene_drawer) scene_drawer(canvas);
  const int32_t rows = std::min(desc.height, kScreenH);
  const int32_t cols = std::min(desc.width, kScreenW);
  // Copied row by row because the surface pitch is in bytes and may exceed the visible width,
  // while canvas rows are exactly 640 pixels of 2 bytes.
  for (int32_t y = 0; y < rows && desc.pixels; ++y)
    std::memcpy(reinterpret_cast<uint8_t*>(desc.pixels) + static_cast<size_t>(y) * desc.pitch,
                canvas + static_cast<size_t>(y) * kScreenW, static_cast<size_t>(cols) * 2);
  UnlockSurface(target);
}

int32_t RunFrontEndTick(uint32_t* next_tick, int32_t (*main_routine)(),
                        void (*scene_drawer)(uint16_t*)) {
  const uint32_t now = platform::NowMs();
  if (!platform::TimeReached(now, *next_tick)) {
    platform::WakeAt(*next_tick);  // the game sleeps until the tick is due
    return 0;
  }
  *next_tick = now + static_cast<uint32_t>(SequenceState.tick_period);
  platform::WakeAt(*next_tick);
  // Set before input and the main routine, so both work with this tick's time. The unsigned
  // difference stays right when the millisecond counter wraps.
  SequenceState.elapsed = now - SequenceState.clock_start;
  ReadSequenceInput();
  // A frame is composed and presented even on the tick that reports done.
  const int32_t done = main_routine();
  ComposeSequenceFrame(scene_drawer);
  PresentSequenceFrame(0);
  return done;
}

int32_t RunSequenceMain(int32_t (*run_sequence)()) {
  SequenceStateRecord& s = SequenceState;
  switch (s.sub_state) {
    case 0:
      SetSequenceFrameRate(61);
      InitSequenceScreen();
      s.sub_state = 1;
      return 0;
    case 1:
      // The end is reported one tick later, when the default branch has freed the pictures. That
      // branch also returns the sub-state to 0, so another call would start the sequence again.
      if (run_sequence() != 0) s.sub_state = 2;
      return 0;
    default:
      FreePictures();
      s.sub_state = 0;
      return 1;
  }
}

// --- Picture drawers -----------------------------------------------------------------------------

int32_t StageBrightness(int32_t brightness) {
  // Both values use 128 as full: global 64 with local 64 gives 32.
  return static_cast<int32_t>(SequenceState.brightness) * brightness / 128;
}

void ClearScreenRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (w < 0 || h < 0) return;
  // Cut to the screen: a rectangle partly outside never writes past the canvas.
  int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  int32_t x1 = std::min(x + w, kScreenW), y1 = std::min(y + h, kScreenH);
  uint16_t* screen = StagePixels();
  // The max keeps the fill range from running backwards when the rectangle lies left of the
  // screen: x = -50, w = 20 gives x0 = 0 and x1 = -30, so nothing is filled.
  for (int32_t row = y0; row < y1; ++row)
    std::fill(screen + row * kScreenW + x0, screen + row * kScreenW + std::max(x0, x1), 0);
}

void FillScreenRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t mode, int32_t r, int32_t g,
                    int32_t b) {
  if (w <= 0 || h <= 0) return;
  // Clamped before narrowing, as 300 would otherwise wrap to 44. The global brightness is not
  // applied to fills.
  const uint16_t colour = MakeColour16(static_cast<uint8_t>(Clamp(r, 0, 255)),
                                       static_cast<uint8_t>(Clamp(g, 0, 255)),
                                       static_cast<uint8_t>(Clamp(b, 0, 255)));
  DrawRect16Screen(StagePixels(), x, y, w, h, colour, mode, 0, nullptr);
}

void DrawPicture(int32_t x, int32_t y, int32_t slot, int32_t opaque, int32_t mode,
                 int32_t brightness) {
  const ImageBuf* pic = Picture8(slot);
  if (!pic) return;
  DrawPart8(pic, x, y, 0, 0, pic->width, pic->height, opaque, mode, StageBrightness(brightness));
}

void DrawPicturePart(int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                     int32_t slot, int32_t opaque, int32_t mode, int32_t brightness,
                     int32_t colour_level, int32_t negative) {
  const ImageBuf* pic = Picture8(slot);
  if (!pic) return;
  const int32_t b = StageBrightness(brightness);
  // Level 32 is full colour, so the usual draw leaves the palette untouched.
  if (colour_level >= 32 && negative == 0) {
    DrawPart8(pic, x, y, sx, sy, w, h, opaque, mode, b);
    return;
  }
  // The palette is mixed toward grey (or inverted) for this draw and restored afterwards.
  ImageBuf& slot_pic = SequenceState.pictures[static_cast<size_t>(slot)];
  // The copy serves twice: as the source for the tint and to restore the slot. Any return added
  // before the restoring copy would leave the altered palette to later draws.
  std::array<uint16_t, 256> kept;
  std::copy_n(slot_pic.palette.begin(), 256, kept.begin());
  if (colour_level < 32)
    TintPalette(slot_pic.palette.data(), kept.data(),
                static_cast<uint8_t>(Clamp(colour_level, 0, 32)));
  // Works in place on the palette as it stands, so with a reduced colour level it acts on the
  // tinted colours.
  if (negative != 0) GreyPalette(slot_pic.palette.data(), slot_pic.palette.data());
  DrawPart8(&slot_pic, x, y, sx, sy, w, h, opaque, mode, b);
  std::copy(kept.begin(), kept.end(), slot_pic.palette.begin());
}

void DrawPictureFrame(int32_t x, int32_t y, int32_t slot, int32_t opaque, int32_t mode,
                      int32_t brightness, int32_t frame) {
  if (!IsSlot(slot)) return;
  const PictureFrameLayout& f = SequenceState.frames[static_cast<size_t>(slot)];
  // Frame 2 of a side-by-side strip with 40-pixel frames starts at sx = 80, sy = 0. The frame
  // number is not checked against the picture size.
  const int32_t sx = f.vertical ? 0 : frame * f.frame_width;
  const int32_t sy = f.vertical ? frame * f.frame_height : 0;
  // Brightness is passed on unscaled, because DrawPicturePart applies the global factor; scaling
  // here too would darken twice.
  DrawPicturePart(x, y, sx, sy, f.frame_width, f.frame_height, slot, opaque, mode, brightness);
}

void DrawPicturePartScaled(int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                           int32_t cx, int32_t cy, int32_t slot, int32_t opaque, int32_t mode,
                           int32_t brightness, int32_t percent) {
  const ImageBuf* pic = Picture8(slot);
  if (!pic) return;
  int32_t dx = x, dy = y, dw = w, dh = h;
  ScaleRectPercent(cx, cy, &dx, &dy, &dw, &dh, percent);
  // A small percentage can shrink the rectangle to nothing.
  if (dw <= 0 || dh <= 0) return;
  // Modes above 4 are treated as 4, and brightness is handed over directly instead of as a
  // transparency level as in DrawPart8.
  DrawImage8ScaledToScreen(StagePixels(), dx, dy, dw, dh, pic, sx, sy, w, h,
                           opaque ? BlitOpaque : 0, mode >= 4 ? 4 : mode,
                           StageBrightness(brightness), nullptr);
}

void DrawPictureScaled(int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t slot, int32_t opaque,
                       int32_t mode, int32_t brightness, int32_t percent) {
  const ImageBuf* pic = Picture8(slot);
  if (!pic) return;
  DrawPicturePartScaled(x, y, 0, 0, pic->width, pic->height, cx, cy, slot, opaque, mode,
                        brightness, percent);
}

// --- Sub-screen windows --------------------------------------------------------------------------

void SetSubWindowRect(int32_t n, int32_t x, int32_t y, int32_t w, int32_t h) {
  // Changes the rectangle only; text and backdrop images already allocated keep their old size.
  if (!IsWindow(n)) return;
  SubWindowRecord& win = SubScreenState.windows[static_cast<size_t>(n)];
  win.x = x;
  win.y = y;
  win.width = w;
  win.height = h;
}

void FreeSubWindow(int32_t n) {
  if (!IsWindow(n)) return;
  SubWindowRecord& win = SubScreenState.windows[static_cast<size_t>(n)];
  // A fresh record drops both images and the rectangle, so DrawSubWindowFrame draws nothing until
  // a new rectangle is set.
  win = SubWindowRecord{};
}

void AllocSubWindowText(int32_t n) {
  if (!IsWindow(n)) return;
  SubWindowRecord& win = SubScreenState.windows[static_cast<size_t>(n)];
  // Needs the rectangle set first. A 200x100 window gets a 184x84 text image, leaving an 8-pixel
  // margin on every side.
  AllocImage16(win.width - 16, win.height - 16, &win.text);
  std::fill(win.text.pixels16.begin(), win.text.pixels16.end(), MakeColour16(255, 0, 255));
}

void FreeSubWindowText(int32_t n) {
  if (!IsWindow(n)) return;
  FreeImageBuf(&SubScreenState.windows[static_cast<size_t>(n)].text);
}

void DrawSubWindowText(int32_t n, int32_t x, int32_t y, const char* text) {
  if (!IsWindow(n)) return;
  ImageBuf& img = SubScreenState.windows[static_cast<size_t>(n)].text;
  // Empty until AllocSubWindowText has run, and again after FreeSubWindowText.
  if (img.pixels16.empty()) return;
  DrawTagText(img.pixels16.data(), x, y, img.width, img.height, Big5View::FromBytes(text));
}

void DrawSubWindowTextImage(int32_t n) {
  if (!IsWindow(n)) return;
  const SubWindowRecord& win = SubScreenState.windows[static_cast<size_t>(n)];
  if (win.text.pixels16.empty()) return;
  // The magenta key must match the fill in AllocSubWindowText, or the unused area would cover the
  // window.
  DrawImage16ToScreen(StagePixels(), win.x + 8, win.y + 8, &win.text, 0, 0, win.text.width,
                      win.text.height, MakeColour16(255, 0, 255), 0, 128, nullptr);
}

void DrawSubWindowLabel(int32_t n, int32_t dx, int32_t dy, Big5View text) {
  if (!IsWindow(n)) return;
  const SubWindowRecord& win = SubScreenState.windows[static_cast<size_t>(n)];
  // Drawn straight onto the canvas with the screen's bounds rather than the window's, so a long
  // label can run past the frame. Redrawing the backdrop wipes it.
  DrawTagText(StagePixels(), win.x + 8 + dx, win.y + 8 + dy, kScreenW, kScreenH, text);
}

void DrawSubWindowFrame(int32_t n, int32_t dx, int32_t dy) {
  if (!IsWindow(n)) return;
  const SubWindowRecord& win = SubScreenState.windows[static_cast<size_t>(n)];
  if (win.width == 0 || win.height == 0) return;
  EnsureCanvas();
  // Called only for its unpacking: the mask call below reads the slot directly, bypassing
  // Picture8.
  Picture8(kWindowSheetSlot);  // its rows unpacked if they wait
  DrawShadedMask(&StageCanvas, win.x + dx, win.y + dy, win.width, win.height,
                 &SequenceState.pictures[kWindowSheetSlot], 0, 0, 255, 255, 255, 255, kRectBlend);
}

void CaptureSubWindowBackdrop(int32_t n) {
  if (!IsWindow(n)) return;
  SubWindowRecord& win = SubScreenState.windows[static_cast<size_t>(n)];
  if (win.width <= 0 || win.height <= 0) return;
  AllocImage16(win.width, win.height, &win.backdrop);
  // Takes whatever the canvas holds at this moment, so a frame or fixed text drawn beforehand
  // becomes part of the backdrop.
  CopyScreenToImage(&win.backdrop, 0, 0, StagePixels(), win.x, win.y, win.width, win.height,
                    BlitOpaque, 0, 128, nullptr);
}

void DrawSubWindowBackdrop(int32_t n) {
  if (!IsWindow(n)) return;
  const SubWindowRecord& win = SubScreenState.windows[static_cast<size_t>(n)];
  if (win.backdrop.pixels16.empty()) return;
  // Uses the size at capture but the window's current position, and covers anything drawn over
  // that area since.
  DrawImage16ToScreen(StagePixels(), win.x, win.y, &win.backdrop, 0, 0, win.backdrop.width,
                      win.backdrop.height, BlitOpaque, 0, 128, nullptr);
}

void DrawHotspotCursor(int32_t group, int32_t index, int32_t phase) {
  if (index < 0 || group < 0) return;
  int32_t x = 0, y = 0, w = 0, h = 0;
  GetMouseRegion(static_cast<uint32_t>(group), static_cast<uint32_t>(index), &x, &y, &w, &h);
  if (w <= 0 || h <= 0) return;
  DrawRainbowBox(StagePixels(), x, y, w, h, static_cast<uint32_t>(phase), 2);
}

// --- Sub-screen life cycle -----------------------------------------------------------------------

void BeginSubScreenRun() {
  SubScreenState.open_counter = 0;
  SubScreenState.close_mark = 0;
  SubScreenState.compose_pending = 0;
}

bool StepSubScreenRun(bool composes) {
  SubScreenStateRecord& s = SubScreenState;
  if (GameSettings.EffectSkip != 0) {
    if (s.open_counter < 8) {
      // The first step lands on 8 and the next on 9, so input can open on the second step. The
      // branch is entered only below 8, which requests composing once per run.
      s.open_counter = 8;
      if (composes) s.compose_pending = 1;
    } else {
      ++s.open_counter;
    }
    return s.close_mark != 0;
  }
  ++s.open_counter;
  if (s.open_counter == 8 && composes) s.compose_pending = 1;
  // With a close mark of 20 the close step falls due at counter 29. The cast keeps the subtraction
  // signed.
  return s.close_mark != 0 &&
         s.open_counter - static_cast<int32_t>(s.close_mark) > 8;
}

bool SubScreenInputAllowed() {
  // Here only BeginSubScreenRun and a stage reset clear the compose request, so the code that
  // composes the windows must clear it or input stays blocked.
  return SubScreenState.open_counter > 8 && SubScreenState.close_mark == 0 &&
         SubScreenState.compose_pending == 0;
}

void MarkSubScreenClosing() {
  // At least 1, because a mark of 0 means not closing.
  SubScreenState.close_mark = static_cast<uint32_t>(std::max(SubScreenState.open_counter, 1));
}

int32_t SubScreenFrames() {
  const SubScreenStateRecord& s = SubScreenState;
  // Closing counts back down: with mark 20, counter 20 gives 8, 24 gives 4 and 28 gives 0. While
  // opening, the counter itself is returned and grows past 8.
  if (s.close_mark != 0) return static_cast<int32_t>(s.close_mark) + 8 - s.open_counter;
  return s.open_counter;
}

int32_t SubScreenSlideIndex() { return Clamp(8 - SubScreenFrames(), 0, 8); }

int32_t SubScreenSlide(int32_t distance) {
  // With 4 frames reached the index is 4, so a distance of 72 gives 72 * 40 / 144 = 20. Index 8
  // gives the full distance and index 0 none.
  return distance * OpenCurve[static_cast<size_t>(SubScreenSlideIndex())] / 144;
}

int32_t IsSubScreenBackdropShown() {
  if (SubScreenState.compose_pending != 0) return 1;
  // Based on 9 rather than 8, so it stays non-zero one tick longer than the slide index: at 8
  // frames the slide is 0 but this is still 1. It is therefore non-zero from the moment closing is
  // marked.
  return Clamp(9 - SubScreenFrames(), 0, 9);
}

void OpenSubScreen(uint8_t title_step) {
  // Two steps are set: this one is the title's own, the other the sub-screen's, which restarts at
  // 0. The open counter and close mark are left to BeginSubScreenRun.
  SequenceState.step = title_step;
  SubScreenState.active = 1;
  SubScreenState.step = 0;
  SequenceState.brightness = 128;
  SubScreenState.sub_cursor = 0;
  ClearMouseGroup(1);
  ClearMouseGroup(2);
}

void ResetFrontEndStage() {
  SequenceState = SequenceStateRecord{};
  SubScreenState = SubScreenStateRecord{};
  FreeImageBuf(&StageCanvas);
  // Zeroed so that EnsureCanvas sees a wrong size and allocates a new canvas on the next use.
  StageCanvas.width = 0;
  StageCanvas.height = 0;
}
