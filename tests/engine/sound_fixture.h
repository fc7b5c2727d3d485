// A headless machine with the sound device started at 8000 Hz, and WAV files written into its
// data folder by the project's WAV writer.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/settings.h"
#include "engine/sound.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "tests/support/harness.h"
#include "tools/lib/wav_writer.h"

class SoundTest : public testing_support::HeadlessTest {
 public:
  static constexpr uint32_t kRate = 8000;

 protected:

  void SetUp() override {
    HeadlessTest::SetUp();
    platform::SetHeadlessAudioRate(kRate);
    ResetSoundFrontEnd();
    GameSettings.MusicSwitch = 1;
    GameSettings.VoiceSwitch = 1;
  }
  void TearDown() override {
    ShutdownSound();
    DestroyMusicWindow();
    ResetSoundFrontEnd();
    HeadlessTest::TearDown();
  }
  void Start() {
    ASSERT_EQ(InitSound(nullptr), 1);
    platform::TakeHeadlessAudioOutput();
  }

  static tools::WavShape Mono16() { return tools::WavShape{1, kRate, 16}; }

  // Writes a file by its game name ("WAV\\147.wav") into the data folder.
  void Write(const std::string& game_name, const std::vector<uint8_t>& bytes) {
    std::string rel = game_name;
    for (char& c : rel)
      if (c == '\\') c = '/';
    std::filesystem::path p = data_ / rel;
    std::filesystem::create_directories(p.parent_path());
    ASSERT_TRUE(platform::WriteFileAtomic(p, bytes.data(), bytes.size()));
  }
  void WriteWav(const std::string& game_name, const tools::WavShape& shape,
                const std::vector<uint8_t>& samples, const tools::WavOptions& options = {}) {
    Write(game_name, tools::BuildWav(shape, samples, options));
  }
  void WriteRamp(const std::string& game_name, uint32_t frames) {
    WriteWav(game_name, Mono16(), tools::MakeRamp(Mono16(), frames));
  }

  // Left channel of the output produced while the clock moves by ms.
  std::vector<int16_t> RunLeft(uint32_t ms) {
    platform::AdvanceVirtualTime(ms);
    auto out = platform::TakeHeadlessAudioOutput();
    std::vector<int16_t> left;
    left.reserve(out.size() / 2);
    for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
    return left;
  }

  static int32_t Peak(const std::vector<int16_t>& s, size_t from = 0) {
    int32_t peak = 0;
    for (size_t i = from; i < s.size(); ++i) peak = std::max(peak, std::abs(static_cast<int32_t>(s[i])));
    return peak;
  }
};
