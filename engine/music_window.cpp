/*
 * Runs CD music as a small state machine around the single MusicWindow state. PlayMusic, StopMusic
 * and the other entry points hand messages straight to CdAudioWndProc, so a request has been
 * carried out or refused by the time the call returns. The routines behind it reach the drive
 * through platform calls, mostly by way of SendMciCommand. CreateMusicWindow has to come first,
 * since plays are refused until a track list has been read. The main loop must keep calling
 * DispatchMusicWindowMessages, or a looping track stops after one pass.
 */
#include "engine/music_window.h"

#include <algorithm>

#include "core/debug_messages.h"
#include "core/state_registry.h"
#include "engine/cd_tracks.h"
#include "platform/clock.h"

MusicWindowState MusicWindow;

namespace {

// The window exists as a token; it is never shown.
int g_window_token = 0;
// The initializer exists to make the call during static initialization; nothing here reads the
// bool. It stands below both variables it passes.
[[maybe_unused]] const bool kStateListed = ListProgramState(MusicWindow, g_window_token);

MusicWindowState& W() { return MusicWindow; }

// Opens the drive just long enough to fill TrackCount and TrackLength, then closes it; PlayRequest
// opens it again. Returns 0 when the drive, the format or the count fails, which CdAudioWndProc
// answers with another attempt.
int32_t ReadCdToc() {
  MciParams p;
  uint32_t device = 0;
  if (platform::CdOpen(ScanCdTracks(), &device) != platform::kCdOk) return 0;
  W().DeviceId = device;
  p.Wait = true;
  if (SendMciCommand(device, MciCommand::SetTimeFormatTmsf, &p) != 0) {
    SendMciCommand(device, MciCommand::Close, &p);
    return 0;
  }
  if (SendMciCommand(device, MciCommand::StatusTrackCount, &p) != 0) {
    SendMciCommand(device, MciCommand::Close, &p);
    return 0;
  }
  // TrackLength has 50 slots, so a disc of 60 tracks counts as 50 and the loop below stays inside
  // the array.
  int32_t count = static_cast<int32_t>(std::min<uint32_t>(p.Value, kMaxCdTracks));
  W().TrackCount = count;
  for (int32_t t = 1; t <= count; ++t) {
    MciParams q;
    q.Track = static_cast<uint32_t>(t);
    q.Wait = true;
    if (SendMciCommand(device, MciCommand::StatusTrackLength, &q) != 0) {
      // Keeps the tracks measured so far: if track 7 fails, the count becomes 6 and PlayRequest
      // refuses 7 and up. The list still counts as read.
      W().TrackCount = t - 1;
      break;
    }
    W().TrackLength[static_cast<size_t>(t - 1)] = {static_cast<uint8_t>(q.Value & 0xFF),
                                                   static_cast<uint8_t>((q.Value >> 8) & 0xFF),
                                                   static_cast<uint8_t>((q.Value >> 16) & 0xFF)};
  }
  MciParams c;
  SendMciCommand(device, MciCommand::Close, &c);
  return 1;
}

// Playing means that a started device is still open, not that sound is heard: a track played once
// leaves it at 1 when it ends. A failed stop or close returns 0 with Playing still set, which
// PlayRequest takes as a refusal.
int32_t StopRoutine() {
  if (W().Playing == 0) return 1;
  MciParams p;
  p.Wait = true;
  if (SendMciCommand(W().DeviceId, MciCommand::Stop, &p) != 0) return 0;
  // Both marks must be excluded: -1 fails the second test, but kAuxVolumeFailed is a large
  // positive number in the 64-bit field and needs its own.
  if (W().SavedVolume != kAuxVolumeFailed && W().SavedVolume >= 0) {
    uint32_t v = static_cast<uint32_t>(W().SavedVolume) & 0xFFFF;
    // The 16-bit level goes into both halves of the word, so 0x1234 is sent as 0x12341234.
    platform::CdSetVolume(W().DeviceId, v | v << 16);
    W().AuxVolume = v;
  }
  if (SendMciCommand(W().DeviceId, MciCommand::Close, &p) != 0) return 0;
  W().Playing = 0;
  return 1;
}

intptr_t PlayRequest(uintptr_t loop, intptr_t track_param) {
  if (!W().Ready) return 0;
  uint32_t track = static_cast<uint32_t>(track_param);
  // Track numbers start at 1; passing this test is what keeps the TrackLength[track - 1] lookup in
  // range.
  if (track == 0 || track_param < 0 || track > static_cast<uint32_t>(W().TrackCount)) return 0;
  W().Loop = static_cast<uint32_t>(loop);
  StopRoutine();
  // Still playing here means the stop failed, so the old device is left alone and no second one is
  // opened.
  if (W().Playing == 1) return 0;
  uint32_t device = 0;
  if (platform::CdOpen(ScanCdTracks(), &device) != platform::kCdOk) return 0;
  W().DeviceId = device;
  // A request that fails once the drive is open closes it again, so that the next request
  // can open it.
  auto fail = [device] {
    MciParams c;
    c.Wait = true;
    SendMciCommand(device, MciCommand::Close, &c);
    return intptr_t{0};
  };
  MciParams p;
  if (SendMciCommand(device, MciCommand::SetTimeFormatTmsf, &p) != 0) return fail();
  const auto& len = W().TrackLength[track - 1];
  // The track is its own end point, with its full length as the end position, so playback does not
  // run on into the next track.
  p.Track = track;
  p.ToTrack = track;
  p.ToMinutes = len[0];
  p.ToSeconds = len[1];
  p.ToFrames = len[2];
  p.Notify = W().Loop == 1;
  W().CurrentTrack = track;
  if (SendMciCommand(device, MciCommand::Play, &p) != 0) return fail();
  // The level is read once, at the first play that starts. A failed read is marked too, so it is
  // not tried again.
  if (W().SavedVolume == -1) {
    uint32_t v = 0;
    if (platform::CdGetVolume(device, &v) == platform::kCdOk) {
      W().SavedVolume = v & 0xFFFF;
      W().AuxVolume = v & 0xFFFF;
    } else {
      W().SavedVolume = kAuxVolumeFailed;
    }
  }
  W().StartTime = platform::NowMs();
  W().Playing = 1;
  return 1;
}

intptr_t TrackEnded(uintptr_t notice) {
  if (notice != kMciNotifySuccessful) return 0;
  // A notice that arrives after a stop finds Playing at 0 and must not restart the track on a
  // closed device.
  if (W().Loop == 0 || W().Playing == 0) return 1;
  MciParams p;
  SendMciCommand(W().DeviceId, MciCommand::SetTimeFormatTmsf, &p);
  uint32_t track = W().CurrentTrack;
  if (track == 0 || track > static_cast<uint32_t>(W().TrackCount)) return 0;
  const auto& len = W().TrackLength[track - 1];
  p.Track = track;
  p.ToTrack = track;
  p.ToMinutes = len[0];
  p.ToSeconds = len[1];
  p.ToFrames = len[2];
  p.Notify = true;
  SendMciCommand(W().DeviceId, MciCommand::Play, &p);
  W().StartTime = platform::NowMs();
  return 1;
}

}  // namespace

