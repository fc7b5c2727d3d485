/*
 * Plays the opening as a numbered list of cues driven by elapsed time. UpdateOpening hands
 * RunFrontEndTick two functions: OpeningMain, which leads to RunOpeningCues, and DrawOpeningScene.
 * The first moves SequenceState.step and loads or frees picture slots; the second draws the
 * current step from the clock. Both rely on the same slot numbers and cue start times, so a change
 * to one has to be matched in the other. Pictures are loaded ahead of their first drawing and
 * freed after their last, and SkipCheck runs after the cue work to fade everything out early.
 */
#include "frontend/opening.h"

#include <algorithm>

#include "core/int_math.h"
#include "core/state_registry.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"
#include "engine/music_window.h"
#include "frontend/frontend_stage.h"
#include "world/map_view.h"

namespace {

uint32_t g_next_tick = 0;
// The bool exists for the call in its initialiser, which lists the variable as game state during
// static initialisation.
[[maybe_unused]] const bool kStateListed = ListGameState(g_next_tick);

int32_t Now() { return static_cast<int32_t>(SequenceState.elapsed); }

// The one-time work of a cue: once, on the first tick at or after the time.
bool Once(int32_t at = 0) {
  // cue_done is one flag for the whole cue, so a cue can have just one Once; a second call with a
  // later time would not run. The flag has to be 0 again when the next step starts, which
  // SkipCheck sees to where it changes the step itself.
  if (SequenceState.cue_done != 0 || Now() < at) return false;
  SequenceState.cue_done = 1;
  return true;
}

// Loads scene's layers a, b, ... into consecutive slots.
void LoadScene(int32_t scene, int32_t layers, int32_t first_slot) {
  for (int32_t l = 0; l < layers; ++l) LoadOpeningPicture(scene, l, first_slot + l);
}

// Fills slots 0 to 18 in one go before the music starts; the next load is not due until cue 8.
// Slots that hold several frames get their frame size here, and cue 7 repeats the sizes of slots
// 10 to 12 as plain numbers.
void LoadScenesOneToSix() {
  LoadScene(1, 4, 0);
  LoadScene(2, 4, 4);
  SetPictureFrames(5, 0, 160, 120);
  LoadScene(3, 2, 8);
  SetPictureFrames(8, 0, 640, 480);
  LoadScene(4, 4, 10);
  SetPictureFrames(10, 0, 72, 72);
  SetPictureFrames(11, 0, 204, 248);
  SetPictureFrames(12, 0, 128, 312);
  LoadScene(5, 1, 14);
  SetPictureFrames(14, 0, 640, 480);
  LoadScene(6, 4, 15);
}

void Black(int32_t x, int32_t y, int32_t w, int32_t h) { FillScreenRect(x, y, w, h, 0, 0, 0, 0); }

// Tests held buttons, not fresh presses, so a button that was already down when the opening began
// counts too.
bool AnySkipInput() {
  for (int32_t b = 0; b < 6; ++b)
    if (PadLevel.button[static_cast<size_t>(b)] != 0) return true;
  return IsMouseButtonOnScreen(0) != 0 || IsMouseButtonOnScreen(1) != 0;
}

// Ends the opening at once: pictures freed and the track stopped.
int32_t FinishOpening() {
  // Step 0 lets a later run begin again with the logo.
  SequenceState.step = 0;
  FreePictures();
  StopMusic();
  FadeMusic(0, 1);
  return 1;
}

// Starts and runs the fade-out. fade_start holds the time of the first input and 0 means no fade,
// so more input during a fade does not restart it. Returns 1 when a fade of the sequence proper
// has reached black.
int32_t SkipCheck() {
  SequenceStateRecord& s = SequenceState;
  const int32_t t = Now();
  if (AnySkipInput() && s.fade_start == 0) {
    s.fade_start = static_cast<uint32_t>(t);
    // Fading the music makes sense from step 2 on, as the logo runs before PlayMusic is called.
    if (s.step >= 2) FadeMusic(30, 0);
  }
  if (s.fade_start == 0) return 0;
  // Linear over a second: 128 at first, 64 after 500 ms. Integer division already gives 0 from 993
  // ms on.
  s.brightness = static_cast<uint8_t>(
      Clamp((static_cast<int32_t>(s.fade_start) - t + 1000) * 128 / 1000, 0, 128));
  if (s.brightness != 0) return 0;
  s.fade_start = 0;
  // The logo's skip changes the step by hand, so the counters have to be reset with it. With
  // cue_done left at 1, step 2 would miss its Once and neither load the scenes nor start the
  // music.
  if (s.step == 1) {
    s.step = 2;
    s.tick_counter = 0;
    s.cue_done = 0;
    s.brightness = 128;
    return 0;
  }
  return FinishOpening();
}

// Cue 9's wave: -40 to 40 pixels over 4096 ms.
int32_t Wave(int32_t t) { return SineTable[static_cast<size_t>((t / 16) % 256)] / 100; }

// The four bands leave a window of 472 by 390 at (84, h + 45), where the callers draw slot 19.
// With h = 40 the top band is 85 high and the bottom one 5; h outside -45 to 45 would make a
// height negative.
void DrawCue9Bands(int32_t h, int32_t r, int32_t g, int32_t b) {
  FillScreenRect(84, 0, 472, h + 45, 0, r, g, b);
  FillScreenRect(84, h + 435, 472, 45 - h, 0, r, g, b);
  FillScreenRect(0, 0, 84, 480, 0, r, g, b);
  FillScreenRect(556, 0, 84, 480, 0, r, g, b);
}

// The two scrolling layers of cues 5 and 6 (and, with other slots, 24 and 25).
void DrawPanLayers(int32_t back, int32_t strip, int32_t s, int32_t b, int32_t frame) {
  // The source rectangle starts at 160 - s, so s going from 0 to 160 moves the view to the left
  // across a span of 800 pixels.
  DrawPicturePart(0, 0, 160 - s, 0, 640, 480, back, 1, 0, b);
  DrawPictureFrame(0, 0, strip, 0, 0, b, frame);
}

// w is the progress of the slide, 0 to 5000. At 2500 the back layer is at x -80 and the three
// front layers are 200 pixels right of their resting places: back and front move in opposite
// directions.
void DrawCue4Layers(int32_t u, int32_t w, int32_t b, int32_t frame) {
  const int32_t d = (5000 - w) * 400 / 5000;
  DrawPicture(w * 160 / 5000 - 160, 0, 6, 1, 0, b);
  DrawPicture(d + 210, 20, 4, 0, 0, b);
  DrawPictureFrame(d + 240, -7, 5, 0, 0, b, frame);
  DrawPicture(d + 178, 320, 7, 0, 0, b);
  (void)u;
}

// Cues 19 and 20: the picture through a triangle opening over 200 ms.
void DrawTriangle(int32_t slot, int32_t u, bool points_right) {
  // h is half the height of the opening. At 0 the two bars cover the whole screen and the loop,
  // which divides by h, does not run.
  const int32_t h = Clamp(u * 240 / 200, 0, 240);
  DrawPicture(0, 0, slot, 1, 0, 128);
  Black(0, 0, 640, 240 - h);
  Black(0, 240 + h, 640, 240 - h);
  for (int32_t i = 0; i < h; ++i) {
    // Rows are taken in pairs outwards from the middle, n being the width left visible. With h =
    // 120, i = 60 gives n = 320, so half of rows 179 and 300 is blacked out.
    const int32_t n = (h - i) * 640 / h;
    if (points_right) {
      Black(n, 239 - i, 640 - n, 1);
      Black(n, 240 + i, 640 - n, 1);
    } else {
      Black(0, 239 - i, 640 - n, 1);
      Black(0, 240 + i, 640 - n, 1);
    }
  }
}

}  // namespace

