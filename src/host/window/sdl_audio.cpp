#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "host/square_wave.h"
#include "host/window/sdl_parts.h"

namespace kelpy::host::detail {

namespace {

// 256 frames at 44100 Hz: about 6 ms a buffer, well under 20 ms from a tone to the ear.
constexpr Uint16 kFrames = 256;

SDL_AudioDeviceID device = 0;
std::atomic<int> device_hz{0};
SquareWave device_wave;  // only the audio thread touches it while the device is open

// The sound libraries report a missing or busy device on standard error, line after line, from code of
// their own; the player says it once instead. Standard error goes to /dev/null while this lives.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      ::dup2(null, STDERR_FILENO);
      ::close(null);
    }
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

bool OpenQuietly(const SDL_AudioSpec& wanted) {
  const QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device != 0) return true;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

void FillBuffer(void*, Uint8* stream, int length) {
  device_wave.SetTone(device_hz.load(std::memory_order_relaxed));
  device_wave.Render(reinterpret_cast<int16_t*>(stream), static_cast<std::size_t>(length) / sizeof(int16_t));
}

}  // namespace

bool OpenSpeakerDevice() {
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kFrames;
  wanted.callback = FillBuffer;
  device_wave = SquareWave{};
  device_hz = 0;
  if (!OpenQuietly(wanted)) return false;
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void CloseSpeakerDevice() {
  if (device == 0) return;
  // Let a sounding tone ramp down rather than be cut off with a click.
  device_hz = 0;
  SDL_Delay(15);
  const QuietStderr quiet;
  SDL_CloseAudioDevice(device);
  device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SetDeviceTone(int hz) {
  device_hz.store(hz, std::memory_order_relaxed);
}

}  // namespace kelpy::host::detail
