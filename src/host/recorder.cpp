/*
 * Sends a path that VideoKindOf recognises to the video recorder and any other path to the GIF
 * recorder, which takes no `scale`.
 */
#include "host/recorder.h"

#include "host/gif_recorder.h"
#include "host/host.h"
#include "host/video_kind.h"
#include "host/video_recording.h"

namespace kelpy::host::detail {

std::unique_ptr<Recorder> MakeRecorder(const std::string& path, int scale, std::string& error) {
  if (const auto kind = VideoKindOf(path)) return MakeVideoRecorder(path, *kind, scale, error);
  auto gif = std::make_unique<GifRecorder>();
  if (gif->Open(path)) return gif;
  error = "cannot create the recording " + path;
  return nullptr;
}

}  // namespace kelpy::host::detail

namespace kelpy::host {

// A GIF path passes untested; whether its file can be created shows only in MakeRecorder.
bool RecordingPossible(const std::string& path, std::string& error) {
  return !detail::VideoKindOf(path) || detail::VideoRecordingPossible(error);
}

}  // namespace kelpy::host