// Where a cue has a Once, it comes before AdvanceCue, so a late tick that is past both times still
// does the loading and freeing before the step changes. The times are milliseconds on the sequence
// clock.
int32_t RunOpeningCues() {
  SequenceStateRecord& s = SequenceState;
  switch (s.step) {
    case 0:
      if (Once()) {
        FreePictureRange(0, 64);
        LoadPicture("qmb1.bmp", 0);
        s.brightness = 128;
      }
      AdvanceCue(0, 1);
      // Restarted after the logo has been loaded, so that its 4000 ms are counted from here.
      ResetSequenceClock();
      break;
    case 1: AdvanceCue(4000, 2); break;
    case 2:
      if (Once()) {
        FreePictureRange(0, 64);
        LoadScenesOneToSix();
        // A fade begun during the logo holds a time of the old clock. Left in place, it would fade
        // out the new sequence once the restarted clock came up to it.
        s.fade_start = 0;
        PlayMusic(2, 0);
        // The clock restarts right after the music, which makes the cue times below offsets into
        // the track. Doing it before the loading would put the pictures ahead of the sound.
        ResetSequenceClock();
        s.brightness = 128;
      }
      AdvanceCue(0, 3);
      break;
    case 3: AdvanceCue(11500, 4); break;
    case 4:
      // Cue 4 draws slots 0 to 3 until 12000, so they can go at 12100. The other frees below
      // likewise come after the last time their slots are drawn; check DrawOpeningScene before
      // moving one.
      if (Once(12100)) FreePictureRange(0, 3);
      AdvanceCue(16000, 5);
      break;
    case 5:
      if (Once(17100)) FreePictureRange(4, 7);
      AdvanceCue(19500, 6);
      break;
    case 6: AdvanceCue(23700, 7); break;
    case 7:
      if (Once()) FreePictureRange(8, 9);
      AdvanceCue(27700, 8);
      break;
    case 8:
      // 33200 is 5500 ms into cue 8, when its slides have ended and slot 18 has faded to 0, so a
      // slow load holds up no motion.
      if (Once(33200)) {
        FreePictureRange(10, 13);
        LoadScene(7, 4, 19);
      }
      AdvanceCue(34000, 9);
      break;
    case 9:
      if (Once(35000)) FreePicture(14);
      AdvanceCue(43000, 10);
      break;
    case 10:
      // Falls inside the plain white screen that cue 10 shows from 43500 to 44000. Slots 23 and 24
      // are drawn right after it, so a later time would leave them unloaded.
      if (Once(43600)) {
        FreePictureRange(15, 18);
        LoadScene(8, 2, 23);
        SetPictureFrames(24, 0, 160, 112);
        LoadScene(9, 1, 25);
        SetPictureFrames(25, 0, 640, 480);
      }
      AdvanceCue(53500, 11);
      break;
    case 11:
      if (Once(55000)) {
        FreePictureRange(19, 22);
        LoadScene(10, 2, 26);
        LoadScene(11, 2, 28);
      }
      AdvanceCue(57500, 12);
      break;
    case 12:
      if (Once(58500)) {
        FreePictureRange(23, 24);
        LoadScene(12, 4, 30);
      }
      AdvanceCue(59000, 13);
      break;
    case 13:
      if (Once(59500)) {
        FreePicture(25);
        LoadScene(13, 3, 34);
      }
      AdvanceCue(60500, 14);
      break;
    case 14:
      if (Once(61500)) FreePictureRange(26, 27);
      AdvanceCue(62500, 15);
      break;
    case 15:
      if (Once(65100)) {
        FreePictureRange(28, 29);
        LoadScene(14, 2, 37);
      }
      AdvanceCue(65500, 16);
      break;
    case 16:
      if (Once(68100)) {
        FreePictureRange(30, 33);
        LoadScene(15, 1, 39);
      }
      AdvanceCue(68800, 17);
      break;
    case 17:
      if (Once(69300)) {
        // Slots 34 and 35 are done with after cue 15, but cue 16 still fades out slot 36, so the
        // three are freed here.
        FreePictureRange(34, 36);
        LoadScene(16, 1, 40);
      }
      AdvanceCue(70800, 18);
      break;
    case 18:
      if (Once(71300)) {
        FreePictureRange(37, 38);
        LoadScene(17, 1, 41);
      }
      AdvanceCue(72500, 19);
      break;
    case 19:
      if (Once(73000)) {
        FreePicture(39);
        LoadScene(18, 1, 42);
      }
      AdvanceCue(74300, 20);
      break;
    case 20:
      if (Once(74800)) {
        FreePicture(40);
        LoadScene(19, 3, 43);
        LoadScene(22, 1, 50);
        SetPictureFrames(50, 0, 640, 480);
        // Scene 3's second layer again, for cues 24 and 25: slot 9, which held it for cue 5, was
        // freed in cue 7.
        LoadOpeningPicture(3, 1, 51);
      }
      AdvanceCue(76300, 21);
      break;
    case 21:
      if (Once(78900)) {
        FreePicture(41);
        LoadScene(20, 2, 46);
      }
      AdvanceCue(79300, 22);
      break;
    case 22:
      if (Once(81900)) {
        FreePicture(42);
        LoadScene(21, 2, 48);
        LoadOpeningPicture(23, 0, 52);
        // Scene 1's first layer comes back for the last cue; its copy in slot 0 was freed in cue
        // 4.
        LoadOpeningPicture(1, 0, 53);
      }
      AdvanceCue(83000, 23);
      break;
    case 23:
      if (Once()) FreePictureRange(43, 45);
      AdvanceCue(90000, 24);
      break;
    case 24: AdvanceCue(97000, 25); break;
    case 25:
      if (Once()) FreePictureRange(46, 47);
      AdvanceCue(102000, 26);
      break;
    // Step 26, set when cue 25 runs out, has no case of its own and ends the opening here, without
    // going through SkipCheck.
    default:
      s.step = 0;
      FreePictures();
      return 1;  // the track plays on into the title
  }
  return SkipCheck();
}

