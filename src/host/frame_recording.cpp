// The --record GIF: the host looks at the frame whenever the display may show a new one (each poll
// and wait) and when the run stops, so the recording is the same in the window and headless.
#include <memory>

#include "host/backend.h"
#include "host/gif_recorder.h"
#include "host/state.h"

namespace kelpy::host::detail {

namespace {

std::unique_ptr<GifRecorder> recorder;

}  // namespace

bool StartFrameRecording(const std::string& path, std::string& error) {
  recorder.reset();
  if (path.empty()) return true;
  recorder = std::make_unique<GifRecorder>();
  if (recorder->Open(path)) return true;
  recorder.reset();
  error = "cannot create the recording " + path;
  return false;
}

void RecordShownFrame() {
  if (!recorder) return;
  const uint64_t serial = CurrentFrameSerial();
  if (recorder->Knows(serial)) return;
  recorder->Show(CurrentFrame(), ActiveBackend().now());
}

void FinishFrameRecording() {
  if (!recorder) return;
  // A run that never polled or waited has still shown its last picture.
  if (recorder->Empty()) RecordShownFrame();
  recorder->Finish(ActiveBackend().now());
  recorder.reset();
}

}  // namespace kelpy::host::detail
