#include "host/recorder.h"

#include "host/gif_recorder.h"
#include "host/host.h"
#include "host/video_kind.h"
#ifndef KELPY_NO_VIDEO
#include "host/av_library.h"
#include "host/video_recorder.h"
#endif

namespace kelpy::host::detail {

std::unique_ptr<Recorder> MakeRecorder(const std::string& path, int scale, std::string& error) {
  if (const auto kind = VideoKindOf(path)) {
#ifdef KELPY_NO_VIDEO
    (void)scale, (void)kind;
    error = "this kelpy was built without video recording";
    return nullptr;
#else
    const AvLibrary* av = LoadAvLibrary(error);
    if (!av) return nullptr;
    auto video = std::make_unique<VideoRecorder>(*av, *kind, scale, Headless());
    if (video->Open(path)) return video;
#endif
  } else {
    auto gif = std::make_unique<GifRecorder>();
    if (gif->Open(path)) return gif;
  }
  error = "cannot create the recording " + path;
  return nullptr;
}

}  // namespace kelpy::host::detail

namespace kelpy::host {

bool RecordingPossible(const std::string& path, std::string& error) {
  if (!detail::VideoKindOf(path)) return true;
#ifdef KELPY_NO_VIDEO
  error = "this kelpy was built without video recording";
  return false;
#else
  return detail::LoadAvLibrary(error) != nullptr;
#endif
}

}  // namespace kelpy::host
