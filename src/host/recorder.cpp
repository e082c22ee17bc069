#include "host/recorder.h"

#include "host/gif_recorder.h"

namespace kelpy::host::detail {

std::unique_ptr<Recorder> MakeRecorder(const std::string& path, int, std::string& error) {
  auto gif = std::make_unique<GifRecorder>();
  if (gif->Open(path)) return gif;
  error = "cannot create the recording " + path;
  return nullptr;
}

}  // namespace kelpy::host::detail