// Maps each command to its platform call and prints any error. Null params are replaced by a local
// set, so the call still runs but its answer is lost. Value changes only for the open and status
// commands.
int32_t SendMciCommand(uint32_t device, MciCommand command, MciParams* p) {
  MciParams none;
  if (!p) p = &none;
  int32_t r = platform::kCdBadDevice;
  switch (command) {
    case MciCommand::Open:
      r = platform::CdOpen(ScanCdTracks(), &p->Value);
      break;
    case MciCommand::Close:
      r = platform::CdClose(device);
      break;
    case MciCommand::SetTimeFormatTmsf: {
      uint32_t count = 0;  // the format is always TMSF here; the call checks the device
      r = platform::CdTrackCount(device, &count);
      break;
    }
    case MciCommand::StatusTrackCount:
      r = platform::CdTrackCount(device, &p->Value);
      break;
    case MciCommand::StatusTrackLength: {
      platform::CdPosition len;
      r = platform::CdTrackLength(device, p->Track, &len);
      // A length of 3:25:10 packs to 0x0A1903; ReadCdToc takes it apart again from the low byte
      // up.
      if (r == 0)
        p->Value = static_cast<uint32_t>(len.minutes) | static_cast<uint32_t>(len.seconds) << 8 |
                   static_cast<uint32_t>(len.frames) << 16;
      break;
    }
    case MciCommand::Play:
      r = platform::CdPlay(device, p->Track, {p->ToMinutes, p->ToSeconds, p->ToFrames}, p->Notify);
      break;
    case MciCommand::Stop:
      r = platform::CdStop(device);
      break;
  }
  // The error text would be fetched here; nobody is shown it.
  if (r != 0) DebugPrint("MCI error %d\n", r);
  return r;
}

