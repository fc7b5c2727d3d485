// Sound and music: the channels and WAV reader, the streamed music, the front end that names
// sounds by number and name, and the music window that plays the CD-audio track.
#pragma once

#include "engine/music_stream.h"
#include "engine/music_window.h"
#include "engine/sound_channels.h"
#include "engine/sound_front.h"
