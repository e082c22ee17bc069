/*
 * Refuses video recording in a build without it: both functions fail at once with the same message
 * in `error`.
 */
#include "host/video_recording.h"

namespace kelpy::host::detail {

namespace {

constexpr const char* kNoVideo = "this kelpy was built without video recording";

}  // namespace

bool VideoRecordingPossible(std::string& error) {
  error = kNoVideo;
  return false;
}

std::unique_ptr<Recorder> MakeVideoRecorder(const std::string&, VideoKind, int, std::string& error) {
  error = kNoVideo;
  return nullptr;
}

}  // namespace kelpy::host::detail
