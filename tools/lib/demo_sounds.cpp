#include "tools/lib/demo_sounds.h"

#include <algorithm>
#include <array>
#include <future>
#include <iterator>
#include <optional>
#include <vector>

#include "tools/lib/dink_art.h"
#include "tools/lib/dink_art_sound.h"
#include "tools/lib/wav_writer.h"

namespace tools {
namespace {

constexpr uint32_t kRate = 22050;

// An effect: the game's file under WAV\, the package's sound it is made from and the most of
// it that is kept (0 all of it). A menu sound is heard many times a minute, so it is kept short.
struct Effect {
  const char* name;
  const char* source;
  double seconds;
};
// clang-format off
constexpr std::array<Effect, 18> kEffects = {{
    {"147", "sel1.wav", 0.25},     // the cursor moves
    {"148", "open.wav", 0},        // a choice is made
    {"149", "nono.wav", 0.4},      // back, or refused
    {"028", "save.wav", 0},        // a thing fitted, a game loaded, a room built
    {"024b", "swing.wav", 0},      // the swing of a blow
    {"102", "arrow.wav", 0},       // the boomerang's whirr, looped while it flies
    {"103", "bow1.wav", 0},        // a launch, a miss
    {"099", "bhit.wav", 0},        // a shot striking home
    {"093", "punch.wav", 0},       // the plain blows
    {"094", "bhit.wav", 0},
    {"096", "sword2.wav", 0},
    {"097", "axe.wav", 0},
    {"108", "fire.wav", 0.6},      // elemental blows
    {"110", "burn.wav", 0.6},
    {"115", "grunt1.wav", 0},
    {"119", "secret.wav", 0.6},
    {"082", "grunt2.wav", 0},
    {"168", "wscream.wav", 0},     // a member falls
}};
// clang-format on

// A piece of music: the file the game plays, the package's piece and how much of its start.
struct Piece {
  const char* target;
  const char* source;
  double seconds;
};
constexpr std::array<Piece, 5> kPieces = {{
    {"BGM/BGM00.wav", "denube.ogg", 24},
    {"BGM/BGM01.wav", "5.ogg", 24},
    {"BGM/BGM03.wav", "lovin.ogg", 24},
    {"BGM/BGM04.wav", "106.ogg", 30},
    {"CDAUDIO/TRACK02.wav", "1.ogg", 24},
}};

// The clip cut to at most `seconds`, its last twentieth of a second faded out so the cut does
// not click.
void Shorten(MonoClip* clip, double seconds) {
  const auto keep = static_cast<size_t>(seconds * clip->rate);
  if (seconds <= 0 || clip->samples.size() <= keep) return;
  clip->samples.resize(keep);
  FadeOutTail(&clip->samples, clip->rate / 20);
}

bool Fail(std::string* error, const std::string& what) {
  *error = what;
  return false;
}

}  // namespace

bool WriteDemoSounds(const std::filesystem::path& dir, const std::filesystem::path& sounds,
                     std::string* error) {
  const WavShape shape{1, kRate, 16};
  for (const Effect& e : kEffects) {
    auto clip = ReadPackageWav(sounds / e.source, kRate);
    if (!clip) return Fail(error, DinkMissingMessage(sounds / e.source));
    Shorten(&*clip, e.seconds);
    const std::filesystem::path target = dir / "WAV" / (std::string(e.name) + ".wav");
    if (!WriteWav(target, shape, SampleBytes(clip->samples)))
      return Fail(error, "cannot write " + target.string());
  }
  // The music pieces decode on threads of their own (the slowest part of the demo's build);
  // each one's samples depend on its file alone, and they are written in order.
  std::vector<std::future<std::optional<MonoClip>>> decoded;
  for (const Piece& p : kPieces)
    decoded.push_back(std::async(std::launch::async, [&sounds, &p] {
      return ReadPackageOgg(sounds / p.source, kRate, p.seconds);
    }));
  for (size_t k = 0; k < std::size(kPieces); ++k) {
    const Piece& p = kPieces[k];
    auto clip = decoded[k].get();
    if (!clip) {
      for (size_t rest = k + 1; rest < decoded.size(); ++rest) decoded[rest].wait();
      return Fail(error, DinkMissingMessage(sounds / p.source));
    }
    const std::filesystem::path target = dir / p.target;
    if (!WriteWav(target, shape, SampleBytes(clip->samples)))
      return Fail(error, "cannot write " + target.string());
  }
  return true;
}

bool WriteDemoSounds(const std::filesystem::path& dir) {
  std::string error;
  return WriteDemoSounds(dir, DinkDataDir() / "Sound", &error);
}

}  // namespace tools
