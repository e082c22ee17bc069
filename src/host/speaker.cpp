#include <algorithm>
#include <array>

#include "host/backend.h"
#include "host/host.h"
#include "host/square_wave.h"
#include "host/state.h"
#include "host/wav.h"

namespace kelpy::host {

namespace {

// The recording follows the one clock: virtual time when headless, real time with a window.
struct Recording {
  detail::WavWriter wav;
  detail::SquareWave wave;
  uint64_t samples = 0;
};

Recording recording;

constexpr int kHighestTone = 20000;

}  // namespace

void SpeakerTone(int hz) {
  const int clamped = hz > 0 ? std::min(hz, kHighestTone) : 0;
  detail::RecordUntil(Now());
  recording.wave.SetTone(clamped);
  detail::ActiveBackend().tone(clamped);
}

void SpeakerOff() {
  SpeakerTone(0);
}

namespace detail {

bool StartRecording(const std::string& path, std::string& error) {
  recording.samples = 0;
  recording.wave = SquareWave{};
  if (path.empty() || recording.wav.Open(path, kSampleRate)) return true;
  error = "cannot write the audio file " + path;
  return false;
}

// The samples are made once, for the WAV file and the recorder alike.
void RecordUntil(uint32_t now) {
  const bool to_recorder = RecorderWantsSound();
  if (!recording.wav.IsOpen() && !to_recorder) return;
  const uint64_t due = uint64_t{now} * kSampleRate / 1000;
  std::array<int16_t, 1024> chunk{};
  while (recording.samples < due) {
    const auto count = static_cast<std::size_t>(std::min<uint64_t>(chunk.size(), due - recording.samples));
    recording.wave.Render(chunk.data(), count);
    recording.wav.Append(chunk.data(), count);
    if (to_recorder) RecordSound(recording.samples, chunk.data(), count);
    recording.samples += count;
  }
}

// A tone still sounding at the end is let ramp down, so that the file does not end in a click.
void FinishRecording() {
  RecordUntil(Now());
  recording.wave.SetTone(0);
  int16_t sample = 0;
  while (recording.wav.IsOpen() && recording.wave.Sounding()) {
    recording.wave.Render(&sample, 1);
    recording.wav.Append(&sample, 1);
  }
  recording.wav.Finish();
}

void ResetSpeaker() {
  recording.wave.SetTone(0);
}

}  // namespace detail

}  // namespace kelpy::host
