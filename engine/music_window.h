// The hidden music window that owns the CD-audio device: it reads the disc's track list when
// it is made, plays a track once or repeating on request, restarts a repeating track when the
// drive reports its end, and stops it. Requests are messages handled on the main thread.
#pragma once

#include <array>
#include <cstdint>

#include "engine/display.h"

constexpr uint32_t kMusicPlayMessage = 0x400;   // wParam loop, lParam track
constexpr uint32_t kMusicStopMessage = 0x401;
constexpr uint32_t kMciNotifyMessage = 0x3B9;   // wParam the notice kind
constexpr uint32_t kMciNotifySuccessful = 1;
constexpr uint32_t kMusicCreateMessage = 0x0001;
constexpr uint32_t kMusicDestroyMessage = 0x0002;
constexpr int32_t kMaxCdTracks = 50;
constexpr uint32_t kAuxVolumeFailed = 0xFFFF0000u;  // the saved-volume mark of a failed read

struct MusicWindowState {
  WindowHandle Window = nullptr;
  uint32_t Mode = 0;
  uint32_t Ready = 0;
  uint32_t Playing = 0;
  uint32_t Loop = 0;
  uint32_t DeviceId = 0;
  int32_t TrackCount = 0;
  std::array<std::array<uint8_t, 3>, kMaxCdTracks> TrackLength{};  // minutes, seconds, frames
  uint32_t CurrentTrack = 0;
  uint32_t CurrentMusic = 0;
  int64_t SavedVolume = -1;  // -1 until read; kAuxVolumeFailed when the read failed
  uint32_t AuxVolume = 0;
  uint32_t StartTime = 0;
};
extern MusicWindowState MusicWindow;

int32_t CreateMusicWindow(WindowHandle owner, int32_t mode);
void DestroyMusicWindow();
void PlayMusic(uint32_t track, uint32_t loop);
void StopMusic();
void FadeMusic(uint32_t milliseconds, uint32_t fade_in);
// The window procedure of CD-audio mode.
intptr_t CdAudioWndProc(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// Delivers the drive's completion notices to the window; the main loop calls it.
void DispatchMusicWindowMessages();

// MCI commands as the window sends them; the result is 0 for success, else an error code.
enum class MciCommand { Open, Close, SetTimeFormatTmsf, StatusTrackCount, StatusTrackLength, Play, Stop };
struct MciParams {
  uint32_t Track = 0;
  uint32_t Value = 0;      // status answers: the count, or the length packed m | s << 8 | f << 16
  uint32_t ToTrack = 0;
  uint8_t ToMinutes = 0, ToSeconds = 0, ToFrames = 0;
  bool Notify = false;
  bool Wait = false;
};
int32_t SendMciCommand(uint32_t device, MciCommand command, MciParams* params);
