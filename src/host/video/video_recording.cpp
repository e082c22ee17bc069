/*
 * Makes the video recorder once FFmpeg's libraries are loaded and the file is created; otherwise
 * returns null with the reason in `error`.
 */
#include "host/video_recording.h"

#include "host/host.h"
#include "host/video/av_library.h"
#include "host/video/video_recorder.h"

namespace kelpy::host::detail {

// Answers by really loading the libraries; MakeVideoRecorder then reuses that result.
bool VideoRecordingPossible(std::string& error) {
  return LoadAvLibrary(error) != nullptr;
}

std::unique_ptr<Recorder> MakeVideoRecorder(const std::string& path, VideoKind kind, int scale,
                                            std::string& error) {
  const AvLibrary* av = LoadAvLibrary(error);
  if (!av) return nullptr;
  auto video = std::make_unique<VideoRecorder>(*av, kind, scale, Headless());
  if (video->Open(path)) return video;
  error = "cannot create the recording " + path;
  return nullptr;
}

}  // namespace kelpy::host::detail
