// The --record recorder at the host's doors: the host offers it the frame whenever the display may
// show a new one (each poll and wait) and when the run stops, and the speaker offers it its samples.
#include <memory>

#include "host/backend.h"
#include "host/recorder.h"
#include "host/state.h"

namespace kelpy::host::detail {

namespace {

std::unique_ptr<Recorder> recorder;
bool shown_any = false;
uint64_t shown_serial = 0;

}  // namespace

bool StartFrameRecording(const std::string& path, int scale, std::string& error) {
  recorder.reset();
  shown_any = false;
  if (path.empty()) return true;
  recorder = MakeRecorder(path, scale, error);
  return recorder != nullptr;
}

void RecordShownFrame() {
  if (!recorder) return;
  const uint64_t serial = CurrentFrameSerial();
  if (shown_any && serial == shown_serial) return;
  shown_any = true;
  shown_serial = serial;
  const Backend& backend = ActiveBackend();
  recorder->Show(CurrentFrame(), backend.frame_time ? backend.frame_time() : backend.now());
}

bool RecorderWantsSound() {
  return recorder && recorder->WantsSound();
}

void RecordSound(uint64_t first, const int16_t* samples, std::size_t count) {
  if (RecorderWantsSound()) recorder->Sound(first, samples, count);
}

void FinishFrameRecording() {
  if (!recorder) return;
  // A run that never polled or waited has still shown its last picture.
  if (!shown_any) RecordShownFrame();
  RecordUntil(ActiveBackend().now());
  recorder->Finish(ActiveBackend().now());
  recorder.reset();
}

}  // namespace kelpy::host::detail
