// The video recorder: in src/host/video/ with FFmpeg's libraries, or in src/host/video_off/ in a build
// made without them (-DKELPY_VIDEO=OFF), where asking for a video is one line for the user.
#pragma once

#include <memory>
#include <string>

#include "host/recorder.h"
#include "host/video_kind.h"

namespace kelpy::host::detail {

// Whether a video can be recorded: FFmpeg's libraries are loaded here, once. False with one line for
// the user in `error`.
bool VideoRecordingPossible(std::string& error);
// The recorder of a video of `kind` into `path` (host/recorder.h's MakeRecorder); nullptr with one line
// in `error`.
std::unique_ptr<Recorder> MakeVideoRecorder(const std::string& path, VideoKind kind, int scale,
                                            std::string& error);

}  // namespace kelpy::host::detail
