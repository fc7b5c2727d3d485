// The demo's sounds, made from tones: the menu effects "147" (cursor), "148" (decide) and
// "149" (cancel) in WAV\, music pieces BGM\BGM00.wav (field), BGM03.wav (title, looping) and
// BGM04.wav (ending), and the opening's CD track CDAUDIO\TRACK02.wav. The pieces are longer
// than the four-second ring, so they are streamed like real music.
#pragma once

#include <filesystem>

namespace tools {

// Writes them all under data_dir; false when a file could not be written.
bool WriteDemoSounds(const std::filesystem::path& data_dir);

}  // namespace tools
