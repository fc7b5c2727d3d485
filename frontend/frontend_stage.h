// The stage the opening, the title and the ending share: one state record with the tick
// period, a millisecond clock, a cue or step number and a global brightness; 65 picture slots
// from "grpdata.pac"; the input step, the composition and presentation of a frame; the picture
// drawers with brightness, blend modes, zoom and strips; and the windows of the title's
// sub-screens (confirmations, load screen, configuration screen) with their slide animation.
//
// A frame is composed into one persistent 640x480 canvas (never cleared between ticks: a screen
// that changes little redraws only its windows) and copied onto the target surface.
#pragma once

#include <array>
#include <cstdint>

#include "core/game_text.h"
#include "core/settings.h"
#include "engine/display.h"
#include "engine/bmp_picture.h"
#include "engine/image_buf.h"

constexpr int32_t kStagePictureSlots = 65;
constexpr int32_t kSubWindowCount = 8;
constexpr int32_t kWindowSheetSlot = 30;  // "win.bmp" of the sub-screen windows

struct PictureFrameLayout {
  uint16_t vertical = 0;  // 1: frames stacked downward, 0: side by side
  uint16_t frame_width = 0;
  uint16_t frame_height = 0;
};

struct SequenceStateRecord {
  int16_t tick_period = 16;
  uint32_t surface_choice = 2;  // 1 video back surface, 2 system back surface
  Surface* target_surface = nullptr;
  uint32_t clock_start = 0;
  uint32_t elapsed = 0;
  uint32_t fade_start = 0;  // the opening's skip time, the ending's leave flag; 0 none
  uint8_t brightness = 128;
  uint8_t cue_done = 0;
  uint16_t tick_counter = 0;
  uint8_t sub_state = 0;  // 0 start, 1 run, 2 finish
  uint8_t step = 0;       // the cue, or the title's step
  std::array<uint16_t, 256> saved_palette{};
  std::array<ImageBuf, kStagePictureSlots> pictures;
  // A picture loaded gets its rows when it is first drawn (a cue loads up to nineteen at once,
  // most of them shown seconds later): until then its slot has the size and the palette, and
  // its member waits here.
  std::array<PackedPicture, kStagePictureSlots> packed;
  std::array<PictureFrameLayout, kStagePictureSlots> frames{};
};
extern SequenceStateRecord SequenceState;

// The title's steps.
enum TitleStep : uint8_t {
  kTitleIntro = 0,
  kTitleMenuStep = 1,
  kTitleLeaving = 2,
  kTitleNewGameConfirm = 3,
  kTitleLoadScreen = 4,
  kTitleConfigScreen = 5,
  kTitleQuitConfirm = 6,
};

struct SubWindowRecord {
  int32_t x = 0, y = 0, width = 0, height = 0;
  ImageBuf backdrop;  // 16-bit copy of the screen under the window, with its frame
  ImageBuf text;      // 16-bit, (width - 16) x (height - 16), magenta transparent
};

struct SubScreenStateRecord {
  int16_t active = 0;
  int32_t open_counter = 0;
  uint32_t close_mark = 0;  // open counter at which closing began; 0 not closing
  int16_t step = 0;
  int16_t next_frame_state = 0;
  int16_t compose_pending = 0;
  int16_t title_cursor = 0;
  int16_t sub_cursor = 0;
  int16_t layout_cursor = 0;
  // The configuration screen's working copies of KeyMode and the eight settings.
  int32_t working_key_mode = 0;
  GameSettingsRecord working_settings;
  std::array<SubWindowRecord, kSubWindowCount> windows;
};
extern SubScreenStateRecord SubScreenState;

// Slide factors out of 144 by the ticks still missing to a fully open window (8 down to 0).
extern const std::array<int16_t, 9> OpenCurve;

// The canvas every stage drawer draws on (640x480, 16-bit).
extern ImageBuf StageCanvas;
uint16_t* StagePixels();

