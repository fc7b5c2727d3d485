#include "tools/lib/demo_sounds.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "tools/lib/wav_writer.h"

namespace tools {
namespace {

struct Note {
  double hz;  // 0 is a rest
  double beats;
};

// A plain synthesised line: each note a sine with a short attack and a decay, 16-bit mono.
std::vector<uint8_t> Melody(const WavShape& shape, const std::vector<Note>& notes, double bpm,
                            double amplitude) {
  std::vector<uint8_t> out;
  const double beat = 60.0 / bpm;
  for (const Note& n : notes) {
    uint32_t frames = static_cast<uint32_t>(n.beats * beat * shape.rate);
    for (uint32_t i = 0; i < frames; ++i) {
      double t = static_cast<double>(i) / shape.rate;
      double env = std::min(1.0, t / 0.01) * std::exp(-3.0 * t / (n.beats * beat));
      double s = n.hz > 0 ? amplitude * env * std::sin(2.0 * std::numbers::pi * n.hz * t) : 0.0;
      auto v = static_cast<int16_t>(std::lround(s * 32767.0));
      for (uint16_t c = 0; c < shape.channels; ++c) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
      }
    }
  }
  return out;
}

// Note frequencies of the octave from middle C, and the one above.
constexpr double C4 = 261.63, D4 = 293.66, E4 = 329.63, F4 = 349.23, G4 = 392.00, A4 = 440.00,
                 B4 = 493.88, C5 = 523.25, E5 = 659.25, G5 = 783.99;

}  // namespace

bool WriteDemoSounds(const std::filesystem::path& dir) {
  const WavShape fx{1, 22050, 16};
  const WavShape music{1, 22050, 16};
  bool ok = true;
  ok &= WriteWav(dir / "WAV" / "147.wav", fx, Melody(fx, {{E5, 0.12}}, 120, 0.35));
  ok &= WriteWav(dir / "WAV" / "148.wav", fx, Melody(fx, {{C5, 0.12}, {G5, 0.2}}, 120, 0.4));
  ok &= WriteWav(dir / "WAV" / "149.wav", fx, Melody(fx, {{G4, 0.12}, {C4, 0.2}}, 120, 0.4));
  const std::vector<Note> field = {{C4, 1}, {E4, 1}, {G4, 1}, {E4, 1}, {F4, 1}, {A4, 1},
                                   {G4, 2}, {E4, 1}, {D4, 1}, {C4, 2}, {0, 1}, {G4, 1},
                                   {C5, 2}};
  const std::vector<Note> title = {{E4, 1}, {G4, 1}, {B4, 2}, {A4, 1}, {G4, 1}, {E4, 2},
                                   {D4, 1}, {E4, 1}, {G4, 2}, {E4, 3}, {0, 1}};
  const std::vector<Note> ending = {{C5, 2}, {G4, 2}, {E4, 2}, {C4, 4}, {0, 2}};
  ok &= WriteWav(dir / "BGM" / "BGM00.wav", music, Melody(music, field, 100, 0.3));
  ok &= WriteWav(dir / "BGM" / "BGM03.wav", music, Melody(music, title, 90, 0.3));
  ok &= WriteWav(dir / "BGM" / "BGM04.wav", music, Melody(music, ending, 60, 0.3));
  const WavShape cd{2, 44100, 16};
  ok &= WriteWav(dir / "CDAUDIO" / "TRACK02.wav", cd, Melody(cd, title, 72, 0.3));
  return ok;
}

}  // namespace tools