intptr_t CdAudioWndProc(WindowHandle, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  switch (message) {
    case kMusicCreateMessage:
      // Up to ten tries in a row without a pause. If all fail, Ready stays 0 and later play and
      // stop messages return 0.
      for (int attempt = 0; attempt < 10; ++attempt) {
        if (ReadCdToc()) {
          W().Ready = 1;
          W().Playing = 0;
          break;
        }
      }
      return 0;
    case kMusicPlayMessage:
      return PlayRequest(wparam, lparam);
    case kMusicStopMessage:
      if (!W().Ready) return 0;
      return StopRoutine();
    case kMciNotifyMessage:
      return TrackEnded(wparam);
    case kMusicDestroyMessage:
      if (W().Ready) StopRoutine();
      return 0;
    default:
      return 0;
  }
}

// Returns 1 once the window exists, even when no disc could be read; Ready tells the two apart.
int32_t CreateMusicWindow(WindowHandle, int32_t mode) {
  if (mode < 0 || mode > 2) return 0;
  // Only the CD-audio mode is ever asked for; the MIDI modes are not built.
  if (mode != 0) return 0;
  if (W().Window) DestroyMusicWindow();
  MusicWindowState fresh;
  // SavedVolume outlives the window, so the level first read remains the one StopRoutine restores.
  fresh.SavedVolume = W().SavedVolume;
  W() = fresh;
  W().Mode = static_cast<uint32_t>(mode);
  W().Window = &g_window_token;
  CdAudioWndProc(W().Window, kMusicCreateMessage, 0, 0);
  return 1;
}

void DestroyMusicWindow() {
  if (!W().Window) return;
  // The destroy message below stops again; that does nothing if this stop worked and is a second
  // try if it failed.
  StopMusic();
  FadeMusic(0, 1);
  CdAudioWndProc(W().Window, kMusicDestroyMessage, 0, 0);
  W().Window = nullptr;
}

void PlayMusic(uint32_t track, uint32_t loop) {
  if (W().Mode != 0) return;
  if (W().Window) {
    StopMusic();
    CdAudioWndProc(W().Window, kMusicPlayMessage, loop, static_cast<intptr_t>(track));
  }
  // Set after StopMusic, which clears it. It records the request even when there is no window or
  // the play was refused, unlike CurrentTrack.
  W().CurrentMusic = track;
}

void StopMusic() {
  if (W().Window) CdAudioWndProc(W().Window, kMusicStopMessage, 0, 0);
  W().CurrentMusic = 0;
}

void FadeMusic(uint32_t, uint32_t) {
  // Only the MIDI modes fade; a CD track keeps its volume.
}

void DispatchMusicWindowMessages() {
  uint32_t device = 0;
  // Handles at most one notice per call, and takes it before looking for a window, so without one
  // it is dropped.
  if (!platform::CdTakeNotice(&device)) return;
  if (W().Window) CdAudioWndProc(W().Window, kMciNotifyMessage, kMciNotifySuccessful, 0);
}
