// The speaker's WAV files, as --audio-out writes them, read back for tests that listen to a run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run.h"

namespace kelpy::testing {

struct Wave {
  uint32_t rate = 0;
  uint16_t channels = 0, bits = 0;
  uint32_t riff_size = 0;
  std::vector<int16_t> samples;
};

// A plain 16-bit WAV file; fails the current test when it is not one.
inline Wave ReadWave(const std::filesystem::path& path) {
  const std::string bytes = ReadFile(path);
  Wave wave;
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0 ||
      bytes.compare(36, 4, "data") != 0) {
    ADD_FAILURE() << "not a plain WAV file: " << path;
    return wave;
  }
  uint32_t data_size = 0;
  std::memcpy(&wave.riff_size, bytes.data() + 4, 4);
  std::memcpy(&wave.channels, bytes.data() + 22, 2);
  std::memcpy(&wave.rate, bytes.data() + 24, 4);
  std::memcpy(&wave.bits, bytes.data() + 34, 2);
  std::memcpy(&data_size, bytes.data() + 40, 4);
  EXPECT_EQ(data_size, bytes.size() - 44);
  wave.samples.resize(data_size / 2);
  std::memcpy(wave.samples.data(), bytes.data() + 44, wave.samples.size() * 2);
  return wave;
}

// The frequency of the square wave between two moments, from the sign changes of the samples beyond
// `quiet` either way (a codec's noise about zero is no change); 0 for silence.
inline double Frequency(const std::vector<int16_t>& samples, uint32_t rate, int from_ms, int to_ms,
                        int quiet = 0) {
  const std::size_t first = static_cast<std::size_t>(from_ms) * rate / 1000;
  const std::size_t last = std::min(samples.size(), static_cast<std::size_t>(to_ms) * rate / 1000);
  int changes = 0;
  int previous = 0;
  for (std::size_t i = first; i < last; ++i) {
    const int sign = samples[i] > quiet ? 1 : samples[i] < -quiet ? -1 : 0;
    if (sign != 0 && previous != 0 && sign != previous) ++changes;
    if (sign != 0) previous = sign;
  }
  return changes / 2.0 / ((to_ms - from_ms) / 1000.0);
}

inline double Frequency(const Wave& wave, int from_ms, int to_ms) {
  return Frequency(wave.samples, wave.rate, from_ms, to_ms);
}

}  // namespace kelpy::testing
