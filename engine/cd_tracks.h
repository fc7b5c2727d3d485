// The disc the CD drive plays: a folder of audio files in the data folder,
// "CDAUDIO\TRACK01.wav", "CDAUDIO\TRACK02.wav" ... (PCM WAV, numbers of two digits, 01-99).
// The highest number present is the track count; a number without a playable file is a data
// track, which does not play.
#pragma once

#include <vector>

#include "platform/cd_audio.h"

// Reads each track file's format and where its samples lie (the samples are read at play
// time); index 0 is track 1. Empty when no track file is there.
std::vector<platform::CdTrack> ScanCdTracks();
