#include "host/square_wave.h"

#include <algorithm>

namespace kelpy::host::detail {

namespace {

constexpr double kPeak = 8000;
constexpr double kRampStep = 1.0 / (0.002 * kSampleRate);

}  // namespace

// A change of frequency keeps the phase, so the wave goes on without a jump; a start begins a fresh
// period from silence.
void SquareWave::Step() {
  if (target_hz_ > 0) {
    if (hz_ == 0) phase_ = 0;
    hz_ = target_hz_;
    envelope_ = std::min(1.0, envelope_ + kRampStep);
  } else if (hz_ > 0) {
    envelope_ = std::max(0.0, envelope_ - kRampStep);
    if (envelope_ == 0) hz_ = 0;
  }
}

void SquareWave::Render(int16_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    Step();
    if (hz_ == 0) {
      out[i] = 0;
      continue;
    }
    const double level = phase_ < 0.5 ? envelope_ : -envelope_;
    out[i] = static_cast<int16_t>(level * kPeak);
    phase_ += static_cast<double>(hz_) / kSampleRate;
    if (phase_ >= 1) phase_ -= 1;
  }
}

}  // namespace kelpy::host::detail
