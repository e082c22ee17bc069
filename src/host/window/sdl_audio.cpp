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
constexpr uint32_t kSilenceBeforeClosing = 1000;

struct Speaker {
  SDL_AudioDeviceID device = 0;
  bool audio_started = false;
  bool unavailable = false;  // opening failed: the speaker stays silent for the rest of the run
  bool sounding = false;
  uint32_t silent_since = 0;
};

Speaker speaker;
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

void FillBuffer(void*, Uint8* stream, int length) {
  device_wave.SetTone(device_hz.load(std::memory_order_relaxed));
  device_wave.Render(reinterpret_cast<int16_t*>(stream), static_cast<std::size_t>(length) / sizeof(int16_t));
}

bool Open() {
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kFrames;
  wanted.callback = FillBuffer;
  device_wave = SquareWave{};
  const QuietStderr quiet;
  if (!speaker.audio_started && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  speaker.audio_started = true;
  speaker.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (speaker.device == 0) return false;
  SDL_PauseAudioDevice(speaker.device, 0);
  return true;
}

void CloseDevice() {
  if (speaker.device == 0) return;
  const QuietStderr quiet;
  SDL_CloseAudioDevice(speaker.device);
  speaker.device = 0;
}

}  // namespace

bool SetDeviceTone(int hz, uint32_t now) {
  device_hz.store(hz, std::memory_order_relaxed);
  if (hz <= 0) {
    if (speaker.sounding) speaker.silent_since = now;
    speaker.sounding = false;
    return true;
  }
  speaker.sounding = true;
  if (speaker.device != 0 || speaker.unavailable) return true;
  speaker.unavailable = !Open();
  return !speaker.unavailable;
}

void CloseSilentDevice(uint32_t now) {
  if (const auto due = SilentDeviceCloseTime(); due && now >= *due) CloseDevice();
}

std::optional<uint32_t> SilentDeviceCloseTime() {
  if (speaker.device == 0 || speaker.sounding) return std::nullopt;
  return speaker.silent_since + kSilenceBeforeClosing;
}

// A sounding tone is let ramp down rather than be cut off with a click.
void CloseSpeakerDevice() {
  if (speaker.device != 0 && speaker.sounding) {
    device_hz = 0;
    SDL_Delay(15);
  }
  CloseDevice();
  if (speaker.audio_started) {
    const QuietStderr quiet;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  speaker = Speaker{};
  device_hz = 0;
}

}  // namespace kelpy::host::detail