// --- Stage -------------------------------------------------------------------------------------
void SetSequenceFrameRate(int32_t rate);
void ResetSequenceClock();
// Tick counter + 1; once the elapsed time has reached ms, the next cue begins.
void AdvanceCue(uint32_t ms, uint8_t next_cue);
void LoadPicture(const char* member, int32_t slot);
// The slot's 8-bit picture (unpacked now if it waits); null for none or a failed load.
const ImageBuf* StagePicture(int32_t slot);
void LoadOpeningPicture(int32_t scene, int32_t layer, int32_t slot);
void LoadEndingPicture(int32_t n, int32_t slot);
void FreePicture(int32_t slot);
void FreePictureRange(int32_t first, int32_t last);
void FreePictures();
void SetPictureFrames(int32_t slot, int32_t vertical, int32_t frame_width, int32_t frame_height);
void InitSequenceScreen();
void ReadSequenceInput();
void PresentSequenceFrame(int32_t cursor_flag);
// The front-end tick of the opening and the ending (the title keeps its own draw rate):
// 1 when the main routine reported done, 0 otherwise (also when no tick was due).
int32_t RunFrontEndTick(uint32_t* next_tick, int32_t (*main_routine)(),
                        void (*scene_drawer)(uint16_t*));
// The main routine of the opening and the ending: sub-state 0 sets the 16 ms tick and the
// sequence screen, 1 runs the sequence until it reports the end, 2 frees the pictures; 1 once
// finished.
int32_t RunSequenceMain(int32_t (*run_sequence)());
// Chooses the target surface, locks it, runs the drawer on the canvas and puts the canvas on the
// surface. A failed lock skips the drawing.
void ComposeSequenceFrame(void (*scene_drawer)(uint16_t*));

// --- Picture drawers (onto the stage canvas; brightness is scaled by the global one) -----------
void ClearScreenRect(int32_t x, int32_t y, int32_t w, int32_t h);
void FillScreenRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t mode, int32_t r, int32_t g,
                    int32_t b);
void DrawPicture(int32_t x, int32_t y, int32_t slot, int32_t opaque, int32_t mode,
                 int32_t brightness);
void DrawPicturePart(int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                     int32_t slot, int32_t opaque, int32_t mode, int32_t brightness,
                     int32_t colour_level = 32, int32_t negative = 0);
void DrawPictureFrame(int32_t x, int32_t y, int32_t slot, int32_t opaque, int32_t mode,
                      int32_t brightness, int32_t frame);
void DrawPictureScaled(int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t slot, int32_t opaque,
                       int32_t mode, int32_t brightness, int32_t percent);
void DrawPicturePartScaled(int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                           int32_t cx, int32_t cy, int32_t slot, int32_t opaque, int32_t mode,
                           int32_t brightness, int32_t percent);
// The brightness a drawer uses: global x brightness / 128.
int32_t StageBrightness(int32_t brightness);

// --- Sub-screen windows --------------------------------------------------------------------------
void SetSubWindowRect(int32_t n, int32_t x, int32_t y, int32_t w, int32_t h);
void FreeSubWindow(int32_t n);
void AllocSubWindowText(int32_t n);
void FreeSubWindowText(int32_t n);
void DrawSubWindowText(int32_t n, int32_t x, int32_t y, const char* text);
void DrawSubWindowTextImage(int32_t n);
void DrawSubWindowLabel(int32_t n, int32_t dx, int32_t dy, Big5View text);
void DrawSubWindowFrame(int32_t n, int32_t dx, int32_t dy);
void CaptureSubWindowBackdrop(int32_t n);
void DrawSubWindowBackdrop(int32_t n);
void DrawHotspotCursor(int32_t group, int32_t index, int32_t phase);

// --- Sub-screen life cycle -----------------------------------------------------------------------
// The step of a sub-screen begins (open step done): counters and compose flag cleared.
void BeginSubScreenRun();
// One run-step tick: counts the open counter (jumping to 8 with EffectSkip; composing screens
// set compose pending at 8). True when the close step is due.
bool StepSubScreenRun(bool composes);
// Input is taken while the counter exceeds 8, nothing is closing and nothing waits to be composed.
bool SubScreenInputAllowed();
// An input routine's result 1 or 2: the close mark is set.
void MarkSubScreenClosing();
// frames of the window animation (Part of the draw) and the slide index 0 (open) to 8.
int32_t SubScreenFrames();
int32_t SubScreenSlideIndex();
// Distance d scaled by the slide curve at the current index.
int32_t SubScreenSlide(int32_t distance);
// Non-zero while the windows move or wait to be composed.
int32_t IsSubScreenBackdropShown();
// Sets step, active flag, brightness 128 and sub cursor 0 and clears mouse groups 1 and 2: the
// common opening of a title sub-screen.
void OpenSubScreen(uint8_t title_step);

// Back to a fresh program's stage (tests).
void ResetFrontEndStage();
