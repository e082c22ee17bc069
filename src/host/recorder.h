// What --record makes of a run. A recorder sits at the host's doors: host::Poll and host::Wait hand it
// each new frame the display shows, the speaker hands it its samples as they are made, and host::Stop
// finishes it; all in the player's own clock, so a window run and a headless run record alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "host/host.h"

namespace kelpy::host::detail {

class Recorder {
 public:
  virtual ~Recorder() = default;
  // The display shows `frame` from `now` (milliseconds of the player's clock) on. Called only when the
  // frame's serial is new; a frame whose pixels and colours are as before is the recorder's to drop.
  virtual void Show(const Frame& frame, uint32_t now) = 0;
  // Whether the recorder keeps the speaker's sound; only then are samples made for it.
  virtual bool WantsSound() const { return false; }
  // The speaker's samples from sample `first` of the clock on (kSampleRate a second, mono, sample 0 at
  // the clock's 0), each handed over once and in order.
  virtual void Sound(uint64_t /*first*/, const int16_t* /*samples*/, std::size_t /*count*/) {}
  // The run ends at `now`: the last frame lasts until then and the file is completed. A failure on the
  // way has been said through ReportFailure.
  virtual void Finish(uint32_t now) = 0;
};

// The recorder of `path`, chosen by its extension (.gif, .mp4, .webm); nullptr with one line for the
// user in `error` when it cannot be made. `scale` is --record-scale (0: the recorder's own choice).
std::unique_ptr<Recorder> MakeRecorder(const std::string& path, int scale, std::string& error);

}  // namespace kelpy::host::detail
