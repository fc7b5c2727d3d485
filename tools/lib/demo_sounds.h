// The demo's sounds, taken from the art package's Sound/ folder: the menu effects "147"
// (cursor), "148" (decide) and "149" (cancel), the blows, shots and cries of a fight and the
// other effects the game plays by number in WAV\, and its music decoded from Ogg Vorbis into
// BGM\BGM00.wav (field), BGM01.wav (dungeon), BGM03.wav (title, looping) and BGM04.wav (ending)
// and the opening's CD track CDAUDIO\TRACK02.wav. Everything is 16-bit mono at 22050 Hz; the
// music is the first stretch of each piece, long enough to loop and short enough to keep the
// data folder small, and longer than the four-second ring, so it is streamed like real music.
#pragma once

#include <filesystem>
#include <string>

namespace tools {

// Writes them all under data_dir from the package's sound folder; false with a message when a
// sound of the package is missing or a file could not be written. Effects of the same numbers
// written before are replaced, so this runs after the builders that write stand-in tones.
bool WriteDemoSounds(const std::filesystem::path& data_dir, const std::filesystem::path& sounds,
                     std::string* error);
// The same from the package's own place, for tests; false when anything failed.
bool WriteDemoSounds(const std::filesystem::path& data_dir);

}  // namespace tools
