// The speaker's sound: a square wave symmetric about zero whose starts and stops ramp over 2 ms, so
// that turning the speaker on and off makes no click.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelpy::host::detail {

constexpr int kSampleRate = 44100;

class SquareWave {
 public:
  // 0: silence.
  void SetTone(int hz) { target_hz_ = hz; }
  // Still audible: a tone, or the ramp of a stop.
  bool Sounding() const { return hz_ > 0 || target_hz_ > 0; }
  void Render(int16_t* out, std::size_t count);

 private:
  void Step();

  int target_hz_ = 0;
  int hz_ = 0;           // the frequency sounding, kept while a stop ramps down
  double phase_ = 0;     // 0..1 through one period
  double envelope_ = 0;  // 0..1
};

}  // namespace kelpy::host::detail