// Cue-local times such as u in cue 4 subtract the time at which RunOpeningCues enters the cue,
// 11500 there. Brightness normally runs from 0 to 128; the flashes of cues 10 and 11 go up to 255.
void DrawOpeningScene(uint16_t*) {
  const SequenceStateRecord& s = SequenceState;
  const int32_t t = Now();
  switch (s.step) {
    case 0:
    case 2:
      ClearScreenRect(0, 0, 640, 480);
      return;
    case 1:
      if (t < 1000) {
        // Two copies of the logo come in from left and right, each at half of b: after 500 ms they
        // are 320 pixels off and at 32. They meet at x 0 just as the single picture takes over at
        // 1000 ms.
        const int32_t b = Clamp(t * 128 / 1000, 0, 128);
        const int32_t sl = Clamp((1000 - t) * 640 / 1000, 0, 640);
        ClearScreenRect(0, 0, 640, 480);
        DrawPicture(-sl, 0, 0, 1, 0, b / 2);
        DrawPicture(sl, 0, 0, 1, 3, b / 2);
      } else if (t < 3000) {
        DrawPicture(0, 0, 0, 1, 0, 128);
      } else {
        DrawPicture(0, 0, 0, 1, 0, Clamp((4000 - t) * 128 / 1000, 0, 128));
      }
      return;
    case 3: {
      const int32_t b1 = Clamp(t * 128 / 1000, 0, 128);
      const int32_t b2 = Clamp((t - 3600) * 128 / 2000, 0, 128);
      const int32_t b3 = Clamp((t - 5600) * 128 / 1000, 0, 128);
      DrawPicture(0, std::min(t * 60 / 4000 - 60, 0), 0, 1, 0, b1);
      DrawPicture(0, std::max(380 - t * 100 / 4000, 280), 1, 0, 0, b1);
      if (t >= 3600 && t < 5600) {
        // The size value 228 - b2 falls from 228 to 100 while the picture brightens to 128, and at
        // that point the plain DrawPicture takes over.
        DrawPictureScaled(80, 100, 320, 160, 2, 0, 4, b2, 228 - b2);
      } else if (t >= 5600) {
        DrawPicture(80, 100, 2, 0, 0, 128);
        DrawPicture(340, 280, 3, 0, 4, b3);
      }
      return;
    }
    case 4: {
      const int32_t u = t - 11500;
      if (u < 500) {
        const int32_t f = 128 - Clamp(u * 128 / 500, 0, 128);
        DrawPicture(0, 0, 0, 1, 0, f);
        DrawPicture(0, 280, 1, 0, 0, f);
        DrawPicture(80, 100, 2, 0, 0, f);
        DrawPicture(340, 280, 3, 0, 0, f);
        return;
      }
      // The slide starts after the 500 ms fade-out and has reached 4000 when the cue ends. Cue 5
      // goes on from u + 4000, so the layers do not jump while they fade.
      const int32_t w = std::min(u - 500, 5000);
      DrawCue4Layers(u, w, std::min(w * 128 / 500, 128), (u / 200) % 3);
      Black(638, 0, 2, 480);
      return;
    }
    case 5: {
      const int32_t u = t - 16000;
      if (u < 500) {
        const int32_t w = std::min(u + 4000, 5000);
        DrawCue4Layers(u, w, 128 - std::min(u * 128 / 500, 128), (w / 200) % 3);
        return;
      }
      DrawPanLayers(9, 8, std::min((u - 500) * 160 / 3200, 160),
                    std::min((u - 500) * 128 / 500, 128), (u / 200) % 6);
      return;
    }
    case 6: {
      const int32_t u = t - 19500;
      if (u < 200) {
        // Cue 5 ends with 3000 * 160 / 3200 = 150 pixels of the pan done; u + 3000 picks it up at
        // the same place for the last 200 ms.
        DrawPanLayers(9, 8, std::min((u + 3000) * 160 / 3200, 160), 128 - u * 128 / 200,
                      (u / 200) % 6);
        return;
      }
      const int32_t b = std::min((u - 200) * 128 / 200, 128), n = u / 200;
      DrawPicture(0, 0, 13, 1, 0, b);
      DrawPictureFrame(114, 0, 12, 1, 0, b, n % 4);
      DrawPictureFrame(210, 180, 10, 0, 0, b, n % 3);
      DrawPictureFrame(200, 180, 11, 0, 0, b, n % 2);
      return;
    }
    case 7: {
      const int32_t u = t - 23700;
      if (u < 500) {
        // Over 500 ms the size value p goes from 100 to 200 while the old layers darken by k and
        // slot 14 brightens by the same k.
        const int32_t k = u * 128 / 500, p = u * 100 / 500 + 100, n = u / 200;
        DrawPicturePartScaled(0, 0, 0, 0, 640, 480, 320, 240, 13, 1, 0, 128 - k, p);
        // This call takes a source rectangle instead of a frame number, so the frame is chosen by
        // its x offset: n % 4 = 2 starts at 256. The widths must match those set in
        // LoadScenesOneToSix.
        DrawPicturePartScaled(114, 0, 128 * (n % 4), 0, 128, 312, 320, 240, 12, 1, 0, 128 - k, p);
        DrawPicturePartScaled(210, 180, 72 * (n % 3), 0, 72, 72, 320, 240, 10, 0, 0, 128 - k, p);
        DrawPicturePartScaled(200, 180, 204 * (n % 2), 0, 204, 248, 320, 240, 11, 0, 0, 128 - k,
                              p);
        DrawPictureFrame(0, 0, 14, 1, 3, k, n % 3);
        return;
      }
      DrawPictureFrame(0, 0, 14, 1, 0, 128, (u / 200) % 3);
      return;
    }
    case 8: {
      const int32_t u = t - 27700;
      if (u < 500) {
        DrawPictureFrame(0, 0, 14, 1, 0, 128 - u * 128 / 500, (u / 200) % 3);
        return;
      }
      const int32_t b = Clamp((u - 500) * 128 / 500, 0, 128);
      const int32_t v = u - 1500;
      const int32_t p = Clamp(v * 100 / 3000, 0, 100), q = Clamp(v * 444 / 3000, 0, 444);
      const int32_t r = Clamp(u - 4500, 0, 1000), sl = Clamp((u - 4500) * 300 / 1000, 0, 300);
      // Up to 128 in the first 500 ms of r and back to 0 in the next 500: r = 250 and r = 750 both
      // give 64.
      const int32_t a = r < 500 ? 128 * r / 500 : 128 * (1000 - r) / 500;
      DrawPicture(0, p - 100, 16, 0, 0, b);
      DrawPicture(0, q - 444, 17, 0, 0, b);
      DrawPicture(0, q + 80, 15, 0, 0, b);
      DrawPicture(500 - sl, sl / 2, 18, 0, 2, a);
      return;
    }
    case 9: {
      const int32_t u = t - 34000;
      if (u < 500) {
        DrawPicture(0, 0, 16, 0, 0, 128 - u * 128 / 500);
        DrawPicture(0, 0, 17, 0, 0, 128 - u * 128 / 500);
        return;
      }
      const int32_t b = Clamp((u - 500) * 128 / 500, 0, 128), h = Wave(t);
      DrawCue9Bands(h, 0, 0, 0);
      DrawPicture(84, h + 45, 19, 1, 0, b);
      if (u >= 2800 && u < 5000) {
        // Slots 20, 21 and 22 take turns from 2800, 5000 and 7000. For slot 20, 1700 ms of fading
        // in and 500 ms of fading out fill the 2200 ms of its slide; at u = 3650 a is 64 and x is
        // 148.
        const int32_t a = u >= 4500 ? 128 - Clamp((u - 4500) * 128 / 500, 0, 128)
                                    : Clamp((u - 2800) * 128 / 1700, 0, 128);
        DrawPicture(240 - Clamp((u - 2800) * 240 / 2200, 0, 240), 0, 20, 0, 4, a);
      } else if (u >= 5000 && u < 7000) {
        const int32_t a = u >= 6500 ? 128 - Clamp((u - 6500) * 128 / 500, 0, 128)
                                    : Clamp((u - 5000) * 128 / 1500, 0, 128);
        DrawPicture(Clamp((u - 5000) * 240 / 2000, 0, 240) - 240, 0, 21, 0, 4, a);
      } else if (u >= 7000 && u < 9000) {
        DrawPicture(0, -Clamp((u - 7000) * 60 / 1500, 0, 60), 22, 0, 4,
                    Clamp((u - 7000) * 128 / 1500, 0, 128));
      }
      return;
    }
    case 10: {
      const int32_t u = t - 43000;
      if (u < 500) {
        // Wave takes t, not u, so the swing runs on from cue 9 without a break. Bands and pictures
        // both head for white: at u = 250 w is 128 and L is 192.
        const int32_t h = Wave(t), w = std::min(u * 256 / 500, 255);
        const int32_t L = std::min(u * 128 / 500 + 128, 255);
        DrawCue9Bands(h, w, w, w);
        DrawPicture(84, h + 45, 19, 1, 0, L);
        DrawPicture(0, -60, 22, 0, 0, L);
      } else if (u < 1000) {
        FillScreenRect(0, 0, 640, 480, 0, 255, 255, 255);
      } else {
        // Comes down from white: 255 at u = 1000, 191 at 1250, then held at 128 by the clamp.
        const int32_t L = Clamp(255 - (u - 1000) * 128 / 500, 128, 255);
        int32_t f = 0;
        // Frame 1 stands between the other two, shown for 150 ms each way, so the order is 0, 1,
        // 2, 1, 0.
        if ((u >= 3000 && u < 3150) || (u >= 7000 && u < 7150)) f = 1;
        if (u >= 3150 && u < 7000) f = 2;
        DrawPicture(0, 0, 23, 1, 0, L);
        DrawPictureFrame(304, 176, 24, 1, 0, L, f);
      }
      return;
    }
    case 11: {
      const int32_t u = t - 53500;
      if (u < 500) {
        const int32_t f = Clamp(128 - u * 128 / 500, 0, 128);
        DrawPicture(0, 0, 23, 1, 0, f);
        DrawPictureFrame(304, 176, 24, 1, 0, f, 0);
      } else if (u < 1000) {
        // Holds 128 until u = 800, as the clamp turns the negative values into 0, then climbs to
        // 255 at 1000, when frame 1 cuts in at 128.
        DrawPictureFrame(0, 0, 25, 1, 0, Clamp((u - 800) * 127 / 200, 0, 127) + 128, 0);
      } else {
        DrawPictureFrame(0, 0, 25, 1, 0, 128, 1);
      }
      return;
    }
    case 12: {
      const int32_t sl = Clamp((t - 57500) * 240 / 200, 0, 240);
      DrawPictureFrame(0, 0, 25, 1, 0, 128, 1);
      // Each pixel across goes with two pixels up or down. At sl = 240 the pictures rest at x 0
      // and 200, y 0, which is where cue 13 draws them as its background.
      DrawPicture(sl - 240, 480 - 2 * sl, 26, 0, 0, 128);
      DrawPicture(440 - sl, 2 * sl - 480, 27, 0, 0, 128);
      return;
    }
    case 13: {
      const int32_t sl = Clamp((t - 59000) * 240 / 200, 0, 240);
      DrawPicture(0, 0, 26, 0, 0, 128);
      DrawPicture(200, 0, 27, 0, 0, 128);
      DrawPicture(sl - 240, 2 * sl - 480, 28, 0, 0, 128);
      DrawPicture(440 - sl, 480 - 2 * sl, 29, 0, 0, 128);
      return;
    }
    case 14: {
      const int32_t u = t - 60500;
      // w grows by 640 every 200 ms. m wraps it for the running slots 30 and 31, a stops it after
      // one pass for slot 33, and e does the same for slot 32, starting 600 ms later.
      const int32_t w = u * 640 / 200, m = WrapIndex(w, 640), a = Clamp(w, 0, 640);
      const int32_t e = Clamp((u - 600) * 640 / 200, 0, 640);
      if (s.tick_counter == 0) ClearScreenRect(0, 0, 640, 480);
      DrawPicture(-m, 0, 30, 1, 0, 128);
      DrawPicture(m - 640, 240, 31, 1, 0, 128);
      DrawPicture(640 - e, 0, 32, 0, 0, 128);
      DrawPicture(a - 640, 240, 33, 0, 0, 128);
      return;
    }
    case 15:
    case 21: {
      // Cues 15 and 21 make the same moves with other slots. Halfway, at u = 1250, brightness is
      // 64, the back layer is at x -160 and cue 15's front layer at 130.
      const bool first = s.step == 15;
      const int32_t u = t - (first ? 62500 : 76300);
      const int32_t b = Clamp(u * 128 / 2500, 0, 128);
      Black(636, 0, 4, 480);
      DrawPicture(-Clamp(u * 320 / 2500, 0, 320), 0, first ? 34 : 43, 1, 0, b);
      DrawPicture(Clamp(u * 500 / 2500, 0, 500) - (first ? 120 : 164), 0, first ? 35 : 44, 0, 0,
                  b);
      return;
    }
    case 16:
    case 22: {
      const bool first = s.step == 16;
      const int32_t u = t - (first ? 65500 : 79300);
      const int32_t b = Clamp(u * 128 / 2500, 0, 128);
      DrawPicture(Clamp(u * 320 / 2500, 0, 320) - 320, 0, first ? 37 : 46, 1, 0, b);
      DrawPicture((first ? 500 : 580) - Clamp(u * 500 / 2500, 0, 500), 0, first ? 38 : 47, 0, 0,
                  b);
      // The third layer of the scene shown in the previous cue, drawn last so that it fades out
      // over the new picture while b rises.
      DrawPicture(0, 0, first ? 36 : 45, 1, 3, 128 - b);
      return;
    }
    case 17:
    case 18: {
      // Both cues uncover a still picture by shrinking two black bars in 200 ms: cue 17 ends with
      // rows 80 to 399 visible, cue 18 with columns 80 to 559.
      const bool rows = s.step == 17;
      const int32_t u = t - (rows ? 68800 : 70800);
      DrawPicture(0, 0, rows ? 39 : 40, 1, 0, 128);
      if (rows) {
        const int32_t h = Clamp(u * 160 / 200, 0, 160);
        Black(0, 0, 640, 240 - h);
        Black(0, 240 + h, 640, 240 - h);
      } else {
        const int32_t w = Clamp(u * 240 / 200, 0, 240);
        Black(0, 0, 320 - w, 480);
        Black(320 + w, 0, 320 - w, 480);
      }
      return;
    }
    case 19: DrawTriangle(41, t - 72500, false); return;
    case 20: DrawTriangle(42, t - 74300, true); return;
    case 23: {
      const int32_t u = t - 82500;
      const int32_t b = Clamp(u * 128 / 1000, 0, 128);
      DrawPicture(-Clamp(u * 320 / 7000, 0, 320), 0, 48, 1, 0, b);
      DrawPicture(-Clamp(u * 640 / 7000, 0, 640), 0, 49, 0, 0, b);
      return;
    }
    case 24: {
      const int32_t u = t - 90000;
      if (u < 1000) {
        const int32_t f = 128 - Clamp(u * 128 / 1000, 0, 128);
        // -320 and -640 are the positions at which cue 23 stops its two layers, so they fade out
        // where they stand.
        DrawPicture(-320, 0, 48, 1, 0, f);
        DrawPicture(-640, 0, 49, 0, 0, f);
        return;
      }
      const int32_t v = u - 1000;
      DrawPanLayers(51, 50, std::min(v * 160 / 7000, 160), Clamp(v * 128 / 1000, 0, 128),
                    (u / 200) % 6);
      return;
    }
    case 25: {
      const int32_t u = t - 97000;
      // Cue 24 covered 6000 of the pan's 7000 ms, so the pan goes on from 137 of its 160 pixels
      // while it fades.
      const int32_t sl = std::min((u + 6000) * 160 / 7000, 160);
      if (u < 500) {
        DrawPanLayers(51, 50, sl, 128 - Clamp(u * 128 / 500, 0, 128), (u / 200) % 6);
        return;
      }
      // Dark at 500 ms, full from 1000, held until 3000 and dark again at 4000, which leaves the
      // cue's last second black.
      int32_t b = 128;
      if (u < 1000) b = Clamp((u - 500) * 128 / 500, 0, 128);
      if (u >= 3000) b = 128 - Clamp((u - 3000) * 128 / 1000, 0, 128);
      DrawPicture(0, 0, 53, 1, 0, b);
      DrawPicture(0, 168, 52, 0, 0, b);
      return;
    }
    default:
      return;
  }
}

int32_t OpeningMain() { return RunSequenceMain(RunOpeningCues); }

int32_t UpdateOpening() { return RunFrontEndTick(&g_next_tick, OpeningMain, DrawOpeningScene); }

void ResetOpening() { g_next_tick = 0; }
